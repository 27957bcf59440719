// The Office tool-bar painters. Both draw the whole client area into one memory bitmap at the pre-paint stage and
// tell the platform to draw nothing; "Office 2003" swaps the flat fills for its gradients and dots.
#include "uikit/skins/ToolBarSkin.h"

#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "afx/GdiObject.h"
#include "afx/ImageList.h"
#include "uikit/skins/BitmapDC.h"
#include "uikit/skins/NonClientRects.h"
#include "uikit/skins/Skins.h"
#include "uikit/menus/UIMenuBar.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "win/drawstate.h"
#include "win/image.h"
#include "win/input.h"
#include "win/imagelist.h"
#include "win/process.h"
#include "win/sysparams.h"

#include <algorithm>
#include <utility>

namespace {

// Asks the system at each call, so a change of the user's colour scheme shows at the next paint
// with no cached value to refresh.
COLORREF Sys(int n) { return ::GetSysColor(n); }

constexpr DWORD kMaskOverBrush = 0x00B8074A; // where the mask is black the brush, elsewhere the destination

// A drop-down style on the button is not enough: the bar must also carry the extended style that
// gives the arrow its own section. Without that, the whole button acts as the drop-down and no
// space is cut off for an arrow. A null bar also gives false.
bool HasArrows(CUICoolToolBar* pBar, const TBBUTTON& b, DWORD dwExStyle)
{
    return (b.fsStyle & TBSTYLE_DROPDOWN) && (dwExStyle & TBSTYLE_EX_DRAWDDARROWS) && pBar != nullptr;
}

// The bar's window rectangle in its client coordinates.
CRect WindowInClient(CWnd* pBar)
{
    CRect r;
    pBar->GetWindowRect(&r);
    pBar->ScreenToClient(&r);
    return r;
}

} // namespace

// ---- Office XP ----

CRect CToolBarSkinXP::GripperStrip(const RECT& rect, CUICoolToolBar* pBar, int nWidth, int nShift)
{
    CRect r(rect);
    const bool docking = pBar->m_pDockContext != nullptr;
    if (IsHorizontal(pBar)) {
        r.left += 2;
        r.top += 6;
        r.right -= 2;
        r.bottom -= 5;
        if (docking) {
            r.left += 2;
            r.bottom -= 2;
        } else if (pBar->GetBarStyle() & CBRS_BORDER_BOTTOM) {
            // Moves the strip up by 2 without changing its height, to allow for the border at the
            // bottom edge: in a rectangle 26 high it runs from 4 to 19.
            r.top -= 2;
            r.bottom -= 2;
        }
        r.OffsetRect(nShift, 0);
        r.right = r.left + nWidth;
        return r;
    }
    // A vertical bar has the strip lying across its top, so here the left and right margins set
    // the length of the marks and the bottom is replaced by top + nWidth.
    r.left += 3;
    r.top += 4;
    r.right -= 7;
    r.bottom -= 4;
    if (docking)
        r.left += 2;
    else
        r.right += 2;
    r.OffsetRect(0, nShift);
    r.bottom = r.top + nWidth;
    return r;
}

// A floating bar gets no gripper. A docked one gets a strip 3 pixels thick, which DrawGripLines
// fills.
void CToolBarSkinXP::DrawGripper(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar)
{
    if (pBar->GetBarStyle() & CBRS_FLOATING)
        return;
    DrawGripLines(pDC, GripperStrip(rect, pBar, 3, 0), IsHorizontal(pBar));
}

// Draws short lines across the strip on every second pixel. The loops include the far edge, while
// LineTo leaves out its end point, so a horizontal bar's strip from x 4 to 7 gives lines covering
// pixels 4, 5 and 6.
void CToolBarSkinXP::DrawGripLines(CDC* pDC, const RECT& rect, BOOL bHorizontal)
{
    CPen pen(PS_SOLID, 1, m_pScheme->GetGripperColor());
    CPen* pOld = pDC->SelectObject(&pen);
    if (bHorizontal) {
        for (int y = rect.top; y <= rect.bottom; y += 2) {
            pDC->MoveTo(rect.left, y);
            pDC->LineTo(rect.right, y);
        }
    } else {
        for (int x = rect.left; x <= rect.right; x += 2) {
            pDC->MoveTo(x, rect.top);
            pDC->LineTo(x, rect.bottom);
        }
    }
    // The pen is a local object and must be out of the DC before its destructor runs, since GDI
    // cannot delete a selected pen.
    pDC->SelectObject(pOld);
}

// Fills the whole rectangle, then covers the outer two pixels with rings in the face colour, so
// that the toolbar colour seems to start two pixels in. The corner pixels of what remains are
// painted over last: for a rectangle 26 high these lie in rows 2 and 23.
void CToolBarSkinXP::DrawNonClientArea(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar)
{
    CRect r(rect);
    const bool menuBar = dynamic_cast<CUIMenuBar*>(pBar) != nullptr;
    pDC->FillSolidRect(&r, menuBar ? Sys(COLOR_BTNFACE) : m_pScheme->GetToolbarBackgroundColor());
    const COLORREF face = Sys(COLOR_BTNFACE);
    pDC->Draw3dRect(&r, face, face);
    r.DeflateRect(1, 1);
    pDC->Draw3dRect(&r, face, face);
    // Rounded corners.
    r.DeflateRect(1, 1);
    pDC->SetPixel(r.left, r.top, face);
    pDC->SetPixel(r.right - 1, r.top, face);
    pDC->SetPixel(r.left, r.bottom - 1, face);
    pDC->SetPixel(r.right - 1, r.bottom - 1, face);
}

// The shape of the rectangle decides the direction: taller than wide gives a vertical line,
// anything else, a square included, a horizontal one. A rectangle from x 0 to 6 puts the one-pixel
// line at (0 + 6) / 2 - 1 = 2.
void CToolBarSkinXP::DrawSeparator(CDC* pDC, const RECT& rect, CUICoolToolBar*)
{
    const CRect r(rect);
    CRect line;
    if (r.Width() < r.Height()) {
        const int x = (r.left + r.right) / 2 - 1;
        line.SetRect(x, r.top, x + 1, r.bottom);
    } else {
        const int y = (r.top + r.bottom) / 2 - 1;
        line.SetRect(r.left, y, r.right, y + 1);
    }
    pDC->FillSolidRect(&line, m_pScheme->GetSeparatorColor());
}

// Two nested one-pixel frames make a border two pixels thick, drawn inside the rectangle so that
// neighbouring buttons are not touched.
void CToolBarSkinXP::DrawCustomizeFrame(CDC* pDC, const RECT& rect, CUICoolToolBar*)
{
    CRect r(rect);
    const COLORREF text = Sys(COLOR_BTNTEXT);
    pDC->Draw3dRect(&r, text, text);
    r.DeflateRect(1, 1);
    pDC->Draw3dRect(&r, text, text);
}

void CToolBarSkinXP::OnComboBoxPaint(CWnd* pCombo)
{
    if (pCombo == nullptr)
        return;
    // The control handles the message first, because DrawComboBox then paints over what it drew.
    // In the opposite order the standard look would cover the flat one.
    pCombo->Default();
    {
        // Constructing and destroying the paint DC validates whatever is still marked for update.
        // An area left invalid would bring WM_PAINT back again and again. The drawing itself uses
        // a client DC, which is not clipped to the update region.
        CPaintDC validate(pCombo);
    }
    DrawComboBox(pCombo);
}

namespace {

// The cursor over the window, or the focus in it or in one of its children: a hosted control looks hot.
bool IsHotControl(CWnd* pWnd)
{
    // The mouse test uses the window rectangle in screen coordinates, so borders count as well.
    // The focus test includes children because the edit field inside a combo box is a window of
    // its own and holds the focus in place of the combo.
    POINT cursor {};
    CRect window;
    pWnd->GetWindowRect(&window);
    if (::GetCursorPos(&cursor) && window.PtInRect(cursor))
        return true;
    const HWND focus = ::GetFocus();
    return focus != nullptr && (focus == pWnd->m_hWnd || ::IsChild(pWnd->m_hWnd, focus));
}

// The top of the control's parent window, and its height, in coordinates whose origin is the screen point origin.
std::pair<int, int> ParentBand(CWnd* pWnd, CPoint origin)
{
    CRect parent;
    if (CWnd* pParent = pWnd->GetParent())
        pParent->GetWindowRect(&parent);
    else
        pWnd->GetWindowRect(&parent);
    return { parent.top - origin.y, parent.Height() };
}

} // namespace

// The origin must be the screen position of the DC's (0,0): the client corner for a client DC, the
// window corner for a window DC. A mismatch would shift the gradient against that of the bar
// around the control. The fill goes through FillHostedBackground, which the 2003 painter replaces.
void CToolBarSkinXP::FillBehindControl(CDC& dc, CWnd* pControl, const CRect& rect, CPoint origin)
{
    const auto [parentTop, parentHeight] = ParentBand(pControl, origin);
    FillHostedBackground(&dc, rect, parentTop, parentHeight);
}

void CToolBarSkinXP::FrameHot(CDC& dc, const CRect& rect)
{
    CBrush border(m_pScheme->GetHotItemBorderColor());
    dc.FrameRect(&rect, &border);
}

// A flat colour looks the same at any offset, so the parent's top and height are ignored here.
// They matter to the gradient version.
void CToolBarSkinXP::FillHostedBackground(CDC* pDC, const CRect& rect, int, int)
{
    pDC->FillSolidRect(&rect, m_pScheme->GetToolbarBackgroundColor());
}

void CToolBarSkinXP::FillComboButton(CDC* pDC, const CRect& rect, BOOL bPressed)
{
    pDC->FillSolidRect(&rect, bPressed ? m_pScheme->GetPressedItemColor() : m_pScheme->GetHotItemColor());
}

// Paints the combo in its current state straight onto its client area. It can be called outside
// WM_PAINT, and a missing or not yet created window is ignored.
void CToolBarSkinXP::DrawComboBox(CWnd* pCombo)
{
    if (pCombo == nullptr || pCombo->m_hWnd == nullptr)
        return;
    CClientDC dc(pCombo);
    CRect client;
    pCombo->GetClientRect(&client);
    CPoint origin(0, 0);
    pCombo->ClientToScreen(&origin);
    FillBehindControl(dc, pCombo, client, origin);
    // The edit part and the button part as flat boxes, one pixel inside the bar's background.
    const int button = ::GetSystemMetrics(SM_CXVSCROLL);
    // With a client area 100 by 21 and a button 17 wide, the edit box covers x 1 to 82 and the
    // drop box 83 to 99. The column between them keeps the bar's background and separates the two
    // boxes.
    const CRect edit(client.left + 1, client.top + 1, client.right - button - 1, client.bottom - 1);
    const CRect drop(client.right - button, client.top + 1, client.right - 1, client.bottom - 1);
    dc.FillSolidRect(&edit, Sys(COLOR_WINDOW));
    dc.FillSolidRect(&drop, Sys(COLOR_WINDOW));
    COLORREF arrow = Sys(COLOR_BTNTEXT);
    // An open list takes precedence over the hot look: the button gets the pressed fill and a
    // highlight-coloured arrow, and the frames around the two boxes are left out.
    if (pCombo->SendMessage(CB_GETDROPPEDSTATE) != 0) {
        FillComboButton(&dc, drop, TRUE);
        arrow = Sys(COLOR_HIGHLIGHTTEXT);
    } else if (IsHotControl(pCombo)) {
        FillComboButton(&dc, drop, FALSE);
        FrameHot(dc, edit);
        FrameHot(dc, drop);
    }
    // The arrow is built from rows of 5, 3 and 1 pixels, so no font is needed. For the drop box
    // from x 83 to 99 the centre is 91, and the top row covers 89 to 93.
    const CPoint c = drop.CenterPoint();
    dc.FillSolidRect(c.x - 2, c.y - 1, 5, 1, arrow);
    dc.FillSolidRect(c.x - 1, c.y, 3, 1, arrow);
    dc.SetPixel(c.x, c.y + 1, arrow);
}

// Repaints the border zone of an edit control through a window DC, whose origin is the window's
// corner and not the client's. The parent's background goes down first, the window colour one
// pixel inside it, and the frame last if the control is hot.
void CToolBarSkinXP::DrawEditFrame(CWnd* pEdit)
{
    if (pEdit == nullptr || pEdit->m_hWnd == nullptr)
        return;
    CWindowDC dc(pEdit);
    CRect screen;
    pEdit->GetWindowRect(&screen);
    const auto [window, client] = GetNonClientRects(*pEdit);
    // Takes the client area out of the clip region, so the fills below, which cover the full
    // window, reach the border alone and leave the typed text as it is.
    dc.ExcludeClipRect(&client);
    FillBehindControl(dc, pEdit, window, screen.TopLeft());
    CRect inside(window);
    inside.DeflateRect(1, 1);
    dc.FillSolidRect(&inside, Sys(COLOR_WINDOW));
    if (IsHotControl(pEdit))
        FrameHot(dc, window);
}

void CToolBarSkinXP::FillBackground(CDC* pDC, CUICoolToolBar* pBar)
{
    CRect client;
    pBar->GetClientRect(&client);
    const bool menuBar = dynamic_cast<CUIMenuBar*>(pBar) != nullptr;
    pDC->FillSolidRect(&client, menuBar ? Sys(COLOR_BTNFACE) : m_pScheme->GetToolbarBackgroundColor());
}

// Used where a button needs plain background in place of a frame. In this class it is the bar's
// flat colour.
void CToolBarSkinXP::FillButtonBackground(CDC* pDC, const RECT& rect)
{
    pDC->FillSolidRect(&rect, m_pScheme->GetToolbarBackgroundColor());
}

COLORREF CToolBarSkinXP::DisabledTextColor() { return Sys(COLOR_GRAYTEXT); }

// Takes over the bar's painting. The result starts as 0, the default processing, and stays so for
// later stages unless NotifyCustomDraw writes to it. When that call returns false, nothing is
// drawn here.
void CToolBarSkinXP::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult, CUICoolToolBar* pBar)
{
    *pResult = 0;
    if (!NotifyCustomDraw(pNMHDR, pResult, pBar))
        return;
    auto* cd = reinterpret_cast<NMTBCUSTOMDRAW*>(pNMHDR);
    if (cd->nmcd.dwDrawStage != CDDS_PREPAINT)
        return;
    CDC* pTarget = CDC::FromHandle(cd->nmcd.hdc);
    CRect client;
    pBar->GetClientRect(&client);
    // A collapsed bar can have an empty client area, and a bitmap with zero width or height cannot
    // serve as a surface, hence the minimum of 1. The copy at the end still uses the real size.
    CBitmapDC mem(pTarget, std::max(client.Width(), 1), std::max(client.Height(), 1));
    const HFONT hFont = reinterpret_cast<HFONT>(pBar->SendMessage(WM_GETFONT));
    // The bar's font belongs to the control, so it is selected by raw handle and swapped out again
    // before the memory DC goes away. It is not deleted here.
    const HGDIOBJ hOldFont = hFont != nullptr ? ::SelectObject(mem.GetSafeHdc(), hFont) : nullptr;
    FillBackground(&mem, pBar);
    CToolBarCtrl& ctrl = pBar->GetToolBarCtrl();
    const int count = ctrl.GetButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON b {};
        CRect item;
        // The order matters: GetButton fills b before its hidden bit is tested, and a button whose
        // rectangle cannot be had is skipped without ending the loop.
        if (!ctrl.GetButton(i, &b) || (b.fsState & TBSTATE_HIDDEN) || !ctrl.GetItemRect(i, &item))
            continue;
        // A separator that ends a row becomes a line across the bar. With an item 8 wide and its
        // bottom at 30, the strip runs from y 22 to 30 over the client width, and DrawSeparator
        // puts a horizontal line in it. Other separators are drawn when taller than wide; the rest
        // leave their gap blank.
        if (!(b.fsStyle & TBSTYLE_SEP))
            DrawButton(&mem, b, item, pBar, TRUE);
        else if (b.fsState & TBSTATE_WRAP)
            pBar->DrawSeparator(&mem, CRect(client.left, item.bottom - item.Width(), client.right, item.bottom));
        else if (item.Width() < item.Height())
            pBar->DrawSeparator(&mem, item);
        // Marks the button picked in customization, after the button itself so that the frame
        // stays on top. An item hosting a control is left out.
        if (i == pBar->GetCustomizedButton() && !pBar->HasCustomControl(i))
            pBar->DrawCustomizeFrame(&mem, item);
    }
    // Comes after the buttons, because the mark overlaps the edge of one of them.
    DrawInsertMark(&mem, pBar);
    *pResult = CDRF_SKIPDEFAULT;
    pTarget->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    if (hOldFont != nullptr)
        ::SelectObject(mem.GetSafeHdc(), hOldFont);
}

void CToolBarSkinXP::DrawInsertMark(CDC* pDC, CUICoolToolBar* pBar)
{
    // Starting from -1 makes "no mark" the outcome if the message leaves the structure untouched.
    // The flag then chooses the button's right or left edge, and a bar three pixels wide is drawn
    // rightwards from there.
    TBINSERTMARK mark { -1, 0 };
    pBar->SendMessage(TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    CRect item;
    if (mark.iButton < 0 || !pBar->GetToolBarCtrl().GetItemRect(mark.iButton, &item))
        return;
    const int x = (mark.dwFlags & TBIMHT_AFTER) ? item.right : item.left;
    pDC->FillSolidRect(x, item.top, 3, item.Height(), Sys(COLOR_BTNTEXT));
}

// Picks one look per button; the first matching branch wins. A checked button under the mouse gets
// the pressed look, while one that is pressed and checked but not hot looks merely checked.
// Disabled is tested after these, so it applies when none of them holds. With bDrawFrame FALSE,
// just the image and text are drawn and the caller answers for the background.
void CToolBarSkinXP::DrawButton(CDC* pDC, const TBBUTTON& b, const RECT& rect, CUICoolToolBar* pBar, BOOL bDrawFrame)
{
    CToolBarCtrl& ctrl = pBar->GetToolBarCtrl();
    const DWORD ex = ctrl.GetExtendedStyle();
    // Both calls give -1 when there is nothing to report: no hot item, or a command not on the
    // bar. Without the second test those two would match and an unknown button would count as hot.
    const bool hot = ctrl.GetHotItem() == pBar->CommandToIndex(static_cast<UINT>(b.idCommand))
        && pBar->CommandToIndex(static_cast<UINT>(b.idCommand)) >= 0;
    const bool pressed = (b.fsState & TBSTATE_PRESSED) != 0;
    const bool checked = (b.fsState & TBSTATE_CHECKED) != 0;
    const bool disabled = !(b.fsState & TBSTATE_ENABLED);
    // The text colours come from the scheme when it is a CSkinXP; for another type the cast gives
    // null and the system colours are used.
    auto* pXP = dynamic_cast<CSkinXP*>(m_pScheme);
    const COLORREF buttonText = pXP != nullptr ? pXP->GetButtonTextColor() : Sys(COLOR_BTNTEXT);
    const COLORREF highlightText = pXP != nullptr ? pXP->GetHighlightTextColor() : Sys(COLOR_HIGHLIGHTTEXT);
    // This branch changes the bar as well as drawing: the remembered command is reset during
    // painting. The button gets plain background instead of a frame, and its image keeps the
    // raised look with a shadow.
    if (b.idCommand == pBar->GetDroppedDownCommand()) {
        pBar->ResetDroppedDownCommand();
        if (bDrawFrame)
            FillButtonBackground(pDC, rect);
        DrawButtonImage(pDC, b, ex, rect, TRUE, TRUE, FALSE, pBar);
        DrawButtonText(pDC, b, ex, rect, buttonText, pBar);
    } else if ((pressed || checked) && hot) {
        if (bDrawFrame)
            DrawButtonFrame(pDC, b, ex, rect, Frame::Pressed, pBar);
        DrawButtonImage(pDC, b, ex, rect, FALSE, TRUE, FALSE, pBar);
        DrawButtonText(pDC, b, ex, rect, highlightText, pBar);
    } else if (checked) {
        if (bDrawFrame)
            DrawButtonFrame(pDC, b, ex, rect, Frame::Checked, pBar);
        DrawButtonImage(pDC, b, ex, rect, FALSE, FALSE, FALSE, pBar);
        DrawButtonText(pDC, b, ex, rect, buttonText, pBar);
    } else if (hot) {
        if (bDrawFrame)
            DrawButtonFrame(pDC, b, ex, rect, Frame::Hot, pBar);
        DrawButtonImage(pDC, b, ex, rect, TRUE, TRUE, FALSE, pBar);
        DrawButtonText(pDC, b, ex, rect, buttonText, pBar);
    } else if (pressed) {
        if (bDrawFrame) {
            CRect inner(rect);
            inner.DeflateRect(0, 1);
            FillButtonBackground(pDC, inner);
        }
        DrawButtonImage(pDC, b, ex, rect, TRUE, TRUE, FALSE, pBar);
        DrawButtonText(pDC, b, ex, rect, buttonText, pBar);
    } else if (disabled) {
        DrawButtonImage(pDC, b, ex, rect, FALSE, FALSE, TRUE, pBar);
        DrawButtonText(pDC, b, ex, rect, DisabledTextColor(), pBar);
    } else {
        DrawButtonImage(pDC, b, ex, rect, FALSE, FALSE, FALSE, pBar);
        DrawButtonText(pDC, b, ex, rect, buttonText, pBar);
    }
}

// Fills one pixel inside the button, then draws the border, so the frame's edge is never overlaid
// by the fill.
void CToolBarSkinXP::DrawButtonFrame(CDC* pDC, const TBBUTTON& b, DWORD dwExStyle, const RECT& rect, Frame frame,
    CUICoolToolBar* pBar)
{
    const COLORREF fill = frame == Frame::Pressed ? m_pScheme->GetPressedItemColor()
        : frame == Frame::Checked                 ? m_pScheme->GetCheckedItemColor()
                                                  : m_pScheme->GetHotItemColor();
    CRect r(rect);
    CRect inside(r);
    inside.DeflateRect(1, 1);
    pDC->FillSolidRect(&inside, fill);
    // A text-only drop-down without its own arrow section gets a border one pixel lower at the top
    // and higher at the bottom. For a button from y 0 to 22 the border runs from 1 to 21 and
    // covers the outermost rows of the fill.
    if (b.iBitmap == -1 && (b.fsStyle & TBSTYLE_DROPDOWN) && !(dwExStyle & TBSTYLE_EX_DRAWDDARROWS))
        r.DeflateRect(0, 1);
    CBrush border(m_pScheme->GetHotItemBorderColor());
    pDC->FrameRect(&r, &border);
    if (HasArrows(pBar, b, dwExStyle)) {
        const CRect arrow = GetDropDownArrowRect(pDC, r);
        pDC->FrameRect(&arrow, &border);
    }
}

// Marlett is the system's symbol font, in which "6" is the down arrow. The section is as wide as
// the measured glyph plus 4: a glyph 11 wide on a button ending at 40 gives 25 to 40. Frame, image
// and text all call this, so their split stays in the same place.
CRect CToolBarSkinXP::GetDropDownArrowRect(CDC* pDC, const RECT& button)
{
    CFont font;
    font.CreatePointFont(80, "Marlett");
    CFont* pOld = pDC->SelectObject(&font);
    CRect text(0, 0, 0, 0);
    pDC->DrawText("6", 1, &text, DT_CALCRECT);
    pDC->SelectObject(pOld);
    return CRect(button.right - (text.Width() + 4), button.top, button.right, button.bottom);
}

// The rectangle is the image's place inside the list's bitmap, so its width and height are what
// callers can use, not its position. An unknown command, a missing list or a bad index gives an
// empty rectangle, which callers take as "no image".
CRect CToolBarSkinXP::GetImageRect(int nCommand, CUICoolToolBar* pBar)
{
    const int index = pBar->CommandToIndex(static_cast<UINT>(nCommand));
    TBBUTTON b {};
    const auto hList = reinterpret_cast<HIMAGELIST>(pBar->SendMessage(TB_GETIMAGELIST));
    IMAGEINFO info {};
    if (index < 0 || !pBar->GetToolBarCtrl().GetButton(index, &b) || b.iBitmap < 0 || hList == nullptr
        || !::ImageList_GetImageInfo(hList, b.iBitmap, &info))
        return CRect(0, 0, 0, 0);
    return CRect(info.rcImage);
}

// Draws the arrow glyph first, then places the image in what is left of the button. A button
// without an image, or one on a menu bar, leaves at once, before its arrow.
void CToolBarSkinXP::DrawButtonImage(CDC* pDC, const TBBUTTON& b, DWORD dwExStyle, const RECT& rect, BOOL bShadow,
    BOOL bHotImage, BOOL bDisabledImage, CUICoolToolBar* pBar)
{
    if (b.iBitmap == -1 || dynamic_cast<CUIMenuBar*>(pBar) != nullptr)
        return;
    CRect r(rect);
    if (HasArrows(pBar, b, dwExStyle)) {
        const CRect arrow = GetDropDownArrowRect(pDC, r);
        r.right = arrow.left;
        CFont font;
        font.CreatePointFont(80, "Marlett");
        CFont* pOld = pDC->SelectObject(&font);
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        CRect glyph(arrow);
        pDC->DrawText("6", 1, &glyph, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        pDC->SetBkMode(oldMode);
        pDC->SelectObject(pOld);
    }
    const CRect image = GetImageRect(b.idCommand, pBar);
    if (image.IsRectEmpty())
        return; // an index the list does not have draws nothing
    const int w = image.Width(), h = image.Height();
    const int index = pBar->CommandToIndex(static_cast<UINT>(b.idCommand));
    const bool hasText = !pBar->GetButtonText(index).IsEmpty();
    const bool list = (pBar->GetStyle() & TBSTYLE_LIST) != 0;
    int x = 0, y = 0;
    // Without text the image is centred both ways. In list style it sits 3 pixels from the left
    // with the text beside it, otherwise 3 pixels from the top with the text below. DrawButtonText
    // relies on these same offsets.
    if (!hasText) {
        x = r.left + (r.Width() - w) / 2;
        y = r.top + (r.Height() - h) / 2;
    } else if (list) {
        x = r.left + 3;
        y = r.top + (r.Height() - h) / 2;
    } else {
        x = r.left + (r.Width() - w) / 2;
        y = r.top + 3;
    }
    const auto hNormal = reinterpret_cast<HIMAGELIST>(pBar->SendMessage(TB_GETIMAGELIST));
    if (bDisabledImage) {
        const auto hDisabled = reinterpret_cast<HIMAGELIST>(pBar->SendMessage(TB_GETDISABLEDIMAGELIST));
        if (hDisabled != nullptr) {
            ::ImageList_Draw(hDisabled, b.iBitmap, pDC->GetSafeHdc(), x, y, ILD_TRANSPARENT);
            return;
        }
        // With no list of disabled images, the normal image is turned into an icon and drawn as a
        // one-colour shape in the disabled text colour. ImageList_GetIcon creates a new icon that
        // the caller owns, so it is destroyed after drawing.
        const HICON hIcon = ::ImageList_GetIcon(hNormal, b.iBitmap, ILD_NORMAL);
        if (hIcon == nullptr)
            return;
        CBrush brush(DisabledTextColor());
        ::DrawState(pDC->GetSafeHdc(), static_cast<HBRUSH>(brush.GetSafeHandle()), nullptr,
            reinterpret_cast<LPARAM>(hIcon), 0, x, y, 0, 0, DST_ICON | DSS_MONO);
        ::DestroyIcon(hIcon);
        return;
    }
    HIMAGELIST hList = hNormal;
    if (bHotImage) {
        // A bar without hot images keeps the normal list, so hot buttons still show a picture.
        if (const auto hHot = reinterpret_cast<HIMAGELIST>(pBar->SendMessage(TB_GETHOTIMAGELIST)))
            hList = hHot;
    }
    if (bShadow) {
        CBrush shadow(Sys(COLOR_BTNSHADOW));
        CBrush* pOldBrush = pDC->SelectObject(&shadow);
        // A monochrome mask takes the DC's background colour for its set bits. White there makes
        // the raster operation leave the surroundings alone, and the brush colours just the
        // image's shape.
        const COLORREF oldBk = pDC->SetBkColor(RGB(255, 255, 255));
        IMAGELISTDRAWPARAMS p {};
        p.cbSize = sizeof p;
        p.himl = hList;
        p.i = b.iBitmap;
        p.hdcDst = pDC->GetSafeHdc();
        // The shadow goes one pixel down and right and the image one pixel up and left, two pixels
        // apart in all: for x = 10 the shadow is at 11 and the image at 9. The shadow must be
        // drawn first, as the image overlaps it.
        p.x = x + 1;
        p.y = y + 1;
        p.rgbBk = CLR_DEFAULT;
        p.rgbFg = CLR_DEFAULT;
        p.fStyle = ILD_MASK | ILD_ROP;
        p.dwRop = kMaskOverBrush;
        ::ImageList_DrawIndirect(&p);
        pDC->SetBkColor(oldBk);
        pDC->SelectObject(pOldBrush);
        x -= 1;
        y -= 1;
    }
    ::ImageList_Draw(hList, b.iBitmap, pDC->GetSafeHdc(), x, y, ILD_TRANSPARENT);
}

void CToolBarSkinXP::DrawButtonText(CDC* pDC, const TBBUTTON& b, DWORD dwExStyle, const RECT& rect, COLORREF crText,
    CUICoolToolBar* pBar)
{
    const int index = pBar->CommandToIndex(static_cast<UINT>(b.idCommand));
    auto* pMenuBar = dynamic_cast<CUIMenuBar*>(pBar);
    // A menu bar's drop-down items take their caption from the menu bar itself, whose item numbers
    // start at 0 while the commands start at 1. Other buttons use the text stored in the toolbar.
    const CString text = pMenuBar != nullptr && (b.fsStyle & TBSTYLE_DROPDOWN) && !HasArrows(pBar, b, dwExStyle)
        ? pMenuBar->GetItemText(b.idCommand - 1)
        : pBar->GetButtonText(index);
    if (text.IsEmpty())
        return;
    CRect r(rect);
    if (HasArrows(pBar, b, dwExStyle))
        r.right = GetDropDownArrowRect(pDC, r).left;
    const CRect image = GetImageRect(b.idCommand, pBar);
    const bool list = (pBar->GetStyle() & TBSTYLE_LIST) != 0;
    // Keeps the text clear of the image. For a 16 by 16 image in list style, the image covers 3 to
    // 19 and the text starts at 22. With the text below, it starts at 16 + 1 + 3 = 20. With no
    // image the size is 0 and just the margins remain.
    if (list) {
        r.left += image.Width() + 6;
        r.right -= 3;
    } else {
        r.top += image.Height() + 1;
        r.DeflateRect(3, 3);
    }
    UINT format = DT_WORDBREAK | DT_END_ELLIPSIS;
    // DT_VCENTER works for single-line text alone, so list-style captions are centred vertically
    // when the bar is set to one text row.
    if (pBar->SendMessage(TB_GETTEXTROWS) == 1)
        format |= DT_SINGLELINE;
    format |= list ? DT_VCENTER : DT_CENTER;
    // One save and restore undoes the colour, the background mode and the font together, so the
    // next button starts from the same DC state.
    const int saved = pDC->SaveDC();
    pDC->SetTextColor(crText);
    pDC->SetBkMode(TRANSPARENT);
    if (const auto hFont = reinterpret_cast<HFONT>(pBar->SendMessage(WM_GETFONT)))
        ::SelectObject(pDC->GetSafeHdc(), hFont);
    pDC->DrawText(text, &r, format);
    pDC->RestoreDC(saved);
}

// ---- Office 2003 ----

CToolBarSkin2003::CToolBarSkin2003(CSkin2003* pSkin) : CToolBarSkinXP(pSkin), m_pSkin(pSkin) { }

COLORREF CToolBarSkin2003::DisabledTextColor() { return m_pScheme->GetDisabledTextColor(); }

void CToolBarSkin2003::DrawGripper(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar)
{
    if (pBar->GetBarStyle() & CBRS_FLOATING)
        return;
    m_pSkin->DrawGripDots(pDC, GripperStrip(rect, pBar, 2, 1), IsHorizontal(pBar));
}

// The caption band runs across the whole frame so that neighbouring bars join up; dy moves it from window to the
// coordinates drawn in. FALSE for a bar in no dock bar.
BOOL CToolBarSkin2003::FillCaptionBand(CDC* pDC, CUICoolToolBar* pBar, int nHeight, CPoint offset)
{
    // A bar without a dock bar or a parent frame has nothing to line up with. FALSE tells the
    // caller that nothing was painted and that it must fill the area itself.
    CFrameWnd* pFrame = pBar->GetParentFrame();
    if (pBar->m_pDockBar == nullptr || pFrame == nullptr)
        return FALSE;
    CRect frame;
    pFrame->GetWindowRect(&frame);
    CRect bar;
    pBar->GetWindowRect(&bar);
    const int width = std::max(::GetSystemMetrics(SM_CXSCREEN), frame.Width());
    // With the frame at screen x 100 and the bar at 160, the band starts at -60 in the bar's
    // window, so the same screen column gets the same colour in each bar. At a width of 1920 the
    // gradient covers -60 to 900 and the light colour the rest to 1860.
    const int left = frame.left - bar.left + offset.x;
    const CRect band(left, offset.y, left + width, offset.y + nHeight);
    const CRect half(band.left, band.top, band.left + band.Width() / 2, band.bottom);
    const CRect rest(half.right, band.top, band.right, band.bottom);
    const COLORREF dark = m_pSkin->GetCaptionGradientDarkColor();
    const COLORREF light = m_pSkin->GetCaptionGradientLightColor();
    // The top bit of GetVersion is set on the Windows 95 family. Those systems get the gradient
    // through GradientFillBands, the others through GradientFill.
    if (static_cast<LONG>(::GetVersion()) < 0)
        m_pSkin->GradientFillBands(pDC, half, dark, light, FALSE);
    else
        m_pSkin->GradientFill(pDC, half, dark, light, FALSE);
    pDC->FillSolidRect(&rest, light);
    return TRUE;
}

void CToolBarSkin2003::DrawNonClientArea(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar)
{
    const CRect r(rect);
    if (!FillCaptionBand(pDC, pBar, r.Height(), CPoint(0, 0)))
        pDC->FillSolidRect(&r, m_pScheme->GetFaceColor());
    // A menu bar shows the caption band alone, with no gradient panel on top.
    if (dynamic_cast<CUIMenuBar*>(pBar) != nullptr)
        return;
    CRect inner(r);
    inner.DeflateRect(2, 2);
    if (inner.IsRectEmpty())
        return;
    // The four corner pixels are read after the band is painted and before the gradient covers
    // them, then put back. That rounds the panel with whatever colour lies behind each corner,
    // which varies along the band.
    const COLORREF corners[4] = { pDC->GetPixel(inner.left, inner.top), pDC->GetPixel(inner.right - 1, inner.top),
        pDC->GetPixel(inner.left, inner.bottom - 1), pDC->GetPixel(inner.right - 1, inner.bottom - 1) };
    m_pSkin->GradientFill(pDC, inner, m_pSkin->GetBarGradientLightColor(), m_pSkin->GetBarGradientDarkColor(),
        IsHorizontal(pBar));
    pDC->SetPixel(inner.left, inner.top, corners[0]);
    pDC->SetPixel(inner.right - 1, inner.top, corners[1]);
    pDC->SetPixel(inner.left, inner.bottom - 1, corners[2]);
    pDC->SetPixel(inner.right - 1, inner.bottom - 1, corners[3]);
}

// Draws a line shortened by 4 pixels at each end, with a white copy one pixel right and down that
// makes it look engraved. In a rectangle 6 by 22 the dark line is at x 2 from y 4 to 18, the white
// one at x 3 from 5 to 19. A length of 8 or less leaves nothing to draw.
void CToolBarSkin2003::DrawSeparator(CDC* pDC, const RECT& rect, CUICoolToolBar*)
{
    const CRect r(rect);
    CRect line;
    if (r.Width() < r.Height()) {
        const int x = (r.left + r.right) / 2 - 1;
        line.SetRect(x, r.top + 4, x + 1, r.bottom - 4);
    } else {
        const int y = (r.top + r.bottom) / 2 - 1;
        line.SetRect(r.left + 4, y, r.right - 4, y + 1);
    }
    if (line.IsRectEmpty())
        return;
    pDC->FillSolidRect(&line, m_pScheme->GetSeparatorColor());
    line.OffsetRect(1, 1);
    pDC->FillSolidRect(&line, RGB(255, 255, 255));
}

void CToolBarSkin2003::FillHostedBackground(CDC* pDC, const CRect& rect, int nParentTop, int nParentHeight)
{
    // The bar's gradient runs over the bar's whole height, so a control shows the part behind it.
    const CRect band(rect.left, nParentTop, rect.right, nParentTop + nParentHeight);
    CRect visible;
    if (!visible.IntersectRect(&band, &rect))
        return;
    // The gradient is computed over the full band and clipped to the control. Filling just the
    // control's rectangle would squeeze all the colours into it and show a seam against the bar.
    // Restoring the DC removes the clip, which would otherwise limit the caller's later drawing.
    pDC->SaveDC();
    pDC->IntersectClipRect(&visible);
    m_pSkin->GradientFill(pDC, band, m_pSkin->GetBarGradientLightColor(), m_pSkin->GetBarGradientDarkColor(), TRUE);
    pDC->RestoreDC(-1);
}

// The pressed gradient runs from dark to light, the reverse of the hot one, just as
// DrawButtonFrame does for buttons.
void CToolBarSkin2003::FillComboButton(CDC* pDC, const CRect& rect, BOOL bPressed)
{
    if (bPressed)
        m_pSkin->GradientFill(pDC, rect, m_pSkin->GetPressedGradientDarkColor(),
            m_pSkin->GetPressedGradientLightColor(), TRUE);
    else
        m_pSkin->GradientFill(pDC, rect, m_pSkin->GetHotGradientLightColor(), m_pSkin->GetHotGradientDarkColor(),
            TRUE);
}

void CToolBarSkin2003::FillBackground(CDC* pDC, CUICoolToolBar* pBar)
{
    if (dynamic_cast<CUIMenuBar*>(pBar) != nullptr) {
        // The area covers the window, not just the client part, and its corner is usually negative
        // in client coordinates. Passing that corner as the offset keeps the band in step with the
        // one DrawNonClientArea paints around it.
        const CRect window = WindowInClient(pBar);
        if (!FillCaptionBand(pDC, pBar, window.Height(), window.TopLeft()))
            pDC->FillSolidRect(&window, m_pScheme->GetFaceColor());
        return;
    }
    // Spreads the gradient over the window's extent too, so the client area shows its middle part
    // and the colours do not start afresh at the client edge.
    m_pSkin->GradientFill(pDC, WindowInClient(pBar), m_pSkin->GetBarGradientLightColor(),
        m_pSkin->GetBarGradientDarkColor(), IsHorizontal(pBar));
}

// Uses the same geometry as the XP frame, with a gradient in place of the flat fill. Since the
// border and arrow section are drawn here as well, a change to the layout in one version has to be
// made in both.
void CToolBarSkin2003::DrawButtonFrame(CDC* pDC, const TBBUTTON& b, DWORD dwExStyle, const RECT& rect, Frame frame,
    CUICoolToolBar* pBar)
{
    COLORREF top = 0, bottom = 0;
    if (frame == Frame::Pressed) {
        top = m_pSkin->GetPressedGradientDarkColor();
        bottom = m_pSkin->GetPressedGradientLightColor();
    } else if (frame == Frame::Checked) {
        top = m_pSkin->GetCheckedGradientLightColor();
        bottom = m_pSkin->GetCheckedGradientDarkColor();
    } else {
        top = m_pSkin->GetHotGradientLightColor();
        bottom = m_pSkin->GetHotGradientDarkColor();
    }
    CRect r(rect);
    CRect inside(r);
    inside.DeflateRect(1, 1);
    m_pSkin->GradientFill(pDC, inside, top, bottom, TRUE);
    if (b.iBitmap == -1 && (b.fsStyle & TBSTYLE_DROPDOWN) && !(dwExStyle & TBSTYLE_EX_DRAWDDARROWS))
        r.DeflateRect(0, 1);
    CBrush border(m_pScheme->GetHotItemBorderColor());
    pDC->FrameRect(&r, &border);
    if (HasArrows(pBar, b, dwExStyle)) {
        const CRect arrow = GetDropDownArrowRect(pDC, r);
        pDC->FrameRect(&arrow, &border);
    }
}

// Draws the close, restore and minimize boxes that a maximized child window places on the menu
// bar. The close rectangle stands for all three: while it is empty, none of them is drawn. A null
// DC is accepted, but pMenuBar must be valid.
void CToolBarSkinXP::DrawMenuBarButtons(CDC* pDC, CUIMenuBar* pMenuBar)
{
    if (pDC == nullptr || pMenuBar->GetMaximizedChild() == nullptr || pMenuBar->GetCloseRect().IsRectEmpty())
        return;
    const COLORREF face = Sys(COLOR_BTNFACE);
    m_pScheme->DrawFrameButton(pDC, pMenuBar->GetCloseRect(), DFCS_CAPTIONCLOSE, FALSE, FALSE, face, pMenuBar);
    m_pScheme->DrawFrameButton(pDC, pMenuBar->GetRestoreRect(), DFCS_CAPTIONRESTORE, FALSE, FALSE, face, pMenuBar);
    m_pScheme->DrawFrameButton(pDC, pMenuBar->GetMinimizeRect(), DFCS_CAPTIONMIN, FALSE, FALSE, face, pMenuBar);
}
