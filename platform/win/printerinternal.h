// What the GDI asks of the printer: the device capabilities and resolution of printer DCs, and the note that one is
// being deleted.
#pragma once

#include "win/wintypes.h"

namespace win::printer {

// TRUE with value set when dc is a printer DC or IC.
bool DeviceCaps(HDC dc, int index, int& value);
// Pixels per inch of dc: the printer's for printer DCs, 96 for every other DC.
SIZE Resolution(HDC dc);
// DeleteDC of a printer DC: an open document is abandoned.
void ForgetDC(HDC dc);

} // namespace win::printer
