// The shortcut bar's layout (headers stacked from the top, the expanded group's window below its header and the
// later headers pushed to the bottom), its painting, the header drawing, and expanding a group with the slide.
#include "afx/afx.h"

#include "afx/Dc.h"
#include "afx/ImageList.h"
#include "uikit/shortcutbar/UISHBListCtrl.h"
#include "uikit/shortcutbar/UIShortcutBar.h"
#include "uikit/skins/BitmapDC.h"
#include "uikit/skins/ShortcutBarSkin.h"

#include <algorithm>

// ---- layout -----------------------------------------------------------------------------------------------------

void CUIShortcutBar::CalculateBoundRects()
{
    // Emptied before the window is checked, so without a window, or without an expanded group that
    // has a header, ShowGroupWindow finds no room and hides the group window.
    m_rectChild.SetRectEmpty();
    m_headers.clear();
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    int y = client.top;
    UINT hLast = 0;
    for (int nOrder = 0; nOrder < GetGroupCount(); ++nOrder) {
        const UINT hGroup = FindGroupByOrder(nOrder);
        if (hGroup == 0)
            continue;
        // With a client height of 200, headers 20 high and a gap of 2, three headers get the tops
        // 0, 22 and 44, and the last one ends at 64.
        const CRect header(client.left, y, client.right, y + GetGroupHeaderHeight(hGroup));
        m_headers[hGroup] = header;
        y = header.bottom + m_nHeaderGap;
        hLast = hGroup;
    }
    if (hLast == 0 || m_hExpandedGroup == 0 || m_headers.count(m_hExpandedGroup) == 0)
        return;
    const int nLastBottom = m_headers[hLast].bottom;
    if (nLastBottom >= client.bottom)
        return;
    // In that example 136 pixels are free. If the second header (22 to 42) is expanded, the child
    // spans 42 to 178 before margins, and the third header moves from 44 to 180. Its bottom then
    // lies on the client's edge at 200, and the gap of 2 is kept.
    const int nFree = client.bottom - nLastBottom;
    const CRect expanded = m_headers[m_hExpandedGroup];
    CRect child(expanded.left, expanded.bottom, expanded.right, expanded.bottom + nFree);
    child.left += m_rectChildMargins.left;
    child.top += m_rectChildMargins.top;
    child.right -= m_rectChildMargins.right;
    child.bottom -= m_rectChildMargins.bottom;
    // Margins larger than the free space leave m_rectChild empty, but the later headers are still
    // pushed down.
    if (child.Width() > 0 && child.Height() > 0)
        m_rectChild = child;
    OffsetHeaders(expanded.bottom + m_nHeaderGap, nFree);
}

// Selects headers by position, not by order: the caller passes the top of the first header after
// the expanded one, so the expanded header and those above it stay put.
void CUIShortcutBar::OffsetHeaders(int nFromTop, int dy)
{
    for (auto& entry : m_headers)
        if (entry.second.top >= nFromTop)
            entry.second.OffsetRect(0, dy);
}

BOOL CUIShortcutBar::GetHeaderRect(UINT hGroup, CRect* pRect) const
{
    const auto it = m_headers.find(hGroup);
    if (it == m_headers.end() || pRect == nullptr)
        return FALSE;
    *pRect = it->second;
    return TRUE;
}

// A point in the child area yields the expanded group, a point on a header yields that header's
// group, and a point in a gap yields 0 with SCBHT_NOWHERE. pPlace may be null.
UINT CUIShortcutBar::HitTest(CPoint point, int* pPlace) const
{
    int nPlace = SCBHT_NOWHERE;
    UINT hGroup = 0;
    if (!m_rectChild.IsRectEmpty() && m_rectChild.PtInRect(point)) {
        nPlace = SCBHT_CHILD;
        hGroup = m_hExpandedGroup;
    } else {
        for (const auto& [h, rect] : m_headers)
            if (rect.PtInRect(point)) {
                nPlace = SCBHT_HEADER;
                hGroup = h;
                break;
            }
    }
    if (pPlace != nullptr)
        *pPlace = nPlace;
    return hGroup;
}

// Takes the position from m_rectChild, so CalculateBoundRects has to run first.
void CUIShortcutBar::ShowGroupWindow(UINT hGroup, BOOL bRepaint)
{
    CWnd* pWnd = GetGroupWindow(hGroup);
    if (pWnd == nullptr)
        return;
    if (m_rectChild.IsRectEmpty()) {
        pWnd->ShowWindow(SW_HIDE);
        return;
    }
    pWnd->SetWindowPos(nullptr, m_rectChild.left, m_rectChild.top, m_rectChild.Width(), m_rectChild.Height(),
        SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (bRepaint)
        pWnd->Invalidate();
    pWnd->ShowWindow(SW_SHOW);
}

void CUIShortcutBar::HideGroupWindow(UINT hGroup)
{
    if (CWnd* pWnd = GetGroupWindow(hGroup))
        pWnd->ShowWindow(SW_HIDE);
}

void CUIShortcutBar::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    CalculateBoundRects();
    ShowGroupWindow(m_hExpandedGroup, TRUE);
    Invalidate();
}

LRESULT CUIShortcutBar::OnNcHitTest(CPoint) { return HTCLIENT; }

// ---- expanding --------------------------------------------------------------------------------------------------

UINT CUIShortcutBar::ExpandGroup(UINT hGroup)
{
    // A pending hover expansion is cancelled before any check, so its timer is gone even if this
    // call changes nothing.
    if (m_nHoverExpandTimer != 0 && m_hWnd != nullptr)
        KillTimer(m_nHoverExpandTimer);
    m_nHoverExpandTimer = 0;
    m_hHoverGroup = 0;
    if (hGroup == m_hExpandedGroup)
        return hGroup;
    if (hGroup != 0 && Find(hGroup) == nullptr)
        return m_hExpandedGroup;
    // A nonzero answer refuses the change while m_hExpandedGroup is still untouched. On success
    // the function returns the group expanded before; on refusal, the one that stays expanded.
    if (SendNotify(SCBN_GROUPEXPANDING, hGroup, -1, 0) != 0)
        return m_hExpandedGroup;
    const UINT hPrevious = m_hExpandedGroup;
    m_hExpandedGroup = hGroup;
    // The slide moves the old header rectangles and shrinks the old child rectangle, so it has to
    // run before CalculateBoundRects, which then replaces its approximate end positions with exact
    // ones.
    if ((m_dwBarStyle & SCBS_ANIMATEEXPAND) && hPrevious != 0 && hGroup != 0 && !m_rectChild.IsRectEmpty())
        SlideHeaders(hPrevious, hGroup);
    CalculateBoundRects();
    HideGroupWindow(hPrevious);
    if (m_hWnd != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    ShowGroupWindow(hGroup, TRUE);
    SendNotify(SCBN_GROUPEXPANDED, hGroup, -1, 0);
    return hPrevious;
}

// The headers between the old and the new expanded group slide over the old group's window, 20 pixels a step and
// 40 in the second half, repainting only what they cross; the thread does nothing else meanwhile.
void CUIShortcutBar::SlideHeaders(UINT hPrevious, UINT hGroup)
{
    const int nPrevious = GetGroupOrder(hPrevious);
    const int nNew = GetGroupOrder(hGroup);
    if (nPrevious < 0 || nNew < 0)
        return;
    // If the new group lies below the old one, the headers after the old one, up to and including
    // the new one, move up; otherwise those after the new one, up to the old one, move down.
    // Between orders 1 and 3 these are headers 2 and 3 in both directions.
    const bool bUp = nPrevious < nNew;
    // A child less than 40 pixels high changes without a slide, which also keeps n from being zero
    // in the division for the pause.
    const int n = m_rectChild.Height() / 20;
    if (n < 2)
        return;
    const int nHalf = n / 2;
    int nStep = 20;
    int i = 0;
    CWnd* pPrevious = GetGroupWindow(hPrevious);
    do {
        // The extra increment makes a 40-pixel step count twice. A height of 200 gives n = 10 and
        // nHalf = 5: six steps of 20 for i = 0 to 5, then two of 40 that start at i = 6 and 8,
        // again 200 in all.
        if (i > nHalf) {
            nStep = 40;
            ++i;
        }
        CRect update;
        update.SetRectEmpty();
        for (int nOrder = std::min(nPrevious, nNew) + 1; nOrder <= std::max(nPrevious, nNew); ++nOrder) {
            const auto it = m_headers.find(FindGroupByOrder(nOrder));
            if (it == m_headers.end())
                continue;
            const CRect old = it->second;
            it->second.OffsetRect(0, bUp ? -nStep : nStep);
            update.UnionRect(update, old);
            update.UnionRect(update, it->second);
        }
        if (bUp)
            m_rectChild.bottom -= nStep;
        else
            m_rectChild.top += nStep;
        // A step of 40 can pass the opposite edge; the clamp keeps the height from going negative
        // before it is given to the window.
        if (m_rectChild.bottom < m_rectChild.top)
            m_rectChild.bottom = m_rectChild.top;
        if (pPrevious != nullptr)
            pPrevious->SetWindowPos(nullptr, m_rectChild.left, m_rectChild.top, m_rectChild.Width(),
                m_rectChild.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        // RDW_UPDATENOW paints this step before the pause; otherwise several steps could merge
        // into one paint.
        RedrawWindow(update, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        ::Sleep(static_cast<DWORD>(100 / n));
        ++i;
    } while (i < n - 1);
}

// ---- painting ---------------------------------------------------------------------------------------------------

BOOL CUIShortcutBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CUIShortcutBar::OnPaint()
{
    CPaintDC dc(this);
    const int nSaved = dc.SaveDC();
    CRect client;
    GetClientRect(&client);
    dc.IntersectClipRect(client);
    // The group window's area is cut out, so neither the background nor a header is drawn over it.
    if (!m_rectChild.IsRectEmpty())
        dc.ExcludeClipRect(m_rectChild);
    FillBackground(&dc);
    for (int nOrder = 0; nOrder < GetGroupCount(); ++nOrder) {
        const UINT hGroup = FindGroupByOrder(nOrder);
        CRect header;
        if (!GetHeaderRect(hGroup, &header) || header.IsRectEmpty() || !dc.RectVisible(header))
            continue;
        // Each header is composed in memory and copied in one blit to avoid flicker, so
        // PaintHeader gets a rectangle that starts at 0, 0.
        CBitmapDC mem(&dc, header.Width(), header.Height());
        if (!mem.IsReady())
            break;
        CFont* pOldFont = mem.SelectObject(&m_font);
        PaintHeader(&mem, hGroup, CRect(0, 0, header.Width(), header.Height()));
        dc.BitBlt(header.left, header.top, header.Width(), header.Height(), &mem, 0, 0, SRCCOPY);
        mem.SelectObject(pOldFont);
    }
    dc.RestoreDC(nSaved);
}

// Wraps the header in a DRAWITEMSTRUCT, so that DrawHeader and a handler of SCBN_DRAWHEADER work
// from the same data. The rectangle is in the coordinates of the DC passed in, not of the bar.
void CUIShortcutBar::PaintHeader(CDC* pDC, UINT hGroup, const CRect& rect)
{
    DRAWITEMSTRUCT dis {};
    dis.CtlType = 0;
    dis.CtlID = static_cast<UINT>(::GetDlgCtrlID(m_hWnd));
    dis.itemID = hGroup;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = 0x20;
    dis.hwndItem = m_hWnd;
    dis.hDC = pDC->m_hDC;
    dis.rcItem = rect;
    dis.itemData = hGroup;
    DrawHeader(&dis);
}

void CUIShortcutBar::FillBackground(CDC* pDC)
{
    CShortcutBarSkin* pSkin = GetShortcutBarSkin();
    if (pSkin == nullptr)
        return;
    const int nSaved = pDC->SaveDC();
    // With the headers and the child cut out, the skin fills only the gaps and margins around
    // them.
    for (const auto& entry : m_headers)
        pDC->ExcludeClipRect(entry.second);
    if (!m_rectChild.IsRectEmpty())
        pDC->ExcludeClipRect(m_rectChild);
    CRect client;
    GetClientRect(&client);
    const BOOL bCustom = HasGroupBkColor(m_hExpandedGroup);
    pSkin->FillBackground(pDC, client, this, bCustom, bCustom ? GetGroupBkColor(m_hExpandedGroup) : 0);
    pDC->RestoreDC(nSaved);
}

void CUIShortcutBar::DrawHeader(DRAWITEMSTRUCT* pDIS)
{
    const UINT hGroup = pDIS->itemID;
    // The notified window may draw the header itself; a nonzero answer ends the drawing here.
    if (SendNotify(SCBN_DRAWHEADER, hGroup, -1, reinterpret_cast<LPARAM>(pDIS)) != 0)
        return;
    CDC* pDC = CDC::FromHandle(pDIS->hDC);
    const bool bDragged = hGroup != 0 && hGroup == m_hDraggedGroup;
    COLORREF crFace = GetGroupHeaderBkColor(hGroup);
    if (bDragged)
        crFace = InvertColorChannels(crFace);
    const COLORREF crLight = ShiftColorChannels(crFace, 64);
    const COLORREF crDark = ShiftColorChannels(crFace, -128);

    // Outer and inner frame, each top-left / bottom-right.
    COLORREF outer[2] = { crLight, crDark };
    COLORREF inner[2] = { crLight, crDark };
    // With hot headers the inner frame starts flat. A header pressed with the pointer on it looks
    // sunken; one that is pressed but left, or hovered while none is pressed, gets a dark inner
    // edge at the bottom right. The dragged header and drag images stay flat inside.
    if (m_dwBarStyle & SCBS_HOTHEADERS) {
        const bool bHot = hGroup == m_hHotHeader;
        inner[0] = inner[1] = crFace;
        if (bDragged || m_bDrawingDragImage) {
        } else if (m_hPressedGroup == hGroup && bHot) {
            outer[0] = crDark;
            outer[1] = crFace;
            inner[0] = crDark;
            inner[1] = crLight;
        } else if (m_hPressedGroup == hGroup || (m_hPressedGroup == 0 && bHot)) {
            inner[1] = crDark;
        }
    }
    CRect rect = pDIS->rcItem;
    pDC->Draw3dRect(rect, outer[0], outer[1]);
    rect.DeflateRect(1, 1);
    pDC->Draw3dRect(rect, inner[0], inner[1]);
    rect.DeflateRect(1, 1);
    pDC->FillSolidRect(rect, crFace);

    // The side margins are two spaces wide in the font the caller selected into the DC, not in the
    // header's own font.
    const int nSpace = pDC->GetTextExtent(" ", 1).cx;
    rect.left += 2 * nSpace;
    rect.right -= 2 * nSpace;
    const int nImage = hGroup == m_hExpandedGroup ? GetGroupExpandedImage(hGroup) : GetGroupImage(hGroup);
    if (nImage >= 0 && m_pImageList != nullptr && m_pImageList->GetSafeHandle() != nullptr) {
        m_pImageList->Draw(pDC, nImage, CPoint(rect.left, rect.top), ILD_TRANSPARENT);
        IMAGEINFO info {};
        if (m_pImageList->GetImageInfo(nImage, &info))
            rect.left += info.rcImage.right - info.rcImage.left;
    }
    const CString text = GetGroupText(hGroup);
    if (rect.Width() > 0 && !text.IsEmpty()) {
        pDC->SetBkMode(TRANSPARENT);
        COLORREF crText = GetGroupHeaderTextColor(hGroup);
        pDC->SetTextColor(bDragged ? InvertColorChannels(crText) : crText);
        const LOGFONT lf = GetHeaderDrawFont(hGroup);
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* pOld = pDC->SelectObject(&font);
        pDC->DrawText(text, rect, GetGroupHeaderFormat(hGroup));
        pDC->SelectObject(pOld);
    }
    // The arrows point up when the target stands before the dragged group in the order.
    if (m_hDraggedGroup != 0 && hGroup == m_hDropTargetGroup && hGroup != m_hDraggedGroup)
        DrawDropMarker(pDC, pDIS->rcItem, crFace, GetGroupOrder(hGroup) < GetGroupOrder(m_hDraggedGroup));
}

LOGFONT CUIShortcutBar::GetHeaderDrawFont(UINT hGroup) const
{
    LOGFONT lf {};
    if (const LOGFONT* pFont = GetGroupHeaderFont(hGroup))
        lf = *pFont;
    // An unset weight counts as 400 and becomes 700; 900 is capped at 1000.
    if ((m_dwBarStyle & SCBS_BOLDEXPANDED) && hGroup != 0 && hGroup == m_hExpandedGroup)
        lf.lfWeight = std::min<LONG>((lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight) + 300, 1000);
    return lf;
}

// A frame and two arrows in the corners, pointing to where the dragged header would go.
void CUIShortcutBar::DrawDropMarker(CDC* pDC, const CRect& rect, COLORREF crFace, BOOL bUp)
{
    const COLORREF crMarker = AreColorsSimilar(RGB(255, 0, 0), crFace, 64) ? RGB(0, 0, 255) : RGB(255, 0, 0);
    CBrush brush(crMarker);
    pDC->FrameRect(rect, &brush);
    CRect inner = rect;
    inner.DeflateRect(4, 4);
    CPen pen(PS_SOLID, 1, crMarker);
    CPen* pOld = pDC->SelectObject(&pen);
    // Rows seen from the edge: the head (1, 3, 5, 7 pixels), then a stem 3 wide and 6 long.
    auto row = [&](int nFromEdge, int nLeft, int nWidth) {
        // Rows count inward from the edge the arrow points to. LineTo leaves out its end pixel, so
        // a row is exactly nWidth long: row 0 is one pixel at offset 3, row 3 covers offsets 0 to
        // 6.
        const int y = bUp ? inner.top + nFromEdge : inner.bottom - 1 - nFromEdge;
        pDC->MoveTo(nLeft, y);
        pDC->LineTo(nLeft + nWidth, y);
    };
    for (const int nArrowLeft : { inner.left, inner.right - 7 }) {
        for (int r = 0; r < 4; ++r)
            row(r, nArrowLeft + 3 - r, 2 * r + 1);
        for (int r = 4; r < 10; ++r)
            row(r, nArrowLeft + 2, 3);
    }
    pDC->SelectObject(pOld);
}

// The caller owns the returned list and has to delete it; null means that there is no visible
// header or the list could not be created.
CImageList* CUIShortcutBar::CreateGroupDragImage(UINT hGroup)
{
    CRect header;
    if (!GetHeaderRect(hGroup, &header) || header.IsRectEmpty() || m_hWnd == nullptr)
        return nullptr;
    auto* pImage = new CImageList;
    if (!pImage->Create(header.Width(), header.Height(), ILC_COLOR24, 0, 1)) {
        delete pImage;
        return nullptr;
    }
    CClientDC screen(this);
    CBitmapDC mem(&screen, header.Width(), header.Height());
    if (mem.IsReady()) {
        // While this flag is set, DrawHeader ignores the hot and pressed states, so the drag image
        // shows the header at rest.
        m_bDrawingDragImage = TRUE;
        CFont* pOldFont = mem.SelectObject(&m_font);
        PaintHeader(&mem, hGroup, CRect(0, 0, header.Width(), header.Height()));
        mem.SelectObject(pOldFont);
        CBitmap& bitmap = mem.TakeBitmap();
        m_bDrawingDragImage = FALSE;
        pImage->Add(&bitmap, static_cast<CBitmap*>(nullptr));
    }
    return pImage;
}
