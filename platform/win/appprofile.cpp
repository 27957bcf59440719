/*
 * Stores named values by section and entry, choosing the registry or the ini file on each call and
 * keeping no state or open key between calls. Registry reads go through QueryValue, which checks
 * the value's type and closes the key again. Registry writes go through SetValue, which creates
 * the keys on the path where they are missing. Deletions open existing keys only and hand them to
 * DeleteInKey, which closes them. On the ini side values are text: numbers in decimal, bytes as
 * letter pairs.
 */
#include "win/appprofile.h"

#include "win/profile.h"
#include "win/registry.h"

#include <cstring>

namespace win {
namespace {

std::string AppKeyPath(const AppProfile& profile) { return "Software\\" + profile.registryKey + "\\" + profile.appName; }

// Reads open the keys without creating them, so reading a missing entry writes nothing.
HKEY OpenSectionKey(const AppProfile& profile, const char* section, REGSAM access)
{
    HKEY key = nullptr;
    const std::string path = AppKeyPath(profile) + "\\" + section;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, access, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// One registry value of the expected type; false when missing or of another type.
bool QueryValue(const AppProfile& profile, const char* section, const char* entry, DWORD wantedType,
    std::string& data)
{
    const HKEY key = OpenSectionKey(profile, section, KEY_READ);
    if (!key)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and only learns type and size, so a value of the wrong type
    // is turned down before anything is allocated.
    bool ok = RegQueryValueEx(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == wantedType;
    if (ok) {
        data.assign(size, '\0');
        // The value can change between the two queries, so the type is checked again. If it has
        // grown, the buffer is too small, the call fails and the entry counts as missing.
        ok = RegQueryValueEx(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &size)
                == ERROR_SUCCESS
            && type == wantedType;
        data.resize(size);
    }
    RegCloseKey(key);
    return ok;
}

BOOL SetValue(const AppProfile& profile, const char* section, const char* entry, DWORD type, const void* data,
    DWORD size)
{
    const HKEY key = GetAppSectionKey(profile, section);
    if (!key)
        return FALSE;
    const LONG rc = RegSetValueEx(key, entry, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

// Takes over key and closes it on both delete paths. A null key is accepted, so the result of a
// failed open can be passed straight in.
LONG DeleteInKey(HKEY key, bool deleteKey, const char* name)
{
    if (!key)
        return ERROR_FILE_NOT_FOUND;
    const LONG rc = deleteKey ? RegDeleteKey(key, name) : RegDeleteValue(key, name);
    RegCloseKey(key);
    return rc;
}

} // namespace

HKEY GetAppRegistryKey(const AppProfile& profile)
{
    // An empty appName is refused, since the path would then name the company key itself instead
    // of one application's key.
    if (!profile.UsesRegistry() || profile.appName.empty())
        return nullptr;
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, AppKeyPath(profile).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
            KEY_READ | KEY_WRITE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY GetAppSectionKey(const AppProfile& profile, const char* section)
{
    if (!section)
        return nullptr;
    const HKEY app = GetAppRegistryKey(profile);
    if (!app)
        return nullptr;
    HKEY key = nullptr;
    const LONG rc = RegCreateKeyEx(app, section, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
        &key, nullptr);
    // The section's handle does not depend on its parent's, so the parent is closed here whether
    // or not the creation succeeded.
    RegCloseKey(app);
    return rc == ERROR_SUCCESS ? key : nullptr;
}

UINT GetAppProfileInt(const AppProfile& profile, const char* section, const char* entry, int defaultValue)
{
    if (!section || !entry)
        return static_cast<UINT>(defaultValue);
    if (!profile.UsesRegistry())
        return GetPrivateProfileInt(section, entry, defaultValue, profile.iniFile.c_str());
    std::string data;
    // A REG_DWORD whose data is not exactly four bytes is treated like a missing one, which keeps
    // the copy below within the buffer.
    if (!QueryValue(profile, section, entry, REG_DWORD, data) || data.size() != sizeof(DWORD))
        return static_cast<UINT>(defaultValue);
    DWORD value = 0;
    std::memcpy(&value, data.data(), sizeof value);
    return value;
}

std::string GetAppProfileString(const AppProfile& profile, const char* section, const char* entry,
    const char* defaultValue)
{
    const std::string fallback = defaultValue ? defaultValue : "";
    if (!section || !entry)
        return fallback;
    std::string value;
    if (!profile.UsesRegistry())
        return ReadProfileValue(section, entry, profile.iniFile.c_str(), value) ? value : fallback;
    if (!QueryValue(profile, section, entry, REG_SZ, value))
        return fallback;
    // REG_SZ data normally includes its terminator: "abc" arrives as 4 bytes and is cut to 3.
    // Without a NUL, find gives npos and the whole value is kept.
    return value.substr(0, value.find('\0'));
}

bool GetAppProfileBinary(const AppProfile& profile, const char* section, const char* entry, std::vector<BYTE>& data)
{
    // Cleared first, so a failed read never leaves the caller's old bytes in place.
    data.clear();
    if (!section || !entry)
        return false;
    std::string bytes;
    if (profile.UsesRegistry()) {
        if (!QueryValue(profile, section, entry, REG_BINARY, bytes))
            return false;
        // A registry value of zero length is a success with empty data, whereas an empty ini
        // string returns false.
        data.assign(bytes.begin(), bytes.end());
        return true;
    }
    // Two letters per byte, 'A' + low nibble then 'A' + high nibble; anything else is not our data.
    if (!ReadProfileValue(section, entry, profile.iniFile.c_str(), bytes) || bytes.empty() || bytes.size() % 2)
        return false;
    // The length is known to be even here, so i + 1 stays inside the string.
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const int lo = bytes[i] - 'A';
        const int hi = bytes[i + 1] - 'A';
        if (lo < 0 || lo > 15 || hi < 0 || hi > 15) {
            data.clear();
            return false;
        }
        // "KB" gives lo 10 and hi 1, so the byte is 0x1A.
        data.push_back(static_cast<BYTE>((hi << 4) | lo));
    }
    return true;
}

BOOL WriteAppProfileInt(const AppProfile& profile, const char* section, const char* entry, int value)
{
    if (!section || !entry)
        return FALSE;
    if (!profile.UsesRegistry())
        return WritePrivateProfileString(section, entry, std::to_string(value).c_str(), profile.iniFile.c_str());
    // The cast keeps the bit pattern: -1 is stored as 0xFFFFFFFF and reads back as the same UINT.
    const DWORD dword = static_cast<DWORD>(value);
    return SetValue(profile, section, entry, REG_DWORD, &dword, sizeof dword);
}

BOOL WriteAppProfileString(const AppProfile& profile, const char* section, const char* entry, const char* value)
{
    if (!section)
        return FALSE;
    if (!profile.UsesRegistry())
        return WritePrivateProfileString(section, entry, value, profile.iniFile.c_str());
    if (!entry) {
        // Stays null when the application's key cannot be opened. DeleteInKey then reports
        // failure, and no key is created just to delete from it.
        HKEY app = nullptr;
        RegOpenKeyEx(HKEY_CURRENT_USER, AppKeyPath(profile).c_str(), 0, KEY_READ | KEY_WRITE, &app);
        return DeleteInKey(app, true, section) == ERROR_SUCCESS;
    }
    if (!value)
        return DeleteInKey(OpenSectionKey(profile, section, KEY_READ | KEY_WRITE), false, entry) == ERROR_SUCCESS;
    // The terminator is counted, as REG_SZ expects: "abc" is written as 4 bytes.
    return SetValue(profile, section, entry, REG_SZ, value, static_cast<DWORD>(std::strlen(value) + 1));
}

BOOL WriteAppProfileBinary(const AppProfile& profile, const char* section, const char* entry, const BYTE* data,
    UINT bytes)
{
    // Null data is allowed for zero bytes, which stores an empty value.
    if (!section || !entry || (!data && bytes))
        return FALSE;
    if (profile.UsesRegistry())
        return SetValue(profile, section, entry, REG_BINARY, data, bytes);
    std::string text;
    // Widened before doubling, because a UINT product would wrap from 0x80000000 bytes on.
    text.reserve(size_t(bytes) * 2);
    for (UINT i = 0; i < bytes; ++i) {
        // Byte 0x1A becomes 'K' (10) and then 'B' (1), the order GetAppProfileBinary reads.
        text += static_cast<char>('A' + (data[i] & 0x0F));
        text += static_cast<char>('A' + ((data[i] >> 4) & 0x0F));
    }
    return WritePrivateProfileString(section, entry, text.c_str(), profile.iniFile.c_str());
}

} // namespace win
