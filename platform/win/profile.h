// Initialization (ini) files, with Windows' rules: sections and keys compared case-insensitively after trimming,
// values trimmed and stripped of one pair of matching quotes, lines starting with ';' ignored, first match wins,
// results truncated to the buffer. Writes edit the file in place and keep every other byte. A name without a
// folder lives in the Windows folder (C:\Windows).
#pragma once

#include "win/wintypes.h"

#include <string>

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
    DWORD nSize, LPCSTR lpFileName);
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
DWORD GetPrivateProfileSectionNames(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName);
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);

// The system's own profile (win.ini in the Windows folder).
UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault);
BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);

#define GetPrivateProfileStringA GetPrivateProfileString
#define GetPrivateProfileIntA GetPrivateProfileInt
#define WritePrivateProfileStringA WritePrivateProfileString

namespace win {

// The layer's own reads, without a buffer limit: the value of a key, or false when the file, section or key is
// missing (the application profile reads long strings and binary data through it).
bool ReadProfileValue(const char* section, const char* key, const char* fileName, std::string& value);

// Benchmarks turn the cache off to measure a parse per call.
void SetProfileCacheEnabledForTesting(bool enabled);

} // namespace win
