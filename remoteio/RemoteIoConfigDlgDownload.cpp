// The station download after the configuration handshake: the adapter's attributes (state 2), each slot's module
// attributes (state 6) and parameter words (state 13), slot after slot, then the commit (state 17).
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "model/StationOperations.h"
#include "online/ExplicitRequestBlock.h"
#include "remoteio/StationRequestStates.h"

#include <utility>

namespace {

using enum stationrequest::State;

} // namespace

// Checks a slot number and records in bSlotConfigured whether the slot holds a module. Empty slots
// are not skipped: the number is returned unchanged, and 0 means the walk is over. Slot 3 reads
// record 2.
int CRemoteIoConfigDlg::NextSlot(int nSlot)
{
    if (nSlot < 1 || nSlot > SlotWalkEnd())
        return 0;
    m_request.bSlotConfigured = std::as_const(m_station.modules)[nSlot - 1].nConfigModuleId != 0 ? 1 : 0;
    return nSlot;
}

// Prepares the first request of a slot. It is called with slot 1 after the last adapter attribute
// and with the current slot + 1 when a slot is finished, which makes the replies drive the walk.
void CRemoteIoConfigDlg::DownloadSlot(int nSlot)
{
    const int slot = NextSlot(nSlot);
    // Past the last slot the download moves on to the commit instead of another module.
    if (slot == 0) {
        m_request.nCurrentSlot = 0;
        m_request.nState = kCommitState;
        return;
    }
    m_request.nCurrentSlot = static_cast<BYTE>(slot);
    m_request.nState = kDownloadModuleState;
    // Each slot starts with the module id; OnDownloadModuleReply chooses the attributes after it.
    m_request.nCurrentAttribute = kModuleIdAttribute;
    if (m_request.bSlotConfigured) {
        const CIoModuleRecord& module = std::as_const(m_station.modules)[slot - 1];
        BuildModuleAttributeTable(&module);
        BuildModuleAttributeList(module);
    } else {
        // An empty slot still writes its attribute 4 = 0, so the adapter learns that the slot is empty.
        ClearStationAttributeTable(&m_station);
    }
}

void CRemoteIoConfigDlg::OnDownload() { StartDownload(); }

void CRemoteIoConfigDlg::StartDownload()
{
    // Mapping is checked just when the station uses offsets, since otherwise addresses follow from
    // the module order. The check comes before the question and any traffic.
    if (const int unmapped = m_station.bOffsetMapping != 0 ? FirstUnmappedModule() : kNoRecord; unmapped != kNoRecord) {
        // The module to configure is the one selected when the box tells the user to configure it.
        SelectModuleRecord(unmapped);
        AfxMessageBox(IDS_MAPPING_INCOMPLETE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (AfxMessageBox(IDS_DOWNLOAD_QUESTION, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    if (!StartStationDownload())
        return;
    // The first state is the one StartStationDownload has left in the request.
    BeginRequest(m_request.nState);
    // The progress dialog stays open while the reply handlers carry the download forward; a result
    // other than IDOK means it was cancelled.
    if (RunProgress(kModuleCount, 0) != IDOK) {
        // Cancelled: the adapter discards what it was given once the request in flight has its answer.
        m_request.nNextState = kDiscardState;
        RepairUncheckedMainRack();
    }
    RedrawPicture();
}

void CRemoteIoConfigDlg::OnDownloadScmButton()
{
    // A serial download needs the node placed under a master, so this is settled before the
    // selection is examined.
    if (!GetStationPlacement().bPlaced) {
        AfxMessageBox(IDS_SCM_NO_MASTER, MB_OK | MB_ICONINFORMATION);
        return;
    }
    StartSerialModuleDownload(m_selection.nKind, m_selection.nIndex);
}

void CRemoteIoConfigDlg::StartSerialModuleDownload(int nKind, int nIndex)
{
    // The index range is tested before the record is read, and the module must be of the serial
    // type.
    const bool serial = nKind == kModule && nIndex >= 0 && nIndex < kModuleCount
        && std::as_const(m_station.modules)[nIndex].nConfigModuleId == CIoModuleRecord::kSerialModuleId;
    if (!serial) {
        AfxMessageBox(IDS_SCM_SELECT_MODULE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (AfxMessageBox(IDS_SCM_DOWNLOAD_QUESTION, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    // Builds the complete list of requests in advance. If that fails or yields nothing, no online
    // operation is begun.
    if (!BuildSerialModuleDownload(nIndex) || m_serial.requests.empty())
        return;
    // Position, busy count and error flag are reset before the first request goes out, because the
    // reply handlers depend on them.
    m_serial.nModuleIndex = nIndex;
    m_serial.nRequestPos = 0;
    m_serial.nBusyReplies = 0;
    m_serial.bErrorShown = 0;
    m_serial.request = m_serial.requests.front();
    BeginRequest(m_serial.request.bWrite ? kSerialWriteState : kSerialReadState);
    // A state of 0 means no request is active any more, so there is no object left to close.
    if (RunProgress(static_cast<int>(m_serial.requests.size()), 0) != IDOK && m_request.nState != 0) {
        // Cancelled: the module is told to close the object of the current item.
        RepairUncheckedMainRack();
        m_request.nNextState = kSerialCloseState;
    }
    RedrawPicture();
}

namespace {

// Keeps the request timer's ticks out while a serial reply's handler runs.
struct SerialHandlerScope {
    // The destructor clears the flag on each return path. The scope matters because message boxes
    // and dialogs opened in a handler keep dispatching messages, timer ticks included.
    explicit SerialHandlerScope(BYTE& flag) : flag_(flag) { flag_ = 1; }
    ~SerialHandlerScope() { flag_ = 0; }
    BYTE& flag_;
};

} // namespace

// Moves to the next item and sets its state. At the end of the list it returns FALSE and changes
// nothing, which tells the caller to finish. With 5 items, position 4 is the last.
BOOL CRemoteIoConfigDlg::NextSerialItem()
{
    const size_t next = static_cast<size_t>(m_serial.nRequestPos) + 1;
    if (next >= m_serial.requests.size())
        return FALSE;
    m_serial.nRequestPos = static_cast<int>(next);
    m_serial.request = m_serial.requests[next];
    m_request.nState = m_serial.request.bWrite ? kSerialWriteState : kSerialReadState;
    // The busy limit applies to one item, so its count starts anew here.
    m_serial.nBusyReplies = 0;
    if (m_request.pProgressDlg != nullptr) {
        m_request.pProgressDlg->SetText(CString(MAKEINTRESOURCE(IDS_SCM_DOWNLOADING)));
        m_request.pProgressDlg->SetCount(static_cast<int>(m_serial.requests.size()), m_serial.nRequestPos + 1);
    }
    return TRUE;
}

void CRemoteIoConfigDlg::FinishSerialDownload()
{
    // The online operation and the progress dialog are ended before the summary opens, as that
    // dialog waits for the user.
    EndOnlineOperation();
    FinishProgress();
    int slot = 0;
    int rack = 0;
    // If the index cannot be translated, both numbers are shown as 0 instead of a half-filled
    // result.
    if (!ModuleIndexToSlot(m_serial.nModuleIndex, slot, rack))
        slot = rack = 0;
    m_serialDownloadInfoDlg.m_nSlot = slot;
    m_serialDownloadInfoDlg.m_nRack = rack;
    m_serialDownloadInfoDlg.m_nCom1Flags = static_cast<int>(m_serial.nCom1Summary);
    m_serialDownloadInfoDlg.m_nCom2Flags = static_cast<int>(m_serial.nCom2Summary);
    m_serialDownloadInfoDlg.m_nGroupFlags = static_cast<int>(m_serial.nGroupSummary);
    m_serialDownloadInfoDlg.DoModal();
}

void CRemoteIoConfigDlg::ShowSerialException()
{
    // While the message is open, further exceptions return at once, so boxes do not pile up.
    if (m_serial.bExceptionOpen)
        return;
    m_serial.bExceptionOpen = 1;
    AfxMessageBox(IDS_SCM_EXCEPTION, MB_OK | MB_ICONEXCLAMATION);
    m_serial.bExceptionOpen = 0;
}

BOOL CRemoteIoConfigDlg::CountSerialBusy()
{
    // With a limit of 200, replies 1 to 200 return FALSE and the item is repeated; the 201st ends
    // the download with an error and returns TRUE.
    if (++m_serial.nBusyReplies <= kSerialBusyLimit)
        return FALSE;
    m_serial.nBusyReplies = 0;
    EndOnlineOperation();
    AfxMessageBox(IDS_SCM_DOWNLOAD_ERROR, MB_OK | MB_ICONEXCLAMATION);
    FinishProgress();
    return TRUE;
}

void CRemoteIoConfigDlg::OnSerialItemWritten(const ExplicitReplyRecord& reply)
{
    SerialHandlerScope scope(m_serial.bInHandler);
    if (m_request.pProgressDlg != nullptr)
        m_request.pProgressDlg->StepIt();
    // The length is tested before data[0] is read. Returning without changing the state or
    // position is what makes the same item go out again.
    if (reply.dataLength == 0) {
        // No answer code: the module did not take it; the item goes again, within the busy limit.
        CountSerialBusy();
        return;
    }
    if (reply.data[0] == kSerialAnswerException) {
        // The item was not taken: it is written again, whether or not the message is already open.
        m_serial.nBusyReplies = 0;
        ShowSerialException();
        return;
    }
    // Any other answer code counts as accepted and moves on to the next item.
    if (!NextSerialItem())
        FinishSerialDownload();
}

void CRemoteIoConfigDlg::OnSerialItemChecked(const ExplicitReplyRecord& reply)
{
    SerialHandlerScope scope(m_serial.bInHandler);
    // An empty reply becomes -1 and ends in the busy count below, like a module that is not ready
    // yet.
    const int answer = reply.dataLength > 0 ? reply.data[0] : -1;
    if (answer == kSerialAnswerException) {
        m_serial.nBusyReplies = 0;
        ShowSerialException();
        return;
    }
    if (answer == kSerialAnswerConfirmed) {
        m_serial.nBusyReplies = 0;
        // Must precede NextSerialItem, which replaces m_serial.request with the following item.
        MarkObjectDownloaded(&m_serial.request);
        if (NextSerialItem()) {
            if (m_request.pProgressDlg != nullptr)
                m_request.pProgressDlg->StepIt();
        } else {
            FinishSerialDownload();
        }
        return;
    }
    // The refusal is shown once per download; the flag is reset when the next one starts.
    if (answer == kSerialAnswerRefused && !m_serial.bErrorShown) {
        m_serial.bErrorShown = 1;
        AfxMessageBox(IDS_SCM_CONFIG_ERROR, MB_OK | MB_ICONEXCLAMATION);
    }
    // Busy or refused: the same read-back goes again, at most 200 times in a row.
    CountSerialBusy();
}

void CRemoteIoConfigDlg::OnSerialDownloadClosed(const ExplicitReplyRecord&)
{
    SerialHandlerScope scope(m_serial.bInHandler);
    if (m_request.pProgressDlg != nullptr)
        m_request.pProgressDlg->StepIt();
    // Ends a cancelled download: unlike FinishSerialDownload, it shows no summary.
    EndOnlineOperation();
    FinishProgress();
}

void CRemoteIoConfigDlg::MarkObjectDownloaded(const CModuleRequestItem* pItem)
{
    // Just items with attribute 0xFF mark an object as downloaded; other requests leave the
    // summaries alone.
    if (pItem == nullptr || pItem->nAttribute != 0xFF)
        return;
    // Assigns object numbers to summary bits. The COM2 numbers are the COM1 numbers plus 128, for
    // example 19 and 147. Two objects per port, such as 19 and 27, set the same bit.
    const struct {
        int object;
        DWORD* word;
        DWORD bit;
    } table[] = {
        { 3, &m_serial.nGroupSummary, kGroupDownloaded },
        { 19, &m_serial.nCom1Summary, kReadBitDownloaded },
        { 20, &m_serial.nCom1Summary, kReadWordDownloaded },
        { 21, &m_serial.nCom1Summary, kWriteBitDownloaded },
        { 22, &m_serial.nCom1Summary, kWriteWordDownloaded },
        { 27, &m_serial.nCom1Summary, kReadBitDownloaded },
        { 147, &m_serial.nCom2Summary, kReadBitDownloaded },
        { 148, &m_serial.nCom2Summary, kReadWordDownloaded },
        { 149, &m_serial.nCom2Summary, kWriteBitDownloaded },
        { 150, &m_serial.nCom2Summary, kWriteWordDownloaded },
        { 155, &m_serial.nCom2Summary, kReadBitDownloaded },
    };
    // The object number is the low byte of the instance: 0x0113 gives 0x13 = 19, which sets the
    // read-bit flag for COM1.
    const int object = pItem->nInstance & 0xFF;
    for (const auto& entry : table)
        if (entry.object == object)
            *entry.word |= entry.bit;
}

void CRemoteIoConfigDlg::OnDownloadAdapterReply(const ExplicitReplyRecord&)
{
    StepProgress(IDS_DOWNLOADING_ADAPTER);
    const int attribute = m_request.nCurrentAttribute;
    if (attribute < kLastAdapterAttribute) {
        // Attributes 11 ... 13 and 15 are not the configuration's: 10 goes on at 14, 14 at 16.
        const int next = attribute + 1;
        m_request.nCurrentAttribute = next == 11 ? 14 : next == 15 ? 16 : next;
        return;
    }
    // The last adapter attribute is confirmed, so the walk over the slots begins.
    DownloadSlot(1);
}

void CRemoteIoConfigDlg::OnDownloadModuleReply(const ExplicitReplyRecord&)
{
    // An empty slot has just its id attribute to write, so 0 ends it after one reply.
    const int next = m_request.bSlotConfigured ? NextModuleAttribute(m_request.nCurrentAttribute) : 0;
    StepProgress(IDS_DOWNLOADING_MODULE, m_request.nCurrentSlot);
    if (next != 0) {
        m_request.nCurrentAttribute = next;
        return;
    }
    const int index = m_request.nCurrentSlot - 1;
    if (m_request.bSlotConfigured && index >= 0 && index < kModuleCount
        && SumParamWords(m_station.modules[index]) > 0) {
        // The attribute table is reused for the parameters and must be cleared first, or values of
        // the module attributes would remain among them.
        ClearStationAttributeTable(&m_station);
        BuildParameterImage(m_station.modules[index], m_station.attributes);
        m_request.nState = kDownloadParameterState;
        m_request.nCurrentAttribute = 1;
        return;
    }
    DownloadSlot(m_request.nCurrentSlot + 1);
}

void CRemoteIoConfigDlg::OnDownloadParameterReply(const ExplicitReplyRecord&)
{
    if (m_request.pProgressDlg != nullptr)
        m_request.pProgressDlg->StepIt();
    // Turns the slot number back into a record index; an index outside the array counts as no
    // parameters and the walk goes on.
    const int index = m_request.nCurrentSlot - 1;
    const int count = index >= 0 && index < kModuleCount ? CountDoubleWordParams(m_station.modules[index]) : 0;
    // The second condition keeps the attribute number inside the table. With a count of 3, the
    // replies for attributes 1 to 3 step on, and the reply for 4 leads to the next slot.
    if (m_request.nCurrentAttribute <= count && m_request.nCurrentAttribute < CRemoteIoStation::kAttributeCount - 1) {
        ++m_request.nCurrentAttribute;
        return;
    }
    DownloadSlot(m_request.nCurrentSlot + 1);
}
