/*
 * Converts between text and numbers and supplies the C run-time and Windows string helpers on byte
 * strings. The strtol-style readers share one parser that yields a sign and a 64-bit magnitude,
 * and each caller then clamps or wraps that to its own width; StrToIntEx scans for itself because
 * its rules differ. The integer writers all end in one digit routine. Formatted output is built in
 * a std::string first and then cut to the caller's buffer. The functions here keep no state
 * between calls.
 */
#include "win/crt.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

// Anything that is not a letter or digit, the terminator included, gives 99, which is above the
// largest base of 36, so the digit loops stop on it with a single comparison.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

struct Parsed {
    bool negative = false;
    // Once this is set the magnitude is meaningless, so callers must test it first.
    bool overflow = false; // the magnitude exceeded 64 bits
    ULONGLONG magnitude = 0;
    LPCTSTR end = nullptr; // after the last digit, or the start when there was none
};

// The C run-time's grammar of strtol and its relatives, with the magnitude kept in 64 bits.
Parsed ParseNumber(LPCTSTR nptr, int base)
{
    Parsed r;
    r.end = nptr;
    // A null text or an unusable base reads as 0 with the end left at the start.
    if (nptr == nullptr || base < 0 || base == 1 || base > 36)
        return r;
    LPCTSTR p = nptr;
    while (_istspace(*p))
        ++p;
    if (*p == '+' || *p == '-')
        r.negative = *p++ == '-';
    // The prefix counts only when a hex digit follows: "0xg" is read as the number 0 with the end
    // at the x.
    const bool hexPrefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16;
    if ((base == 0 || base == 16) && hexPrefix) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        // The leading 0 is not skipped, so a lone "0" still counts as a number with one digit.
        base = p[0] == '0' ? 8 : 10;
    }
    LPCTSTR digits = p;
    for (int d; (d = DigitValue(*p)) < base; ++p) {
        // Tests magnitude * base + d against the 64-bit limit without computing it, as the product
        // itself could wrap. The loop runs on after an overflow so that the end still lands behind
        // the last digit.
        if (r.magnitude > (ULLONG_MAX - static_cast<ULONGLONG>(d)) / static_cast<ULONGLONG>(base))
            r.overflow = true;
        else
            r.magnitude = r.magnitude * static_cast<ULONGLONG>(base) + static_cast<ULONGLONG>(d);
    }
    // Without digits the end stays at the very start, before any blanks and sign already passed.
    if (p != digits)
        r.end = p;
    return r;
}

void SetEnd(LPTSTR* endptr, LPCTSTR end)
{
    if (endptr != nullptr)
        *endptr = const_cast<LPTSTR>(end);
}

// A signed value saturated into [lo, hi].
LONGLONG Saturate(const Parsed& r, LONGLONG lo, LONGLONG hi)
{
    if (r.negative) {
        // The size of lo, taken in two steps because negating the lowest 64-bit value would
        // overflow. For a 32-bit lo it is 2147483647 + 1 = 2147483648; magnitudes from there on
        // return lo, so the negation below always fits.
        const ULONGLONG limit = static_cast<ULONGLONG>(-(lo + 1)) + 1;
        return r.overflow || r.magnitude >= limit ? lo : -static_cast<LONGLONG>(r.magnitude);
    }
    return r.overflow || r.magnitude > static_cast<ULONGLONG>(hi) ? hi : static_cast<LONGLONG>(r.magnitude);
}

// The buffer's size is not known here: the caller must leave room for the digits, a sign and the
// terminator, which is 65 characters for a 64-bit value in radix 2.
LPTSTR ToDigits(ULONGLONG magnitude, bool negative, LPTSTR buffer, int radix)
{
    if (buffer == nullptr)
        return buffer;
    if (radix < 2 || radix > 36) {
        buffer[0] = '\0';
        return buffer;
    }
    char digits[66];
    int n = 0;
    // Digits come out lowest first and are copied back in reverse; testing at the end makes 0
    // print as "0".
    do {
        const int d = static_cast<int>(magnitude % static_cast<ULONGLONG>(radix));
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        magnitude /= static_cast<ULONGLONG>(radix);
    } while (magnitude != 0);
    LPTSTR out = buffer;
    if (negative)
        *out++ = '-';
    while (n > 0)
        *out++ = digits[--n];
    *out = '\0';
    return buffer;
}

// Only radix 10 shows a minus sign. Other radixes print the two's complement pattern cut to bits,
// so -1 in radix 16 gives eight f's for 32 bits and sixteen for 64.
LPTSTR SignedToDigits(LONGLONG value, LPTSTR buffer, int radix, int bits)
{
    if (radix == 10 && value < 0)
        return ToDigits(static_cast<ULONGLONG>(-(value + 1)) + 1, true, buffer, radix);
    // Shifting by 64 would be undefined, hence the separate case for the full width.
    const ULONGLONG mask = bits >= 64 ? ~0ull : (1ull << bits) - 1;
    return ToDigits(static_cast<ULONGLONG>(value) & mask, false, buffer, radix);
}

} // namespace

LONG _tcstol(LPCTSTR nptr, LPTSTR* endptr, int base)
{
    const Parsed r = ParseNumber(nptr, base);
    SetEnd(endptr, r.end);
    return static_cast<LONG>(Saturate(r, INT32_MIN, INT32_MAX));
}

ULONG _tcstoul(LPCTSTR nptr, LPTSTR* endptr, int base)
{
    const Parsed r = ParseNumber(nptr, base);
    SetEnd(endptr, r.end);
    // Too large a magnitude gives the maximum whatever the sign; a smaller negative one wraps, so
    // "-1" gives 4294967295.
    if (r.overflow || r.magnitude > UINT32_MAX)
        return UINT32_MAX;
    const ULONG v = static_cast<ULONG>(r.magnitude);
    return r.negative ? static_cast<ULONG>(0u - v) : v;
}

LONGLONG _tcstoi64(LPCTSTR nptr, LPTSTR* endptr, int base)
{
    const Parsed r = ParseNumber(nptr, base);
    SetEnd(endptr, r.end);
    return Saturate(r, INT64_MIN, INT64_MAX);
}

ULONGLONG _tcstoui64(LPCTSTR nptr, LPTSTR* endptr, int base)
{
    const Parsed r = ParseNumber(nptr, base);
    SetEnd(endptr, r.end);
    if (r.overflow)
        return UINT64_MAX;
    return r.negative ? 0ull - r.magnitude : r.magnitude;
}

int _ttoi(LPCTSTR psz) { return static_cast<int>(Saturate(ParseNumber(psz, 10), INT_MIN, INT_MAX)); }

LONGLONG _ttoi64(LPCTSTR psz) { return Saturate(ParseNumber(psz, 10), INT64_MIN, INT64_MAX); }

// Skips only spaces and tabs, ignores text after the digits, and wraps where the other readers
// clamp. *piRet is written only on success.
BOOL StrToIntEx(LPCTSTR pszString, DWORD dwFlags, int* piRet)
{
    if (pszString == nullptr)
        return FALSE;
    LPCTSTR p = pszString;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int base = 10;
    if ((dwFlags & STIF_SUPPORT_HEX) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        base = 16;
        negative = false; // a hexadecimal value ignores its sign
    }
    // For example 4294967297 ends as 1.
    uint32_t value = 0; // keeps the low 32 bits of a value too large
    LPCTSTR digits = p;
    for (int d; (d = DigitValue(*p)) < base; ++p)
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    // Also reached by a bare "0x" when hex is allowed, since the prefix is already behind digits.
    if (p == digits)
        return FALSE;
    if (piRet != nullptr)
        *piRet = static_cast<int>(negative ? 0u - value : value);
    return TRUE;
}

int StrToInt(LPCTSTR pszSrc)
{
    int value = 0;
    return StrToIntEx(pszSrc, STIF_DEFAULT, &value) ? value : 0;
}

LPTSTR _itoa(int value, LPTSTR buffer, int radix) { return SignedToDigits(value, buffer, radix, 32); }
LPTSTR _ltoa(LONG value, LPTSTR buffer, int radix) { return SignedToDigits(value, buffer, radix, 32); }
LPTSTR _ultoa(ULONG value, LPTSTR buffer, int radix) { return ToDigits(value, false, buffer, radix); }
LPTSTR _i64toa(LONGLONG value, LPTSTR buffer, int radix) { return SignedToDigits(value, buffer, radix, 64); }
LPTSTR _ui64toa(ULONGLONG value, LPTSTR buffer, int radix) { return ToDigits(value, false, buffer, radix); }

// Both pointers must be valid when count is not 0. Stops at the first difference or at a
// terminator common to both.
int _strnicmp(LPCSTR a, LPCSTR b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const int ca = _totlower(static_cast<unsigned char>(a[i]));
        const int cb = _totlower(static_cast<unsigned char>(b[i]));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
    return 0;
}

int _stricmp(LPCSTR a, LPCSTR b) { return _strnicmp(a, b, SIZE_MAX); }

LPSTR _strupr(LPSTR psz)
{
    for (char* p = psz; p && *p; ++p)
        *p = static_cast<char>(_totupper(*p));
    return psz;
}

LPSTR _strlwr(LPSTR psz)
{
    for (char* p = psz; p && *p; ++p)
        *p = static_cast<char>(_totlower(*p));
    return psz;
}

LPSTR _strrev(LPSTR psz)
{
    if (psz != nullptr)
        std::reverse(psz, psz + std::strlen(psz));
    return psz;
}

// The copy comes from malloc, so the caller releases it with free.
LPSTR _strdup(LPCSTR psz)
{
    if (psz == nullptr)
        return nullptr;
    const size_t n = std::strlen(psz) + 1;
    LPSTR copy = static_cast<LPSTR>(std::malloc(n));
    if (copy != nullptr)
        std::memcpy(copy, psz, n);
    return copy;
}

int lstrlen(LPCTSTR psz) { return psz ? static_cast<int>(std::strlen(psz)) : 0; }

// Steps over one UTF-8 character, and stays put on the terminator.
LPTSTR CharNext(LPCTSTR psz)
{
    if (psz == nullptr || *psz == 0)
        return const_cast<LPTSTR>(psz);
    const auto lead = static_cast<unsigned char>(psz[0]);
    const int length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
    // A sequence that breaks off advances one byte only. The terminator is no continuation byte,
    // so the step never passes the end of the text.
    for (int i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(psz[i]) & 0xC0) != 0x80)
            return const_cast<LPTSTR>(psz + 1);
    return const_cast<LPTSTR>(psz + length);
}

LPTSTR lstrcpy(LPTSTR dest, LPCTSTR src)
{
    if (dest == nullptr || src == nullptr)
        return nullptr;
    return std::strcpy(dest, src);
}

LPTSTR lstrcpyn(LPTSTR dest, LPCTSTR src, int iMaxLength)
{
    if (dest == nullptr || src == nullptr)
        return nullptr;
    if (iMaxLength <= 0)
        return dest;
    // iMaxLength counts the terminator: 4 turns "abcdef" into "abc". The source is not read beyond
    // that limit.
    const size_t n = strnlen(src, static_cast<size_t>(iMaxLength - 1));
    std::memmove(dest, src, n);
    dest[n] = '\0';
    return dest;
}

bool win::EqualNoCase(std::string_view a, std::string_view b)
{
    // Sizes are compared first because std::equal takes the length from a alone.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool win::StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Returns the characters copied without the terminator; a capacity of 1 writes just the
// terminator.
size_t win::CopyTextTruncated(std::string_view text, LPTSTR buffer, size_t capacity)
{
    if (buffer == nullptr || capacity == 0)
        return 0;
    const size_t n = std::min(text.size(), capacity - 1);
    text.copy(buffer, n);
    buffer[n] = '\0';
    return n;
}

LPTSTR lstrcat(LPTSTR dest, LPCTSTR src)
{
    if (dest == nullptr || src == nullptr)
        return nullptr;
    return std::strcat(dest, src);
}

int lstrcmp(LPCTSTR a, LPCTSTR b)
{
    const int c = std::strcmp(a ? a : "", b ? b : "");
    return (c > 0) - (c < 0);
}

int lstrcmpi(LPCTSTR a, LPCTSTR b)
{
    const int c = _stricmp(a ? a : "", b ? b : "");
    return (c > 0) - (c < 0);
}

// The buffer is assumed to hold whatever fits in 1024 characters with the terminator; longer text
// is cut to 1023.
int wsprintfChecked(LPTSTR buffer, LPCTSTR format, const win::FormatArg* args, size_t count)
{
    constexpr size_t kLimit = 1024;
    std::string out;
    win::FormatChecked(out, format, args, count, "wsprintf");
    const size_t n = std::min(out.size(), kLimit - 1);
    if (buffer == nullptr)
        return 0;
    std::memcpy(buffer, out.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int SnprintfChecked(LPTSTR buffer, size_t count, bool terminateOnTruncation, LPCTSTR format,
                    const win::FormatArg* args, size_t argCount)
{
    std::string out;
    win::FormatChecked(out, format, args, argCount, "_sntprintf");
    if (buffer == nullptr || count == 0)
        return -1;
    if (out.size() < count) {
        std::memcpy(buffer, out.c_str(), out.size() + 1);
        return static_cast<int>(out.size());
    }
    if (terminateOnTruncation) {
        buffer[0] = '\0'; // the secure forms empty the buffer when the text does not fit
        return -1;
    }
    // With count 5, "abcde" fills the buffer without a terminator and returns 5, while "abcdef"
    // stores the same five characters and returns -1.
    std::memcpy(buffer, out.data(), count);
    return out.size() == count ? static_cast<int>(count) : -1;
}

// A result of -1 can be a real quotient, a zero denominator or a value outside 32 bits.
int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return -1;
    // Two 32-bit factors always fit in 64 bits. Half the divisor is then added to the absolute
    // value: 5 * 1 / 2 becomes (5 + 1) / 2 = 3, and -5 gives -3.
    const long long product = static_cast<long long>(nNumber) * nNumerator;
    const long long divisor = nDenominator;
    // Rounded half away from zero, as the Windows function rounds.
    const long long magnitude = (std::llabs(product) + std::llabs(divisor) / 2) / std::llabs(divisor);
    const long long result = (product < 0) != (divisor < 0) ? -magnitude : magnitude;
    if (result > 0x7FFFFFFFLL || result < -0x80000000LL)
        return -1;
    return static_cast<int>(result);
}
