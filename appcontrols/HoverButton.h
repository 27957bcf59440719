// CHoverButton: an owner-drawn push button that lights up while the pointer is over it (with an optional sound),
// and on a click plays a sound and then toggles (check-box mode), drops down a menu below itself and posts the
// command chosen, or opens a target through the shell.
#pragma once

#include "appcontrols/OrlimMenu.h"

#include "afx/Button.h"
#include "afx/String.h"

class CHoverButton : public CButton {
    DECLARE_DYNAMIC(CHoverButton)
public:
    enum ColorState { kOut = 0, kIn = 1, kFocus = 2, kColorStates = 3 }; // pointer away, over, keyboard focus

    CHoverButton();
    ~CHoverButton() override = default;

    void SetButtonCursor(HICON hCursor) { m_hCursor = hCursor; }
    // Sounds as PlaySound takes them (name, module, flags); an empty name plays nothing.
    void SetHoverSound(LPCTSTR lpszSound, HMODULE hMod = nullptr, DWORD dwFlags = 0);
    void SetClickSound(LPCTSTR lpszSound, HMODULE hMod = nullptr, DWORD dwFlags = 0);
    void SetCheckBoxMode(BOOL bCheckBox);
    BOOL IsCheckBoxMode() const { return m_bCheckBox; }
    BOOL IsChecked() const { return m_bChecked; }
    // Takes the menu (destroyed with the button); its first pop-up drops down on a click and the command chosen is
    // posted to hCommandWnd. Before it drops down, nMessage (when not 0) is sent to hNotifyWnd with the pop-up's
    // handle and lParam.
    BOOL SetDropDownMenu(HMENU hMenu, HWND hCommandWnd, HWND hNotifyWnd = nullptr, UINT nMessage = 0,
                         LPARAM lParam = 0);
    OrlimMenu& GetDropDownMenu() { return m_menu; }
    // A file, folder or address opened with the verb "open" on a click (when there is no menu).
    void SetTarget(LPCTSTR lpszTarget) { m_strTarget = lpszTarget ? lpszTarget : ""; }
    void SetColors(ColorState state, COLORREF crFace, COLORREF crText);
    COLORREF GetFaceColor(ColorState state) const { return m_crFace[state]; }
    COLORREF GetTextColor(ColorState state) const { return m_crText[state]; }
    BOOL IsHovering() const { return m_bHovering; }
    BOOL IsDefault() const { return m_bDefault; }

    afx_msg void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    void PreSubclassWindow() override;
    // The drop-down menu's measure, draw and mnemonic messages come here, its owner.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnCancelMode();
    afx_msg BOOL OnClicked();
    afx_msg UINT OnGetDlgCode();
    afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

private:
    struct Sound {
        CString name;
        HMODULE module = nullptr;
        DWORD flags = 0;
    };
    static void Play(const Sound& sound);
    void EndHover();
    void DropDown();
    void OpenTarget();

    HICON m_hCursor = nullptr;
    Sound m_hoverSound;
    Sound m_clickSound;
    BOOL m_bCheckBox = FALSE;
    BOOL m_bChecked = FALSE;
    OrlimMenu m_menu;
    HWND m_hCommandWnd = nullptr;
    HWND m_hNotifyWnd = nullptr;
    UINT m_nNotifyMessage = 0;
    LPARAM m_lNotifyParam = 0;
    CString m_strTarget;
    BOOL m_bHovering = FALSE;
    BOOL m_bDefault = FALSE;
    COLORREF m_crFace[kColorStates];
    COLORREF m_crText[kColorStates];
};
