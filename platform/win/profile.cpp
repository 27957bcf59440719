/*
 * Answers the ini calls from a parsed IniDocument. A read loads the document, finds the section
 * and then the key or lines in it, and copies the result into the caller's buffer; the copy
 * helpers also set the last error, which tells a cut result from a whole one. A write passes an
 * edit function to ApplyEdit, which runs it on the current parse under the write mutex and puts
 * the whole file back. ProfileFileView holds on to one parse and runs the same key helpers on it,
 * so its answers follow the same rules without a load per call.
 */
#include "win/profile.h"

#include "win/crt.h"
#include "win/errors.h"
#include "win/hostfs.h"
#include "win/profilestore.h"

#include <filesystem>
#include <functional>
#include <system_error>

using win::detail::IniDocument;
using win::detail::IniLine;
using win::detail::IniSection;
using win::detail::LoadedProfile;

namespace {

// Copies one string, truncated to size-1 as Windows truncates it; returns the count copied.
DWORD CopyString(std::string_view s, LPSTR out, DWORD size)
{
    // The count leaves out the terminator, so a string of 5 characters needs a size of 6; with a
    // size of 5 it is cut to 4, and the shorter count is what yields ERROR_MORE_DATA.
    const size_t n = win::CopyTextTruncated(s, out, size);
    SetLastError(n < s.size() ? ERROR_MORE_DATA : ERROR_SUCCESS);
    return static_cast<DWORD>(n);
}

// Copies strings as a list, each ending in NUL and the list in a second NUL. When it does not fit, the last
// string is cut, two NULs end the buffer, and the result is size-2.
template <class Strings>
DWORD CopyList(const Strings& items, LPSTR out, DWORD size)
{
    std::string list;
    for (const auto& item : items) {
        list.append(item);
        list += '\0';
    }
    // The extra byte is the NUL that ends the list: "a" and "bc" make 5 bytes with their own NULs,
    // fit from a size of 6 on, and return 5.
    if (list.size() + 1 <= size) {
        list.copy(out, list.size());
        out[list.size()] = '\0';
        // An empty list has no string NUL of its own, so a caller looking for two NULs needs this
        // second one.
        if (list.empty() && size >= 2)
            out[1] = '\0';
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(list.size());
    }
    SetLastError(ERROR_MORE_DATA);
    // The size is unsigned, so size - 2 would wrap here. Both callers turn a size of 0 away before
    // they get this far, which leaves room for the single NUL.
    if (size < 2) {
        out[0] = '\0';
        return 0;
    }
    // With "a" and "bc" and a size of 5, this copies "a", NUL, "b", puts NULs at 3 and 4, and
    // returns 3.
    list.copy(out, size - 2);
    out[size - 2] = '\0';
    out[size - 1] = '\0';
    return size - 2;
}

// The callers dereference doc without a test, so they depend on getting a document even when the
// file is missing. They also keep the result in a local, because the names and values they copy
// are views into that document.
LoadedProfile Load(LPCSTR fileName) { return win::detail::LoadProfileNamed(fileName); }

// A null section gives no key, so a missing section and a missing key take the same path to the
// default.
const IniLine* FindKey(const IniDocument& doc, const IniSection* section, LPCSTR key)
{
    return section ? doc.FindKey(*section, key) : nullptr;
}

// Without a break find_first_of gives npos and the whole string stays. A name or value holding a
// break would otherwise put a second line into the file.
std::string_view CutAtLineBreak(std::string_view s) { return s.substr(0, s.find_first_of("\r\n")); }
// Cuts before trimming, so blanks that stood in front of the break go too. The result is a view
// into the caller's string.
std::string_view CleanName(LPCSTR s) { return win::detail::TrimBlanks(CutAtLineBreak(s)); }

// UINT parse of Windows: optional sign, then decimal or 0x hex digits up to the first other character; the value
// wraps modulo 2^32 as the system's 32-bit conversion does.
UINT ParseProfileInt(std::string_view v)
{
    // "-0x10" gives 16 negated, 0xFFFFFFF0; "12abc" gives 12; "4294967297" wraps to 1; text
    // without a leading digit gives 0.
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+'))
        negative = v[i++] == '-';
    uint32_t base = 10;
    if (i + 1 < v.size() && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    uint32_t result = 0;
    for (; i < v.size(); ++i) {
        // The comparison with base ends a decimal number at a letter that would be a digit in hex.
        const int digit = win::HexDigitValue(v[i]);
        if (digit < 0 || static_cast<uint32_t>(digit) >= base)
            break;
        result = result * base + static_cast<uint32_t>(digit);
    }
    return negative ? 0u - result : result;
}

// One key's value into the caller's buffer, or the default (trailing blanks stripped, as Windows does).
DWORD CopyKeyValue(const IniDocument& doc, const IniSection* section, LPCSTR key, LPCSTR lpDefault, LPSTR out, DWORD size)
{
    // A key that is present but empty counts as found and yields an empty string, not the default;
    // KeyInt treats that case the other way.
    if (const IniLine* line = FindKey(doc, section, key))
        return CopyString(IniDocument::Value(*line), out, size);
    std::string_view def = lpDefault ? lpDefault : "";
    while (!def.empty() && (def.back() == ' ' || def.back() == '\t'))
        def.remove_suffix(1);
    const DWORD copied = CopyString(def, out, size);
    // A default that was copied whole still reports that the key was not found; a truncated one
    // keeps ERROR_MORE_DATA.
    if (GetLastError() == ERROR_SUCCESS)
        SetLastError(ERROR_FILE_NOT_FOUND);
    return copied;
}

// Both a missing key and an empty value ("key=") give nDefault, while a value that is not a number
// ("key=abc") gives 0.
UINT KeyInt(const IniDocument& doc, const IniSection* section, LPCSTR key, INT nDefault)
{
    const IniLine* line = FindKey(doc, section, key);
    const std::string_view value = line ? IniDocument::Value(*line) : std::string_view();
    if (value.empty())
        return static_cast<UINT>(nDefault);
    return ParseProfileInt(value);
}

// One write: resolve, check the folder, edit the current parse, write the whole file through a temporary file.
BOOL ApplyEdit(LPCSTR fileName, const std::function<std::optional<std::string>(const IniDocument&)>& edit)
{
    std::string hostPath;
    bool inWindowsFolder = false;
    if (!win::detail::ResolveProfilePath(fileName, hostPath, &inWindowsFolder))
        return FALSE;
    // Held from before the parse until after the write, so that two edits under this mutex cannot
    // both start from the same old text and drop one of the changes.
    std::lock_guard lock(win::detail::ProfileWriteMutex());

    const std::string folder = std::filesystem::path(hostPath).parent_path().string();
    if (inWindowsFolder && !win::hostfs::Stat(folder).exists) {
        // Windows always has its folder; a fresh home does not yet.
        std::error_code ec;
        // The error code is not looked at: if the folder could not be made, the directory check
        // that follows fails the call.
        std::filesystem::create_directories(folder, ec);
        win::hostfs::NotifyWrite(folder);
    }
    if (!win::hostfs::Stat(folder).isDirectory) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (win::hostfs::Stat(hostPath).isDirectory) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const LoadedProfile loaded = win::detail::LoadProfile(hostPath);
    // The file is rewritten as a whole from this document, so the edit must not run when the load
    // flagged the file as too large.
    if (loaded.tooLarge) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // No text from the edit means there is nothing to change: the call succeeds and the file is
    // not touched.
    const std::optional<std::string> text = edit(*loaded.doc);
    if (!text) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    // The edit works on decoded text; the loaded document encodes it again, so the file keeps its
    // byte order mark and encoding.
    const std::string bytes = loaded.doc->Encode(*text);
    const BOOL written = win::hostfs::WriteWholeFile(hostPath, bytes.data(), bytes.size());
    // Done even when the write failed and still under the lock, so that later reads do not rest on
    // the parse from before it.
    win::detail::ForgetProfile(hostPath);
    if (written)
        SetLastError(ERROR_SUCCESS);
    return written;
}

} // namespace

// A null section lists the section names and a null key lists the key names of one section; the
// default plays no part in either. A null or zero-sized buffer returns 0 before the last error is
// set.
DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
    DWORD nSize, LPCSTR lpFileName)
{
    if (!lpReturnedString || nSize == 0)
        return 0;
    const LoadedProfile loaded = Load(lpFileName);
    const IniDocument& doc = *loaded.doc;
    if (!lpAppName) {
        std::vector<std::string_view> names;
        // Goes by headers, so a section that appears twice in the file is listed twice.
        for (const IniSection& sec : doc.sections())
            names.push_back(sec.name);
        return CopyList(names, lpReturnedString, nSize);
    }
    if (!lpKeyName) {
        std::vector<std::string_view> names;
        // An unknown section leaves the list empty, and lines without '=' are passed over because
        // they name no key.
        if (const IniSection* sec = doc.FindSection(lpAppName)) {
            for (const size_t i : sec->entries)
                if (doc.lines()[i].kind == IniLine::Kind::Key)
                    names.push_back(doc.lines()[i].name);
        }
        return CopyList(names, lpReturnedString, nSize);
    }
    return CopyKeyValue(doc, doc.FindSection(lpAppName), lpKeyName, lpDefault, lpReturnedString, nSize);
}

UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName)
{
    if (!lpAppName || !lpKeyName)
        return static_cast<UINT>(nDefault);
    const LoadedProfile loaded = Load(lpFileName);
    return KeyInt(*loaded.doc, loaded.doc->FindSection(lpAppName), lpKeyName, nDefault);
}

// Lists the section's entries in file order. Blank lines, comments and damaged lines are not among
// a section's entries and so do not appear.
DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName)
{
    if (!lpReturnedString || nSize == 0)
        return 0;
    if (!lpAppName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        lpReturnedString[0] = '\0';
        return 0;
    }
    const LoadedProfile loaded = Load(lpFileName);
    const IniDocument& doc = *loaded.doc;
    std::vector<std::string> entries;
    if (const IniSection* sec = doc.FindSection(lpAppName)) {
        for (const size_t i : sec->entries) {
            const IniLine& line = doc.lines()[i];
            // Key lines are put together again from their trimmed halves with any quotes kept: ' a
            // = "x" ' comes out as 'a="x"'.
            entries.push_back(line.kind == IniLine::Kind::Key
                    ? std::string(line.name) + "=" + std::string(line.value)
                    : std::string(line.name));
        }
    }
    return CopyList(entries, lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNames(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName)
{
    return GetPrivateProfileString(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}

// The null arguments choose the operation and are tested from the outside in: no key deletes the
// section, no string deletes the key, otherwise the value is set.
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName)
{
    if (!lpAppName) {
        // All three null only flushes the cache, which writes through anyway; Windows then answers FALSE too.
        SetLastError(lpKeyName || lpString ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS);
        return FALSE;
    }
    // The edit functions capture these views by reference, which holds because ApplyEdit runs them
    // before it returns.
    const std::string_view section = CleanName(lpAppName);
    if (!lpKeyName)
        return ApplyEdit(lpFileName, [&](const IniDocument& doc) { return win::detail::EditDeleteSection(doc, section); });
    const std::string_view key = CleanName(lpKeyName);
    if (!lpString)
        return ApplyEdit(lpFileName, [&](const IniDocument& doc) { return win::detail::EditDeleteKey(doc, section, key); });
    // A line break in a value would start a line of its own: the value ends there.
    const std::string_view value = CutAtLineBreak(lpString);
    return ApplyEdit(lpFileName,
        [&](const IniDocument& doc) { return win::detail::EditSetKey(doc, section, key, value); });
}

BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName)
{
    if (!lpAppName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string_view section = CleanName(lpAppName);
    if (!lpString)
        return ApplyEdit(lpFileName, [&](const IniDocument& doc) { return win::detail::EditDeleteSection(doc, section); });
    std::vector<std::string_view> lines;
    // The argument is a list of strings ended by an empty one: "a=1", NUL, "b=2", NUL, NUL gives
    // two lines, and an empty first string gives none.
    for (LPCSTR p = lpString; *p; p += std::char_traits<char>::length(p) + 1)
        lines.push_back(CutAtLineBreak(p));
    return ApplyEdit(lpFileName,
        [&](const IniDocument& doc) { return win::detail::EditReplaceSection(doc, section, lines); });
}

namespace win {

// The shared pointer keeps this parse alive for the life of the view, so later writes to the file
// do not show in it.
ProfileFileView::ProfileFileView(const char* fileName)
{
    const LoadedProfile loaded = Load(fileName);
    doc_ = loaded.doc;
    exists_ = loaded.exists;
}

ProfileFileView::~ProfileFileView() = default;

bool ProfileFileView::HasSection(const char* section) const
{
    // Cleans the name as the write calls do, cutting it at a line break before trimming.
    return section != nullptr && doc_->FindSection(CleanName(section)) != nullptr;
}

// The result points into this view's document, so it must not outlive the view. A null or unknown
// name gives an empty Section, whose keys read as defaults.
ProfileFileView::Section ProfileFileView::FindSection(const char* section) const
{
    Section found;
    if (section)
        found.section_ = doc_->FindSection(section);
    return found;
}

DWORD ProfileFileView::GetString(const char* section, const char* key, const char* defaultValue, char* out,
    DWORD size) const
{
    if (!section)
        return 0;
    return GetString(FindSection(section), key, defaultValue, out, size);
}

UINT ProfileFileView::GetInt(const char* section, const char* key, INT defaultValue) const
{
    if (!section)
        return static_cast<UINT>(defaultValue);
    return GetInt(FindSection(section), key, defaultValue);
}

DWORD ProfileFileView::GetString(Section section, const char* key, const char* defaultValue, char* out,
    DWORD size) const
{
    // Unlike GetPrivateProfileString, a null key lists nothing here; it returns 0 and leaves the
    // buffer alone.
    if (!out || size == 0 || !key)
        return 0;
    return CopyKeyValue(*doc_, section.section_, key, defaultValue, out, size);
}

UINT ProfileFileView::GetInt(Section section, const char* key, INT defaultValue) const
{
    if (!key)
        return static_cast<UINT>(defaultValue);
    return KeyInt(*doc_, section.section_, key, defaultValue);
}

// Leaves value as it was when it returns false. A key with an empty value returns true, so a
// caller can tell empty from missing.
bool ReadProfileValue(const char* section, const char* key, const char* fileName, std::string& value)
{
    if (!section || !key)
        return false;
    const LoadedProfile loaded = Load(fileName);
    const IniLine* line = FindKey(*loaded.doc, loaded.doc->FindSection(section), key);
    if (!line)
        return false;
    value = IniDocument::Value(*line);
    return true;
}

} // namespace win

UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault)
{
    return GetPrivateProfileInt(lpAppName, lpKeyName, nDefault, "win.ini");
}

BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString)
{
    return WritePrivateProfileString(lpAppName, lpKeyName, lpString, "win.ini");
}
