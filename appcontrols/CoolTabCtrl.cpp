/*
 * Lays out, paints and switches a row of tabs, each tied to a page window. LayoutTabs measures the
 * captions, has ComputeLayout turn them into rectangles, stores those in the items and moves the
 * pages; painting and mouse clicks then work from the stored rectangles. AddTab only appends a
 * hidden page, so RefreshTabs must follow to place the tabs and activate the first one. With the
 * slide style, SetActiveTab merely starts a timer, and OnTimer shows the page and moves it in. The
 * erase flag is shared by sliding, sizing and background painting.
 */
#include "appcontrols/CoolTabCtrl.h"

#include "afx/AfxResources.h"
#include "win/gdi.h"
#include "win/image.h"
#include "win/sysparams.h"
#include "win/window.h"

#include <algorithm>
#include <numeric>

BEGIN_MESSAGE_MAP(CCoolTabCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_SIZING()
    ON_WM_SIZE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CCoolTabCtrl, CWnd)

namespace {

constexpr int kStripHeight = 22;
constexpr int kIconSize = 16;
// Each cut takes two characters, so at most 20 go in the fitting loop, and two more to make room
// for the dots.
constexpr int kMaxCuts = 10;

// The class-wide pens, made from the system colours when first drawn with; never freed, since a control may paint
// while static objects are torn down.
struct TabPens {
    HPEN white;
    HPEN black;
    HPEN face;
    HPEN light;
    HPEN shadow;
    HPEN darkShadow;
};

const TabPens& Pens()
{
    static const TabPens* pens = new TabPens { CreatePen(PS_SOLID, 1, RGB(255, 255, 255)),
        CreatePen(PS_SOLID, 1, RGB(0, 0, 0)), CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE)),
        CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT)), CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)),
        CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW)) };
    return *pens;
}

// Needs at least one point. LineTo leaves out its end pixel, so the last point of each list is not
// drawn; the tab outlines are laid out with that in mind.
void Line(CDC* pDC, HPEN pen, std::initializer_list<POINT> points)
{
    const HGDIOBJ old = ::SelectObject(pDC->m_hDC, pen);
    auto it = points.begin();
    pDC->MoveTo(it->x, it->y);
    for (++it; it != points.end(); ++it)
        pDC->LineTo(it->x, it->y);
    ::SelectObject(pDC->m_hDC, old);
}

// Byte offsets where each UTF-8 character starts; a stray continuation byte counts as a character of its own.
std::vector<int> CharacterStarts(const CString& text)
{
    std::vector<int> starts;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool continuation = (byte & 0xC0) == 0x80;
        // A character has at most four bytes, so a longer run of continuation bytes is split
        // instead of being swallowed whole. For the bytes 61 E5 AE 8B the starts are 0 and 1.
        if (!continuation || starts.empty() || i - starts.back() >= 4)
            starts.push_back(i);
    }
    return starts;
}

// The tabs are the program's own look (rounded corners, black outer lines), drawn line by line rather than as
// classic edges.
void DrawBottomTab(CDC* pDC, CRect& rc, BOOL bActive)
{
    if (bActive) {
        // Growing upwards paints over the bottom lines of the page frame, so the active tab looks
        // joined to its page.
        rc.top -= 2;
        pDC->FillSolidRect(rc, GetSysColor(COLOR_BTNFACE));
        rc.top += 1;
    } else {
        rc.bottom -= 1;
        pDC->FillSolidRect(rc, GetSysColor(COLOR_BTNFACE));
    }
    const TabPens& pens = Pens();
    Line(pDC, pens.white, { { rc.left, rc.top }, { rc.left, rc.bottom - 1 } });
    Line(pDC, pens.shadow, { { rc.left + 1, rc.bottom - 2 }, { rc.left + 1, rc.bottom - 1 }, { rc.right - 1, rc.bottom - 1 } });
    Line(pDC, pens.shadow, { { rc.right - 2, rc.bottom - 2 }, { rc.right - 1, rc.bottom - 2 }, { rc.right - 1, rc.top - 1 } });
    Line(pDC, pens.black, { { rc.left + 2, rc.bottom }, { rc.right - 2, rc.bottom }, { rc.right, rc.bottom - 2 } });
    Line(pDC, pens.black, { { rc.right, rc.top }, { rc.right, rc.bottom - 1 } });
    rc.top -= 1;
}

void DrawTopTab(CDC* pDC, CRect& rc, BOOL bActive)
{
    CRect fill = rc;
    // The extra row covers the top line of the page frame, which joins the active tab to its page.
    // Unlike the bottom tab, rc itself stays unchanged here.
    if (bActive)
        fill.bottom += 1;
    else
        fill.top += 2;
    pDC->FillSolidRect(fill, GetSysColor(COLOR_BTNFACE));
    const TabPens& pens = Pens();
    Line(pDC, pens.white,
        { { rc.left, rc.bottom }, { rc.left, rc.top + 2 }, { rc.left + 2, rc.top }, { rc.right, rc.top } });
    Line(pDC, pens.shadow, { { rc.right - 1, rc.top }, { rc.right - 1, rc.bottom } });
    Line(pDC, pens.black, { { rc.right, rc.top + 1 }, { rc.right, rc.bottom } });
}

} // namespace

// ---- CCoolTabItem ----

int CCoolTabItem::GetTabWidth(CDC* pDC) const
{
    // The 9 pixels cover what Draw takes away: 5 on the left, 2 on the right and 1 for the gap
    // between tabs, with 1 to spare. A 40-pixel caption asks for 49, gets a rectangle 48 wide and
    // has 41 left for its text.
    int width = pDC->GetTextExtent(m_strCaption).cx + 9;
    if (m_hIcon)
        width += kIconSize + 2;
    return width;
}

void CCoolTabItem::Draw(CDC* pDC, int nStyle, BOOL bActive)
{
    CRect rc = m_rect;
    const int side = CCoolTabCtrl::EffectiveSide(nStyle);
    if (side == TCS_COOL_BOTTOM)
        DrawBottomTab(pDC, rc, bActive);
    else if (side == TCS_COOL_TOP)
        DrawTopTab(pDC, rc, bActive);

    rc.left += 5;
    rc.right -= 2;
    // In a tab too narrow for it the icon is dropped, and the caption gets the space.
    if (rc.Width() > kIconSize && m_hIcon) {
        DrawIconEx(pDC->m_hDC, rc.left, rc.top + 3, m_hIcon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
        rc.left += kIconSize + 2;
    }
    if (m_strCaption.IsEmpty())
        return;
    rc.top += 5;
    const CoolTabCaptionFit fit = CCoolTabCtrl::FitCaption(pDC, m_strCaption, rc.Width());
    pDC->DrawText(fit.text, rc, DT_SINGLELINE | DT_LEFT);
}

// ---- CCoolTabCtrl ----

CCoolTabCtrl::CCoolTabCtrl() = default;

CCoolTabCtrl::~CCoolTabCtrl()
{
    // An item is always freed here, but its page only when the control owns it; other page objects
    // remain the caller's. Owned pages go before the control's own window.
    for (CCoolTabItem* item : m_tabs) {
        if (item->m_bOwnsPage == 1 && item->m_pWnd) {
            item->m_pWnd->DestroyWindow();
            delete item->m_pWnd;
        }
        delete item;
    }
    // Messages sent while the window is destroyed can still reach the handlers; with the list
    // empty they find no freed items.
    m_tabs.clear();
    // Destroyed here, while this class's handlers still exist, not by the base destructor.
    if (m_hWnd)
        DestroyWindow();
    m_font.DeleteObject();
}

BOOL CCoolTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The low four bits of dwStyle carry the tab style and are masked out of the window style
    // below. For example, 0x6 means bottom tabs of equal width.
    m_nStyle = static_cast<int>(dwStyle & 0xF);
    if (m_nStyle == 0)
        m_nStyle = TCS_COOL_TOP;
    const LPCTSTR className = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
        ::LoadCursor(nullptr, IDC_ARROW), static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    const DWORD windowStyle = (dwStyle & ~DWORD(0xF)) | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    return CWnd::Create(className, nullptr, windowStyle, rect, pParentWnd, nID);
}

int CCoolTabCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_font.CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_STROKE_PRECIS,
        CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH, "宋体");
    SetFont(&m_font, TRUE);
    return 0;
}

// The control owns the returned item, which stays valid until the control is destroyed. The page
// is not reparented, and the tab gets its rectangle only at the next LayoutTabs.
CCoolTabItem* CCoolTabCtrl::AddTab(CWnd* pWnd, LPCTSTR lpszCaption, UINT nIconID)
{
    if (!pWnd || !::IsWindow(pWnd->m_hWnd))
        return nullptr;
    auto* item = new CCoolTabItem;
    item->m_pWnd = pWnd;
    item->m_strCaption = lpszCaption ? lpszCaption : "";
    if (nIconID != 0)
        item->m_hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nIconID));
    CRect page;
    GetPageRect(page);
    pWnd->MoveWindow(page, TRUE);
    m_tabs.push_back(item);
    pWnd->ShowWindow(SW_HIDE);
    return item;
}

CCoolTabItem* CCoolTabCtrl::GetTab(int nIndex) const
{
    // An active index of -1, meaning none yet, also ends here, so callers can pass m_nActiveTab
    // unchecked.
    if (nIndex < 0 || nIndex >= GetTabCount())
        return nullptr;
    return m_tabs[static_cast<size_t>(nIndex)];
}

int CCoolTabCtrl::EffectiveSide(int nStyle)
{
    if (nStyle & TCS_COOL_BOTTOM)
        return TCS_COOL_BOTTOM;
    if (nStyle & TCS_COOL_TOP)
        return TCS_COOL_TOP;
    return 0;
}

CRect CCoolTabCtrl::PageRectFor(const CRect& client, int nStyle)
{
    CRect page = client;
    switch (EffectiveSide(nStyle)) {
    case TCS_COOL_BOTTOM:
        // A 200 x 100 client gives a page of (2, 2, 198, 77), which leaves the 22-pixel strip and
        // one more row below it.
        page.DeflateRect(2, 2, 2, kStripHeight + 1);
        break;
    case TCS_COOL_TOP:
        page.DeflateRect(2, kStripHeight + 1, 2, 2);
        break;
    default:
        break;
    }
    return page;
}

void CCoolTabCtrl::GetPageRect(LPRECT lpRect) const
{
    CRect client(0, 0, 0, 0);
    if (m_hWnd)
        GetClientRect(client);
    *lpRect = PageRectFor(client, m_nStyle);
}

CRect CCoolTabCtrl::PagesRect() const
{
    CRect pages;
    GetPageRect(pages);
    // Must be the same inset as in ComputeLayout, since OnTimer and SetActiveTab place pages with
    // this one. It is the frame's thickness plus one pixel of background.
    pages.DeflateRect(m_nBorderStyle + 1, m_nBorderStyle + 1);
    return pages;
}

CoolTabLayout CCoolTabCtrl::ComputeLayout(const CRect& client, int nStyle, int nBorderStyle,
    const std::vector<int>& widths)
{
    CoolTabLayout layout;
    layout.page = PageRectFor(client, nStyle);
    layout.pages = layout.page;
    layout.pages.DeflateRect(nBorderStyle + 1, nBorderStyle + 1);
    const int side = EffectiveSide(nStyle);
    const int count = static_cast<int>(widths.size());
    layout.tabs.assign(widths.size(), CRect(0, 0, 0, 0));
    if (side == 0 || count == 0)
        return layout;

    CRect strip = client;
    if (side == TCS_COOL_BOTTOM) {
        strip.DeflateRect(6, 0, 6, 1);
        strip.top = strip.bottom - kStripHeight;
    } else {
        strip.DeflateRect(2, 0, 6, 0);
        strip.bottom = strip.top + kStripHeight + 1;
    }
    layout.strip = strip;
    const int stripWidth = std::max(0, strip.Width());
    // Division is safe because a count of zero has already returned. The remainder stays unused
    // with equal widths: three tabs in 188 pixels get 62 each, and 2 pixels remain free at the
    // right.
    const int average = stripWidth / count;

    std::vector<int> given(widths.size());
    if (nStyle & TCS_COOL_EQUALWIDTH) {
        std::fill(given.begin(), given.end(), average);
    } else {
        std::transform(widths.begin(), widths.end(), given.begin(), [](int w) { return std::max(0, w); });
        // Summed in 64 bits so that very large widths cannot overflow before the comparison.
        const long long natural = std::accumulate(given.begin(), given.end(), 0LL);
        if (natural > stripWidth) {
            // Shrink the wide tabs to the average, then hand what is left back to them a pixel at a time from the
            // left, never beyond their natural width, so the row fills the strip exactly.
            for (int& w : given)
                w = std::min(w, average);
            // Natural widths of 100, 40 and 90 in a strip of 188 average 62, so they become 62, 40
            // and 62. The 24 pixels left go to the first and last tab in turn, giving 74, 40 and
            // 74.
            long long left = stripWidth - std::accumulate(given.begin(), given.end(), 0LL);
            while (left > 0) {
                bool grew = false;
                for (size_t i = 0; i < given.size() && left > 0; ++i) {
                    if (given[i] < std::max(0, widths[i])) {
                        ++given[i];
                        --left;
                        grew = true;
                    }
                }
                // The natural widths add up to more than the strip, so some tab can always grow
                // while pixels are left; this only guards against an endless loop.
                if (!grew)
                    break;
            }
        }
    }
    int x = strip.left;
    for (size_t i = 0; i < given.size(); ++i) {
        // The right edge is drawn on rc.right itself, hence the -1. A 74-pixel tab at x = 6 draws
        // its last column at 79, and the next tab starts at 80.
        layout.tabs[i] = CRect(x, strip.top, x + given[i] - 1, strip.bottom);
        x += given[i];
    }
    return layout;
}

CoolTabLayout CCoolTabCtrl::CurrentLayout()
{
    std::vector<int> widths;
    widths.reserve(m_tabs.size());
    {
        CClientDC dc(this);
        // Measured with the font OnPaint draws with; another font would give tabs that do not
        // match their captions.
        CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
        for (const CCoolTabItem* item : m_tabs)
            widths.push_back(item->GetTabWidth(&dc));
        if (old)
            dc.SelectObject(old);
    }
    CRect client;
    GetClientRect(client);
    return ComputeLayout(client, m_nStyle, m_nBorderStyle, widths);
}

void CCoolTabCtrl::LayoutTabs()
{
    if (m_tabs.empty() || !m_hWnd)
        return;
    const CoolTabLayout layout = CurrentLayout();
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        CCoolTabItem* item = m_tabs[i];
        item->m_rect = layout.tabs[i];
        // Hidden pages are moved too, so a page is already the right size when its tab is chosen.
        if (item->m_pWnd && ::IsWindow(item->m_pWnd->m_hWnd))
            item->m_pWnd->MoveWindow(layout.pages, TRUE);
    }
}

void CCoolTabCtrl::RefreshTabs()
{
    LayoutTabs();
    // Activates the first tab if none is active yet. For the tab already active SetActiveTab
    // returns at once, so its page is not hidden or slid in again.
    SetActiveTab(m_nActiveTab < 0 ? 0 : m_nActiveTab);
    if (m_hWnd)
        Invalidate(TRUE);
}

void CCoolTabCtrl::SetEqualTabWidths(BOOL bEqual)
{
    if (bEqual)
        m_nStyle |= TCS_COOL_EQUALWIDTH;
    else
        m_nStyle &= ~TCS_COOL_EQUALWIDTH;
    RefreshTabs();
}

// Switches pages but does not repaint the tabs; RefreshTabs and OnLButtonDown invalidate the
// control for that, and a new caller has to do the same.
void CCoolTabCtrl::SetActiveTab(int nIndex)
{
    if (nIndex == m_nActiveTab)
        return;
    // An index that names no tab would leave a blank page area: ignore it.
    CCoolTabItem* next = GetTab(nIndex);
    if (!next)
        return;
    if (CCoolTabItem* current = GetTab(m_nActiveTab); current && current->m_pWnd) {
        current->m_pWnd->ShowWindow(SW_HIDE);
        // A page interrupted mid-slide goes back to its place for the next time it is shown.
        if (m_nSlideCounter != kSlideSteps && m_hWnd)
            current->m_pWnd->MoveWindow(PagesRect(), FALSE);
    }
    m_nActiveTab = nIndex;
    if ((m_nStyle & TCS_COOL_SLIDE) && m_hWnd) {
        // The full count marks both an idle slide and one about to start. The page stays hidden
        // until the first tick, and setting the same timer again restarts a slide that was under
        // way.
        m_nSlideCounter = kSlideSteps;
        SetTimer(kSlideTimer, 15);
        return;
    }
    if (next->m_pWnd)
        next->m_pWnd->ShowWindow(SW_SHOW);
}

// Moves the page in from the left over eleven ticks. For pages 192 wide at x = 4, the first tick
// puts the right edge at 10 and sets a step of 19; the next nine put it at 21, 40 and so on up to
// 173; the last puts the page exactly in place and stops the timer.
void CCoolTabCtrl::OnTimer(UINT_PTR nIDEvent)
{
    CCoolTabItem* item = GetTab(m_nActiveTab);
    if (!item || !item->m_pWnd)
        return;
    const CRect pages = PagesRect();
    const int width = pages.Width();
    CRect rc = pages;
    if (m_nSlideCounter == kSlideSteps) {
        rc.right = 10;
        rc.left = 11 - width;
        m_nSlideStep = width / kSlideSteps;
        m_nSlideCounter = kSlideSteps - 1;
        // Background erasing is off while the page moves, which avoids flicker, and comes back on
        // with the last tick.
        m_bEraseBkgnd = 0;
        item->m_pWnd->ShowWindow(SW_SHOW);
    } else if (m_nSlideCounter > 0) {
        rc.right = width - m_nSlideCounter * m_nSlideStep;
        rc.left = rc.right - width + 1;
        --m_nSlideCounter;
    } else {
        m_nSlideCounter = kSlideSteps;
        KillTimer(nIDEvent);
        m_bEraseBkgnd = 1;
    }
    item->m_pWnd->MoveWindow(rc, TRUE);
}

void CCoolTabCtrl::DrawBorder(CDC* pDC, const CRect& page) const
{
    if (m_nBorderStyle != 1 && m_nBorderStyle != 2)
        return;
    // The program's own frame: pure white over black, then face over shadow; no classic edge has these pairs.
    pDC->Draw3dRect(page, RGB(255, 255, 255), RGB(0, 0, 0));
    if (m_nBorderStyle != 2)
        return;
    CRect inner = page;
    inner.DeflateRect(1, 1);
    pDC->Draw3dRect(inner, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
}

void CCoolTabCtrl::OnPaint()
{
    CPaintDC dc(this);
    const int saved = dc.SaveDC();
    dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    CRect page;
    GetPageRect(page);
    // The frame has to come before the tabs, because the active tab paints over part of it.
    DrawBorder(&dc, page);
    for (size_t i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->Draw(&dc, m_nStyle, static_cast<int>(i) == m_nActiveTab);
    dc.RestoreDC(saved);
}

BOOL CCoolTabCtrl::OnEraseBkgnd(CDC* pDC)
{
    // TRUE tells Windows the background is dealt with, so the old pixels stay until something
    // paints over them.
    if (m_bEraseBkgnd != 1)
        return TRUE;
    CRect window;
    GetWindowRect(window);
    ScreenToClient(window);
    pDC->FillSolidRect(window, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CCoolTabCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i]->m_rect.PtInRect(point)) {
            SetActiveTab(static_cast<int>(i));
            Invalidate(TRUE);
            break;
        }
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CCoolTabCtrl::OnSizing(UINT fwSide, LPRECT pRect)
{
    CWnd::OnSizing(fwSide, pRect);
    // Erasing stays off while the user drags the border, until OnSize turns it back on.
    m_bEraseBkgnd = 0;
    LayoutTabs();
}

void CCoolTabCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    m_bEraseBkgnd = 1;
    LayoutTabs();
    Invalidate(TRUE);
}

BOOL CCoolTabCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The pages' notifications belong to whoever hosts the control (the frame, through its docking bar).
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NOTIFY, wParam, lParam);
    *pResult = 0;
    // The message counts as handled with a result of 0, whatever the parent answered.
    return TRUE;
}

CString CCoolTabCtrl::CutCharacters(const CString& text, int n)
{
    const std::vector<int> starts = CharacterStarts(text);
    const int count = static_cast<int>(starts.size());
    if (n <= 0)
        return text;
    if (count <= n)
        return CString();
    // The start of the first character removed is also the byte length of what remains: with four
    // characters and n = 2, the text is cut where the third begins.
    return text.Left(starts[static_cast<size_t>(count - n)]);
}

// If "Properties Window" fits after one cut, it loses two more characters and becomes "Properties
// Wi...". When nothing fits, the dots alone remain. The final text is measured again, as the dots
// may be wider than the characters they replace.
CoolTabCaptionFit CCoolTabCtrl::FitCaption(CDC* pDC, const CString& caption, int width)
{
    CoolTabCaptionFit fit;
    fit.text = caption;
    int cuts = 0;
    while (cuts < kMaxCuts && !fit.text.IsEmpty() && pDC->GetTextExtent(fit.text).cx > width) {
        fit.text = CutCharacters(fit.text, 2);
        ++cuts;
    }
    if (cuts > 0) {
        fit.text = CutCharacters(fit.text, 2);
        fit.text += "...";
    }
    fit.clipped = pDC->GetTextExtent(fit.text).cx > width;
    return fit;
}
