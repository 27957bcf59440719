#include "rtu/RcfFiles.h"

#include "devices/EdsReader.h"
#include "devices/EdsStrings.h"
#include "devices/EdsTextCache.h"
#include "devices/EdsTextRules.h"
#include "win/fileapi.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

const TCHAR kDeviceInfo[] = "[DeviceInfo]";
const TCHAR kCrInfo[] = "[CRInfo]";

// Every key of one section in one pass, upper-cased, by the rules of CEdsReader::GetIniValue (the section entered at
// the line equal to its name and left at the next line holding a bracket, the last occurrence of a key counting), so
// that a table of hundreds of CR entries does not read the file once per entry. Empty when the file cannot be read,
// the cache having reported it.
class SectionValues {
public:
    SectionValues(const CString& path, std::string_view section)
        : m_text(CEdsTextCache::Load(path))
    {
        if (!m_text)
            return;
        const std::string wanted = eds::Upper(section);
        bool inSection = false;
        for (size_t i = 0; i < m_text->GetLineCount(); ++i) {
            const std::string_view line = eds::StripToSemicolon(m_text->GetLine(i));
            if (inSection) {
                if (line.find_first_of("[]") != std::string_view::npos)
                    break;
                const size_t equals = line.find('=');
                if (equals != std::string_view::npos)
                    m_values[eds::Upper(line.substr(0, equals))] = eds::StripToSemicolon(line.substr(equals + 1));
            }
            if (eds::Upper(line) == wanted)
                inSection = true;
        }
    }

    CString Get(std::string_view key) const
    {
        const auto found = m_values.find(eds::Upper(key));
        return found == m_values.end() ? CString() : eds::ToCString(found->second);
    }

private:
    std::shared_ptr<const CEdsText> m_text; // owns the lines the values view
    std::unordered_map<std::string, std::string_view> m_values;
};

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
    const int first = entry.Find('|');
    if (first < 0)
        return CString();
    if (nField == 0)
        return entry.Left(first);
    const int second = entry.Find('|', first + 1);
    if (second < 0)
        return nField == 1 ? entry.Mid(first + 1) : CString();
    return nField == 1 ? entry.Mid(first + 1, second - first - 1) : entry.Mid(second + 1);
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
    const SectionValues crInfo(path, kCrInfo);
    int count = reader.ParseIniNumber(crInfo.Get("CRNumber"));
    if (count > rcf::kMaxCrKeys)
        count = rcf::kMaxCrKeys;
    for (int i = 0; i < count; ++i) {
        const std::string key = "C" + std::to_string(i);
        const CString entry = crInfo.Get(key);
        m_entries.push_back({ rcf::SplitCrField(entry, 0), reader.ParseIniNumber(rcf::SplitCrField(entry, 1)),
            rcf::SplitCrField(entry, 2) });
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
