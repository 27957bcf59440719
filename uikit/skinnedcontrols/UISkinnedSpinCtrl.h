// CUISkinnedSpinCtrl: a spin (up-down) control painted by the current skin's tab painter and hot-tracked: it
// repaints as the mouse moves over it and once more when the mouse leaves it. Every skinned tab control embeds one
// to take over its own scroll arrows.
#pragma once

#include "afx/SpinButtonCtrl.h"
#include "win/hooks.h"

class CTabSkin;
class CTabSkinClassic;

class CUISkinnedSpinCtrl : public CSpinButtonCtrl {
    DECLARE_DYNCREATE(CUISkinnedSpinCtrl)
public:
    CUISkinnedSpinCtrl() = default;
    ~CUISkinnedSpinCtrl() override;

    // The current skin's tab painter, else this control's own Classic painter (null when it cannot be made; it is
    // tried again at the next call).
    CTabSkin* GetTabSkin();

    // How many skinned spin controls hold the shared mouse hook (the hook is there while this is not 0).
    static int HookUsers() { return s_nHookUsers; }

protected:
    void PreSubclassWindow() override;
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    static LRESULT CALLBACK MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam);
    void AddHookUser();
    void ReleaseHookUser();

    CTabSkinClassic* m_pClassicSkin = nullptr;
    bool m_bHookUser = false;

    // Shared by every instance: one hook for all of them, counted so that destroying one leaves the others tracked.
    static HHOOK s_hHook;
    static int s_nHookUsers;
    static HWND s_hWndLast;
};
