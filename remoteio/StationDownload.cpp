// The station download after the configuration handshake: the adapter's attributes (state 2), each slot's module
// attributes (state 6) and parameter words (state 13), slot after slot, then the commit (state 17).
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "model/StationOperations.h"
#include "online/ExplicitRequestBlock.h"

#include <utility>

namespace {

constexpr int kDownloadModuleState = 6;
constexpr int kDownloadParameterState = 13;
constexpr int kCommitState = 17;
// The reply to this attribute ends the adapter's part of the download and starts the walk over the
// slots.
constexpr int kLastAdapterAttribute = 32;
constexpr int kSlotAttribute = 4;
constexpr int kSerialWriteState = 19;
constexpr int kSerialReadState = 20;
constexpr int kSerialCloseState = 22;
constexpr int kDiscardState = 18;

} // namespace

// Returns nSlot itself while it lies in 1 ... SlotWalkEnd(), else 0. As a side effect it records
// whether the slot holds a module; a return of 0 leaves that flag as it was. Slots count from 1
// and records from 0, so slot 3 looks at modules[2].
int CRemoteIoConfigDlg::NextSlot(int nSlot)
{
    if (nSlot < 1 || nSlot > SlotWalkEnd())
        return 0;
    m_bSlotConfigured = std::as_const(m_station.modules)[nSlot - 1].nConfigModuleId != 0 ? 1 : 0;
    return nSlot;
}

// Prepares the first request of a slot: state, slot number, attribute and table. A slot past the
// end of the walk selects the commit instead, which is how the slot loop ends.
void CRemoteIoConfigDlg::DownloadSlot(int nSlot)
{
    const int slot = NextSlot(nSlot);
    if (slot == 0) {
        m_nCurrentSlot = 0;
        m_nRequestState = kCommitState;
        return;
    }
    m_nCurrentSlot = static_cast<BYTE>(slot);
    m_nRequestState = kDownloadModuleState;
    m_nCurrentAttribute = kSlotAttribute;
    // The flag was set by the NextSlot call above for this same slot, so that call has to come
    // first.
    if (m_bSlotConfigured) {
        const CIoModuleRecord& module = std::as_const(m_station.modules)[slot - 1];
        BuildModuleAttributeTable(&module);
        BuildModuleAttributeList(module);
    } else {
        // An empty slot still writes its attribute 4 = 0, so the adapter learns that the slot is empty.
        ClearStationAttributeTable(&m_station);
    }
}

void CRemoteIoConfigDlg::OnDownload() { StartDownload(); }

// The mapping check and the question come before StartStationDownload, so a refusal at either
// leaves the station's request state untouched.
void CRemoteIoConfigDlg::StartDownload()
{
    if (m_station.bOffsetMapping != 0 && !IsIoMappingComplete()) {
        AfxMessageBox(IDS_MAPPING_INCOMPLETE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (AfxMessageBox(IDS_DOWNLOAD_QUESTION, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    if (!StartStationDownload())
        return;
    BeginRequest(m_nRequestState);
    if (RunProgress(kModuleCount, 0) != IDOK) {
        // Cancelled: the adapter discards what it was given once the request in flight has its answer.
        m_nNextState = kDiscardState;
        RepairUncheckedMainRack();
    }
    RedrawPicture();
}

void CRemoteIoConfigDlg::OnDownloadScmButton()
{
    if (!GetStationPlacement().bPlaced) {
        AfxMessageBox(IDS_SCM_NO_MASTER, MB_OK | MB_ICONINFORMATION);
        return;
    }
    StartSerialModuleDownload(m_nSelectionKind, m_nSelectionIndex);
}

void CRemoteIoConfigDlg::StartSerialModuleDownload(int nKind, int nIndex)
{
    // The index is range-checked before the record is read; the && order matters, since a
    // selection may be of another kind or have no valid index.
    const bool serial = nKind == kModule && nIndex >= 0 && nIndex < kModuleCount
        && std::as_const(m_station.modules)[nIndex].nConfigModuleId == CIoModuleRecord::kSerialModuleId;
    if (!serial) {
        AfxMessageBox(IDS_SCM_SELECT_MODULE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (AfxMessageBox(IDS_SCM_DOWNLOAD_QUESTION, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    // An empty request list is refused here because front() below needs an element.
    if (!BuildSerialModuleDownload(nIndex) || m_serialRequests.empty())
        return;
    m_nSerialRequestPos = 0;
    // The current request is a copy and must be set before BeginRequest, whose state depends on
    // its bWrite.
    m_serialRequest = m_serialRequests.front();
    BeginRequest(m_serialRequest.bWrite ? kSerialWriteState : kSerialReadState);
    if (RunProgress(static_cast<int>(m_serialRequests.size()), 0) == IDOK) {
        EndOnlineOperation();
    } else {
        RepairUncheckedMainRack();
        // After a cancel the operation is not ended here: the close request still has to go out,
        // and OnSerialCloseReply ends it.
        m_nNextState = kSerialCloseState;
    }
    RedrawPicture();
}

void CRemoteIoConfigDlg::OnSerialItemReply(const ExplicitReplyRecord&)
{
    if (m_pProgressDlg != nullptr)
        m_pProgressDlg->StepIt();
    // With three requests the replies give next = 1, 2 and 3; the third reaches the size and ends
    // the operation.
    const size_t next = static_cast<size_t>(m_nSerialRequestPos) + 1;
    if (next >= m_serialRequests.size()) {
        EndOnlineOperation();
        CloseProgress();
        return;
    }
    m_nSerialRequestPos = static_cast<int>(next);
    m_serialRequest = m_serialRequests[next];
    // Reads and writes may be mixed in the list, so the state is chosen anew for each request.
    m_nRequestState = m_serialRequest.bWrite ? kSerialWriteState : kSerialReadState;
}

void CRemoteIoConfigDlg::OnSerialCloseReply(const ExplicitReplyRecord&)
{
    EndOnlineOperation();
    CloseProgress();
}

// Moves on one attribute per reply and leaves the request state alone, so the next request is
// again an adapter write.
void CRemoteIoConfigDlg::OnDownloadAdapterReply(const ExplicitReplyRecord&)
{
    StepProgress(IDS_DOWNLOADING_ADAPTER);
    const int attribute = m_nCurrentAttribute;
    if (attribute < kLastAdapterAttribute) {
        // Attributes 11 ... 13 and 15 are not the configuration's: 10 goes on at 14, 14 at 16.
        const int next = attribute + 1;
        m_nCurrentAttribute = next == 11 ? 14 : next == 15 ? 16 : next;
        return;
    }
    // If the slot walk is empty, slot 1 is already out of range and DownloadSlot goes straight to
    // the commit.
    DownloadSlot(1);
}

void CRemoteIoConfigDlg::OnDownloadModuleReply(const ExplicitReplyRecord&)
{
    // An empty slot has just its one attribute to write, so 0 ends it at its first reply.
    const int next = m_bSlotConfigured ? NextModuleAttribute(m_nCurrentAttribute) : 0;
    StepProgress(IDS_DOWNLOADING_MODULE, m_nCurrentSlot);
    if (next != 0) {
        m_nCurrentAttribute = next;
        return;
    }
    const int index = m_nCurrentSlot - 1;
    if (m_bSlotConfigured && index >= 0 && index < kModuleCount && SumParamWords(m_station.modules[index]) > 0) {
        // The clear must precede the build, or it would wipe the parameter image just made.
        ClearStationAttributeTable(&m_station);
        BuildParameterImage(m_station.modules[index], m_station.attributes);
        m_nRequestState = kDownloadParameterState;
        m_nCurrentAttribute = 1;
        return;
    }
    DownloadSlot(m_nCurrentSlot + 1);
}

// Steps through the slot's parameter attributes, starting from 1, then goes to the next slot.
void CRemoteIoConfigDlg::OnDownloadParameterReply(const ExplicitReplyRecord&)
{
    if (m_pProgressDlg != nullptr)
        m_pProgressDlg->StepIt();
    const int index = m_nCurrentSlot - 1;
    const int count = index >= 0 && index < kModuleCount ? CountDoubleWordParams(m_station.modules[index]) : 0;
    // The walk runs to count + 1: with a count of 2, attributes 1, 2 and 3 are written, and the
    // reply to 3 moves on. The second test keeps the number below kAttributeCount.
    if (m_nCurrentAttribute <= count && m_nCurrentAttribute < CRemoteIoStation::kAttributeCount - 1) {
        ++m_nCurrentAttribute;
        return;
    }
    DownloadSlot(m_nCurrentSlot + 1);
}
