// CWnd::RepositionBars: the layout of a frame's bars around its client pane. Each bar child answers WM_SIZEPARENT
// by taking its side of the remaining rectangle; the moves are collected and made together at the end, so the bars
// never see each other half-moved.
#include "afx/Wnd.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct DeferredMoves {
    std::vector<std::pair<HWND, RECT>> moves;
};

void MakeMoves(const DeferredMoves& deferred)
{
    for (const auto& [hWnd, rect] : deferred.moves) {
        if (::IsWindow(hWnd))
            ::SetWindowPos(hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                SWP_NOACTIVATE | SWP_NOZORDER);
    }
}

} // namespace

void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect)
{
    if (!hWnd || !lpRect)
        return;
    if (lpLayout && !lpLayout->hDWP)
        return; // only asking
    RECT old {};
    ::GetWindowRect(hWnd, &old);
    if (HWND hWndParent = ::GetParent(hWnd))
        ::MapWindowPoints(nullptr, hWndParent, reinterpret_cast<LPPOINT>(&old), 2);
    if (::EqualRect(&old, lpRect))
        return; // unchanged windows are not touched (nothing repaints)
    if (lpLayout) {
        static_cast<DeferredMoves*>(lpLayout->hDWP)->moves.emplace_back(hWnd, *lpRect);
        return;
    }
    ::SetWindowPos(hWnd, nullptr, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
        lpRect->bottom - lpRect->top, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
    LPCRECT lpRectClient, BOOL bStretch)
{
    if (!m_hWnd)
        return;
    const UINT mode = nFlag & ~static_cast<UINT>(reposNoPosLeftOver);
    DeferredMoves deferred;
    AFX_SIZEPARENTPARAMS layout {};
    layout.bStretch = bStretch;
    if (lpRectClient)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    layout.hDWP = mode == reposQuery ? nullptr : &deferred;

    HWND hWndLeftOver = nullptr;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild; hWndChild = ::GetNextWindow(hWndChild, GW_HWNDNEXT)) {
        const UINT nIDC = static_cast<UINT>(::GetDlgCtrlID(hWndChild));
        if (nIDC == nIDLeftOver)
            hWndLeftOver = hWndChild;
        else if (nIDC >= nIDFirst && nIDC <= nIDLast && FromHandlePermanent(hWndChild))
            ::SendMessage(hWndChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }

    if (mode == reposQuery) {
        if (!lpRectParam)
            return;
        if (bStretch)
            *lpRectParam = layout.rect;
        else
            *lpRectParam = { 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy };
        return;
    }

    if (nIDLeftOver != 0 && hWndLeftOver) {
        if (mode == reposExtra && lpRectParam) {
            layout.rect.left += lpRectParam->left;
            layout.rect.top += lpRectParam->top;
            layout.rect.right -= lpRectParam->right;
            layout.rect.bottom -= lpRectParam->bottom;
        }
        // A pane squeezed to nothing keeps an empty rectangle rather than an inverted one.
        layout.rect.right = std::max(layout.rect.right, layout.rect.left);
        layout.rect.bottom = std::max(layout.rect.bottom, layout.rect.top);
        if ((nFlag & reposNoPosLeftOver) == 0) {
            if (CWnd* pLeftOver = FromHandle(hWndLeftOver))
                pLeftOver->CalcWindowRect(&layout.rect);
            AfxRepositionWindow(&layout, hWndLeftOver, &layout.rect);
        }
    }
    MakeMoves(deferred);
}
