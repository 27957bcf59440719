// CFrameWnd: creation, the client view, layout, title, activation and closing. The command route, the command-state
// passes and the prompts are in FrameWndCommands.cpp.
#include "afx/FrameWnd.h"

#include "afx/AfxResources.h"
#include "afx/Document.h"
#include "afx/DocTemplate.h"
#include "afx/Menu.h"
#include "afx/View.h"
#include "afx/WinApp.h"
#include "win/image.h"
#include "win/menu.h"
#include "win/resources.h"
#include "win/sysparams.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETTINGCHANGE()
    ON_WM_ERASEBKGND()
    ON_WM_ACTIVATE()
    ON_WM_SETFOCUS()
    ON_WM_ENABLE()
    ON_WM_INITMENU()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_ENTERIDLE()
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, &CFrameWnd::OnPopMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_KANA, &CFrameWnd::OnUpdateKeyIndicator)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {

// The default view style: a child with a border that the view turns into a sunken client edge.
constexpr DWORD kDefaultViewStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;

} // namespace

CFrameWnd::CFrameWnd() = default;

// A menu attached to a window is destroyed with that window, so the object destroys the default
// menu only when it is not attached. That happens when OnUpdateFrameMenu has put another menu in
// its place.
CFrameWnd::~CFrameWnd()
{
    if (m_hMenuDefault && ::IsMenu(m_hMenuDefault) && (!m_hWnd || ::GetMenu(m_hWnd) != m_hMenuDefault))
        ::DestroyMenu(m_hMenuDefault);
    if (m_hAccelTable)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

// Also called directly by Create and LoadFrame when they fail before a window exists. A frame that
// lives on the stack or inside another object needs an override that does not delete.
void CFrameWnd::PostNcDestroy()
{
    // Frames are made on the heap by their templates (or by the program) and go with their windows.
    delete this;
}

// ---- creation ----

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
    CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        hMenu = ::LoadMenu(AfxFindResourceHandle(lpszMenuName, RT_MENU), lpszMenuName);
        if (!hMenu) {
            // From here on the object no longer exists, so neither this method nor its caller may
            // touch a member after the FALSE.
            PostNcDestroy(); // the object goes as it would with its window
            return FALSE;
        }
    }
    m_hMenuDefault = hMenu;
    // rectDefault asks the system for everything (its width would overflow if computed).
    const bool useDefault = rect.left == CW_USEDEFAULT;
    const int cx = useDefault ? CW_USEDEFAULT : rect.right - rect.left;
    const int cy = useDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
    // pContext travels as the creation parameter and comes out again in OnCreate, which runs
    // before this call returns.
    const BOOL created = CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
        AfxGetSafeHwnd(pParentWnd), hMenu, pContext);
    if (!created && hMenu)
        ::DestroyMenu(hMenu); // the object is gone already; the menu was never the window's
    return created;
}

// One resource id names the accelerators, the title string, the icon and the menu. On failure the
// frame has deleted itself, so the caller must drop its pointer.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    LPCTSTR lpszResource = MAKEINTRESOURCE(nIDResource);

    // The accelerators must be there too: a frame without them would ignore every shortcut silently.
    HACCEL hAccel = ::LoadAccelerators(AfxFindResourceHandle(lpszResource, RT_ACCELERATOR), lpszResource);
    if (!hAccel) {
        PostNcDestroy();
        return FALSE;
    }

    std::string full;
    AfxLoadResourceString(nIDResource, full);
    // Only the part before the first line break is the frame's title: "App\nDoc" gives "App". A
    // string without a break is taken whole.
    const std::string title = full.substr(0, full.find('\n'));

    const HICON hIcon = ::LoadIcon(AfxFindResourceHandle(lpszResource, RT_GROUP_ICON), lpszResource);
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
        reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)), hIcon);

    // Create deletes this object when it fails, so nothing of it is touched afterwards.
    CFrameWnd* self = this;
    if (!self->Create(lpszClass, title.c_str(), dwDefaultStyle, rectDefault, pParentWnd, lpszResource, 0, pContext)) {
        ::DestroyAcceleratorTable(hAccel);
        return FALSE;
    }
    // The table is handed to the object only after Create has succeeded. Until then this method
    // owns it and destroys it on failure, when there is no object left to do so.
    m_hAccelTable = hAccel;
    m_strTitle = title.c_str();
    // The caption waits for the document (InitialUpdateFrame); a frame with none shows its title now.
    if (!pContext)
        OnUpdateFrameTitle(FALSE);
    return TRUE;
}

// A class is registered only for a frame created without one; LoadFrame passes its own, which
// carries the icon.
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    // "Untitled - App" unless the program takes FWS_PREFIXTITLE away after calling us.
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

// Returning -1 makes the system abandon the window. The view is created before the layout, because
// RecalcLayout gives the space left by the bars to the pane that must already exist.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    // Posted rather than sent, so that it is handled once creation is over and a derived frame has
    // had the chance to add its status bar.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

// A frame without a context or a view class is valid and simply starts with no view. The pane id
// given here is the one by which RecalcLayout and InitialUpdateFrame find the view.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    // The runtime class may produce nothing or an object that is not a window. Both give a null
    // pointer here, and deleting a null object does nothing.
    CWnd* pView = dynamic_cast<CWnd*>(object);
    if (!pView) {
        delete object;
        return nullptr;
    }
    // A view that fails to be created deletes itself (PostNcDestroy).
    if (!pView->Create(nullptr, nullptr, kDefaultViewStyle, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    return pView;
}

// Finishes a frame whose document is ready. The views get their initial update before the frame is
// shown, so they don't appear with empty contents, and the active view is told of its activation
// only after the frame is visible.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* pView = nullptr;
    // If a view is active already, pView stays null and the two activation calls further down are
    // skipped.
    if (!GetActiveView()) {
        CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        pView = dynamic_cast<CView*>(pWnd);
        if (pView)
            SetActiveView(pView, FALSE);
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (pView)
            pView->OnActivateFrame(WA_INACTIVE, this);
        int nCmdShow = -1;
        CWinApp* pApp = AfxGetApp();
        // The start's show command applies to the main window once. Resetting it to -1 lets
        // ActivateFrame choose by itself the next time.
        if (pApp && pApp->m_pMainWnd == this) {
            nCmdShow = pApp->m_nCmdShow; // the show command of the program's start, once
            pApp->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
        if (pView)
            pView->OnActivateView(TRUE, pView, pView);
    }
    (void)pDoc;
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 means "whatever is needed": a hidden frame is shown and a minimized one restored. For a
    // frame that is already visible and not minimized the value stays -1, and neither its state
    // nor its place in the window order changes.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
        BringWindowToTop();
    }
}

// ---- layout ----

void CFrameWnd::RecalcLayout(BOOL bNotify)
{
    // Moving the bars and the view can send messages that ask for a layout again; the flag ends
    // such a nested call at once.
    if (m_bInRecalcLayout)
        return;
    m_bInRecalcLayout = TRUE;
    if (bNotify)
        NotifyFloatingWindows(0);
    // The control bars take their edges first, and the pane with the first pane id gets what
    // remains, adjusted by m_rectBorder.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    m_bInRecalcLayout = FALSE;
}

// A minimized frame has no useful client area, and a layout would squeeze the view to nothing.
// Restoring sends another size message, which lays it out again.
void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CWnd::OnSettingChange(uFlags, lpszSection);
    // Only a frame that is not a child passes the message on. Its broadcast reaches child frames
    // and their contents too, so a second one from each child frame would repeat the work.
    if (!(GetStyle() & WS_CHILD))
        SendMessageToDescendants(WM_SETTINGCHANGE, uFlags, reinterpret_cast<LPARAM>(lpszSection), TRUE, TRUE);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // The view covers the client area; erasing under it only flickers.
    if (m_pViewActive)
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

// ---- views and documents ----

CView* CFrameWnd::GetActiveView() const
{
    return m_pViewActive;
}

// Changes the active view. The old view is told of its deactivation whatever bNotify says; bNotify
// = FALSE only holds back the new view's activation, which the caller must then deliver, as
// InitialUpdateFrame does.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // Cleared before the old view is told, so that a nested call made from its handler starts from
    // "no active view". If that call chose a view, the check below respects it.
    m_pViewActive = nullptr;
    if (pViewOld)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    if (m_pViewActive)
        return; // the old view's deactivation chose another
    m_pViewActive = pViewNew;
    if (pViewNew && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame()
{
    return this;
}

CFrameWnd* CFrameWnd::GetParentFrame() const
{
    // The search begins at the parent, so a frame never finds itself. For a popup window GetParent
    // gives the owner, so the walk can pass through owners as well.
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd; hWnd = ::GetParent(hWnd)) {
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hWnd)))
            return pFrame;
    }
    return nullptr;
}

CFrameWnd* CFrameWnd::GetTopLevelFrame() const
{
    auto* pFrame = const_cast<CFrameWnd*>(this);
    // Climbs only while the frame is a child window. A child frame with no frame above it is
    // returned itself, so the result is not null.
    while (pFrame && (pFrame->GetStyle() & WS_CHILD)) {
        CFrameWnd* pParent = pFrame->GetParentFrame();
        if (!pParent)
            break;
        pFrame = pParent;
    }
    return pFrame;
}

// ---- title ----

CString CFrameWnd::TitleWithDocument(LPCTSTR lpszDocName) const
{
    if (!lpszDocName || !*lpszDocName)
        return m_strTitle;
    CString text;
    // With the document "a.dat" and the title "App" the caption is "a.dat - App" when the style is
    // set and "App - a.dat" when it is not. An empty title leaves the document name alone, without
    // the dash.
    if (GetStyle() & FWS_PREFIXTITLE) {
        text = lpszDocName;
        if (!m_strTitle.IsEmpty()) {
            text += " - ";
            text += m_strTitle;
        }
    } else {
        text = m_strTitle;
        if (!text.IsEmpty())
            text += " - ";
        text += lpszDocName;
    }
    return text;
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    AfxSetWindowText(m_hWnd, TitleWithDocument(lpszDocName));
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // Without this style the caption belongs to the program and is left as it is.
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::DelayUpdateFrameTitle()
{
    // Only marks the title as out of date; several requests before the flag is handled cost one
    // update.
    m_nIdleFlags |= idleTitle;
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    // Comparing first avoids setting the same menu again. SetMenu does not destroy the menu it
    // replaces, so the default menu survives and can be put back by passing null.
    if (hMenu && ::GetMenu(m_hWnd) != hMenu)
        ::SetMenu(m_hWnd, hMenu);
}

void CFrameWnd::DelayUpdateFrameMenu(HMENU hMenuAlt)
{
    // Only the last menu asked for is kept; null stands for the default menu in OnUpdateFrameMenu.
    m_hMenuAlt = hMenuAlt;
    m_nIdleFlags |= idleMenu;
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName)
{
    // After a successful LoadFrame a table is already present, so a further call changes nothing
    // and returns FALSE.
    if (m_hAccelTable)
        return FALSE; // only once
    m_hAccelTable = ::LoadAccelerators(AfxFindResourceHandle(lpszResourceName, RT_ACCELERATOR), lpszResourceName);
    return m_hAccelTable != nullptr;
}

HACCEL CFrameWnd::GetDefaultAccelerator()
{
    return m_hAccelTable;
}

// ---- activation ----

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    CView* pActiveView = GetActiveView();
    if (!pActiveView)
        return;
    // A minimized frame does not activate its view. The frame notification below goes out in every
    // case, for deactivation as well.
    if (nState != WA_INACTIVE && !bMinimized)
        pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
    pActiveView->OnActivateFrame(nState, this);
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // The keyboard belongs to the view.
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

// Disables the other windows of this frame's family while something modal runs. Calls may nest:
// only the first does the work, and each needs its own EndModalState.
void CFrameWnd::BeginModalState()
{
    if (++m_cModalStack > 1)
        return;
    CWnd* pParent = GetTopLevelParent();
    const HWND hWndFamily = pParent ? pParent->m_hWnd : m_hWnd;
    // Gathered in a list first, because disabling sends messages whose handlers may close windows
    // or change their order during the walk.
    std::vector<HWND> candidates;
    for (HWND hWnd = ::GetTopWindow(nullptr); hWnd; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        // Windows already disabled are left out, so that EndModalState doesn't enable what someone
        // else had disabled. Only windows with a permanent framework object are considered.
        if (::IsWindowEnabled(hWnd) && CWnd::FromHandlePermanent(hWnd) && AfxIsDescendant(hWndFamily, hWnd))
            candidates.push_back(hWnd);
    }
    m_disabledForModal.clear();
    for (const HWND hWnd : candidates) {
        // An earlier handler may have destroyed the window since it was listed. A window that
        // answers the message with a nonzero value stays enabled.
        if (!::IsWindow(hWnd) || ::SendMessage(hWnd, WM_DISABLEMODAL, 0, 0) != 0)
            continue;
        ::EnableWindow(hWnd, FALSE);
        m_disabledForModal.push_back(hWnd);
    }
}

void CFrameWnd::EndModalState()
{
    // A call without a matching begin is ignored. With a count of 2 the first call only lowers it
    // to 1, and the second one enables the windows.
    if (m_cModalStack == 0 || --m_cModalStack > 0)
        return;
    // Enabling a window runs handlers that may begin a new modal state and fill the member again,
    // so the loop works on its own list.
    const std::vector<HWND> disabled = std::move(m_disabledForModal);
    m_disabledForModal.clear();
    for (auto it = disabled.rbegin(); it != disabled.rend(); ++it) {
        if (::IsWindow(*it))
            ::EnableWindow(*it, TRUE);
    }
}

void CFrameWnd::OnEnable(BOOL bEnable)
{
    CWnd::OnEnable(bEnable);
    // Only a frame that nothing owns: an owned frame is part of its owner's family and state.
    if (::GetWindow(m_hWnd, GW_OWNER) || (GetStyle() & WS_CHILD))
        return;
    // When BeginModalState disables this very frame, the count is already above zero and no second
    // state begins. m_bModalDisable records that the state was begun here, so that only then is it
    // ended here.
    if (!bEnable && !InModalState()) {
        m_bModalDisable = TRUE;
        BeginModalState();
    } else if (bEnable && m_bModalDisable) {
        m_bModalDisable = FALSE;
        EndModalState();
        // The focus logic of activation runs again for a frame that stayed active while disabled.
        if (::GetActiveWindow() == m_hWnd)
            SendMessage(WM_ACTIVATE, WA_ACTIVE);
    }
}

// ---- closing ----

void CFrameWnd::OnClose()
{
    if (m_lpfnCloseProc) {
        (*m_lpfnCloseProc)(this); // closing the preview, not the frame
        return;
    }
    CDocument* pDocument = GetActiveDocument();
    // The document may ask the user to save; a refusal keeps the frame open.
    if (pDocument && !pDocument->CanCloseFrame(this))
        return;
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        // Without an active document of its own the main frame asks about all modified documents,
        // since closing it ends the program.
        if (!pDocument && !pApp->SaveAllModified())
            return;
        // The documents go first; closing them destroys this frame (and posts the quit message).
        pApp->CloseAllDocuments(FALSE);
        // A cleared main window pointer shows that this frame has been destroyed, so no member may
        // be used after it.
        if (pApp->m_pMainWnd == nullptr)
            return;
    }
    if (pDocument && pDocument->m_bAutoDelete) {
        BOOL bOtherFrame = FALSE;
        POSITION pos = pDocument->GetFirstViewPosition();
        while (pos) {
            CView* pView = pDocument->GetNextView(pos);
            // One view in another frame is enough to keep the document open; then only this frame
            // goes.
            if (pView && pView->GetParentFrame() != this) {
                bOtherFrame = TRUE;
                break;
            }
        }
        if (!bOtherFrame) {
            pDocument->OnCloseDocument(); // destroys this frame
            return;
        }
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    DestroyDockBars();
    // The child windows are destroyed after this message, so the pointer is dropped now and later
    // messages to the frame can't reach a view that is gone.
    m_pViewActive = nullptr;
    // The menu goes with the window; the object must not destroy it a second time.
    if (m_hMenuDefault && ::GetMenu(m_hWnd) == m_hMenuDefault)
        m_hMenuDefault = nullptr;
    CWnd::OnDestroy();
}

BOOL CFrameWnd::OnQueryEndSession()
{
    CWinApp* pApp = AfxGetApp();
    // Only the main frame speaks for the program, so the user is asked once. FALSE, when saving is
    // cancelled, objects to the end of the session.
    if (pApp && pApp->m_pMainWnd == this)
        return pApp->SaveAllModified();
    return TRUE;
}

void CFrameWnd::OnEndSession(BOOL bEnding)
{
    CWinApp* pApp = AfxGetApp();
    // With bEnding FALSE the session goes on after all, and the documents must stay open.
    if (bEnding && pApp && pApp->m_pMainWnd == this)
        pApp->CloseAllDocuments(TRUE);
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo)
{
    SetActiveWindow();
    // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
    const UINT nFiles = ::DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    CWinApp* pApp = AfxGetApp();
    for (UINT i = 0; pApp && i < nFiles; ++i) {
        char path[MAX_PATH] = {};
        ::DragQueryFile(hDropInfo, i, path, MAX_PATH);
        // One document at a time: only the first file is opened.
        if (i == 0)
            pApp->OpenDocumentFile(path);
    }
    ::DragFinish(hDropInfo);
}

// A window counts as its own descendant. The walk goes up through the parent of a child window and
// the owner of any other, so a dialog owned by the frame belongs to the frame's family. The limit
// of 256 steps ends the walk in any case.
BOOL AfxIsDescendant(HWND hWndParent, HWND hWndChild)
{
    HWND hWnd = hWndChild;
    for (int depth = 0; hWnd && depth < 256; ++depth) {
        if (hWnd == hWndParent)
            return TRUE;
        hWnd = (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) ? ::GetParent(hWnd) : ::GetWindow(hWnd, GW_OWNER);
    }
    return FALSE;
}
