// The online step engine: every 10 ms tick of timer 1 runs the start counters, the watchdog and at most one
// exchange of the operation that runs, under one discipline for failures, short replies and manager errors. The
// dialogs the commands run keep timer 1 ticking in their modal loops, and so does every box shown here: each path
// clears its run flag or step before it shows one.
#include "afx/afx.h"

#include "app/TessarinView.h"
#include "app/TessarinViewModbusSteps.h"

#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"
#include "online/CommLink.h"
#include "online/ExplicitRequestBlock.h"
#include "online/OnlineOperationState.h"
#include "online/ScannerFrames.h"
#include "resources/resource.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

using namespace viewengine;

// A start counter armed at 1 starts its operation when it reaches this, two ticks later.
constexpr int kStartTick = 3;
constexpr int kWatchdogTicks = 500;
// The fifth failed exchange or short reply gives up.
constexpr int kMaxFailures = 5;
constexpr int kMinReplyLength = 3;

constexpr int kNoMpuResponseCode = 104;
constexpr int kNoScannerCode = 110;

constexpr int kCommandFirstBrowseStep = 10;
constexpr int kStatusPollStep = 3;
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

    if (m_engine.nOnlineStartTicks > 0) {
        m_engine.nStatusRetries = 0;
        if (++m_engine.nOnlineStartTicks == kStartTick)
            StartGoingOnline();
        else if (m_engine.nOnlineStartTicks > kStartTick)
            m_engine.nOnlineStartTicks = 0;
    }
    if (m_scan.nScanRequested > 0)
        StartBrowse();
    for (int* counter : { &m_engine.nDownloadStartTicks, &m_engine.nUploadStartTicks }) {
        if (*counter <= 0)
            continue;
        if (++*counter > kStartTick) {
            *counter = 0;
            continue;
        }
        if (*counter < kStartTick)
            continue;
        const bool download = counter == &m_engine.nDownloadStartTicks;
        ResetEngineCounts();
        m_transfer.bReportLeft = download ? 1 : 0;
        op.currentNode = 0;
        op.operationKind = download ? OnlineOperationStateRecord::kDownload : OnlineOperationStateRecord::kUpload;
        m_transfer.bRunning = 1;
        m_engine.bStepReady = 1;
        m_transfer.nBlock = 0;
        m_engine.nStatusRetries = 0;
        m_engine.nStep =
            download ? kRunCheckStep : (doc->m_bCommandFamily ? kCommandFirstBrowseStep : modbusstep::kCoilOn);
        m_engine.nOperationCode = download ? kDownloadSettingsCode : kUploadSettingsCode;
        m_scan.bIconTableReported = FALSE;
        if (!SelectTransferNetwork())
            EndTransferFailed(download ? IDS_DOWNLOAD_FAILED_BOX : IDS_COMMUNICATION_ERROR);
    }

    if (!m_engine.bStepReady && ++m_engine.nWatchdogTicks > kWatchdogTicks) {
        m_engine.nWatchdogTicks = 0;
        m_engine.bStepReady = 1;
        // The interface unit's request got no answer: its scan goes on with the next MAC ID.
        if (doc->m_nInterfaceType == kUnitInterface && op.moduleScanActive) {
            m_scan.nIdentityAttribute = 0;
            NextInterfaceUnitNode();
        }
    }

    // The first line that matches runs; going online has priority over all else.
    if (op.moduleScanActive) {
        // The interface unit is not reached through the manager: no request of a family goes out.
        if (doc->m_nInterfaceType == kUnitInterface)
            StepInterfaceUnit();
        else if (m_engine.bStepReady && IsLinkChannel(*doc))
            StepOnlineFamily();
        return;
    }
    if (m_scan.nBrowseRunning) {
        StepOnlineFamily();
        return;
    }
    if (m_transfer.bRunning && m_engine.bStepReady && (doc->m_bOnline || doc->m_bOnlineAlt)) {
        if (!IsLinkChannel(*doc))
            return;
        StepTransferFamily();
        // A failure's boxes are answered: what the download left follows the failure's own line.
        WriteDownloadLeft();
        // A routine that has nothing left to send ends the transfer, so the mailbox is served again.
        if (m_engine.nStep == 0) {
            m_transfer.bRunning = 0;
            m_transfer.bReportLeft = 0;
        }
        return;
    }
    StepMailbox();
}

void CTessarinView::ResetEngineCounts()
{
    m_engine.nRequestRetries = 0;
    m_engine.nStepPolls = 0;
    m_engine.nStepRestarts = 0;
    m_engine.nWrongBlocks = 0;
    m_engine.nCrcErrors = 0;
    m_engine.nShortReplies = 0;
    m_engine.nErrorReplyRetries = 0;
    m_engine.bAwaitingReply = 0;
    OnlineOperationState.moduleScanActive = 0;
    m_scan.nBrowseRunning = 0;
    m_transfer.bRunning = 0;
    m_transfer.bReportLeft = 0;
}

bool CTessarinView::IsFromRequestedStation(const CLinkReply& reply) const
{
    const CTessarinDoc* doc = GetDocument();
    return scannerframes::IsRequestedStation(doc->m_nInterfaceType, doc->m_comm.m_nStation,
        reply.Byte(scannerframes::kStationByte));
}

void CTessarinView::StartGoingOnline()
{
    CTessarinDoc* doc = GetDocument();
    OnlineOperationStateRecord& op = OnlineOperationState;
    ResetEngineCounts();
    op.currentNode = 0;
    m_engine.nStep = modbusstep::kIdentification;
    m_scan.nBrowseArg1 = 1;
    m_scan.moduleIds[0] = 1;
    // A module table that is not taken must not leave the previous run's ids to be scanned.
    std::fill(m_scan.moduleIds + 1, std::end(m_scan.moduleIds), 0);
    m_engine.nOperationCode = kGoOnlineCode;
    op.operationKind = OnlineOperationStateRecord::kBrowse;
    op.moduleScanActive = 1;
    op.moduleScanCount = 0;
    op.scanTarget = OnlineOperationStateRecord::kScanNothing;
    m_scan.foundModules.clear();
    // The previous operation's dialog left the engine not ready; a new start is.
    if (IsLinkChannel(*doc))
        m_engine.bStepReady = 1;
}

void CTessarinView::StartBrowse()
{
    const CTessarinDoc* doc = GetDocument();
    OnlineOperationStateRecord& op = OnlineOperationState;
    ResetEngineCounts();
    m_engine.nStatusRetries = 0;
    op.currentNode = 0;
    m_scan.nBrowseRunning = 1;
    m_engine.nOperationCode = kGoOnlineCode;
    m_engine.nStep = doc->m_bCommandFamily ? kCommandFirstBrowseStep : modbusstep::kCoilOn;
    m_scan.nScanRequested = 0;
    op.scanTarget = OnlineOperationStateRecord::kScanSelectedNetwork;
    op.moduleScanCount = 0;
    m_scan.bIconTableReported = FALSE;
}

void CTessarinView::StepOnlineFamily()
{
    if (!GetDocument()->m_bCommandFamily) {
        StepModbusFamily();
        return;
    }
    StepCommandFamily();
}

// At most one exchange: the family's request of m_engine.nStep, then the family's handling of the reply.
void CTessarinView::StepTransferFamily()
{
    const bool bCommandFamily = GetDocument()->m_bCommandFamily != 0;
    m_engine.nExpectedReplyLength = 255;
    const int length = bCommandFamily ? BuildTransferCommandRequest() : BuildTransferModbusRequest();
    if (length <= 0 || !ExchangeTransferRequest(length))
        return;
    const BYTE nLength = static_cast<BYTE>(m_engine.nRxLength);
    if (bCommandFamily)
        HandleTransferCommandReply(nLength, m_engine.rxBuffer);
    else
        HandleTransferModbusReply(nLength, m_engine.rxBuffer);
}

void CTessarinView::StepMailbox()
{
    const CTessarinDoc* doc = GetDocument();
    ExplicitRequestRecord& mailbox = ExplicitRequestBlock;
    if (mailbox.state == ExplicitRequestRecord::kIdle || mailbox.state == ExplicitRequestRecord::kReplyReady
        || mailbox.state == ExplicitRequestRecord::kFailed || !(doc->m_bOnline || doc->m_bOnlineAlt))
        return;
    if (mailbox.state == ExplicitRequestRecord::kPending) {
        m_engine.nStatusRetries = 0;
        m_engine.nStep = doc->m_bCommandFamily ? kCommandFirstBrowseStep : modbusstep::kCoilOn;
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
    BYTE* const reply = pReply != nullptr ? pReply : m_engine.rxBuffer;
    const int n = m_link.port.Exchange(m_engine.txBuffer, nLength, reply,
                                       pReply != nullptr ? nReplySize : int(sizeof m_engine.rxBuffer),
                                       m_engine.nExpectedReplyLength);
    if (pReply != nullptr) {
        std::memset(m_engine.rxBuffer, 0, sizeof m_engine.rxBuffer);
        if (n > 0)
            std::memcpy(m_engine.rxBuffer, pReply, std::min<size_t>(size_t(n), sizeof m_engine.rxBuffer));
    }
    m_engine.nTxLength = nLength;
    m_engine.nRxLength = std::min(n, int(sizeof m_engine.rxBuffer));
    if (n == CCommLink::kExchangeFailed) {
        // Success does not clear the count: the fifth failure since the last give-up ends the operation.
        if (++m_engine.nRequestRetries < kMaxFailures)
            return FALSE;
        m_engine.nRequestRetries = 0;
        GiveUpNoMpuResponse();
        m_engine.nShortReplies = 0;
        return FALSE;
    }
    if (CLinkReply(m_engine.rxBuffer, n).IsManagerError()) {
        ExplicitMailbox::DropOnLinkFailure();
        EndOnlineFailed();
        CTessarinDoc* doc = GetDocument();
        doc->m_bOnline = 0;
        doc->m_bOnlineAlt = 0;
        ReportManagerError(m_engine.rxBuffer, n);
        return FALSE;
    }
    if (n < kMinReplyLength) {
        if (++m_engine.nShortReplies < kMaxFailures) {
            // The identification and the unit table are asked again; any other step starts over at the coil.
            // The command-code family and the transfers send the same request again: a transfer's closing
            // step sent back to the coil would end it without an end.
            if (!GetDocument()->m_bCommandFamily && !m_transfer.bRunning
                && m_engine.nStep != modbusstep::kIdentification && m_engine.nStep != modbusstep::kUnitTable)
                m_engine.nStep = modbusstep::kCoilOn;
            return FALSE;
        }
        GiveUpNoMpuResponse();
        m_engine.nShortReplies = 0;
        return FALSE;
    }
    m_engine.nShortReplies = 0;
    return TRUE;
}

void CTessarinView::EndOnlineFailed()
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    // Taken while the step and phase still tell how far the download came.
    if (m_transfer.bReportLeft && op.operationKind == OnlineOperationStateRecord::kDownload) {
        m_transfer.strLeftBehind = DescribeDownloadLeft();
        m_transfer.bReportLeft = 0;
    }
    m_engine.nStep = 0;
    m_engine.bAwaitingReply = 0;
    m_engine.nStepRestarts = 0;
    op.moduleScanActive = 0;
    m_scan.nBrowseRunning = 0;
    op.currentNode = scannerframes::kLastNode;
    op.EndFailed();
}

void CTessarinView::EndNoScannerFound()
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    m_engine.nStep = 0;
    op.moduleScanActive = 0;
    op.EndFailed();
    CString text;
    text.LoadString(IDS_NO_SCANNER_FOUND);
    AddOutputMessage(kNoScannerCode, text);
    AfxMessageBox(IDS_NO_SCANNER_FOUND);
}

void CTessarinView::GiveUpNoMpuResponse()
{
    // The user sees the link's failure in the box: a request it carried ends without a reply.
    ExplicitMailbox::DropOnLinkFailure();
    // A download or upload that loses the link ends as a transfer fails, not as going online does.
    const bool transfer = m_transfer.bRunning != 0;
    EndOnlineFailed();
    m_transfer.bRunning = 0;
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
    m_engine.bAwaitingReply = 0;
    m_engine.nStepRestarts = 0;
    m_engine.nStepPolls = 0;
    m_engine.nStep = nReadStep;
}

CCommandBlockExchange::Verdict CTessarinView::AdvanceCommandHandshake(const CLinkReply& reply)
{
    const CCommandBlockExchange::Verdict verdict = CCommandBlockExchange::Judge(m_engine.nStep, reply);
    if (verdict != CCommandBlockExchange::Verdict::kDone)
        return verdict;
    if (m_engine.nStep == CCommandBlockExchange::kStatusPoll) {
        BeginReplyRead(CCommandBlockExchange::NextStep(m_engine.nStep));
    } else {
        m_engine.nStepPolls = 0;
        m_engine.nStep = CCommandBlockExchange::NextStep(m_engine.nStep);
    }
    return verdict;
}

void CTessarinView::CountUnexpectedReply(int nRestartStep)
{
    const int limit = m_engine.nStep == kStatusPollStep ? kStatusPollLimit : kStepPollLimit;
    if (CountStepRestart(nRestartStep, limit, 1))
        GiveUpNoScannerResponse();
}

bool CTessarinView::CountStepRestart(int nRestartStep, int nPollLimit, int nMaxRestarts)
{
    if (++m_engine.nStepPolls <= nPollLimit)
        return false;
    m_engine.nStepPolls = 0;
    m_engine.nStep = nRestartStep;
    if (++m_engine.nStepRestarts <= nMaxRestarts)
        return false;
    m_engine.nStepRestarts = 0;
    return true;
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
    if (++m_engine.nWrongBlocks <= kWrongBlockLimit)
        return false;
    m_engine.nWrongBlocks = 0;
    GiveUpNoScannerResponse();
    return true;
}

void CTessarinView::CountCrcError()
{
    if (++m_engine.nCrcErrors <= kMaxCrcErrors) {
        m_engine.nStep = 10;
        return;
    }
    m_engine.nCrcErrors = 0;
    EndOnlineFailed();
    ShowEngineFailure(IDS_COMMUNICATION_ERROR);
}

void CTessarinView::ShowEngineFailure(UINT nText)
{
    if (m_engine.bLogExchanges)
        WriteErrorCodeLog(m_engine.txBuffer, m_engine.rxBuffer);
    AfxMessageBox(nText);
}
