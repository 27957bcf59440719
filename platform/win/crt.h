// The C run-time functions a Windows program calls, with their Windows meaning: long is 32 bits there, so the
// number parsers saturate at 32 bits, and the narrow text names (_tcs..., _t...) are plain aliases. Program code
// calls these, never the host's atoi/strtol, whose long is 64 bits here.
#pragma once

#include "win/printf.h"
#include "win/wintypes.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

#define _T(x) x
#define _TEXT(x) x
#define TEXT(x) x

// Number parsing. Leading white space and a sign are accepted; base 0 reads "0x" as hexadecimal and a leading 0
// as octal; base 16 accepts an optional "0x". An overflow saturates (LONG_MIN/LONG_MAX of 32 bits, 0xFFFFFFFF for
// the unsigned form, whose "-" negates as the C run-time does). *endptr is set after the last digit, or to nptr
// when there is none. A base other than 0 or 2..36 gives 0.
LONG _tcstol(LPCTSTR nptr, LPTSTR* endptr, int base);
ULONG _tcstoul(LPCTSTR nptr, LPTSTR* endptr, int base);
LONGLONG _tcstoi64(LPCTSTR nptr, LPTSTR* endptr, int base);
ULONGLONG _tcstoui64(LPCTSTR nptr, LPTSTR* endptr, int base);
inline LONGLONG _strtoi64(LPCSTR nptr, LPSTR* endptr, int base) { return _tcstoi64(nptr, endptr, base); }
inline ULONGLONG _strtoui64(LPCSTR nptr, LPSTR* endptr, int base) { return _tcstoui64(nptr, endptr, base); }

// Decimal, clamped at INT_MIN/INT_MAX (LONG is the same 32 bits); NULL or no digits give 0.
int _ttoi(LPCTSTR psz);
inline int _tstoi(LPCTSTR psz) { return _ttoi(psz); }
inline int _atoi(LPCSTR psz) { return _ttoi(psz); }
inline LONG _ttol(LPCTSTR psz) { return _ttoi(psz); }
inline LONG _tstol(LPCTSTR psz) { return _ttoi(psz); }
inline LONG _atol(LPCSTR psz) { return _ttoi(psz); }
LONGLONG _ttoi64(LPCTSTR psz);
inline LONGLONG _atoi64(LPCSTR psz) { return _ttoi64(psz); }
inline double _tcstod(LPCTSTR nptr, LPTSTR* endptr) { return std::strtod(nptr, endptr); }
inline double _ttof(LPCTSTR psz) { return psz ? std::strtod(psz, nullptr) : 0.0; }
inline double _tstof(LPCTSTR psz) { return _ttof(psz); }

// shlwapi: optional blanks and sign, then decimal digits (or, with STIF_SUPPORT_HEX, "0x" and hex digits, the sign
// then ignored), up to the first other character; the low 32 bits of a value too large. FALSE without digits.
#define STIF_DEFAULT 0x00000000L
#define STIF_SUPPORT_HEX 0x00000001L
BOOL StrToIntEx(LPCTSTR pszString, DWORD dwFlags, int* piRet);
inline BOOL StrToIntExA(LPCSTR pszString, DWORD dwFlags, int* piRet) { return StrToIntEx(pszString, dwFlags, piRet); }
int StrToInt(LPCTSTR pszSrc); // 0 when StrToIntEx would fail
inline int StrToIntA(LPCSTR pszSrc) { return StrToInt(pszSrc); }

// Radix 2..36, lower-case letters; a negative value has a '-' only in radix 10 (elsewhere its bits are shown).
// buffer must hold the digits (33 characters for any 32-bit value, 65 for 64 bits); an invalid radix gives "".
LPTSTR _itoa(int value, LPTSTR buffer, int radix);
LPTSTR _ltoa(LONG value, LPTSTR buffer, int radix);
LPTSTR _ultoa(ULONG value, LPTSTR buffer, int radix);
LPTSTR _i64toa(LONGLONG value, LPTSTR buffer, int radix);
LPTSTR _ui64toa(ULONGLONG value, LPTSTR buffer, int radix);
inline LPTSTR _itot(int value, LPTSTR buffer, int radix) { return _itoa(value, buffer, radix); }
inline LPTSTR _ltot(LONG value, LPTSTR buffer, int radix) { return _ltoa(value, buffer, radix); }
inline LPTSTR _ultot(ULONG value, LPTSTR buffer, int radix) { return _ultoa(value, buffer, radix); }
inline LPTSTR _i64tot(LONGLONG value, LPTSTR buffer, int radix) { return _i64toa(value, buffer, radix); }

// Case-insensitive comparison folds ASCII letters to lower case, as the C locale does.
int _stricmp(LPCSTR a, LPCSTR b);
int _strnicmp(LPCSTR a, LPCSTR b, size_t count);
inline int _strcmpi(LPCSTR a, LPCSTR b) { return _stricmp(a, b); }
inline int _tcsicmp(LPCTSTR a, LPCTSTR b) { return _stricmp(a, b); }
inline int _tcsnicmp(LPCTSTR a, LPCTSTR b, size_t count) { return _strnicmp(a, b, count); }
inline int _tcsicoll(LPCTSTR a, LPCTSTR b) { return _stricmp(a, b); }
inline int _tcscoll(LPCTSTR a, LPCTSTR b) { return std::strcmp(a, b); }
LPSTR _strupr(LPSTR psz);
LPSTR _strlwr(LPSTR psz);
inline LPTSTR _tcsupr(LPTSTR psz) { return _strupr(psz); }
inline LPTSTR _tcslwr(LPTSTR psz) { return _strlwr(psz); }
LPSTR _strrev(LPSTR psz);
inline LPTSTR _tcsrev(LPTSTR psz) { return _strrev(psz); }
LPSTR _strdup(LPCSTR psz); // free() the copy
inline LPTSTR _tcsdup(LPCTSTR psz) { return _strdup(psz); }

// nNumber * nNumerator / nDenominator through 64 bits, rounded half away from zero; -1 when nDenominator is 0 or
// the result does not fit in 32 bits.
int MulDiv(int nNumber, int nNumerator, int nDenominator);

// kernel32 string functions: NULL pointers are treated as the system does (a length of 0, no copy) rather than
// faulting. lstrcmp and lstrcmpi compare bytes (case folded for lstrcmpi), not by the system's word sort.
int lstrlen(LPCTSTR psz);
LPTSTR lstrcpy(LPTSTR dest, LPCTSTR src);
LPTSTR lstrcpyn(LPTSTR dest, LPCTSTR src, int iMaxLength); // at most iMaxLength - 1 characters, terminated
LPTSTR lstrcat(LPTSTR dest, LPCTSTR src);
int lstrcmp(LPCTSTR a, LPCTSTR b);
int lstrcmpi(LPCTSTR a, LPCTSTR b);
// The next character of a string in the program's code page (UTF-8): past a whole well-formed sequence, else past
// one byte; at the terminating zero it stays there.
LPTSTR CharNext(LPCTSTR psz);
inline LPSTR CharNextA(LPCSTR psz) { return CharNext(psz); }
inline int lstrlenA(LPCSTR psz) { return lstrlen(psz); }
inline LPSTR lstrcpyA(LPSTR dest, LPCSTR src) { return lstrcpy(dest, src); }
inline LPSTR lstrcpynA(LPSTR dest, LPCSTR src, int n) { return lstrcpyn(dest, src, n); }
inline LPSTR lstrcatA(LPSTR dest, LPCSTR src) { return lstrcat(dest, src); }
inline int lstrcmpA(LPCSTR a, LPCSTR b) { return lstrcmp(a, b); }
inline int lstrcmpiA(LPCSTR a, LPCSTR b) { return lstrcmpi(a, b); }

namespace win {

// ASCII case and hexadecimal digits whatever the host's locale: the names, keys and numbers the system reads this
// way (class names, file names, profile and registry keys) are compared as ASCII.
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr int HexDigitValue(char c) // -1 for a character that is no hexadecimal digit
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}
bool EqualNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Copies text into a caller's buffer of capacity characters, cut to capacity - 1 and always terminated, as the
// system's "get text" calls do; a NULL buffer or a capacity of 0 or less is left alone. Returns the characters
// copied, without the terminator. Callers keep their own rules (callback markers, last-error values).
size_t CopyTextTruncated(std::string_view text, LPTSTR buffer, size_t capacity);
template <class Count>
size_t CopyTextTruncated(std::string_view text, LPTSTR buffer, Count capacity)
{
    static_assert(std::is_integral_v<Count>);
    if constexpr (std::is_signed_v<Count>) {
        if (capacity <= 0)
            return 0;
    }
    return CopyTextTruncated(text, buffer, static_cast<size_t>(capacity));
}

} // namespace win

// wsprintf writes at most 1024 characters, as the system's does, and is checked against its arguments like
// CString::Format (a mismatch prints "?"). Returns the characters written, without the terminator.
int wsprintfChecked(LPTSTR buffer, LPCTSTR format, const win::FormatArg* args, size_t count);
template <class... Args>
int wsprintf(LPTSTR buffer, LPCTSTR format, const Args&... args)
{
    const win::FormatArg list[] = { win::MakeFormatArg(args)..., win::FormatArg {} };
    return wsprintfChecked(buffer, format, list, sizeof...(Args));
}
template <class... Args>
int wsprintfA(LPSTR buffer, LPCSTR format, const Args&... args)
{
    return wsprintf(buffer, format, args...);
}

// The bounded printf forms, checked the same way. _sntprintf/_snprintf leave the buffer unterminated and return -1
// when the text does not fit, as the Windows run-time does; _stprintf_s/sprintf_s always terminate.
int SnprintfChecked(LPTSTR buffer, size_t count, bool terminateOnTruncation, LPCTSTR format,
                    const win::FormatArg* args, size_t argCount);
template <class... Args>
int _sntprintf(LPTSTR buffer, size_t count, LPCTSTR format, const Args&... args)
{
    const win::FormatArg list[] = { win::MakeFormatArg(args)..., win::FormatArg {} };
    return SnprintfChecked(buffer, count, false, format, list, sizeof...(Args));
}
template <class... Args>
int _snprintf(LPSTR buffer, size_t count, LPCSTR format, const Args&... args)
{
    return _sntprintf(buffer, count, format, args...);
}
template <class... Args>
int _stprintf_s(LPTSTR buffer, size_t count, LPCTSTR format, const Args&... args)
{
    const win::FormatArg list[] = { win::MakeFormatArg(args)..., win::FormatArg {} };
    return SnprintfChecked(buffer, count, true, format, list, sizeof...(Args));
}
template <size_t N, class... Args>
int _stprintf_s(TCHAR (&buffer)[N], LPCTSTR format, const Args&... args)
{
    return _stprintf_s(buffer, N, format, args...);
}
template <class... Args>
int sprintf_s(LPSTR buffer, size_t count, LPCSTR format, const Args&... args)
{
    return _stprintf_s(buffer, count, format, args...);
}
template <size_t N, class... Args>
int sprintf_s(char (&buffer)[N], LPCSTR format, const Args&... args)
{
    return _stprintf_s(buffer, N, format, args...);
}

// Plain aliases of the narrow text functions.
inline size_t _tcslen(LPCTSTR s) { return std::strlen(s); }
inline LPTSTR _tcscpy(LPTSTR d, LPCTSTR s) { return std::strcpy(d, s); }
inline LPTSTR _tcsncpy(LPTSTR d, LPCTSTR s, size_t n) { return std::strncpy(d, s, n); }
inline LPTSTR _tcscat(LPTSTR d, LPCTSTR s) { return std::strcat(d, s); }
inline LPTSTR _tcsncat(LPTSTR d, LPCTSTR s, size_t n) { return std::strncat(d, s, n); }
inline int _tcscmp(LPCTSTR a, LPCTSTR b) { return std::strcmp(a, b); }
inline int _tcsncmp(LPCTSTR a, LPCTSTR b, size_t n) { return std::strncmp(a, b, n); }
inline LPCTSTR _tcschr(LPCTSTR s, int c) { return std::strchr(s, c); }
inline LPTSTR _tcschr(LPTSTR s, int c) { return std::strchr(s, c); }
inline LPCTSTR _tcsrchr(LPCTSTR s, int c) { return std::strrchr(s, c); }
inline LPTSTR _tcsrchr(LPTSTR s, int c) { return std::strrchr(s, c); }
inline LPCTSTR _tcsstr(LPCTSTR s, LPCTSTR t) { return std::strstr(s, t); }
inline LPTSTR _tcsstr(LPTSTR s, LPCTSTR t) { return std::strstr(s, t); }
inline LPCTSTR _tcspbrk(LPCTSTR s, LPCTSTR t) { return std::strpbrk(s, t); }
inline LPTSTR _tcspbrk(LPTSTR s, LPCTSTR t) { return std::strpbrk(s, t); }
inline size_t _tcsspn(LPCTSTR s, LPCTSTR t) { return std::strspn(s, t); }
inline size_t _tcscspn(LPCTSTR s, LPCTSTR t) { return std::strcspn(s, t); }
inline LPTSTR _tcstok(LPTSTR s, LPCTSTR t) { return std::strtok(s, t); }
inline LPTSTR _tcsinc(LPCTSTR p) { return const_cast<LPTSTR>(p + 1); }
inline LPTSTR _tcsdec(LPCTSTR start, LPCTSTR p) { return p > start ? const_cast<LPTSTR>(p - 1) : nullptr; }

// Character classes of the C locale; any char value is safe (the host's would be undefined for negative ones).
inline int _istdigit(int c) { return c >= '0' && c <= '9'; }
inline int _istxdigit(int c) { return _istdigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline int _istspace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline int _istupper(int c) { return c >= 'A' && c <= 'Z'; }
inline int _istlower(int c) { return c >= 'a' && c <= 'z'; }
inline int _istalpha(int c) { return _istupper(c) || _istlower(c); }
inline int _istalnum(int c) { return _istalpha(c) || _istdigit(c); }
inline int _istprint(int c) { return c >= 0x20 && c < 0x7F; }
inline int _istpunct(int c) { return _istprint(c) && c != ' ' && !_istalnum(c); }
inline int _istcntrl(int c) { return (c >= 0 && c < 0x20) || c == 0x7F; }
inline int _totupper(int c) { return _istlower(c) ? c - 'a' + 'A' : c; }
inline int _totlower(int c) { return _istupper(c) ? c - 'A' + 'a' : c; }
