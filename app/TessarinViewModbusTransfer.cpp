// Downloads and uploads of scanner configurations in the Modbus-code family: the PLC's RUN/STOP check before a
// download, the settings block and one entry block per scan-list node written to each chosen network's scanner, or
// the settings, the scanner's identity and its entries read back into the project. The blocks travel through the
// same request window, command register, status poll and reply window as going online.
#include "afx/afx.h"

#include "app/TessarinView.h"
#include "app/TessarinViewModbusSteps.h"

#include "online/ScannerFrames.h"
#include "appcontrols/WarningDlg.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"
#include "online/CommLink.h"
#include "online/ModbusBlockExchange.h"
#include "online/ScanListEntryBlock.h"
#include "online/OnlineOperationState.h"
#include "resources/resource.h"

namespace {

using namespace scannerframes;
using namespace modbusstep;

enum Operation { kOver = 0, kDownloadSettings = 2, kDownloadEntries = 3, kUploadSettings = 4, kUploadEntries = 5,
                 kUploadIdentity = 6 };

} // namespace

int CTessarinView::BuildTransferModbusRequest()
{
    const CModbusBlockExchange exchange(GetDocument()->m_comm.m_nStation, m_engine.txBuffer, sizeof m_engine.txBuffer);
    if (m_engine.nStep == kBackToRun) {
        // The closing exchanges are answered: the PLC back to RUN when the download left it stopped.
        if (!BeginClosingRunRequest(kBackToRun))
            return 0;
        return exchange.BuildRegister(kWriteCoil, kRunCoil, kCoilValueOn, 1, m_engine.nExpectedReplyLength);
    }
    if (m_engine.nStep == kRunCheck)
        return exchange.BuildRegister(kReadCoils, kRunCoil, 1, 1, m_engine.nExpectedReplyLength);
    if (m_engine.nStep == kStop)
        return exchange.BuildRegister(kWriteCoil, kRunCoil, 0, 1, m_engine.nExpectedReplyLength);
    const CNetworkConfig* network = GetTransferNetwork();
    if (network == nullptr) {
        if (m_engine.nStep != kIdle)
            EndTransferFailed(OnlineOperationState.operationKind == OnlineOperationStateRecord::kDownload
                                  ? IDS_DOWNLOAD_FAILED_BOX
                                  : IDS_COMMUNICATION_ERROR);
        m_engine.nStep = kIdle;
        return 0;
    }
    const int slot = network->m_nSlot;
    if (m_engine.nStep == kBlockWrite)
        return BuildTransferBlock(slot);
    if (m_engine.nStep == kStatusPoll)
        m_engine.bAwaitingReply = 1;
    const int length = exchange.BuildStep(m_engine.nStep, slot, m_engine.nExpectedReplyLength);
    if (length <= 0)
        m_engine.nStep = kIdle;
    return length;
}

int CTessarinView::BuildTransferBlock(int nSlot)
{
    CTessarinDoc* doc = GetDocument();
    OnlineOperationStateRecord& op = OnlineOperationState;
    const CNetworkConfig& network = *GetTransferNetwork();
    BYTE block[36] = {};
    int bytes = 0;
    switch (m_engine.nOperationCode) {
    case kDownloadSettings:
        block[1] = kSettingsBlock;
        scanlistentry::WriteSettings(network, block);
        bytes = 14;
        break;
    case kDownloadEntries: {
        // Nodes that are not this master's scan-list entries cost a tick each and no exchange.
        const int mac = op.currentNode;
        const CNodeConfig& node = network.m_nodes[mac];
        if (!DownloadsEntry(network, mac)) {
            NextDownloadNode();
            return 0;
        }
        block[1] = kEntryBlock;
        block[2] = m_transfer.nBlock;
        scanlistentry::Write(node, mac, kModbusEntryLayout, block);
        bytes = 36;
        break;
    }
    case kUploadSettings:
        block[1] = kSettingsReadBlock;
        bytes = 2;
        break;
    case kUploadIdentity:
        block[1] = kIdentityBlock;
        bytes = 2;
        break;
    case kUploadEntries:
        if (m_transfer.nBlock >= m_transfer.nTotal) {
            NextUploadModule();
            return 0;
        }
        block[1] = kEntryReadBlock;
        block[2] = m_transfer.nBlock;
        bytes = 4;
        break;
    default:
        m_engine.nStep = kIdle;
        return 0;
    }
    block[0] = ++doc->m_nRequestSeq;
    int words[18] = {};
    for (int i = 0; i < bytes / 2; ++i)
        words[i] = (block[2 * i] << 8) | block[2 * i + 1];
    const CModbusBlockExchange exchange(doc->m_comm.m_nStation, m_engine.txBuffer, sizeof m_engine.txBuffer);
    return exchange.BuildBlock(nSlot, words, bytes / 2, m_engine.nExpectedReplyLength);
}

void CTessarinView::NextDownloadNode()
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    if (op.currentNode < kLastNode) {
        ++op.currentNode;
        return;
    }
    // Finished only once the closing exchanges are answered (step 14).
    if (!StartNextTransferModule(kDownloadSettings, kCoilOn))
        m_engine.nStep = kCommandOff;
}

void CTessarinView::NextUploadModule()
{
    if (StartNextTransferModule(kUploadSettings, kCoilOn))
        return;
    OnlineOperationState.currentNode = kLastNode;
    m_engine.nStep = kCommandOff;
    Invalidate();
}

void CTessarinView::HandleTransferModbusReply(BYTE nLength, const BYTE* pReply)
{
    CTessarinDoc* doc = GetDocument();
    OnlineOperationStateRecord& op = OnlineOperationState;
    const CLinkReply reply(pReply, nLength);
    const int restart = CModbusBlockExchange::RestartStep(m_engine.nStep);
    const bool stationOk = IsFromRequestedStation(reply);
    const int function = stationOk ? reply.Byte(kFunctionByte) : -1;
    const CModbusBlockExchange::Handshake handshake = CModbusBlockExchange::HandshakeOf(m_engine.nStep);
    if (handshake.function >= 0) {
        if (function != handshake.function) {
            CountUnexpectedTransferReply(restart);
            return;
        }
        m_engine.nStepPolls = 0;
        // The request coil released closes the transfer: a PLC this download stopped is offered RUN.
        m_engine.nStep = handshake.next == kIdle ? kBackToRun : handshake.next;
        return;
    }
    switch (m_engine.nStep) {
    case kStatusPoll:
        if (function == kReadRegisters && CModbusBlockExchange::Echoes(reply, doc->m_nRequestSeq))
            BeginReplyRead(kReplyRead);
        else if (function == kReadRegisters || !stationOk)
            CountUnexpectedTransferReply(restart);
        break;
    case kRunCheck:
        if (function == kReadCoils) {
            m_engine.nStepPolls = 0;
            DecideRunStop(reply.Byte(kBlockStart) & 1);
        } else {
            CountUnexpectedTransferReply(restart);
        }
        break;
    case kStop:
        if (function == kWriteCoil) {
            m_engine.nStepPolls = 0;
            SetPlcLeftStopped(TRUE);
            m_engine.nStep = kCoilOn;
        } else {
            CountUnexpectedTransferReply(restart);
        }
        break;
    case kReplyRead:
        if (function == kReadRegisters)
            HandleTransferBlock(reply);
        else
            CountBlockRetry();
        break;
    case kBackToRun:
        if (function == kWriteCoil) {
            m_engine.nStep = kIdle;
            m_transfer.bRunning = 0;
            SetPlcLeftStopped(FALSE);
            op.finished = 1;
        } else if (CountStepRestart(kBackToRun, viewengine::kStepPollLimit, 1)) {
            GiveUpBackToRun();
        }
        break;
    default:
        break;
    }
}

void CTessarinView::CountUnexpectedTransferReply(int nRestartStep)
{
    const bool wasFailed = OnlineOperationState.failed != 0;
    const int restarts = m_engine.nStepRestarts;
    CountUnexpectedReply(nRestartStep);
    // The give-up ended the operation: a PLC this download stopped is offered RUN again.
    if (!wasFailed && OnlineOperationState.failed && restarts > 0) {
        m_transfer.bRunning = 0;
        if (OnlineOperationState.operationKind == OnlineOperationStateRecord::kDownload && m_transfer.bPlcStopped) {
            m_engine.nStep = kBackToRun;
            m_transfer.bRunning = 1;
        }
    }
}

void CTessarinView::DecideRunStop(BOOL bRunning)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    m_engine.nStepPolls = 0;
    TakeRunCheck(bRunning);
    if (!bRunning) {
        m_engine.nStep = kCoilOn;
        return;
    }
    m_transfer.bRunning = 0;
    CWarningDlg dlg(this);
    dlg.m_strLine1.LoadString(IDS_PLC_IN_RUN_MODE);
    dlg.m_strLine2.LoadString(IDS_AFFECT_PLC_STATE);
    const bool ok = dlg.DoModal() == IDOK;
    m_transfer.bRunning = 1;
    if (ok) {
        // The flag is set once the STOP write is acknowledged: only then is the PLC known to be stopped.
        m_transfer.bPlcStopped = 0;
        m_engine.nStep = kStop;
        return;
    }
    m_transfer.bPlcStopped = 0;
    m_engine.nStep = kCommandOff;
    op.currentNode = kLastNode;
    op.EndFailed();
}

BOOL CTessarinView::PassTransferCrc(int nType, const CLinkReply& reply)
{
    const CNetworkConfig* network = GetTransferNetwork();
    if (network == nullptr || !network->m_nBlockCrc)
        return TRUE;
    if (CheckBlockCrc(nType, reply)) {
        m_engine.nCrcErrors = 0;
        return TRUE;
    }
    if (m_engine.nCrcErrors + 1 > 5) {
        m_engine.nCrcErrors = 0;
        EndTransferFailed(IDS_COMMUNICATION_ERROR);
        return FALSE;
    }
    ++m_engine.nCrcErrors;
    m_engine.nStep = kBlockWrite;
    return FALSE;
}

void CTessarinView::HandleTransferBlock(const CLinkReply& reply)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    // A block cut short is a wrong one: its missing fields are never taken.
    if (!WholeBlock(reply)) {
        CountBlockRetry();
        return;
    }
    const bool current = BlockByte(reply, 0) == GetDocument()->m_nRequestSeq;
    const int type = BlockByte(reply, 1);
    CNetworkConfig* network = GetTransferNetwork();
    // A MAC ID no node can have makes the identity or entry block a wrong one: it counts toward the retry limit.
    const bool soundMac = BlockByte(reply, 3) <= kLastNode;
    const auto expected = [&](int wanted) {
        const bool macBlock = wanted == kIdentityBlock || wanted == kEntryReadBlock;
        if (current && type == wanted && (soundMac || !macBlock)) {
            m_engine.nStatusRetries = 0;
            return PassTransferCrc(wanted, reply) != FALSE;
        }
        // Another block, or a scanner that keeps answering another sequence, is asked again within the limit.
        CountBlockRetry();
        return false;
    };
    switch (m_engine.nOperationCode) {
    case kDownloadSettings:
        if (expected(kSettingsBlock)) {
            m_engine.nOperationCode = kDownloadEntries;
            m_engine.nStep = kBlockWrite;
        }
        return;
    case kDownloadEntries:
        if (!expected(kEntryBlock))
            return;
        m_engine.nStep = kBlockWrite;
        if (BlockByte(reply, 2) == m_transfer.nBlock && BlockByte(reply, 3) == op.currentNode) {
            ++m_transfer.nBlock;
            NextDownloadNode();
        }
        return;
    case kUploadSettings:
        // A count of more entries than a scan list holds (every MAC ID but the scanner's), or a role a scanner
        // cannot have (master 0, slave 1), makes it a wrong block: reading entries that are not there would list
        // empty ones as nodes, and a role of neither kind would leave the network unable to transfer again.
        if (type == kSettingsReadBlock && (BlockByte(reply, 11) > kLastNode || BlockByte(reply, 2) > 1)) {
            CountBlockRetry();
            return;
        }
        if (!expected(kSettingsReadBlock))
            return;
        m_transfer.nTotal = scanlistentry::ReadSettings(reply, kBlockStart, *network);
        m_engine.nOperationCode = kUploadIdentity;
        m_transfer.bPlcStopped = 0;
        m_engine.nStep = kBlockWrite;
        return;
    case kUploadIdentity:
    case kUploadEntries:
        if (expected(m_engine.nOperationCode == kUploadIdentity ? kIdentityBlock : kEntryReadBlock)
            && TakeUploadedNode(*network, reply, kBlockStart, kModbusEntryLayout))
            NextUploadModule();
        return;
    default:
        return;
    }
}

