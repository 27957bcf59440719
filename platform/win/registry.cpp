/*
 * Implements the registry calls on top of a store that holds one tree of keys per hive. A call
 * turns its handle into a hive, a path and access rights, checks arguments and rights, and then
 * runs a callback on the tree through the store's Read or Write. Handles hold no pointer into the
 * tree, so the path is walked again inside each callback. Write callbacks set changed when they
 * alter the tree, and leave it alone when nothing differs. The older short calls are built on the
 * Ex versions and add their own rules for empty subkeys and unnamed values.
 */
#include "win/registry.h"

#include "win/handles.h"
#include "win/hostfs.h"
#include "win/registrystore.h"

#include <cstring>
#include <functional>
#include <vector>

using win::detail::HiveId;
using win::detail::RegistryStore;
using win::detail::RegKey;
using win::detail::RegValue;

namespace {

// What a key handle names: a path in a hive, looked up anew on every call so that changes made through other
// handles or by other processes are seen. A key deleted meanwhile fails with ERROR_KEY_DELETED.
struct KeyHandle {
    HiveId hive = HiveId::CurrentUser;
    std::vector<std::string> path;
    REGSAM access = KEY_ALL_ACCESS;
    bool predefined = false; // a root: exists even when its path does not yet
};

// The four root values are recognised by number and have no entry in the handle table; anything
// else must be a registry key handle found there. out receives a copy, so the rest of the call
// works on its own path and rights.
bool ResolveHandle(HKEY hKey, KeyHandle& out)
{
    const auto value = reinterpret_cast<uintptr_t>(hKey);
    switch (value) {
    case 0x80000000u: // the classes root is the machine's Software\Classes
        out = KeyHandle { HiveId::LocalMachine, { "SOFTWARE", "Classes" }, KEY_ALL_ACCESS, true };
        return true;
    case 0x80000001u:
        out = KeyHandle { HiveId::CurrentUser, {}, KEY_ALL_ACCESS, true };
        return true;
    case 0x80000002u:
        out = KeyHandle { HiveId::LocalMachine, {}, KEY_ALL_ACCESS, true };
        return true;
    case 0x80000003u:
        out = KeyHandle { HiveId::Users, {}, KEY_ALL_ACCESS, true };
        return true;
    default:
        break;
    }
    const auto found = win::LookupHandle<KeyHandle>(hKey, win::HandleKind::RegistryKey);
    if (!found)
        return false;
    out = *found;
    return true;
}

// The range must match the root cases in ResolveHandle, since RegCloseKey uses it to keep roots
// away from the handle table.
bool IsPredefined(HKEY hKey)
{
    const auto value = reinterpret_cast<uintptr_t>(hKey);
    return value >= 0x80000000u && value <= 0x80000003u;
}

// Keeps the specific rights in the low 16 bits and expands the generic ones into registry rights,
// so Allows can test plain KEY_ bits later. The WOW64 flags sit in those low bits too but choose a
// view rather than grant a right, so they are removed last. MAXIMUM_ALLOWED becomes
// KEY_ALL_ACCESS.
REGSAM MapAccess(REGSAM sam)
{
    REGSAM mapped = sam & 0xFFFF;
    if (sam & GENERIC_READ)
        mapped |= KEY_READ;
    if (sam & GENERIC_WRITE)
        mapped |= KEY_WRITE;
    if (sam & GENERIC_EXECUTE)
        mapped |= KEY_EXECUTE;
    if (sam & (GENERIC_ALL | MAXIMUM_ALLOWED))
        mapped |= KEY_ALL_ACCESS;
    return mapped & ~static_cast<REGSAM>(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
}

bool Allows(const KeyHandle& key, REGSAM right) { return (key.access & right) == right; }

// "A\B\C" into names. A trailing separator is accepted; a leading one or an empty name in between is not.
LONG SplitSubKey(LPCSTR subKey, std::vector<std::string>& names)
{
    // No names is a valid result and means the key of the handle itself.
    if (!subKey || !*subKey)
        return ERROR_SUCCESS;
    std::string_view rest = subKey;
    if (rest.front() == '\\')
        return ERROR_BAD_PATHNAME;
    // For "A\B\" the loop takes A, then B, and ends because nothing is left after the last
    // separator. Two separators in a row leave an empty name in front of the second and fail. On
    // an error, names may already hold the earlier parts.
    while (!rest.empty()) {
        const size_t sep = rest.find('\\');
        const std::string_view name = rest.substr(0, sep);
        if (name.empty())
            return ERROR_BAD_PATHNAME;
        if (name.size() > win::detail::kMaxKeyNameLength)
            return ERROR_INVALID_PARAMETER;
        names.emplace_back(name);
        if (sep == std::string_view::npos)
            break;
        rest.remove_prefix(sep + 1);
    }
    return ERROR_SUCCESS;
}

// Follows the first count names down from a key and gives null as soon as one is missing. A count
// of zero returns the starting key, and one less than the full length gives the parent, as
// RegDeleteKey needs.
const RegKey* Walk(const RegKey& from, const std::vector<std::string>& names, size_t count)
{
    const RegKey* key = &from;
    for (size_t i = 0; i < count && key; ++i)
        key = key->FindSubkey(names[i]);
    return key;
}

// The key a handle names; a root whose path does not exist yet reads as an empty key.
const RegKey* Base(const RegKey& root, const KeyHandle& handle, LONG& error)
{
    // One empty key is shared by all callers, so a result of Base must not be written to unless it
    // is known to come from the tree.
    static const RegKey kEmpty;
    if (const RegKey* key = Walk(root, handle.path, handle.path.size()))
        return key;
    error = handle.predefined ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    return handle.predefined ? &kEmpty : nullptr;
}

// Finds the key a handle names for changing. A missing root path, such as SOFTWARE and Classes for
// the classes root, is created here on the first write; for any other handle null means the key
// was deleted, and the caller reports that.
RegKey* BaseForWrite(RegKey& root, const KeyHandle& handle, bool& changed)
{
    if (RegKey* key = const_cast<RegKey*>(Walk(root, handle.path, handle.path.size())))
        return key;
    if (!handle.predefined)
        return nullptr;
    RegKey* key = &root;
    for (const std::string& name : handle.path)
        key = key->AddSubkey(name);
    changed = true;
    return key;
}

// Runs read on the key a handle names, in the hive's current tree; a deleted key fails as Base says.
LONG ReadKey(const KeyHandle& handle, const std::function<LONG(const RegKey& key, int64_t hiveTimeNs)>& read)
{
    // The key passed to read belongs to the store's tree, so callbacks copy out what they need and
    // keep no pointer to it.
    return RegistryStore::Instance().Read(handle.hive, [&](const RegKey& root, int64_t hiveTimeNs) -> LONG {
        LONG error = ERROR_SUCCESS;
        const RegKey* key = Base(root, handle, error);
        return key ? read(*key, hiveTimeNs) : error;
    });
}

// The start RegOpenKeyEx and RegCreateKeyEx share: the result cleared, the handle resolved, the subkey split.
LONG StartOpen(HKEY hKey, LPCSTR subKey, PHKEY result, KeyHandle& base, std::vector<std::string>& names)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // The result is already cleared here, so a failure from now on leaves the caller a null
    // handle, not a stale one.
    if (!ResolveHandle(hKey, base))
        return ERROR_INVALID_HANDLE;
    return SplitSubKey(subKey, names);
}

// Builds the new handle's path from the base path plus names, with rights taken from the request
// and not from base. predefined stays false even when base is a root, so the new handle reports
// ERROR_KEY_DELETED once its key is gone.
LONG Issue(const KeyHandle& base, const std::vector<std::string>& names, REGSAM access, PHKEY result)
{
    auto handle = std::make_shared<KeyHandle>();
    handle->hive = base.hive;
    handle->path = base.path;
    handle->path.insert(handle->path.end(), names.begin(), names.end());
    handle->access = MapAccess(access);
    *result = win::IssueHandle<HKEY>(win::HandleKind::RegistryKey, std::move(handle));
    return *result ? ERROR_SUCCESS : ERROR_NO_SYSTEM_RESOURCES;
}

// Names along a path in the case they were created with, so handles and dumps show the stored spelling.
std::vector<std::string> StoredNames(const RegKey& from, const std::vector<std::string>& names)
{
    std::vector<std::string> stored;
    const RegKey* key = &from;
    for (const std::string& name : names) {
        key = key->FindSubkey(name);
        stored.push_back(key ? key->name : name);
        // A missing name ends the walk, since there is nothing below it to look in. Callers check
        // the whole path with Walk first.
        if (!key)
            break;
    }
    return stored;
}

// REG_SZ and REG_EXPAND_SZ are kept with their terminator, so a reader sized by the value always gets one.
std::string StoredData(DWORD type, const BYTE* data, DWORD size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // "abc" passed with size 3 is stored as 4 bytes, and an empty string as a single NUL. Data
    // that already ends in NUL is not given another, and other types are stored byte for byte.
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && (bytes.empty() || bytes.back() != '\0'))
        bytes += '\0';
    return bytes;
}

// Copies a name into a buffer of *size characters; ERROR_MORE_DATA when it and its NUL do not fit.
LONG CopyName(const std::string& name, LPSTR out, LPDWORD size)
{
    // On entry *size counts the NUL, on success it does not: "Run" needs a size of at least 4 and
    // reports 3. When the buffer is too small *size stays as it was, unlike in CopyData.
    if (*size <= name.size())
        return ERROR_MORE_DATA;
    std::memcpy(out, name.data(), name.size());
    out[name.size()] = '\0';
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Copies value data under RegQueryValueEx's rules: null data asks for the size, a small buffer gets
// ERROR_MORE_DATA and the size needed.
LONG CopyData(const RegValue& value, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (type)
        *type = value.type;
    // The type is already written at this point, so a caller may ask for the type alone. It is
    // also set when the buffer proves too small.
    if (!size)
        return ERROR_SUCCESS;
    const auto needed = static_cast<DWORD>(value.data.size());
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data)
        std::memcpy(data, value.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

} // namespace

LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult)
{
    KeyHandle base;
    std::vector<std::string> names;
    if (const LONG rc = StartOpen(hKey, lpSubKey, phkResult, base, names); rc != ERROR_SUCCESS)
        return rc;
    // The handle is issued inside the callback, so the existence check and the stored spelling
    // come from the same tree.
    return ReadKey(base, [&](const RegKey& from, int64_t) -> LONG {
        if (!Walk(from, names, names.size()))
            return ERROR_FILE_NOT_FOUND;
        return Issue(base, StoredNames(from, names), samDesired, phkResult);
    });
}

LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions, REGSAM samDesired,
    LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition)
{
    KeyHandle base;
    std::vector<std::string> names;
    if (const LONG rc = StartOpen(hKey, lpSubKey, phkResult, base, names); rc != ERROR_SUCCESS)
        return rc;
    // The depth counts from the top of the hive, so the classes root starts with two levels
    // already used.
    if (base.path.size() + names.size() > win::detail::kMaxKeyDepth)
        return ERROR_INVALID_PARAMETER;

    // Most calls open a key that exists: try that without taking the hive's file lock.
    const LONG opened = RegOpenKeyEx(hKey, lpSubKey, 0, samDesired, phkResult);
    // Only a missing key leads on to creation; success and all other errors are final.
    if (opened != ERROR_FILE_NOT_FOUND) {
        if (opened == ERROR_SUCCESS && lpdwDisposition)
            *lpdwDisposition = REG_OPENED_EXISTING_KEY;
        return opened;
    }
    DWORD disposition = REG_OPENED_EXISTING_KEY;
    const LONG rc = RegistryStore::Instance().Write(base.hive, [&](RegKey& root, bool& changed) -> LONG {
        RegKey* key = BaseForWrite(root, base, changed);
        if (!key)
            return ERROR_KEY_DELETED;
        // The key is looked up again because another process may have created it since the attempt
        // above. In that case the disposition stays REG_OPENED_EXISTING_KEY, and the right to
        // create subkeys is not needed.
        const RegKey* existing = Walk(*key, names, names.size());
        if (!existing && !Allows(base, KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        if (!existing) {
            // The walk starts again at the base key, so AddSubkey is also called for leading names
            // that already exist.
            for (const std::string& name : names)
                key = key->AddSubkey(name);
            changed = true;
            disposition = REG_CREATED_NEW_KEY;
        }
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS)
        return rc;
    if (lpdwDisposition)
        *lpdwDisposition = disposition;
    // The write callback only builds the tree; the handle comes from a fresh read, which also
    // supplies the stored spelling.
    return ReadKey(base, [&](const RegKey& from, int64_t) -> LONG {
        if (!Walk(from, names, names.size()))
            return ERROR_KEY_DELETED; // another process removed it in between
        return Issue(base, StoredNames(from, names), samDesired, phkResult);
    });
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
    LPDWORD lpcbData)
{
    KeyHandle handle;
    if (!ResolveHandle(hKey, handle))
        return ERROR_INVALID_HANDLE;
    // CopyData takes a null size to mean that no data is wanted, so a buffer without a size has to
    // be refused here.
    if (lpData && !lpcbData)
        return ERROR_INVALID_PARAMETER;
    if (!Allows(handle, KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    const std::string_view name = lpValueName ? lpValueName : "";
    return ReadKey(handle, [&](const RegKey& key, int64_t) -> LONG {
        const RegValue* value = key.FindValue(name);
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        return CopyData(*value, lpType, lpData, lpcbData);
    });
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    KeyHandle handle;
    if (!ResolveHandle(hKey, handle))
        return ERROR_INVALID_HANDLE;
    if (!lpData && cbData)
        return ERROR_NOACCESS;
    const std::string_view name = lpValueName ? lpValueName : "";
    if (name.size() > win::detail::kMaxValueNameLength)
        return ERROR_INVALID_PARAMETER;
    if (!Allows(handle, KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    // The terminator is added before the comparison below, so setting "abc" twice without its NUL
    // compares 4 bytes with 4 bytes and finds nothing to change.
    std::string data = StoredData(dwType, lpData, cbData);
    return RegistryStore::Instance().Write(handle.hive, [&](RegKey& root, bool& changed) -> LONG {
        RegKey* key = BaseForWrite(root, handle, changed);
        if (!key)
            return ERROR_KEY_DELETED;
        RegValue* value = key->FindValue(name);
        if (value && value->type == dwType && value->data == data)
            return ERROR_SUCCESS;
        // The pointer is taken after push_back, since growing the list can move its elements. An
        // existing value keeps the spelling of its name.
        if (!value) {
            key->values.push_back(RegValue { std::string(name), dwType, {} });
            value = &key->values.back();
        }
        value->type = dwType;
        value->data = std::move(data);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName)
{
    KeyHandle handle;
    if (!ResolveHandle(hKey, handle))
        return ERROR_INVALID_HANDLE;
    if (!Allows(handle, KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    const std::string_view name = lpValueName ? lpValueName : "";
    return RegistryStore::Instance().Write(handle.hive, [&](RegKey& root, bool& changed) -> LONG {
        LONG error = ERROR_SUCCESS;
        // Base may hand back its shared empty key for a root. That key has no values, so the call
        // ends with ERROR_FILE_NOT_FOUND before anything is modified.
        RegKey* key = const_cast<RegKey*>(Base(root, handle, error));
        if (!key)
            return error;
        const RegValue* value = key->FindValue(name);
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        // The distance from the start of the list gives the index to erase. Later values move down
        // by one, so a caller that deletes while counting up through RegEnumValue skips entries.
        key->values.erase(key->values.begin() + (value - key->values.data()));
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey)
{
    KeyHandle handle;
    if (!ResolveHandle(hKey, handle))
        return ERROR_INVALID_HANDLE;
    if (!lpSubKey)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> names;
    if (const LONG rc = SplitSubKey(lpSubKey, names); rc != ERROR_SUCCESS)
        return rc;
    // An empty name deletes the key of the handle itself; the roots cannot be deleted.
    std::vector<std::string> target = handle.path;
    target.insert(target.end(), names.begin(), names.end());
    // The test for an empty target covers a handle opened on a hive's top key with an empty
    // subkey, which is not marked predefined. It also keeps target.size() - 1 and target.back()
    // valid below.
    if ((names.empty() && handle.predefined) || target.empty())
        return ERROR_ACCESS_DENIED;
    return RegistryStore::Instance().Write(handle.hive, [&](RegKey& root, bool& changed) -> LONG {
        LONG error = ERROR_SUCCESS;
        if (!Base(root, handle, error) && !handle.predefined)
            return error;
        // Removal goes through the parent. A handle on Software with subkey "A\B" gives three
        // names; the walk follows two of them to A, and B is looked up there.
        RegKey* parent = const_cast<RegKey*>(Walk(root, target, target.size() - 1));
        const RegKey* key = parent ? parent->FindSubkey(target.back()) : nullptr;
        if (!key)
            return names.empty() ? ERROR_KEY_DELETED : ERROR_FILE_NOT_FOUND;
        // Keys are not deleted recursively: a caller must remove the subkeys first, while values
        // go with their key.
        if (!key->subkeys.empty())
            return ERROR_ACCESS_DENIED;
        parent->RemoveSubkey(target.back());
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
    LPDWORD lpcchClass, FILETIME* lpftLastWriteTime)
{
    KeyHandle handle;
    if (!ResolveHandle(hKey, handle))
        return ERROR_INVALID_HANDLE;
    if (!lpName || !lpcchName)
        return ERROR_INVALID_PARAMETER;
    if (!Allows(handle, KEY_ENUMERATE_SUB_KEYS))
        return ERROR_ACCESS_DENIED;
    return ReadKey(handle, [&](const RegKey& key, int64_t hiveTimeNs) -> LONG {
        if (dwIndex >= key.subkeys.size())
            return ERROR_NO_MORE_ITEMS;
        // dwIndex is a position in the container's own order at the time of this call, so keys
        // added or removed between calls can shift the entries a caller still has to visit.
        const RegKey& sub = *std::next(key.subkeys.begin(), dwIndex)->second;
        if (const LONG rc = CopyName(sub.name, lpName, lpcchName); rc != ERROR_SUCCESS)
            return rc;
        // Keys report an empty class. The buffer is terminated before the length is set to zero,
        // because this test still needs the caller's capacity.
        if (lpClass && lpcchClass && *lpcchClass)
            lpClass[0] = '\0';
        if (lpcchClass)
            *lpcchClass = 0;
        // The time belongs to the whole hive, so its keys all report the same one.
        if (lpftLastWriteTime)
            *lpftLastWriteTime = win::hostfs::UnixNsToFileTime(hiveTimeNs);
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName)
{
    // cchName is a local copy, so the name's length does not reach the caller, who relies on the
    // NUL.
    return RegEnumKeyEx(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
    LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    KeyHandle handle;
    if (!ResolveHandle(hKey, handle))
        return ERROR_INVALID_HANDLE;
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    if (!Allows(handle, KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    return ReadKey(handle, [&](const RegKey& key, int64_t) -> LONG {
        if (dwIndex >= key.values.size())
            return ERROR_NO_MORE_ITEMS;
        const RegValue& value = key.values[dwIndex];
        // The name is copied first: if it does not fit, type and data stay untouched, but if only
        // the data does not fit, the name and its length are already written.
        if (const LONG rc = CopyName(value.name, lpValueName, lpcchValueName); rc != ERROR_SUCCESS)
            return rc;
        return CopyData(value, lpType, lpData, lpcbData);
    });
}

LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
    LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
    LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor, FILETIME* lpftLastWriteTime)
{
    KeyHandle handle;
    if (!ResolveHandle(hKey, handle))
        return ERROR_INVALID_HANDLE;
    if (!Allows(handle, KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    return ReadKey(handle, [&](const RegKey& key, int64_t hiveTimeNs) -> LONG {
        DWORD maxSubKey = 0, maxValueName = 0, maxValue = 0;
        for (const auto& [upper, sub] : key.subkeys)
            maxSubKey = std::max<DWORD>(maxSubKey, static_cast<DWORD>(sub->name.size()));
        // Name lengths leave out the NUL, while data sizes count the stored terminator. A longest
        // name of 7 characters thus needs a buffer of 8, but a largest value of 4 bytes needs
        // exactly 4.
        for (const RegValue& value : key.values) {
            maxValueName = std::max<DWORD>(maxValueName, static_cast<DWORD>(value.name.size()));
            maxValue = std::max<DWORD>(maxValue, static_cast<DWORD>(value.data.size()));
        }
        // This has to come before the loop below, which sets *lpcchClass to zero.
        if (lpClass && lpcchClass && *lpcchClass)
            lpClass[0] = '\0';
        const std::pair<LPDWORD, DWORD> outputs[] = { { lpcchClass, 0 },
            { lpcSubKeys, static_cast<DWORD>(key.subkeys.size()) }, { lpcbMaxSubKeyLen, maxSubKey },
            { lpcbMaxClassLen, 0 }, { lpcValues, static_cast<DWORD>(key.values.size()) },
            { lpcbMaxValueNameLen, maxValueName }, { lpcbMaxValueLen, maxValue }, { lpcbSecurityDescriptor, 0 } };
        for (const auto& [out, v] : outputs)
            if (out)
                *out = v;
        if (lpftLastWriteTime)
            *lpftLastWriteTime = win::hostfs::UnixNsToFileTime(hiveTimeNs);
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY hKey)
{
    // Roots are not in the handle table, so closing one succeeds and changes nothing.
    if (IsPredefined(hKey))
        return ERROR_SUCCESS;
    const auto removed =
        win::HandleTable::Instance().Remove(reinterpret_cast<uintptr_t>(hKey), win::HandleKind::RegistryKey);
    return removed ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY hKey)
{
    // Every change is on disk when its call returns.
    KeyHandle handle;
    return ResolveHandle(hKey, handle) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    // No new handle is issued for an empty subkey, so closing the result also closes the caller's
    // original unless it is a root. A null phkResult falls through to RegOpenKeyEx, which refuses
    // it.
    if (phkResult && (!lpSubKey || !*lpSubKey)) {
        KeyHandle handle;
        if (!ResolveHandle(hKey, handle))
            return ERROR_INVALID_HANDLE;
        *phkResult = hKey; // the old form hands back the same handle
        return ERROR_SUCCESS;
    }
    return RegOpenKeyEx(hKey, lpSubKey, 0, MAXIMUM_ALLOWED, phkResult);
}

LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    if (phkResult && (!lpSubKey || !*lpSubKey))
        return RegOpenKey(hKey, lpSubKey, phkResult);
    return RegCreateKeyEx(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, nullptr, phkResult,
        nullptr);
}

LONG RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData)
{
    HKEY key = hKey;
    if (lpSubKey && *lpSubKey) {
        if (const LONG rc = RegOpenKeyEx(hKey, lpSubKey, 0, KEY_QUERY_VALUE, &key); rc != ERROR_SUCCESS)
            return rc;
    }
    DWORD type = REG_SZ;
    DWORD size = lpcbData ? static_cast<DWORD>(*lpcbData) : 0;
    LONG rc = RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(lpData), lpcbData ? &size : nullptr);
    // A missing subkey has already returned above, so this error means the value itself is absent.
    // The size becomes 1 for the lone NUL, also when the buffer is too small.
    if (rc == ERROR_FILE_NOT_FOUND) {
        // A key without its unnamed value reads as an empty string.
        rc = (lpData && lpcbData && *lpcbData < 1) ? ERROR_MORE_DATA : ERROR_SUCCESS;
        if (rc == ERROR_SUCCESS && lpData)
            lpData[0] = '\0';
        size = 1;
    } else if (rc == ERROR_SUCCESS && type != REG_SZ) {
        // REG_EXPAND_SZ is refused as well. *lpcbData then keeps the caller's number, although the
        // bytes may already be in lpData.
        rc = ERROR_INVALID_DATA;
    }
    if (lpcbData && (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA))
        *lpcbData = static_cast<LONG>(size);
    // Only a handle opened here is closed; without a subkey, key is still the caller's own.
    if (key != hKey)
        RegCloseKey(key);
    return rc;
}

LONG RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData)
{
    if (dwType != REG_SZ || !lpData)
        return ERROR_INVALID_PARAMETER;
    HKEY key = hKey;
    if (lpSubKey && *lpSubKey) {
        if (const LONG rc = RegCreateKey(hKey, lpSubKey, &key); rc != ERROR_SUCCESS)
            return rc;
    }
    // cbData is not used: the length comes from the text up to its first NUL, plus one, so "abc"
    // is stored as 4 bytes.
    const LONG rc = RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData),
        static_cast<DWORD>(std::strlen(lpData) + 1));
    if (key != hKey)
        RegCloseKey(key);
    return rc;
}

namespace win {

void ForgetRegistryCacheForTesting() { detail::RegistryStore::Instance().Forget(); }

} // namespace win
