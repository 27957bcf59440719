// The resizable bar that shows the view of a docked MDI child (CUIMDIChildWndSizeDock). Docked, the view sits in a
// CMDIChildWndDockWrapper that gives it an active frame look and passes mouse presses to the bar (so the view's
// surroundings drag the bar); floating, the view sits directly in the bar. Destroying the bar while its child is
// docked closes the child; the bar's activation follows the child's (message WM_SIZEBAR_ACTIVATE).
#pragma once

#include "uikit/docking/UISizeControlBar.h"

class CUIMDIChildWndSizeDock;
class CUISizeViewBar;
class CView;

// Activation of a view bar: wParam activate; lParam 1 from the child's activation, 2 from the wrapper's mouse
// activation, 3 from the floating frame. Returns 1.
constexpr UINT WM_SIZEBAR_ACTIVATE = 0x80B6;

class CMDIChildWndDockWrapper : public CWnd {
public:
    // Creates the wrapper (window class "MDIChildWndDockWrapper") over the bar's client area.
    BOOL CreateWrapper(CUISizeViewBar* pBar);
    // Moves the view into the wrapper (creating it when needed; a failure throws the resource exception).
    void AttachView(CUISizeViewBar* pBar, CWnd* pView);
    // The view back into the bar; the wrapper hides.
    void ReleaseView();
    BOOL IsDestroying() const { return m_bDestroying; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CUISizeViewBar* m_pBar = nullptr;
    CWnd* m_pView = nullptr;
    BOOL m_bDestroying = FALSE;
};

class CUISizeViewBar : public CUISizeControlBar {
    DECLARE_DYNAMIC(CUISizeViewBar)
public:
    CUISizeViewBar();

    // Takes the child's active view into the bar, creating and docking the bar on the first call; FALSE without a
    // view or when the bar cannot be created.
    BOOL DockMDIChild(CUIMDIChildWndSizeDock* pChild);
    // The view back into its child; bShow hides the bar and shows the child.
    BOOL UndockMDIChild(BOOL bShow);
    // The document's close check for the child (TRUE without a view, document or child).
    BOOL CanCloseChild();

    CUIMDIChildWndSizeDock* GetMDIChild() const { return m_pChild; }
    CView* GetView() const { return m_pView; }
    CMDIChildWndDockWrapper& GetWrapper() { return m_wndWrapper; }
    BOOL IsDestroying() const { return m_bDestroying; }
    // The child's window still exists.
    BOOL HasLiveChild() const;

    INT_PTR OnToolHitTest(CPoint point, struct TOOLINFOA* pTI) const override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void OnSizeOrDockChanged(int cx, int cy, BOOL bFloating, int nChanges) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CUIMDIChildWndSizeDock* m_pChild = nullptr;
    CView* m_pView = nullptr;
    CMDIChildWndDockWrapper m_wndWrapper;
    BOOL m_bChildMaximized = FALSE;
    BOOL m_bDestroying = FALSE;
    BOOL m_bCloseChild = FALSE; // the bar went while its child was docked: the child closes

private:
    LRESULT OnActivateMessage(BOOL bActivate, int nSource);
    // Places the view while the child is docked (in the wrapper when the bar is docked, else in the bar).
    void PlaceView();
};
