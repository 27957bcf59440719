// The station editor's online state: the request machine's timer step and the end of an online operation.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "online/ExplicitRequestBlock.h"

BOOL CRemoteIoConfigDlg::EndOnlineOperation()
{
    // Never written idle over a request the engine has taken: it finishes its exchange and drops the reply.
    ExplicitMailbox::Withdraw();
    m_nRequestState = 0;
    m_bMonitorStarting = 0;
    m_bMonitoring = 0;
    return TRUE;
}

void CRemoteIoConfigDlg::PumpRequest()
{
    // A tick that waits for a reply counts twice toward the time-out. No sequence sets a request state yet, so
    // there is no request to post and no reply to take.
    ++m_nReplyWait;
}

void CRemoteIoConfigDlg::FinishProgress()
{
    CDialog* pProgress = m_pProgressDlg;
    m_pProgressDlg = nullptr;
    if (pProgress != nullptr && ::IsWindow(pProgress->GetSafeHwnd()))
        pProgress->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}
