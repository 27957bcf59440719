/*
 * Draws and runs the strip of sheet tabs, with a small scroll bar at its left and a grip at its
 * right edge. Tabs live in parallel arrays, and their positions are summed anew from the button
 * width less the scroll offset, in painting and hit testing alike, so both must change together.
 * Mouse moves decide whether the grip is hot; a press then starts sizing the strip, or else picks
 * a tab, scrolls it into view and tells the grid.
 */
#include "grid/GridSheetTabs.h"

#include "grid/GridPaneTips.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

#include "afx/Dc.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CGridSheetTabs, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_HSCROLL()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(WM_HELPHITTEST, &CGridSheetTabs::OnHelpHitTest)
    ON_MESSAGE(WM_HELP, &CGridSheetTabs::OnHelp)
END_MESSAGE_MAP()

namespace {
// The section number under which the grid knows the tabs in popup menu and help calls.
constexpr int kSection = 7;
constexpr int kScrollStep = 5;
constexpr int kGripWidth = 7;
constexpr int kMinStripWidth = 40;
} // namespace

CGridSheetTabs::CGridSheetTabs()
{
    m_font.CreateFont(14, 0, 0, 0, 500, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
}

BOOL CGridSheetTabs::PreCreateWindow(CREATESTRUCT& cs)
{
    // Keeps OnPaint's background fill from drawing over the child scroll bar.
    cs.style |= WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

int CGridSheetTabs::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Room for two arrow buttons and no thumb track. Tab positions start from this width, so it is
    // set before the bar is created.
    m_nButtonWidth = 2 * ::GetSystemMetrics(SM_CXHSCROLL);
    CRect client;
    GetClientRect(&client);
    m_scrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, m_nButtonWidth, client.Height()), this,
        kScrollBarId);
    return 0;
}

void CGridSheetTabs::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The bar starts one pixel down, leaving the top row free for the black line OnPaint draws
    // there.
    if (m_scrollBar.m_hWnd)
        m_scrollBar.MoveWindow(0, 1, m_nButtonWidth, cy);
    UpdateScrollRange();
}

// Returns 1 and adds nothing once the arrays are full. A null label becomes an empty one and a
// negative width becomes 0, so that tab positions never run backwards.
int CGridSheetTabs::AddTab(LPCTSTR pszLabel, int width, int sheet, COLORREF text, COLORREF back,
    COLORREF selectedText, COLORREF selectedBack)
{
    if (m_nTabCount >= kMaxTabs)
        return 1;
    const int i = m_nTabCount++;
    m_labels[i] = pszLabel ? pszLabel : "";
    m_widths[i] = std::max(0, width);
    m_sheets[i] = sheet;
    m_textColors[i] = text;
    m_backColors[i] = back;
    m_selectedTextColors[i] = selectedText;
    m_selectedBackColors[i] = selectedBack;
    UpdateScrollRange();
    if (m_hWnd)
        Invalidate(FALSE);
    return 0;
}

// The client x after scrolling, or -1 for an index out of range. With a button width of 34, an
// offset of 10 and widths 50 and 60, tab 2 starts at 34 - 10 + 50 + 60 = 134.
int CGridSheetTabs::GetTabLeft(int tab) const
{
    if (tab < 0 || tab >= m_nTabCount)
        return -1;
    int x = m_nButtonWidth - m_nOffset;
    for (int i = 0; i < tab; ++i)
        x += m_widths[i];
    return x;
}

void CGridSheetTabs::UpdateScrollRange()
{
    m_nRange = 0;
    if (m_nTabCount == 0 || !m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    int sum = 0;
    for (int i = 0; i < m_nTabCount; ++i)
        sum += m_widths[i];
    // The range stays 0 while the tabs fit. With tabs 300 wide in all, a button width of 34 and a
    // client width of 200, 134 pixels are out of sight and the range becomes 320.
    if (sum + m_nButtonWidth - client.Width() > 0)
        m_nRange = sum + 20;
}

void CGridSheetTabs::SetTabStripWidth(int width)
{
    if (!m_pGrid || !m_pSettings)
        return;
    // The lower limit also keeps a drag to the far left from storing 0, which stands for no sheet
    // tabs.
    m_pSettings->m_nTabWidth = std::max(width, kMinStripWidth);
    m_pGrid->LayoutPanes();
}

void CGridSheetTabs::Redraw()
{
    if (!m_hWnd)
        return;
    Invalidate();
    // Paints at once instead of waiting for the message queue to run dry.
    UpdateWindow();
}

// ---- painting ----

void CGridSheetTabs::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    CFont* oldFont = dc.SelectObject(&m_font);
    CPen* oldPen = static_cast<CPen*>(dc.SelectStockObject(BLACK_PEN));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const int top = client.top, bottom = client.bottom;
    const auto drawTab = [&](int i, int x, COLORREF text, COLORREF back) {
        const int w = m_widths[i];
        // The shape is wider at the top and reaches 9 pixels into the next tab: at x 34 with width
        // 50 its top edge runs to 93, while the next tab starts at 84.
        const POINT corners[] = {{x, top}, {x + 7, bottom - 1}, {x + w + 2, bottom - 1}, {x + w + 9, top}};
        CBrush brush(back);
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.Polygon(corners, 4);
        // The brush is local to the lambda and must leave the device context before it is
        // destroyed.
        dc.SelectObject(oldBrush);
        dc.SetTextColor(text);
        dc.TextOut(x + 10, top + 1, m_labels[i]);
    };
    int x = m_nButtonWidth - m_nOffset;
    int selectedX = x;
    for (int i = 0; i < m_nTabCount; ++i) {
        // Only its position is noted here; it is drawn after the loop so that it lies over both
        // neighbours.
        if (i == m_nSelected)
            selectedX = x;
        else
            drawTab(i, x, m_textColors[i], m_backColors[i]);
        x += m_widths[i];
    }
    if (m_nSelected >= 0 && m_nSelected < m_nTabCount) {
        const int i = m_nSelected;
        drawTab(i, selectedX, m_selectedTextColors[i], m_selectedBackColors[i]);
        // The selected tab's top edge in its own colour: it looks joined to the grid above.
        CPen joint(PS_SOLID, 1, m_selectedBackColors[i]);
        dc.SelectObject(&joint);
        dc.MoveTo(selectedX + 1, top);
        // LineTo leaves out its end point, so the outline's two top corner pixels stay black.
        dc.LineTo(selectedX + m_widths[i] + 9, top);
        // Takes the local pen out of the device context before the block ends and destroys it.
        dc.SelectStockObject(BLACK_PEN);
    }
    // The grip, from the right edge inward.
    const COLORREF grip[] = {RGB(0, 0, 0), ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNFACE),
        ::GetSysColor(COLOR_BTNFACE), RGB(255, 255, 255), ::GetSysColor(COLOR_BTNFACE)};
    for (int k = 0; k < 6; ++k)
        dc.FillSolidRect(client.right - 1 - k, top, 1, bottom - top, grip[k]);
    if (m_scrollBar.m_hWnd)
        m_scrollBar.Invalidate(FALSE);
    dc.FillSolidRect(0, top, m_nButtonWidth, 1, RGB(0, 0, 0));
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldFont);
}

// ---- scrolling and the mouse ----

void CGridSheetTabs::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Steps are 5 pixels and stay within 0 and the range: with a range of 320 a step right is
    // taken from 310 but not from 315. Other scroll codes only repaint.
    if (nSBCode == SB_LINELEFT && m_nOffset > 0)
        m_nOffset = std::max(0, m_nOffset - kScrollStep);
    else if (nSBCode == SB_LINERIGHT && m_nOffset < m_nRange - kScrollStep)
        m_nOffset += kScrollStep;
    Redraw();
    CWnd::OnHScroll(nSBCode, nPos, pScrollBar);
}

// Calls hit from left to right for each tab at x. Tabs reach 2 pixels past their right edge, so
// neighbours can both be hit: with tabs at 34 to 84 and from 84 on, x 85 belongs to both. The walk
// keeps its own positions, so hit may change the scroll offset.
template <class F>
void CGridSheetTabs::ForTabsAt(int x, F&& hit) const
{
    int left = m_nButtonWidth - m_nOffset;
    for (int i = 0; i < m_nTabCount; ++i) {
        const int right = left + m_widths[i];
        if (x >= left && x <= right + 2)
            hit(i, left, right);
        left = right;
    }
}

void CGridSheetTabs::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bGripHot) {
        // With the capture, moves keep coming when the pointer leaves the strip during the drag.
        SetCapture();
        m_bSizing = 1;
    } else {
        CRect client;
        GetClientRect(&client);
        ForTabsAt(point.x, [&](int i, int left, int right) {
            // Both edges are those before any scrolling. With a button width of 34, a tab starting
            // at 20 lowers the offset by 34 - 15 = 19 and so starts at 39, 5 pixels clear of the
            // buttons, if the offset was at least 19.
            m_nSelected = i;
            // The picked tab is scrolled fully into view.
            if (left - 5 < m_nButtonWidth)
                m_nOffset = std::max(0, m_nOffset - (m_nButtonWidth - (left - 5)));
            if (right + 19 > client.right)
                m_nOffset = std::min(m_nRange, m_nOffset + (right + 19 - client.right));
            Redraw();
            if (m_pGrid)
                m_pGrid->OnTabSelected(m_sheets[i]);
        });
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CGridSheetTabs::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (GetCapture() == this)
        ReleaseCapture();
    m_bSizing = 0;
    CWnd::OnLButtonUp(nFlags, point);
}

void CGridSheetTabs::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bSizing) {
        // Client coordinates start at the strip's left edge, so the pointer's x is the new width
        // itself. Returning early also leaves the grip hot, and with it the sizing cursor, for the
        // whole drag.
        SetTabStripWidth(point.x);
        return;
    }
    CRect client;
    GetClientRect(&client);
    // In a client 200 wide, x is hot from 194 up, the same six columns OnPaint gives the grip.
    m_bGripHot = point.x > client.right - kGripWidth ? 1 : 0;
    // The cursor was chosen before this move was seen: it follows at once rather than on the next move.
    if (m_pSettings)
        ::SetCursor(m_bGripHot ? m_pSettings->m_hSizeWECursor : m_pSettings->m_hArrowCursor);
}

BOOL CGridSheetTabs::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_pSettings)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(m_bGripHot ? m_pSettings->m_hSizeWECursor : m_pSettings->m_hArrowCursor);
    // TRUE stops further processing, which would put the default cursor back.
    return TRUE;
}

void CGridSheetTabs::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (!m_pGrid || !m_pSettings || !m_pSettings->m_bPopupMenu)
        return;
    int tab = -1;
    // Where two tabs overlap, the right one wins; a click beside the tabs passes -1 to the grid.
    ForTabsAt(point.x, [&](int i, int, int) { tab = i; });
    m_pGrid->ShowPanePopupMenu(this, tab, -1, point, kSection);
}

// ---- context help ----

LRESULT CGridSheetTabs::OnHelpHitTest(WPARAM, LPARAM)
{
    if (!m_pGrid)
        return 0;
    return m_pGrid->OnGetContextHelpID(m_pGrid->GetCurrentCol(), m_pGrid->GetCurrentRow(), kSection);
}

LRESULT CGridSheetTabs::OnHelp(WPARAM, LPARAM lParam)
{
    if (!m_pGrid)
        return 0;
    return GridPaneHelp(*m_pGrid, kSection, m_pGrid->GetCurrentCol(), m_pGrid->GetCurrentRow(),
        reinterpret_cast<const HELPINFO*>(lParam), true);
}
