// CMiniFrameWnd: a frame with a small caption (a tool window), as floating bars and palettes use.
#pragma once

#include "afx/FrameWnd.h"

// Mini-frame styles (in the window style's low word, free for top-level windows).
#define MFS_SYNCACTIVE 0x00000100L   // shows active while its owner is active
#define MFS_4THICKFRAME 0x00000200L  // sizable at the edges only, not the corners
#define MFS_THICKFRAME 0x00000400L   // sizable
#define MFS_MOVEFRAME 0x00000800L    // the whole frame edge moves the window
#define MFS_BLOCKSYSMENU 0x00001000L // the system menu does not open from the caption

class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    CMiniFrameWnd();
    BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
        CWnd* pParentWnd = nullptr, UINT nID = 0);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
        CWnd* pParentWnd = nullptr, UINT nID = 0);
    // The window rectangle of a mini frame of this style around the client rectangle lpClientRect.
    static void CalcBorders(LPRECT lpClientRect, DWORD dwStyle = WS_THICKFRAME | WS_CAPTION, DWORD dwExStyle = 0);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL m_bSysTracking = FALSE;
    BOOL m_bInSys = FALSE;
    BOOL m_bActive = FALSE;
    CString m_strCaption;

    afx_msg BOOL OnNcActivate(BOOL bActive);

protected:
    DECLARE_MESSAGE_MAP()
};
