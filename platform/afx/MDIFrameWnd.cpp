// CMDIFrameWnd and CMDIChildWnd (see afx/MDIFrameWnd.h).
#include "afx/MDIFrameWnd.h"

#include "afx/AfxResources.h"
#include "afx/CmdUI.h"
#include "afx/DocTemplate.h"
#include "afx/Document.h"
#include "afx/MultiDocTemplate.h"
#include "afx/View.h"
#include "afx/WinApp.h"
#include "win/image.h"
#include "win/menu.h"
#include "win/resources.h"
#include "win/sysparams.h"

#include <algorithm>
#include <string>
#include <vector>

// ---- CMDIFrameWnd ----

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_COMMAND(ID_WINDOW_NEW, &CMDIFrameWnd::OnWindowNew)
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

// The base fills cs first and the bit is cleared afterwards, so the window is created without
// FWS_PREFIXTITLE even if the base or the caller put it in. A refusal from the base is passed on
// and stops the creation.
BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style &= ~static_cast<LONG>(FWS_PREFIXTITLE);
    return TRUE;
}

// Picks the pop-up that will list the children before the client exists, because the client takes
// it at creation. The frame's default menu is preferred; the menu attached to the window serves
// only when no default is set.
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    return CreateClient(lpcs, GetWindowMenuPopup(m_hMenuDefault ? m_hMenuDefault : ::GetMenu(m_hWnd)));
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, HMENU hWindowMenu)
{
    // The structure can live on the stack because the client reads it while CreateWindowEx runs.
    // The second member numbers the children from 0xFF00 upwards, and OnCommand relies on that
    // range to recognise their Window menu commands.
    CLIENTCREATESTRUCT ccs { hWindowMenu, AFX_IDM_FIRST_MDICHILD };
    // The client is created with zero size; the layout started from OnSize gives it its place
    // between the bars. m_hWndMDIClient stays null until this call returns, which is why the MDI
    // wrappers below test it before sending anything.
    m_hWndMDIClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES, 0, 0, 0, 0, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)), AfxGetInstanceHandle(), &ccs);
    if (!m_hWndMDIClient)
        return FALSE;
    // The bars stay above the client.
    ::SetWindowPos(m_hWndMDIClient, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

// Searches each pop-up directly under the bar, one level deep, and returns the first that holds an
// id from ID_WINDOW_NEW to ID_WINDOW_SPLIT. A nested pop-up reports the id -1 and a separator 0,
// so neither can match. Null comes back for a missing or invalid bar.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    if (!hMenuBar || !::IsMenu(hMenuBar))
        return nullptr;
    const int count = ::GetMenuItemCount(hMenuBar);
    for (int i = 0; i < count; ++i) {
        const HMENU sub = ::GetSubMenu(hMenuBar, i);
        if (!sub)
            continue;
        for (int k = 0; k < ::GetMenuItemCount(sub); ++k) {
            const UINT id = ::GetMenuItemID(sub, k);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_SPLIT)
                return sub;
        }
    }
    // The fallback counts from the right: with four pop-ups, File, Edit, Window and Help, it takes
    // index 2, which is Window. A bar with fewer than two items gives null.
    return count >= 2 ? ::GetSubMenu(hMenuBar, count - 2) : nullptr;
}

// The client returns the active child's handle and writes the maximised flag through lParam in the
// same call. A handle that has no CMDIChildWnd object behind it counts as no child, and the flag
// is then reported as FALSE, so callers may use it without testing the result first.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    BOOL maximized = FALSE;
    HWND hWnd = m_hWndMDIClient ? reinterpret_cast<HWND>(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                       reinterpret_cast<LPARAM>(&maximized)))
                                : nullptr;
    auto* pChild = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(hWnd));
    if (pbMaximized)
        *pbMaximized = pChild ? maximized : FALSE;
    return pChild;
}

// The wrappers from here to MDISetMenu turn a call into one message to the client and do nothing
// while there is no client. SendMessage is synchronous, so the children's own handlers,
// OnMDIActivate among them, have run by the time this returns.
void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    if (m_hWndMDIClient)
        ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(AfxGetSafeHwnd(pWndActivate)), 0);
}

// A zero wParam means the search starts at the active child, and a zero lParam asks for the next
// one; MDIPrev differs only in its nonzero lParam.
void CMDIFrameWnd::MDINext()
{
    if (m_hWndMDIClient)
        ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

void CMDIFrameWnd::MDIPrev()
{
    if (m_hWndMDIClient)
        ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    if (m_hWndMDIClient)
        ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(AfxGetSafeHwnd(pWnd)), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    if (m_hWndMDIClient)
        ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(AfxGetSafeHwnd(pWnd)), 0);
}

void CMDIFrameWnd::MDICascade(int nType)
{
    if (m_hWndMDIClient)
        ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, static_cast<WPARAM>(nType), 0);
}

void CMDIFrameWnd::MDITile(int nType)
{
    if (m_hWndMDIClient)
        ::SendMessage(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(nType), 0);
}

void CMDIFrameWnd::MDIIconArrange()
{
    if (m_hWndMDIClient)
        ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
}

// The client exchanges the menus but does not repaint the bar, so a caller that changes a visible
// frame follows up with DrawMenuBar, as CMDIChildWnd::OnMDIActivate does.
HMENU CMDIFrameWnd::MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu)
{
    if (!m_hWndMDIClient)
        return nullptr;
    return reinterpret_cast<HMENU>(::SendMessage(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hFrameMenu),
        reinterpret_cast<LPARAM>(hWindowMenu)));
}

// Answers with the frame itself when no child is active, so the result is never null.
CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pActive = GetRoutingChild();
    return pActive ? static_cast<CFrameWnd*>(pActive) : this;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // CMDIChildWnd::DestroyWindow depends on this test: it clears the bit for the time a child is
    // being destroyed, and the updates that arrive meanwhile stop here.
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    // A maximised child's name is in the caption already ("App - [Doc]").
    BOOL maximized = FALSE;
    CMDIChildWnd* pActive = GetRoutingChild(&maximized);
    // A document shown by a view of the frame itself goes before the active child's document.
    CDocument* pDocument = GetActiveDocument();
    if (!pDocument && pActive)
        pDocument = pActive->GetActiveDocument();
    if (bAddToTitle && pActive && !maximized && pDocument) {
        UpdateFrameTitleForDocument(pDocument->GetTitle());
        return;
    }
    // Reached without a document, with a maximised child, or when bAddToTitle is FALSE. A child
    // that is not maximised lends its own title; otherwise the empty string becomes null and no
    // document name is passed on.
    CString childTitle;
    if (pActive && !maximized)
        childTitle = pActive->GetTitle();
    UpdateFrameTitleForDocument(childTitle.IsEmpty() ? nullptr : static_cast<LPCTSTR>(childTitle));
}

// The child decides when there is one, since it knows its template's shared menu. Without a child
// the alternative menu wins over the default, and if both are null the present menu stays.
void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (CMDIChildWnd* pActive = GetRoutingChild()) {
        pActive->OnUpdateFrameMenu(TRUE, pActive, hMenuAlt);
        return;
    }
    const HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    if (hMenu)
        MDISetMenu(hMenu, GetWindowMenuPopup(hMenu));
}

// The first handler found ends the route, so a command handled by both the child and the frame
// reaches only the child's handler. Update and command messages share this order, which keeps an
// item's enabled state in step with the object that will carry it out.
BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active child (its view, its document, itself) first, then the frame's own route.
    CMDIChildWnd* pActive = GetRoutingChild();
    if (pActive && pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Offers menu and accelerator commands to the active child, then to the frame's own route, and
// last to the MDI default procedure. A nonzero lParam marks a control's notification, which skips
// both the child and the MDI default.
BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The handle is copied because a command such as closing the application may destroy the
    // window and this object with it; m_hWnd could not be read after that.
    const HWND hWndFrame = m_hWnd;
    CMDIChildWnd* pActive = GetRoutingChild();
    if (lParam == 0 && pActive && pActive->SendMessage(WM_COMMAND, wParam, lParam) != 0)
        return TRUE;
    // With the window gone there is nothing left to route to, so the command is reported as
    // handled before the object is touched again.
    if (!::IsWindow(hWndFrame))
        return TRUE;
    if (CFrameWnd::OnCommand(wParam, lParam))
        return TRUE;
    // The Window menu's children and the maximised child's system commands belong to the MDI defaults.
    if (lParam == 0 && (LOWORD(wParam) & 0xF000) == 0xF000 && ::IsWindow(hWndFrame)) {
        // The mask keeps the top four bits of the id: the second child's 0xFF01 and the system
        // command SC_RESTORE, 0xF120, both give 0xF000 and land here, while an ordinary id such as
        // 0xE130 gives 0xE000 and does not.
        DefWindowProc(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

// Calls CWnd's version directly and looks up the accelerator tables here, so that the active
// child's table is tried before the frame's. A key found in both therefore has the child's
// meaning.
BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Only keyboard messages go on to the tables, and none do while the frame is disabled, as it
    // is behind a modal dialog.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || !IsWindowEnabled())
        return FALSE;
    CMDIChildWnd* pActive = GetRoutingChild();
    // The command is sent to the frame even though the table is the child's; OnCommand then brings
    // it back to the child.
    if (pActive && pActive->m_hAccelTable && ::TranslateAccelerator(m_hWnd, pActive->m_hAccelTable, pMsg))
        return TRUE;
    if (m_hAccelTable && ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    // The children's own keys (Ctrl+F4, Ctrl+F6) only while no view of the frame itself is active (print preview).
    if (!GetActiveView() && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN))
        return ::TranslateMDISysAccel(m_hWndMDIClient, pMsg);
    return FALSE;
}

// DefFrameProc needs the client's handle to carry out child commands and to pass on focus and menu
// keys. Messages that arrive before CreateClient has finished carry a null client.
LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefFrameProc(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::OnSize(UINT nType, int, int)
{
    // The bars and the client are laid out here; the MDI default would stretch the client over the bars.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CMDIFrameWnd::OnDestroy()
{
    // A template's shared menu must not go with this window: the frame's own menu comes back first.
    if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault && ::IsMenu(m_hMenuDefault))
        MDISetMenu(m_hMenuDefault, GetWindowMenuPopup(m_hMenuDefault));
    CFrameWnd::OnDestroy();
}

// Opens a second frame on the active child's document through that document's own template. The
// document is taken from the child, so without an active child, a document or a template the user
// gets the failure message and nothing is created.
void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* pActive = GetRoutingChild();
    CDocument* pDocument = pActive ? pActive->GetActiveDocument() : nullptr;
    CDocTemplate* pTemplate = pDocument ? pDocument->GetDocTemplate() : nullptr;
    if (!pTemplate) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return;
    }
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, pActive);
    if (!pFrame) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return;
    }
    // The new frame's views must be attached and updated before the loop below, which finds the
    // frames through the document's list of views.
    pTemplate->InitialUpdateFrame(pFrame, pDocument);
    // Every frame of the document takes its number.
    for (POSITION pos = pDocument->GetFirstViewPosition(); pos;) {
        // GetNextView moves pos on, and null ends the loop. The frame that was there before has to
        // be retitled too: its "Doc" becomes "Doc:1" when "Doc:2" opens. A frame with several
        // views is merely updated more than once.
        CView* pView = pDocument->GetNextView(pos);
        if (CFrameWnd* pViewFrame = pView ? pView->GetParentFrame() : nullptr)
            pViewFrame->OnUpdateFrameTitle(TRUE);
    }
}

// One handler serves four ids. As an ON_COMMAND_EX handler it returns TRUE to end the routing,
// while FALSE lets the command travel on to other handlers.
BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID) {
    case ID_WINDOW_ARRANGE:
        MDIIconArrange();
        return TRUE;
    case ID_WINDOW_CASCADE:
        MDICascade();
        return TRUE;
    case ID_WINDOW_TILE_HORZ:
        MDITile(MDITILE_HORIZONTAL);
        return TRUE;
    case ID_WINDOW_TILE_VERT:
        MDITile(MDITILE_VERTICAL);
        return TRUE;
    default:
        return FALSE;
    }
}

// Asks the client itself and not GetRoutingChild(), because these commands arrange the client's
// own children.
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

// ---- CMDIChildWnd ----

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_MDIACTIVATE, &CMDIChildWnd::OnMDIActivate)
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

// Builds a CREATESTRUCT for PreCreateWindow to adjust, copies the outcome into the MDICREATESTRUCT
// the client understands, and lets the client create the window. After a failure the object must
// not be used, as PostNcDestroy has disposed of it.
BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
    CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    if (!pParentWnd)
        pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient) {
        PostNcDestroy(); // no MDI frame to live in
        return FALSE;
    }
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    // Only the left edge is tested for CW_USEDEFAULT; the other three values then follow it, so no
    // width is computed from the marker. Otherwise a rectangle from 10 to 310 gives a width of
    // 300.
    const bool useDefault = rect.left == CW_USEDEFAULT;
    CREATESTRUCT cs {};
    cs.dwExStyle = WS_EX_MDICHILD;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle | WS_CHILD);
    cs.x = rect.left;
    cs.y = useDefault ? CW_USEDEFAULT : rect.top;
    cs.cx = useDefault ? CW_USEDEFAULT : rect.right - rect.left;
    cs.cy = useDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
    cs.hwndParent = pParentWnd->m_hWndMDIClient;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = pContext;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // The window is created hidden and not maximised; cs.style keeps both bits for the ShowWindow
    // step below. pContext goes into lParam, where OnCreate picks it up.
    MDICREATESTRUCT mcs { cs.lpszClass, cs.lpszName, cs.hInstance, cs.x, cs.y, cs.cx, cs.cy,
        static_cast<DWORD>(cs.style) & ~static_cast<DWORD>(WS_MAXIMIZE | WS_VISIBLE),
        reinterpret_cast<LPARAM>(pContext) };
    // The hook has to be in place before WM_MDICREATE is sent, because it ties the new window to
    // this object while the window is being created, early enough for OnCreate to run on it.
    AfxHookWindowCreate(this);
    const HWND hWnd = reinterpret_cast<HWND>(
        ::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    if (!AfxUnhookWindowCreate())
        PostNcDestroy(); // the window never reached the object
    // From here on only locals are used, since a failed creation may already have deleted the
    // object.
    if (!hWnd)
        return FALSE;
    // Showing comes before activating, so the child already has its final state, normal or
    // maximised, when the client activates it.
    if (cs.style & WS_VISIBLE) {
        ::ShowWindow(hWnd, (cs.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        ::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hWnd), 0);
    }
    return TRUE;
}

// A parent that is null or not a CMDIFrameWnd reaches Create as null, and Create then falls back
// on the main window.
BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    std::string full;
    AfxLoadResourceString(nIDResource, full);
    // Keeps the text before the first line break: "Doc\nName" gives "Doc". Without a break, find
    // returns npos and substr takes the whole string.
    m_strTitle = full.substr(0, full.find('\n')).c_str();
    // The handles must be set before Create, because activation can happen inside it, and
    // OnUpdateFrameMenu would then find no shared menu and show the frame's default one.
    if (pContext)
        if (auto* pTemplate = dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate))
            SetHandles(pTemplate->m_hMenuShared, pTemplate->m_hAccelTable);
    LPCTSTR lpszResource = MAKEINTRESOURCE(nIDResource);
    const HICON hIcon = ::LoadIcon(AfxFindResourceHandle(lpszResource, RT_GROUP_ICON), lpszResource);
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
        reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)), hIcon);
    // A copy is passed because Create assigns to m_strTitle from the pointer it is given, which
    // should not point into that same string.
    const CString title = m_strTitle;
    return Create(lpszClass, title, dwDefaultStyle, rectDefault, dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext);
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The creation context travels in the MDI structure.
    CREATESTRUCT cs = *lpCreateStruct;
    // For an MDI child, lpCreateParams points to the MDICREATESTRUCT and not to the context.
    // Unpacking it into a copy lets the base read the context as it does for any other frame.
    const auto* mcs = static_cast<const MDICREATESTRUCT*>(lpCreateStruct->lpCreateParams);
    cs.lpCreateParams = mcs ? reinterpret_cast<void*>(mcs->lParam) : nullptr;
    return CFrameWnd::OnCreate(&cs);
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
    // Maximised or not, the frame's caption names the document differently.
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnDestroy()
{
    // A view of this child that the main frame holds as its own active view must not outlive the child there.
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) {
        // The test covers a view that is this window itself and one nested at any depth below it,
        // and it runs while those windows still exist.
        CView* pView = pFrame->GetActiveView();
        if (pView && (pView->m_hWnd == m_hWnd || ::IsChild(m_hWnd, pView->m_hWnd)))
            pFrame->SetActiveView(nullptr, FALSE);
    }
    CFrameWnd::OnDestroy();
}

// With -1 the child keeps its present state, except that it comes up maximised when the active
// child is maximised. A visible child in its normal state leaves nCmdShow at -1, and ShowWindow is
// skipped.
void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (nCmdShow == -1) {
        BOOL maximized = FALSE;
        if (pFrame)
            pFrame->MDIGetActive(&maximized);
        const DWORD style = GetStyle();
        if (maximized || (style & WS_MAXIMIZE))
            nCmdShow = SW_SHOWMAXIMIZED;
        else if (style & WS_MINIMIZE)
            nCmdShow = SW_SHOWMINIMIZED;
        else if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    MDIActivate();
    // The client's list in the Window menu is refreshed first, and then the bar is redrawn to show
    // it.
    if (pFrame && pFrame->m_hWndMDIClient) {
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
        ::DrawMenuBar(pFrame->m_hWnd);
    }
}

// Clears the frame's FWS_ADDTOTITLE bit around the destruction so that the title updates set off
// by it do nothing, then restores the style and updates once.
BOOL CMDIChildWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (!pFrame)
        return CFrameWnd::DestroyWindow();
    // The caption is brought up to date once, after the child is gone.
    const HWND hWndFrame = pFrame->m_hWnd;
    const LONG_PTR style = ::GetWindowLongPtr(hWndFrame, GWL_STYLE);
    ::SetWindowLongPtr(hWndFrame, GWL_STYLE, style & ~static_cast<LONG_PTR>(FWS_ADDTOTITLE));
    // The object may be deleted during this call, so the code after it works only with the locals
    // and checks that the frame's window has survived as well.
    MDIDestroy();
    if (::IsWindow(hWndFrame)) {
        ::SetWindowLongPtr(hWndFrame, GWL_STYLE, style);
        pFrame->OnUpdateFrameTitle(TRUE);
    }
    return TRUE;
}

void CMDIChildWnd::MDIDestroy()
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame && pFrame->m_hWndMDIClient)
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->MDIRestore(this);
}

// Climbs two parents, from child to client to frame, and accepts the frame only if its recorded
// client is the window in between. The result is null before the child's window exists or when it
// sits elsewhere, and callers have to allow for that.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    const HWND hWndClient = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    const HWND hWndFrame = hWndClient ? ::GetParent(hWndClient) : nullptr;
    auto* pFrame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(hWndFrame));
    return pFrame && pFrame->m_hWndMDIClient == hWndClient ? pFrame : nullptr;
}

// The handles are only stored, not owned: nothing in this class destroys them, as other children
// of the template may share them.
void CMDIChildWnd::SetHandles(HMENU hMenu, HACCEL hAccel)
{
    m_hMenuShared = hMenu;
    m_hAccelTable = hAccel;
}

// When another child takes over, bActivate is FALSE and pActivateWnd is set; hMenu then stays null
// and nothing changes, because the newly active child installs its own menu.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (!pFrame)
        return;
    HMENU hMenu = nullptr;
    if (bActivate)
        hMenu = hMenuAlt ? hMenuAlt : m_hMenuShared ? m_hMenuShared : pFrame->m_hMenuDefault;
    else if (!pActivateWnd)
        hMenu = pFrame->m_hMenuDefault; // the last child goes
    if (hMenu)
        pFrame->MDISetMenu(hMenu, pFrame->GetWindowMenuPopup(hMenu));
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // The main caption is updated first, even if this child's own style keeps its title from being
    // changed.
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->OnUpdateFrameTitle(bAddToTitle);
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDocument = GetActiveDocument();
    if (!bAddToTitle || !pDocument)
        return;
    // With more than one frame on the document, each is numbered in the order of their views ("Doc:2").
    std::vector<CFrameWnd*> frames;
    for (POSITION pos = pDocument->GetFirstViewPosition(); pos;) {
        CView* pView = pDocument->GetNextView(pos);
        CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr;
        // Each frame is listed once, at the place of its first view. Views in frames A, A, B give
        // the list A, B, so B becomes "Doc:2" and not "Doc:3".
        if (pFrame && std::find(frames.begin(), frames.end(), pFrame) == frames.end())
            frames.push_back(pFrame);
    }
    CString title = pDocument->GetTitle();
    const auto self = std::find(frames.begin(), frames.end(), static_cast<CFrameWnd*>(this));
    // A document with a single frame keeps its plain title, as does a frame that has no view in
    // the document's list.
    if (frames.size() > 1 && self != frames.end())
        title += (":" + std::to_string(self - frames.begin() + 1)).c_str();
    AfxSetWindowText(m_hWnd, title);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    // A child has no menu bar: its accelerators act in the frame's name, where the menu is.
    CMDIFrameWnd* pFrame = GetMDIFrame();
    const HACCEL hAccel = GetDefaultAccelerator();
    return pFrame && hAccel && pFrame->IsWindowEnabled() && ::TranslateAccelerator(pFrame->m_hWnd, hAccel, pMsg);
}

// DefMDIChildProc supplies the behaviour particular to MDI children, such as maximising within the
// client, which the ordinary default procedure lacks.
LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProc(m_hWnd, message, wParam, lParam);
}

// Both children in a switch receive this message, with the newly active one in lParam. Going from
// A to B, A only deactivates its view, while B sets menu, view and title. A null lParam means no
// child follows, and the leaving child then restores the frame's menu and title itself.
LRESULT CMDIChildWnd::OnMDIActivate(WPARAM, LPARAM lParam)
{
    const HWND hWndActivated = reinterpret_cast<HWND>(lParam);
    const bool bActivate = hWndActivated == m_hWnd;
    CMDIFrameWnd* pFrame = GetMDIFrame();
    CView* pView = GetActiveView();
    // The old view is told before the menu changes, and the new one only after the menu bar has
    // been redrawn.
    if (!bActivate && pView)
        pView->OnActivateView(FALSE, pView, pView);
    if (bActivate)
        OnUpdateFrameMenu(TRUE, this, nullptr);
    else if (!hWndActivated)
        OnUpdateFrameMenu(FALSE, nullptr, nullptr);
    if (pFrame)
        ::DrawMenuBar(pFrame->m_hWnd);
    if (bActivate && pView)
        pView->OnActivateView(TRUE, pView, pView);
    if (pFrame && (bActivate || !hWndActivated))
        pFrame->OnUpdateFrameTitle(TRUE);
    return Default();
}
