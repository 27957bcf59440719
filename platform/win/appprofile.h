// The application profile behind the framework's CWinApp::GetProfile... and WriteProfile... members. With a
// registry key set, values live in HKEY_CURRENT_USER\Software\<registryKey>\<appName>\<section>\<entry>; without
// one, the profile is the ini file, binary data written as a string of nibbles ('A' + n, low nibble first).
#pragma once

#include "win/wintypes.h"

#include <string>
#include <vector>

namespace win {

struct AppProfile {
    std::string registryKey; // SetRegistryKey's company key; empty: the ini file holds the profile
    std::string appName;     // the application's key below the company key
    std::string iniFile;     // the profile file name when no registry key is set (a bare name is in C:\Windows)

    bool UsesRegistry() const { return !registryKey.empty(); }
};

// Reads return the default when the entry is missing or has another type. They never create keys.
UINT GetAppProfileInt(const AppProfile& profile, const char* section, const char* entry, int defaultValue);
std::string GetAppProfileString(const AppProfile& profile, const char* section, const char* entry,
    const char* defaultValue);
// False when the entry is missing or not binary data.
bool GetAppProfileBinary(const AppProfile& profile, const char* section, const char* entry, std::vector<BYTE>& data);

BOOL WriteAppProfileInt(const AppProfile& profile, const char* section, const char* entry, int value);
// A null entry deletes the section, a null value the entry.
BOOL WriteAppProfileString(const AppProfile& profile, const char* section, const char* entry, const char* value);
BOOL WriteAppProfileBinary(const AppProfile& profile, const char* section, const char* entry, const BYTE* data,
    UINT bytes);

// HKEY_CURRENT_USER\Software\<registryKey>\<appName>, and a section's key below it, created when missing; null
// without a registry key or on failure. The caller closes them.
HKEY GetAppRegistryKey(const AppProfile& profile);
HKEY GetAppSectionKey(const AppProfile& profile, const char* section);

} // namespace win
