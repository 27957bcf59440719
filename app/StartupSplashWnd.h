// The start-up picture: shown over the main frame while it is being built, gone after two seconds or at the first
// key press or mouse click anywhere in the program.
#pragma once

#include "afx/GdiObject.h"
#include "afx/Wnd.h"

class CStartupSplashWnd : public CWnd {
public:
    static void SetEnabled(BOOL bEnable);
    static void ShowAtStartup(CWnd* pParentWnd);
    // TRUE (the message is swallowed) for a key press or mouse-button press while the splash is up; the splash
    // then goes.
    static BOOL FilterAppMessage(MSG* pMsg);
    // The one live splash, or NULL.
    static CStartupSplashWnd* Current() { return s_pSplashWnd; }

    void Dismiss();

protected:
    CStartupSplashWnd() = default;
    ~CStartupSplashWnd() override;
    BOOL Create(CWnd* pParentWnd);
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    CBitmap m_bitmap;

    static BOOL s_bShowSplashWnd;
    static CStartupSplashWnd* s_pSplashWnd;
};
