// What the station editor reads of the module data files: module and power names, the module catalogue, a module
// record from a scan, and the Rack Information page's rows.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "model/TessarinDoc.h"
#include "remoteio/ModuleLibrary.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr int kNameSize = 32; // names are read into 31 characters and their end
constexpr int kModularScanner = 0x42;
constexpr int kTableOffset = 5;     // the modular scanner's tables begin 5 words after its start registers
constexpr int kTableLastWord = 489; // and end 489 words after them
constexpr int kInputTable = 6037;   // any other scanner's tables
constexpr int kInputTableEnd = 6158;
constexpr int kOutputTable = 6287;
constexpr int kOutputTableEnd = 6408;
constexpr int kScanModuleState = 5;
constexpr int kSerialScanDescriptions = 20;
// A damaged "Count" must not keep the editor reading: far above any catalogue.
constexpr int kCatalogueCap = 4096;
constexpr LPCTSTR kAdapterName = _T("ZRRTU-DNET-3C");
constexpr LPCTSTR kNoFirmware = _T("0.000");

// Names of 32 characters or more are cut to 31 without notice. FillModuleFromScan gets its name
// through here too, so both sides of the catalogue comparison are cut at the same length.
CString ReadName(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszDefault, const CString& strFile)
{
    TCHAR buffer[kNameSize] {};
    ::GetPrivateProfileString(lpszSection, lpszKey, lpszDefault, buffer, kNameSize, strFile);
    return buffer;
}

// The key is the id as at least four upper-case hex digits: id 66 is looked up as "0x0042". An id
// the file does not list gives an empty string.
CString IdName(LPCTSTR lpszSection, int nId)
{
    CString strKey;
    strKey.Format(_T("0x%04X"), nId);
    return ReadName(lpszSection, strKey, _T(""),
        CRemoteIoConfigDlg::GetAppDir() + _T("\\zrrtuconf\\Module\\Module_ID.ini"));
}

// Cells 0 ... n - 1 of a new row at the end of the list.
void AddRow(CListCtrl& list, std::initializer_list<CString> cells)
{
    int column = 0;
    int row = -1;
    for (const CString& cell : cells) {
        if (column == 0)
            row = list.InsertItem(list.GetItemCount(), cell);
        else
            list.SetItemText(row, column, cell);
        ++column;
    }
}

} // namespace

CString CRemoteIoConfigDlg::GetModuleName(int nModuleId) { return IdName(_T("Module"), nModuleId); }

CString CRemoteIoConfigDlg::GetPowerName(int nPowerId) { return IdName(_T("Power"), nPowerId); }

// The text from the first dash on goes first, then up to four characters after "ZR" are kept:
// "ZRAB12-X" becomes "ZRAB12", then "AB12", and the file is "AB12.bmp". A name without "ZR" is
// used whole up to the dash. A blank name returns FALSE and leaves strFile as it was.
BOOL CRemoteIoConfigDlg::GetPowerBitmapName(const CString& strName, CString& strFile)
{
    CString name = strName;
    name.Trim();
    if (name.IsEmpty())
        return FALSE;
    const int dash = name.Find(_T('-'));
    if (dash >= 0)
        name = name.Left(dash);
    const int zr = name.Find(_T("ZR"));
    if (zr >= 0)
        name = name.Mid(zr + 2, 4); // fewer when the name ends sooner
    strFile = name + _T(".bmp");
    return TRUE;
}

BOOL CRemoteIoConfigDlg::IsModuleInCatalogue(const CString& strName)
{
    const CString strFile = GetAppDir() + _T("\\zrrtuconf\\Language\\ModuleList_ENG.txt");
    for (const LPCTSTR section :
        { _T("Digital I/O Module"), _T("Analog I/O Module"), _T("Temperature Module"), _T("Network Module") }) {
        // Text that is no number counts as 0, and a negative count runs the loop zero times, so
        // only the upper end needs a cap.
        const int count = std::min(_ttoi(ReadName(section, _T("Count"), _T("0"), strFile)), kCatalogueCap);
        for (int i = 0; i < count; ++i) {
            CString strKey;
            strKey.Format(_T("ModName%d"), i);
            // A missing entry reads as "0" and the search goes on, so a gap in the numbering does
            // not hide the names after it. The comparison minds upper and lower case.
            if (ReadName(section, strKey, _T("0"), strFile) == strName)
                return TRUE;
        }
    }
    return FALSE;
}

// The hex digits of the word are the version: 0x1203 gives "1.203" and 0x12, padded to "0012",
// gives "0.012". Values above 0xFFFF and negative ones need more than four digits and give
// "0.000", the same text as version 0.
CString CRemoteIoConfigDlg::FormatFirmwareVersion(int nVersion)
{
    CString digits;
    digits.Format(_T("%04x"), static_cast<unsigned>(nVersion));
    if (digits.GetLength() > 4)
        return kNoFirmware;
    return digits.Left(1) + _T(".") + digits.Mid(1);
}

// Version 0 and versions that do not fit four hex digits both arrive as "0.000" and show as a
// dash.
CString CRemoteIoConfigDlg::FormatFirmwareCell(int nVersion)
{
    const CString text = FormatFirmwareVersion(nVersion);
    return text == kNoFirmware ? CString(_T("-")) : text;
}

// The placement is returned as constructed when the document, the network or the node is absent,
// or when the node is outside the scan list. Callers must test bPlaced before they use the bases
// and limits.
CRemoteIoConfigDlg::CStationPlacement CRemoteIoConfigDlg::GetStationPlacement() const
{
    CStationPlacement placement;
    const CTessarinDoc* pDoc = GetDocument();
    const CNetworkConfig* pNetwork = pDoc != nullptr ? pDoc->GetNetwork(g_selectedNetwork) : nullptr;
    const CNodeConfig* pNode = pNetwork != nullptr ? pNetwork->GetNode(m_nMacId) : nullptr;
    if (pNode == nullptr || pNode->m_bInScanList == 0)
        return placement;
    placement.bPlaced = TRUE;
    placement.nPollInStart = pNode->m_nPollInStart;
    placement.nPollOutStart = pNode->m_nPollOutStart;
    const CNodeConfig* pOwner = pNetwork->GetNode(pNode->m_nOwnerScanner);
    // The modular scanner's tables move with the network's start registers: a start of 1000 gives
    // base 1005 and limit 1489. An owner node that is not found gets the fixed tables, as any
    // other scanner does.
    if (pOwner != nullptr && pOwner->m_nProductCode == kModularScanner) {
        // The network's names are crossed: its "slave out" start is where the scanner's input table lies.
        placement.nInputBase = pNetwork->m_nSlaveOutStart + kTableOffset;
        placement.nInputLimit = pNetwork->m_nSlaveOutStart + kTableLastWord;
        placement.nOutputBase = pNetwork->m_nSlaveInStart + kTableOffset;
        placement.nOutputLimit = pNetwork->m_nSlaveInStart + kTableLastWord;
    } else {
        placement.nInputBase = kInputTable;
        placement.nInputLimit = kInputTableEnd;
        placement.nOutputBase = kOutputTable;
        placement.nOutputLimit = kOutputTableEnd;
    }
    return placement;
}

// The match is by address, not by content, so a copy of a record is not found. The pointer may lie
// in the scan records or in the station's; both give the same kind of index.
int CRemoteIoConfigDlg::FindModuleIndex(const CIoModuleRecord* pModule) const
{
    for (int m = 0; m < kModuleCount; ++m)
        if (pModule == &m_scanModules[m]
            || (m_station.modules.HasStorage(m) && pModule == &std::as_const(m_station.modules)[m]))
            return m;
    return kNoRecord;
}

// The library is made on the first call and kept for later ones. Each call loads into that same
// library, so finish with the returned description before asking for another module.
const ModuleDescription& CRemoteIoConfigDlg::LoadModuleDescription(int nModuleId)
{
    if (!m_pLibrary)
        m_pLibrary = std::make_unique<CModuleLibrary>();
    m_pLibrary->LoadModule(nModuleId);
    return m_pLibrary->GetDescription();
}

// The record is built from the attributes held in m_station, which must already be those of the
// module wanted. The result is TRUE on every path, a null record included, so it does not tell
// whether the module was recognised.
BOOL CRemoteIoConfigDlg::FillModuleFromScan(CIoModuleRecord* pModule)
{
    if (pModule == nullptr)
        return TRUE;
    ClearIoModuleRecord(pModule);
    const int* attributes = m_station.attributes;
    pModule->nModuleId = pModule->nConfigModuleId = attributes[1];
    pModule->nModuleA = attributes[2];
    pModule->nVersion = pModule->nDownFirmware = attributes[8];
    // The pair after the D offsets, not the description-list counts: a serial module keeps 20 there.
    const int descriptions = pModule->nModuleId == CIoModuleRecord::kSerialModuleId ? kSerialScanDescriptions : 0;
    pModule->nModuleG = pModule->nModuleH = descriptions;

    const CString name = GetModuleName(pModule->nModuleId);
    // An id whose name the catalogue lacks keeps its scanned nModuleId but is marked 0xFFFF as
    // configured id, and neither name nor description is filled in. Id 0 skips this test.
    if (pModule->nConfigModuleId != 0 && !IsModuleInCatalogue(name)) {
        pModule->nConfigModuleId = 0xFFFF;
        return TRUE;
    }
    // strncpy writes no terminator when the name fills the space, so the last byte is set
    // separately.
    std::strncpy(pModule->szName, name, CIoModuleRecord::kNameLength - 1);
    pModule->szName[CIoModuleRecord::kNameLength - 1] = 0;
    // The costly description is loaded only in this request state and for a nonzero id; otherwise
    // the record keeps just the scanned fields and the name.
    if (m_nRequestState == kScanModuleState && pModule->nModuleId != 0) {
        FillModuleFromLibrary(pModule, LoadModuleDescription(pModule->nModuleId), TRUE);
    }
    return TRUE;
}

int CRemoteIoConfigDlg::FillRackHeadRows(CListCtrl& list, int nRack)
{
    const bool main = nRack == 0;
    const CString power = GetPowerName(m_station.racks[nRack].nPowerId);
    AddRow(list, { CString(), power, main ? CString(_T("-")) : CString(), CRackInfoPage::GetModuleBrief(power),
                     CString(), CString() });
    if (!main)
        return 1;
    AddRow(list, { CString(), CString(kAdapterName), FormatFirmwareCell(m_station.nFirmwareVersion),
                     CRackInfoPage::GetModuleBrief(kAdapterName), CString(), CString() });
    return 2;
}

// Rebuilds the page for one rack: the head rows first, then one row per slot with its input and
// output ranges. nColumn is the row to select, counted from 1.
void CRemoteIoConfigDlg::FillRackInfoList(int nRack, int nColumn)
{
    CListCtrl& list = m_rackInfoPage.m_list;
    if (list.GetSafeHwnd() == nullptr)
        return;
    if (nRack < 0 || nRack >= kRackCount)
        nRack = 0;
    list.SetRedraw(FALSE);
    list.DeleteAllItems();
    // Module records run on from rack to rack. With 5 and 8 slots in the racks before it, the
    // third rack starts at record 13 and its slot 2 is record 15.
    const int first = CountSlots(0, nRack - 1);
    m_rackInfoPage.m_nFirstIndex = first;
    m_rackInfoPage.m_list.m_nRackBase = first;
    m_rackInfoPage.m_list.HideEditors();

    FillRackHeadRows(list, nRack);

    const CStationPlacement placement = GetStationPlacement();
    const CString strUndefined(MAKEINTRESOURCE(IDS_UNDEFINED));
    // With offset mapping on, a range starts at the module's own D offset; with it off, it follows
    // the summed length from SumInputLength or SumOutputLength.
    const bool sized = m_station.bOffsetMapping != 0;
    // The cell of one direction of record m.
    const auto range = [&](int m, const CIoModuleRecord& module, bool input) {
        const int words = input ? GetModuleInputWords(module) : GetModuleOutputWords(module);
        const int offset = input ? module.nInputDOffset : module.nOutputDOffset;
        if (sized && offset < 1)
            return words > 0 ? strUndefined : CString();
        const long long before = input ? SumInputLength(m) : SumOutputLength(m);
        long long start = sized ? offset : before + 1;
        if (placement.bPlaced) {
            const long long poll = (input ? placement.nPollInStart : placement.nPollOutStart) / 2;
            start += (input ? placement.nInputBase : placement.nOutputBase) + poll;
        }
        // The end is inclusive. With 6 words before it, a 4-word input module starts at 7; placed
        // at base 6037 with a poll start of 20, halved to 10, it covers 6054 to 6057.
        const long long end = start + words - 1;
        // Beyond the scanner's table: the input cell says so, the output cell stays empty.
        if (placement.bPlaced && !sized && end > (input ? placement.nInputLimit : placement.nOutputLimit))
            return input ? strUndefined : CString();
        return FormatIoRange(start, end, placement.bPlaced);
    };

    const int slots = GetRackSlotCount(m_station.racks[nRack].nRackId);
    // The second bound keeps the index inside the station's records whatever slot count the rack
    // id gives.
    for (int s = 0; s < slots && first + s < kModuleCount; ++s) {
        const int m = first + s;
        const CIoModuleRecord& module = std::as_const(m_station.modules)[m];
        CString slot;
        slot.Format(_T("%d"), s);
        // An empty slot still gets its row, so the rows stay in step with the slot numbers.
        if (module.nConfigModuleId == 0) {
            AddRow(list, { slot });
            continue;
        }
        const CString name(module.szName);
        AddRow(list, { slot, name, FormatFirmwareCell(module.nVersion), CRackInfoPage::GetModuleBrief(name),
                         range(m, module, true), range(m, module, false), CString() });
    }

    // On the main rack two head rows come first, so nColumn 3 selects row 2, which is slot 0. An
    // nColumn of 0 gives row -1 and nothing is scrolled into view.
    m_rackInfoPage.m_nSelectedRow = nColumn - 1;
    list.SetRedraw(TRUE);
    if (nColumn - 1 >= 0 && nColumn - 1 < list.GetItemCount())
        list.EnsureVisible(nColumn - 1, FALSE);
    list.Invalidate();
    FillIoMappingList(0);
}
