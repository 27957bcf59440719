// What downloads and uploads of both families share: the networks chosen are taken in turn, each selected in the
// Project List as its turn comes; an upload places the scanner it read and reads its entries into the nodes. The
// families' own steps and blocks are in TessarinViewModbusTransfer.cpp and TessarinViewCommandTransfer.cpp, their
// handshakes in online/ModbusBlockExchange and online/CommandBlockExchange.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "app/MainFrame.h"
#include "appcontrols/WarningDlg.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"
#include "online/CommLink.h"
#include "online/OnlineOperationState.h"
#include "online/ScanListEntryBlock.h"
#include "resources/resource.h"

#include <algorithm>

namespace {

constexpr int kMaxBlockRetries = 10;

// Both families write a block at step 10, poll its status word at 3, read its reply block at 13 and end a transfer
// with step 14, the closing one; the Modbus-code family hands the block over by raising the command register at 2.
enum Step { kCommandOnStep = 2, kStatusPollStep = 3, kBlockWrite = 10, kReplyReadStep = 13, kClosing = 14 };
enum Operation { kOver = 0, kDownloadSettings = 2, kDownloadEntries = 3, kUploadEntries = 5, kUploadIdentity = 6 };

} // namespace

bool CTessarinView::DownloadsEntry(const CNetworkConfig& network, int nMac)
{
    if (nMac < 0 || nMac >= CNetworkConfig::kNodeCount)
        return false;
    const CNodeConfig& node = network.m_nodes[nMac];
    return network.m_nScannerMode == 0 && nMac != network.m_nScannerAddress && node.m_bInScanList
        && node.m_nOwnerScanner == network.m_nScannerAddress;
}

CString CTessarinView::DescribeDownloadLeft() const
{
    const CNetworkConfig* network = GetTransferNetwork();
    if (network == nullptr)
        return CString();
    int total = 0;
    for (int mac = 0; mac < CNetworkConfig::kNodeCount; ++mac)
        total += DownloadsEntry(*network, mac) ? 1 : 0;
    const int step = m_engine.nStep;
    const int phase = m_engine.nOperationCode;
    // A block is under way from the exchange that hands it to the scanner (the command register raised in the
    // Modbus-code family, the block write itself in the command-code family) until its reply block is judged: the
    // scanner may have taken it or not.
    const bool commandFamily = GetDocument()->m_bCommandFamily != 0;
    const bool handedOver = commandFamily ? (step == kBlockWrite || step == kStatusPollStep || step == kReplyReadStep)
                                          : (step == kCommandOnStep || step == kStatusPollStep || step == kReplyReadStep);
    const bool blockUnderWay = (phase == kDownloadSettings || phase == kDownloadEntries) && handedOver;
    // The network's caption ends in " ." as the Project List shows it; inside the line it stops at its last word.
    CString name = network->m_strName;
    name.TrimRight(" .");
    // A PLC this download stopped stays so until its RUN request is answered (the closing step's).
    const bool plcStopped = m_transfer.bPlcStopped != ViewTransferState::kPlcNotStopped || step == kClosing;
    CString text;
    if (phase == kOver) {
        // Every entry was confirmed: what failed came after them.
        text.Format(CString(MAKEINTRESOURCE(IDS_DOWNLOAD_LEFT_ALL)), static_cast<const char*>(name), total);
        if (plcStopped)
            text += CString(MAKEINTRESOURCE(IDS_DOWNLOAD_LEFT_RUN_NOT_DONE));
    } else if (phase == kDownloadSettings && !blockUnderWay) {
        text.Format(CString(MAKEINTRESOURCE(IDS_DOWNLOAD_LEFT_UNCHANGED)), static_cast<const char*>(name));
    } else {
        // Entries are confirmed one by one.
        const int confirmed = phase == kDownloadEntries ? m_transfer.nBlock : 0;
        text.Format(CString(MAKEINTRESOURCE(blockUnderWay ? IDS_DOWNLOAD_LEFT_INCOMPLETE : IDS_DOWNLOAD_LEFT_ENTRIES)),
                    static_cast<const char*>(name), confirmed, total);
    }
    if (plcStopped)
        text += CString(MAKEINTRESOURCE(IDS_DOWNLOAD_LEFT_PLC_STOPPED));
    return text;
}

void CTessarinView::WriteDownloadLeft()
{
    if (m_transfer.strLeftBehind.IsEmpty())
        return;
    const CString text = m_transfer.strLeftBehind;
    m_transfer.strLeftBehind.Empty();
    AddOutputMessage(viewengine::kDownloadFailedCode, text);
}

CString CTessarinView::LinkedPlcKey() const
{
    const LinkHeader header = m_pMainFrame != nullptr ? m_pMainFrame->GetLinkHeader() : LinkHeader {};
    CString key;
    key.Format("%s|%d|%d.%d.%d.%d:%d|%d", header.pDriver != nullptr ? header.pDriver->DriverName : "",
               header.bEthernet ? 1 : 0, header.targetIp[0], header.targetIp[1], header.targetIp[2],
               header.targetIp[3], (header.targetPort[0] << 8) | header.targetPort[1],
               GetDocument()->m_comm.m_nStation);
    return key;
}

void CTessarinView::TakeRunCheck(BOOL bRunning)
{
    std::vector<CString>& stopped = m_transfer.stoppedPlcs;
    const auto it = std::find(stopped.begin(), stopped.end(), LinkedPlcKey());
    const bool leftStopped = it != stopped.end();
    // Started again by other means: nothing of ours is left to undo.
    if (bRunning && leftStopped)
        stopped.erase(it);
    m_transfer.bPlcStopped = !bRunning && leftStopped ? ViewTransferState::kPlcStopped
                                                      : ViewTransferState::kPlcNotStopped;
}

void CTessarinView::SetPlcLeftStopped(BOOL bStopped)
{
    std::vector<CString>& stopped = m_transfer.stoppedPlcs;
    const CString key = LinkedPlcKey();
    stopped.erase(std::remove(stopped.begin(), stopped.end(), key), stopped.end());
    if (bStopped)
        stopped.push_back(key);
    m_transfer.bPlcStopped = bStopped ? ViewTransferState::kPlcStopped : ViewTransferState::kPlcNotStopped;
}

BOOL CTessarinView::BeginClosingRunRequest(int nClosingStep)
{
    if (m_transfer.bPlcStopped == ViewTransferState::kPlcStopped && !AskBackToRun(nClosingStep))
        return FALSE;
    if (m_transfer.bPlcStopped != ViewTransferState::kPlcRunAgreed) {
        // Nothing more goes out: the transfer has ended.
        m_transfer.bRunning = 0;
        m_engine.nStep = 0;
        OnlineOperationState.finished = 1;
        return FALSE;
    }
    m_engine.nStep = nClosingStep;
    m_transfer.bRunning = 1;
    return TRUE;
}

BOOL CTessarinView::AskBackToRun(int nClosingStep)
{
    // Nothing runs while the question shows: the ticks delivered meanwhile start no exchange.
    m_transfer.bRunning = 0;
    m_engine.nStep = 0;
    CWarningDlg dlg(this);
    dlg.m_strLine1.LoadString(IDS_BACK_TO_RUN);
    m_transfer.bLinkLostAtQuestion = 0;
    m_transfer.pRunQuestion = &dlg;
    const INT_PTR answer = dlg.DoModal();
    m_transfer.pRunQuestion = nullptr;
    if (m_transfer.bLinkLostAtQuestion) {
        // Told now that the question has gone: what the download left names the PLC in STOP.
        m_transfer.bLinkLostAtQuestion = 0;
        GiveUpNoMpuResponse();
        return FALSE;
    }
    if (answer != IDOK) {
        SetPlcLeftStopped(FALSE);
        OnlineOperationState.finished = 1;
        return FALSE;
    }
    // Asked once: a RUN request that goes again after an unexpected reply does not ask again.
    m_transfer.bPlcStopped = ViewTransferState::kPlcRunAgreed;
    m_engine.nStepPolls = 0;
    m_engine.nStep = nClosingStep;
    return TRUE;
}

void CTessarinView::GiveUpBackToRun()
{
    m_transfer.bRunning = 0;
    GiveUpNoScannerResponse();
    m_transfer.bPlcStopped = ViewTransferState::kPlcNotStopped;
}

CNetworkConfig* CTessarinView::GetTransferNetwork() const
{
    if (m_transfer.nNetworkIndex < 0 || m_transfer.nNetworkIndex >= static_cast<int>(m_transfer.networks.size()))
        return nullptr;
    return GetDocument()->GetNetwork(m_transfer.networks[static_cast<size_t>(m_transfer.nNetworkIndex)]);
}

BOOL CTessarinView::SelectTransferNetwork()
{
    CTessarinDoc* doc = GetDocument();
    if (m_transfer.networks.empty())
        return FALSE;
    const int index = m_transfer.nNetworkIndex;
    const size_t at = index >= 0 && index < static_cast<int>(m_transfer.networks.size())
        ? static_cast<size_t>(index)
        : m_transfer.networks.size() - 1;
    const CNetworkConfig* network = doc->GetNetwork(m_transfer.networks[at]);
    if (network == nullptr)
        return FALSE;
    g_selectedNetwork = m_transfer.networks[at];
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
    m_transfer.bRunning = 0;
    AfxMessageBox(nBox);
    // A PLC this download stopped is offered its RUN state back while the link still works.
    if (download && m_transfer.bPlcStopped) {
        m_engine.nStep = kClosing;
        m_transfer.bRunning = 1;
    }
}

BOOL CTessarinView::ExchangeTransferRequest(int nLength)
{
    if (ExchangeEngineRequest(nLength))
        return TRUE;
    // The PLC cannot be reached: the transfer ends as it stands.
    if (m_engine.nStep == 0)
        m_transfer.bPlcStopped = 0;
    return FALSE;
}

void CTessarinView::CountBlockRetry()
{
    if (++m_engine.nStatusRetries <= kMaxBlockRetries) {
        m_engine.nStep = kBlockWrite;
        return;
    }
    m_engine.nStatusRetries = 0;
    if (OnlineOperationState.operationKind == OnlineOperationStateRecord::kDownload) {
        CString text;
        text.LoadString(IDS_DOWNLOAD_FAILED);
        AddOutputMessage(viewengine::kDownloadFailedCode, text);
        EndTransferFailed(IDS_DOWNLOAD_FAILED_BOX);
    } else {
        EndTransferFailed(IDS_COMMUNICATION_ERROR);
    }
}

void CTessarinView::TakeUploadedIdentity(const CLinkReply& reply, int nBlockStart)
{
    const auto block = [&](int k) { return reply.Byte(nBlockStart + k); };
    const auto word = [&](int k) { return reply.Word(nBlockStart + k); };
    ScannedNodeInfo& entry = m_scan.nodes[block(3)];
    entry.nVendorId = word(4);
    entry.nDeviceType = word(6);
    entry.nProductCode = word(8);
    entry.nMajorRev = static_cast<BYTE>(block(10));
    entry.nMinorRev = static_cast<BYTE>(block(11));
    // A new node starts from its EDS defaults; the placement decides whether a placed one keeps its parameters.
    entry.nNodeFlag = 0;
    // The entry carries the node's connections: the EDS default is not consulted.
    if (LookupScannedDevice(entry).IsEmpty())
        entry.strName = "Unknown Device";
}

BOOL CTessarinView::StartNextTransferModule(int nOperation, int nFirstStep)
{
    ++m_transfer.nNetworkIndex;
    if (m_transfer.nNetworkIndex < static_cast<int>(m_transfer.networks.size())) {
        OnlineOperationState.currentNode = 0;
        m_transfer.nBlock = 0;
        m_engine.nOperationCode = nOperation;
        m_engine.nStep = nFirstStep;
        SelectTransferNetwork();
        return TRUE;
    }
    --m_transfer.nNetworkIndex;
    m_engine.nOperationCode = kOver;
    return FALSE;
}

BOOL CTessarinView::TakeUploadedNode(CNetworkConfig& network, const CLinkReply& reply, int nBlockStart,
                                     const EntryBlockLayout& layout)
{
    const BYTE mac = static_cast<BYTE>(reply.Byte(nBlockStart + 3));
    OnlineOperationState.currentNode = mac;
    TakeUploadedIdentity(reply, nBlockStart);
    if (m_engine.nOperationCode == kUploadIdentity) {
        m_transfer.nScannerMac = mac;
        // The scanner's own identity makes the placement assume master defaults: the uploaded settings stay.
        const BYTE mode = network.m_nScannerMode;
        const int rate = network.m_nExpectedPacketRate;
        const int interval = network.m_nScanInterval;
        MatchNodeWithEds(mac, TRUE);
        network.m_nScannerMode = mode;
        network.m_nExpectedPacketRate = rate;
        network.m_nScanInterval = interval;
        m_engine.nOperationCode = kUploadEntries;
        m_transfer.bPlcStopped = 0;
        m_engine.nStep = kBlockWrite;
        return FALSE;
    }
    CNodeConfig& node = network.m_nodes[mac];
    scanlistentry::Read(reply, nBlockStart, layout, node);
    node.m_bInScanList = 1;
    node.m_nOwnerScanner = m_transfer.nScannerMac;
    MatchNodeWithEds(mac, TRUE);
    if (m_transfer.nBlock + 1 < m_transfer.nTotal) {
        ++m_transfer.nBlock;
        m_engine.nStep = kBlockWrite;
        return FALSE;
    }
    return TRUE;
}
