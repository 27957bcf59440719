/*
 * Turns a static control into a link and carries out what the link stands for. A click goes
 * through OnClicked to FollowLink, which has the CLinkAction run a shell verb, send a notification
 * or do nothing, and on success repaints the text in the visited colour. The action records its
 * outcome in m_nLastError, from which ReportError builds the message. The control overrides steps
 * of the base class set-up to load a cursor, underline the font and show the target as tooltip.
 */
#include "afx/afx.h"

#include "uikit/skinnedcontrols/UIStaticHyperLink.h"

#include "afx/AfxResources.h"
#include "afx/Dc.h"
#include "resources/resource.h"
#include "win/shell.h"

#include <iterator>

// The default constructor relies on this to give the plain members their first values, so a new
// member has to be set here too.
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

// The owner window and the result of the last Perform are left as they are.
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
    // A notified window gets this object's address and may change it while the action runs. The
    // copy is put back afterwards, so that just m_hInstance and m_nLastError carry the outcome.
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
        // Doing nothing counts as success, so such a link still turns to the visited colour.
        bSuccess = TRUE;
        break;
    case actionNotify: {
        LRESULT result = 0;
        // Posted messages are handled after Perform has returned, so the object has to outlive
        // their handling.
        const LPARAM lParam = reinterpret_cast<LPARAM>(this);
        // "Every top-level window" means this process's: the address in lParam means nothing to another program.
        if (m_hNotifyWnd == reinterpret_cast<HWND>(static_cast<UINT_PTR>(0xFFFF)))
            result = PostToOwnTopLevelWindows(m_nNotifyMessage, lParam);
        else
            result = ::SendMessage(m_hNotifyWnd, m_nNotifyMessage, 0, lParam);
        // The receiver decides: an answer of 0 means it refused, recorded as -3. For posts,
        // success means that they were all queued.
        bSuccess = result != 0;
        nError = bSuccess ? -1 : -3;
        break;
    }
    case actionOpen:
    case actionMail:
        verb.LoadString(IDS_VERB_OPEN);
        // The prefix goes into a local string; m_strTarget stays without it.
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
        // The range test below keeps an unknown action away from the shell.
        nError = -2;
        break;
    }
    // This relies on the enum keeping the shell actions together, from actionOpen (2) to
    // actionMail (5).
    if (m_nAction >= actionOpen && m_nAction <= actionMail) {
        const HINSTANCE result = ::ShellExecute(nullptr, verb, target, m_strParameters.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strParameters),
            m_strDirectory.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strDirectory), m_nShowCmd);
        // ShellExecute reports success with a value above 32. A result of 2, for example, becomes
        // last error 2, and ErrorText finds its file-not-found text.
        const INT_PTR code = reinterpret_cast<INT_PTR>(result);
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

BOOL CLinkAction::PostToOwnTopLevelWindows(UINT nMessage, LPARAM lParam)
{
    struct Post {
        UINT message;
        LPARAM lParam;
        BOOL ok;
    } post { nMessage, lParam, TRUE };
    ::EnumWindows(
        [](HWND hWnd, LPARAM context) -> BOOL {
            auto* p = reinterpret_cast<Post*>(context);
            DWORD process = 0;
            ::GetWindowThreadProcessId(hWnd, &process);
            // A failed post is noted but the enumeration goes on, so the remaining windows still
            // get the message.
            if (process == ::GetCurrentProcessId() && !::PostMessage(hWnd, p->message, 0, p->lParam))
                p->ok = FALSE;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&post));
    return post.ok;
}

CString CLinkAction::ErrorText(int nError, int nAction)
{
    struct Entry {
        int error;
        UINT id;
    };
    static const Entry kTexts[] = { { -2, IDS_LINK_ERROR_UNKNOWN_ACTION }, { 0, IDS_LINK_ERROR_OUT_OF_RESOURCES },
        { 2, IDS_LINK_ERROR_FILE_NOT_FOUND }, { 3, IDS_LINK_ERROR_PATH_NOT_FOUND },
        { 5, IDS_LINK_ERROR_ACCESS_DENIED }, { 8, IDS_LINK_ERROR_OUT_OF_MEMORY }, { 11, IDS_LINK_ERROR_BAD_FORMAT },
        { 26, IDS_LINK_ERROR_SHARE }, { 27, IDS_LINK_ERROR_ASSOC_INCOMPLETE }, { 28, IDS_LINK_ERROR_DDE_TIMEOUT },
        { 29, IDS_LINK_ERROR_DDE_FAIL }, { 30, IDS_LINK_ERROR_DDE_BUSY }, { 31, IDS_LINK_ERROR_NO_ASSOC },
        { 32, IDS_LINK_ERROR_DLL_NOT_FOUND } };
    CString text;
    if (nError == -3) {
        // Indexed by the action's value, so the order must follow the enum in CLinkAction.
        static const UINT kNames[] = { IDS_LINK_ACTION_NONE, IDS_LINK_ACTION_USER, IDS_VERB_OPEN, IDS_VERB_PRINT,
            IDS_VERB_EXPLORE, IDS_LINK_ACTION_EMAIL };
        CString name;
        if (nAction >= 0 && nAction < static_cast<int>(std::size(kNames)))
            name.LoadString(kNames[nAction]);
        CString format;
        format.LoadString(IDS_LINK_ERROR_ACTION_FAILED);
        text.Format(format, static_cast<LPCTSTR>(name));
        return text;
    }
    // An error that the table does not list, such as 4, keeps this general text.
    UINT id = IDS_LINK_ERROR_UNKNOWN;
    for (const Entry& entry : kTexts)
        if (entry.error == nError)
            id = entry.id;
    text.LoadString(id);
    return text;
}

void CLinkAction::ReportError()
{
    if (m_nLastError == -1)
        return;
    ::MessageBeep(0);
    AfxMessageBox(ErrorText(m_nLastError, m_nAction), MB_OK | MB_ICONSTOP);
}

BEGIN_MESSAGE_MAP(CUIStaticHyperLink, CUIStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT(STN_CLICKED, &CUIStaticHyperLink::OnClicked)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CUIStaticHyperLink, CUIStatic)

CUIStaticHyperLink::CUIStaticHyperLink()
{
    m_linkAction.m_hOwnerWnd = m_hWnd;
    // Set before the control has a window, because the set-up reads these flags: the tooltip is
    // on, its text is derived, and the window shrinks to its text.
    m_bToolTipEnabled = TRUE;
    m_bToolTipTextSet = FALSE;
    m_bFitToText = TRUE;
}

CUIStaticHyperLink::~CUIStaticHyperLink() = default;

BOOL CUIStaticHyperLink::SetLinkAction(int nAction, LPCTSTR lpszTarget, LPCTSTR lpszParameters,
    LPCTSTR lpszDirectory, int nShowCmd, UINT nNotifyMessage, HWND hNotifyWnd)
{
    m_linkAction.Set(nAction, lpszTarget, lpszParameters, lpszDirectory, nShowCmd, nNotifyMessage, hNotifyWnd);
    // The tooltip shows the target. FALSE here can just mean that the tooltip has no window yet;
    // the action is stored all the same.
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
    return CUIStatic::CopyWindowFont(TRUE);
}

BOOL CUIStaticHyperLink::UpdateToolTipText()
{
    if (!m_bToolTipEnabled)
        return FALSE;
    if (!m_bToolTipTextSet) {
        // The target comes first; the window text stands in when it is empty, as it does in
        // FollowLink.
        m_strToolTipText = m_linkAction.m_strTarget;
        if (m_strToolTipText.IsEmpty() && m_bUseWindowText && IsTextStatic() && m_hWnd != nullptr)
            GetWindowText(m_strToolTipText);
    }
    return ApplyToolTipText();
}

HBRUSH CUIStaticHyperLink::CtlColor(CDC* pDC, UINT nCtlColor)
{
    const HBRUSH hBrush = CUIStatic::CtlColor(pDC, nCtlColor);
    // This must follow the base call, which sets m_crText.
    pDC->SetTextColor(m_bVisited ? m_crVisited : m_crUnvisited);
    return hBrush;
}

void CUIStaticHyperLink::OnClicked()
{
    FollowLink();
}

void CUIStaticHyperLink::FollowLink()
{
    // The window text is lent to the action for this one call and taken out again below. A later
    // change of the text is therefore followed too, and Perform's restored copy does not leave the
    // old text behind.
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
    // TRUE ends the handling, so the class cursor does not replace the link cursor.
    return TRUE;
}
