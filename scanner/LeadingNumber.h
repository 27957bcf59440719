// Edits whose text is taken as a number while the user types.
#pragma once

#include "afx/String.h"

// The leading decimal number of a text (an optional sign, then digits), 0 when there is none; a number past the
// range of int gives the nearest end of it.
int LeadingNumber(const CString& text);
