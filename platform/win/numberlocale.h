// The user locale's number, currency and short-date formats. They are a setting of the layer, never the host's C
// locale, so a program shows and reads numbers the same way on every host; tests switch the setting.
#pragma once

#include "win/nls.h"

#define LOCALE_SDECIMAL 0x0000000Eu
#define LOCALE_STHOUSAND 0x0000000Fu
#define LOCALE_IDIGITS 0x00000011u
#define LOCALE_ILZERO 0x00000012u
#define LOCALE_SCURRENCY 0x00000014u
#define LOCALE_SSHORTDATE 0x0000001Fu
#define LOCALE_INEGNUMBER 0x00001010u

struct NUMBERFMTA {
    UINT NumDigits; // digits after the decimal separator
    UINT LeadingZero; // 1: "0.5", 0: ".5"
    UINT Grouping; // 0 to 9, or 32 (a group of 3, then groups of 2)
    LPSTR lpDecimalSep;
    LPSTR lpThousandSep;
    UINT NegativeOrder; // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"
};
typedef NUMBERFMTA NUMBERFMT;

namespace win {
// GetLocaleInfo's answer for the number, currency and short-date types (IsNumberLocaleType); the locale is
// LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT or the user locale's own id; LCType may carry LOCALE_NOUSEROVERRIDE.
// Returns the characters written with the terminating zero; with cchData 0 the size needed; 0 and
// ERROR_INSUFFICIENT_BUFFER when the buffer is too small (nothing written), ERROR_INVALID_PARAMETER for another
// locale or a bad buffer.
bool IsNumberLocaleType(LCTYPE LCType);
int GetNumberLocaleInfo(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData);
} // namespace win

// lpValue: digits with at most one '.', and an optional leading '-' (ERROR_INVALID_PARAMETER otherwise). Digits
// beyond NumDigits are rounded half away from zero; NumDigits above 100 is refused (ERROR_INVALID_PARAMETER).
// Without lpFormat the user locale's formats serve (dwFlags may then be LOCALE_NOUSEROVERRIDE; with lpFormat it
// must be 0). Results as GetLocaleInfoA.
int GetNumberFormatA(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const NUMBERFMTA* lpFormat, LPSTR lpNumberStr,
                     int cchNumber);
inline int GetNumberFormat(LCID Locale, DWORD dwFlags, LPCTSTR lpValue, const NUMBERFMT* lpFormat,
                           LPTSTR lpNumberStr, int cchNumber)
{
    return GetNumberFormatA(Locale, dwFlags, lpValue, lpFormat, lpNumberStr, cchNumber);
}

LCID GetUserDefaultLCID();

namespace win {

// The settings behind the functions above. The default is the United States locale (0x0409): '.', ',', 2 digits,
// leading zero, negative order 1, "$", "M/d/yyyy".
struct NumberLocale {
    LCID id = 0x0409;
    char decimal[4] = ".";
    char thousand[4] = ",";
    UINT digits = 2;
    UINT leadingZero = 1;
    UINT negativeOrder = 1;
    char currency[8] = "$";
    char shortDate[16] = "M/d/yyyy";
};

// The locales the layer knows by id: 0x0409 (the default above) and 0x0407 (',', '.', "€", "d.M.yyyy").
bool KnownNumberLocale(LCID id, NumberLocale* out);
NumberLocale UserNumberLocale();
void SetUserNumberLocale(const NumberLocale& locale);
// The id given resolved to the user locale: FALSE for an id that is not LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT
// or the user locale's own.
bool ResolveNumberLocale(LCID id, NumberLocale* out);

// The C run-time's strtod in the "C" locale, whatever the host's LC_NUMERIC says: leading blanks, a sign, decimal
// digits with an optional '.' and exponent (or inf/nan); an overflow gives +-HUGE_VAL, an underflow 0. *end (when
// given) points after the number, or at text when there is none (the result is then 0).
double StringToDouble(const char* text, const char** end = nullptr);

} // namespace win
