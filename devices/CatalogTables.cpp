/*
 * Reads and fills the ini tables below SYS and gives device keys their serials. A lookup asks the
 * table first; an unknown vendor or type is then learned by writing the EDS file's own text back.
 * Serials come either from the node-key table directly, one profile write per new key, or from the
 * in-memory map, which is written out as a whole section. Both ways accept the same keys through
 * IsCatalogKey. Profile calls and CEdsTextCache read the same files, so each write here is
 * followed by an Invalidate of that path.
 */
#include "devices/CatalogTables.h"

#include "afx/AfxFormat.h"
#include "afx/File.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "devices/EdsStrings.h"
#include "devices/EdsText.h"
#include "devices/EdsTextCache.h"
#include "devices/EdsTextRules.h"
#include "win/crt.h"
#include "win/profile.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// A longer value is cut to 1023 characters, as the terminating null needs the last place.
constexpr DWORD kProfileBuffer = 1024;
constexpr const char* kVendorTable = "vendName.ini";
constexpr const char* kTypeTable = "deviceType.ini";
constexpr const char* kNodeKeyTable = "nodeKey.ini";
constexpr const char* kIconTable = "deviceicon.cfg";

// A missing file, section or key gives "", the same as an entry with an empty value, so callers
// treat both as unknown.
CString ReadProfile(LPCTSTR section, LPCTSTR key, const CString& path)
{
    TCHAR buffer[kProfileBuffer] = {};
    GetPrivateProfileString(section, key, "", buffer, kProfileBuffer, path);
    return buffer;
}

void WriteProfile(LPCTSTR section, LPCTSTR key, LPCTSTR value, const CString& path)
{
    WritePrivateProfileString(section, key, value, path);
    CEdsTextCache::Invalidate(path);
}

} // namespace

CString CCatalogTables::TablePath(LPCTSTR name)
{
    CEdsReader reader;
    return reader.GetAppDir() + "\\SYS\\" + name;
}

CString CCatalogTables::GetVendorName(int vendorId, CString edsName)
{
    const CString known = LookupVendorName(vendorId);
    if (!known.IsEmpty())
        return known;
    // An empty edsName is stored as an empty entry, which reads as unknown, so a later call with a
    // real name replaces it.
    WriteProfile("vendor name", AfxDecimalText(vendorId), edsName, TablePath(kVendorTable));
    return edsName;
}

CString CCatalogTables::LookupVendorName(int vendorId)
{
    return ReadProfile("vendor name", AfxDecimalText(vendorId), TablePath(kVendorTable));
}

CString CCatalogTables::GetDeviceTypeText(CString edsFile)
{
    CEdsReader reader;
    const int type = reader.ParseNumber(reader.GetDeviceValue(edsFile, "ProdType"));
    // Asked before ProdTypeStr is read, so a known type costs only one value from the EDS file.
    const CString known = LookupDeviceTypeText(type);
    if (!known.IsEmpty())
        return known;
    return GetDeviceTypeTextOf(type, reader.GetDeviceValue(edsFile, "ProdTypeStr"));
}

CString CCatalogTables::GetDeviceTypeTextOf(int type, const CString& prodTypeStr)
{
    const CString known = LookupDeviceTypeText(type);
    if (!known.IsEmpty())
        return known;
    // An EDS without ProdTypeStr writes an empty entry and is asked again at the next build.
    WriteProfile("new", AfxDecimalText(type), prodTypeStr, TablePath(kTypeTable));
    return prodTypeStr;
}

CString CCatalogTables::LookupDeviceTypeText(int type)
{
    const CString key = AfxDecimalText(type);
    const CString path = TablePath(kTypeTable);
    const CString text = ReadProfile("new", key, path);
    // A text in "new" hides the one in "obsolete"; an empty entry in "new" does not.
    return text.IsEmpty() ? ReadProfile("obsolete", key, path) : text;
}

BOOL CCatalogTables::ClearNodeKeyTable()
{
    const CString path = TablePath(kNodeKeyTable);
    CFile table;
    CFileException error;
    // modeCreate cuts an existing table to zero length, so opening and closing it is all the
    // emptying needs.
    const BOOL created = table.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone, &error);
    if (created)
        table.Close();
    else
        CEdsErrorScope::ReportFileError(error);
    CEdsTextCache::Invalidate(path);
    return created;
}

BOOL CCatalogTables::IsCatalogKey(const CString& key)
{
    // The empty test must stay first: it makes key[0] here and the last index below valid.
    if (key.IsEmpty() || key[0] == ';' || key[0] == '[' || key.Find('=') >= 0)
        return FALSE;
    if (eds::IsSpaceOrTab(key[0]) || eds::IsSpaceOrTab(key[key.GetLength() - 1]))
        return FALSE;
    const std::string_view text(key.GetString(), static_cast<size_t>(key.GetLength()));
    // Without the unsigned cast a byte such as 0xE4 would be -28 where char is signed, and would
    // count as a control character.
    return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::unordered_map<std::string, CString> CCatalogTables::ReadIconTable()
{
    std::unordered_map<std::string, CString> index;
    const auto text = CEdsTextCache::Load(TablePath(kIconTable));
    if (!text)
        return index;
    for (size_t i = 0; i < text->GetLineCount(); ++i) {
        const CString line = eds::ToCString(text->GetLine(i));
        const CString key = line.Left(CEdsReader::kIdentityKeyLength);
        CString number;
        // The line's own first characters serve as the key, and the reader's matching rule then
        // decides whether the line is an entry at all. try_emplace leaves an already listed key
        // alone, which keeps its first line.
        if (CEdsReader::MatchIconConfigLine(line, key, number))
            index.try_emplace(std::string(key.GetString(), static_cast<size_t>(key.GetLength())), number);
    }
    return index;
}

int CCatalogTables::AssignCatalogKey(CString key)
{
    // A key the table cannot hold as "key=serial" would never be found again: it names no device.
    if (!IsCatalogKey(key))
        return 0;
    const CString path = TablePath(kNodeKeyTable);
    // Reading the table first makes the call repeatable. With the counter at 5, a new key is
    // written as key=5 and the counter becomes 6; asking again reads "5" and leaves the counter at
    // 6.
    const CString listed = ReadProfile("file", key, path);
    if (!listed.IsEmpty())
        return _ttoi(listed);
    const int serial = m_nNextCatalogKey++;
    WriteProfile("file", key, AfxDecimalText(serial), path);
    return serial;
}

CString CCatalogTables::LookupCatalogKey(int serial)
{
    return LookupNodeKey(serial);
}

// Each line is split at its first "=": the key before, the serial after (trimmed on the right).
CString CCatalogTables::LookupNodeKey(int serial)
{
    const auto text = CEdsTextCache::Load(TablePath(kNodeKeyTable));
    if (!text)
        return CString();
    // Serials are compared as text, so a line ending in "=07" or "= 7" does not answer for 7.
    const std::string wanted(AfxDecimalText(serial).GetString());
    std::string_view found;
    for (size_t i = 0; i < text->GetLineCount(); ++i) {
        const std::string_view line = text->GetLine(i);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string_view value = line.substr(equals + 1);
        while (!value.empty() && (eds::IsSpaceOrTab(value.back()) || value.back() == '\r' || value.back() == '\n'
                   || value.back() == '\v' || value.back() == '\f'))
            value.remove_suffix(1);
        if (value == wanted)
            found = line.substr(0, equals);
    }
    return eds::ToCString(found);
}

CString CCatalogTables::CatalogKeyFromPath(CString path)
{
    path.TrimRight();
    // ReverseFind gives -1 when the separator is absent, so a bare name starts at 0. For
    // "C:\eds/a.b.EDS" the later separator is at 6, and the key becomes "a.b".
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    CString name = path.Mid(slash + 1);
    if (name.GetLength() >= 4 && name.Right(4).CompareNoCase(".eds") == 0)
        name = name.Left(name.GetLength() - 4);
    return name;
}

namespace {

// Folds only the ASCII letters, whatever the locale; keys that differ in the case of an accented
// letter stay two keys.
std::string FoldedKey(const CString& key)
{
    std::string folded(key.GetString(), static_cast<size_t>(key.GetLength()));
    for (char& c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

} // namespace

int CCatalogKeyMap::Assign(const CString& key, int& nextSerial)
{
    if (!CCatalogTables::IsCatalogKey(key))
        return 0;
    // try_emplace stores the counter only for a new key. With nextSerial at 5, "Ab" gets 5 and the
    // counter becomes 6; "AB" then finds the same entry and returns 5, and m_keys keeps the
    // spelling "Ab".
    const auto [it, added] = m_serials.try_emplace(FoldedKey(key), nextSerial);
    if (added) {
        // A serial given twice (a caller reset the counter) names the later key, as in the table.
        m_keys.emplace_back(key, nextSerial);
        // The index stays valid because m_keys only grows until RemoveAll empties all three
        // containers together.
        m_bySerial[nextSerial] = m_keys.size() - 1;
        ++nextSerial;
    }
    return it->second;
}

CString CCatalogKeyMap::KeyOf(int serial) const
{
    const auto it = m_bySerial.find(serial);
    return it == m_bySerial.end() ? CString() : m_keys[it->second].first;
}

void CCatalogKeyMap::RemoveAll()
{
    // The counter belongs to the caller and is not reset here.
    m_serials.clear();
    m_bySerial.clear();
    m_keys.clear();
}

BOOL CCatalogKeyMap::WriteNodeKeyTable() const
{
    if (m_keys.empty())
        return TRUE;
    // The section is passed as null-terminated entries with one more null at the end: A with 1 and
    // B with 2 give "A=1\0B=2\0\0". The nulls are appended as characters, since a "\0" literal
    // would append nothing.
    std::string section;
    for (const auto& [key, serial] : m_keys) {
        section.append(key.GetString(), static_cast<size_t>(key.GetLength()));
        section += '=' + std::to_string(serial);
        section += '\0';
    }
    section += '\0';
    const CString path = CCatalogTables::TablePath(kNodeKeyTable);
    // This call replaces the whole section, so entries written earlier by AssignCatalogKey are
    // gone unless the map holds them too.
    const BOOL written = WritePrivateProfileSection("file", section.data(), path);
    CEdsTextCache::Invalidate(path);
    return written;
}
