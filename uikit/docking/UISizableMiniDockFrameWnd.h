// The floating frame of the docking library. Holding one resizable bar it is resizable by its thick border and
// keeps the bar's floating size in step with its own; its system menu keeps Move, Size and the close item ("&Hide"
// unless the bar is deleted on close). Holding anything else it is the framework's fixed-size floating frame. The
// current skin's mini-frame painter draws its caption and border, and with a size-docking main window a caption
// drag is the held bar's own drag.
#pragma once

#include "afx/MiniDockFrameWnd.h"

class CMiniFrameSkin;
class CMiniFrameSkinClassic;
class CUISizeViewBar;

class CUISizableMiniDockFrameWnd : public CMiniDockFrameWnd {
    DECLARE_DYNCREATE(CUISizableMiniDockFrameWnd)
public:
    enum { modeUndecided = 0, modeFixed = 1, modeResizable = 2 };

    ~CUISizableMiniDockFrameWnd() override;
    CMiniFrameSkin* GetMiniFrameSkin();
    // Decides the frame mode once (again after ResetFrameMode) and returns it.
    int InitFrameMode();
    // The held bar changed: the next need decides the mode again.
    void ResetFrameMode() { m_nFrameMode = modeUndecided; }
    int GetFrameMode() const { return m_nFrameMode; }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The held bar (the first bar of the floating dock bar), or null.
    CControlBar* GetHeldBar() const { return FirstBar(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL m_bClosing = FALSE;
    int m_nFrameMode = modeUndecided;
    CMiniFrameSkinClassic* m_pPrivateSkin = nullptr;

private:
    BOOL OnNcPress(UINT nHitTest, CPoint point);
    void TrackSystemMenu(CPoint point);
    void OnCloseFrame();
    // The held view bar whose docked child exists, or null.
    CUISizeViewBar* HeldViewBar() const;
    // "Dock window" in the system menu of a frame holding such a bar, once.
    void AddDockMenuItem(HMENU hSysMenu);
    BOOL OnSetCursorFrame(UINT nHitTest);
};
