// The Office painters' pop-up menu windows: each pop-up of a bitmap menu grows by 4 pixels for a soft shadow drawn
// from the desktop pixels behind it, gets a flat 3-pixel border with the image gutter running through it, and
// meets the tool-bar button that dropped it down without a line between them.
#include "uikit/menus/BitmapMenu.h"
#include "uikit/menus/MenuPopupWnd.h"
#include "uikit/skins/Skins.h"
#include "uikit/skins/ToolBarSkin.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "afx/Dc.h"
#include "uikit/skins/MenuSkin.h"
#include "uikit/skins/SkinColorScheme.h"
#include "win/gdi.h"
#include "win/crt.h"
#include "win/sysparams.h"

#include <algorithm>

namespace {

// PopupWindowProc adds this strip to the right and bottom of a pop-up, and the painters take it
// off again to find the body. The shadow loops are written for the value 4: their R - 5 and B - 5
// are the last column and row before the strip, and their corner ramps have four steps. Another
// value means reworking those literals too.
constexpr int kShadow = 4;
// Both the width painted around the client area and the offset of the client origin from the
// window corner when a pop-up is printed.
constexpr int kBorder = 3;

// Keeps (255 - factor) / 255 of each channel: factor 60 turns white into 195, 195, 195, factor 0
// changes nothing and 255 gives black.
COLORREF Darken(COLORREF color, int factor)
{
    const int keep = 255 - factor;
    return RGB(::MulDiv(GetRValue(color), keep, 255), ::MulDiv(GetGValue(color), keep, 255),
        ::MulDiv(GetBValue(color), keep, 255));
}

// Samples (or replays) and draws the shadow pixels of a window whose screen rectangle is s.
class ShadowPainter {
public:
    ShadowPainter(HDC target, const CRect& s, const CRect& exclude, MenuShadowCache* pCache)
        : m_target(target), m_s(s), m_exclude(exclude), m_pCache(pCache)
    {
        if (m_pCache != nullptr && m_pCache->rcWindow != s) {
            // Colours recorded for another geometry do not fit this one: record again.
            m_pCache->colors.clear();
            m_pCache->rcWindow = s;
        }
        // A record with colours means the shadow is already on the screen. Sampling again would
        // read the window's own darkened pixels and darken them once more, so the first painting's
        // colours are replayed. Without a record each painting samples.
        m_replay = m_pCache != nullptr && !m_pCache->colors.empty();
        if (!m_replay)
            m_screen = ::GetDC(::GetDesktopWindow());
    }
    ~ShadowPainter()
    {
        // Null during a replay, which never takes the desktop's DC.
        if (m_screen != nullptr)
            ::ReleaseDC(::GetDesktopWindow(), m_screen);
    }
    ShadowPainter(const ShadowPainter&) = delete;
    ShadowPainter& operator=(const ShadowPainter&) = delete;

    // One screen point darkened by factor (0: unchanged); testE skips points over the opening button.
    void Point(int x, int y, int factor, bool testE)
    {
        // A skipped point neither records a colour nor uses one up, so a replay matches its
        // recording only if it skips the same points.
        if (testE && m_exclude.PtInRect(CPoint(x, y)))
            return;
        COLORREF color = 0;
        if (m_replay) {
            // A record shorter than the run leaves the remaining points undrawn.
            if (m_next >= m_pCache->colors.size())
                return;
            color = m_pCache->colors[m_next++];
        } else {
            color = factor == 0 ? ::GetPixel(m_screen, x, y) : Darken(::GetPixel(m_screen, x, y), factor);
            // Recorded before SetPixel, so points clipped away on the target still enter the
            // record and a later painting with a wider clip finds them all.
            if (m_pCache != nullptr)
                m_pCache->colors.push_back(color);
        }
        ::SetPixel(m_target, x - m_s.left, y - m_s.top, color);
    }

    // Goes round the right strip, then the bottom one. The order of the Point calls is the index
    // into the recorded colours, so changing it breaks every replay of a record made in the old
    // order.
    void Draw()
    {
        const int L = m_s.left, T = m_s.top, R = m_s.right, B = m_s.bottom;
        // k = 1 is the outermost column, and the full shade 15k deepens toward the body: 15, 30,
        // 45, 60. The top four rows copy the desktop unchanged, which makes the shadow look offset
        // downward. The next four ramp up; at k = 4 they take 12, 24, 36 and 48 before the full
        // 60.
        for (int k = 1; k <= kShadow; ++k) {
            const int x = R - k;
            for (int y = T; y <= T + 3; ++y)
                Point(x, y, 0, false);
            for (int j = 0; j < 4; ++j) // rows T + 7 ... T + 4: 12k, 9k, 6k, 3k
                Point(x, T + 7 - j, (12 - 3 * j) * k, true);
            for (int y = T + 8; y <= B - 5; ++y)
                Point(x, y, 15 * k, true);
            // These rows form the corner both strips share, so the bottom loop below stops at R -
            // 5 and does not darken it twice.
            for (int j = 0; j < 4; ++j) // rows B - 1 ... B - 4: 3k, 6k, 9k, 12k
                Point(x, B - 1 - j, (3 + 3 * j) * k, false);
        }
        for (int k = 1; k <= kShadow; ++k) {
            const int y = B - k;
            for (int x = L + 3; x >= L; --x)
                Point(x, y, 0, false);
            for (int j = 0; j < 4; ++j)
                Point(L + 7 - j, y, (12 - 3 * j) * k, true);
            for (int x = L + 8; x <= R - 5; ++x)
                Point(x, y, 15 * k, true);
        }
    }

private:
    // The target takes window coordinates, while the two rectangles below are in screen
    // coordinates.
    HDC m_target;
    CRect m_s;
    CRect m_exclude;
    // Not owned; the bitmap menu holds it until the pop-up's WM_DESTROY.
    MenuShadowCache* m_pCache;
    bool m_replay = false;
    size_t m_next = 0;
    HDC m_screen = nullptr;
};

} // namespace

// Paints in window coordinates, with rcScreen saying where on the desktop the shadow is sampled;
// for a print that may be a place the window has not reached yet. The caller must first clip out
// the client area, because the body is filled whole.
void CMenuSkinXP::PaintNonClient(HWND hWnd, HDC hDC, CUIBitmapMenu* pMenu, const CRect& rcScreen, BOOL bPrint)
{
    const int W = rcScreen.Width();
    const int H = rcScreen.Height();
    CRect exclude = pMenu->GetButtonRect();
    {
        // A print neither replays nor records, so the record holds only colours taken by real
        // frame paints.
        MenuShadowCache* pCache = bPrint ? nullptr : CUIBitmapMenu::FindShadowCache(hWnd);
        ShadowPainter(hDC, rcScreen, exclude, pCache).Draw();
    }
    CRect joint;
    // True only where the window, shadow strip included, overlaps the opening button. The shadow
    // left those points out, so they are filled here and edged on two opposite sides: left and
    // right when the overlap is wider than high, otherwise top and bottom.
    if (joint.IntersectRect(&rcScreen, &exclude)) {
        joint.OffsetRect(-rcScreen.left, -rcScreen.top);
        FillShadowJoint(hDC, joint);
        CDC dc;
        dc.Attach(hDC);
        CPen pen(PS_SOLID, 1, m_pScheme->GetMenuBorderColor());
        CPen* pOld = dc.SelectObject(&pen);
        if (joint.Width() > joint.Height()) {
            dc.MoveTo(joint.left, joint.top);
            dc.LineTo(joint.left, joint.bottom);
            dc.MoveTo(joint.right - 1, joint.top);
            dc.LineTo(joint.right - 1, joint.bottom);
        } else {
            dc.MoveTo(joint.left, joint.top);
            dc.LineTo(joint.right, joint.top);
            dc.MoveTo(joint.left, joint.bottom - 1);
            dc.LineTo(joint.right, joint.bottom - 1);
        }
        // The pen must leave the DC before its destructor deletes it, and Detach keeps the CDC
        // from deleting a DC that belongs to the caller.
        dc.SelectObject(pOld);
        dc.Detach();
    }

    CDC dc;
    dc.Attach(hDC);
    const CRect body(0, 0, W - kShadow, H - kShadow);
    dc.FillSolidRect(&body, m_pScheme->GetMenuBackgroundColor());
    // With an image width of 16 and the left margin of 3 the gutter ends at x = 27. It goes over
    // the background but under the frame, which is drawn next and would otherwise lose its left
    // edge.
    FillGutter(&dc, CRect(0, 2, pMenu->GetImageWidth() + m_metrics.nLeftMargin + 8, H - 8));
    CBrush border(bPrint ? ::GetSysColor(COLOR_BTNSHADOW) : m_pScheme->GetMenuBorderColor());
    dc.FrameRect(&body, &border);
    CRect button = pMenu->GetButtonRect();
    if (!button.IsRectEmpty()) {
        button.OffsetRect(-rcScreen.left, -rcScreen.top);
        // Joined only when the edges meet exactly. For a button directly above, (0, -22, 60, 0)
        // becomes (1, -23, 59, 1): it now covers the frame's top row, yet leaves the outline's end
        // columns standing.
        if (button.bottom == body.top || button.top == body.bottom) {
            button.DeflateRect(1, 0);
            button.InflateRect(0, 1);
            DrawButtonJoint(&dc, button);
        } else if (button.right == body.left || button.left == body.right) {
            // The same with the axes swapped, for a button beside the pop-up.
            button.InflateRect(1, 0);
            button.DeflateRect(0, 1);
            DrawButtonJoint(&dc, button);
        }
    }
    dc.Detach();
}

LRESULT CMenuSkinXP::PopupWindowProc(WNDPROC pfnPrevious, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Passes on the original parameters, but lParam may point to a structure changed here, as with
    // WM_WINDOWPOSCHANGING.
    auto previous = [&] {
        return pfnPrevious != nullptr ? ::CallWindowProc(pfnPrevious, hWnd, message, wParam, lParam)
                                      : ::DefWindowProc(hWnd, message, wParam, lParam);
    };
    switch (message) {
    case WM_CREATE:
    case WM_DESTROY:
    case WM_ERASEBKGND:
    case WM_WINDOWPOSCHANGING:
    case WM_NCPAINT:
    case WM_PRINT:
        break;
    default:
        return previous(); // MN_GETHMENU among them: the menu is asked through this very procedure
    }
    // Handled before the menu lookup, so the record is freed even when the window no longer leads
    // to a bitmap menu.
    if (message == WM_DESTROY) {
        // Found by window across every bitmap menu: the menu tracked now may not be the one that made it.
        CUIBitmapMenu* pOwner = nullptr;
        if (MenuShadowCache* pCache = CUIBitmapMenu::FindShadowCache(hWnd, &pOwner)) {
            auto& caches = pOwner->GetShadowCaches();
            caches.erase(std::remove_if(caches.begin(), caches.end(),
                             [pCache](const auto& c) { return c.get() == pCache; }),
                caches.end());
        }
        // Window handles are reused, so a leftover entry could give a later pop-up a stale
        // position.
        m_popupPositions.erase(hWnd);
        return previous();
    }
    // Pop-ups that show no bitmap menu keep the system's size and painting.
    CUIBitmapMenu* pMenu = CUIBitmapMenu::FromPopupWindow(hWnd);
    if (pMenu == nullptr)
        return previous();
    switch (message) {
    case WM_CREATE: {
        // Starts without colours, so the first WM_NCPAINT samples the desktop and fills it.
        auto cache = std::make_unique<MenuShadowCache>();
        cache->hWnd = hWnd;
        pMenu->GetShadowCaches().insert(pMenu->GetShadowCaches().begin(), std::move(cache));
        return previous();
    }
    case WM_ERASEBKGND:
        return 0;
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // Enlarged before the former procedure sees it: a proposed 200 x 150 becomes 204 x 154,
        // and painting takes the 4 off again for the body.
        pos->cx += kShadow;
        pos->cy += kShadow;
        m_popupPositions[hWnd] = CPoint(pos->x, pos->y);
        return previous();
    }
    case WM_NCPAINT: {
        // A wParam of 1 stands for the whole frame; otherwise it is the update region's handle.
        HDC hDC = wParam == 1 ? ::GetWindowDC(hWnd)
                              : ::GetDCEx(hWnd, reinterpret_cast<HRGN>(wParam), DCX_WINDOW | DCX_INTERSECTRGN);
        if (hDC == nullptr)
            return 0;
        CRect rcWindow;
        ::GetWindowRect(hWnd, &rcWindow);
        // The clip below protects the items from the body fill: in a 204 x 154 window it leaves
        // out (3, 3) to (197, 147).
        const int W = rcWindow.Width();
        const int H = rcWindow.Height();
        ::ExcludeClipRect(hDC, kBorder, kBorder, W - kShadow - kBorder, H - kShadow - kBorder);
        // The window is in place now, so the proposed position has served its purpose.
        m_popupPositions.erase(hWnd);
        PaintNonClient(hWnd, hDC, pMenu, rcWindow, FALSE);
        ::ReleaseDC(hWnd, hDC);
        return 0;
    }
    case WM_PRINT: {
        MSG msg {};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        const HDC target = reinterpret_cast<HDC>(wParam);
        CRect rcWindow;
        ::GetWindowRect(hWnd, &rcWindow);
        const int W = rcWindow.Width();
        const int H = rcWindow.Height();
        // Client and frame are put together in memory and reach the target in a single copy.
        HDC memory = ::CreateCompatibleDC(target);
        HBITMAP bitmap = ::CreateCompatibleBitmap(target, W, H);
        HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
        ::IntersectClipRect(memory, 0, 0, W, H);
        // The client part draws from its own (0, 0), so the origin moves in by the border for it,
        // then back, since PaintNonClient counts from the window corner.
        POINT oldOrigin {};
        ::SetViewportOrgEx(memory, kBorder, kBorder, &oldOrigin);
        ::SendMessage(hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), lParam);
        ::SetViewportOrgEx(memory, oldOrigin.x, oldOrigin.y, nullptr);
        // Where the window is about to be: the position its last WM_WINDOWPOSCHANGING proposed, else where it is.
        CRect future = rcWindow;
        // Only the position changes, not the size: a window at (0, 0) proposed for (300, 200) has
        // its shadow sampled 300 to the right and 200 down. The entry serves one print.
        if (const auto it = m_popupPositions.find(hWnd); it != m_popupPositions.end()) {
            future.OffsetRect(it->second.x - rcWindow.left, it->second.y - rcWindow.top);
            m_popupPositions.erase(it);
        }
        // Holds the clip as it was, so that the exclusion protecting the printed client lasts only
        // for the frame painting.
        const int saved = ::SaveDC(memory);
        ::ExcludeClipRect(memory, kBorder, kBorder, W - kShadow - kBorder, H - kShadow - kBorder);
        PaintNonClient(hWnd, memory, pMenu, future, TRUE);
        ::RestoreDC(memory, saved);
        ::BitBlt(target, 0, 0, W, H, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, oldBitmap);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        return 0;
    }
    default:
        return previous();
    }
}

// ---- the window over a dropped-down button ----

void CMenuSkin::OnHookWndPaint(CMenuPopupHookWnd* pWnd) { pWnd->Default(); }

COLORREF CMenuSkinXP::HookOutlineColor() { return ::GetSysColor(COLOR_BTNSHADOW); }

// The same colour as the pop-up's frame when painted on screen, so the two outlines read as one.
COLORREF CMenuSkin2003::HookOutlineColor() { return m_pScheme->GetMenuBorderColor(); }

void CMenuSkin2003::PaintHookButton(CDC* pDC, CMenuPopupHookWnd* pWnd)
{
    auto* pBar = dynamic_cast<CUICoolToolBar*>(pWnd->GetToolBar());
    // Without such a tool bar, or if either query below fails, nothing is drawn here and the
    // caller still adds outline and shadow.
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return;
    TBBUTTON button {};
    CRect rect;
    if (!pBar->SendMessage(TB_GETBUTTON, static_cast<WPARAM>(pWnd->GetButtonIndex()), reinterpret_cast<LPARAM>(&button))
        || !pBar->SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(pWnd->GetButtonIndex()), reinterpret_cast<LPARAM>(&rect)))
        return;
    // From tool-bar client coordinates through the screen to those of the hook window, which lies
    // over the button.
    pBar->ClientToScreen(&rect);
    pWnd->ScreenToClient(&rect);
    // The gradient goes first as the ground the button is then drawn on.
    m_pSkin->GradientFill(pDC, rect, m_pSkin->GetMenuGradientLightColor(), m_pSkin->GetMenuGradientDarkColor(), TRUE);
    if (auto* pPainter = dynamic_cast<CToolBarSkinXP*>(pBar->GetToolbarSkin()))
        pPainter->DrawButton(pDC, button, rect, pBar, FALSE);
}

// Paints the button, then an outline open toward the popup, then the shadow on the sides the popup
// does not continue.
void CMenuSkinXP::OnHookWndPaint(CMenuPopupHookWnd* pWnd)
{
    CPaintDC dc(pWnd);
    PaintHookButton(&dc, pWnd);
    CRect client;
    pWnd->GetClientRect(&client);
    const int l = client.left, t = client.top, r = client.right - kShadow, b = client.bottom - kShadow;
    const int side = pWnd->GetSide();
    int shown = 0;
    // The side is a set of bits; the first match in this order decides when several are set. With
    // none set, only the button is painted.
    for (int flag : { kPopupBelow, kPopupRight, kPopupAbove, kPopupLeft })
        if (side & flag) {
            shown = flag;
            break;
        }
    if (shown == 0)
        return;
    CPen pen(PS_SOLID, 1, HookOutlineColor());
    CPen* pOld = dc.SelectObject(&pen);
    // Three segments each, the missing side facing the popup. With l = t = 0 and r = b = 20, a
    // popup below gives (0, 20), (0, 0), (19, 0), (19, 21).
    const POINT lines[4][4] = {
        { { l, b }, { l, t }, { r - 1, t }, { r - 1, b + 1 } },         // popup below: open at the bottom
        { { r, t }, { l, t }, { l, b - 1 }, { r, b - 1 } },             // popup to the right
        { { l, t }, { l, b - 1 }, { r - 1, b - 1 }, { r - 1, t - 1 } }, // popup above: open at the top
        { { l, t }, { r, t }, { r, b - 1 }, { l - 1, b - 1 } },         // popup to the left
    };
    // Must follow the order of the rows above.
    const int row = shown == kPopupBelow ? 0 : shown == kPopupRight ? 1 : shown == kPopupAbove ? 2 : 3;
    dc.Polyline(lines[row], 4);
    dc.SelectObject(pOld);

    // The button's shadow, from the desktop pixels behind the window.
    CRect s;
    pWnd->GetWindowRect(&s);
    const HDC hScreen = ::GetDC(::GetDesktopWindow());
    const HDC hTarget = dc.GetSafeHdc();
    // Reads in screen coordinates and writes relative to the window corner, which relies on the
    // client area starting at that corner.
    auto point = [&](int x, int y, int factor) {
        const COLORREF c = ::GetPixel(hScreen, x, y);
        ::SetPixel(hTarget, x - s.left, y - s.top, factor == 0 ? c : Darken(c, factor));
    };
    const int L = s.left, T = s.top, R = s.right, B = s.bottom;
    // A popup to the right covers this strip's side, so it is left out.
    if (shown != kPopupRight) {
        for (int k = 1; k <= kShadow; ++k) {
            const int x = R - k;
            // With the popup above, the shade runs at full strength from the top row, without the
            // fade-in, so that it carries on from the popup.
            if (shown == kPopupAbove) {
                for (int y = T; y <= B - 5; ++y)
                    point(x, y, 15 * k);
            } else {
                for (int y = T; y <= T + 3; ++y)
                    point(x, y, 0);
                for (int j = 0; j < 4; ++j)
                    point(x, T + 7 - j, (12 - 3 * j) * k);
                for (int y = T + 8; y <= B - 5; ++y)
                    point(x, y, 15 * k);
            }
            // With the popup below, the strip stops at B - 5 and the corner is not faded out.
            if (shown != kPopupBelow)
                for (int j = 0; j < 4; ++j)
                    point(x, B - 1 - j, (3 + 3 * j) * k);
        }
    }
    if (shown != kPopupBelow) {
        for (int k = 1; k <= kShadow; ++k) {
            const int y = B - k;
            // With the popup to the left, the bottom shade likewise starts at full strength from
            // the left edge.
            if (shown == kPopupLeft) {
                for (int x = L; x <= R - 5; ++x)
                    point(x, y, 15 * k);
            } else {
                for (int x = L + 3; x >= L; --x)
                    point(x, y, 0);
                for (int j = 0; j < 4; ++j)
                    point(L + 7 - j, y, (12 - 3 * j) * k);
                for (int x = L + 8; x <= R - 5; ++x)
                    point(x, y, 15 * k);
            }
        }
    }
    ::ReleaseDC(::GetDesktopWindow(), hScreen);
}

// ---- the library's own window showing a bitmap menu ----

void CMenuSkin::OnPopupWndNcPaint(CUIBitmapMenuPopupWnd* pWnd) { pWnd->Default(); }

// This window gets no shadow strip: background, gutter and frame span its full rectangle, moved to
// (0, 0) because a window DC counts from the window corner. The frame comes last, over the
// gutter's left column.
void CMenuSkinXP::OnPopupWndNcPaint(CUIBitmapMenuPopupWnd* pWnd)
{
    CWindowDC dc(pWnd);
    CRect window;
    pWnd->GetWindowRect(&window);
    window.OffsetRect(-window.left, -window.top);
    dc.FillSolidRect(&window, m_pScheme->GetMenuBackgroundColor());
    // Without a menu the gutter is still drawn, 3 + 0 + 7 = 10 pixels wide; images 16 wide make it
    // 26.
    const int imageWidth = pWnd->GetBitmapMenu() != nullptr ? pWnd->GetBitmapMenu()->GetImageWidth() : 0;
    const CRect gutter(0, 2, m_metrics.nLeftMargin + imageWidth + 7, window.Height() - 2);
    dc.FillSolidRect(&gutter, m_pScheme->GetToolbarBackgroundColor());
    CBrush frame(::GetSysColor(COLOR_BTNSHADOW));
    dc.FrameRect(&window, &frame);
}
