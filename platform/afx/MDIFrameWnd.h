// The multiple-document frames: CMDIFrameWnd, the main window that holds the MDI client (the layer's "MDICLIENT",
// at AFX_IDW_PANE_FIRST between the control bars) and routes commands through the active child first, and
// CMDIChildWnd, a document's frame inside that client, which brings its template's shared menu and accelerators
// to the main window while it is active.
#pragma once

#include "afx/FrameWnd.h"
#include "win/mdi.h"

class CMDIChildWnd;

#define AFX_IDM_FIRST_MDICHILD 0xFF00 // the first child's id and Window-menu command

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();

    HWND m_hWndMDIClient = nullptr;

    // The document's name follows the application's ("App - Doc"), as the maximised child's does ("App - [Doc]").
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // Creates the MDI client with hWindowMenu as the menu that lists the children.
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, HMENU hWindowMenu);
    // The Window menu of a menu bar: the pop-up holding a Window command, else the one before the last.
    virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);

    // ---- the children ----
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    // The child that commands, keys, the title and the menu go through: the MDI client's active child here; a frame
    // that keeps children outside the client's activation names its own.
    virtual CMDIChildWnd* GetRoutingChild(BOOL* pbMaximized = nullptr) { return MDIGetActive(pbMaximized); }
    void MDIActivate(CWnd* pWndActivate);
    void MDINext();
    void MDIPrev();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDICascade(int nType = 0);
    void MDITile(int nType = MDITILE_HORIZONTAL);
    void MDIIconArrange();
    // Sets the frame's menu bar and Window menu (either may be null: unchanged); returns the previous bar.
    HMENU MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu);

    CFrameWnd* GetActiveFrame() override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnWindowNew();
    afx_msg BOOL OnMDIWindowCmd(UINT nID);
    afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();

    // Created through the MDI client of pParentWnd (the application's main window when null). The object is deleted
    // when this fails, as with CFrameWnd.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
        CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // The title from the resource string; menu and accelerators come from the document template (SetHandles).
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
        CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void ActivateFrame(int nCmdShow = -1) override;
    // Goes through the MDI client (WM_MDIDESTROY), so the client hands activation on.
    BOOL DestroyWindow() override;

    void MDIDestroy();
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();
    CMDIFrameWnd* GetMDIFrame() const;
    void SetHandles(HMENU hMenu, HACCEL hAccel);
    HMENU m_hMenuShared = nullptr; // the template's menu, shown while this child is active

    using CFrameWnd::OnUpdateFrameMenu;
    // The frame's menu for this child becoming active (its shared menu) or for the last child going (the frame's
    // own menu).
    virtual void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt);
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnMDIActivate(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
