#include "afx/afx.h"

#include "uikit/docking/UISizeControlBar.h"

#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "uikit/docking/UISizeDockBar.h"
#include "uikit/skins/CaptionSkin.h"
#include "uikit/skins/SkinLookup.h"
#include "win/input.h"
#include "win/messagestructs.h"
#include "win/resources.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CUISizeControlBar, CControlBar)

namespace {

// The bars registered with size-bar style 0x02, destroyed with their top-level frame.
CPtrArray* g_pBarList = nullptr;

} // namespace

CUISizeControlBar::CUISizeControlBar(DWORD dwSizeBarStyle)
    : m_dwSizeBarStyle(dwSizeBarStyle)
{
    if (m_dwSizeBarStyle & SBS_REGISTERED) {
        if (g_pBarList == nullptr)
            g_pBarList = new CPtrArray;
        g_pBarList->Add(this);
    }
}

CUISizeControlBar::~CUISizeControlBar()
{
    if ((m_dwSizeBarStyle & SBS_REGISTERED) && g_pBarList != nullptr) {
        for (INT_PTR i = g_pBarList->GetSize() - 1; i >= 0; --i)
            if (g_pBarList->GetAt(i) == this)
                g_pBarList->RemoveAt(i);
        if (g_pBarList->GetSize() == 0) {
            delete g_pBarList;
            g_pBarList = nullptr;
        }
    }
    delete m_pPrivateSkin;
}

BOOL CUISizeControlBar::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
    CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    m_dwStyle = dwStyle & CBRS_ALL;
    CRect r(rect);
    if (r == CFrameWnd::rectDefault && pParentWnd != nullptr) {
        CRect client;
        pParentWnd->GetClientRect(&client);
        const int cx = client.Width();
        const int cy = client.Height();
        r.SetRect(cx - cx / 2, cy - cy / 4, cx, cy);
    }
    m_szFloat = CSize(r.Width(), r.Height());
    m_szHorz = CSize(r.Width(), r.Height());
    m_szVert = CSize(r.Height(), r.Width());
    if (lpszClassName == nullptr)
        lpszClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
            ::GetSysColorBrush(COLOR_BTNFACE));
    // The CBRS_ bits are the bar's, not window styles.
    const DWORD windowStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | WS_CLIPCHILDREN;
    return CWnd::Create(lpszClassName, lpszWindowName, windowStyle, r, pParentWnd, nID, pContext);
}

BOOL CUISizeControlBar::Create(CWnd* pParentWnd, LPCTSTR lpszTitle, UINT nID, DWORD dwStyle, const RECT& rect)
{
    return Create(nullptr, lpszTitle, dwStyle, rect, pParentWnd, nID, nullptr);
}

CSize CUISizeControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CControlBar::CalcFixedLayout(bStretch, bHorz);
    SyncFrameToCaption();
    if (IsFloatingBar())
        return m_szFloat;
    return bHorz ? m_szHorz : m_szVert;
}

BOOL CUISizeControlBar::CanMaximize()
{
    auto* pDock = dynamic_cast<CUISizeDockBar*>(m_pDockBar);
    if (pDock == nullptr || IsFloatingBar())
        return FALSE;
    CRect window;
    GetWindowRect(&window);
    return pDock->CountBarsInRowAt(this, &window) > 0;
}

CCaptionSkin* CUISizeControlBar::GetCaptionSkin() { return LookupSkinPainter(&CSkin::GetCaptionSkin, m_pPrivateSkin); }

int CUISizeControlBar::CaptionSide() const
{
    if (!HasCaption())
        return 0;
    return IsHorzDocked() ? 2 : 1;
}

void CUISizeControlBar::SyncFrameToCaption()
{
    const int side = CaptionSide();
    if (m_hWnd == nullptr || side == m_nFrameCaptionSide)
        return;
    m_nFrameCaptionSide = side; // no second request from the messages the recomputation sends
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUISizeControlBar::LayoutCaption() { GetCaptionSkin()->LayoutCaption(this); }

void CUISizeControlBar::DrawGripper(CDC* pDC) { GetCaptionSkin()->DrawGripper(pDC, this); }
void CUISizeControlBar::DrawCloseButton(CDC* pDC) { GetCaptionSkin()->DrawCloseButton(pDC, this); }
void CUISizeControlBar::DrawMaximizeButton(CDC* pDC) { GetCaptionSkin()->DrawMaximizeButton(pDC, this); }

void CUISizeControlBar::RedrawButtons()
{
    if (m_hWnd == nullptr)
        return;
    CWindowDC dc(this);
    GetCaptionSkin()->DrawCloseButton(&dc, this);
    GetCaptionSkin()->DrawMaximizeButton(&dc, this);
}

void CUISizeControlBar::DrawNonClient()
{
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
    dc.ExcludeClipRect(&client);
    dc.IntersectClipRect(&window);
    CCaptionSkin* pSkin = GetCaptionSkin();
    pSkin->DrawBarBackground(&dc, &window, this);
    LayoutCaption();
    if (!(m_dwSizeBarStyle & SBS_NOCAPTION))
        DrawGripper(&dc);
    if (!(m_dwSizeBarStyle & SBS_NOCLOSE))
        DrawCloseButton(&dc);
    if (!(m_dwSizeBarStyle & SBS_NOMAXIMIZE))
        DrawMaximizeButton(&dc);
    if (m_bClientFrame) {
        CRect frame(client);
        frame.InflateRect(1, 1);
        CBrush brush(pSkin->GetClientFrameColor());
        dc.FrameRect(&frame, &brush);
    }
}

LRESULT CUISizeControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCALCSIZE: {
        const LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
        m_nFrameCaptionSide = CaptionSide();
        GetCaptionSkin()->CalcClientRect(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam),
            this);
        return result;
    }
    case WM_NCPAINT:
        DrawNonClient();
        return 0;
    case WM_PAINT: {
        // Validates the client area and draws nothing: the children cover it.
        CPaintDC dc(this);
        return 0;
    }
    case WM_ERASEBKGND: {
        CDC* pDC = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        CRect clip;
        pDC->GetClipBox(&clip);
        pDC->FillSolidRect(&clip, ::GetSysColor(COLOR_BTNFACE));
        return TRUE;
    }
    case WM_NCHITTEST:
        if (!IsFloatingBar()) {
            CRect window;
            GetWindowRect(&window);
            if (window.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
                return HTCLIENT;
        }
        break;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wParam) != m_hWnd)
            return FALSE;
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    case WM_WINDOWPOSCHANGED: {
        const LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
        SyncFrameToCaption();
        CRect window;
        GetWindowRect(&window);
        const int floating = IsFloatingBar() ? 1 : 0;
        int changes = 0;
        if (window.Width() != m_nLastWidth || window.Height() != m_nLastHeight)
            changes |= 1;
        if (floating != m_nLastFloating)
            changes |= 2;
        if (changes != 0) {
            m_nLastWidth = window.Width();
            m_nLastHeight = window.Height();
            m_nLastFloating = floating;
            OnSizeOrDockChanged(window.Width(), window.Height(), floating, changes);
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        LayoutCaption();
        // Any later move or resize ends the maximised state.
        if (m_bMaximized) {
            m_bMaximized = FALSE;
            CWindowDC dc(this);
            DrawMaximizeButton(&dc);
        }
        return result;
    }
    default:
        break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}
