/*
 * Keeps a text colour, font, bitmap, progress control, cursor and tooltip for each pane of a
 * status bar and draws the bar with them. SetIndicators sizes six parallel arrays, one entry per
 * pane, and the setters refuse an index outside them, so it has to run before an attribute is set.
 * UpdateAllPanes creates and moves the progress controls, so a control exists only once a layout
 * has found room for it. Painting goes through the skin's painter, which can call back for the
 * platform's drawing and the pane bitmaps, while DrawItem supplies the text of owner-drawn panes.
 */
#include "afx/afx.h"

#include "uikit/skins/UIStatusBar.h"

#include "afx/GdiObject.h"
#include "afx/ProgressCtrl.h"
#include "uikit/skins/SkinLookup.h"
#include "uikit/skins/StatusBarSkin.h"
#include "win/input.h"
#include "win/sysparams.h"

#include <cstdlib>
#include <cstring>

// A pane's bitmap: the bar's own copy.
struct CUIStatusBar::PaneBitmap {
    // Owned by this record and deleted with it. Copying the struct would delete the handle twice,
    // so the bar handles it by pointer only.
    HBITMAP hBitmap = nullptr;
    CSize size;
    int nMode = SBBM_LEFT;
    COLORREF crTransparent = 0;
    ~PaneBitmap()
    {
        if (hBitmap != nullptr)
            ::DeleteObject(hBitmap);
    }
};

// The progress control of one pane together with its layout state. The record exists from
// SetPaneProgress on, its window only after CreateProgress has succeeded.
struct CUIStatusBar::PaneProgress {
    CProgressCtrl ctrl;
    CRect rect;
    BOOL bPercentRoom = FALSE;
    // Set once the control's window exists. While it is false, GetPaneProgressCtrl returns null
    // and each layout tries the creation again.
    bool created = false;
};

IMPLEMENT_DYNAMIC(CUIStatusBar, CStatusBar)

BEGIN_MESSAGE_MAP(CUIStatusBar, CStatusBar)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_PAINT()
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_MESSAGE(SB_SETMINHEIGHT, &CUIStatusBar::OnSetMinHeight)
END_MESSAGE_MAP()

CUIStatusBar::CUIStatusBar() = default;

CUIStatusBar::~CUIStatusBar()
{
    FreePanes();
    // Still null if no Classic painter of the bar's own was ever needed, and deleting null does
    // nothing.
    delete m_pClassicSkin;
    if (m_memDC.m_hDC != nullptr)
        ::DeleteDC(m_memDC.Detach());
}

// Deletes the objects behind the three pointer arrays and then empties all six arrays together, so
// that they keep equal lengths. The arrays hold plain pointers, so RemoveAll alone would leak the
// objects. Cursors are only forgotten, because the bar does not own them.
void CUIStatusBar::FreePanes()
{
    for (INT_PTR i = 0; i < m_paneBitmaps.GetSize(); ++i)
        delete static_cast<PaneBitmap*>(m_paneBitmaps[i]);
    for (INT_PTR i = 0; i < m_paneFonts.GetSize(); ++i)
        delete static_cast<CFont*>(m_paneFonts[i]);
    for (INT_PTR i = 0; i < m_paneProgress.GetSize(); ++i)
        delete static_cast<PaneProgress*>(m_paneProgress[i]);
    m_paneCursors.RemoveAll();
    m_paneBitmaps.RemoveAll();
    m_paneColors.RemoveAll();
    m_paneProgress.RemoveAll();
    m_paneFonts.RemoveAll();
    m_paneTooltips.RemoveAll();
}

// Calling this again drops every attribute set earlier, including the progress controls, so
// pointers from GetPaneProgressCtrl are dead afterwards.
BOOL CUIStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    FreePanes();
    for (int i = 0; i < nIDCount; ++i) {
        // Each array gets exactly one entry per pane. HasPane looks only at the length of the
        // colour array, so an array left out here would be indexed past its end.
        m_paneBitmaps.Add(nullptr);
        m_paneFonts.Add(nullptr);
        m_paneColors.Add(::GetSysColor(COLOR_BTNTEXT));
        m_paneProgress.Add(nullptr);
        m_paneTooltips.Add(CString());
        m_paneCursors.Add(0);
    }
    return CStatusBar::SetIndicators(lpIDArray, nIDCount);
}

namespace {

// A colour with its high byte set (CLR_INVALID, CLR_DEFAULT, a palette reference) is no RGB colour of a pane.
bool IsRgb(COLORREF colour) { return (colour & 0xFF000000) == 0; }

} // namespace

BOOL CUIStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, COLORREF crText, BOOL bUpdate)
{
    // Tested before the text is passed on, so a refused colour leaves the old text in place too.
    if (!IsRgb(crText))
        return FALSE;
    if (!CStatusBar::SetPaneText(nIndex, lpszNewText, bUpdate))
        return FALSE;
    if (!HasPane(nIndex) || m_paneColors[nIndex] == crText)
        return TRUE;
    if (m_paneFonts[nIndex] != nullptr) {
        m_paneColors[nIndex] = crText;
        return TRUE;
    }
    // Owner-draw is the only style bit changed here. The id, width and other style bits are read
    // back first, because SetPaneInfo overwrites all of them.
    UINT nID = 0;
    UINT nStyle = 0;
    int cxWidth = 0;
    GetPaneInfo(nIndex, nID, nStyle, cxWidth);
    if (crText == ::GetSysColor(COLOR_BTNTEXT))
        nStyle &= ~static_cast<UINT>(SBPS_OWNERDRAW);
    else
        nStyle |= SBPS_OWNERDRAW;
    // Stored before SetPaneInfo, which sends the text again and can lead to a DrawItem that reads
    // this colour.
    m_paneColors[nIndex] = crText;
    SetPaneInfo(nIndex, nID, nStyle, cxWidth);
    return TRUE;
}

COLORREF CUIStatusBar::GetPaneTextColor(int nIndex) const
{
    return HasPane(nIndex) ? static_cast<COLORREF>(m_paneColors[nIndex]) : CLR_INVALID;
}

// Compares the new values with the stored ones and does only the work the difference needs. A
// change of the id alone is just stored.
void CUIStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (!Valid(nIndex))
        return;
    AFX_STATUSPANE& pane = m_panes[static_cast<size_t>(nIndex)];
    pane.nID = nID;
    bool relayout = false;
    if (pane.nStyle != nStyle) {
        // The exclusive-or leaves the bits that differ. A changed stretch bit alters the widths of
        // panes, so it needs a layout and not only a resend of this pane's text.
        if ((pane.nStyle ^ nStyle) & SBPS_STRETCH)
            relayout = true;
        else {
            pane.nStyle = nStyle;
            // The text itself is unchanged, so the flag marks it as still to be sent. Without it
            // the framework could skip the call and the control would keep the old style.
            pane.nFlags |= SBPF_UPDATE;
            CStatusBar::SetPaneText(nIndex, pane.strText, TRUE);
        }
        pane.nStyle = nStyle;
    }
    if (cxWidth != pane.cxText) {
        pane.cxText = cxWidth;
        relayout = true;
    }
    if (relayout)
        UpdateAllPanes(TRUE, FALSE);
}

void CUIStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText)
{
    // The rectangles come first, without text, because the progress controls are placed by them.
    // The text follows as the last step.
    CStatusBar::UpdateAllPanes(bUpdateRects, FALSE);
    if (bUpdateRects && m_hWnd != nullptr) {
        for (int i = 0; i < static_cast<int>(m_paneProgress.GetSize()); ++i) {
            auto* pProgress = static_cast<PaneProgress*>(m_paneProgress[i]);
            // CreateProgress comes last in the test because it relies on the record being
            // non-null. A pane that is still too small is passed over and gets another chance at
            // the next layout.
            if (pProgress == nullptr || (GetPaneStyle(i) & SBPS_PROGRESS) == 0 || !CreateProgress(i))
                continue;
            CRect rect;
            if (!GetPaneInnerRect(i, &rect, TRUE))
                continue;
            // The same shift as in CreateProgress, so the control does not jump at the first
            // layout after its creation.
            if (pProgress->bPercentRoom)
                rect.left += PercentWidth(i);
            pProgress->rect = rect;
            pProgress->ctrl.SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
    }
    if (bUpdateText)
        CStatusBar::UpdateAllPanes(FALSE, TRUE);
}

// Shrinks the pane's item rectangle by the borders the control reports. With borders 0, 2, 2 and
// an item from 0,2 to 100,22 the result is 2,3 to 98,21, and with bProgress the bottom is 20.
BOOL CUIStatusBar::GetPaneInnerRect(int nIndex, LPRECT lpRect, BOOL bProgress) const
{
    if (!Valid(nIndex) || lpRect == nullptr || m_hWnd == nullptr)
        return FALSE;
    int borders[3] = {};
    ::SendMessage(m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    CRect rect;
    GetItemRect(nIndex, &rect);
    // A pane without room has an empty rectangle, and lpRect is then left untouched.
    if (rect.IsRectEmpty())
        return FALSE;
    lpRect->left = rect.left + borders[2];
    lpRect->right = rect.right - borders[2];
    lpRect->top = rect.top + borders[0] + 1;
    lpRect->bottom = rect.bottom - borders[0] - (bProgress ? 2 : 1);
    return TRUE;
}

HFONT CUIStatusBar::GetBarFont()
{
    // A bar given no font measures its panes and paints in the default GUI font: text drawn in the DC's own
    // default font would be wider than the panes measured for it.
    const auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    return font != nullptr ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

HFONT CUIStatusBar::PaneFont(int nIndex)
{
    if (HasPane(nIndex) && m_paneFonts[nIndex] != nullptr)
        return static_cast<HFONT>(static_cast<CFont*>(m_paneFonts[nIndex])->m_hObject);
    return GetBarFont();
}

// Measures the widest percentage text in the pane's own font, so the room follows a font set by
// SetPaneFont at the next layout. DT_CALCRECT only computes the rectangle and draws nothing.
int CUIStatusBar::PercentWidth(int nIndex)
{
    CClientDC dc(this);
    const HFONT font = PaneFont(nIndex);
    const HGDIOBJ old = font != nullptr ? ::SelectObject(dc.m_hDC, font) : nullptr;
    CRect measure(0, 0, 0, 0);
    dc.DrawText(CString("999%"), &measure, DT_CALCRECT | DT_SINGLELINE);
    if (old != nullptr)
        ::SelectObject(dc.m_hDC, old);
    return measure.Width();
}

// Made at the first layout that finds the pane with room; tried again at the next one otherwise.
bool CUIStatusBar::CreateProgress(int nIndex)
{
    // The caller has to make sure that the pane has a progress record, since it is used without a
    // null test.
    auto* pProgress = static_cast<PaneProgress*>(m_paneProgress[nIndex]);
    if (pProgress->created)
        return true;
    CRect rect;
    if (!GetPaneInnerRect(nIndex, &rect, TRUE))
        return false;
    if (pProgress->bPercentRoom)
        rect.left += PercentWidth(nIndex);
    // Text left in the pane would show beside or beneath the control, so it is cleared first.
    CStatusBar::SetPaneText(nIndex, "", TRUE);
    // The pane index becomes the control's child id, and OnToolHitTest relies on this to get from
    // the control back to its pane.
    pProgress->created = pProgress->ctrl.Create(WS_CHILD | WS_VISIBLE, rect, this, static_cast<UINT>(nIndex)) != FALSE;
    pProgress->rect = rect;
    return pProgress->created;
}

BOOL CUIStatusBar::SetPaneBitmap(int nIndex, HBITMAP hBitmap, int nMode, COLORREF crTransparent)
{
    if (!HasPane(nIndex) || !IsRgb(crTransparent))
        return FALSE;
    // Stays null for a null hBitmap, so the code at the end then simply removes the pane's bitmap.
    PaneBitmap* pCopy = nullptr;
    if (hBitmap != nullptr) {
        BITMAP info {};
        // Rejects a handle that is no bitmap before anything is changed, so the pane keeps its
        // earlier bitmap.
        if (::GetObject(hBitmap, sizeof(info), &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0)
            return FALSE;
        // The caller keeps its bitmap; the bar draws from a copy it owns.
        CClientDC screen(nullptr);
        pCopy = new PaneBitmap;
        pCopy->size = CSize(info.bmWidth, info.bmHeight);
        pCopy->hBitmap = ::CreateCompatibleBitmap(screen.m_hDC, info.bmWidth, info.bmHeight);
        const HDC from = ::CreateCompatibleDC(screen.m_hDC);
        const HDC to = ::CreateCompatibleDC(screen.m_hDC);
        // GDI selects a bitmap into one memory DC at a time, so the caller must not have hBitmap
        // selected elsewhere during this call.
        const HGDIOBJ oldFrom = ::SelectObject(from, hBitmap);
        const HGDIOBJ oldTo = ::SelectObject(to, pCopy->hBitmap);
        ::BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
        ::SelectObject(from, oldFrom);
        ::SelectObject(to, oldTo);
        ::DeleteDC(from);
        ::DeleteDC(to);
        pCopy->nMode = nMode;
        pCopy->crTransparent = crTransparent;
    }
    // The old copy goes only now, when the new one is complete.
    delete static_cast<PaneBitmap*>(m_paneBitmaps[nIndex]);
    m_paneBitmaps[nIndex] = pCopy;
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
    return TRUE;
}

// A second call keeps the existing control and only changes the room at its left. Before the bar
// has a window only the record and the style are set, and a later layout creates the control.
BOOL CUIStatusBar::SetPaneProgress(int nIndex, BOOL bPercentRoom)
{
    if (!HasPane(nIndex))
        return FALSE;
    if (m_paneProgress[nIndex] == nullptr)
        m_paneProgress[nIndex] = new PaneProgress;
    static_cast<PaneProgress*>(m_paneProgress[nIndex])->bPercentRoom = bPercentRoom;
    SetPaneStyle(nIndex, GetPaneStyle(nIndex) | SBPS_PROGRESS);
    if (m_hWnd != nullptr)
        UpdateAllPanes(TRUE, FALSE);
    return TRUE;
}

// The control stays the property of the bar, and the caller must not delete it. Null also means
// that no layout has yet found room for the control.
CProgressCtrl* CUIStatusBar::GetPaneProgressCtrl(int nIndex) const
{
    if (!HasPane(nIndex) || m_paneProgress[nIndex] == nullptr)
        return nullptr;
    auto* pProgress = static_cast<PaneProgress*>(m_paneProgress[nIndex]);
    return pProgress->created ? &pProgress->ctrl : nullptr;
}

BOOL CUIStatusBar::SetPaneFont(int nIndex, const LOGFONT* lpLogFont)
{
    if (!HasPane(nIndex))
        return FALSE;
    CFont* pFont = nullptr;
    if (lpLogFont != nullptr) {
        pFont = new CFont;
        if (!pFont->CreateFontIndirect(lpLogFont)) {
            delete pFont;
            return FALSE;
        }
    }
    // The new font already exists here, so a failed creation above leaves the old one in use. A
    // null lpLogFont ends with a null entry, and PaneFont then falls back to the bar's font.
    delete static_cast<CFont*>(m_paneFonts[nIndex]);
    m_paneFonts[nIndex] = pFont;
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
    return TRUE;
}

BOOL CUIStatusBar::SetPaneCursor(int nIndex, HCURSOR hCursor)
{
    if (!HasPane(nIndex))
        return FALSE;
    // Windows handles carry only 32 significant bits even in 64-bit programs, so a DWORD holds
    // one. The caller has to keep the cursor alive, and a null cursor gives the pane back its
    // default behaviour.
    m_paneCursors[nIndex] = static_cast<DWORD>(reinterpret_cast<uintptr_t>(hCursor));
    return TRUE;
}

BOOL CUIStatusBar::SetPaneTooltip(int nIndex, LPCTSTR lpszTip)
{
    if (!HasPane(nIndex))
        return FALSE;
    m_paneTooltips[nIndex] = lpszTip != nullptr ? lpszTip : "";
    return TRUE;
}

CString CUIStatusBar::GetPaneTooltip(int nIndex) const { return HasPane(nIndex) ? m_paneTooltips[nIndex] : CString(); }

void CUIStatusBar::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // For a status bar the item id of the draw request is the pane's index, not its command id.
    const int index = static_cast<int>(lpDrawItemStruct->itemID);
    if (!HasPane(index))
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect item(lpDrawItemStruct->rcItem);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const HFONT font = PaneFont(index);
    const HGDIOBJ oldFont = font != nullptr ? ::SelectObject(pDC->m_hDC, font) : nullptr;
    const COLORREF oldColor = pDC->SetTextColor(m_paneColors[index]);
    const CString text = GetPaneText(index);
    const CSize extent = pDC->GetTextExtent(text);
    // Half the spare height goes above the text: a pane 18 high with text 14 high starts it 2
    // pixels down.
    pDC->TextOut(item.left + 2, item.top + (item.Height() - extent.cy) / 2, text);
    // The DC belongs to the caller, so colour, font and background mode are all put back.
    pDC->SetTextColor(oldColor);
    if (oldFont != nullptr)
        ::SelectObject(pDC->m_hDC, oldFont);
    pDC->SetBkMode(oldMode);
}

CStatusBarSkin* CUIStatusBar::GetStatusBarSkin() { return LookupSkinPainter(&CSkin::GetStatusBarSkin, m_pClassicSkin); }

// Works out for each pane bitmap where it lands and which part of it is used. Disabled panes and
// panes without room are left out.
void CUIStatusBar::DrawBitmapPanes(CDC* pDC)
{
    for (int i = 0; i < static_cast<int>(m_paneBitmaps.GetSize()); ++i) {
        const auto* pBitmap = static_cast<const PaneBitmap*>(m_paneBitmaps[i]);
        if (pBitmap == nullptr || (GetPaneStyle(i) & SBPS_DISABLED) != 0)
            continue;
        CRect inner;
        if (!GetPaneInnerRect(i, &inner, FALSE))
            continue;
        const CSize bm = pBitmap->size;
        int top = inner.top;
        int height = bm.cy;
        if (bm.cy > inner.Height())
            height = inner.Height();
        else
            top = inner.top + (inner.Height() - bm.cy) / 2;
        // The spare width decides the placement. In a pane 100 wide, a bitmap 16 wide has slack
        // 84, so centring moves it by 42 and right alignment by 84. With no slack it fills the
        // width and is not moved.
        const int slack = inner.Width() - bm.cx;
        const int width = slack > 0 ? bm.cx : inner.Width();
        CRect drawn(inner.left, top, inner.left + width, top + height);
        const bool crop = pBitmap->nMode >= SBBM_LEFT_CROP && pBitmap->nMode <= SBBM_RIGHT_CROP;
        switch (pBitmap->nMode) {
        case SBBM_STRETCH: drawn = inner; break;
        case SBBM_CENTER:
        case SBBM_CENTER_CROP:
            if (slack > 0)
                drawn.OffsetRect(slack / 2, 0);
            break;
        case SBBM_RIGHT:
        case SBBM_RIGHT_CROP:
            if (slack > 0)
                drawn.OffsetRect(slack, 0);
            break;
        default: break;
        }
        // The crop modes pass only the part that fits, taken from the bitmap's top-left corner, so
        // it is drawn at its own scale. The other modes pass the whole size, so a bitmap too large
        // for the pane is squeezed into it.
        DrawTransparentBitmap(pDC, *pBitmap, drawn, crop ? CSize(width, height) : bm);
    }
}

// Mask where the transparent colour is white, the target under it kept there and the bitmap elsewhere, then the
// source part stretched onto the drawn rectangle.
void CUIStatusBar::DrawTransparentBitmap(CDC* pDC, const PaneBitmap& bitmap, const CRect& target, const CSize& source)
{
    if (target.IsRectEmpty() || source.cx <= 0 || source.cy <= 0)
        return;
    const int w = bitmap.size.cx;
    const int h = bitmap.size.cy;
    const HDC dc = pDC->m_hDC;
    // All the work happens off screen at the bitmap's own scale, and only the finished picture is
    // copied to the target, which avoids flicker.
    const HDC bmpDC = ::CreateCompatibleDC(dc);
    const HDC maskDC = ::CreateCompatibleDC(dc);
    const HDC invDC = ::CreateCompatibleDC(dc);
    const HDC workDC = ::CreateCompatibleDC(dc);
    const HDC copyDC = ::CreateCompatibleDC(dc);
    // One bit per pixel: a blit from a colour DC turns pixels of the source's background colour to
    // 1 and all others to 0. This is how the transparent colour becomes the mask.
    const HBITMAP mask = ::CreateBitmap(w, h, 1, 1, nullptr);
    const HBITMAP inverse = ::CreateBitmap(w, h, 1, 1, nullptr);
    const HBITMAP work = ::CreateCompatibleBitmap(dc, w, h);
    const HBITMAP copy = ::CreateCompatibleBitmap(dc, w, h);
    // After the masking each pixel is black in one of the two pictures: the pane's copy is black
    // where the bitmap shows, and the bitmap's copy is black where it is transparent. Combining
    // them with OR therefore keeps both unchanged. The white background and black text colours
    // make the one-bit masks expand to pure white and black.
    const HGDIOBJ oldBmp = ::SelectObject(bmpDC, bitmap.hBitmap);
    const HGDIOBJ oldMask = ::SelectObject(maskDC, mask);
    const HGDIOBJ oldInv = ::SelectObject(invDC, inverse);
    const HGDIOBJ oldWork = ::SelectObject(workDC, work);
    const HGDIOBJ oldCopy = ::SelectObject(copyDC, copy);

    ::SetBkColor(bmpDC, bitmap.crTransparent);
    ::BitBlt(maskDC, 0, 0, w, h, bmpDC, 0, 0, SRCCOPY);
    ::BitBlt(invDC, 0, 0, w, h, maskDC, 0, 0, NOTSRCCOPY);
    ::SetStretchBltMode(workDC, COLORONCOLOR);
    ::StretchBlt(workDC, 0, 0, source.cx, source.cy, dc, target.left, target.top, target.Width(), target.Height(),
        SRCCOPY);
    ::SetBkColor(workDC, RGB(255, 255, 255));
    ::SetTextColor(workDC, RGB(0, 0, 0));
    ::BitBlt(workDC, 0, 0, w, h, maskDC, 0, 0, SRCAND);
    ::BitBlt(copyDC, 0, 0, w, h, bmpDC, 0, 0, SRCCOPY);
    ::SetBkColor(copyDC, RGB(255, 255, 255));
    ::SetTextColor(copyDC, RGB(0, 0, 0));
    ::BitBlt(copyDC, 0, 0, w, h, invDC, 0, 0, SRCAND);
    ::BitBlt(workDC, 0, 0, w, h, copyDC, 0, 0, SRCPAINT);
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchBlt(dc, target.left, target.top, target.Width(), target.Height(), workDC, 0, 0, source.cx, source.cy,
        SRCCOPY);

    ::SelectObject(bmpDC, oldBmp);
    ::SelectObject(maskDC, oldMask);
    ::SelectObject(invDC, oldInv);
    ::SelectObject(workDC, oldWork);
    ::SelectObject(copyDC, oldCopy);
    // The bitmaps were deselected just before, because GDI does not delete a bitmap that is still
    // selected into a DC.
    for (HBITMAP b : { mask, inverse, work, copy })
        ::DeleteObject(b);
    for (HDC d : { bmpDC, maskDC, invDC, workDC, copyDC })
        ::DeleteDC(d);
}

// Takes client coordinates and returns -1 for a point outside all panes, such as one in the gap
// between two.
int CUIStatusBar::PaneAt(CPoint point) const
{
    for (int i = 0; i < GetCount(); ++i) {
        CRect rect;
        GetItemRect(i, &rect);
        if (rect.PtInRect(point))
            return i;
    }
    return -1;
}

void CUIStatusBar::OnLButtonDblClk(UINT, CPoint point)
{
    const int index = PaneAt(point);
    if (index >= 0 && GetParent() != nullptr)
        GetParent()->SendMessage(WM_UISTATUSBAR_DBLCLK, GetItemID(index), 0);
}

void CUIStatusBar::OnPaint() { GetStatusBarSkin()->DrawStatusBar(this); }

int CUIStatusBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CStatusBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Returning -1 makes Windows abandon the creation of the bar.
    return m_memDC.CreateCompatibleDC(nullptr) ? 0 : -1;
}

void CUIStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CStatusBar::OnSize(nType, cx, cy);
    if (GetCount() == 0)
        return;
    // The panes must be laid out for the new size before their rectangles are read for the
    // invalidation below.
    UpdateAllPanes(TRUE, TRUE);
    for (int i = 0; i < GetCount(); ++i) {
        CRect rect;
        GetItemRect(i, &rect);
        InvalidateRect(&rect, FALSE);
    }
}

BOOL CUIStatusBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest == HTCLIENT) {
        const DWORD pos = ::GetMessagePos();
        // The position is in screen coordinates packed as two signed 16-bit values. The casts to
        // short keep the sign on monitors left of or above the primary one: 0xFFF6 is -10, not
        // 65526.
        CPoint point(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
        ScreenToClient(&point);
        const int index = PaneAt(point);
        if (index >= 0 && HasPane(index) && m_paneCursors[index] != 0) {
            ::SetCursor(reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(m_paneCursors[index])));
            // TRUE ends the cursor processing, so that the class cursor does not replace the
            // pane's.
            return TRUE;
        }
    }
    return CStatusBar::OnSetCursor(pWnd, nHitTest, message);
}

LRESULT CUIStatusBar::OnSetMinHeight(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CStatusBar::OnSetMinHeight(wParam, lParam);
    m_nMinHeight = static_cast<int>(wParam);
    return result;
}

namespace {

// Uses malloc because the framework releases a tooltip's text with free. The result is null when
// memory runs out.
char* HeapCopy(const CString& text)
{
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(n));
    if (copy != nullptr)
        std::memcpy(copy, static_cast<LPCTSTR>(text), n);
    return copy;
}

} // namespace

// Looks for a child window first and then for a pane. With a null pTI only the hit code is
// computed and no text is allocated.
INT_PTR CUIStatusBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    // No tooltip while the left button is down or if it was pressed since the last query.
    if ((::GetAsyncKeyState(VK_LBUTTON) & 0x8001) != 0)
        return -1;
    const INT_PTR child = CStatusBar::OnToolHitTest(point, pTI);
    if (child != -1) {
        // A progress control: its id is its pane's index. A child whose id names no pane has no tooltip here.
        if (!HasPane(static_cast<int>(child)))
            return -1;
        if (pTI != nullptr) {
            pTI->uFlags &= ~static_cast<UINT>(TTF_CENTERTIP | 0x80000000u);
            pTI->lpszText = HeapCopy(m_paneTooltips[child]);
        }
        // In a bar of four panes, the control in pane 2 returns 6, while a hit on a pane itself
        // returns the pane's id.
        return child + GetCount();
    }
    const int index = PaneAt(point);
    if (index < 0)
        return -1;
    if (pTI != nullptr) {
        pTI->hwnd = m_hWnd;
        GetItemRect(index, &pTI->rect);
        pTI->uId = GetItemID(index);
        pTI->lpszText = HeapCopy(m_paneTooltips[index]);
    }
    return GetItemID(index);
}
