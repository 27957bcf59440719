// CFrameWnd: the main window of a document: its menu and accelerators, the client view at AFX_IDW_PANE_FIRST, the
// control bars around it, the title made from the document's name, the route of commands (active view, its document
// and template, the frame, the application), the command-state passes over its menus and bars, and the prompts in
// the status bar's first pane.
//
// The docking members (EnableDocking ... m_pFloatingFrameClass) belong to the docking framework; their bodies live
// in afx/FrameWndDocking.cpp.
#pragma once

#include "afx/AfxIds.h"
#include "afx/CreateContext.h"
#include "afx/List.h"
#include "afx/String.h"
#include "afx/Wnd.h"

#include <vector>

class CControlBar;
class CDockBar;
class CDockState;
class CDocument;
class CMiniFrameWnd;
class CView;
struct CPrintPreviewState;

// Frame styles (in the window style's low word, which the window class does not use for top-level windows).
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault; // CW_USEDEFAULT for every side

    // ---- creation ----
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
        const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
        DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // The frame of resource nIDResource: its menu, accelerators, icon and title (the first field of the string).
    // FALSE, with nothing left behind, when the menu or the accelerators named are missing.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
        CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

    // ---- layout ----
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void ActivateFrame(int nCmdShow = -1);
    void GetMessageBar(CWnd** ppBar) const;
    virtual CWnd* GetMessageBar();
    CRect m_rectBorder;
    BOOL m_bInRecalcLayout = FALSE;

    // ---- views and documents ----
    CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame();

    // ---- title ----
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    LPCTSTR GetTitle() const { return m_strTitle; }
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    void DelayUpdateFrameTitle();
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    void DelayUpdateFrameMenu(HMENU hMenuAlt);
    CString m_strTitle;
    HMENU m_hMenuDefault = nullptr; // the menu of LoadFrame
    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;
    BOOL LoadAccelTable(LPCTSTR lpszResourceName);
    HACCEL GetDefaultAccelerator();

    // ---- prompts ----
    // The prompt to show (a command id, AFX_IDS_IDLEMESSAGE at idle) and the one showing; the idle pass and the
    // menu loop's WM_ENTERIDLE bring the status bar up to date.
    UINT m_nIDTracking = 0;
    UINT m_nIDLastMessage = 0;
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    BOOL m_bAutoMenuEnable = TRUE; // menu items with no handler are disabled
    int m_nShowDelay = -1;         // a SW_ code waiting for the idle pass (ShowControlBar with delay ...)

    // ---- the route ----
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The frame itself when it is not a child window, else the first frame up the parent chain.
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    virtual BOOL IsFrameWnd() const { return TRUE; }
    // Close the frame or not: asks the documents (their save question).
    virtual BOOL CanCloseFrame() { return TRUE; }
    // The frame's modal state: every enabled top-level window of its family (itself, the windows it owns and
    // theirs) that is a framework window and does not refuse with WM_DISABLEMODAL is disabled, and enabled again
    // when the state ends. The states nest. Disabling a top-level frame begins one (a modal dialog or box over it),
    // enabling it ends it, so its floating bars and modeless windows wait for the modal one as well.
    virtual void BeginModalState();
    virtual void EndModalState();
    BOOL InModalState() const { return m_cModalStack > 0; }

    // ---- docking (bodies in afx/FrameWndDocking.cpp) ----
    enum IdleFlags { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
    int m_nIdleFlags = 0;
    CPtrList m_listControlBars;
    CRuntimeClass* m_pFloatingFrameClass = nullptr;
    // Dock-bar id and the CBRS_ALIGN_ side it takes.
    static const DWORD dwDockBarMap[4][2];
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    void ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000 /* CBRS_ALIGN_TOP */);
    CControlBar* GetControlBar(UINT nID);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    DWORD CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar = nullptr);
    void DelayRecalcLayout(BOOL bNotify = TRUE);
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    CMiniFrameWnd* CreateFloatingFrame(DWORD dwStyle);
    void NotifyFloatingWindows(DWORD dwFlags);
    void DestroyDockBars();
    // Bars whose show state waits for the idle layout (ShowControlBar with delay), applied by the idle pass.
    void DelayShowControlBars();
    // The places of the bars, and the application profile's copy of them (afx/FrameWndBarState.cpp).
    void GetDockState(CDockState& state) const;
    void SetDockState(const CDockState& state);
    void SaveBarState(LPCTSTR lpszProfileName) const;
    void LoadBarState(LPCTSTR lpszProfileName);

    // ---- print preview (the preview's bodies are in the printing files) ----
    virtual void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pModeStuff);
    void (*m_lpfnCloseProc)(CFrameWnd* pFrameWnd) = nullptr; // set while a preview replaces the view

    // ---- handlers ----
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // A top-level frame passes system setting changes on to its descendants (its bars, its view).
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnInitMenu(CMenu* pMenu);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL bEnding);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnBarCheck(UINT nID);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    afx_msg void OnHelp();

protected:
    CView* m_pViewActive = nullptr;
    int m_cModalStack = 0;
    std::vector<HWND> m_disabledForModal; // what BeginModalState disabled, in order
    BOOL m_bModalDisable = FALSE;         // the modal state was begun by the frame's own disabling
    HMENU m_hMenuAlt = nullptr;

    void PostNcDestroy() override;
    CString TitleWithDocument(LPCTSTR lpszDocName) const;

    DECLARE_MESSAGE_MAP()
};

// TRUE when hWndChild is hWndParent or lies below it, through parents of child windows and owners of the others.
BOOL AfxIsDescendant(HWND hWndParent, HWND hWndChild);
