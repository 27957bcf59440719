/*
 * Runs the progress dialog and keeps the editor's m_request.pProgressDlg pointing at it while it
 * is open. OnInitDialog registers the dialog, and the closing paths go through Unregister, so the
 * editor is not left with a pointer to a closed dialog. An ordinary run ends when Complete is
 * called; a monitor start ends by itself, when a timer tick finds the editor's bStarting flag
 * clear.
 */
#include "afx/afx.h"

#include "remoteio/ProgressDlg.h"

#include "remoteio/RemoteIoConfigDlg.h"

namespace {

constexpr short kBarLow = 1;
constexpr short kBarHigh = 30;
constexpr short kCycleHigh = 20;

// The editor as the dialog's owner once it has a window; an editor without one (a test's) owns nothing.
CWnd* OwnerOf(CRemoteIoConfigDlg* pEditor)
{
    return pEditor != nullptr && ::IsWindow(pEditor->GetSafeHwnd()) ? pEditor : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CProgressDlg, CProgressBarDlg)
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CProgressDlg::CProgressDlg(CRemoteIoConfigDlg* pEditor, LPCTSTR pszTitle, BOOL bMonitorStart)
    : CProgressBarDlg(IDD, OwnerOf(pEditor), IDC_STATION_PROGRESS_BAR, IDC_STATION_PROGRESS_TEXT)
    , m_nTimerMode(bMonitorStart ? 1 : 0)
    , m_strCaption(pszTitle != nullptr ? pszTitle : _T(""))
    , m_pEditor(pEditor)
{
}

BOOL CProgressDlg::OnInitDialog()
{
    CProgressBarDlg::OnInitDialog();
    SetUpBar(kBarLow, kBarHigh);
    m_nCount = 68;
    m_nPos = 0;
    m_bClosedByTimer = 0;
    m_bSucceeded = 0;
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->ShowWindow(SW_HIDE);
    if (CWnd* pCancel = GetDlgItem(IDCANCEL))
        pCancel->ShowWindow(SW_SHOW);
    if (m_pEditor != nullptr)
        m_pEditor->m_request.pProgressDlg = this;
    if (m_nTimerMode != 0) {
        SetWindowText(m_strCaption);
        SetTimer(kCycleTimer, kCycleMs, nullptr);
        // Replaces the range set above; in this mode the bar shows activity, not an amount of work
        // done.
        SetUpBar(0, kCycleHigh);
    }
    return TRUE;
}

void CProgressDlg::SetCount(int nCount, int nPos)
{
    m_nCount = nCount;
    m_nPos = nPos;
}

void CProgressDlg::Complete()
{
    if (m_progress.GetSafeHwnd() != nullptr) {
        int low = 0;
        int high = 0;
        // Read from the control because the upper bound depends on the mode: 30, or 20 for a
        // monitor start.
        m_progress.GetRange(low, high);
        m_progress.SetPos(high);
        m_progress.StepIt();
    }
    m_nPos = m_nCount;
    // Sent, not posted, so OnOK has run by the time this returns. Without a window there is no
    // dialog to end, and only the editor's reference is cleared.
    if (::IsWindow(GetSafeHwnd()))
        SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    else
        Unregister();
}

void CProgressDlg::Unregister()
{
    // The comparison protects the registration of another dialog and makes repeated calls
    // harmless: OnOK and OnDestroy both come here for the same close.
    if (m_pEditor != nullptr && m_pEditor->m_request.pProgressDlg == this)
        m_pEditor->m_request.pProgressDlg = nullptr;
}

void CProgressDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kCycleTimer && m_nTimerMode != 0) {
        // The monitor start is over once the editor's flag is clear: success, and the dialog ends.
        if (m_bClosedByTimer == 0 && (m_pEditor == nullptr || m_pEditor->m_monitor.bStarting == 0)) {
            m_bSucceeded = 1;
            // Set before OnOK so that a further tick cannot end the dialog a second time.
            m_bClosedByTimer = 1;
            KillTimer(kCycleTimer);
            OnOK();
        }
        StepIt();
    }
    CProgressBarDlg::OnTimer(nIDEvent);
}

void CProgressDlg::OnOK()
{
    Unregister();
    CProgressBarDlg::OnOK();
}

void CProgressDlg::OnCancel()
{
    // Cancelling a monitor start switches the editor out of monitoring, its controls enabled again.
    if (m_pEditor != nullptr && m_pEditor->m_monitor.bMonitoring != 0) {
        m_pEditor->m_monitor.bMonitoring = 0;
        if (::IsWindow(m_pEditor->GetSafeHwnd()))
            m_pEditor->EnableEditorControls(m_pEditor->m_bPanelCollapsed, FALSE);
    }
    Unregister();
    CProgressBarDlg::OnCancel();
}

void CProgressDlg::OnClose()
{
    Unregister();
    CProgressBarDlg::OnClose();
}

void CProgressDlg::OnDestroy()
{
    CProgressBarDlg::OnDestroy();
    // Covers a window destroyed without passing through OnOK, OnCancel or OnClose.
    Unregister();
    if (CWnd* pOwner = OwnerOf(m_pEditor))
        pOwner->UpdateWindow();
}
