#include "rtu/RcfFiles.h"

#include "devices/EdsReader.h"
#include "devices/EdsStrings.h"
#include "devices/EdsTextCache.h"
#include "devices/EdsTextRules.h"
#include "win/crt.h"
#include "win/fileapi.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace {

const TCHAR kDeviceInfo[] = "[DeviceInfo]";

bool HasBracket(std::string_view line)
{
    for (const char c : line)
        if (c == '[' || c == ']')
            return true;
    return false;
}

// The number n of a key that reads "C<n>" upper-cased, as the table names its entries ("C" and n in decimal without
// leading zeros), when n is below kMaxCrKeys; -1 for any other key.
int CrKeyNumber(std::string_view key)
{
    // Nine digits at most: any longer number is past the limit, and nine cannot overflow.
    if (key.size() < 2 || key.size() > 10 || (key[0] != 'C' && key[0] != 'c') || (key[1] == '0' && key.size() > 2))
        return -1;
    int number = 0;
    for (size_t i = 1; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9')
            return -1;
        number = number * 10 + (key[i] - '0');
    }
    return number < rcf::kMaxCrKeys ? number : -1;
}

// The [CRInfo] values a table reads, in one pass by the rules of CEdsReader::GetIniValue (the section entered at
// the line equal to its name and left at the next line holding a bracket, the last occurrence of a key counting):
// "CRNumber" and the entry keys "C0" on, each entry key found by its number, so that a table of hundreds of entries
// neither reads the file once per entry nor keeps every key by name. Empty when the file cannot be read, the cache
// having reported it.
class CrSection {
public:
    explicit CrSection(const CString& path)
        : m_text(CEdsTextCache::Load(path))
    {
        if (!m_text)
            return;
        bool inSection = false;
        for (size_t i = 0; i < m_text->GetLineCount(); ++i) {
            const std::string_view line = eds::StripToSemicolon(m_text->GetLine(i));
            if (inSection) {
                if (HasBracket(line))
                    break;
                const size_t equals = line.find('=');
                if (equals != std::string_view::npos)
                    Keep(line.substr(0, equals), eds::StripToSemicolon(line.substr(equals + 1)));
            }
            if (win::EqualNoCase(line, "[CRInfo]"))
                inSection = true;
        }
    }

    std::string_view Count() const { return m_count; }
    // The value of "C<number>"; empty when the section has no such key.
    std::string_view Entry(int number) const
    {
        return static_cast<size_t>(number) < m_entries.size() ? m_entries[static_cast<size_t>(number)]
                                                               : std::string_view();
    }

private:
    void Keep(std::string_view key, std::string_view value)
    {
        if (win::EqualNoCase(key, "CRNumber")) {
            m_count = value;
            return;
        }
        const int number = CrKeyNumber(key);
        if (number < 0)
            return;
        if (m_entries.size() <= static_cast<size_t>(number))
            m_entries.resize(static_cast<size_t>(number) + 1);
        m_entries[static_cast<size_t>(number)] = value;
    }

    std::shared_ptr<const CEdsText> m_text; // owns the lines the values view
    std::string_view m_count;
    std::vector<std::string_view> m_entries; // by key number
};

// The three fields of a CR entry, split at its first two bars as a search of its C string finds them: a bar after a
// NUL byte is not seen.
struct CrFields {
    std::string_view name;
    std::string_view cr;
    std::string_view access;
};

size_t NextBar(std::string_view entry, size_t start)
{
    for (size_t i = start; i < entry.size() && entry[i] != '\0'; ++i)
        if (entry[i] == '|')
            return i;
    return std::string_view::npos;
}

CrFields SplitCr(std::string_view entry)
{
    CrFields fields;
    const size_t first = NextBar(entry, 0);
    if (first == std::string_view::npos)
        return fields;
    fields.name = entry.substr(0, first);
    const size_t second = NextBar(entry, first + 1);
    if (second == std::string_view::npos) {
        fields.cr = entry.substr(first + 1);
        return fields;
    }
    fields.cr = entry.substr(first + 1, second - first - 1);
    fields.access = entry.substr(second + 1);
    return fields;
}

} // namespace

namespace rcf {

CString GetFolder()
{
    CEdsReader reader;
    return reader.GetAppDir() + "\\RTUCONF\\";
}

CString GetFilePath(int nCode)
{
    CString name;
    name.Format("%04X0000.RCF", static_cast<unsigned>(nCode));
    return GetFolder() + name;
}

std::vector<RcfModelEntry> LoadModelList()
{
    std::vector<RcfModelEntry> models;
    const CString folder = GetFolder();
    WIN32_FIND_DATA data {};
    const HANDLE find = FindFirstFile(folder + "*.RCF", &data);
    if (find == INVALID_HANDLE_VALUE)
        return models;
    CEdsReader reader;
    do {
        const std::string_view name(data.cFileName);
        if (name == "." || name == ".." || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        const CString path = folder + data.cFileName;
        CString strName = reader.GetIniValue(kDeviceInfo, path, "Name");
        if (strName.IsEmpty())
            continue;
        models.push_back({ reader.ParseIniNumber(reader.GetIniValue(kDeviceInfo, path, "Code")), strName });
    } while (static_cast<int>(models.size()) < kMaxModels && FindNextFile(find, &data));
    FindClose(find);
    return models;
}

int FindModel(const std::vector<RcfModelEntry>& models, int nCode)
{
    for (size_t i = 0; i < models.size(); ++i)
        if (models[i].nCode == nCode)
            return static_cast<int>(i);
    return -1;
}

CString SplitCrField(const CString& entry, int nField)
{
    const CrFields fields = SplitCr(eds::View(entry));
    return eds::ToCString(nField == 0 ? fields.name : nField == 1 ? fields.cr : fields.access);
}

BOOL IsOnSide(const CString& access, Side side)
{
    CString upper(access);
    upper.MakeUpper();
    return upper == "RW" || upper == (side == Input ? "RO" : "WO");
}

} // namespace rcf

void CRcfTable::Read(int nCode)
{
    *this = CRcfTable();
    m_bRead = TRUE;
    m_nCode = nCode;
    CEdsReader reader;
    const CString path = rcf::GetFilePath(nCode);
    m_strName = reader.GetIniValue(kDeviceInfo, path, "Name");
    m_nLinkCr[rcf::Input] = reader.ParseIniNumber(reader.GetIniValue(kDeviceInfo, path, "InLinkCR"));
    m_nLinkLen[rcf::Input] = reader.ParseIniNumber(reader.GetIniValue(kDeviceInfo, path, "InLinkLen"));
    m_nLinkCr[rcf::Output] = reader.ParseIniNumber(reader.GetIniValue(kDeviceInfo, path, "OutLinkCR"));
    m_nLinkLen[rcf::Output] = reader.ParseIniNumber(reader.GetIniValue(kDeviceInfo, path, "OutLinkLen"));
    const CrSection crInfo(path);
    const int count = std::min(eds::ParseNumber(crInfo.Count()), rcf::kMaxCrKeys);
    if (count > 0)
        m_entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CrFields fields = SplitCr(crInfo.Entry(i));
        // Entries mostly repeat one or two accesses: an access equal to the last one shares its string.
        CString access = !m_entries.empty() && eds::View(m_entries.back().strAccess) == fields.access
            ? m_entries.back().strAccess
            : eds::ToCString(fields.access);
        m_entries.push_back({ eds::ToCString(fields.name), eds::ParseNumber(fields.cr), std::move(access) });
    }
}

CString CRcfTable::FindLinkName(int nCr) const
{
    for (const RcfCrEntry& entry : m_entries)
        if (entry.nCr == nCr)
            return entry.strName;
    return CString();
}

CString GetRcfModelName(int nCode)
{
    CEdsReader reader;
    return reader.GetIniValue(kDeviceInfo, rcf::GetFilePath(nCode), "Name");
}

CString GetRcfLinkName(int nCode, int nCr)
{
    CRcfTable table;
    table.Read(nCode);
    return table.FindLinkName(nCr);
}
