/*
 * Formats decimal text in the user locale's style, answers queries about that locale, and parses
 * numbers without the host's C locale. The shared state is one stored NumberLocale behind a mutex;
 * readers take a copy, so no lock is held while text is built. GetNumberLocaleInfo and
 * GetNumberFormatA both resolve the requested id to that copy and deliver through Answer.
 * GetNumberFormatA works on digit strings throughout, so no binary rounding enters. StringToDouble
 * stands apart and touches none of the stored state.
 */
#include "win/numberlocale.h"

#include "win/crt.h"
#include "win/errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

namespace {

// More digits than any double shows; a larger count (a negative one cast, say) is refused, not padded out.
constexpr UINT kMaxDigits = 100;

std::mutex& LocaleMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hold LocaleMutex for as long as the returned reference is in use.
win::NumberLocale& StoredLocale()
{
    static win::NumberLocale locale;
    return locale;
}

template <size_t N>
void CopyField(char (&field)[N], const char* text)
{
    win::CopyTextTruncated(text, field, N);
}

// Writes text with its terminator as the national-language calls do: the size with cch 0, nothing written and
// ERROR_INSUFFICIENT_BUFFER when it does not fit.
int Answer(std::string_view text, LPSTR buffer, int cch)
{
    const int needed = static_cast<int>(text.size()) + 1;
    if (cch == 0)
        return needed;
    if (cch < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return needed;
}

// A null buffer is accepted just for the size query. Testing this first makes a negative size
// ERROR_INVALID_PARAMETER rather than the ERROR_INSUFFICIENT_BUFFER that Answer would report.
bool BadBuffer(LPSTR buffer, int cch)
{
    return cch < 0 || (cch > 0 && buffer == nullptr);
}

// The groups of digits left of the separator, least significant first; the last one repeats unless it is 0.
std::string GroupDigits(std::string_view digits, UINT grouping, std::string_view separator)
{
    const int first = grouping == 32 ? 3 : static_cast<int>(grouping);
    const int rest = grouping == 32 ? 2 : first;
    // Grouping 0 has to leave here: with a group of 0 the loop below would never reduce end.
    if (first == 0 || separator.empty())
        return std::string(digits);
    std::string out;
    int end = static_cast<int>(digits.size());
    int group = first;
    // Works from the right. With 1234567 and grouping 32, "567" goes in first, then "34", and the
    // remaining "12" is added after the loop: "12,34,567". The strict comparison keeps a separator
    // from leading, so "123" stays whole.
    while (end > group) {
        out.insert(0, digits.substr(static_cast<size_t>(end - group), static_cast<size_t>(group)));
        out.insert(0, separator);
        end -= group;
        group = rest;
    }
    out.insert(0, digits.substr(0, static_cast<size_t>(end)));
    return out;
}

// Rounds the decimal digits integer.fraction to places fraction digits, half away from zero.
void RoundDigits(std::string& integer, std::string& fraction, size_t places)
{
    if (fraction.size() <= places) {
        fraction.append(places - fraction.size(), '0');
        return;
    }
    // The first dropped digit alone decides, and it must be read before resize cuts it off. The
    // caller has already removed the sign, so rounding the magnitude up is rounding away from
    // zero.
    const bool up = fraction[places] >= '5';
    fraction.resize(places);
    if (!up)
        return;
    // Carries through trailing nines. 9.996 at 2 places leaves "99", which becomes "00"; the
    // integer "9" then becomes "0", and the '1' inserted at the end gives 10.00.
    for (size_t i = fraction.size(); i-- > 0;) {
        if (fraction[i] != '9') {
            ++fraction[i];
            return;
        }
        fraction[i] = '0';
    }
    for (size_t i = integer.size(); i-- > 0;) {
        if (integer[i] != '9') {
            ++integer[i];
            return;
        }
        integer[i] = '0';
    }
    integer.insert(0, 1, '1');
}

std::string ApplyNegativeOrder(const std::string& number, UINT order)
{
    switch (order) {
    case 0:
        return "(" + number + ")";
    case 2:
        return "- " + number;
    case 3:
        return number + "-";
    case 4:
        return number + " -";
    default:
        return "-" + number;
    }
}

} // namespace

namespace win {

bool KnownNumberLocale(LCID id, NumberLocale* out)
{
    NumberLocale locale;
    // 0x0409 needs no assignments, since a fresh NumberLocale already is that locale. Fields not
    // set here keep its defaults.
    if (id == 0x0407) {
        locale.id = 0x0407;
        CopyField(locale.decimal, ",");
        CopyField(locale.thousand, ".");
        CopyField(locale.currency, "\xE2\x82\xAC");
        CopyField(locale.shortDate, "d.M.yyyy");
    } else if (id != 0x0409) {
        return false;
    }
    if (out)
        *out = locale;
    return true;
}

NumberLocale UserNumberLocale()
{
    std::lock_guard lock(LocaleMutex());
    return StoredLocale();
}

void SetUserNumberLocale(const NumberLocale& locale)
{
    std::lock_guard lock(LocaleMutex());
    StoredLocale() = locale;
}

// Compares and returns one snapshot, so a concurrent change of the setting cannot mix two locales.
// *out is left alone on failure.
bool ResolveNumberLocale(LCID id, NumberLocale* out)
{
    const NumberLocale user = UserNumberLocale();
    if (id != LOCALE_USER_DEFAULT && id != LOCALE_SYSTEM_DEFAULT && id != user.id)
        return false;
    *out = user;
    return true;
}

double StringToDouble(const char* text, const char** end)
{
    if (end)
        *end = text;
    if (text == nullptr)
        return 0.0;
    const char* p = text;
    while (_istspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // from_chars accepts a '-' of its own, so without this test "--5" would be read as a number.
    if (*p == '+' || *p == '-')
        return 0.0;
    const char* last = p + std::strlen(p);
    double value = 0.0;
    const std::from_chars_result r = std::from_chars(p, last, value, std::chars_format::general);
    if (r.ptr == p)
        return 0.0;
    if (end)
        *end = r.ptr;
    // from_chars leaves value unchanged when the result is out of range, so overflow and underflow
    // look alike. "1e400" gives scale 1 + 400 = 401, hence HUGE_VAL; "0.001e-400" gives -2 - 400 =
    // -402, hence 0.
    if (r.ec == std::errc::result_out_of_range) {
        // Which way it fell out: the position of the first significant digit plus the exponent.
        long long scale = 0;
        const char* q = p;
        while (*q == '0')
            ++q;
        while (*q >= '0' && *q <= '9') {
            ++scale;
            ++q;
        }
        if (scale == 0 && *q == '.') {
            ++q;
            while (*q == '0') {
                --scale;
                ++q;
            }
        } else if (*q == '.') {
            ++q;
        }
        while ((*q >= '0' && *q <= '9') || *q == '.')
            ++q;
        if (*q == 'e' || *q == 'E') {
            long long exponent = 0;
            bool minus = false;
            ++q;
            if (*q == '+' || *q == '-')
                minus = *q++ == '-';
            // The bound keeps exponent at 999999 or less, so a very long run of digits cannot
            // overflow it.
            while (*q >= '0' && *q <= '9' && exponent < 100000)
                exponent = exponent * 10 + (*q++ - '0');
            scale += minus ? -exponent : exponent;
        }
        value = scale > 0 ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

} // namespace win

LCID GetUserDefaultLCID()
{
    return win::UserNumberLocale().id;
}

// This list has to match the switch in GetNumberLocaleInfo, so that a type accepted here gets an
// answer there.
bool win::IsNumberLocaleType(LCTYPE LCType)
{
    switch (LCType & ~LOCALE_NOUSEROVERRIDE) {
    case LOCALE_SDECIMAL:
    case LOCALE_STHOUSAND:
    case LOCALE_SCURRENCY:
    case LOCALE_SSHORTDATE:
    case LOCALE_IDIGITS:
    case LOCALE_ILZERO:
    case LOCALE_INEGNUMBER:
        return true;
    default:
        return false;
    }
}

int win::GetNumberLocaleInfo(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData)
{
    win::NumberLocale locale;
    if (BadBuffer(lpLCData, cchData) || !win::ResolveNumberLocale(Locale, &locale)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char number[12];
    switch (LCType & ~LOCALE_NOUSEROVERRIDE) {
    case LOCALE_SDECIMAL:
        return Answer(locale.decimal, lpLCData, cchData);
    case LOCALE_STHOUSAND:
        return Answer(locale.thousand, lpLCData, cchData);
    case LOCALE_SCURRENCY:
        return Answer(locale.currency, lpLCData, cchData);
    case LOCALE_SSHORTDATE:
        return Answer(locale.shortDate, lpLCData, cchData);
    case LOCALE_IDIGITS:
        return Answer(_ultoa(locale.digits, number, 10), lpLCData, cchData);
    case LOCALE_ILZERO:
        return Answer(_ultoa(locale.leadingZero, number, 10), lpLCData, cchData);
    case LOCALE_INEGNUMBER:
        return Answer(_ultoa(locale.negativeOrder, number, 10), lpLCData, cchData);
    default:
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
}

int GetNumberFormatA(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const NUMBERFMTA* lpFormat, LPSTR lpNumberStr,
                     int cchNumber)
{
    win::NumberLocale locale;
    if (lpValue == nullptr || BadBuffer(lpNumberStr, cchNumber) || !win::ResolveNumberLocale(Locale, &locale)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((lpFormat && dwFlags != 0) || (dwFlags & ~LOCALE_NOUSEROVERRIDE) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    NUMBERFMTA format;
    if (lpFormat) {
        format = *lpFormat;
    } else {
        // NumberLocale has no grouping field, so groups of 3 are fixed here. The separator
        // pointers lead into locale, which must outlive format.
        format = NUMBERFMTA { locale.digits, locale.leadingZero, 3, locale.decimal, locale.thousand,
                              locale.negativeOrder };
    }
    if (format.lpDecimalSep == nullptr || format.lpThousandSep == nullptr || format.NegativeOrder > 4
        || (format.Grouping > 9 && format.Grouping != 32) || format.NumDigits > kMaxDigits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }

    // Digits, one '.', a leading '-': nothing else, and at least one digit.
    std::string_view value(lpValue);
    const bool negative = !value.empty() && value.front() == '-';
    if (negative)
        value.remove_prefix(1);
    // A second '.' ends up in fraction, where the digit test refuses it. "5." and ".5" pass, while
    // "", "-" and "." fail for want of a digit.
    const size_t point = value.find('.');
    std::string integer(value.substr(0, point));
    std::string fraction(point == std::string_view::npos ? std::string_view() : value.substr(point + 1));
    const auto allDigits = [](const std::string& s) {
        return s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!allDigits(integer) || !allDigits(fraction) || (integer.empty() && fraction.empty())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }

    // Rounding precedes zero stripping and the sign test because a carry can create a digit: 0.999
    // at 2 places becomes 1.00.
    RoundDigits(integer, fraction, format.NumDigits);
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    // With LeadingZero 0, "0.5" at 1 digit becomes ".5", but a zero shown without fraction digits
    // keeps its "0" so the result is not empty.
    if (integer.empty() && (format.LeadingZero != 0 || fraction.empty()))
        integer = "0";
    std::string text = GroupDigits(integer, format.Grouping, format.lpThousandSep);
    if (!fraction.empty())
        text += format.lpDecimalSep + fraction;
    // A value that rounds to zero shows no sign.
    const bool zero = (integer + fraction).find_first_not_of('0') == std::string::npos;
    // The sign goes on last, so it applies to the whole grouped number. With the default locale
    // "-1234.565" rounds to 1234.57, groups to "1,234.57" and becomes "-1,234.57"; "-0.004"
    // becomes "0.00".
    if (negative && !zero)
        text = ApplyNegativeOrder(text, format.NegativeOrder);
    return Answer(text, lpNumberStr, cchNumber);
}
