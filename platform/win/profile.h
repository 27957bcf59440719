// Initialization (ini) files, with Windows' rules: sections and keys compared case-insensitively after trimming,
// values trimmed and stripped of one pair of matching quotes, lines starting with ';' ignored, first match wins,
// results truncated to the buffer. Writes edit the file in place and keep every other byte. A name without a
// folder lives in the Windows folder (C:\Windows).
#pragma once

#include "win/wintypes.h"

#include <memory>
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

namespace detail {
class IniDocument;
struct IniSection;
}

// One reading of an ini file kept for many look-ups, with the rules of the calls above. The profile calls revalidate
// the file on each call, and a file written within the last seconds is read again every time (its time stamp cannot
// yet tell a rewrite apart): a program that reads thousands of keys of a file it has just written takes one view.
class ProfileFileView {
public:
    explicit ProfileFileView(const char* fileName);
    ~ProfileFileView();
    ProfileFileView(const ProfileFileView&) = delete;
    ProfileFileView& operator=(const ProfileFileView&) = delete;

    // A section of the view, found once for all the keys read from it; false when the view has no such section
    // (its keys then read as their defaults).
    class Section {
    public:
        explicit operator bool() const { return section_ != nullptr; }

    private:
        friend class ProfileFileView;
        const detail::IniSection* section_ = nullptr;
    };

    // Whether the file existed (and was readable) when the view was taken.
    bool Exists() const { return exists_; }
    bool HasSection(const char* section) const;
    // The section as GetString and GetInt find it.
    Section FindSection(const char* section) const;
    // GetPrivateProfileString and GetPrivateProfileInt for one key of the view.
    DWORD GetString(const char* section, const char* key, const char* defaultValue, char* out, DWORD size) const;
    UINT GetInt(const char* section, const char* key, INT defaultValue) const;
    DWORD GetString(Section section, const char* key, const char* defaultValue, char* out, DWORD size) const;
    UINT GetInt(Section section, const char* key, INT defaultValue) const;

private:
    std::shared_ptr<const detail::IniDocument> doc_;
    bool exists_ = false;
};

// Benchmarks turn the cache off to measure a parse per call.
void SetProfileCacheEnabledForTesting(bool enabled);

} // namespace win
