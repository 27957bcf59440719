// The commands that start the long online operations: each checks what it needs, arms the engine with one start
// counter or request, runs the progress dialog (the engine's timer does the work inside its modal loop) and resets
// the engine afterwards, whatever closed the dialog.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "app/UploadSnapshot.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"
#include "online/ExplicitRequestBlock.h"
#include "online/OnlineOperationState.h"
#include "online/OnlineProgressDlg.h"
#include "online/SelectDownloadModuleDlg.h"
#include "resources/resource.h"

void CTessarinView::OnUpdateScanNetwork(CCmdUI* pCmdUI)
{
    const CTessarinDoc* doc = GetDocument();
    const CNetworkConfig* network = GetSelectedNetwork();
    pCmdUI->Enable(doc != nullptr && doc->m_bOnline && network != nullptr && network->m_nScannerMode == 0
                   && network->m_nHostMatch == CNetworkConfig::kHostMatches);
}

void CTessarinView::OnScanNetwork()
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    m_scan.nScanRequested = 1;
    COnlineProgressDlg progress(this);
    progress.m_strText.LoadString(IDS_START_BROWSE);
    op.ClearOutcome();
    op.operationKind = OnlineOperationStateRecord::kBrowse;
    progress.DoModal();
    // Also before the engine took the request: closing the dialog stops the browse.
    m_scan.nScanRequested = 0;
    m_engine.nStep = 0;
    m_scan.nBrowseRunning = 0;
    op.currentNode = 0;
}

void CTessarinView::OnProjectUpdate()
{
    if (GetDocument() == nullptr || AfxMessageBox(IDS_UPDATE_QUESTION, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    RunGoingOnline(IDS_START_BROWSE, 1);
}

void CTessarinView::RunGoingOnline(UINT nText, int nRebuildMode)
{
    CTessarinDoc* doc = GetDocument();
    OnlineOperationStateRecord& op = OnlineOperationState;
    COnlineProgressDlg progress(this);
    progress.m_strText.LoadString(nText);
    // Going online starts with the PLC's identification, which decides the family again.
    doc->m_bCommandFamily = 0;
    m_engine.nOnlineStartTicks = 1;
    m_engine.nStepRestarts = 0;
    op.ClearOutcome();
    m_scan.nTreeRebuildMode = nRebuildMode;
    m_engine.nErrorReplyRetries = 0;
    progress.DoModal();
    // Closing the dialog stops going online, also before the start counter reached its start.
    m_engine.nOnlineStartTicks = 0;
    m_engine.bStepReady = 0;
    m_engine.nStep = 0;
    op.moduleScanActive = 0;
    op.currentNode = 0;
    m_engine.bAwaitingReply = 0;
    m_engine.nStepPolls = 0;
    // Only this run adopts the PLC's modules; a later going online compares again.
    m_scan.nTreeRebuildMode = 0;
}

namespace {

constexpr int kStoppedCode = 109;
constexpr int kClosingStep = 14;
constexpr int kUploadClosingStep = 1;
constexpr int kMaxEntrySize = 255;

// The engine took an explicit request (only ever when no transfer runs) and is exchanging it.

// The command-code family's node entry carries Poll and COS sizes in two bytes.
constexpr int kMaxWideEntrySize = 0xFFFF;

// The first node of the network's scan list whose Poll, Change-of-State or Strobe size a node entry cannot carry;
// -1 none.
int OversizedNode(const CNetworkConfig& network, bool bWideSizes)
{
    const int limit = bWideSizes ? kMaxWideEntrySize : kMaxEntrySize;
    for (int mac = 0; mac < CNetworkConfig::kNodeCount; ++mac) {
        const CNodeConfig& node = network.m_nodes[mac];
        if (!node.m_bInScanList)
            continue;
        if (node.m_nStrobeInSize > kMaxEntrySize)
            return mac;
        for (int size : { node.m_nPollInSize, node.m_nPollOutSize, node.m_nCosInSize, node.m_nCosOutSize })
            if (size > limit)
                return mac;
    }
    return -1;
}

} // namespace

BOOL CTessarinView::ChooseTransferModules(BOOL bUpload)
{
    CTessarinDoc* doc = GetDocument();
    m_transfer.nNetworkIndex = 0;
    m_transfer.networks.clear();
    if (doc->m_networks.size() > 1) {
        CSelectDownloadModuleDlg dlg(doc, this);
        dlg.m_bUpload = bUpload ? 1 : 0;
        if (dlg.DoModal() != IDOK || dlg.m_selected.empty())
            return FALSE;
        for (const auto& chosen : dlg.m_selected)
            m_transfer.networks.push_back(chosen.first);
        return TRUE;
    }
    if (doc->m_networks.empty())
        return FALSE;
    if (!bUpload && (doc->m_networks[0]->m_nHostMatch != CNetworkConfig::kHostMatches || g_selectedNetwork == -1))
        return FALSE;
    m_transfer.networks.push_back(0);
    return TRUE;
}

BOOL CTessarinView::DropOversizedModules()
{
    CTessarinDoc* doc = GetDocument();
    const bool wide = doc->m_bCommandFamily != 0;
    std::vector<int> kept;
    for (int index : m_transfer.networks) {
        const CNetworkConfig* network = doc->GetNetwork(index);
        const int mac = network != nullptr ? OversizedNode(*network, wide) : -1;
        if (mac < 0) {
            kept.push_back(index);
            continue;
        }
        CString text;
        text.Format(CString(MAKEINTRESOURCE(wide ? IDS_IO_SIZE_TOO_LARGE_COMMAND : IDS_IO_SIZE_TOO_LARGE)),
                    static_cast<const char*>(network->m_strName), mac);
        AddOutputMessage(kStoppedCode, text);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    m_transfer.networks = kept;
    return !m_transfer.networks.empty();
}

void CTessarinView::RunDownload()
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    if (!DropOversizedModules())
        return;
    COnlineProgressDlg progress(this);
    PrepareTransferProgress(progress, IDS_GET_RUN_STOP);
    m_transfer.bPlcStopped = 0;
    m_engine.nDownloadStartTicks = 1;
    // The block sequence of each family: the document's, or the view's in the command-code family.
    const BYTE firstSeq = GetDocument()->m_nRequestSeq;
    const BYTE firstBlockSeq = m_engine.nSequence;
    const INT_PTR result = progress.DoModal();
    m_engine.nDownloadStartTicks = 0;
    // Stopped part-way after blocks were written: the scanner holds a partial configuration.
    if (!op.finished && m_engine.nOperationCode != 0
        && (GetDocument()->m_nRequestSeq != firstSeq || m_engine.nSequence != firstBlockSeq))
        AddOutputMessage(kStoppedCode, CString(MAKEINTRESOURCE(IDS_DOWNLOAD_STOPPED)));
    ArmClosingStep(kClosingStep, result);
}

void CTessarinView::RunUpload()
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    COnlineProgressDlg progress(this);
    PrepareTransferProgress(progress, IDS_UPLOAD);
    m_engine.nUploadStartTicks = 1;
    op.currentNode = 0;
    CUploadSnapshot before;
    before.Take(*GetDocument(), m_transfer.networks);
    const INT_PTR result = progress.DoModal();
    // An upload that failed or was stopped leaves the project as it was, not holding part of the scanner's lists.
    if (!op.finished || op.failed) {
        before.Restore(*GetDocument());
        Invalidate();
    }
    m_engine.nUploadStartTicks = 0;
    if (result == IDOK)
        m_transfer.bRunning = 0;
    ArmClosingStep(kUploadClosingStep, result);
}

void CTessarinView::PrepareTransferProgress(COnlineProgressDlg& progress, UINT nText)
{
    progress.m_strText.LoadString(nText);
    progress.WatchTransfer(GetDocument(), &m_transfer.networks, &m_transfer.nNetworkIndex);
    m_engine.nStepRestarts = 0;
    OnlineOperationState.ClearOutcome();
}

void CTessarinView::ArmClosingStep(int nClosingStep, INT_PTR nResult)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    m_engine.bStepReady = 1;
    // A transfer that ran to its end has answered its closing exchanges, and the engine may already exchange a
    // message that waited for it: that exchange keeps its step.
    if (!ExplicitMailbox::UnderWay()) {
        m_engine.nStep = nClosingStep;
        m_engine.bAwaitingReply = 0;
    }
    op.currentNode = 0;
    if (nResult != IDOK)
        op.finished = 1;
    FinishOfflineTransfer();
}

void CTessarinView::FinishOfflineTransfer()
{
    // Offline nothing runs the closing steps; a transfer left armed would run them at the next going online.
    const CTessarinDoc* doc = GetDocument();
    if (!(doc->m_bOnline || doc->m_bOnlineAlt)) {
        m_transfer.bRunning = 0;
        m_transfer.bReportLeft = 0;
        m_engine.nStep = 0;
    }
}

void CTessarinView::OnNetworkDownload()
{
    CTessarinDoc* doc = GetDocument();
    OnlineOperationState.operationKind = OnlineOperationStateRecord::kDownload;
    m_transfer.nNetworkIndex = 0;
    m_transfer.networks.clear();
    if (doc == nullptr || !CheckAddressConflicts(doc->m_networks, 0))
        return;
    if (!ChooseTransferModules(FALSE))
        return;
    // The PC interface unit's path (or no channel) has no transport for a download.
    if (doc->m_nInterfaceType != 1 && doc->m_nInterfaceType != 2)
        return;
    RunDownload();
}

void CTessarinView::OnProjectDownload()
{
    CTessarinDoc* doc = GetDocument();
    OnlineOperationState.operationKind = OnlineOperationStateRecord::kDownload;
    if (doc == nullptr || g_selectedNetwork == -1 || !CheckAddressConflicts(doc->m_networks, 0))
        return;
    m_transfer.nNetworkIndex = 0;
    m_transfer.networks.assign(1, g_selectedNetwork);
    RunDownload();
}

void CTessarinView::OnNetworkUpload()
{
    if (GetDocument() == nullptr)
        return;
    OnlineOperationState.operationKind = OnlineOperationStateRecord::kUpload;
    if (!ChooseTransferModules(TRUE))
        return;
    RunUpload();
}

void CTessarinView::OnProjectUpload()
{
    if (GetDocument() == nullptr || g_selectedNetwork == -1)
        return;
    OnlineOperationState.operationKind = OnlineOperationStateRecord::kUpload;
    // A fresh list each time: appending would upload the previous network again.
    m_transfer.nNetworkIndex = 0;
    m_transfer.networks.assign(1, g_selectedNetwork);
    RunUpload();
}
