// Downloads and uploads of scanner configurations in the Modbus-code family: the PLC's RUN/STOP check before a
// download, the settings block and one entry block per scan-list node written to each chosen network's scanner, or
// the settings, the scanner's identity and its entries read back into the project. The blocks travel through the
// same request window, command register, status poll and reply window as going online.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "app/ScannerFrames.h"
#include "controls/WarningDlg.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"
#include "online/CommLink.h"
#include "online/CommRequestBuilder.h"
#include "online/OnlineOperationState.h"
#include "resources/resource.h"

namespace {

using namespace scannerframes;

constexpr int kMaxBlockRetries = 10;
constexpr int kDownloadFailedCode = 109;

enum Step {
    kIdle = 0,
    kCommandOff = 1,
    kCommandOn = 2,
    kStatusPoll = 3,
    kRequestOn = 6,
    kRequestOff = 7,
    kRunCheck = 8,
    kStop = 9,
    kBlockWrite = 10,
    kReplyRead = 13,
    kBackToRun = 14,
};

enum Operation { kOver = 0, kDownloadSettings = 2, kDownloadEntries = 3, kUploadSettings = 4, kUploadEntries = 5,
                 kUploadIdentity = 6 };


void PutWord(BYTE* p, int value)
{
    p[0] = static_cast<BYTE>(value >> 8);
    p[1] = static_cast<BYTE>(value);
}

// The connection flags of a node entry: Cyclic and Change of State share one enable.
BYTE ConnectionFlags(const CNodeConfig& node)
{
    return static_cast<BYTE>(node.m_bPolled * 2 + node.m_bStrobed * 4 + node.m_bCosCyclic * (node.m_bCyclic ? 0x20 : 0x10));
}

} // namespace

CNetworkConfig* CTessarinView::GetTransferNetwork() const
{
    if (m_nTransferModuleIndex < 0 || m_nTransferModuleIndex >= static_cast<int>(m_transferModules.size()))
        return nullptr;
    return GetDocument()->GetNetwork(m_transferModules[static_cast<size_t>(m_nTransferModuleIndex)]);
}

BOOL CTessarinView::SelectTransferNetwork()
{
    CTessarinDoc* doc = GetDocument();
    if (m_transferModules.empty())
        return FALSE;
    const size_t at = m_nTransferModuleIndex >= 0 && m_nTransferModuleIndex < static_cast<int>(m_transferModules.size())
        ? static_cast<size_t>(m_nTransferModuleIndex)
        : m_transferModules.size() - 1;
    const CNetworkConfig* network = doc->GetNetwork(m_transferModules[at]);
    if (network == nullptr)
        return FALSE;
    g_selectedNetwork = m_transferModules[at];
    // Selected without taking the focus: the progress dialog keeps it, so Esc still closes it.
    CTreeCtrl* tree = ProjectTreeCtrl();
    if (tree != nullptr && tree->GetSafeHwnd() != nullptr) {
        const DWORD_PTR key = CTessarinDoc::ProjectTreeKey(*network);
        const HTREEITEM root = tree->GetRootItem();
        for (HTREEITEM child = root != nullptr ? tree->GetChildItem(root) : nullptr; child != nullptr;
             child = tree->GetNextSiblingItem(child))
            if (tree->GetItemData(child) == key) {
                tree->SelectItem(child);
                break;
            }
    }
    Invalidate();
    return TRUE;
}

void CTessarinView::EndTransferFailed(UINT nBox)
{
    const BOOL download = OnlineOperationState.operationKind == OnlineOperationStateRecord::kDownload;
    EndOnlineFailed();
    m_bTransferRunning = 0;
    AfxMessageBox(nBox);
    // A PLC this download stopped is offered its RUN state back while the link still works.
    if (download && m_bTransferFlag) {
        m_nStep = kBackToRun;
        m_bTransferRunning = 1;
    }
}

void CTessarinView::StepTransferModbusFamily()
{
    m_nExpectedReplyLength = 255;
    const int length = BuildTransferModbusRequest();
    if (length <= 0)
        return;
    if (!ExchangeEngineRequest(length)) {
        // A link give-up or manager error ends the transfer as it stands: the PLC cannot be reached.
        if (m_nStep == kIdle)
            m_bTransferFlag = 0;
        return;
    }
    HandleTransferModbusReply(static_cast<BYTE>(m_nRxLength), m_rxBuffer);
    m_nShortReplies = 0;
}

int CTessarinView::BuildTransferModbusRequest()
{
    CTessarinDoc* doc = GetDocument();
    const BYTE station = doc->m_comm.m_nStation;
    CCommRequestBuilder builder;
    const auto request = [&](BYTE nFunction, int nAddress, int nValue, int nCount) {
        m_nExpectedReplyLength = builder.GetReplyLength(0, nFunction, nCount);
        return builder.BuildRegisterRequest(station, 0, nFunction, nAddress, nValue, m_txBuffer, sizeof m_txBuffer);
    };
    if (m_nStep == kBackToRun) {
        m_bTransferRunning = 0;
        m_nStep = kIdle;
        // The closing exchanges are answered and nothing more goes out: the transfer has ended.
        if (!m_bTransferFlag) {
            OnlineOperationState.finished = 1;
            return 0;
        }
        m_bTransferFlag = 0;
        CWarningDlg dlg(this);
        dlg.m_strLine1.LoadString(IDS_BACK_TO_RUN);
        if (dlg.DoModal() != IDOK) {
            OnlineOperationState.finished = 1;
            return 0;
        }
        m_nStep = kBackToRun;
        m_bTransferRunning = 1;
        return request(kWriteCoil, kRunCoil, kCoilValueOn, 1);
    }
    if (m_nStep == kRunCheck)
        return request(kReadCoils, kRunCoil, 1, 1);
    if (m_nStep == kStop)
        return request(kWriteCoil, kRunCoil, 0, 1);
    const CNetworkConfig* network = GetTransferNetwork();
    if (network == nullptr) {
        if (m_nStep != kIdle)
            EndTransferFailed(OnlineOperationState.operationKind == OnlineOperationStateRecord::kDownload
                                  ? IDS_DOWNLOAD_FAILED_BOX
                                  : IDS_COMMUNICATION_ERROR);
        m_nStep = kIdle;
        return 0;
    }
    const int slot = network->m_nSlot;
    switch (m_nStep) {
    case kCommandOff:
        return request(kWriteRegister, kCommandRegister + kUnitStride * slot, 0, 1);
    case kCommandOn:
        return request(kWriteRegister, kCommandRegister + kUnitStride * slot, 1, 1);
    case kStatusPoll:
        m_bAwaitingReply = 1;
        return request(kReadRegisters, kReplyWindow + kUnitStride * slot, 1, 1);
    case kRequestOn:
    case kRequestOff:
        return request(kWriteCoil, kRequestCoil + slot, m_nStep == kRequestOn ? kCoilValueOn : 0, 1);
    case kReplyRead:
        return request(kReadRegisters, kReplyWindow + kUnitStride * slot, kReplyBlockWords, kReplyBlockWords);
    case kBlockWrite:
        return BuildTransferBlock(slot);
    default:
        m_nStep = kIdle;
        return 0;
    }
}

int CTessarinView::BuildTransferBlock(int nSlot)
{
    CTessarinDoc* doc = GetDocument();
    OnlineOperationStateRecord& op = OnlineOperationState;
    const CNetworkConfig& network = *GetTransferNetwork();
    BYTE block[36] = {};
    int bytes = 0;
    switch (m_nOperationCode) {
    case kDownloadSettings:
        block[1] = kSettingsBlock;
        block[2] = network.m_nScannerMode;
        PutWord(block + 3, network.m_nScanInterval);
        PutWord(block + 5, network.m_nExpectedPacketRate);
        PutWord(block + 7, network.m_nPolledOutputSize);
        PutWord(block + 9, network.m_nPolledInputSize);
        block[11] = static_cast<BYTE>(network.m_bExtBaudEnable);
        block[12] = static_cast<BYTE>(network.m_nExtBaudIndex);
        bytes = 14;
        break;
    case kDownloadEntries: {
        // Nodes that are not this master's scan-list entries cost a tick each and no exchange.
        const int mac = op.currentNode;
        const CNodeConfig& node = network.m_nodes[mac];
        if (network.m_nScannerMode != 0 || mac == network.m_nScannerAddress || !node.m_bInScanList
            || node.m_nOwnerScanner != network.m_nScannerAddress) {
            NextDownloadNode();
            return 0;
        }
        block[1] = kEntryBlock;
        block[2] = m_nTransferBlock;
        block[3] = static_cast<BYTE>(mac);
        PutWord(block + 4, node.m_nVendorId);
        PutWord(block + 6, node.m_nDeviceType);
        PutWord(block + 8, node.m_nProductCode);
        block[10] = node.m_nMajorRev;
        block[11] = node.m_nMinorRev;
        block[12] = ConnectionFlags(node);
        block[13] = static_cast<BYTE>(node.m_nStrobeInSize);
        PutWord(block + 14, node.m_nStrobeInStart);
        PutWord(block + 16, node.m_nPollInStart);
        PutWord(block + 18, node.m_nPollOutStart);
        block[20] = static_cast<BYTE>(node.m_nPollInSize);
        block[21] = static_cast<BYTE>(node.m_nPollOutSize);
        PutWord(block + 22, node.m_nCosInStart);
        PutWord(block + 24, node.m_nCosOutStart);
        block[26] = static_cast<BYTE>(node.m_nCosInSize);
        block[27] = static_cast<BYTE>(node.m_nCosOutSize);
        PutWord(block + 28, node.m_nHeartbeat);
        PutWord(block + 30, node.m_nAckTimeout);
        PutWord(block + 32, node.m_nInhibitTime);
        block[34] = node.m_nKeyMask;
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
        if (m_nTransferBlock >= m_nTransferTotal) {
            NextUploadModule();
            return 0;
        }
        block[1] = kEntryReadBlock;
        block[2] = m_nTransferBlock;
        bytes = 4;
        break;
    default:
        m_nStep = kIdle;
        return 0;
    }
    block[0] = ++doc->m_nRequestSeq;
    int words[18] = {};
    for (int i = 0; i < bytes / 2; ++i)
        words[i] = (block[2 * i] << 8) | block[2 * i + 1];
    CCommRequestBuilder builder;
    m_nExpectedReplyLength = builder.GetReplyLength(0, kWriteRegisters, bytes / 2);
    return builder.BuildWriteMultipleRequest(doc->m_comm.m_nStation, 0, kWriteRegisters,
                                             kRequestWindow + kUnitStride * nSlot, bytes / 2, words, m_txBuffer,
                                             sizeof m_txBuffer);
}

void CTessarinView::NextDownloadNode()
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    if (op.currentNode < kLastNode) {
        ++op.currentNode;
        return;
    }
    ++m_nTransferModuleIndex;
    if (m_nTransferModuleIndex < static_cast<int>(m_transferModules.size())) {
        op.currentNode = 0;
        m_nTransferBlock = 0;
        m_nOperationCode = kDownloadSettings;
        m_nStep = kRequestOn;
        SelectTransferNetwork();
        return;
    }
    // Finished only once the closing exchanges are answered (step 14).
    m_nOperationCode = kOver;
    m_nStep = kCommandOff;
    --m_nTransferModuleIndex;
}

void CTessarinView::NextUploadModule()
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    ++m_nTransferModuleIndex;
    if (m_nTransferModuleIndex < static_cast<int>(m_transferModules.size())) {
        op.currentNode = 0;
        m_nTransferBlock = 0;
        m_nOperationCode = kUploadSettings;
        m_nStep = kRequestOn;
        SelectTransferNetwork();
        return;
    }
    op.currentNode = kLastNode;
    m_nOperationCode = kOver;
    m_nStep = kCommandOff;
    --m_nTransferModuleIndex;
    Invalidate();
}

void CTessarinView::HandleTransferModbusReply(BYTE nLength, const BYTE* pReply)
{
    CTessarinDoc* doc = GetDocument();
    OnlineOperationStateRecord& op = OnlineOperationState;
    const CLinkReply reply(pReply, nLength);
    const int restart = m_nStep == kStatusPoll ? kBlockWrite : m_nStep;
    const bool stationOk = IsRequestedStation(doc->m_nInterfaceType, doc->m_comm.m_nStation, reply.Byte(kStationByte));
    const int function = stationOk ? reply.Byte(kFunctionByte) : -1;
    const auto expect = [&](int wanted) {
        if (function == wanted) {
            m_nStepPolls = 0;
            return true;
        }
        CountUnexpectedTransferReply(restart);
        return false;
    };
    switch (m_nStep) {
    case kCommandOff:
        if (expect(kWriteRegister))
            m_nStep = kRequestOff;
        break;
    case kRequestOff:
        if (expect(kWriteCoil))
            m_nStep = kBackToRun;
        break;
    case kCommandOn:
        if (expect(kWriteRegister))
            m_nStep = kStatusPoll;
        break;
    case kStatusPoll:
        if (function == kReadRegisters && reply.Byte(kBlockStart) == doc->m_nRequestSeq) {
            m_bAwaitingReply = 0;
            m_nStepRestarts = 0;
            m_nStepPolls = 0;
            m_nStep = kReplyRead;
        } else if (function == kReadRegisters || !stationOk) {
            CountUnexpectedTransferReply(restart);
        }
        break;
    case kRequestOn:
        if (expect(kWriteCoil))
            m_nStep = kBlockWrite;
        break;
    case kRunCheck:
        if (expect(kReadCoils))
            DecideRunStop(reply.Byte(kBlockStart) & 1);
        break;
    case kStop:
        if (expect(kWriteCoil)) {
            m_bTransferFlag = 1;
            m_nStep = kRequestOn;
        }
        break;
    case kBlockWrite:
        if (expect(kWriteRegisters))
            m_nStep = kCommandOn;
        break;
    case kReplyRead:
        if (function == kReadRegisters)
            HandleTransferBlock(reply);
        else
            CountBlockRetry();
        break;
    case kBackToRun:
        if (function == kWriteCoil) {
            m_nStep = kIdle;
            m_bTransferRunning = 0;
            op.finished = 1;
        }
        break;
    default:
        break;
    }
}

void CTessarinView::CountUnexpectedTransferReply(int nRestartStep)
{
    const bool wasFailed = OnlineOperationState.failed != 0;
    const int restarts = m_nStepRestarts;
    CountUnexpectedReply(nRestartStep);
    // The give-up ended the operation: a PLC this download stopped is offered RUN again.
    if (!wasFailed && OnlineOperationState.failed && restarts > 0) {
        m_bTransferRunning = 0;
        if (OnlineOperationState.operationKind == OnlineOperationStateRecord::kDownload && m_bTransferFlag) {
            m_nStep = kBackToRun;
            m_bTransferRunning = 1;
        }
    }
}

void CTessarinView::DecideRunStop(BOOL bRunning)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    m_nStepPolls = 0;
    if (!bRunning) {
        m_bTransferFlag = 0;
        m_nStep = kRequestOn;
        return;
    }
    m_bTransferRunning = 0;
    CWarningDlg dlg(this);
    dlg.m_strLine1.LoadString(IDS_PLC_IN_RUN_MODE);
    dlg.m_strLine2.LoadString(IDS_AFFECT_PLC_STATE);
    const bool ok = dlg.DoModal() == IDOK;
    m_bTransferRunning = 1;
    if (ok) {
        // The flag is set once the STOP write is acknowledged: only then is the PLC known to be stopped.
        m_bTransferFlag = 0;
        m_nStep = kStop;
        return;
    }
    m_bTransferFlag = 0;
    m_nStep = kCommandOff;
    op.currentNode = kLastNode;
    op.EndFailed();
}

void CTessarinView::CountBlockRetry()
{
    if (++m_nStatusRetries <= kMaxBlockRetries) {
        m_nStep = kBlockWrite;
        return;
    }
    m_nStatusRetries = 0;
    if (OnlineOperationState.operationKind == OnlineOperationStateRecord::kDownload) {
        CString text;
        text.LoadString(IDS_DOWNLOAD_FAILED);
        AddOutputMessage(kDownloadFailedCode, text);
        EndTransferFailed(IDS_DOWNLOAD_FAILED_BOX);
    } else {
        EndTransferFailed(IDS_COMMUNICATION_ERROR);
    }
}

BOOL CTessarinView::PassTransferCrc(int nType, const CLinkReply& reply)
{
    const CNetworkConfig* network = GetTransferNetwork();
    if (network == nullptr || !network->m_nBlockCrc)
        return TRUE;
    if (CheckBlockCrc(nType, reply)) {
        m_nCrcErrors = 0;
        return TRUE;
    }
    if (m_nCrcErrors + 1 > 5) {
        m_nCrcErrors = 0;
        EndTransferFailed(IDS_COMMUNICATION_ERROR);
        return FALSE;
    }
    ++m_nCrcErrors;
    m_nStep = kBlockWrite;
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
            m_nStatusRetries = 0;
            return PassTransferCrc(wanted, reply) != FALSE;
        }
        // Another block, or a scanner that keeps answering another sequence, is asked again within the limit.
        CountBlockRetry();
        return false;
    };
    switch (m_nOperationCode) {
    case kDownloadSettings:
        if (expected(kSettingsBlock)) {
            m_nOperationCode = kDownloadEntries;
            m_nStep = kBlockWrite;
        }
        return;
    case kDownloadEntries:
        if (!expected(kEntryBlock))
            return;
        m_nStep = kBlockWrite;
        if (BlockByte(reply, 2) == m_nTransferBlock && BlockByte(reply, 3) == op.currentNode) {
            ++m_nTransferBlock;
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
        network->m_nScannerMode = BlockByte(reply, 2);
        network->m_nScanInterval = BlockWord(reply, 3);
        network->m_nExpectedPacketRate = BlockWord(reply, 5);
        network->m_nPolledOutputSize = BlockWord(reply, 7);
        network->m_nPolledInputSize = BlockWord(reply, 9);
        m_nTransferTotal = BlockByte(reply, 11);
        network->m_bExtBaudEnable = BlockByte(reply, 12);
        network->m_nExtBaudIndex = BlockByte(reply, 13);
        m_nOperationCode = kUploadIdentity;
        m_bTransferFlag = 0;
        m_nStep = kBlockWrite;
        return;
    case kUploadIdentity: {
        if (!expected(kIdentityBlock))
            return;
        const int mac = BlockByte(reply, 3);
        m_nTransferMac = static_cast<BYTE>(mac);
        op.currentNode = static_cast<BYTE>(mac);
        TakeUploadedIdentity(reply);
        // The scanner's own identity makes the placement assume master defaults: the uploaded settings stay.
        const BYTE mode = network->m_nScannerMode;
        const int rate = network->m_nExpectedPacketRate;
        const int interval = network->m_nScanInterval;
        MatchNodeWithEds(static_cast<BYTE>(mac), TRUE);
        network->m_nScannerMode = mode;
        network->m_nExpectedPacketRate = rate;
        network->m_nScanInterval = interval;
        m_nOperationCode = kUploadEntries;
        m_bTransferFlag = 0;
        m_nStep = kBlockWrite;
        return;
    }
    case kUploadEntries: {
        if (!expected(kEntryReadBlock))
            return;
        const int mac = BlockByte(reply, 3);
        op.currentNode = static_cast<BYTE>(mac);
        TakeUploadedIdentity(reply);
        CNodeConfig& node = network->m_nodes[mac];
        const BYTE flags = BlockByte(reply, 12);
        if (flags & 0x02)
            node.m_bPolled = 1;
        if (flags & 0x04)
            node.m_bStrobed = 1;
        if (flags & 0x20) {
            node.m_bCyclic = 1;
            node.m_bCosCyclic = 1;
        } else if (flags & 0x10) {
            node.m_bCyclic = 0;
            node.m_bCosCyclic = 1;
        }
        node.m_nStrobeInSize = BlockByte(reply, 13);
        node.m_nStrobeInStart = BlockWord(reply, 14);
        node.m_nPollInStart = BlockWord(reply, 16);
        node.m_nPollOutStart = BlockWord(reply, 18);
        node.m_nPollInSize = BlockByte(reply, 20);
        node.m_nPollOutSize = BlockByte(reply, 21);
        node.m_nCosInStart = BlockWord(reply, 22);
        node.m_nCosOutStart = BlockWord(reply, 24);
        node.m_nCosInSize = BlockByte(reply, 26);
        node.m_nCosOutSize = BlockByte(reply, 27);
        node.m_nHeartbeat = BlockWord(reply, 28);
        node.m_nAckTimeout = BlockWord(reply, 30);
        node.m_nInhibitTime = BlockWord(reply, 32);
        node.m_nKeyMask = BlockByte(reply, 34);
        node.m_bInScanList = 1;
        node.m_nOwnerScanner = m_nTransferMac;
        MatchNodeWithEds(static_cast<BYTE>(mac), TRUE);
        if (m_nTransferBlock + 1 < m_nTransferTotal) {
            ++m_nTransferBlock;
            m_nStep = kBlockWrite;
        } else {
            NextUploadModule();
        }
        return;
    }
    default:
        return;
    }
}

void CTessarinView::TakeUploadedIdentity(const CLinkReply& reply)
{
    ScannedNodeInfo& entry = m_scanned[BlockByte(reply, 3)];
    entry.nVendorId = BlockWord(reply, 4);
    entry.nDeviceType = BlockWord(reply, 6);
    entry.nProductCode = BlockWord(reply, 8);
    entry.nMajorRev = BlockByte(reply, 10);
    entry.nMinorRev = BlockByte(reply, 11);
    // A new node starts from its EDS defaults; the placement decides whether a placed one keeps its parameters.
    entry.nNodeFlag = 0;
    // The entry carries the node's connections: the EDS default is not consulted.
    if (LookupScannedDevice(entry).IsEmpty())
        entry.strName = "Unknown Device";
}
