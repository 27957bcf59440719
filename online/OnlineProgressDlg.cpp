#include "afx/afx.h"

#include "online/OnlineProgressDlg.h"

#include "model/TessarinDoc.h"
#include "online/OnlineOperationState.h"

BEGIN_MESSAGE_MAP(COnlineProgressDlg, CProgressBarDlg)
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

constexpr int kNodeCount = 64;

} // namespace

COnlineProgressDlg::COnlineProgressDlg(CWnd* pParent)
    : CProgressBarDlg(IDD, pParent, IDC_PROGRESS_BAR, IDC_PROGRESS_TEXT)
{
}

void COnlineProgressDlg::WatchTransfer(const CTessarinDoc* pDoc, const std::vector<int>* pModules, const int* pIndex)
{
    m_pDoc = pDoc;
    m_pTransferModules = pModules;
    m_pTransferIndex = pIndex;
}

void COnlineProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CProgressBarDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PROGRESS_TEXT, m_strText);
}

BOOL COnlineProgressDlg::OnInitDialog()
{
    CProgressBarDlg::OnInitDialog();
    SetUpBar(0, kNodeRange);
    m_nBarUpper = kNodeRange;
    m_progress.SetPos(0);
    m_nModuleRange = 8;
    ShowWindow(SW_SHOW);
    SetTimer(kPollTimer, kPollMs, nullptr);
    return TRUE;
}

void COnlineProgressDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPollTimer) {
        CProgressBarDlg::OnTimer(nIDEvent);
        return;
    }
    const OnlineOperationStateRecord& state = OnlineOperationState;
    const BOOL bEnded = state.finished != 0;
    BOOL bClose = FALSE;
    CString text;
    switch (state.operationKind) {
    case OnlineOperationStateRecord::kBrowse:
        if (state.moduleScanActive) {
            text = CString(MAKEINTRESOURCE(IDS_SCANNING_MODULES));
            text.AppendFormat(" %d", state.moduleScanCount);
            SetBarRange(m_nModuleRange);
            m_progress.SetPos(state.moduleScanCount);
            break;
        }
        // The node scan that follows the module scan runs over the nodes again.
        SetBarRange(kNodeRange);
        ShowNodeProgress(state);
        bClose = bEnded || state.currentNode >= kNodeCount;
        if (!bClose) {
            text = CString(MAKEINTRESOURCE(IDS_BROWSING_NODE));
            text.AppendFormat(" %d ", state.currentNode);
        } else if (!state.failed) {
            text = CString(MAKEINTRESOURCE(IDS_BROWSE_COMPLETED));
        }
        break;
    case OnlineOperationStateRecord::kDownload:
    case OnlineOperationStateRecord::kUpload: {
        const bool download = state.operationKind == OnlineOperationStateRecord::kDownload;
        if (state.currentNode == 0)
            ShowTransferCaption();
        ShowNodeProgress(state);
        // Both transfers end on the engine's flag: an upload passes node 63 (the scanner's, an entry's) on its way.
        bClose = bEnded;
        if (bEnded) {
            if (!state.failed)
                text = CString(MAKEINTRESOURCE(download ? IDS_DOWNLOAD_COMPLETED : IDS_UPLOAD_COMPLETED));
        } else if (state.currentNode < kNodeCount) {
            text = CString(MAKEINTRESOURCE(download ? IDS_DOWNLOAD_NODE : IDS_UPLOAD_NODE));
            text.AppendFormat(" %d ", state.currentNode);
            text += CString(MAKEINTRESOURCE(download ? IDS_TO_SCANNER : IDS_FROM_SCANNER));
        }
        break;
    }
    default:
        ShowNodeProgress(state);
        break;
    }
    // A failure's own box tells what went wrong: no completion text flashes before it. An unchanged text is not
    // set again: each setting repaints the line, at every poll of a long operation.
    if (text != m_strText) {
        m_strText = text;
        SetText(m_strText);
    }
    if (bClose) {
        // The engine's boxes may be up in a nested loop: the dialog ends once control is back in its own.
        KillTimer(kPollTimer);
        EndDialog(IDOK);
    }
}

void COnlineProgressDlg::ShowNodeProgress(const OnlineOperationStateRecord& state)
{
    // A failure ends the operation at the last node: the bar stays where the work stopped, never drawn complete.
    if (state.finished && state.failed)
        return;
    m_progress.SetPos(state.currentNode);
}

void COnlineProgressDlg::ShowTransferCaption()
{
    if (m_pDoc == nullptr || m_pTransferModules == nullptr || m_pTransferIndex == nullptr)
        return;
    const int index = *m_pTransferIndex;
    if (index < 0 || index >= static_cast<int>(m_pTransferModules->size()))
        return;
    const CNetworkConfig* pNetwork = m_pDoc->GetNetwork((*m_pTransferModules)[static_cast<size_t>(index)]);
    if (pNetwork == nullptr)
        return;
    // Set again only when it changes: a caption set repaints the frame.
    CString caption;
    GetWindowText(caption);
    if (caption != pNetwork->m_strName)
        SetWindowText(pNetwork->m_strName);
}

void COnlineProgressDlg::SetBarRange(int nUpper)
{
    if (nUpper == m_nBarUpper)
        return;
    m_nBarUpper = nUpper;
    m_progress.SetRange(0, static_cast<short>(nUpper));
}
