// The export of the DeviceNet configuration into the host project's ini file, and the host's save.
#include "model/TessarinDoc.h"

#include "afx/AfxFormat.h"

#include "win/crt.h"
#include "win/profile.h"

#include <string>
#include <vector>

namespace {

constexpr int kAdapterProductCode = 0x3010;
constexpr LPCTSTR kAdapterModuleEntry = _T("C,0x6841");
constexpr LPCTSTR kSyncSection = _T("SYNC");

// An adapter is a remote-I/O adapter node that stands on the network: some canvas position draws its MAC ID.
bool IsAdapter(const CNetworkConfig& network, int nMacId)
{
    return network.m_nodes[nMacId].m_nProductCode == kAdapterProductCode && network.FindCanvasPosition(nMacId) >= 0;
}

template <class Visit>
void ForEachAdapterStation(const CNetworkConfig& network, Visit visit)
{
    for (int mac = 0; mac < CNetworkConfig::kNodeCount; ++mac)
        if (IsAdapter(network, mac))
            visit(network.m_nodes[mac].m_station);
}

template <class Visit>
void ForEachPresentRack(const CRemoteIoStation& station, Visit visit)
{
    for (int i = 0; i < CRemoteIoStation::kRackCount; ++i)
        if (station.racks[i].nRackId != CRackRecord::kNone)
            visit(i, station.racks[i]);
}

int PresentRacks(const CRemoteIoStation& station)
{
    int count = 0;
    ForEachPresentRack(station, [&](int, const CRackRecord&) { ++count; });
    return count;
}

int ConfiguredModules(const CRemoteIoStation& station)
{
    int count = 0;
    for (const CIoModuleRecord& module : station.modules)
        count += module.nConfigModuleId != 0 ? 1 : 0;
    return count;
}

// Scanner words of one direction: 5 words of header and the Poll bytes of the scan list, the scanner excluded.
int WordCount(const CNetworkConfig& network, bool input)
{
    int bytes = 0;
    for (int mac = 0; mac < CNetworkConfig::kNodeCount; ++mac) {
        const CNodeConfig& node = network.m_nodes[mac];
        if (node.m_bInScanList && mac != network.m_nScannerAddress)
            bytes += input ? node.m_nPollInSize : node.m_nPollOutSize;
    }
    return (bytes + 1) / 2 + 5;
}

CString ExportSection(const CNetworkConfig& network)
{
    CString section;
    section.Format(_T("RIOINFO_%d"), network.m_nRemoteIoId);
    return section;
}

// Keys "<prefix>1", "<prefix>2" ... of one section, numbered on from where the last station stopped.
struct NumberedKeys {
    CString section;
    LPCTSTR prefix;
    LPCTSTR path;
    int number;

    void Write(const CString& value)
    {
        WritePrivateProfileString(section, CString(prefix) + AfxDecimalText(number++), value, path);
    }
};

// The whole value of a key, however long (the buffer grows until the read is no longer cut).
CString ReadWholeValue(LPCTSTR section, LPCTSTR key, LPCTSTR path)
{
    for (DWORD size = 256;; size *= 2) {
        std::vector<TCHAR> buffer(size);
        const DWORD length = GetPrivateProfileString(section, key, _T(""), buffer.data(), size, path);
        if (length < size - 1 || size >= (1u << 24))
            return CString(buffer.data(), static_cast<int>(length));
    }
}

// One item of the id list, blanks removed, as a decimal number; false for an empty or malformed item, which then
// matches no id at all.
bool ParseListedId(const CString& item, int& id)
{
    CString text = item;
    text.Remove(' ');
    text.Remove('\t');
    LPCTSTR p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    if (*p == 0)
        return false;
    long long value = 0;
    for (; *p; ++p) {
        if (!_istdigit(static_cast<unsigned char>(*p)) || value > 0x80000000LL)
            return false;
        value = value * 10 + (*p - '0');
    }
    value = negative ? -value : value;
    if (value < -0x80000000LL || value > 0x7FFFFFFFLL)
        return false;
    id = static_cast<int>(value);
    return true;
}

bool ListHoldsId(const CString& list, int nId)
{
    int start = 0;
    while (start <= list.GetLength()) {
        int comma = list.Find(',', start);
        if (comma < 0)
            comma = list.GetLength();
        int id = 0;
        if (ParseListedId(list.Mid(start, comma - start), id) && id == nId)
            return true;
        start = comma + 1;
    }
    return false;
}

} // namespace

int CTessarinDoc::CountRemoteIoRacks(const CNetworkConfig* pNetwork) const
{
    if (pNetwork == nullptr)
        return 0;
    int count = 0;
    ForEachAdapterStation(*pNetwork, [&](const CRemoteIoStation& station) { count += PresentRacks(station); });
    return count;
}

// One entry per present rack, the adapter's entry (it follows rack 0's power entry, so only with rack 0) and one
// per configured module: the keys WriteModuleEntries writes.
int CTessarinDoc::CountRemoteIoModules(const CNetworkConfig* pNetwork) const
{
    if (pNetwork == nullptr)
        return 0;
    int count = 0;
    ForEachAdapterStation(*pNetwork, [&](const CRemoteIoStation& station) {
        const int adapter = station.racks[0].nRackId != CRackRecord::kNone ? 1 : 0;
        count += PresentRacks(station) + adapter + ConfiguredModules(station);
    });
    return count;
}

int CTessarinDoc::WriteRackEntries(int nFirst, LPCTSTR lpszIniPath, const CRemoteIoStation* pStation,
    const CNetworkConfig* pNetwork)
{
    if (pStation == nullptr || pNetwork == nullptr)
        return nFirst;
    NumberedKeys keys { ExportSection(*pNetwork), _T("Rack"), lpszIniPath, nFirst };
    ForEachPresentRack(*pStation, [&](int index, const CRackRecord& rack) {
        CString value;
        value.Format(_T("%s,0x%04X"), index == 0 ? _T("M") : _T("E"), rack.nRackId);
        keys.Write(value);
    });
    return keys.number;
}

int CTessarinDoc::WriteModuleEntries(int nFirst, LPCTSTR lpszIniPath, const CRemoteIoStation* pStation,
    const CNetworkConfig* pNetwork)
{
    if (pStation == nullptr || pNetwork == nullptr)
        return nFirst;
    NumberedKeys keys { ExportSection(*pNetwork), _T("Module"), lpszIniPath, nFirst };
    ForEachPresentRack(*pStation, [&](int index, const CRackRecord& rack) {
        CString value;
        value.Format(_T("P,0x%04X"), rack.nPowerId);
        keys.Write(value);
        if (index == 0)
            keys.Write(kAdapterModuleEntry);
    });
    for (const CIoModuleRecord& module : pStation->modules) {
        if (module.nConfigModuleId == 0)
            continue;
        CString value;
        value.Format(_T("M,0x%X"), module.nConfigModuleId);
        keys.Write(value);
    }
    return keys.number;
}

// The host reads the scanner's word counts from the sections of the slots it marked as DeviceNet scanners.
void CTessarinDoc::WriteSlotWordCounts(LPCTSTR lpszIniPath)
{
    for (const CNetworkConfig* pNetwork : m_networks) {
        CString section;
        section.Format(_T("SLOT1%d"), pNetwork->m_nSlot);
        TCHAR moduleId[256] = {};
        GetPrivateProfileString(section, _T("MODULE_ID"), _T(""), moduleId, sizeof moduleId, lpszIniPath);
        CString id(moduleId);
        id.MakeUpper();
        if (id != _T("0X58C1") && id != _T("0X58C2"))
            continue;
        WritePrivateProfileString(section, _T("InputCount"), AfxDecimalText(WordCount(*pNetwork, true)), lpszIniPath);
        WritePrivateProfileString(section, _T("OutputCount"), AfxDecimalText(WordCount(*pNetwork, false)), lpszIniPath);
    }
}

// Lists the id in SYNC once, appended to the list as the host wrote it.
void CTessarinDoc::RegisterExportId(LPCTSTR lpszIniPath, int nId)
{
    const int count = static_cast<int>(GetPrivateProfileInt(kSyncSection, _T("Count"), 0, lpszIniPath));
    if (count == 0) {
        WritePrivateProfileString(kSyncSection, _T("Count"), _T("1"), lpszIniPath);
        WritePrivateProfileString(kSyncSection, _T("id"), AfxDecimalText(nId), lpszIniPath);
        return;
    }
    const CString list = ReadWholeValue(kSyncSection, _T("id"), lpszIniPath);
    if (ListHoldsId(list, nId))
        return;
    CString blank = list;
    blank.Trim();
    const CString newList = blank.IsEmpty() ? AfxDecimalText(nId) : list + _T(",") + AfxDecimalText(nId);
    WritePrivateProfileString(kSyncSection, _T("Count"), AfxDecimalText(count + 1), lpszIniPath);
    WritePrivateProfileString(kSyncSection, _T("id"), newList, lpszIniPath);
}

void CTessarinDoc::ExportRemoteIoInfo(CNetworkConfig* pNetwork)
{
    const CString path = GetHostIniPath();
    if (pNetwork == nullptr || path.IsEmpty())
        return;
    WriteSlotWordCounts(path);
    RegisterExportId(path, pNetwork->m_nRemoteIoId);

    // Written afresh, so no key of an earlier, larger export stays behind.
    const CString section = ExportSection(*pNetwork);
    WritePrivateProfileString(section, nullptr, nullptr, path);
    WritePrivateProfileString(section, _T("RackInst"), AfxDecimalText(CountRemoteIoRacks(pNetwork)), path);
    int rackNumber = 1;
    ForEachAdapterStation(*pNetwork, [&](const CRemoteIoStation& station) {
        rackNumber = WriteRackEntries(rackNumber, path, &station, pNetwork);
    });
    WritePrivateProfileString(section, _T("ModuleInst"), AfxDecimalText(CountRemoteIoModules(pNetwork)), path);
    int moduleNumber = 1;
    ForEachAdapterStation(*pNetwork, [&](const CRemoteIoStation& station) {
        moduleNumber = WriteModuleEntries(moduleNumber, path, &station, pNetwork);
    });
}

BOOL CTessarinDoc::ExportAllRemoteIoInfo()
{
    // A host name without "_" names no host project: save as a stand-alone program does, so no edit is lost.
    const CString devPath = GetHostDevPath();
    if (devPath.IsEmpty())
        return DoFileSave();
    for (CNetworkConfig* pNetwork : m_networks)
        if (pNetwork->m_nRemoteIoId != -1)
            ExportRemoteIoInfo(pNetwork);
    // The project stays under its own path and title; the host's copy is a save, not a Save As.
    return OnSaveDocument(devPath);
}
