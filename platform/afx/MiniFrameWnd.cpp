#include "afx/MiniFrameWnd.h"

#include "win/sysparams.h"
#include "win/image.h"

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
    ON_WM_NCACTIVATE()
END_MESSAGE_MAP()

namespace {
// The window styles a mini-frame style stands for: a small caption and a sizing frame.
DWORD WindowStyleOf(DWORD dwStyle)
{
    if (dwStyle & (MFS_THICKFRAME | MFS_4THICKFRAME))
        dwStyle |= WS_THICKFRAME;
    return dwStyle;
}
} // namespace

CMiniFrameWnd::CMiniFrameWnd() = default;

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
    CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
    const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    m_strCaption = lpWindowName != nullptr ? lpWindowName : "";
    if (lpClassName == nullptr)
        lpClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
            ::GetSysColorBrush(COLOR_BTNFACE));
    const HWND owner = AfxGetSafeHwnd(pParentWnd);
    const HMENU menu = (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : nullptr;
    // The frame's default rectangle is CW_USEDEFAULT on every side: the window manager places it.
    const bool byDefault = rect.left == CW_USEDEFAULT;
    const int cx = byDefault ? CW_USEDEFAULT : rect.right - rect.left;
    const int cy = byDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
    return CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, lpClassName, lpWindowName, WindowStyleOf(dwStyle),
        rect.left, rect.top, cx, cy, owner, menu);
}

BOOL CMiniFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // Not the frame's: a mini frame has no menu, icon or title rule of a document frame.
    return CWnd::PreCreateWindow(cs);
}

void CMiniFrameWnd::CalcBorders(LPRECT lpClientRect, DWORD dwStyle, DWORD dwExStyle)
{
    ::AdjustWindowRectEx(lpClientRect, WindowStyleOf(dwStyle) & ~static_cast<DWORD>(WS_POPUP | WS_CHILD), FALSE,
        dwExStyle | WS_EX_TOOLWINDOW);
}

BOOL CMiniFrameWnd::OnNcActivate(BOOL bActive)
{
    // A synchronised mini frame shows the activation of its owner, not its own.
    if (GetStyle() & MFS_SYNCACTIVE) {
        CWnd* owner = GetOwner();
        if (owner != nullptr)
            bActive = ::GetActiveWindow() == owner->m_hWnd || ::GetActiveWindow() == m_hWnd;
    }
    m_bActive = bActive;
    DefWindowProc(WM_NCACTIVATE, static_cast<WPARAM>(bActive), 0);
    return TRUE;
}
