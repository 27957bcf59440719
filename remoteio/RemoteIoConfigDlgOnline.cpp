// The station editor's online state: the request machine that hands one explicit message at a time to the online
// engine through the mailbox, its time-out, and the end of an online operation.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "online/ExplicitRequestBlock.h"
#include "remoteio/StationRequestStates.h"

#include <algorithm>
#include <cstring>

namespace {

using enum stationrequest::State;

using explicitservice::kErrorResponse;
constexpr BYTE kGet = explicitservice::kGetAttributeSingle;
constexpr BYTE kSet = explicitservice::kSetAttributeSingle;
constexpr int kAdapterClass = 0x9A;
constexpr int kModuleClass = 0x9B;
constexpr int kStoredAdapterClass = 0x9C;
constexpr int kParameterClass = 0x9D;
constexpr int kMonitorClass = 0x9E;
constexpr int kSerialClass = 0x9F;
constexpr int kHandshakeInstance = 69;
constexpr BYTE kCloseAttribute = 255;
constexpr BYTE kHandshakeValue = 0x55;
constexpr int kReplyWaitLimit = 1000;
// Replies of a handshake still busy that count as long as silence: 500 ticks, as the reply-wait limit.
constexpr int kNotReadyLimit = kReplyWaitLimit / 2;

// The states whose request carries a word (attribute, low byte, high byte) whatever its value.
bool SendsWord(int nState)
{
    switch (nState) {
    case 2: case 4: case 6: case 8: case 13: case 15: case 23: case 24:
        return true;
    default:
        return false;
    }
}

} // namespace

BOOL CRemoteIoConfigDlg::EndOnlineOperation()
{
    // Never written idle over a request the engine has taken: it finishes its exchange and drops the reply.
    ExplicitMailbox::Withdraw();
    m_request.nState = 0;
    m_monitor.bStarting = 0;
    m_monitor.bMonitoring = 0;
    m_request.nNotReadyReplies = 0;
    return TRUE;
}

BOOL CRemoteIoConfigDlg::PostRequest(BYTE nService, int nClassId, int nInstanceId, BYTE b0, BYTE b1, BYTE b2, BYTE b3)
{
    const BYTE data[4] = { b0, b1, b2, b3 };
    const int length = SendsWord(m_request.nState)
        ? 3
        : static_cast<int>(std::count_if(std::begin(data), std::end(data), [](BYTE b) { return b != 0; }));
    return ExplicitMailbox::Post(nService, m_station.nMacId, nClassId, nInstanceId, data, length) ? TRUE : FALSE;
}

BOOL CRemoteIoConfigDlg::PostItemRequest(BYTE nService, int nClassId, const CModuleRequestItem& item)
{
    BYTE data[CModuleRequestItem::kDataSize + 1] {};
    const int count = std::clamp(item.nCount, 0, CModuleRequestItem::kDataSize);
    data[0] = static_cast<BYTE>(item.nAttribute);
    std::memcpy(data + 1, item.data, static_cast<size_t>(count));
    return ExplicitMailbox::Post(nService, m_station.nMacId, nClassId, item.nInstance, data, count + 1) ? TRUE
                                                                                                         : FALSE;
}

BOOL CRemoteIoConfigDlg::PostCommitRequest(BYTE nService, int nClassId, const CModuleRequestItem& item)
{
    const BYTE data[1] = { kCloseAttribute };
    return ExplicitMailbox::Post(nService, m_station.nMacId, nClassId, (item.nInstance & 0xFF00) | 0xFF, data, 1)
        ? TRUE
        : FALSE;
}

void CRemoteIoConfigDlg::PumpRequest()
{
    // A serial reply's handler is still deciding (its box is open): the next state is not known yet.
    if (m_serial.bInHandler)
        return;
    // A tick that waits for a reply counts twice toward the time-out.
    ++m_request.nReplyWait;
    switch (ExplicitMailbox::Poll()) {
    case ExplicitRequestRecord::kIdle: {
        if (m_request.nNextState != 0) {
            m_request.nState = m_request.nNextState;
            m_request.nNextState = 0;
        }
        const BYTE attribute = static_cast<BYTE>(m_request.nCurrentAttribute);
        const int entry = std::clamp(m_request.nCurrentAttribute, 0, CRemoteIoStation::kAttributeCount - 1);
        const int value = m_station.attributes[entry];
        const BYTE lo = static_cast<BYTE>(value & 0xFF);
        const BYTE hi = static_cast<BYTE>((value >> 8) & 0xFF);
        const int slot = m_request.nCurrentSlot;
        switch (m_request.nState) {
        case 1: PostRequest(kGet, kAdapterClass, 1, attribute, 0, 0, 0); break;
        case 2: PostRequest(kSet, kAdapterClass, 1, attribute, lo, hi, 0); break;
        case 3: PostRequest(kGet, kAdapterClass, 1, 5, 0, 0, 0); break;
        case 4: PostRequest(kSet, kAdapterClass, 1, 6, lo, 0, 0); break;
        case 5: PostRequest(kGet, kModuleClass, slot, attribute, 0, 0, 0); break;
        case 6: PostRequest(kSet, kModuleClass, slot, attribute, lo, hi, 0); break;
        case 7: PostRequest(kGet, kModuleClass, slot, attribute, 0, 0, 0); break;
        case 8: PostRequest(kSet, kModuleClass, slot, 6, lo, 0, 0); break;
        case 9: PostRequest(kGet, kModuleClass, slot, 11, lo, 0, 0); break;
        case 10: PostRequest(kGet, kModuleClass, slot, attribute, 0, 0, 0); break;
        case 11: PostRequest(kGet, kStoredAdapterClass, 1, attribute, 0, 0, 0); break;
        case 13: PostRequest(kSet, kParameterClass, slot, attribute, lo, hi, 0); break;
        case 14: PostRequest(kGet, kParameterClass, slot, attribute, 0, 0, 0); break;
        case 15: PostRequest(kSet, kParameterClass, kHandshakeInstance, 1, kHandshakeValue, 0, 0); break;
        case 16: PostRequest(kGet, kParameterClass, kHandshakeInstance, 1, 0, 0, 0); break;
        case 17: PostRequest(kSet, kParameterClass, kHandshakeInstance, kCloseAttribute, kHandshakeValue, 0, 0); break;
        case 18:
            PostRequest(kSet, kParameterClass, kHandshakeInstance, kCloseAttribute, 0, 0, 0);
            m_request.nCurrentSlot = 0;
            break;
        case 19: PostItemRequest(kSet, kSerialClass, m_serial.request); break;
        case 20: PostItemRequest(kGet, kSerialClass, m_serial.request); break;
        case 22: PostCommitRequest(kSet, kSerialClass, m_serial.request); break;
        case 23: PostRequest(kSet, kAdapterClass, 1, 12, 10, 0, 0); break;
        case 24: PostRequest(kSet, kAdapterClass, 1, 13, 11, 0, 0); break;
        case 25: PostRequest(kGet, kMonitorClass, kHandshakeInstance, 1, 0, 0, 0); break;
        default: break; // 12, 21: nothing is posted
        }
        break;
    }
    case ExplicitRequestRecord::kReplyReady: {
        m_request.nReplyWait = 0;
        // The reply taken out of the mailbox first: a handler's message box runs a modal loop in which this timer
        // ticks again. Bytes beyond the reply's length read as 0, never as a previous reply's.
        ExplicitReplyRecord reply = ExplicitReplyBlock;
        std::fill(reply.data + std::min<int>(reply.dataLength, sizeof reply.data), std::end(reply.data), BYTE(0));
        ExplicitMailbox::Consume();
        if (reply.service == kErrorResponse) {
            const UINT text = m_request.nState == kSerialWriteState ? IDS_SCM_DOWNLOAD_ERROR : IDS_COMMUNICATION_ERROR;
            // Monitoring stops with the operation; the online-state check gives the controls their idle state.
            EndOnlineOperation();
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            CloseProgressAfterFailure(TRUE);
            break;
        }
        switch (m_request.nState) {
        case 1: OnScanAdapterReply(reply); break;
        case 2: OnDownloadAdapterReply(reply); break;
        case 4:
        case 8: OnResumeSavedReply(reply); break;
        case 5: OnScanModuleReply(reply); break;
        case 6: OnDownloadModuleReply(reply); break;
        case 10: OnUploadModuleReply(reply); break;
        case 11: OnUploadAdapterReply(reply); break;
        case 13: OnDownloadParameterReply(reply); break;
        case 14: OnParameterUploadReply(reply); break;
        case 15:
            m_request.nNotReadyReplies = 0;
            OnHandshakeOpenReply(reply);
            break;
        case 16:
            OnHandshakeReadyReply(reply);
            if (m_request.nState != kHandshakeReadyState) {
                m_request.nNotReadyReplies = 0;
            } else if (++m_request.nNotReadyReplies >= kNotReadyLimit) {
                OnRequestTimeout();
            }
            break;
        case 17: OnCommitReply(reply); break;
        case 18: OnDiscardReply(reply); break;
        case 19: OnSerialItemWritten(reply); break;
        case 20: OnSerialItemChecked(reply); break;
        case 22: OnSerialDownloadClosed(reply); break;
        case 21: break; // the state stays: its request goes out again
        case 23:
        case 24: EndOnlineOperation(); break;
        case 25: OnMonitorAcknowledgeReply(reply); break;
        case 3: OnAdapterStateReply(reply); break;
        case 7: OnSlotStateReply(reply); break;
        case 9: OnSlotErrorReply(reply); break;
        default:
            EndOnlineOperation();
            AfxMessageBox(IDS_STATION_COMM_TIMEOUT, MB_OK | MB_ICONINFORMATION);
            break;
        }
        break;
    }
    case ExplicitRequestRecord::kFailed: {
        const CString text = ExplicitReplyBlock.failureText;
        EndOnlineOperation();
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        CloseProgressAfterFailure(TRUE);
        break;
    }
    default: break; // pending or taken: the counter keeps counting
    }
}

void CRemoteIoConfigDlg::OnRequestTimeout()
{
    if (m_request.bTimeoutShown)
        return;
    m_request.bTimeoutShown = 1;
    EndOnlineOperation();
    AfxMessageBox(IDS_STATION_COMM_TIMEOUT, MB_OK | MB_ICONINFORMATION);
    m_request.nReplyWait = 0;
    m_request.bTimeoutShown = 0;
    CloseProgressAfterFailure(FALSE);
}

void CRemoteIoConfigDlg::CloseProgressAfterFailure(BOOL bResetCell)
{
    if (m_request.pProgressDlg == nullptr)
        return;
    FinishProgress();
    if (RepairUncheckedMainRack() && bResetCell)
        m_selection.curCell = CPoint(0, 0);
}

void CRemoteIoConfigDlg::FinishProgress()
{
    CProgressDlg* pProgress = m_request.pProgressDlg;
    m_request.pProgressDlg = nullptr;
    if (pProgress != nullptr)
        pProgress->Complete();
}

int CRemoteIoConfigDlg::ReplyWord(const ExplicitReplyRecord& reply, bool bLittleEndian)
{
    const int first = reply.dataLength > 0 ? reply.data[0] : 0;
    const int second = reply.dataLength > 1 ? reply.data[1] : 0;
    return bLittleEndian ? first | (second << 8) : (first << 8) | second;
}

void CRemoteIoConfigDlg::BeginRequest(int nState)
{
    // A request the engine still holds finishes there and its reply is dropped: the new state posts on an idle
    // mailbox only.
    ExplicitMailbox::Withdraw();
    m_request.nNextState = 0;
    m_request.nState = nState;
    m_request.nReplyWait = 0;
    m_request.nNotReadyReplies = 0;
}

INT_PTR CRemoteIoConfigDlg::RunProgress(int nCount, int nPos)
{
    CProgressDlg progress(this);
    progress.SetCount(nCount, nPos);
    const INT_PTR result = progress.DoModal();
    if (m_request.pProgressDlg == &progress)
        m_request.pProgressDlg = nullptr;
    return result;
}

void CRemoteIoConfigDlg::StepProgress(UINT nText, int nSlot)
{
    if (m_request.pProgressDlg == nullptr)
        return;
    CString text(MAKEINTRESOURCE(nText));
    if (nSlot > 0) {
        CString number;
        number.Format(_T("%d..."), nSlot);
        text += number;
    }
    m_request.pProgressDlg->SetText(text);
    m_request.pProgressDlg->StepIt();
}

// Reset and Clear config: one write to the adapter, no progress; the reply ends the operation.
void CRemoteIoConfigDlg::RequestReset() { BeginRequest(23); }

void CRemoteIoConfigDlg::RequestSetDefault() { BeginRequest(24); }

void CRemoteIoConfigDlg::OnResetButton()
{
    if (AfxMessageBox(IDS_RESET_QUESTION, MB_YESNO | MB_ICONINFORMATION) == IDYES)
        RequestReset();
}

void CRemoteIoConfigDlg::OnReset() { RequestReset(); }

void CRemoteIoConfigDlg::OnClearConfigButton()
{
    if (AfxMessageBox(IDS_SET_DEFAULT_QUESTION, MB_YESNO | MB_ICONINFORMATION) == IDYES)
        RequestSetDefault();
}

void CRemoteIoConfigDlg::OnSetDefault() { RequestSetDefault(); }

void CRemoteIoConfigDlg::OnAutoAddrButton()
{
    AutoAssignIoOffsets(&m_station);
    if (::IsWindow(GetSafeHwnd()))
        UpdateWindow();
    FillRackInfoList(m_selection.nSelectedRack >= 0 ? m_selection.nSelectedRack : 0, 0);
}
