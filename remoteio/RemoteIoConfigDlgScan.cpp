// Scan: the adapter's attributes (state 1) compared with the edited station's racks, then every slot's module
// (state 5) compared with the station's record of it; differences are marked, modules found in empty slots taken in.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "online/ExplicitRequestBlock.h"
#include "remoteio/StationRequestStates.h"

#include <utility>

namespace {

using enum stationrequest::State;

// Runs a scan as a chain of request and reply. StartScan empties the scan result and waits in the
// modal progress, while each reply stores one word in m_station.attributes and chooses the next
// attribute or slot. The last adapter reply compares rack types, may change the edited racks, and
// starts the module walk, whose replies fill m_scan.modules and mark, refresh or fill the
// station's records. Both phases share the one attribute table, so its words must be taken into
// fields before BeginModuleWalk clears it.
constexpr int kFirstPowerId = 25;
// Marks for a configured slot that differs from the scan: 2 when no module was found there, 1 when
// another module was. EnableRuntimeMenu offers Update for a module whose mark is not 0.
constexpr BYTE kMissingMark = 2;
constexpr BYTE kOtherMark = 1;

} // namespace

void CRemoteIoConfigDlg::OnScan() { StartScan(); }

void CRemoteIoConfigDlg::StartScan()
{
    // Starts at 1: the main rack's scanned type is not reset here but overwritten, like the
    // others, when the last adapter attribute arrives.
    for (int r = 1; r < kRackCount; ++r) {
        CRackRecord& rack = m_scan.racks[r];
        rack.nRackId = kNoRack;
        rack.nPowerId = 0;
        rack.szRackText[0] = 0;
        rack.slots.Clear();
    }
    for (CIoModuleRecord& module : m_scan.modules)
        ClearIoModuleRecord(&module);
    m_request.nCurrentAttribute = 1;
    m_request.nCurrentSlot = 1;
    ClearStationAttributeTable(&m_station);
    BeginRequest(kScanAdapterState);
    const INT_PTR result = RunProgress(kModuleCount, 0);
    if (result == IDOK) {
        // A scan never reaches the download states 2 and 6 (its modal progress keeps the editor's controls
        // disabled), so this clearing of the configuration is not met in practice.
        if (m_request.nState == 2 || m_request.nState == 6)
            RequestSetDefault();
        else
            EndOnlineOperation();
    } else {
        RepairAfterCancel();
        EndOnlineOperation();
    }
    RepaintNow();
}

void CRemoteIoConfigDlg::ApplyAdapterAttributes()
{
    ApplyCommonAdapterAttributes();
    m_station.nAdapterStatus = static_cast<BYTE>(m_station.attributes[5] & 0xFF);
    // By now the edited racks have the adapter's types, so marks left by an earlier declined
    // comparison are dropped.
    for (CRackRecord& rack : m_station.racks)
        rack.nReserved1 = 0;
}

void CRemoteIoConfigDlg::ApplyCommonAdapterAttributes()
{
    const int* table = m_station.attributes;
    m_station.nInputBytes = table[1];
    m_station.nOutputBytes = table[2];
    m_station.nFirmwareVersion = table[3];
    m_station.nAdapterC = table[4];
    m_station.nRunCommand = table[6];
    m_station.bSoftwareBaudEnable = static_cast<BYTE>(table[8]);
    m_station.nSoftwareBaud = static_cast<BYTE>(table[9]);
    m_station.nOfflineAction = static_cast<BYTE>(table[10]);
    m_station.nRackCount = static_cast<BYTE>(table[16]);
    for (int r = 0; r < kRackCount; ++r) {
        // The adapter reports slot counts, not types, so each count is converted. Rack r has its
        // count at kFirstSlotCountAttribute + r and its power id at 25 + r: rack 2's power id is
        // attribute 27.
        m_station.racks[r].nRackId = CStationOperations::SlotCountToRackType(table[kFirstSlotCountAttribute + r]);
        m_station.racks[r].nPowerId = table[kFirstPowerId + r];
    }
}

void CRemoteIoConfigDlg::RepairAfterCancel()
{
    RepairUncheckedMainRack();
    m_selection.curCell = CPoint(0, 0);
    RedrawPicture();
}

void CRemoteIoConfigDlg::RepaintNow()
{
    RedrawPicture();
    if (::IsWindow(GetSafeHwnd()))
        UpdateWindow();
}

// Replaces the placeholder type of a main rack that was not checked by type 1 and returns TRUE
// only when it did so.
BOOL CRemoteIoConfigDlg::RepairUncheckedMainRack()
{
    int& mainRack = m_station.racks[0].nRackId;
    if (mainRack != kUncheckedRackType)
        return FALSE;
    mainRack = 1;
    RedrawPicture();
    return TRUE;
}

// Handles one adapter attribute per reply. Until the last one it only moves on to the next; the
// last triggers the rack comparison and, unless the user declines, the module walk.
void CRemoteIoConfigDlg::OnScanAdapterReply(const ExplicitReplyRecord& reply)
{
    StepProgress(IDS_SCANNING_ADAPTER);
    const int attribute = m_request.nCurrentAttribute;
    StoreReplyWord(reply);
    if (attribute < kLastAdapterAttribute) {
        // The order is 1 to 10, 14, 16, then one by one up to kLastAdapterAttribute: 11 to 13 and
        // 15 are skipped.
        m_request.nCurrentAttribute = attribute == 10 ? 14 : attribute == 14 ? 16 : attribute + 1;
        return;
    }

    bool same = true;
    for (int r = 0; r < kRackCount; ++r) {
        m_scan.racks[r].nRackId = CStationOperations::SlotCountToRackType(m_station.attributes[kFirstSlotCountAttribute + r]);
        same = same && m_scan.racks[r].nRackId == m_station.racks[r].nRackId;
    }
    if (!same) {
        // Nothing is posted while the question is open: its modal loop runs this dialog's timer.
        m_request.nState = 0;
        if (AfxMessageBox(IDS_RACK_DIFFERENT_QUESTION, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
            // The racks stay as edited, each one the adapter has otherwise marked: its Update (or a double click)
            // takes the scanned type later.
            for (int r = 0; r < kRackCount; ++r)
                m_station.racks[r].nReserved1 = m_scan.racks[r].nRackId != m_station.racks[r].nRackId ? 1 : 0;
            EndOnlineOperation();
            CloseProgress();
            return;
        }
        // The current cell is unset first, because a rack change can remove the slot it points at.
        m_selection.curCell = CPoint(-1, -1);
        for (int r = 0; r < kRackCount; ++r) {
            if (m_scan.racks[r].nRackId == m_station.racks[r].nRackId)
                continue;
            // The adapter says what is mounted: modules of vanishing slots go without a question.
            m_bNoRackQuestion = 1;
            m_selection.nNewRackType = m_scan.racks[r].nRackId;
            ChangeRackType(r);
            m_bNoRackQuestion = 0;
        }
    }
    // Must come before BeginModuleWalk, which clears the table these fields are read from.
    ApplyAdapterAttributes();
    RedrawPicture();
    BeginModuleWalk(kScanModuleState, 1, IDS_SCANNING_MODULES, 1);
}

void CRemoteIoConfigDlg::BeginModuleWalk(int nState, int nAttribute, UINT nText, int nPos)
{
    ClearStationAttributeTable(&m_station);
    m_request.nState = nState;
    m_request.nCurrentSlot = 1;
    m_request.nCurrentAttribute = nAttribute;
    StepProgress(nText);
    if (m_request.pProgressDlg != nullptr)
        m_request.pProgressDlg->SetCount(SlotWalkEnd(), nPos);
}

// Stores the word under the attribute being asked for. An attribute outside 1 to kAttributeCount -
// 1 is not stored, but its word is still returned.
int CRemoteIoConfigDlg::StoreReplyWord(const ExplicitReplyRecord& reply)
{
    const int word = ReplyWord(reply);
    if (m_request.nCurrentAttribute >= 1 && m_request.nCurrentAttribute < CRemoteIoStation::kAttributeCount)
        m_station.attributes[m_request.nCurrentAttribute] = word;
    return word;
}

// Walks a slot through attributes 1, 2, 3 and 8. A zero word at attribute 1 means an empty slot
// and ends it at once; otherwise the reply to 8 completes the record and the comparison.
void CRemoteIoConfigDlg::OnScanModuleReply(const ExplicitReplyRecord& reply)
{
    const int slot = m_request.nCurrentSlot;
    StepProgress(IDS_SCANNING_MODULES, slot);
    const int attribute = m_request.nCurrentAttribute;
    const int word = StoreReplyWord(reply);
    // Slots count from 1, records from 0: slot 1 is record 0.
    const int index = slot - 1;
    if (index < 0 || index >= kModuleCount) {
        EndOnlineOperation();
        CloseProgress();
        return;
    }
    const bool configured = std::as_const(m_station.modules)[index].nConfigModuleId != 0;
    bool slotDone = false;
    switch (attribute) {
    case 1:
        if (word != 0) {
            m_request.nCurrentAttribute = 2;
            break;
        }
        // No module in the slot.
        if (configured) {
            m_station.modules[index].bMark = kMissingMark;
            FillModuleFromScan(&m_scan.modules[index]);
            RedrawPicture();
        }
        slotDone = true;
        break;
    case 2: m_request.nCurrentAttribute = 3; break;
    case 3: m_request.nCurrentAttribute = 8; break;
    default: {
        CIoModuleRecord& scanned = m_scan.modules[index];
        FillModuleFromScan(&scanned);
        if (configured && scanned.nConfigModuleId == m_station.modules[index].nConfigModuleId) {
            // Same module as configured: only its version is taken over, the rest of the edited
            // record stays.
            m_station.modules[index].nVersion = scanned.nVersion;
        } else if (configured) {
            m_station.modules[index].bMark = scanned.nModuleId == 0 ? kMissingMark : kOtherMark;
        } else {
            // The module found in an empty slot is taken into the station.
            CIoModuleRecord& record = m_station.modules[index];
            FillModuleFromScan(&record);
            record.bMark = 0;
        }
        RedrawPicture();
        // A module taken into an empty slot changes the station's totals, so both sizes are
        // computed again from the records.
        m_station.nOutputBytes = GetStationOutputSize();
        m_station.nInputBytes = GetStationInputSize();
        slotDone = true;
        break;
    }
    }
    if (!slotDone)
        return;
    // The next slot starts again at attribute 1; after the last slot the operation ends and the
    // progress closes, which lets StartScan continue.
    if (slot + 1 <= SlotWalkEnd()) {
        m_request.nCurrentSlot = static_cast<BYTE>(slot + 1);
        m_request.nCurrentAttribute = 1;
        m_request.nState = kScanModuleState;
        return;
    }
    EndOnlineOperation();
    FillRackInfoList(m_selection.nSelectedRack, 0);
    CloseProgress();
}
