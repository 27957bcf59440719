/*
 * Turns text into an automation date or currency value. Both conversions resolve the locale for
 * its date picture, separators and currency symbol, then read the text from left to right through
 * a shared cursor type. Text left over at the end is a type mismatch. Range checks come after
 * parsing, and the output is written only on success.
 */
#include "win/variantconvert.h"

#include "win/crt.h"
#include "win/numberlocale.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr long long kFieldLimit = 1000000000; // a field of more digits reads as this (out of every range)

struct Reader {
    std::string_view text;
    size_t at = 0;

    bool AtEnd() const { return at >= text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[at]; }
    void SkipBlanks()
    {
        while (!AtEnd() && _istspace(static_cast<unsigned char>(text[at])))
            ++at;
    }
    bool Take(char c)
    {
        if (Peek() != c)
            return false;
        ++at;
        return true;
    }
    bool Take(std::string_view s)
    {
        if (s.empty() || text.substr(at, s.size()) != s)
            return false;
        at += s.size();
        return true;
    }
    // Decimal digits as a number (saturated); the count of digits read, 0 when there is none.
    int Number(long long* value)
    {
        // Digits are still skipped and counted once the value has reached kFieldLimit, so a long
        // run cannot overflow: 12345678901 stops growing at 1234567890 but returns 11.
        int count = 0;
        *value = 0;
        while (_istdigit(Peek())) {
            if (*value < kFieldLimit)
                *value = *value * 10 + (text[at] - '0');
            ++at;
            ++count;
        }
        return count;
    }
};

struct DateOrder {
    char fields[3] = { 'M', 'd', 'y' };
    char separator = '/';
};

// The order of month, day and year and their separator in a short-date picture such as "d.M.yyyy".
DateOrder OrderOf(std::string_view picture)
{
    DateOrder order;
    int n = 0;
    char last = '\0';
    for (char c : picture) {
        const char field = c == 'm' ? 'M' : c == 'D' ? 'd' : c == 'Y' ? 'y' : c;
        if (field == 'M' || field == 'd' || field == 'y') {
            // A repeated letter counts once, and the separator is taken while only one field is
            // known: d.M.yyyy gives d, M, y and a dot.
            if (field != last && n < 3)
                order.fields[n++] = field;
            last = field;
        } else if (n == 1) {
            order.separator = c;
        }
    }
    return order;
}

bool LeapYear(long long y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(long long y, long long m)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return m == 2 && LeapYear(y) ? 29 : days[m - 1];
}

// Days from 1 January 1970 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, long long m, long long d)
{
    // The year is counted from March, so a leap day falls at its end and the month formula needs
    // no leap test. For 1 January 1970, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080;
    // 584388 + 135080 - 719468 is 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr long long kDaysFrom1899To1970 = 25569;

} // namespace

HRESULT VarDateFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, DATE* pdateOut)
{
    win::NumberLocale locale;
    if (strIn == nullptr || pdateOut == nullptr || !win::ResolveNumberLocale(lcid, &locale))
        return E_INVALIDARG;
    Reader r { strIn };
    r.SkipBlanks();

    long long first = 0;
    const int firstDigits = r.Number(&first);
    if (firstDigits == 0)
        return DISP_E_TYPEMISMATCH;
    long long year = 0, month = 0, day = 0;
    int yearDigits = 0;
    // Four digits and a hyphen choose year-month-day whatever the locale says. Without the hyphen
    // the cursor has not moved, and the number becomes the first field of the locale's order.
    if (firstDigits == 4 && r.Take('-')) {
        year = first;
        yearDigits = 4;
        if (r.Number(&month) == 0 || !r.Take('-') || r.Number(&day) == 0)
            return DISP_E_TYPEMISMATCH;
    } else {
        const DateOrder order = OrderOf(locale.shortDate);
        long long values[3] = { first, 0, 0 };
        int digits[3] = { firstDigits, 0, 0 };
        for (int i = 1; i < 3; ++i) {
            if (!r.Take(order.separator) || (digits[i] = r.Number(&values[i])) == 0)
                return DISP_E_TYPEMISMATCH;
        }
        for (int i = 0; i < 3; ++i) {
            if (order.fields[i] == 'M')
                month = values[i];
            else if (order.fields[i] == 'd')
                day = values[i];
            else {
                year = values[i];
                yearDigits = digits[i];
            }
        }
    }
    // The digits written decide, not the value: 29 becomes 2029 and 30 becomes 1930, while 0029
    // stays 29 and is refused below as out of range.
    if (yearDigits <= 2)
        year += year < 30 ? 2000 : 1900;

    long long hour = 0, minute = 0, second = 0;
    const size_t beforeTime = r.at;
    r.SkipBlanks();
    if (r.at > beforeTime && _istdigit(r.Peek())) {
        if (r.Number(&hour) == 0 || !r.Take(':') || r.Number(&minute) == 0)
            return DISP_E_TYPEMISMATCH;
        if (r.Take(':') && r.Number(&second) == 0)
            return DISP_E_TYPEMISMATCH;
        r.SkipBlanks();
    }
    if (!r.AtEnd())
        return DISP_E_TYPEMISMATCH;
    // The month test must come first, since DaysInMonth indexes its table with the month.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59
        || second > 59)
        return DISP_E_TYPEMISMATCH;
    if (year < 100 || year > 9999)
        return DISP_E_OVERFLOW;

    // The time moves away from zero on both sides: 06:00 on 29 December 1899 is day -1 and becomes
    // -1.25.
    const double days = static_cast<double>(DaysFromCivil(year, month, day) + kDaysFrom1899To1970);
    const double time = static_cast<double>(hour * 3600 + minute * 60 + second) / 86400.0;
    *pdateOut = days < 0 ? days - time : days + time;
    return S_OK;
}

HRESULT VarCyFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, CY* pcyOut)
{
    win::NumberLocale locale;
    if (strIn == nullptr || pcyOut == nullptr || !win::ResolveNumberLocale(lcid, &locale))
        return E_INVALIDARG;
    const std::string_view symbol = locale.currency;
    const std::string_view thousand = locale.thousand;
    const std::string_view decimal = locale.decimal;

    Reader r { strIn };
    bool negative = false, sawSign = false, sawSymbol = false;
    r.SkipBlanks();
    for (int i = 0; i < 2; ++i) {
        if (!sawSign && (r.Peek() == '-' || r.Peek() == '+')) {
            negative = r.text[r.at++] == '-';
            sawSign = true;
        } else if (!sawSymbol && r.Take(symbol)) {
            sawSymbol = true;
        } else {
            break;
        }
        r.SkipBlanks();
    }

    // Whole part (separators only between digits), then the fraction.
    std::string whole, fraction;
    while (true) {
        if (_istdigit(r.Peek())) {
            whole += r.text[r.at++];
            continue;
        }
        // A separator counts only when a digit follows; otherwise the cursor goes back to it, so
        // that the decimal mark or the end test sees it. Group lengths are not checked: with a
        // comma as separator, 1,2,3 reads as 123.
        const size_t mark = r.at;
        if (!whole.empty() && r.Take(thousand) && _istdigit(r.Peek()))
            continue;
        r.at = mark;
        break;
    }
    if (r.Take(decimal)) {
        while (_istdigit(r.Peek()))
            fraction += r.text[r.at++];
    }
    if (whole.empty() && fraction.empty())
        return DISP_E_TYPEMISMATCH;
    r.SkipBlanks();
    if (!sawSymbol && r.Take(symbol))
        r.SkipBlanks();
    if (!r.AtEnd())
        return DISP_E_TYPEMISMATCH;

    // For all zeros the search gives npos, which min turns into the full size, leaving an empty
    // whole part worth 0.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    // Fifteen digits and four decimals stay below 10^19, which an unsigned 64-bit number holds, so
    // the sums below cannot wrap before the limit test.
    if (whole.size() > 15)
        return DISP_E_OVERFLOW;
    unsigned long long magnitude = 0;
    for (char c : whole)
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
    for (size_t i = 0; i < 4; ++i)
        magnitude = magnitude * 10 + (i < fraction.size() ? static_cast<unsigned>(fraction[i] - '0') : 0u);
    // Half to even: 0.00015 has magnitude 1, odd, and goes to 2; 0.00025 stays at 2; 0.000251 goes
    // to 3 because of the digit after the 5.
    if (fraction.size() > 4) {
        const char next = fraction[4];
        const bool rest = fraction.find_first_not_of('0', 5) != std::string::npos;
        if (next > '5' || (next == '5' && (rest || (magnitude & 1) != 0)))
            ++magnitude;
    }
    // The negative range reaches one further; negating while still unsigned gives that lowest
    // value without signed overflow.
    const unsigned long long limit = negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull;
    if (magnitude > limit)
        return DISP_E_OVERFLOW;
    pcyOut->int64 = negative ? static_cast<LONGLONG>(0 - magnitude) : static_cast<LONGLONG>(magnitude);
    return S_OK;
}
