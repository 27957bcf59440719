// The shortcut-bar list: options, colours and fonts from its bar, the layout of its items, the geometry that
// painting and hit testing share, and scrolling. The list-view messages it answers itself are in
// UISHBListCtrlMessages.cpp, painting in UISHBListCtrlPaint.cpp, the mouse in UISHBListCtrlInput.cpp.
#include "afx/afx.h"

#include "uikit/shortcutbar/UISHBListCtrl.h"

#include "afx/Dc.h"
#include "afx/ThreadState.h"
#include "uikit/shortcutbar/UIShortcutBar.h"
#include "uikit/skins/ShortcutBarSkin.h"
#include "uikit/toolbars/UICoolToolBar.h"

#include <algorithm>
#include <memory>

IMPLEMENT_DYNCREATE(CUISHBListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CUISHBListCtrl, CListCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MBUTTONDOWN()
    ON_MESSAGE(SCBM_SETGROUP, &CUISHBListCtrl::OnSetGroup)
    ON_MESSAGE(SCBM_GROUPINFOCHANGED, &CUISHBListCtrl::OnGroupInfoChanged)
    ON_MESSAGE(SCBM_BARSTYLECHANGED, &CUISHBListCtrl::OnBarStyleChanged)
    ON_MESSAGE(SCBM_CHECKMOUSEOVER, &CUISHBListCtrl::OnCheckMouseOverMessage)
    ON_MESSAGE(SCBM_APPENDCONTEXTMENU, &CUISHBListCtrl::OnAppendContextMenu)
END_MESSAGE_MAP()

namespace {

constexpr int kInnerMargin = 2; // taken off the client rectangle's top and bottom
// Left between the bottom of one item and the top of the next; a point in it belongs to no item.
constexpr int kItemGap = 6;

// Outside a bar: the extended window style bits that give info tips and hot underlining.
constexpr DWORD kExInfoTips = 0x0400;
constexpr DWORD kExUnderlineHot = 0x0800;

} // namespace

CUISHBListCtrl::CUISHBListCtrl()
{
    m_rectUpButton.SetRectEmpty();
    m_rectDownButton.SetRectEmpty();
    // Called only to fill the cached version; the result is dropped.
    ComCtlVersion();
    ShortcutItemDragData::ClipboardFormat();
}

CUISHBListCtrl::~CUISHBListCtrl()
{
    m_boxes.clear();
    delete m_pItemDragImage;
    // Destroyed here, while the object is still a CUISHBListCtrl, so that this class's own
    // handlers, OnDestroy among them, still run. In a base destructor they would no longer be
    // reached.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

DWORD& CUISHBListCtrl::ComCtlVersionValue()
{
    static DWORD s_version = 0;
    return s_version;
}

DWORD CUISHBListCtrl::ComCtlVersion()
{
    DWORD& version = ComCtlVersionValue();
    // Zero means not asked yet. The major number goes into the high word so that versions compare
    // as plain numbers: 4 and 0 give 0x40000, which is also the value taken when the query fails.
    if (version == 0) {
        DWORD major = 0;
        DWORD minor = 0;
        version = SUCCEEDED(GetComCtlVersion(&major, &minor)) ? MAKELONG(minor, major) : 0x40000;
    }
    return version;
}

BOOL CUISHBListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CListCtrl::Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    Initialize();
    return TRUE;
}

// Reached from Create, or from PreSubclassWindow when the object is attached to an existing
// window. Without the edit control the tool tips and the drop target are not set up either.
BOOL CUISHBListCtrl::Initialize()
{
    if (!CreateEditControl())
        return FALSE;
    EnableToolTips(TRUE);
    if (COleDropTarget* pTarget = GetDropTarget())
        pTarget->Register(this);
    return TRUE;
}

// The native control keeps no view of its own: the view-type bits go, so it never arranges or shows a header.
void CUISHBListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    ::SetWindowLong(m_hWnd, GWL_STYLE, ::GetWindowLong(m_hWnd, GWL_STYLE) & ~LVS_TYPEMASK);
    // While this object is creating its own window, Initialize is left to Create, so that it does
    // not run twice.
    if (AfxGetThreadState().m_pWndCreating != this)
        Initialize();
}

BOOL CUISHBListCtrl::CreateEditControl() { return m_wndEdit.CreateHidden(this); }

COleDropTarget* CUISHBListCtrl::GetDropTarget()
{
    // The owner supplies its own target by writing it through lParam and returning nonzero. Both
    // are needed; otherwise the list's own target is used.
    COleDropTarget* pTarget = nullptr;
    if (SendNotify(SCBN_GETDROPTARGET, -1, reinterpret_cast<LPARAM>(&pTarget)) != 0 && pTarget != nullptr)
        return pTarget;
    return &m_dropTarget;
}

// Goes through the bar when there is one with a window, else straight to the list's owner.
// SetHotItem and MoveItemMark take a nonzero answer as a refusal.
LRESULT CUISHBListCtrl::SendNotify(UINT nCode, int nItem, LPARAM lParam)
{
    if (m_pBar != nullptr && m_pBar->m_hWnd != nullptr)
        return m_pBar->SendNotify(nCode, m_hGroup, nItem, lParam);
    return CUIShortcutBar::NotifyOwner(this, nCode, m_hGroup, nItem, lParam);
}

// ---- options, colours, fonts ------------------------------------------------------------------------------------

DWORD CUISHBListCtrl::GetOptions() const
{
    if (m_pBar != nullptr)
        return m_pBar->GetBarStyle();
    if (m_hWnd == nullptr)
        return 0;
    // Outside a bar the options are put together from the window's styles, so the rest of the
    // class tests SCBS_ bits only. LVS_EDITLABELS with LVS_NOSCROLL, for example, gives
    // SCBS_EDITITEMS and SCBS_NOSCROLLBUTTONS.
    const DWORD dwStyle = GetStyle();
    const DWORD dwExStyle = GetExStyle();
    DWORD dwOptions = 0;
    if (dwStyle & LVS_EDITLABELS)
        dwOptions |= SCBS_EDITITEMS;
    if (dwStyle & LVS_NOSCROLL)
        dwOptions |= SCBS_NOSCROLLBUTTONS;
    if (dwStyle & LVS_SHOWSELALWAYS)
        dwOptions |= SCBS_SHOWACTIVE;
    if (dwExStyle & kExUnderlineHot)
        dwOptions |= SCBS_UNDERLINEHOT;
    if (dwExStyle & kExInfoTips)
        dwOptions |= SCBS_INFOTIPS;
    return dwOptions;
}

int CUISHBListCtrl::GetView() const
{
    if (m_pBar != nullptr)
        return m_pBar->GetGroupView(m_hGroup);
    // PreSubclassWindow strips the view-type bits, and with none set the answer is large icons.
    return m_hWnd != nullptr && (GetStyle() & LVS_TYPEMASK) == LVS_SMALLICON ? SCBV_SMALLICONS : SCBV_LARGEICONS;
}

COLORREF CUISHBListCtrl::GetBkColor() const
{
    if (m_pBar == nullptr)
        return CListCtrl::GetBkColor();
    return m_pBar->GetGroupBkColor(m_hGroup);
}

COLORREF CUISHBListCtrl::GetTextColor() const
{
    if (m_pBar == nullptr)
        return CListCtrl::GetTextColor();
    return m_pBar->GetGroupTextColor(m_hGroup);
}

CImageList* CUISHBListCtrl::GetViewImageList() const
{
    // Null stands for a view without icons, a missing list and a list without a handle alike, so
    // callers need one test.
    const int nView = GetView();
    if (nView != SCBV_LARGEICONS && nView != SCBV_SMALLICONS)
        return nullptr;
    CImageList* pImages = GetImageList(nView == SCBV_LARGEICONS ? LVSIL_NORMAL : LVSIL_SMALL);
    return pImages != nullptr && pImages->GetSafeHandle() != nullptr ? pImages : nullptr;
}

int CUISHBListCtrl::GetItemImage(int nItem) const
{
    CImageList* pImages = GetViewImageList();
    if (pImages == nullptr || nItem < 0 || nItem >= GetItemCount())
        return -1;
    LVITEM item {};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    // An index outside the image list counts as no image, so a result of 0 or more can be passed
    // on to the image list unchecked.
    if (!GetItem(&item) || item.iImage < 0 || item.iImage >= pImages->GetImageCount())
        return -1;
    return item.iImage;
}

// Builds a new font on each call, which the caller's CFont then owns. In a bar it follows the
// group's item font; otherwise it follows the window's font, or DEFAULT_GUI_FONT when WM_GETFONT
// returns null.
void CUISHBListCtrl::MakeFont(CFont& font, BOOL bUnderline) const
{
    LOGFONT lf {};
    if (m_pBar != nullptr) {
        if (const LOGFONT* p = m_pBar->GetGroupItemFont(m_hGroup))
            lf = *p;
    } else {
        HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
        if (hFont == nullptr)
            hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        ::GetObject(hFont, sizeof lf, &lf);
    }
    if (bUnderline)
        lf.lfUnderline = TRUE;
    font.CreateFontIndirect(&lf);
}

// ---- layout -----------------------------------------------------------------------------------------------------

CRect CUISHBListCtrl::InnerRect() const
{
    CRect rect;
    GetClientRect(&rect);
    rect.top += kInnerMargin;
    rect.bottom -= kInnerMargin;
    return rect;
}

// A label measured with the list's font: wrapped and centred below the icon in large icons, one line right of it
// in small icons (the smaller of icon and label moves down to centre the two on each other).
CRect CUISHBListCtrl::CalcLabelRect(CDC* pDC, const CString& text, CRect& icon, int nWidth) const
{
    // Works in coordinates relative to the item's top left corner. An empty result means there is
    // no text or no room for it. The icon is passed by reference because the small-icon branch may
    // move it.
    CRect label;
    label.SetRectEmpty();
    if (text.IsEmpty() || nWidth <= 0)
        return label;
    if (GetView() == SCBV_LARGEICONS) {
        // The 4 pixels are held back while measuring and added again as padding. With nWidth 100,
        // text 50 by 13 and an icon ending at 38, the label becomes (23,38,77,55).
        CRect calc(0, 0, nWidth - 4, 0);
        pDC->DrawText(text, calc, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_CENTER | DT_VCENTER);
        const int w = calc.Width() + 4;
        const int h = calc.Height() + 4;
        const int top = icon.IsRectEmpty() ? 0 : icon.bottom;
        if (w < nWidth)
            label.SetRect((nWidth - w) / 2, top, (nWidth - w) / 2 + w, top + h);
        else
            label.SetRect(0, top, nWidth, top + h);
        return label;
    }
    if (icon.Width() >= nWidth)
        return label;
    CRect calc(0, 0, 0, 0);
    pDC->DrawText(text, calc, DT_CALCRECT | DT_VCENTER);
    const int w = calc.Width() + 4;
    const int h = calc.Height() + 4;
    const int left = icon.IsRectEmpty() ? 2 : icon.right;
    label.SetRect(left, 0, std::min(left + w, nWidth), h);
    // An icon 22 high beside a label 17 high gives -5, so the label moves down 2. With a taller
    // label the icon moves instead.
    const int diff = label.Height() - icon.Height();
    if (!icon.IsRectEmpty()) {
        if (diff > 0)
            icon.OffsetRect(0, diff / 2);
        else
            label.OffsetRect(0, -diff / 2);
    }
    return label;
}

// Rebuilds m_boxes, one entry per item in item order. An item rectangle is in content coordinates,
// as if the list were not scrolled; its icon and label are relative to that item's corner. While
// m_bRedrawOff is set nothing is rebuilt, so the boxes may not match the item count.
void CUISHBListCtrl::CalculateBoundRects()
{
    if (m_bRedrawOff)
        return;
    const int nCount = m_hWnd != nullptr ? GetItemCount() : 0;
    m_boxes.assign(static_cast<size_t>(nCount), ItemBox {});
    m_rectUpButton.SetRectEmpty();
    m_rectDownButton.SetRectEmpty();
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) {
        // With no room to lay out, each item still gets an entry, so indexing by item number stays
        // valid.
        for (ItemBox& box : m_boxes)
            box.item = box.icon = box.label = client;
        return;
    }
    const CRect inner = InnerRect();
    const int nView = GetView();
    const bool bLayOut = nView == SCBV_LARGEICONS || nView == SCBV_SMALLICONS;
    CImageList* pImages = GetViewImageList();
    CClientDC dc(this);
    CFont font;
    MakeFont(font, FALSE);
    CFont* pOldFont = dc.SelectObject(&font);
    int y = inner.top;
    for (int i = 0; i < nCount; ++i) {
        ItemBox& box = m_boxes[static_cast<size_t>(i)];
        box.icon.SetRectEmpty();
        box.label.SetRectEmpty();
        if (bLayOut) {
            const int nImage = GetItemImage(i);
            IMAGEINFO info {};
            if (pImages != nullptr && nImage >= 0 && pImages->GetImageInfo(nImage, &info)) {
                box.icon = info.rcImage;
                // Three pixels of border on each side, then moved to the origin, since rcImage is
                // a position inside the image strip. A 32 by 32 image gives a cell of (0,0,38,38).
                box.icon.InflateRect(3, 3);
                box.icon.OffsetRect(-box.icon.left, -box.icon.top);
            }
            box.label = CalcLabelRect(&dc, GetItemText(i, 0), box.icon, inner.Width());
        }
        int nHeight = 0;
        if (nView == SCBV_LARGEICONS) {
            // The label starts at the icon's bottom, so the heights add up. The icon is centred
            // only now: 38 wide in 100 puts it at 31.
            nHeight = box.icon.Height() + box.label.Height();
            const int spare = inner.Width() - box.icon.Width();
            box.icon.OffsetRect(spare / 2, 0);
        } else {
            // The two stand side by side and one may have been moved down, so the lower bottom
            // counts.
            nHeight = std::max(box.icon.bottom, box.label.bottom);
        }
        box.item.SetRect(inner.left, y, inner.right, y + nHeight);
        // With a first top of 2 and items 40 high, the items take 2 to 42, 48 to 88 and 94 to 134.
        y = box.item.bottom + kItemGap;
    }
    // GDI cannot delete a font that is still selected, and the local font is destroyed before the
    // DC.
    dc.SelectObject(pOldFont);
    // Comes last because the down button depends on the finished boxes.
    CalcScrollButtonRects();
}

// For changes that affect the look of the items; the scroll position is kept.
void CUISHBListCtrl::Relayout()
{
    CalculateBoundRects();
    if (m_hWnd != nullptr)
        Invalidate();
}

void CUISHBListCtrl::OnSize(UINT nType, int cx, int cy)
{
    CListCtrl::OnSize(nType, cx, cy);
    CalculateBoundRects();
}

void CUISHBListCtrl::OnDestroy()
{
    KillTimer(1);
    KillTimer(275);
    // Cleared with the timers, so that neither field names a timer of a destroyed window.
    m_nScrollTimer = 0;
    m_nHoverTimer = 0;
    CListCtrl::OnDestroy();
}

// ---- geometry ---------------------------------------------------------------------------------------------------

BOOL CUISHBListCtrl::GetItemRect(int nItem, LPRECT lpRect, int nCode) const
{
    // Turns a stored box into client coordinates: an item at 48 with the list scrolled by 40 comes
    // out at 8. Code -1, which is not a list-view code, asks for the whole row. On FALSE, lpRect
    // is not written.
    if (!ValidItem(nItem) || lpRect == nullptr)
        return FALSE;
    const ItemBox& box = m_boxes[static_cast<size_t>(nItem)];
    CRect item = box.item;
    item.OffsetRect(-m_ptOrigin.x, -m_ptOrigin.y);
    CRect icon = box.icon;
    icon.OffsetRect(item.left, item.top);
    CRect label = box.label;
    label.OffsetRect(item.left, item.top);
    CRect result;
    switch (nCode) {
    case LVIR_BOUNDS:
        if (box.icon.IsRectEmpty())
            result = label;
        else if (box.label.IsRectEmpty())
            result = icon;
        else
            result.UnionRect(icon, label);
        break;
    case LVIR_ICON: result = icon; break;
    case LVIR_LABEL: result = label; break;
    case -1: result = item; break;
    default: return FALSE;
    }
    *lpRect = result;
    return TRUE;
}

// In content coordinates: all items, or just the part scrolled into view. With an inner area from
// 2 to 98, items ending at 200 and a scroll of 40, these are 2 to 200 and 42 to 138. Without items
// the bottom is 0 and the rectangle is empty.
CRect CUISHBListCtrl::GetViewRect(BOOL bVisibleOnly) const
{
    const CRect inner = InnerRect();
    int nBottom = 0;
    for (const ItemBox& box : m_boxes)
        nBottom = std::max(nBottom, static_cast<int>(box.item.bottom));
    CRect all(inner.left, inner.top, inner.right, nBottom);
    if (!bVisibleOnly)
        return all;
    const int top = inner.top + m_ptOrigin.y;
    return CRect(inner.left, top, inner.right, std::min(nBottom, static_cast<int>(inner.bottom) + m_ptOrigin.y));
}

// Unlike GetViewRect(TRUE) this is not cut off at the last item, so Scroll can measure empty space
// below it.
CRect CUISHBListCtrl::VisibleContent() const
{
    CRect visible = InnerRect();
    visible.OffsetRect(m_ptOrigin);
    return visible;
}

int CUISHBListCtrl::HitTest(CPoint point, int* pPlace, BOOL bIgnoreScrollButtons) const
{
    int nDummy = 0;
    int& nPlace = pPlace != nullptr ? *pPlace : nDummy;
    // The buttons lie over the items, so they are tested first. Their rectangles are kept even
    // when the style turns them off, hence the look at the options.
    if (!bIgnoreScrollButtons && !(GetOptions() & SCBS_NOSCROLLBUTTONS)) {
        if (m_rectUpButton.PtInRect(point)) {
            nPlace = SCBLHT_UPBUTTON;
            return -1;
        }
        if (m_rectDownButton.PtInRect(point)) {
            nPlace = SCBLHT_DOWNBUTTON;
            return -1;
        }
    }
    CPoint content = point + m_ptOrigin;
    // This area ends with the last item, so a click on empty space below the items is reported as
    // LVHT_BELOW, not LVHT_NOWHERE. The latter is left for the gaps between items.
    const CRect visible = GetViewRect(TRUE);
    if (visible.PtInRect(content)) {
        nPlace = LVHT_NOWHERE;
        for (int i = 0; i < static_cast<int>(m_boxes.size()); ++i) {
            const ItemBox& box = m_boxes[static_cast<size_t>(i)];
            if (!box.item.PtInRect(content))
                continue;
            const CPoint local = content - box.item.TopLeft();
            CRect both;
            // The union also covers the space beside the narrower or lower of the two, which is
            // reported as SCBLHT_BETWEEN.
            both.UnionRect(box.icon, box.label);
            if (box.icon.PtInRect(local))
                nPlace = LVHT_ONITEMICON;
            else if (box.label.PtInRect(local))
                nPlace = LVHT_ONITEMLABEL;
            else if (both.PtInRect(local))
                nPlace = SCBLHT_BETWEEN;
            else
                nPlace = SCBLHT_INITEM;
            return i;
        }
        return -1;
    }
    // The flags combine: a point beyond a corner gets two, such as LVHT_TOLEFT with LVHT_ABOVE.
    nPlace = 0;
    if (content.x < visible.left)
        nPlace |= LVHT_TOLEFT;
    else if (content.x >= visible.right)
        nPlace |= LVHT_TORIGHT;
    if (content.y < visible.top)
        nPlace |= LVHT_ABOVE;
    else if (content.y >= visible.bottom)
        nPlace |= LVHT_BELOW;
    return -1;
}

int CUISHBListCtrl::FindNearestItem(const LVFINDINFO* pFindInfo, int nStart) const
{
    const int nCount = static_cast<int>(m_boxes.size());
    if (pFindInfo == nullptr || nCount == 0)
        return -1;
    const CPoint content = CPoint(pFindInfo->pt) + m_ptOrigin;
    int nBest = -1;
    int nBestDistance = 0;
    // True ends the search: the point is level with this item, whatever its x. Otherwise the
    // closest item in the asked direction is remembered. At y 44, between items 2 to 42 and 48 to
    // 88, VK_DOWN finds the second at distance 4. Directions other than up and down leave the
    // distance 0 and match nothing.
    auto consider = [&](int i) {
        const CRect& item = m_boxes[static_cast<size_t>(i)].item;
        if (item.PtInRect(content) || (content.y >= item.top && content.y < item.bottom))
            return true;
        int nDistance = 0;
        if (pFindInfo->vkDirection == VK_UP)
            nDistance = content.y - item.bottom;
        else if (pFindInfo->vkDirection == VK_DOWN)
            nDistance = item.top - content.y;
        if (nDistance > 0 && (nBest < 0 || nDistance < nBestDistance)) {
            nBest = i;
            nBestDistance = nDistance;
        }
        return false;
    };
    // The search starts after nStart, so -1 covers the whole list. LVFI_WRAP adds the items up to
    // and including nStart.
    const int nFirst = std::max(nStart + 1, 0);
    for (int i = nFirst; i < nCount; ++i)
        if (consider(i))
            return i;
    if (pFindInfo->flags & LVFI_WRAP)
        for (int i = 0; i < std::min(nFirst, nCount); ++i)
            if (consider(i))
                return i;
    return nBest;
}

// Gives the item that crosses the top edge of the inner area or, when the edge falls in a gap, the
// next one below. It is -1 when there is none.
int CUISHBListCtrl::GetTopIndex() const
{
    LVFINDINFO find {};
    find.flags = LVFI_NEARESTXY;
    find.pt = POINT { 0, kInnerMargin };
    find.vkDirection = VK_DOWN;
    return FindNearestItem(&find, -1);
}

// ---- scrolling --------------------------------------------------------------------------------------------------

CRect CUISHBListCtrl::GetScrollLimits(int nItem) const
{
    // Gives the content range that Scroll may bring into view. It can reach past the last item, so
    // that nItem can be brought to the top of the list.
    const CRect content = GetViewRect(FALSE);
    const int nHeight = InnerRect().Height();
    CRect limits = content;
    if (m_ptOrigin.y - content.top + content.bottom <= nHeight)
        return limits;
    // The view already reaches the end, so the limit is put at its present bottom and no further
    // scrolling down is possible.
    if (content.Height() <= m_ptOrigin.y + nHeight) {
        limits.bottom = content.top + m_ptOrigin.y + nHeight;
        return limits;
    }
    const int nLast = static_cast<int>(m_boxes.size()) - 1;
    if (!ValidItem(nItem)) {
        nItem = GetTopIndex();
        if (!ValidItem(nItem))
            return limits;
        // A top item that is partly cut off is not the one to line up next; its successor is.
        if (m_boxes[static_cast<size_t>(nItem)].item.top < VisibleContent().top) {
            if (nItem == nLast)
                return limits;
            ++nItem;
        }
    }
    // With height 96, nItem at 48 and the last bottom at 134, the span is 86. The limit grows by
    // 10 to 144, which is exactly 48 + 96.
    const int nSpan = m_boxes[static_cast<size_t>(nLast)].item.bottom - m_boxes[static_cast<size_t>(nItem)].item.top;
    if (nSpan < nHeight)
        limits.bottom += nHeight - nSpan;
    return limits;
}

// Moves by at most dx and dy and returns FALSE when nothing moved. The limits are taken for the
// neighbour of the top item in the scroll direction, so a short tail of the list still stops with
// an item at the top edge.
BOOL CUISHBListCtrl::Scroll(int dx, int dy)
{
    CRect client;
    GetClientRect(&client);
    if (m_boxes.empty() || client.IsRectEmpty())
        return FALSE;
    const int nTop = GetTopIndex();
    const int nLast = static_cast<int>(m_boxes.size()) - 1;
    int nTarget = nTop;
    if (dy < 0)
        nTarget = std::max(0, nTop - 1);
    else if (dy > 0)
        nTarget = std::min(nLast, nTop + 1);
    const CRect limits = GetScrollLimits(nTarget);
    const CRect visible = VisibleContent();
    // Returns the part of the step that fits, not a position. A step of 100 with the view's bottom
    // at 98 and the limit at 144 gives 46.
    auto clamp = [](int d, int nLow, int nHigh, int nLowLimit, int nHighLimit) {
        if (d < 0)
            return nLow <= nLowLimit ? 0 : std::max(d, nLowLimit - nLow);
        if (d > 0)
            return nHigh >= nHighLimit ? 0 : std::min(d, nHighLimit - nHigh);
        return 0;
    };
    dx = clamp(dx, visible.left, visible.right, limits.left, limits.right);
    dy = clamp(dy, visible.top, visible.bottom, limits.top, limits.bottom);
    if (dx == 0 && dy == 0)
        return FALSE;
    m_ptOrigin.Offset(dx, dy);
    // Both buttons depend on m_ptOrigin, so they must be worked out again after it changes.
    CalcScrollButtonRects();
    Invalidate();
    return TRUE;
}

BOOL CUISHBListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    if (!ValidItem(nItem))
        return FALSE;
    const CRect& item = m_boxes[static_cast<size_t>(nItem)].item;
    const CRect visible = GetViewRect(TRUE);
    // An item as tall as the view or taller cannot be shown whole with room to spare, so it is
    // refused unless a part is enough.
    if (item.Height() >= visible.Height() && !bPartialOK)
        return FALSE;
    const bool bPartly = item.bottom > visible.top && item.top < visible.bottom;
    const bool bWholly = item.top >= visible.top && item.bottom <= visible.bottom;
    if (bWholly || (bPartialOK && bPartly))
        return TRUE;
    // Moves by the smallest distance that brings the item in: for a view from 2 to 98 and an item
    // from 94 to 134, that is 36 down.
    if (item.top < visible.top)
        Scroll(0, item.top - visible.top);
    else
        Scroll(0, item.bottom - visible.bottom);
    if (bPartialOK)
        return TRUE;
    // Scroll may have moved less than asked, so the result is measured again.
    const CRect now = GetViewRect(TRUE);
    return item.top >= now.top && item.bottom <= now.bottom;
}

void CUISHBListCtrl::CalcScrollButtonRects()
{
    m_rectUpButton.SetRectEmpty();
    m_rectDownButton.SetRectEmpty();
    if (m_hWnd == nullptr)
        return;
    const CRect inner = InnerRect();
    if (inner.Height() <= 0)
        return;
    // The up button exists once the list is scrolled, the down button while the limits reach below
    // the view. Both sit at the right edge.
    const CSize size = m_pBar != nullptr ? m_pBar->GetScrollButtonSize() : CSize(16, 16);
    if (m_ptOrigin.y != 0)
        m_rectUpButton.SetRect(inner.right - size.cx, inner.top, inner.right, inner.top + size.cy);
    if (m_ptOrigin.y + inner.bottom < GetScrollLimits(-1).bottom)
        m_rectDownButton.SetRect(inner.right - size.cx, inner.bottom - size.cy, inner.right, inner.bottom);
}

// ---- item indexes -----------------------------------------------------------------------------------------------

void CUISHBListCtrl::AdjustIndexesForInsert(int nItem)
{
    // Keeps the remembered indexes on the same items. After an insert at 2, an index of 2 becomes
    // 3 and 1 stays; -1 for none is below any position and stays too.
    for (int* pIndex : { &m_nPressedItem, &m_nActiveItem, &m_nHotItem, &m_nPrevHotItem, &m_nDragItem })
        if (*pIndex >= nItem)
            ++*pIndex;
}

void CUISHBListCtrl::AdjustIndexesForDelete(int nItem)
{
    for (int* pIndex : { &m_nPressedItem, &m_nActiveItem, &m_nHotItem, &m_nPrevHotItem, &m_nDragItem }) {
        // The deleted item's index becomes -1 and later ones move down: after deleting 2, an index
        // of 3 becomes 2. No notification is sent for a mark lost this way.
        if (*pIndex == nItem)
            *pIndex = -1;
        else if (*pIndex > nItem)
            --*pIndex;
    }
}

int CUISHBListCtrl::SetHotItem(int nItem)
{
    if (nItem == m_nHotItem)
        return m_nHotItem;
    // The owner is asked before anything changes and can refuse with a nonzero answer, in which
    // case the old hot item stays.
    if (SendNotify(SCBN_HOTITEM, nItem, 0) != 0)
        return m_nHotItem;
    m_nPrevHotItem = m_nHotItem;
    m_nHotItem = nItem;
    RedrawItemParts(m_nPrevHotItem);
    RedrawItemParts(m_nHotItem);
    return m_nPrevHotItem;
}

int CUISHBListCtrl::SelectItem(int nItem) { return MoveItemMark(m_nPressedItem, SCBN_SELECTITEM, nItem); }

int CUISHBListCtrl::ActivateItem(int nItem) { return MoveItemMark(m_nActiveItem, SCBN_ACTIVATEITEM, nItem); }

// Shared by selecting and activating; nMark refers to the member to change. The returned mark does
// not show whether the owner agreed, so a caller who needs to know must look at the member.
int CUISHBListCtrl::MoveItemMark(int& nMark, UINT nCode, int nItem)
{
    if (nItem == nMark)
        return nMark;
    if (SendNotify(nCode, nItem, 0) != 0)
        return nMark;
    // Read after the notification, since the owner may have moved the mark while answering.
    const int nOld = nMark;
    nMark = nItem;
    RedrawItem(nOld);
    RedrawItem(nItem);
    return nOld;
}

void CUISHBListCtrl::RedrawItem(int nItem)
{
    CRect rect;
    if (m_hWnd != nullptr && GetItemRect(nItem, &rect, -1))
        InvalidateRect(rect, FALSE);
}

// Hot tracking repaints only the icon cell and the label of an item.
void CUISHBListCtrl::RedrawItemParts(int nItem)
{
    CRect rect;
    if (m_hWnd == nullptr)
        return;
    if (GetItemRect(nItem, &rect, LVIR_ICON) && !rect.IsRectEmpty())
        InvalidateRect(rect, FALSE);
    if (GetItemRect(nItem, &rect, LVIR_LABEL) && !rect.IsRectEmpty())
        InvalidateRect(rect, FALSE);
}

// ---- private messages -------------------------------------------------------------------------------------------

LRESULT CUISHBListCtrl::OnSetGroup(WPARAM, LPARAM lParam)
{
    CWnd* pParent = GetParent();
    // Only a parent that is a CUIShortcutBar object is accepted; otherwise the message changes
    // nothing.
    auto* pBar = pParent != nullptr ? DYNAMIC_DOWNCAST(CUIShortcutBar, CWnd::FromHandlePermanent(pParent->m_hWnd))
                                    : nullptr;
    if (pBar != nullptr) {
        m_pBar = pBar;
        m_hGroup = static_cast<UINT>(lParam);
        // View, font and colours now come from the bar's group, so boxes measured before no longer
        // hold.
        CalculateBoundRects();
    }
    return 0;
}

LRESULT CUISHBListCtrl::OnGroupInfoChanged(WPARAM, LPARAM lParam)
{
    if (lParam & SCBGI_VIEW) {
        // Another view gives items other heights, so the old scroll position would point at
        // different items. An appearance change keeps the position.
        m_ptOrigin = CPoint(0, 0);
        Relayout();
    } else if (lParam & SCBGI_APPEARANCE) {
        Relayout();
    }
    return 0;
}

LRESULT CUISHBListCtrl::OnBarStyleChanged(WPARAM, LPARAM lParam)
{
    // Neither style enters into the layout of the items, so their boxes are left alone.
    if (lParam & (SCBS_NODRAGITEM | SCBS_NOSCROLLBUTTONS))
        CalcScrollButtonRects();
    if (lParam & SCBS_NOSCROLLBUTTONS)
        Invalidate();
    return 0;
}
