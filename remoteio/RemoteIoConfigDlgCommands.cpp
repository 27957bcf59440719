// The station editor's rack and module commands: the Select Module dialog for the selection, rack type changes,
// deleting, the module clipboard, double clicks on the picture, Update from a scan, Clear-Addr and the run commands.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "model/SerialRange.h"
#include "online/ExplicitRequestBlock.h"
#include "remoteio/StationRequestStates.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

using enum stationrequest::State;

// A nConfigModuleId of 0 is what marks a slot as empty throughout these commands, so a record may
// be allocated and still count as empty.
bool IsConfigured(const CIoModuleRecord& module) { return module.nConfigModuleId != 0; }

// Whether a record still holds the module the clipboard copied: what the user sees of a module and what it maps.
bool SameModule(const CIoModuleRecord& a, const CIoModuleRecord& b)
{
    // The name comparison is bounded by the array size, so a name that fills the array without a
    // terminator is not read past its end. The parameter counts and the presence of serial data
    // are compared here as well, because the walks below rely on both lists being equally long and
    // on both pSerial pointers being set or both null.
    if (std::strncmp(a.szName, b.szName, sizeof a.szName) != 0 || a.nModuleId != b.nModuleId
        || a.nConfigModuleId != b.nConfigModuleId || a.nConfigInputLength != b.nConfigInputLength
        || a.nConfigOutputLength != b.nConfigOutputLength || a.nVersion != b.nVersion
        || a.nInputDOffset != b.nInputDOffset || a.nOutputDOffset != b.nOutputDOffset || a.strText != b.strText
        || a.params.GetCount() != b.params.GetCount() || (a.pSerial == nullptr) != (b.pSerial == nullptr))
        return false;
    POSITION pa = a.params.GetHeadPosition();
    POSITION pb = b.params.GetHeadPosition();
    // Parameters are compared pair by pair in list order, so the same parameters in a different
    // order count as a different module.
    while (pa != nullptr && pb != nullptr) {
        const CModuleParamRecord& x = a.params.GetNext(pa);
        const CModuleParamRecord& y = b.params.GetNext(pb);
        if (x.nParameterType != y.nParameterType || x.bMapping != y.bMapping || x.strInitial != y.strInitial)
            return false;
    }
    // b.pSerial needs no test of its own: the first condition has already returned if just one of
    // the two records has serial data.
    if (a.pSerial != nullptr
        && !std::equal(std::begin(a.pSerial->nDRange), std::end(a.pSerial->nDRange), std::begin(b.pSerial->nDRange)))
        return false;
    return true;
}

// Milliseconds given to Sleep after the module monitor closes; the calling thread is blocked for
// that second.
constexpr UINT kMonitorPause = 1000;
// Serves both as the index into the station's attribute table and as the attribute number of the
// request, so the value written and the attribute asked for stay in step.
constexpr int kRunAttribute = 6;

} // namespace

// ---- Select Module and rack types ----

void CRemoteIoConfigDlg::SelectModuleForSelection()
{
    // The dialog works on the current selection and changes the station itself; after a cancel
    // nothing here is recalculated or redrawn.
    if (m_selectModuleDlg.DoModal() != IDOK)
        return;
    // The slot was empty when the dialog opened. If it now holds a configured module, the
    // selection kind has to follow, or a later paste would overwrite the module without asking and
    // Delete would ignore it.
    if (m_selection.nKind == kEmptySlot && m_selection.nIndex >= 0 && m_selection.nIndex < kModuleCount
        && IsConfigured(std::as_const(m_station.modules)[m_selection.nIndex]))
        m_selection.nKind = kModule;
    // Byte totals and rack count are derived from the records, so they are recalculated after the
    // dialog has changed them.
    m_station.nInputBytes = GetStationInputSize();
    m_station.nOutputBytes = GetStationOutputSize();
    m_station.nRackCount = static_cast<BYTE>(CountPresentRacks());
    const CPoint cell = m_selection.curCell;
    SetSelectionRegion(&m_picture.rgnSelection, cell.x, cell.y, cell.x, cell.y);
    FillRackInfoList(m_selection.curCell.y, m_selection.curCell.x);
    if (::IsWindow(m_hWnd)) {
        Invalidate();
        UpdateWindow();
    }
}

// Takes the new type from m_selection.nNewRackType, which the caller sets first. Returns FALSE
// with the station unchanged if the rack number is out of range, the slots would not fit or the
// user declines the loss of modules.
BOOL CRemoteIoConfigDlg::ChangeRackType(int nRack)
{
    if (nRack < 0 || nRack >= kRackCount)
        return FALSE;
    // Both counts come from the rack types alone. The old one must be read before nRackId is
    // replaced at the end, since CountSlots and CountAllSlots still have to describe the old
    // layout.
    const int oldSlots = GetRackSlotCount(m_station.racks[nRack].nRackId);
    const int newSlots = GetRackSlotCount(m_selection.nNewRackType);
    // A station never grows beyond its records: no configured record is pushed out of it.
    if (newSlots > oldSlots && CountAllSlots() - oldSlots + newSlots > kModuleCount)
        return FALSE;
    // Index of the rack's first record: the slots of all racks in front of it. For rack 0 the
    // range runs from 0 to -1 and has to count as no slots.
    const int before = CountSlots(0, nRack - 1);
    // Number of records from this rack to the end of the station, limited to what the record array
    // can hold from that index on.
    const int span = std::clamp(CountSlots(nRack, kRackCount - 1), 0, std::max(kModuleCount - before, 0));
    const auto& records = std::as_const(m_station.modules);

    if (newSlots < oldSlots) {
        // Counts configured modules in the slots that disappear. Going from 8 slots to 4 with
        // before = 8, these are records 12 to 15; empty ones need no question.
        int vanishing = 0;
        for (int m = before + newSlots; m < std::min(before + oldSlots, kModuleCount); ++m)
            vanishing += IsConfigured(records[m]) ? 1 : 0;
        // A one-time permission to shrink without asking: it is used up here, so the next shrink
        // asks again.
        if (m_bNoRackQuestion) {
            m_bNoRackQuestion = 0;
        } else if (vanishing > 0
            && AfxMessageBox(IDS_MODULES_DELETED_QUESTION, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
            return FALSE;
        }
    }
    // The records from the rack on, held while they move.
    auto held = std::make_unique<CIoModuleRecord[]>(static_cast<size_t>(std::max(span, 1)));
    // A copy is needed because source and destination overlap. When the rack grows, records move
    // up, and copying in place in ascending order would overwrite records that have not moved yet.
    for (int i = 0; i < span; ++i) {
        CopyIoModuleRecord(&held[i], &records[before + i]);
        held[i].bMark = records[before + i].bMark;
    }
    // Skips indexes past the end and records without storage, so clearing does not touch places
    // that hold nothing.
    auto clear = [this](int nIndex) {
        if (nIndex < kModuleCount && m_station.modules.HasStorage(nIndex))
            ClearIoModuleRecord(&m_station.modules[nIndex]);
    };
    // The rack's kept slots stay; its new slots are empty; the records that followed it move by the difference.
    for (int m = before + std::min(oldSlots, newSlots); m < before + newSlots; ++m)
        clear(m);
    // Maps each new place back to its old one. With before = 8 and a change from 4 to 8 slots,
    // place 16 gives from = 16 - 8 - 8 + 4 = 4, the old record 12. From 8 to 4 slots, place 12
    // gives from = 8, the old record 16.
    for (int m = before + newSlots; m < kModuleCount; ++m) {
        const int from = m - before - newSlots + oldSlots;
        // An empty record is written just where storage already exists, to replace what stood
        // there. Places beyond the held records have no successor and are cleared.
        if (from < span && (IsConfigured(held[from]) || m_station.modules.HasStorage(m))) {
            CopyIoModuleRecord(&m_station.modules[m], &held[from]);
            m_station.modules[m].bMark = held[from].bMark;
        } else {
            clear(m);
        }
    }

    // The rack's difference mark is dropped together with the type change, so a double click no
    // longer offers an update for it.
    m_station.racks[nRack].nReserved1 = 0;
    m_station.racks[nRack].nRackId = m_selection.nNewRackType;
    RepaintModuleArea();
    return TRUE;
}

// ---- deleting ----

void CRemoteIoConfigDlg::DeleteSelection()
{
    // For an extension rack, removes the rack and moves all later racks and their modules forward.
    // For a module, empties its slot and leaves the others where they are. Other selections just
    // get their region set. It asks nothing itself, so a caller that wants a confirmation must get
    // it first.
    const CPoint cell = m_selection.curCell;
    SetSelectionRegion(&m_picture.rgnSelection, cell.x, cell.y, cell.x, cell.y);
    if (m_selection.nKind == kExtensionRack) {
        // The lower limit of 1 keeps the main rack from being removed here, whatever nSelectedRack
        // holds.
        const int p = std::clamp(m_selection.nSelectedRack, 1, kRackCount - 1);
        // Slot count and first record are taken before the rack entries shift; afterwards the same
        // rack number describes its successor.
        const int n = GetRackSlotCount(m_station.racks[p].nRackId);
        const int before = CountSlots(0, p - 1);
        // Closes the gap by moving records down n places. With before = 8 and n = 4, record 12
        // goes to 8 and 13 to 9. Ascending order is required: each source lies above its
        // destination and is read before it is overwritten.
        for (int m = before; m + n < kModuleCount; ++m) {
            const CIoModuleRecord& source = std::as_const(m_station.modules)[m + n];
            // When neither place has storage, both are empty and there is nothing to move.
            if (!m_station.modules.HasStorage(m) && !m_station.modules.HasStorage(m + n))
                continue;
            CIoModuleRecord& dest = m_station.modules[m];
            CopyIoModuleRecord(&dest, &source);
            dest.bMark = source.bMark;
            dest.bScanMark = source.bScanMark;
        }
        // The last n places have no record behind them to move in and would otherwise keep
        // duplicates of modules that have just moved down.
        for (int m = std::max(before, kModuleCount - n); m < kModuleCount; ++m)
            if (m_station.modules.HasStorage(m)) {
                ClearIoModuleRecord(&m_station.modules[m]);
                m_station.modules[m].bMark = 0;
            }
        // Moves the rack entries forward in step with the module records above; doing one without
        // the other would put modules under the wrong rack.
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
        // After the shift the last rack still repeats the one before it, so it is turned into an
        // absent rack. Its own text is filled with zeros, its slot texts with blanks.
        CRackRecord& last = m_station.racks[kRackCount - 1];
        last.nRackId = kNoRack;
        last.nPowerId = kNoRack;
        last.nReserved1 = 0;
        std::memset(last.szRackText, 0, sizeof last.szRackText);
        std::array<CRackSlotEntry, CRackRecord::kEntriesPerSlot> blank;
        for (CRackSlotEntry& entry : blank)
            std::memset(entry.szText, ' ', sizeof entry.szText);
        last.slots.Fill(blank);
        // Counted after the shift and the blanking, when the rack entries describe the new
        // station.
        m_station.nRackCount = static_cast<BYTE>(CountPresentRacks());

        // If another rack moved up into position p, the selection stays there and shows it.
        // Otherwise it falls back one rack: deleting the last of racks 0 to 2 selects rack 1, and
        // deleting rack 1 when it was the last selects rack 0 as the main rack.
        int rack = p;
        if (m_station.racks[p].nRackId == kNoRack) {
            rack = p - 1;
            m_selection.nKind = rack == 0 ? kMainRack : kExtensionRack;
            m_selection.nIndex = rack;
            m_selection.nSelectedRack = rack;
            m_selection.curCell = m_selection.prevCell = CPoint(0, rack);
            m_selection.anchorCell = CPoint(0, RackToRow(rack));
        }
        SetRackTabLabel(rack);
        FillRackInfoList(rack, 0);
        RepaintModuleArea();
    } else if (m_selection.nKind == kModule && m_selection.nIndex >= 0 && m_selection.nIndex < kModuleCount) {
        // The slot stays in place and the modules after it keep their indexes. Changing the kind
        // to an empty slot lets a following paste go in without the overwrite question.
        ClearIoModuleRecord(&m_station.modules[m_selection.nIndex]);
        m_selection.nKind = kEmptySlot;
        FillRackInfoList(m_selection.curCell.y, 0);
        if (::IsWindow(m_hWnd))
            InvalidateRgn(&m_picture.rgnSelection, TRUE);
    }
}

// ---- the module clipboard ----

void CRemoteIoConfigDlg::CutModule()
{
    // The selection test is repeated here because CopyModule returns silently; without it a
    // refused copy would still turn the old clipboard content into a cut.
    if (m_selection.nKind != kModule || m_selection.nIndex < 0 || m_selection.nIndex >= kModuleCount)
        return;
    // Must come before the mode is set, since CopyModule sets it to 1. The module stays in the
    // station until it is pasted, so a cut that is never pasted loses nothing.
    CopyModule();
    m_clipboard.nMode = 2;
    m_clipboard.ptCutCell = m_selection.curCell;
}

void CRemoteIoConfigDlg::CopyModule()
{
    if (m_selection.nKind != kModule || m_selection.nIndex < 0 || m_selection.nIndex >= kModuleCount)
        return;
    m_clipboard.nMode = 1;
    // The clipboard holds its own copy, so a paste gives the module as it was at this moment, even
    // if the record is edited or deleted later.
    CopyIoModuleRecord(&m_clipboard.module, &std::as_const(m_station.modules)[m_selection.nIndex]);
    // The address of the record inside the station. PasteModule uses it after a cut to find the
    // source again.
    m_clipboard.pSource = &m_station.modules[m_selection.nIndex];
}

void CRemoteIoConfigDlg::PasteModule()
{
    // Needs a filled clipboard and a valid slot, empty or occupied; racks and the adapter are no
    // targets.
    if (m_clipboard.nMode == 0 || (m_selection.nKind != kEmptySlot && m_selection.nKind != kModule)
        || m_selection.nIndex < 0 || m_selection.nIndex >= kModuleCount)
        return;
    // Serial modules are accepted in the main rack, number 0, and nowhere else. The check precedes
    // any change, so a refusal leaves the clipboard and station as they were.
    if (m_clipboard.module.nConfigModuleId == CIoModuleRecord::kSerialModuleId && m_selection.nSelectedRack > 0) {
        AfxMessageBox(IDS_SCM_MASTER_RACK_ONLY, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const int target = m_selection.nIndex;
    // A source index is looked up for a cut. For a copy it stays kNoRecord, so a copied module can
    // be pasted onto its own slot like onto any other.
    const int source = m_clipboard.nMode == 2 ? FindModuleIndex(m_clipboard.pSource) : kNoRecord;
    if (source == target) {
        // Pasted back where it was cut: the module stays, the clipboard is emptied.
        m_clipboard.nMode = 0;
        m_clipboard.pSource = nullptr;
        return;
    }
    // Asked after the test for pasting back in place, so that case does not bring up a question
    // about overwriting the module with itself.
    if (m_selection.nKind == kModule
        && AfxMessageBox(IDS_MODULE_OVERWRITE_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CopyIoModuleRecord(&m_station.modules[target], &m_clipboard.module);
    m_selection.nKind = kModule;
    CRgn cells;
    if (m_clipboard.nMode == 2) {
        // The source is cleared only while it still holds the cut module: a drag, a swap, a rack change or a
        // delete may have put another module there since.
        if (source != kNoRecord && SameModule(std::as_const(m_station.modules)[source], m_clipboard.module))
            ClearIoModuleRecord(&m_station.modules[source]);
        // A cut can be pasted once. A copy leaves the clipboard filled and can be pasted
        // repeatedly.
        m_clipboard.nMode = 0;
        m_clipboard.pSource = nullptr;
        // The region covers both the cell the module left and the one it arrived in, so the
        // invalidation below repaints the two together.
        SetSelectionRegion(&m_picture.rgnSelection, m_clipboard.ptCutCell.x, m_clipboard.ptCutCell.y,
            m_selection.curCell.x, m_selection.curCell.y);
    } else {
        const CPoint cell = m_selection.curCell;
        SetSelectionRegion(&m_picture.rgnSelection, cell.x, cell.y, cell.x, cell.y);
    }
    FillRackInfoList(m_selection.curCell.y, 0);
    if (::IsWindow(m_hWnd))
        InvalidateRgn(&m_picture.rgnSelection, TRUE);
}

// ---- double click ----

void CRemoteIoConfigDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The handle is tested first because the region may not have been created yet, and PtInRegion
    // needs a valid one.
    if (m_picture.rgnPicture.GetSafeHandle() == nullptr || !m_picture.rgnPicture.PtInRegion(point)) {
        CDialog::OnLButtonDblClk(nFlags, point);
        return;
    }
    // The hit test updates m_selection from the point; the kind, index and rack read below are its
    // result.
    if (!HitTestKeepingSelection(point)) {
        CDialog::OnLButtonDblClk(nFlags, point);
        return;
    }
    m_selection.prevCell = m_selection.curCell;
    const int index = m_selection.nIndex;
    const bool validIndex = index >= 0 && index < kModuleCount;
    const CStationPlacement placement = GetStationPlacement();

    // While monitoring, a double click never edits: a module opens the monitor dialog, and
    // everything else goes straight to the default handling.
    if (m_monitor.bMonitoring) {
        if (m_selection.nKind == kModule && validIndex) {
            // The monitor pauses: a request the engine has taken finishes there and its reply is dropped.
            m_request.nState = 0;
            ExplicitMailbox::Withdraw();
            // A node that is not placed in a scanner's tables falls back to the start of the
            // general input and output tables.
            const int baseIn = placement.bPlaced ? placement.nInputBase : kInputTable;
            const int baseOut = placement.bPlaced ? placement.nOutputBase : kOutputTable;
            // Poll starts are halved from bytes to words, because the addresses below count words:
            // a start of 8 becomes 4.
            const int pollIn = placement.nPollInStart / 2;
            const int pollOut = placement.nPollOutStart / 2;
            const CIoModuleRecord& module = std::as_const(m_station.modules)[index];
            m_moduleMonitorDlg.m_nMacId = m_nMacId;
            m_moduleMonitorDlg.m_pStation = &m_station;
            m_moduleMonitorDlg.m_nModuleIndex = index;
            m_moduleMonitorDlg.m_pEditor = this;
            m_moduleMonitorDlg.m_pDoc = GetDocument();
            CopyIoModuleRecord(&m_moduleMonitorDlg.m_module, &module);
            // Without offset mapping the address follows from the module order; with it, from the
            // module's own offset. With baseIn = 100, pollIn = 4 and an input sum of 3, the first
            // form gives 100 + 1 + 4 + 3 = 108. A mapped offset of 3 gives 100 + 4 + 3 = 107.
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
            if (m_monitor.bMonitoring)
                m_request.nState = kRequestMonitor;
            RepaintModuleArea();
        }
        CDialog::OnLButtonDblClk(nFlags, point);
        return;
    }

    switch (m_selection.nKind) {
    case kMainRack:
    case kExtensionRack:
        // A rack reacts just when it carries the difference mark; the question is skipped for an
        // unmarked one.
        if (m_station.racks[std::clamp(m_selection.nSelectedRack, 0, kRackCount - 1)].nReserved1 != 0
            && AfxMessageBox(IDS_RACK_DIFFERENT_QUESTION, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
            // The user has already agreed in the box above, so the flag makes OnUpdateFromScan
            // skip its own question.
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
        // A marked module is first replaced by the scanned one after a confirmation. An unmarked
        // one opens the dialog only if its id has a known name.
        if (std::as_const(m_station.modules)[index].bMark != 0) {
            if (AfxMessageBox(IDS_MODULE_ABNORMAL_QUESTION, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
                break;
            m_bUpdateRequested = 1;
            OnUpdateFromScan();
            // The scan may have found the slot empty, and the update then leaves no module to
            // configure.
            if (!IsConfigured(std::as_const(m_station.modules)[index]))
                break;
        } else if (GetModuleName(std::as_const(m_station.modules)[index].nConfigModuleId).IsEmpty()) {
            break;
        }
        const CIoModuleRecord& module = std::as_const(m_station.modules)[index];
        // Measured now because the record is overwritten before the comparison after the dialog.
        const int wordsBefore = m_station.bOffsetMapping != 0 ? SumMappedParamWords(module) : 0;
        m_moduleConfigDlg.m_nMacId = m_nMacId;
        m_moduleConfigDlg.m_pStation = &m_station;
        m_moduleConfigDlg.m_nModuleIndex = index;
        // The dialog edits a copy, and this method writes it back to the station just after OK.
        CopyIoModuleRecord(&m_moduleConfigDlg.m_module, &module);
        if (m_station.bOffsetMapping == 0) {
            // Same two address forms as in the monitor, but from the station's own bases: base 100
            // and an input sum of 3 give 104, a mapped offset of 3 gives 103.
            m_moduleConfigDlg.m_nInputStart = m_station.nInputBase + 1 + SumInputLength(index);
            m_moduleConfigDlg.m_nOutputStart = m_station.nOutputBase + 1 + SumOutputLength(index);
        } else {
            m_moduleConfigDlg.m_nInputStart = m_station.nInputBase + module.nInputDOffset;
            m_moduleConfigDlg.m_nOutputStart = m_station.nOutputBase + module.nOutputDOffset;
        }
        if (m_moduleConfigDlg.DoModal() == IDOK) {
            CIoModuleRecord& record = m_station.modules[index];
            CopyIoModuleRecord(&record, &m_moduleConfigDlg.m_module);
            // The totals depend on the lengths in the record, so they are recalculated after it is
            // written back.
            m_station.nOutputBytes = GetStationOutputSize();
            m_station.nInputBytes = GetStationInputSize();
            if (SumMappedParamWords(record) > wordsBefore) {
                // The module's words grew: its old place would overlap the next module's.
                record.nInputDOffset = 0;
                record.nOutputDOffset = 0;
                FillRackInfoList(m_selection.curCell.y, m_selection.curCell.x);
            }
            InvalidateRgn(&m_picture.rgnSelection, TRUE);
        }
        RepaintModuleArea();
        break;
    }
    default: break;
    }
    // Runs after every case of the switch, also after a cancel, so the list matches whatever the
    // dialogs and updates left behind.
    FillRackInfoList(m_selection.curCell.y, m_selection.curCell.x);
    CDialog::OnLButtonDblClk(nFlags, point);
}

// ---- Update from a scan and Clear-Addr ----

void CRemoteIoConfigDlg::OnUpdateFromScan()
{
    // The flag is spent on the first use, so a later call from the menu asks again.
    if (m_bUpdateRequested) {
        m_bUpdateRequested = 0;
    } else if (AfxMessageBox(IDS_UPDATE_QUESTION, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        return;
    }
    if (m_selection.nKind == kMainRack || m_selection.nKind == kExtensionRack) {
        const int rack = std::clamp(m_selection.nSelectedRack, 0, kRackCount - 1);
        // The scan found no rack at this position, so the station's rack is removed, or emptied if
        // it is the main rack. Otherwise its type is changed to the scanned one.
        if (m_scan.racks[rack].nRackId == kNoRack) {
            // Record range of the rack, last excluded: with 8 slots in front and 4 of its own it
            // covers records 8 to 11. The upper end is limited to the record array.
            const int first = CountSlots(0, rack - 1);
            const int last = std::min(first + GetRackSlotCount(m_station.racks[rack].nRackId), kModuleCount);
            bool configured = false;
            for (int m = first; m < last; ++m)
                configured = configured || IsConfigured(std::as_const(m_station.modules)[m]);
            // A rack without configured modules goes without a question, as nothing is lost.
            if (configured && AfxMessageBox(IDS_MODULES_DELETED_QUESTION, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
                return;
            if (m_selection.nKind == kMainRack)
                ClearMainRackModules(first, last);
            else
                DeleteSelection();
        } else {
            // ChangeRackType reads the new type from the selection. It may still ask on its own
            // when the scanned rack is smaller and modules would vanish.
            m_selection.nNewRackType = m_scan.racks[rack].nRackId;
            ChangeRackType(rack);
        }
    } else if (m_selection.nKind == kModule && m_selection.nIndex >= 0 && m_selection.nIndex < kModuleCount) {
        CIoModuleRecord& module = m_station.modules[m_selection.nIndex];
        // Takes over the scanned module at the same index, which assumes that both stations count
        // their slots alike up to there.
        CopyIoModuleRecord(&module, &m_scan.modules[m_selection.nIndex]);
        // The mark is reset after the copy: the record now equals the scanned one, and a further
        // double click should open the configuration, not the question.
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
            // Records are cleared in place and the rack keeps its type and slots, so modules in
            // the racks behind it keep their indexes.
            ClearIoModuleRecord(&m_station.modules[m]);
            m_station.modules[m].bMark = 0;
        }
    m_station.racks[0].nReserved1 = 0;
    FillRackInfoList(0, 0);
    RepaintModuleArea();
}

// Resets the mapped addresses of all configured modules to 0 and leaves the modules themselves
// alone. There is no question beforehand.
void CRemoteIoConfigDlg::OnClearAddr()
{
    for (int m = 0; m < kModuleCount; ++m) {
        // Passes over empty slots before the writable access below.
        if (!m_station.modules.HasStorage(m) || !IsConfigured(std::as_const(m_station.modules)[m]))
            continue;
        CIoModuleRecord& module = m_station.modules[m];
        module.nInputDOffset = 0;
        module.nOutputDOffset = 0;
        // A serial module keeps further start addresses in its own data range table; they are
        // reset too, or it would stay partly mapped.
        if (module.nConfigModuleId == CIoModuleRecord::kSerialModuleId && module.pSerial != nullptr) {
            module.pSerial->nDRange[serialrange::kSerialInStart] = 0;
            module.pSerial->nDRange[serialrange::kSerialOutStart] = 0;
        }
    }
    // The selected rack's list (the main rack's without a selection) from its first row.
    FillRackInfoList(m_selection.curCell.y, 0);
    if (::IsWindow(m_hWnd)) {
        Invalidate();
        UpdateWindow();
    }
}

// ---- run commands ----

void CRemoteIoConfigDlg::OnRunCommand(UINT nID)
{
    // Run and Stop act on whatever is selected, adapter or module. The numbered adapter commands
    // ignore the selection.
    const bool runOrStop = nID == ID_STATION_RUN || nID == ID_STATION_STOP;
    // The comparison relies on the order of the command ids: the adapter commands RUN1 to RUN4
    // come first in the range handled here, all others lie above RUN4.
    const bool adapter = nID <= ID_STATION_ADAPTER_RUN4 || (runOrStop && m_selection.nKind == kAdapter);
    const bool module = (runOrStop || nID == ID_STATION_MODULE_RUN0) && m_selection.nKind == kModule
        && m_selection.nIndex >= 0 && m_selection.nIndex < kModuleCount
        && IsConfigured(std::as_const(m_station.modules)[m_selection.nIndex]);
    if (!adapter && !module)
        return;
    // The adapter commands give 1 to 4 by their distance from RUN1, so RUN3 gives 2 + 1 = 3. Run
    // gives 1, Stop 2 and the module's RUN0 gives 0.
    const int value = nID <= ID_STATION_ADAPTER_RUN4 ? static_cast<int>(nID - ID_STATION_ADAPTER_RUN1) + 1
        : nID == ID_STATION_RUN                        ? 1
        : nID == ID_STATION_STOP                       ? 2
                                                       : 0;
    // Keeps the slot, attribute and state of the interrupted request; this has to happen before
    // they are overwritten below.
    m_request.nSavedSlot = m_request.nCurrentSlot;
    m_request.nSavedAttribute = m_request.nCurrentAttribute;
    m_request.nSavedState = m_request.nState;
    if (adapter) {
        m_station.nRunCommand = value;
        m_request.nNextState = kRequestAdapterRun;
    } else {
        // Request slots count from 1 and records from 0: record 0 is slot 1.
        m_request.nCurrentSlot = static_cast<BYTE>(m_selection.nIndex + 1);
        m_station.modules[m_selection.nIndex].nModuleC = value;
        m_request.nNextState = kRequestModuleRun;
    }
    // The value must be in the attribute table before the request for this attribute is built.
    m_station.attributes[kRunAttribute] = value;
    m_request.nCurrentAttribute = kRunAttribute;
    // The next idle tick sends it; a request the engine has taken finishes first.
    ExplicitMailbox::Withdraw();
    if (nID == ID_STATION_MODULE_RUN0) {
        m_request.nState = kRequestModuleRun;
        RepaintModuleArea();
    }
}

// ---- adapter setup ----

void CRemoteIoConfigDlg::OpenAdapterSetup()
{
    // The dialog gets a copy of the station to edit and a pointer to the real one, into which OK
    // writes the settings.
    CopyRemoteIoStation(&m_rtuSetupDlg.m_station, &m_station);
    m_rtuSetupDlg.m_nMacId = m_station.nMacId;
    m_rtuSetupDlg.m_pEditorStation = &m_station;
    // Where the adapter's data start: the node's places in its scanner's tables, in words.
    const CStationPlacement placement = GetStationPlacement();
    m_rtuSetupDlg.m_starts.bPlaced = placement.bPlaced;
    // Poll starts are in bytes and the bases in words: base 100 and a poll start of 10 give 105.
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
