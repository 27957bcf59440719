// Painting the shortcut-bar list: the background through the bar's painter, each item into a bitmap of its own
// size (icon with its hot, pressed or active frame, then the label), and the two scroll buttons.
#include "afx/afx.h"

#include "afx/Dc.h"
#include "uikit/shortcutbar/UISHBListCtrl.h"
#include "uikit/shortcutbar/UIShortcutBar.h"
#include "uikit/skins/BitmapDC.h"
#include "uikit/skins/ShortcutBarSkin.h"

// Claims the background as erased, because OnPaint fills it itself; erasing first would make the
// list flicker.
BOOL CUISHBListCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CUISHBListCtrl::OnPaint()
{
    CPaintDC dc(this);
    const int nSaved = dc.SaveDC();
    // The buttons are painted first and then cut out of the clip region, so neither the background
    // nor an item can paint over them.
    if (!(GetOptions() & SCBS_NOSCROLLBUTTONS)) {
        DrawScrollButtons(&dc);
        if (!m_rectUpButton.IsRectEmpty())
            dc.ExcludeClipRect(m_rectUpButton);
        if (!m_rectDownButton.IsRectEmpty())
            dc.ExcludeClipRect(m_rectDownButton);
    }
    CRect client;
    GetClientRect(&client);
    CShortcutBarSkin* pSkin = m_pBar != nullptr ? m_pBar->GetShortcutBarSkin() : nullptr;
    const BOOL bCustom = m_pBar != nullptr && m_pBar->HasGroupBkColor(m_hGroup);
    const COLORREF crBk = GetBkColor();

    // A second saved state: the items are cut out only while the background is filled, and
    // restoring it lets them be painted while the buttons stay excluded.
    const int nBackground = dc.SaveDC();
    for (const ItemBox& box : m_boxes) {
        CRect item = box.item;
        // Boxes are in content coordinates; taking off the scroll origin gives client ones. An
        // item at 300 with the origin at 250 is drawn at 50.
        item.OffsetRect(-m_ptOrigin.x, -m_ptOrigin.y);
        if (!item.IsRectEmpty())
            dc.ExcludeClipRect(item);
    }
    if (pSkin != nullptr)
        pSkin->FillBackground(&dc, client, this, bCustom, bCustom ? crBk : 0);
    else
        dc.FillSolidRect(client, crBk);
    dc.RestoreDC(nBackground);

    bool bComplete = true;
    for (int i = 0; i < static_cast<int>(m_boxes.size()); ++i) {
        CRect item = m_boxes[static_cast<size_t>(i)].item;
        item.OffsetRect(-m_ptOrigin.x, -m_ptOrigin.y);
        // Items outside the client area or wholly outside the region to repaint are skipped before
        // a bitmap is made for them.
        if (item.IsRectEmpty() || item.bottom <= client.top || item.top >= client.bottom || !dc.RectVisible(item))
            continue;
        CBitmapDC mem(&dc, item.Width(), item.Height());
        // If no bitmap can be had, painting stops here and the place holder is left out as well.
        if (!mem.IsReady()) {
            bComplete = false;
            break;
        }
        if (pSkin != nullptr)
            pSkin->FillBackground(&mem, item, this, bCustom, bCustom ? crBk : 0);
        else
            mem.FillSolidRect(0, 0, item.Width(), item.Height(), crBk);
        DRAWITEMSTRUCT dis {};
        dis.CtlType = ODT_LISTVIEW;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = 0x20;
        dis.hwndItem = m_hWnd;
        dis.hDC = mem.m_hDC;
        // The item is drawn at (0, 0) of its own bitmap; DrawItem places icon and label relative
        // to this corner.
        dis.rcItem = CRect(0, 0, item.Width(), item.Height());
        DrawItem(&dis);
        // Frame, icon and label reach the screen in one copy, so no half-drawn item is seen.
        dc.BitBlt(item.left, item.top, item.Width(), item.Height(), &mem, 0, 0, SRCCOPY);
    }
    // Comes last so that it lies on top of the items.
    if (bComplete)
        DrawPlaceHolder(&dc);
    dc.RestoreDC(nSaved);
}

void CUISHBListCtrl::DrawItem(DRAWITEMSTRUCT* pDIS)
{
    const int nItem = static_cast<int>(pDIS->itemID);
    // A non-zero answer means the receiver has drawn the item itself. For a drag image it isn't
    // asked, and the list always draws.
    if (!m_bDrawingDragImage && SendNotify(SCBN_DRAWITEM, nItem, reinterpret_cast<LPARAM>(pDIS)) != 0)
        return;
    // Tested after the notice and before m_boxes is indexed; the index comes from the caller's
    // structure.
    if (!ValidItem(nItem))
        return;
    CDC* pDC = CDC::FromHandle(pDIS->hDC);
    const ItemBox& box = m_boxes[static_cast<size_t>(nItem)];
    const CPoint at(pDIS->rcItem.left, pDIS->rcItem.top);
    const DWORD dwOptions = GetOptions();
    const int nView = GetView();
    CImageList* pImages = GetViewImageList();
    const int nImage = GetItemImage(nItem);
    if ((nView == SCBV_LARGEICONS || nView == SCBV_SMALLICONS) && pImages != nullptr && nImage >= 0) {
        CRect icon = box.icon;
        // Icon and label boxes are kept relative to the item's corner, so they work for the screen
        // bitmap and a drag image alike.
        icon.OffsetRect(at);
        icon.DeflateRect(1, 1);
        if (!m_bDrawingDragImage) {
            const COLORREF crBk = GetBkColor();
            // Light and dark edges derive from the background, so the plain frame suits any group
            // colour when there is no skin.
            const COLORREF crLight = CUIShortcutBar::ShiftColorChannels(crBk, 64);
            const COLORREF crDark = CUIShortcutBar::ShiftColorChannels(crBk, -128);
            CShortcutBarSkin* pSkin = m_pBar != nullptr ? m_pBar->GetShortcutBarSkin() : nullptr;
            // Hot comes before active: an item that is both gets the hot frame. Drag images get no
            // frame at all.
            if (nItem == m_nHotItem) {
                const BOOL bPressed = nItem == m_nPressedItem && (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
                // Swapping the light and dark edges makes the pressed item look sunken.
                if (pSkin != nullptr)
                    pSkin->DrawItemFrame(pDC, icon, TRUE, bPressed, this);
                else
                    pDC->Draw3dRect(icon, bPressed ? crDark : crLight, bPressed ? crLight : crDark);
            } else if (nItem == m_nActiveItem && (dwOptions & SCBS_SHOWACTIVE)) {
                if (pSkin != nullptr)
                    pSkin->DrawItemFrame(pDC, icon, FALSE, TRUE, this);
                else
                    pDC->Draw3dRect(icon, crDark, crLight);
            }
        }
        // With the 1 pixel taken off above, the image starts 3 pixels inside its box: a box at 10
        // puts it at 13, clear of the frame.
        icon.DeflateRect(2, 2);
        pImages->Draw(pDC, nImage, icon.TopLeft(), ILD_TRANSPARENT);
    }
    const CString text = GetItemText(nItem, 0);
    if (box.label.IsRectEmpty() || text.IsEmpty())
        return;
    CRect label = box.label;
    label.OffsetRect(at);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetTextColor());
    CFont font;
    // The underline is left out of drag images, though the item being dragged may well be the hot
    // one.
    MakeFont(font, !m_bDrawingDragImage && (dwOptions & SCBS_UNDERLINEHOT) && nItem == m_nHotItem);
    CFont* pOld = pDC->SelectObject(&font);
    // Labels under large icons may wrap and end in an ellipsis; in the other views they stay on
    // one line.
    if (nView == SCBV_LARGEICONS) {
        label.DeflateRect(2, 2);
        pDC->DrawText(text, label, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
    } else {
        pDC->DrawText(text, label, DT_SINGLELINE | DT_VCENTER);
    }
    // The local font must leave the device context before it is destroyed at the end of the
    // method.
    pDC->SelectObject(pOld);
}

void CUISHBListCtrl::DrawScrollButtons(CDC* pDC)
{
    const bool bLeftDown = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    auto draw = [&](CRect rect, UINT nKind, BOOL bScrolling, BOOL bUp) {
        if (rect.IsRectEmpty())
            return;
        UINT nState = nKind;
        // Drawn pushed only while its scrolling runs with the cursor on it, by a held button or by
        // hovering. Sliding off a held button raises it, matching the pause in the scrolling.
        if (bScrolling && CursorOnButton(bUp) && (bLeftDown || m_bHoverScrolling))
            nState |= DFCS_PUSHED;
        pDC->DrawFrameControl(rect, DFC_SCROLL, nState);
    };
    draw(m_rectUpButton, DFCS_SCROLLUP, m_bScrollingUp, TRUE);
    draw(m_rectDownButton, DFCS_SCROLLDOWN, m_bScrollingDown, FALSE);
}
