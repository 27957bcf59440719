// The station editor's rack and module commands: the Select Module dialog for the selection, rack type changes,
// deleting, the module clipboard, double clicks on the picture, Update from a scan, Clear-Addr and the run commands.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "online/ExplicitRequestBlock.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

bool IsConfigured(const CIoModuleRecord& module) { return module.nConfigModuleId != 0; }

// Whether a record still holds the module the clipboard copied: what the user sees of a module and what it maps.
bool SameModule(const CIoModuleRecord& a, const CIoModuleRecord& b)
{
    if (std::strncmp(a.szName, b.szName, sizeof a.szName) != 0 || a.nModuleId != b.nModuleId
        || a.nConfigModuleId != b.nConfigModuleId || a.nConfigInputLength != b.nConfigInputLength
        || a.nConfigOutputLength != b.nConfigOutputLength || a.nVersion != b.nVersion
        || a.nInputDOffset != b.nInputDOffset || a.nOutputDOffset != b.nOutputDOffset || a.strText != b.strText
        || a.params.GetCount() != b.params.GetCount() || (a.pSerial == nullptr) != (b.pSerial == nullptr))
        return false;
    POSITION pa = a.params.GetHeadPosition();
    POSITION pb = b.params.GetHeadPosition();
    while (pa != nullptr && pb != nullptr) {
        const CModuleParamRecord& x = a.params.GetNext(pa);
        const CModuleParamRecord& y = b.params.GetNext(pb);
        if (x.nParameterType != y.nParameterType || x.bMapping != y.bMapping || x.strInitial != y.strInitial)
            return false;
    }
    if (a.pSerial != nullptr
        && !std::equal(std::begin(a.pSerial->nDRange), std::end(a.pSerial->nDRange), std::begin(b.pSerial->nDRange)))
        return false;
    return true;
}

// The serial configuration's D-range entries the editor sets and clears.
enum SerialRange { kInputDBase = 0, kOutputDBase = 1, kPollInputStart = 2, kPollOutputStart = 3, kSerialInStart = 4,
    kSerialOutStart = 6 };

// The scanner tables of a station whose node sits in no modular scanner's list.
constexpr int kInputTable = 6037;
constexpr int kOutputTable = 6287;

constexpr UINT kMonitorPause = 1000;
constexpr int kRequestAdapterRun = 4;
constexpr int kRequestModuleRun = 8;
constexpr int kRequestMonitor = 25;
constexpr int kRunAttribute = 6;

} // namespace

// ---- Select Module and rack types ----

void CRemoteIoConfigDlg::SelectModuleForSelection()
{
    if (m_selectModuleDlg.DoModal() != IDOK)
        return;
    if (m_nSelectionKind == kEmptySlot && m_nSelectionIndex >= 0 && m_nSelectionIndex < kModuleCount
        && IsConfigured(std::as_const(m_station.modules)[m_nSelectionIndex]))
        m_nSelectionKind = kModule;
    m_station.nInputBytes = GetStationInputSize();
    m_station.nOutputBytes = GetStationOutputSize();
    m_station.nRackCount = static_cast<BYTE>(CountPresentRacks());
    SetSelectionRegion(&m_rgnSelection, m_curCell.x, m_curCell.y, m_curCell.x, m_curCell.y);
    FillRackInfoList(m_curCell.y, m_curCell.x);
    if (::IsWindow(m_hWnd)) {
        Invalidate();
        UpdateWindow();
    }
}

BOOL CRemoteIoConfigDlg::ChangeRackType(int nRack)
{
    if (nRack < 0 || nRack >= kRackCount)
        return FALSE;
    const int oldSlots = GetRackSlotCount(m_station.racks[nRack].nRackId);
    const int newSlots = GetRackSlotCount(m_nNewRackType);
    // A station never grows beyond its records: no configured record is pushed out of it.
    if (newSlots > oldSlots && CountAllSlots() - oldSlots + newSlots > kModuleCount)
        return FALSE;
    const int before = CountSlots(0, nRack - 1);
    const int span = std::clamp(CountSlots(nRack, kRackCount - 1), 0, std::max(kModuleCount - before, 0));
    const auto& records = std::as_const(m_station.modules);

    if (newSlots < oldSlots) {
        int vanishing = 0;
        for (int m = before + newSlots; m < std::min(before + oldSlots, kModuleCount); ++m)
            vanishing += IsConfigured(records[m]) ? 1 : 0;
        if (m_bNoRackQuestion) {
            m_bNoRackQuestion = 0;
        } else if (vanishing > 0
            && AfxMessageBox(IDS_MODULES_DELETED_QUESTION, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
            return FALSE;
        }
    }
    // The records from the rack on, held while they move.
    auto held = std::make_unique<CIoModuleRecord[]>(static_cast<size_t>(std::max(span, 1)));
    for (int i = 0; i < span; ++i) {
        CopyIoModuleRecord(&held[i], &records[before + i]);
        held[i].bMark = records[before + i].bMark;
    }
    auto clear = [this](int nIndex) {
        if (nIndex < kModuleCount && m_station.modules.HasStorage(nIndex))
            ClearIoModuleRecord(&m_station.modules[nIndex]);
    };
    // The rack's kept slots stay; its new slots are empty; the records that followed it move by the difference.
    for (int m = before + std::min(oldSlots, newSlots); m < before + newSlots; ++m)
        clear(m);
    for (int m = before + newSlots; m < kModuleCount; ++m) {
        const int from = m - before - newSlots + oldSlots;
        if (from < span && (IsConfigured(held[from]) || m_station.modules.HasStorage(m))) {
            CopyIoModuleRecord(&m_station.modules[m], &held[from]);
            m_station.modules[m].bMark = held[from].bMark;
        } else {
            clear(m);
        }
    }

    m_station.racks[nRack].nReserved1 = 0;
    m_station.racks[nRack].nRackId = m_nNewRackType;
    RepaintModuleArea();
    return TRUE;
}

// ---- deleting ----

void CRemoteIoConfigDlg::DeleteSelection()
{
    SetSelectionRegion(&m_rgnSelection, m_curCell.x, m_curCell.y, m_curCell.x, m_curCell.y);
    if (m_nSelectionKind == kExtensionRack) {
        const int p = std::clamp(m_nSelectedRack, 1, kRackCount - 1);
        const int n = GetRackSlotCount(m_station.racks[p].nRackId);
        const int before = CountSlots(0, p - 1);
        for (int m = before; m + n < kModuleCount; ++m) {
            const CIoModuleRecord& source = std::as_const(m_station.modules)[m + n];
            if (!m_station.modules.HasStorage(m) && !m_station.modules.HasStorage(m + n))
                continue;
            CIoModuleRecord& dest = m_station.modules[m];
            CopyIoModuleRecord(&dest, &source);
            dest.bMark = source.bMark;
            dest.bScanMark = source.bScanMark;
        }
        for (int m = std::max(before, kModuleCount - n); m < kModuleCount; ++m)
            if (m_station.modules.HasStorage(m)) {
                ClearIoModuleRecord(&m_station.modules[m]);
                m_station.modules[m].bMark = 0;
            }
        for (int r = p; r < kRackCount - 1; ++r) {
            CRackRecord& dest = m_station.racks[r];
            CRackRecord& source = m_station.racks[r + 1];
            dest.nRackId = source.nRackId;
            dest.nPowerId = source.nPowerId;
            std::memcpy(dest.szRackText, source.szRackText, sizeof dest.szRackText);
            dest.slots = source.slots;
            dest.nReserved1 = source.nReserved1;
            source.nReserved1 = 0;
        }
        CRackRecord& last = m_station.racks[kRackCount - 1];
        last.nRackId = kNoRack;
        last.nPowerId = kNoRack;
        last.nReserved1 = 0;
        std::memset(last.szRackText, 0, sizeof last.szRackText);
        std::array<CRackSlotEntry, CRackRecord::kEntriesPerSlot> blank;
        for (CRackSlotEntry& entry : blank)
            std::memset(entry.szText, ' ', sizeof entry.szText);
        last.slots.Fill(blank);
        m_station.nRackCount = static_cast<BYTE>(CountPresentRacks());

        int rack = p;
        if (m_station.racks[p].nRackId == kNoRack) {
            rack = p - 1;
            m_nSelectionKind = rack == 0 ? kMainRack : kExtensionRack;
            m_nSelectionIndex = rack;
            m_nSelectedRack = rack;
            m_curCell = m_prevCell = CPoint(0, rack);
            m_anchorCell = CPoint(0, RackToRow(rack));
        }
        SetRackTabLabel(rack);
        FillRackInfoList(rack, 0);
        RepaintModuleArea();
    } else if (m_nSelectionKind == kModule && m_nSelectionIndex >= 0 && m_nSelectionIndex < kModuleCount) {
        ClearIoModuleRecord(&m_station.modules[m_nSelectionIndex]);
        m_nSelectionKind = kEmptySlot;
        FillRackInfoList(m_curCell.y, 0);
        if (::IsWindow(m_hWnd))
            InvalidateRgn(&m_rgnSelection, TRUE);
    }
}

// ---- the module clipboard ----

void CRemoteIoConfigDlg::CutModule()
{
    if (m_nSelectionKind != kModule || m_nSelectionIndex < 0 || m_nSelectionIndex >= kModuleCount)
        return;
    CopyModule();
    m_nClipboardMode = 2;
    m_ptCutCell = m_curCell;
}

void CRemoteIoConfigDlg::CopyModule()
{
    if (m_nSelectionKind != kModule || m_nSelectionIndex < 0 || m_nSelectionIndex >= kModuleCount)
        return;
    m_nClipboardMode = 1;
    CopyIoModuleRecord(&m_clipboardModule, &std::as_const(m_station.modules)[m_nSelectionIndex]);
    m_pClipboardSource = &m_station.modules[m_nSelectionIndex];
}

void CRemoteIoConfigDlg::PasteModule()
{
    if (m_nClipboardMode == 0 || (m_nSelectionKind != kEmptySlot && m_nSelectionKind != kModule)
        || m_nSelectionIndex < 0 || m_nSelectionIndex >= kModuleCount)
        return;
    if (m_clipboardModule.nConfigModuleId == CIoModuleRecord::kSerialModuleId && m_nSelectedRack > 0) {
        AfxMessageBox(IDS_SCM_MASTER_RACK_ONLY, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const int target = m_nSelectionIndex;
    const int source = m_nClipboardMode == 2 ? FindModuleIndex(m_pClipboardSource) : kNoRecord;
    if (source == target) {
        // Pasted back where it was cut: the module stays, the clipboard is emptied.
        m_nClipboardMode = 0;
        m_pClipboardSource = nullptr;
        return;
    }
    if (m_nSelectionKind == kModule
        && AfxMessageBox(IDS_MODULE_OVERWRITE_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CopyIoModuleRecord(&m_station.modules[target], &m_clipboardModule);
    m_nSelectionKind = kModule;
    CRgn cells;
    if (m_nClipboardMode == 2) {
        // The source is cleared only while it still holds the cut module: a drag, a swap, a rack change or a
        // delete may have put another module there since.
        if (source != kNoRecord && SameModule(std::as_const(m_station.modules)[source], m_clipboardModule))
            ClearIoModuleRecord(&m_station.modules[source]);
        m_nClipboardMode = 0;
        m_pClipboardSource = nullptr;
        SetSelectionRegion(&m_rgnSelection, m_ptCutCell.x, m_ptCutCell.y, m_curCell.x, m_curCell.y);
    } else {
        SetSelectionRegion(&m_rgnSelection, m_curCell.x, m_curCell.y, m_curCell.x, m_curCell.y);
    }
    FillRackInfoList(m_curCell.y, 0);
    if (::IsWindow(m_hWnd))
        InvalidateRgn(&m_rgnSelection, TRUE);
}

// ---- double click ----

void CRemoteIoConfigDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_rgnPicture.GetSafeHandle() == nullptr || !m_rgnPicture.PtInRegion(point)) {
        CDialog::OnLButtonDblClk(nFlags, point);
        return;
    }
    if (!HitTestKeepingSelection(point)) {
        CDialog::OnLButtonDblClk(nFlags, point);
        return;
    }
    m_prevCell = m_curCell;
    const int index = m_nSelectionIndex;
    const bool validIndex = index >= 0 && index < kModuleCount;
    const CStationPlacement placement = GetStationPlacement();

    if (m_bMonitoring) {
        if (m_nSelectionKind == kModule && validIndex) {
            // The monitor pauses: a request the engine has taken finishes there and its reply is dropped.
            m_nRequestState = 0;
            ExplicitMailbox::Withdraw();
            const int baseIn = placement.bPlaced ? placement.nInputBase : kInputTable;
            const int baseOut = placement.bPlaced ? placement.nOutputBase : kOutputTable;
            const int pollIn = placement.nPollInStart / 2;
            const int pollOut = placement.nPollOutStart / 2;
            const CIoModuleRecord& module = std::as_const(m_station.modules)[index];
            m_moduleMonitorDlg.m_nMacId = m_nMacId;
            m_moduleMonitorDlg.m_pStation = &m_station;
            m_moduleMonitorDlg.m_nModuleIndex = index;
            m_moduleMonitorDlg.m_pEditor = this;
            m_moduleMonitorDlg.m_pDoc = GetDocument();
            CopyIoModuleRecord(&m_moduleMonitorDlg.m_module, &module);
            if (m_station.bOffsetMapping == 0) {
                m_moduleMonitorDlg.m_nInputStart = baseIn + 1 + pollIn + SumInputLength(index);
                m_moduleMonitorDlg.m_nOutputStart = baseOut + 1 + pollOut + SumOutputLength(index);
            } else {
                m_moduleMonitorDlg.m_nInputStart = baseIn + pollIn + module.nInputDOffset;
                m_moduleMonitorDlg.m_nOutputStart = baseOut + pollOut + module.nOutputDOffset;
            }
            m_moduleMonitorDlg.DoModal();
            ::Sleep(kMonitorPause);
            // A link error reported in the monitor has ended monitoring.
            if (m_bMonitoring)
                m_nRequestState = kRequestMonitor;
            RepaintModuleArea();
        }
        CDialog::OnLButtonDblClk(nFlags, point);
        return;
    }

    switch (m_nSelectionKind) {
    case kMainRack:
    case kExtensionRack:
        if (m_station.racks[std::clamp(m_nSelectedRack, 0, kRackCount - 1)].nReserved1 != 0
            && AfxMessageBox(IDS_RACK_DIFFERENT_QUESTION, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
            m_bUpdateRequested = 1;
            OnUpdateFromScan();
        }
        break;
    case kAdapter:
        OpenAdapterSetup();
        break;
    case kEmptySlot: SelectModuleForSelection(); break;
    case kModule: {
        if (!validIndex)
            break;
        if (std::as_const(m_station.modules)[index].bMark != 0) {
            if (AfxMessageBox(IDS_MODULE_ABNORMAL_QUESTION, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
                break;
            m_bUpdateRequested = 1;
            OnUpdateFromScan();
            if (!IsConfigured(std::as_const(m_station.modules)[index]))
                break;
        } else if (GetModuleName(std::as_const(m_station.modules)[index].nConfigModuleId).IsEmpty()) {
            break;
        }
        const CIoModuleRecord& module = std::as_const(m_station.modules)[index];
        const int wordsBefore = m_station.bOffsetMapping != 0 ? SumMappedParamWords(module) : 0;
        m_moduleConfigDlg.m_nMacId = m_nMacId;
        m_moduleConfigDlg.m_pStation = &m_station;
        m_moduleConfigDlg.m_nModuleIndex = index;
        CopyIoModuleRecord(&m_moduleConfigDlg.m_module, &module);
        if (m_station.bOffsetMapping == 0) {
            m_moduleConfigDlg.m_nInputStart = m_station.nInputBase + 1 + SumInputLength(index);
            m_moduleConfigDlg.m_nOutputStart = m_station.nOutputBase + 1 + SumOutputLength(index);
        } else {
            m_moduleConfigDlg.m_nInputStart = m_station.nInputBase + module.nInputDOffset;
            m_moduleConfigDlg.m_nOutputStart = m_station.nOutputBase + module.nOutputDOffset;
        }
        if (m_moduleConfigDlg.DoModal() == IDOK) {
            CIoModuleRecord& record = m_station.modules[index];
            CopyIoModuleRecord(&record, &m_moduleConfigDlg.m_module);
            m_station.nOutputBytes = GetStationOutputSize();
            m_station.nInputBytes = GetStationInputSize();
            if (SumMappedParamWords(record) > wordsBefore) {
                // The module's words grew: its old place would overlap the next module's.
                record.nInputDOffset = 0;
                record.nOutputDOffset = 0;
                FillRackInfoList(m_curCell.y, m_curCell.x);
            }
            InvalidateRgn(&m_rgnSelection, TRUE);
        }
        RepaintModuleArea();
        break;
    }
    default: break;
    }
    FillRackInfoList(m_curCell.y, m_curCell.x);
    CDialog::OnLButtonDblClk(nFlags, point);
}

// ---- Update from a scan and Clear-Addr ----

void CRemoteIoConfigDlg::OnUpdateFromScan()
{
    if (m_bUpdateRequested) {
        m_bUpdateRequested = 0;
    } else if (AfxMessageBox(IDS_UPDATE_QUESTION, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        return;
    }
    if (m_nSelectionKind == kMainRack || m_nSelectionKind == kExtensionRack) {
        const int rack = std::clamp(m_nSelectedRack, 0, kRackCount - 1);
        if (m_scanRacks[rack].nRackId == kNoRack) {
            const int first = CountSlots(0, rack - 1);
            const int last = std::min(first + GetRackSlotCount(m_station.racks[rack].nRackId), kModuleCount);
            bool configured = false;
            for (int m = first; m < last; ++m)
                configured = configured || IsConfigured(std::as_const(m_station.modules)[m]);
            if (configured && AfxMessageBox(IDS_MODULES_DELETED_QUESTION, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
                return;
            if (m_nSelectionKind == kMainRack)
                ClearMainRackModules(first, last);
            else
                DeleteSelection();
        } else {
            m_nNewRackType = m_scanRacks[rack].nRackId;
            ChangeRackType(rack);
        }
    } else if (m_nSelectionKind == kModule && m_nSelectionIndex >= 0 && m_nSelectionIndex < kModuleCount) {
        CIoModuleRecord& module = m_station.modules[m_nSelectionIndex];
        CopyIoModuleRecord(&module, &m_scanModules[m_nSelectionIndex]);
        module.bMark = 0;
        RepaintModuleArea();
    }
}

// The main rack carries the adapter and cannot go: what the question announced goes, its modules, and the rack's
// status mark with them.
void CRemoteIoConfigDlg::ClearMainRackModules(int nFirst, int nLast)
{
    for (int m = nFirst; m < nLast; ++m)
        if (m_station.modules.HasStorage(m)) {
            ClearIoModuleRecord(&m_station.modules[m]);
            m_station.modules[m].bMark = 0;
        }
    m_station.racks[0].nReserved1 = 0;
    FillRackInfoList(0, 0);
    RepaintModuleArea();
}

void CRemoteIoConfigDlg::OnClearAddr()
{
    for (int m = 0; m < kModuleCount; ++m) {
        if (!m_station.modules.HasStorage(m) || !IsConfigured(std::as_const(m_station.modules)[m]))
            continue;
        CIoModuleRecord& module = m_station.modules[m];
        module.nInputDOffset = 0;
        module.nOutputDOffset = 0;
        if (module.nConfigModuleId == CIoModuleRecord::kSerialModuleId && module.pSerial != nullptr) {
            module.pSerial->nDRange[kSerialInStart] = 0;
            module.pSerial->nDRange[kSerialOutStart] = 0;
        }
    }
    // The selected rack's list (the main rack's without a selection) from its first row.
    FillRackInfoList(m_curCell.y, 0);
    if (::IsWindow(m_hWnd)) {
        Invalidate();
        UpdateWindow();
    }
}

// ---- run commands ----

void CRemoteIoConfigDlg::OnRunCommand(UINT nID)
{
    const bool runOrStop = nID == ID_STATION_RUN || nID == ID_STATION_STOP;
    const bool adapter = nID <= ID_STATION_ADAPTER_RUN4 || (runOrStop && m_nSelectionKind == kAdapter);
    const bool module = (runOrStop || nID == ID_STATION_MODULE_RUN0) && m_nSelectionKind == kModule
        && m_nSelectionIndex >= 0 && m_nSelectionIndex < kModuleCount
        && IsConfigured(std::as_const(m_station.modules)[m_nSelectionIndex]);
    if (!adapter && !module)
        return;
    const int value = nID <= ID_STATION_ADAPTER_RUN4 ? static_cast<int>(nID - ID_STATION_ADAPTER_RUN1) + 1
        : nID == ID_STATION_RUN                        ? 1
        : nID == ID_STATION_STOP                       ? 2
                                                       : 0;
    m_nSavedSlot = m_nCurrentSlot;
    m_nSavedAttribute = m_nCurrentAttribute;
    m_nSavedState = m_nRequestState;
    if (adapter) {
        m_station.nRunCommand = value;
        m_nNextState = kRequestAdapterRun;
    } else {
        m_nCurrentSlot = static_cast<BYTE>(m_nSelectionIndex + 1);
        m_station.modules[m_nSelectionIndex].nModuleC = value;
        m_nNextState = kRequestModuleRun;
    }
    m_station.attributes[kRunAttribute] = value;
    m_nCurrentAttribute = kRunAttribute;
    // The next idle tick sends it; a request the engine has taken finishes first.
    ExplicitMailbox::Withdraw();
    if (nID == ID_STATION_MODULE_RUN0) {
        m_nRequestState = kRequestModuleRun;
        RepaintModuleArea();
    }
}

// ---- adapter setup ----

void CRemoteIoConfigDlg::OpenAdapterSetup()
{
    CopyRemoteIoStation(&m_rtuSetupDlg.m_station, &m_station);
    m_rtuSetupDlg.m_nMacId = m_station.nMacId;
    m_rtuSetupDlg.m_pEditorStation = &m_station;
    // Where the adapter's data start: the node's places in its scanner's tables, in words.
    const CStationPlacement placement = GetStationPlacement();
    m_rtuSetupDlg.m_starts.bPlaced = placement.bPlaced;
    m_rtuSetupDlg.m_starts.nInputStart = placement.nInputBase + placement.nPollInStart / 2;
    m_rtuSetupDlg.m_starts.nOutputStart = placement.nOutputBase + placement.nPollOutStart / 2;
    m_rtuSetupDlg.DoModal(); // OK has written the settings into the station
    RepaintModuleArea();
}

// ---- command entry points ----

void CRemoteIoConfigDlg::OnSelectModule() { SelectModuleForSelection(); }
void CRemoteIoConfigDlg::OnDeleteSelection() { DeleteSelection(); }
void CRemoteIoConfigDlg::OnCutModule() { CutModule(); }
void CRemoteIoConfigDlg::OnCopyModule() { CopyModule(); }
void CRemoteIoConfigDlg::OnPasteModule() { PasteModule(); }
