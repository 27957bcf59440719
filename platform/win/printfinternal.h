// The formatter's general path alone, which FormatChecked (win/printf.h) leaves the common formats out of: for
// checking the two against each other.
#pragma once

#include "win/printf.h"

namespace win {

void FormatCheckedGeneral(std::string& out, const char* fmt, const FormatArg* args, size_t count, const char* who);

} // namespace win
