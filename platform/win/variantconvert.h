// Automation's text-to-variant conversions of dates and currency, reduced to the forms the program meets, in the
// user locale's formats (win/numberlocale.h). They answer an HRESULT and never throw.
#pragma once

#include "win/wintypes.h"

// Text is narrow throughout the layer, automation strings included.
typedef char OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

// Days since 30 December 1899; the fraction is the time of day (taken away from a negative day count).
typedef double DATE;

// Currency: a count of ten-thousandths.
struct CY {
    LONGLONG int64;
};

#define DISP_E_TYPEMISMATCH (static_cast<HRESULT>(0x80020005L))
#define DISP_E_OVERFLOW (static_cast<HRESULT>(0x8002000AL))

// The locale's short date (M/d/yyyy, d.M.yyyy: the order and separator of LOCALE_SSHORTDATE) or yyyy-mm-dd,
// optionally followed by h:mm or h:mm:ss. A year of one or two digits is read in 1930..2029. DISP_E_TYPEMISMATCH
// for a text that is no such date (or an impossible day, month or time), DISP_E_OVERFLOW for a year outside
// 100..9999, E_INVALIDARG for a null pointer or a locale other than the user's. dwFlags are not used.
HRESULT VarDateFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, DATE* pdateOut);

// An amount with an optional sign and currency symbol (before or after the number, blanks allowed between), the
// locale's thousands separators between the digits of the whole part and its decimal separator. Digits beyond
// the fourth decimal are rounded half to even. DISP_E_TYPEMISMATCH for any other text, DISP_E_OVERFLOW for an
// amount beyond the 64-bit count, E_INVALIDARG as VarDateFromStr.
HRESULT VarCyFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, CY* pcyOut);
