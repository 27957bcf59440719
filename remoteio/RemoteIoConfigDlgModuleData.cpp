// The station editor's module data: its node's place in the network, a module record from a scan, and the Rack
// Information page's rows. The names and the catalogue of the module data files are CStationOperations'.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "model/TessarinDoc.h"
#include "remoteio/ModuleDMapping.h"
#include "remoteio/ModuleLibrary.h"
#include "remoteio/StationRequestStates.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

using enum stationrequest::State;

// The last register of the scanner's tables, counted from the first slave word (the image base): the modular
// scanner's tables end 489 registers after its start registers and its slave data begin 5 after them; any other
// scanner's slave data begin at its start registers and end 121 registers later (D6158 and D6408 for unit index 0).
constexpr int kModularTableLast = 489 - 5;
constexpr int kOtherTableLast = 121;
constexpr int kSerialScanDescriptions = 20;
constexpr LPCTSTR kAdapterName = _T("ZRRTU-DNET-3C");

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
    // The bases are the adapter image's, the one rule of every address the editor and its dialogs show or use.
    const CAdapterImage input = CModuleDMapping::GetAdapterImage(pDoc, m_nMacId, TRUE);
    const CAdapterImage output = CModuleDMapping::GetAdapterImage(pDoc, m_nMacId, FALSE);
    const int last = input.bModularScanner ? kModularTableLast : kOtherTableLast;
    placement.nInputBase = static_cast<int>(input.nBase);
    placement.nInputLimit = static_cast<int>(input.nBase + last);
    placement.nOutputBase = static_cast<int>(output.nBase);
    placement.nOutputLimit = static_cast<int>(output.nBase + last);
    return placement;
}

int CRemoteIoConfigDlg::FindModuleIndex(const CIoModuleRecord* pModule) const
{
    for (int m = 0; m < kModuleCount; ++m)
        if (pModule == &m_scan.modules[m]
            || (m_station.modules.HasStorage(m) && pModule == &std::as_const(m_station.modules)[m]))
            return m;
    return kNoRecord;
}

const ModuleDescription& CRemoteIoConfigDlg::LoadModuleDescription(int nModuleId)
{
    if (!m_pLibrary)
        m_pLibrary = std::make_unique<CModuleLibrary>();
    m_pLibrary->LoadModule(nModuleId);
    return m_pLibrary->GetDescription();
}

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
    if (pModule->nConfigModuleId != 0 && !IsModuleInCatalogue(name)) {
        pModule->nConfigModuleId = 0xFFFF;
        return TRUE;
    }
    std::strncpy(pModule->szName, name, CIoModuleRecord::kNameLength - 1);
    pModule->szName[CIoModuleRecord::kNameLength - 1] = 0;
    if (m_request.nState == kScanModuleState && pModule->nModuleId != 0) {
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
    AddRow(list, { CString(), CString(kAdapterName), CStationOperations::FormatFirmwareCell(m_station.nFirmwareVersion),
                     CRackInfoPage::GetModuleBrief(kAdapterName), CString(), CString() });
    return 2;
}

void CRemoteIoConfigDlg::FillRackInfoList(int nRack, int nColumn)
{
    CListCtrl& list = m_rackInfoPage.m_list;
    if (list.GetSafeHwnd() == nullptr)
        return;
    if (nRack < 0 || nRack >= kRackCount)
        nRack = 0;
    list.SetRedraw(FALSE);
    list.DeleteAllItems();
    const int first = CountSlots(0, nRack - 1);
    m_rackInfoPage.m_nFirstIndex = first;
    m_rackInfoPage.m_list.m_nRackBase = first;
    m_rackInfoPage.m_list.HideEditors();

    FillRackHeadRows(list, nRack);

    const CStationPlacement placement = GetStationPlacement();
    const CString strUndefined(MAKEINTRESOURCE(IDS_UNDEFINED));
    const bool sized = m_station.bOffsetMapping != 0;
    // The cell of one direction of record m.
    const auto range = [&](int m, const CIoModuleRecord& module, bool input) {
        int words = input ? GetModuleInputWords(module) : GetModuleOutputWords(module);
        int offset = input ? module.nInputDOffset : module.nOutputDOffset;
        if (sized && offset < 1 && CStationOperations::IsSerialModule(module)
            && !CStationOperations::NeedsOwnOffset(module, input)) {
            // A serial module whose words are all serial ones lies in its serial range, where the SCM page, the
            // serial module's editor and the download's mapping check place it.
            offset = CStationOperations::GetSerialModuleStart(module.pSerial.get(), input);
            words = GetSerialModuleWords(module.pSerial.get(), input);
        }
        if (sized && offset < 1)
            return words > 0 ? strUndefined : CString();
        const long long before = input ? SumInputLength(m) : SumOutputLength(m);
        long long start = sized ? offset : before + 1;
        if (placement.bPlaced) {
            const long long poll = (input ? placement.nPollInStart : placement.nPollOutStart) / 2;
            start += (input ? placement.nInputBase : placement.nOutputBase) + poll;
        }
        const long long end = start + words - 1;
        // Beyond the scanner's table: the input cell says so, the output cell stays empty.
        if (placement.bPlaced && !sized && end > (input ? placement.nInputLimit : placement.nOutputLimit))
            return input ? strUndefined : CString();
        return CStationOperations::FormatIoRange(start, end, placement.bPlaced);
    };

    const int slots = GetRackSlotCount(m_station.racks[nRack].nRackId);
    for (int s = 0; s < slots && first + s < kModuleCount; ++s) {
        const int m = first + s;
        const CIoModuleRecord& module = std::as_const(m_station.modules)[m];
        CString slot;
        slot.Format(_T("%d"), s);
        if (module.nConfigModuleId == 0) {
            AddRow(list, { slot });
            continue;
        }
        const CString name(module.szName);
        AddRow(list, { slot, name, CStationOperations::FormatFirmwareCell(module.nVersion), CRackInfoPage::GetModuleBrief(name),
                         range(m, module, true), range(m, module, false), CString() });
    }

    m_rackInfoPage.m_nSelectedRow = nColumn - 1;
    list.SetRedraw(TRUE);
    if (nColumn - 1 >= 0 && nColumn - 1 < list.GetItemCount())
        list.EnsureVisible(nColumn - 1, FALSE);
    list.Invalidate();
    FillIoMappingList(0);
}
