/*
 * Turns a static text into a link that is followed by a click. CUIStaticHyperLink holds a
 * CLinkAction with the target and the way to open it; a click goes through OnClicked and
 * FollowLink to Perform, which starts the target through the shell or notifies a window. Success
 * marks the link visited and repaints it, and CtlColor then picks the other colour. With an empty
 * target the window text can stand in, for the click as for the tooltip.
 */
#include "afx/afx.h"

#include "uikit/controls/UIStaticHyperLink.h"

#include "afx/AfxResources.h"
#include "afx/Dc.h"
#include "resources/resource.h"
#include "win/shell.h"

void CLinkAction::Reset()
{
    m_hOwnerWnd = nullptr;
    m_nAction = actionOpen;
    m_strTarget.Empty();
    m_strParameters.Empty();
    m_strDirectory.Empty();
    m_nShowCmd = SW_SHOWNORMAL;
    m_nNotifyMessage = 0;
    m_hNotifyWnd = nullptr;
    m_nLastError = -1;
    m_hInstance = nullptr;
}

// Replaces only what describes the action; the owner window, the last error and the instance
// handle stay as they were, unlike in Reset.
void CLinkAction::Set(int nAction, LPCTSTR lpszTarget, LPCTSTR lpszParameters, LPCTSTR lpszDirectory, int nShowCmd,
    UINT nNotifyMessage, HWND hNotifyWnd)
{
    m_nAction = nAction;
    m_strTarget = lpszTarget;
    m_strParameters = lpszParameters;
    m_strDirectory = lpszDirectory;
    m_nShowCmd = nShowCmd;
    m_nNotifyMessage = nNotifyMessage;
    m_hNotifyWnd = hNotifyWnd;
}

BOOL CLinkAction::Perform(BOOL bReportErrors)
{
    // A notified window gets a pointer to this object and may change it while the message is
    // handled. The copy is put back at the end, so only the instance handle and the last error
    // differ after the call.
    const CLinkAction kept(*this);
    m_hInstance = nullptr;
    BOOL bSuccess = FALSE;
    int nError = -1;
    HINSTANCE hInstance = nullptr;
    CString verb;
    CString target = m_strTarget;
    CString mailto;
    switch (m_nAction) {
    case actionNone:
        bSuccess = TRUE;
        break;
    case actionNotify: {
        LRESULT result = 0;
        const LPARAM lParam = reinterpret_cast<LPARAM>(this);
        // The value 0xFFFF stands for all top-level windows and is posted, so no receiver is
        // waited for and success means only that the message was queued. A single window is sent
        // the message and must answer non-zero to count as success.
        if (m_hNotifyWnd == reinterpret_cast<HWND>(static_cast<UINT_PTR>(0xFFFF)))
            result = ::PostMessage(HWND_BROADCAST, m_nNotifyMessage, 0, lParam);
        else
            result = ::SendMessage(m_hNotifyWnd, m_nNotifyMessage, 0, lParam);
        bSuccess = result != 0;
        nError = bSuccess ? -1 : -3;
        break;
    }
    case actionOpen:
    case actionMail:
        verb.LoadString(IDS_VERB_OPEN);
        if (m_nAction == actionMail && mailto.LoadString(IDS_MAILTO))
            target = mailto + m_strTarget;
        break;
    case actionPrint:
        verb.LoadString(IDS_VERB_PRINT);
        break;
    case actionExplore:
        verb.LoadString(IDS_VERB_EXPLORE);
        break;
    default:
        nError = -2;
        break;
    }
    // Relies on the order of the enumerators: a new action numbered inside this range would reach
    // ShellExecute even without a case above, with an empty verb.
    if (m_nAction >= actionOpen && m_nAction <= actionMail) {
        const HINSTANCE result = ::ShellExecute(nullptr, verb, target, m_strParameters.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strParameters),
            m_strDirectory.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strDirectory), m_nShowCmd);
        const INT_PTR code = reinterpret_cast<INT_PTR>(result);
        // ShellExecute reports success by a value above 32. A missing file gives 2, so the
        // instance handle stays null and the last error becomes 2.
        bSuccess = code > 32;
        hInstance = bSuccess ? result : nullptr;
        nError = bSuccess ? -1 : static_cast<int>(code);
    }
    *this = kept;
    m_hInstance = hInstance;
    m_nLastError = bSuccess ? -1 : nError;
    if (!bSuccess && bReportErrors)
        ReportError();
    return bSuccess;
}

// The texts of the failures come with the library's error messages; until then a failed link only stays
// unvisited, with its last error kept for the caller.
void CLinkAction::ReportError()
{
}

// The notifications a static sends to its parent are reflected back to the control. Windows sends
// STN_CLICKED only for a static with SS_NOTIFY, so without that style no click arrives.
BEGIN_MESSAGE_MAP(CUIStaticHyperLink, CUIStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT(STN_CLICKED, &CUIStaticHyperLink::OnClicked)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CUIStaticHyperLink, CUIStatic)

CUIStaticHyperLink::CUIStaticHyperLink()
{
    m_linkAction.m_hOwnerWnd = m_hWnd;
    m_bToolTipEnabled = TRUE;
    m_bToolTipTextSet = FALSE;
    m_bFitToText = TRUE;
}

CUIStaticHyperLink::~CUIStaticHyperLink() = default;

BOOL CUIStaticHyperLink::SetLinkAction(int nAction, LPCTSTR lpszTarget, LPCTSTR lpszParameters,
    LPCTSTR lpszDirectory, int nShowCmd, UINT nNotifyMessage, HWND hNotifyWnd)
{
    m_linkAction.Set(nAction, lpszTarget, lpszParameters, lpszDirectory, nShowCmd, nNotifyMessage, hNotifyWnd);
    return UpdateToolTipText();
}

BOOL CUIStaticHyperLink::InitializeStatic()
{
    LoadLinkCursor();
    return CUIStatic::InitializeStatic();
}

void CUIStaticHyperLink::LoadLinkCursor()
{
    m_hLinkCursor = ::LoadCursor(AfxGetResourceHandle() != nullptr ? AfxGetResourceHandle() : AfxGetInstanceHandle(),
        MAKEINTRESOURCE(IDC_LINK_CURSOR));
}

BOOL CUIStaticHyperLink::CopyWindowFont()
{
    // The qualified call reaches the base overload that takes the underline flag.
    return CUIStatic::CopyWindowFont(TRUE);
}

BOOL CUIStaticHyperLink::UpdateToolTipText()
{
    if (!m_bToolTipEnabled)
        return FALSE;
    // A tooltip text that was set explicitly is kept. Otherwise the target comes first and the
    // window text second: with an empty target and the text "Visit the site", the tip is "Visit
    // the site".
    if (!m_bToolTipTextSet) {
        m_strToolTipText = m_linkAction.m_strTarget;
        if (m_strToolTipText.IsEmpty() && m_bUseWindowText && IsTextStatic() && m_hWnd != nullptr)
            GetWindowText(m_strToolTipText);
    }
    return FALSE;
}

HBRUSH CUIStaticHyperLink::CtlColor(CDC* pDC, UINT nCtlColor)
{
    const HBRUSH hBrush = CUIStatic::CtlColor(pDC, nCtlColor);
    // Set after the base call, so that the link colour replaces any text colour chosen there; the
    // brush is passed on unchanged, null included.
    pDC->SetTextColor(m_bVisited ? m_crVisited : m_crUnvisited);
    return hBrush;
}

void CUIStaticHyperLink::OnClicked()
{
    FollowLink();
}

void CUIStaticHyperLink::FollowLink()
{
    // Perform reads the target from the action, so the window text is lent to it for this one
    // click. It is emptied again afterwards, whether or not the click succeeded, so that a later
    // change of the window text is followed too.
    const bool filled = m_linkAction.m_strTarget.IsEmpty() && m_bUseWindowText;
    if (filled)
        GetWindowText(m_linkAction.m_strTarget);
    if (m_linkAction.Perform(m_bReportErrors)) {
        m_bVisited = TRUE;
        Invalidate(TRUE);
    }
    if (filled)
        m_linkAction.m_strTarget.Empty();
}

BOOL CUIStaticHyperLink::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_hLinkCursor == nullptr)
        return FALSE;
    ::SetCursor(m_hLinkCursor);
    // TRUE ends the processing of the message, so the class cursor does not replace the link
    // cursor.
    return TRUE;
}
