// The online step engine: every 10 ms tick of timer 1 runs the start counters, the watchdog and at most one
// exchange of the operation that runs, under one discipline for failures, short replies and manager errors. The
// dialogs the commands run keep timer 1 ticking in their modal loops, and so does every box shown here: each path
// clears its run flag or step before it shows one.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"
#include "online/CommLink.h"
#include "online/ExplicitRequestBlock.h"
#include "online/OnlineOperationState.h"
#include "resources/resource.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// A start counter armed at 1 starts its operation when it reaches this, two ticks later.
constexpr int kStartTick = 3;
constexpr int kWatchdogTicks = 500;
// The fifth failed exchange or short reply gives up.
constexpr int kMaxFailures = 5;
constexpr int kMinReplyLength = 3;
constexpr int kStepPollLimit = 10;
constexpr int kStatusPollLimit = 500;
constexpr int kMaxCrcErrors = 5;
constexpr int kLastNode = 63;

constexpr int kNoMpuResponseCode = 104;
constexpr int kNoNetworkResponseCode = 103;

constexpr int kModbusFirstBrowseStep = 6;
constexpr int kCommandFirstBrowseStep = 10;
constexpr int kStatusPollStep = 3;
constexpr int kIdentificationStep = 4;
constexpr int kUnitTableStep = 5;
constexpr int kCoilStep = 6;
constexpr int kRunCheckStep = 8;
constexpr int kGoOnlineCode = 7;
constexpr int kDownloadSettingsCode = 2;
constexpr int kUploadSettingsCode = 4;

constexpr BYTE kUnitInterface = 3;

bool IsLinkChannel(const CTessarinDoc& doc) { return doc.m_nInterfaceType == 1 || doc.m_nInterfaceType == 2; }

} // namespace

void CTessarinView::OnEngineTick()
{
    CTessarinDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    OnlineOperationStateRecord& op = OnlineOperationState;

    if (m_nOnlineStartTicks > 0) {
        m_nStatusRetries = 0;
        if (++m_nOnlineStartTicks == kStartTick)
            StartGoingOnline();
        else if (m_nOnlineStartTicks > kStartTick)
            m_nOnlineStartTicks = 0;
    }
    if (m_nScanRequested > 0)
        StartBrowse();
    for (int* counter : { &m_nDownloadStartTicks, &m_nUploadStartTicks }) {
        if (*counter <= 0)
            continue;
        if (++*counter > kStartTick) {
            *counter = 0;
            continue;
        }
        if (*counter < kStartTick)
            continue;
        const bool download = counter == &m_nDownloadStartTicks;
        ResetEngineCounts();
        op.currentNode = 0;
        op.operationKind = download ? OnlineOperationStateRecord::kDownload : OnlineOperationStateRecord::kUpload;
        m_bTransferRunning = 1;
        m_bStepReady = 1;
        m_nTransferBlock = 0;
        m_nStatusRetries = 0;
        m_nStep = download ? kRunCheckStep : (doc->m_bCommandFamily ? kCommandFirstBrowseStep : kCoilStep);
        m_nOperationCode = download ? kDownloadSettingsCode : kUploadSettingsCode;
        m_bIconTableReported = FALSE;
        if (!SelectTransferNetwork())
            EndTransferFailed(download ? IDS_DOWNLOAD_FAILED_BOX : IDS_COMMUNICATION_ERROR);
    }

    if (!m_bStepReady && ++m_nWatchdogTicks > kWatchdogTicks) {
        m_nWatchdogTicks = 0;
        m_bStepReady = 1;
        // The interface unit's request got no answer: its scan goes on with the next MAC ID.
        if (doc->m_nInterfaceType == kUnitInterface && op.moduleScanActive) {
            m_nIdentityAttribute = 0;
            NextInterfaceUnitNode();
        }
    }

    // The first line that matches runs; going online has priority over all else.
    if (op.moduleScanActive) {
        // The interface unit is not reached through the manager: no request of a family goes out.
        if (doc->m_nInterfaceType == kUnitInterface)
            StepInterfaceUnit();
        else if (m_bStepReady && IsLinkChannel(*doc))
            StepOnlineFamily();
        return;
    }
    if (m_nBrowseRunning) {
        StepOnlineFamily();
        return;
    }
    if (m_bTransferRunning && m_bStepReady && (doc->m_bOnline || doc->m_bOnlineAlt)) {
        if (!IsLinkChannel(*doc))
            return;
        StepTransferFamily();
        // A routine that has nothing left to send ends the transfer, so the mailbox is served again.
        if (m_nStep == 0)
            m_bTransferRunning = 0;
        return;
    }
    StepMailbox();
}

void CTessarinView::ResetEngineCounts()
{
    m_nRequestRetries = 0;
    m_nStepPolls = 0;
    m_nStepRestarts = 0;
    m_nWrongBlocks = 0;
    m_nCrcErrors = 0;
    m_nShortReplies = 0;
    m_nErrorReplyRetries = 0;
    m_bAwaitingReply = 0;
    OnlineOperationState.moduleScanActive = 0;
    m_nBrowseRunning = 0;
    m_bTransferRunning = 0;
}

void CTessarinView::StartGoingOnline()
{
    CTessarinDoc* doc = GetDocument();
    OnlineOperationStateRecord& op = OnlineOperationState;
    ResetEngineCounts();
    op.currentNode = 0;
    m_nStep = kIdentificationStep;
    m_nBrowseArg1 = 1;
    m_moduleIds[0] = 1;
    // A module table that is not taken must not leave the previous run's ids to be scanned.
    std::fill(m_moduleIds + 1, std::end(m_moduleIds), 0);
    m_nOperationCode = kGoOnlineCode;
    op.operationKind = OnlineOperationStateRecord::kBrowse;
    op.moduleScanActive = 1;
    op.moduleScanCount = 0;
    op.scanTarget = OnlineOperationStateRecord::kScanNothing;
    m_foundModules.clear();
    // The previous operation's dialog left the engine not ready; a new start is.
    if (IsLinkChannel(*doc))
        m_bStepReady = 1;
}

void CTessarinView::StartBrowse()
{
    const CTessarinDoc* doc = GetDocument();
    OnlineOperationStateRecord& op = OnlineOperationState;
    ResetEngineCounts();
    m_nStatusRetries = 0;
    op.currentNode = 0;
    m_nBrowseRunning = 1;
    m_nOperationCode = kGoOnlineCode;
    m_nStep = doc->m_bCommandFamily ? kCommandFirstBrowseStep : kModbusFirstBrowseStep;
    m_nScanRequested = 0;
    op.scanTarget = OnlineOperationStateRecord::kScanSelectedNetwork;
    op.moduleScanCount = 0;
    m_bIconTableReported = FALSE;
}

void CTessarinView::StepOnlineFamily()
{
    if (!GetDocument()->m_bCommandFamily) {
        StepModbusFamily();
        return;
    }
    StepCommandFamily();
}

void CTessarinView::StepTransferFamily()
{
    if (!GetDocument()->m_bCommandFamily) {
        StepTransferModbusFamily();
        return;
    }
    StepTransferCommandFamily();
}

void CTessarinView::StepMailbox()
{
    const CTessarinDoc* doc = GetDocument();
    ExplicitRequestRecord& mailbox = ExplicitRequestBlock;
    if (mailbox.state == ExplicitRequestRecord::kIdle || mailbox.state == ExplicitRequestRecord::kReplyReady
        || mailbox.state == ExplicitRequestRecord::kFailed || !(doc->m_bOnline || doc->m_bOnlineAlt))
        return;
    if (mailbox.state == ExplicitRequestRecord::kPending) {
        m_nStatusRetries = 0;
        m_nStep = doc->m_bCommandFamily ? kCommandFirstBrowseStep : kModbusFirstBrowseStep;
        mailbox.state = ExplicitRequestRecord::kTaken;
    }
    if (!IsLinkChannel(*doc))
        return;
    if (doc->m_bCommandFamily)
        StepMonitorCommandFamily();
    else
        StepMonitorModbusFamily();
}

BOOL CTessarinView::ExchangeEngineRequest(int nLength, BYTE* pReply, int nReplySize)
{
    BYTE* const reply = pReply != nullptr ? pReply : m_rxBuffer;
    const int n = m_link.port.Exchange(m_txBuffer, nLength, reply, pReply != nullptr ? nReplySize : int(sizeof m_rxBuffer),
                                  m_nExpectedReplyLength);
    if (pReply != nullptr) {
        std::memset(m_rxBuffer, 0, sizeof m_rxBuffer);
        if (n > 0)
            std::memcpy(m_rxBuffer, pReply, std::min<size_t>(size_t(n), sizeof m_rxBuffer));
    }
    m_nTxLength = nLength;
    m_nRxLength = std::min(n, int(sizeof m_rxBuffer));
    if (n == CCommLink::kExchangeFailed) {
        // Success does not clear the count: the fifth failure since the last give-up ends the operation.
        if (++m_nRequestRetries < kMaxFailures)
            return FALSE;
        m_nRequestRetries = 0;
        GiveUpNoMpuResponse();
        m_nShortReplies = 0;
        return FALSE;
    }
    if (CLinkReply(m_rxBuffer, n).IsManagerError()) {
        ExplicitMailbox::DropOnLinkFailure();
        EndOnlineFailed();
        CTessarinDoc* doc = GetDocument();
        doc->m_bOnline = 0;
        doc->m_bOnlineAlt = 0;
        ReportManagerError(m_rxBuffer, n);
        return FALSE;
    }
    if (n < kMinReplyLength) {
        if (++m_nShortReplies < kMaxFailures) {
            // The identification and the unit table are asked again; any other step starts over at the coil.
            // The command-code family and the transfers send the same request again: a transfer's closing
            // step sent back to the coil would end it without an end.
            if (!GetDocument()->m_bCommandFamily && !m_bTransferRunning && m_nStep != kIdentificationStep
                && m_nStep != kUnitTableStep)
                m_nStep = kCoilStep;
            return FALSE;
        }
        GiveUpNoMpuResponse();
        m_nShortReplies = 0;
        return FALSE;
    }
    return TRUE;
}

void CTessarinView::EndOnlineFailed()
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    m_nStep = 0;
    m_bAwaitingReply = 0;
    m_nStepRestarts = 0;
    op.moduleScanActive = 0;
    m_nBrowseRunning = 0;
    op.currentNode = kLastNode;
    op.EndFailed();
}

void CTessarinView::GiveUpNoMpuResponse()
{
    // The user sees the link's failure in the box: a request it carried ends without a reply.
    ExplicitMailbox::DropOnLinkFailure();
    // A download or upload that loses the link ends as a transfer fails, not as going online does.
    const bool transfer = m_bTransferRunning != 0;
    EndOnlineFailed();
    m_bTransferRunning = 0;
    CTessarinDoc* doc = GetDocument();
    doc->m_bOnline = 0;
    doc->m_bOnlineAlt = 0;
    CString text;
    text.LoadString(IDS_NO_MPU_RESPONSE);
    AddOutputMessage(kNoMpuResponseCode, text);
    // A transfer's box is "*** Error: Communication failed.", the text explicit messages give up with too.
    AfxMessageBox(transfer ? IDS_EXPLICIT_LINK_FAILED : IDS_NO_MPU_RESPONSE_BOX);
}

void CTessarinView::BeginReplyRead(int nReadStep)
{
    m_bAwaitingReply = 0;
    m_nStepRestarts = 0;
    m_nStepPolls = 0;
    m_nStep = nReadStep;
}

CCommandBlockExchange::Verdict CTessarinView::AdvanceCommandHandshake(const CLinkReply& reply)
{
    const CCommandBlockExchange::Verdict verdict = CCommandBlockExchange::Judge(m_nStep, reply);
    if (verdict != CCommandBlockExchange::Verdict::kDone)
        return verdict;
    if (m_nStep == CCommandBlockExchange::kStatusPoll) {
        BeginReplyRead(CCommandBlockExchange::NextStep(m_nStep));
    } else {
        m_nStepPolls = 0;
        m_nStep = CCommandBlockExchange::NextStep(m_nStep);
    }
    return verdict;
}

void CTessarinView::CountUnexpectedReply(int nRestartStep)
{
    const int limit = m_nStep == kStatusPollStep ? kStatusPollLimit : kStepPollLimit;
    if (++m_nStepPolls <= limit)
        return;
    m_nStepPolls = 0;
    m_nStep = nRestartStep;
    if (++m_nStepRestarts <= 1)
        return;
    m_nStepRestarts = 0;
    GiveUpNoScannerResponse();
}

void CTessarinView::GiveUpNoScannerResponse()
{
    EndOnlineFailed();
    CString text;
    text.LoadString(IDS_NO_NETWORK_RESPONSE);
    AddOutputMessage(kNoNetworkResponseCode, text);
    ShowEngineFailure(IDS_NO_SCANNER_RESPONSE_BOX);
}

bool CTessarinView::CountWrongBlock()
{
    // A status word that says ready clears the poll rule's counts, so a scanner that answers every block wrongly
    // would be asked for ever without a count of its own.
    constexpr int kWrongBlockLimit = 10;
    if (++m_nWrongBlocks <= kWrongBlockLimit)
        return false;
    m_nWrongBlocks = 0;
    GiveUpNoScannerResponse();
    return true;
}

void CTessarinView::CountCrcError()
{
    if (++m_nCrcErrors <= kMaxCrcErrors) {
        m_nStep = 10;
        return;
    }
    m_nCrcErrors = 0;
    EndOnlineFailed();
    ShowEngineFailure(IDS_COMMUNICATION_ERROR);
}

void CTessarinView::ShowEngineFailure(UINT nText)
{
    if (m_bLogExchanges)
        WriteErrorCodeLog(m_txBuffer, m_rxBuffer);
    AfxMessageBox(nText);
}
