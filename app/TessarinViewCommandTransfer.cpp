// Downloads and uploads of scanner configurations in the command-code family. Every block travels as in going online:
// written into the scanner's request area (0x4253), the status word polled (0x4254, word 0) until it reads 1, the
// reply block read back (0x4254, 19 words from word 1). A download first reads the PLC's RUN state (coil 16599) and,
// with the user's consent, stops it with 0x4224; the closing step offers to start it again. The peer writes and reads
// different layouts: the settings come back with 24-bit start addresses, an entry with one-byte COS sizes.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "online/ScannerFrames.h"
#include "appcontrols/WarningDlg.h"
#include "model/HostLaunchInfo.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"
#include "online/CommLink.h"
#include "online/CommRequestBuilder.h"
#include "online/CommandBlockExchange.h"
#include "online/ScanListEntryBlock.h"
#include "online/OnlineOperationState.h"
#include "resources/resource.h"

#include <cstring>

namespace {

using namespace viewengine;
using scannerframes::kWriteWords;
using scannerframes::kReadWords;
using scannerframes::kErrorReplyBit;
using scannerframes::kReadCoils;
using scannerframes::kCommandByte;
using scannerframes::kErrorCodeByte;
using scannerframes::kEntryBlock;
using scannerframes::kEntryReadBlock;
using scannerframes::kSettingsBlock;
using scannerframes::kSettingsReadBlock;
using scannerframes::kIdentityBlock;
using scannerframes::kLastNode;
using scannerframes::kWordsStart;

constexpr int kRunStop = 0x4224;
constexpr int kRunCoil = 16599;

constexpr int kQueryWords = 5;
// The settings block is ten words; the scanner takes it with a count of eleven.
constexpr int kSettingsWords = 11;
constexpr int kEntryWords = 20;
constexpr int kReplyBlockWords = 19;

// In the reply frame: station, command (or function), error code (or the coil byte); block byte k is frame byte
// kWordsStart + k.
constexpr int kCoilByte = 5;

// Steps 8, 9, 10 and 3 give up at their third restart, the closing step at its second.
constexpr int kMaxRestarts = 2;
constexpr int kMaxClosingRestarts = 1;

enum Step { kIdle = 0, kStatusPoll = 3, kRunCheck = 8, kStop = 9, kBlockWrite = 10, kReplyRead = 13, kClosing = 14 };
enum Operation { kOver = 0, kDownloadSettings = 2, kDownloadEntries = 3, kUploadSettings = 4, kUploadEntries = 5,
                 kUploadIdentity = 6 };
const BYTE kStopData[6] = { 0, 2, 0, 0, 0, 0 };
const BYTE kRunData[6] = { 0, 1, 0, 0, 0, 0 };

} // namespace

int CTessarinView::BuildTransferCommandRequest()
{
    CTessarinDoc* doc = GetDocument();
    CCommRequestBuilder builder;
    const auto command = [&](int nCommand, const BYTE* pData, int nLength, int nWords) {
        m_engine.nExpectedReplyLength = builder.GetReplyLength(doc->m_comm.m_nMode, nCommand, nWords);
        return builder.BuildCommandRequest(doc->m_comm.m_nStation, doc->m_comm.m_nMode, nCommand, nLength, pData,
                                           m_engine.txBuffer, sizeof m_engine.txBuffer);
    };
    switch (m_engine.nStep) {
    case kIdle:
        return 0;
    case kRunCheck:
        m_engine.nExpectedReplyLength = builder.GetReplyLength(doc->m_comm.m_nMode, kReadCoils, 1);
        return builder.BuildRegisterRequest(doc->m_comm.m_nStation, doc->m_comm.m_nMode, kReadCoils, kRunCoil, 1,
                                            m_engine.txBuffer, sizeof m_engine.txBuffer);
    case kStop:
        return command(kRunStop, kStopData, sizeof kStopData, 0);
    case kClosing:
        if (!BeginClosingRunRequest(kClosing))
            return 0;
        return command(kRunStop, kRunData, sizeof kRunData, 0);
    case kStatusPoll:
    case kReplyRead:
    case kBlockWrite:
        break;
    default:
        m_engine.nStep = kIdle;
        return 0;
    }

    const CNetworkConfig* network = GetTransferNetwork();
    if (network == nullptr) {
        EndTransferFailed(OnlineOperationState.operationKind == OnlineOperationStateRecord::kDownload
                              ? IDS_DOWNLOAD_FAILED_BOX
                              : IDS_COMMUNICATION_ERROR);
        m_engine.nStep = kIdle;
        return 0;
    }
    const CCommandBlockExchange exchange(doc->m_comm.m_nStation, doc->m_comm.m_nMode, network->m_nRack,
                                         network->m_nSlot, m_engine.txBuffer, sizeof m_engine.txBuffer);
    if (m_engine.nStep == kStatusPoll) {
        m_engine.bAwaitingReply = 1;
        return exchange.BuildStatusPoll(m_engine.nExpectedReplyLength);
    }
    if (m_engine.nStep == kReplyRead)
        return exchange.BuildReplyRead(kReplyBlockWords, m_engine.nExpectedReplyLength);
    BYTE block[2 * kEntryWords] {};
    const int words = BuildTransferCommandBlock(*network, block);
    if (words <= 0)
        return 0;
    const int blockBytes = block[1] == kSettingsBlock ? 20 : block[1] == kEntryBlock ? 40
        : block[1] == kEntryReadBlock                 ? 4
                                                      : 2;
    return exchange.BuildBlock(block, blockBytes, words, m_engine.nExpectedReplyLength);
}

int CTessarinView::BuildTransferCommandBlock(const CNetworkConfig& network, BYTE* pBlock)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    switch (m_engine.nOperationCode) {
    case kDownloadSettings:
        pBlock[0] = ++m_engine.nSequence;
        pBlock[1] = kSettingsBlock;
        scanlistentry::WriteSettings(network, pBlock);
        pBlock[14] = network.m_nSlaveInDevice;
        scanlistentry::PutWord(pBlock + 15, network.m_nSlaveInStart);
        pBlock[17] = network.m_nSlaveOutDevice;
        scanlistentry::PutWord(pBlock + 18, network.m_nSlaveOutStart);
        return kSettingsWords;
    case kDownloadEntries: {
        // Nodes that are not this master's scan-list entries cost a tick each and no exchange.
        const int mac = op.currentNode;
        if (mac > kLastNode || !DownloadsEntry(network, mac)) {
            NextCommandDownloadNode();
            return 0;
        }
        const CNodeConfig& node = network.m_nodes[mac];
        pBlock[0] = ++m_engine.nSequence;
        pBlock[1] = kEntryBlock;
        pBlock[2] = m_transfer.nBlock;
        scanlistentry::Write(node, mac, kCommandEntryWriteLayout, pBlock);
        return kEntryWords;
    }
    case kUploadSettings:
    case kUploadIdentity:
        pBlock[0] = ++m_engine.nSequence;
        pBlock[1] = m_engine.nOperationCode == kUploadSettings ? kSettingsReadBlock : kIdentityBlock;
        return kQueryWords;
    case kUploadEntries:
        if (m_transfer.nBlock >= m_transfer.nTotal) {
            NextCommandUploadModule(kIdle);
            return 0;
        }
        pBlock[0] = ++m_engine.nSequence;
        pBlock[1] = kEntryReadBlock;
        pBlock[2] = m_transfer.nBlock;
        return kQueryWords;
    default:
        m_engine.nStep = kIdle;
        return 0;
    }
}

void CTessarinView::NextCommandDownloadNode()
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    if (op.currentNode < kLastNode) {
        ++op.currentNode;
        return;
    }
    // Finished once the closing step has ended.
    if (!StartNextTransferModule(kDownloadSettings, kBlockWrite))
        m_engine.nStep = kClosing;
}

void CTessarinView::NextCommandUploadModule(int nEndStep)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    if (StartNextTransferModule(kUploadSettings, kBlockWrite))
        return;
    m_transfer.bRunning = 0;
    op.currentNode = kLastNode;
    m_engine.nStep = nEndStep;
    op.finished = 1;
    Invalidate();
}

void CTessarinView::HandleTransferCommandReply(BYTE nLength, const BYTE* pReply)
{
    const CLinkReply reply(pReply, nLength);
    // A reply of another station, or over a channel that names none, is not this request's answer: it goes again.
    if (IsFromRequestedStation(reply))
        JudgeTransferCommandReply(reply);
    m_engine.bStepReady = 1;
}

void CTessarinView::JudgeTransferCommandReply(const CLinkReply& reply)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    const int command = reply.Word(kCommandByte);
    const int code = reply.Word(kErrorCodeByte);
    switch (m_engine.nStep) {
    case kRunCheck:
        if (reply.Byte(kCommandByte) == kReadCoils)
            DecideCommandRunStop(reply.Byte(kCoilByte) > 0 && (reply.Byte(kCoilByte) & 1));
        else
            CountUnexpectedCommandTransferReply(kRunCheck);
        return;
    case kStop:
        if (command == kRunStop) {
            // Only an acknowledged STOP is one the closing step offers to undo.
            SetPlcLeftStopped(TRUE);
            m_engine.nStepPolls = 0;
            m_engine.nStep = kBlockWrite;
        } else if (command == (kRunStop | kErrorReplyBit)) {
            EndCommandTransferRefused(command, code);
        } else {
            CountUnexpectedCommandTransferReply(kStop);
        }
        return;
    case kBlockWrite:
    case kStatusPoll:
        switch (AdvanceCommandHandshake(reply)) {
        case CCommandBlockExchange::Verdict::kRefused:
            EndCommandTransferRefused(command, code);
            return;
        case CCommandBlockExchange::Verdict::kUnexpected:
            CountUnexpectedCommandTransferReply(kBlockWrite);
            return;
        default:
            return;
        }
    case kReplyRead:
        // The read's own refusal ends the transfer too, or it would be read again without end.
        if (command == kReadWords)
            HandleCommandTransferBlock(reply);
        else if (command == (kWriteWords | kErrorReplyBit) || command == (kReadWords | kErrorReplyBit))
            EndCommandTransferRefused(command, code);
        return;
    case kClosing:
        if (command == kRunStop) {
            m_engine.nStep = kIdle;
            m_transfer.bRunning = 0;
            SetPlcLeftStopped(FALSE);
            m_engine.nStepPolls = 0;
            op.finished = 1;
            return;
        }
        // A refusal here only counts: the RUN request goes again.
        if (CountStepRestart(kClosing, kStepPollLimit, kMaxClosingRestarts))
            GiveUpBackToRun();
        return;
    default:
        return;
    }
}

void CTessarinView::CountUnexpectedCommandTransferReply(int nRestartStep)
{
    if (CountStepRestart(nRestartStep, m_engine.nStep == kStatusPoll ? kStatusPollLimit : kStepPollLimit,
                         kMaxRestarts))
        GiveUpCommandTransfer();
}

void CTessarinView::GiveUpCommandTransfer()
{
    m_transfer.bRunning = 0;
    GiveUpNoScannerResponse();
    // The closing step still runs: a PLC this download stopped is offered RUN again.
    m_engine.nStep = kClosing;
    m_transfer.bRunning = 1;
}

void CTessarinView::EndCommandTransferRefused(int nCommand, int nCode)
{
    const BOOL download = OnlineOperationState.operationKind == OnlineOperationStateRecord::kDownload;
    const CString text = ReportPlcError(nCommand, nCode);
    // A block write refused never reached the scanner: no block is under way.
    if (m_engine.nStep == kBlockWrite)
        m_engine.nStep = kIdle;
    EndOnlineFailed();
    m_transfer.bRunning = 0;
    if (m_engine.bLogExchanges)
        WriteErrorCodeLog(m_engine.txBuffer, m_engine.rxBuffer);
    AfxMessageBox(text);
    if (download && m_transfer.bPlcStopped == ViewTransferState::kPlcStopped) {
        m_engine.nStep = kClosing;
        m_transfer.bRunning = 1;
    }
}

void CTessarinView::DecideCommandRunStop(BOOL bRunning)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    m_engine.nStepPolls = 0;
    TakeRunCheck(bRunning);
    if (!bRunning) {
        m_engine.nStep = kBlockWrite;
        return;
    }
    m_transfer.bRunning = 0;
    CWarningDlg dlg(this);
    dlg.m_strLine1.LoadString(IDS_PLC_IN_RUN_MODE);
    dlg.m_strLine2.LoadString(IDS_AFFECT_PLC_STATE);
    if (dlg.DoModal() == IDOK) {
        m_engine.nStep = kStop;
        m_transfer.bRunning = 1;
        return;
    }
    // Nothing written, nothing to report: the download simply did not happen.
    m_engine.nStep = kIdle;
    op.currentNode = kLastNode;
    op.EndFailed();
}

void CTessarinView::FailCommandDownloadBlock()
{
    AddOutputMessage(kDownloadFailedCode, CString(MAKEINTRESOURCE(IDS_DOWNLOAD_FAILED)));
    EndTransferFailed(IDS_DOWNLOAD_FAILED_BOX);
}

void CTessarinView::HandleCommandTransferBlock(const CLinkReply& reply)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    const auto block = [&](int k) { return reply.Byte(kWordsStart + k); };
    const int type = block(1);
    switch (m_engine.nOperationCode) {
    case kDownloadSettings:
        // The download phases do not compare the sequence echo.
        if (type != kSettingsBlock) {
            FailCommandDownloadBlock();
            return;
        }
        m_engine.nOperationCode = kDownloadEntries;
        m_engine.nStep = kBlockWrite;
        return;
    case kDownloadEntries:
        if (type != kEntryBlock) {
            FailCommandDownloadBlock();
            if (m_engine.bLogExchanges)
                WriteErrorCodeLog(m_engine.txBuffer, m_engine.rxBuffer);
            return;
        }
        if (block(2) != m_transfer.nBlock || block(3) != op.currentNode) {
            // The same entry again, a bounded number of times.
            CountBlockRetry();
            return;
        }
        m_engine.nStatusRetries = 0;
        m_engine.nStep = kBlockWrite;
        if (op.currentNode < kLastNode) {
            ++op.currentNode;
            ++m_transfer.nBlock;
        } else {
            NextCommandDownloadNode();
        }
        return;
    case kUploadSettings:
    case kUploadIdentity:
    case kUploadEntries:
        break;
    default:
        return;
    }

    // The upload phases take only the block asked for, under its sequence; anything else asks again, bounded.
    const int wanted = m_engine.nOperationCode == kUploadSettings ? kSettingsReadBlock
        : m_engine.nOperationCode == kUploadIdentity              ? kIdentityBlock
                                                           : kEntryReadBlock;
    // A settings block counting more entries than a scan list holds (every MAC ID but the scanner's), or naming a
    // role a scanner cannot have (master 0, slave 1), is no sound block either: reading entries that are not there
    // would list empty ones as nodes, and a role of neither kind would leave the network unable to transfer again.
    const bool macOk = wanted == kSettingsReadBlock ? block(11) <= kLastNode && block(2) <= 1
                                                    : block(3) >= 0 && block(3) <= kLastNode;
    CNetworkConfig* network = GetTransferNetwork();
    if (block(0) != m_engine.nSequence || type != wanted || !macOk || !reply.Has(kWordsStart + 2 * kReplyBlockWords - 1)
        || network == nullptr) {
        CountBlockRetry();
        return;
    }
    m_engine.nStatusRetries = 0;
    if (m_engine.nOperationCode == kUploadSettings) {
        TakeCommandUploadedSettings(*network, reply);
        return;
    }
    if (TakeUploadedNode(*network, reply, kWordsStart, kCommandEntryReadLayout))
        NextCommandUploadModule(kClosing);
}

void CTessarinView::TakeCommandUploadedSettings(CNetworkConfig& network, const CLinkReply& reply)
{
    const auto block = [&](int k) { return reply.Byte(kWordsStart + k); };
    const auto word = [&](int k) { return reply.Word(kWordsStart + k); };
    m_transfer.nTotal = scanlistentry::ReadSettings(reply, kWordsStart, network);
    // The peer sends the starts as 24-bit values where the settings write has a device byte and 16 bits.
    const int inStart = (block(14) << 16) | word(15);
    const int outStart = (block(17) << 16) | word(18);
    if (!HostLaunchInfo.launchedByHost) {
        network.m_nSlaveInStart = inStart;
        network.m_nSlaveOutStart = outStart;
    } else if (inStart != network.m_nSlaveInStart || outStart != network.m_nSlaveOutStart) {
        // The host's hardware configuration holds its own starts: the user chooses, with the transfer paused.
        m_transfer.bRunning = 0;
        if (AfxMessageBox(IDS_UPLOAD_ADDRESS_DIFFERS, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
            network.m_nSlaveInStart = inStart;
            network.m_nSlaveOutStart = outStart;
        }
        m_transfer.bRunning = 1;
    }
    m_engine.nOperationCode = kUploadIdentity;
    m_transfer.bPlcStopped = ViewTransferState::kPlcNotStopped;
    m_engine.nStep = kBlockWrite;
}
