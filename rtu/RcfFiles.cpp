#include "rtu/RcfFiles.h"

#include "devices/EdsReader.h"
#include "win/fileapi.h"

#include <string_view>

namespace {

const TCHAR kDeviceInfo[] = "[DeviceInfo]";
const TCHAR kCrInfo[] = "[CRInfo]";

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
    int count = reader.ParseIniNumber(reader.GetIniValue(kCrInfo, path, "CRNumber"));
    if (count > rcf::kMaxCrKeys)
        count = rcf::kMaxCrKeys;
    for (int i = 0; i < count; ++i) {
        CString key;
        key.Format("C%d", i);
        const CString entry = reader.GetIniValue(kCrInfo, path, key);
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
