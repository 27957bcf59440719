// Languages, locales and code pages: the locale table GetLocaleInfo reads, the user's and the system's languages
// (taken from the host's locale environment: LANGUAGE, LC_ALL, LC_MESSAGES, LANG), and conversions between code
// pages and UTF-16. The program's ANSI code page is UTF-8. The user-interface language functions are also offered
// by name through the resident "kernel32.dll", as Windows offers them to programs that look them up.
#pragma once

#include "win/wintypes.h"

typedef char16_t WCHAR; // a UTF-16 unit
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef WORD LANGID;
typedef DWORD LCID;
typedef DWORD LCTYPE;

#define MAKELANGID(p, s) ((static_cast<WORD>(s) << 10) | static_cast<WORD>(p))
#define PRIMARYLANGID(lgid) (static_cast<WORD>(lgid) & 0x3FF)
#define SUBLANGID(lgid) (static_cast<WORD>(lgid) >> 10)
#define SORT_DEFAULT 0x0
#define MAKELCID(lgid, srtid) ((static_cast<DWORD>(srtid) << 16) | static_cast<DWORD>(static_cast<WORD>(lgid)))
#define LANGIDFROMLCID(lcid) static_cast<WORD>(lcid)

#define LANG_NEUTRAL 0x00
#define LANG_CHINESE 0x04
#define LANG_GERMAN 0x07
#define LANG_ENGLISH 0x09
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800

#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LOCALE_RETURN_NUMBER 0x20000000
#define LOCALE_SLANGUAGE 0x00000002
#define LOCALE_SABBREVLANGNAME 0x00000003
#define LOCALE_SNATIVELANGNAME 0x00000004
#define LOCALE_IDEFAULTCODEPAGE 0x0000000B
#define LOCALE_SENGLANGUAGE 0x00001001
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_ERR_INVALID_CHARS 0x00000080

// The locale's value as text (a number as decimal text), its length with the terminator; with cchData 0 the length
// needed. The number, currency and short-date types answer from the user locale's formats (win/numberlocale.h).
// An unknown locale or type fails with ERROR_INVALID_PARAMETER, a short buffer with
// ERROR_INSUFFICIENT_BUFFER. Texts are UTF-8.
int GetLocaleInfo(LCID Locale, LCTYPE LCType, LPTSTR lpLCData, int cchData);
inline int GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData)
{
    return GetLocaleInfo(Locale, LCType, lpLCData, cchData);
}

LANGID GetUserDefaultUILanguage();
LANGID GetSystemDefaultUILanguage();
LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();
LCID GetSystemDefaultLCID();

// 65001: the program's texts are UTF-8.
UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT CodePage);

// As Windows converts: lengths in bytes and in UTF-16 units, -1 for a terminated input (the terminator is then
// converted and counted), an output size of 0 to ask for the size needed. The code pages are those the locale table
// names (1252, 936, 950, 932, 949) and UTF-8; any other fails with ERROR_INVALID_PARAMETER. UTF-8 takes no default
// character (ERROR_INVALID_PARAMETER when one is given).
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
    int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
    int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);
