// The painters' common start and the "Classic" tool-bar painter: the platform draws the buttons, the painter adds
// the bar's own state colours and the separators old flat bars lack.
#include "uikit/skins/ToolBarSkin.h"

#include "afx/Dc.h"
#include "afx/DockBar.h"
#include "afx/FrameWnd.h"
#include "afx/GdiObject.h"
#include "uikit/menus/UIMenuBar.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "win/sysparams.h"

// Offers the drawing to the bar's owner before the painter touches it. The block lives on this
// stack, so the receiver must answer within SendMessage and keep no pointer to it. TRUE means the
// painter carries on.
BOOL CToolBarSkin::NotifyCustomDraw(NMHDR* pNMHDR, LRESULT* pResult, CUICoolToolBar* pBar)
{
    // A floating bar reports to its top-level parent, a docked one to its parent frame. With
    // neither, nobody can take over and the painter draws.
    CWnd* pReceiver = pBar->IsFloating() ? pBar->GetTopLevelParent() : pBar->GetParentFrame();
    if (pReceiver == nullptr)
        return TRUE;
    NMCTBCUSTOMDRAW block {};
    block.hdr.hwndFrom = pNMHDR->hwndFrom;
    block.hdr.idFrom = pNMHDR->idFrom;
    block.hdr.code = CTBN_CUSTOMDRAW;
    block.pCustomDraw = reinterpret_cast<NMTBCUSTOMDRAW*>(pNMHDR);
    block.lResult = 0;
    block.bContinue = TRUE;
    pReceiver->SendMessage(WM_NOTIFY, pNMHDR->idFrom, reinterpret_cast<LPARAM>(&block));
    // On this path *pResult stays untouched, so the caller must have set it beforehand.
    if (block.bContinue)
        return TRUE;
    *pResult = block.lResult;
    return FALSE;
}

BOOL CToolBarSkin::IsHorizontal(CUICoolToolBar* pBar) { return (pBar->GetBarStyle() & CBRS_ORIENT_HORZ) != 0; }

namespace {

COLORREF Sys(int n) { return ::GetSysColor(n); }

// The colour group of a custom-draw item state: selected, checked, hot or default.
int ColourState(UINT itemState)
{
    // The order decides mixed states. Checked and hot together must be tested before checked
    // alone, or they would end as stateChecked. Checked and pressed without hot gives
    // stateChecked, because that test precedes the one for CDIS_SELECTED.
    if ((itemState & CDIS_CHECKED) && (itemState & CDIS_HOT))
        return CUICoolToolBar::stateSelected;
    if (itemState & CDIS_CHECKED)
        return CUICoolToolBar::stateChecked;
    if (itemState & CDIS_SELECTED)
        return CUICoolToolBar::stateSelected;
    if (itemState & CDIS_HOT)
        return CUICoolToolBar::stateHot;
    return CUICoolToolBar::stateDefault;
}

} // namespace

// Draws two raised bars, each 3 pixels thick, touching each other. For a horizontal bar with a
// dock context and rect (0, 0, 100, 26), r becomes (3, 2, 99, 24), so the bars span x 3 to 6 and 6
// to 9, y 2 to 24.
void CToolBarSkinClassic::DrawGripper(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar)
{
    const DWORD style = pBar->GetBarStyle();
    if (style & CBRS_FLOATING)
        return;
    const bool docking = pBar->m_pDockContext != nullptr;
    CRect r(rect);
    if (IsHorizontal(pBar)) {
        r.DeflateRect(1, 1);
        r.OffsetRect(0, 1);
        if (docking) {
            r.left += 2;
            r.bottom -= 2;
        } else if (style & CBRS_BORDER_BOTTOM) {
            r.top -= 2;
            r.bottom -= 2;
        }
        r.right = r.left + 3;
        pDC->Draw3dRect(&r, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW));
        r.OffsetRect(3, 0);
        pDC->Draw3dRect(&r, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW));
        return;
    }
    // The vertical case stacks the bars. With a dock context, rect (0, 0, 26, 100) gives x 2 to 24
    // and y 2 to 5, then 5 to 8. Without one they span x 0 to 26.
    r.top += 1;
    r.right -= 2;
    r.bottom -= 1;
    r.OffsetRect(0, 1);
    if (docking)
        r.left += 2;
    else
        r.right += 2;
    r.bottom = r.top + 3;
    pDC->Draw3dRect(&r, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW));
    r.OffsetRect(0, 3);
    pDC->Draw3dRect(&r, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW));
}

void CToolBarSkinClassic::DrawNonClientArea(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar)
{
    CRect r(rect);
    if (!pBar->IsCool()) {
        pBar->DrawBorders(pDC, r);
        if (!(pBar->GetBarStyle() & CBRS_BORDER_3D))
            r.InflateRect(1, 1);
    }
    // The narrowed clip stays on the DC after the return, so whatever the caller draws next is
    // confined to it as well.
    pDC->IntersectClipRect(&r);
    pDC->FillSolidRect(&r, Sys(COLOR_BTNFACE));
}

void CToolBarSkinClassic::DrawSeparator(CDC* pDC, const RECT& rect, CUICoolToolBar* pBar)
{
    const CRect r(rect);
    // Anything wider than 8 pixels is left blank.
    if (r.Width() > 8)
        return;
    CRect line;
    if (IsHorizontal(pBar)) {
        // An item from x 40 to 48 gives m = 44 and a line from 43 to 45: one shadow column, one
        // highlight column, which reads as a groove.
        const int m = (r.left + r.right) / 2;
        line.SetRect(m - 1, r.top, m + 1, r.bottom);
    } else {
        // Here the line lies outside rect: one button width to the left of it and just below its
        // bottom. A bottom of 50 gives m = 105 / 2 = 52, so y runs from 51 to 53.
        const int w = pBar->GetToolBarCtrl().GetButtonSize().cx;
        const int m = (2 * r.bottom + 5) / 2;
        line.SetRect(r.left - w, m - 1, r.left, m + 1);
    }
    pDC->Draw3dRect(&line, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
}

void CToolBarSkinClassic::DrawCustomizeFrame(CDC* pDC, const RECT& rect, CUICoolToolBar*)
{
    pDC->DrawDragRect(&rect, CSize(2, 2), nullptr, CSize(0, 0));
}

void CToolBarSkinClassic::OnComboBoxPaint(CWnd* pCombo)
{
    // Default passes on the message now being handled, so this works only from inside the combo
    // box's own paint handler.
    if (pCombo != nullptr)
        pCombo->Default();
}

void CToolBarSkinClassic::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult, CUICoolToolBar* pBar)
{
    *pResult = 0;
    // The receiver is asked at every draw stage, not once per paint, and may take over single
    // stages.
    if (!NotifyCustomDraw(pNMHDR, pResult, pBar))
        return;
    auto* cd = reinterpret_cast<NMTBCUSTOMDRAW*>(pNMHDR);
    CDC* pDC = CDC::FromHandle(cd->nmcd.hdc);
    CToolBarCtrl& ctrl = pBar->GetToolBarCtrl();
    const bool newControls = CUICoolToolBar::IsNewComCtl() != FALSE;
    switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: {
        CRect client;
        pBar->GetClientRect(&client);
        pDC->FillSolidRect(&client, Sys(COLOR_BTNFACE));
        if (!newControls && (ctrl.GetStyle() & TBSTYLE_FLAT) && pBar->GetSeparatorFlag()) {
            // Old flat bars draw no separators of their own.
            const int count = ctrl.GetButtonCount();
            for (int i = 0; i < count; ++i) {
                TBBUTTON b {};
                CRect item;
                if (!ctrl.GetButton(i, &b) || b.fsStyle != TBSTYLE_SEP || b.fsState == TBSTATE_HIDDEN
                    || !ctrl.GetItemRect(i, &item))
                    continue;
                // A separator that ends a row is painted over with the face colour instead of
                // getting a line.
                if (b.fsState & TBSTATE_WRAP) {
                    pDC->FillSolidRect(&item, Sys(COLOR_BTNFACE));
                } else {
                    item.bottom -= 1;
                    pBar->DrawSeparator(pDC, item);
                }
            }
        }
        *pResult = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        // Without CDRF_NOTIFYITEMDRAW in the result, the control would not send the item stages
        // below.
        return;
    }
    case CDDS_ITEMPREPAINT: {
        *pResult = CDRF_NOTIFYPOSTPAINT;
        const int index = pBar->CommandToIndex(static_cast<UINT>(cd->nmcd.dwItemSpec));
        if (pBar->SendMessage(TB_ISBUTTONHIDDEN, cd->nmcd.dwItemSpec))
            return;
        (void)index;
        const int state = ColourState(cd->nmcd.uItemState);
        // The state is used as an offset, so the text, back and border colours must each be laid
        // out in the order of the state constants. CLR_DEFAULT leaves that part to the platform.
        const COLORREF text = pBar->GetStateColour(CUICoolToolBar::clrDefaultText + state);
        const COLORREF back = pBar->GetStateColour(CUICoolToolBar::clrDefaultBack + state);
        const COLORREF border = pBar->GetStateColour(CUICoolToolBar::clrDefaultBorder + state);
        if (text != CLR_DEFAULT) {
            if (newControls)
                cd->clrText = text;
            else
                pDC->SetTextColor(text);
        }
        // The fill must stay inside the border: with one, an item from 0 to 24 is filled from 1 to
        // 23.
        CRect fill(cd->nmcd.rc);
        if (border != CLR_DEFAULT) {
            CBrush brush(border);
            pDC->FrameRect(&cd->nmcd.rc, &brush);
            fill.DeflateRect(1, 1);
            // Keeps the control from drawing its own edges over the frame just painted.
            if (newControls)
                *pResult |= TBCDRF_NOEDGES;
        }
        if (back != CLR_DEFAULT) {
            pDC->FillSolidRect(&fill, back);
            if (newControls)
                *pResult |= TBCDRF_NOETCHEDEFFECT;
        }
        return;
    }
    // Runs after the control has drawn the button, so these frames lie on top of its image and
    // text.
    case CDDS_ITEMPOSTPAINT: {
        const UINT id = static_cast<UINT>(cd->nmcd.dwItemSpec);
        const int index = pBar->CommandToIndex(id);
        TBBUTTON b {};
        if (index < 0 || !ctrl.GetButton(index, &b) || (b.fsState & TBSTATE_HIDDEN))
            return;
        if ((b.fsStyle & TBSTYLE_DROPDOWN) && pBar->IsDropDownArrow()) {
            const COLORREF border =
                pBar->GetStateColour(CUICoolToolBar::clrDefaultBorder + ColourState(cd->nmcd.uItemState));
            if (border != CLR_DEFAULT) {
                CRect arrow(cd->nmcd.rc);
                // Only the arrow part at the right is framed: with a right edge of 60 and an arrow
                // width of 12, it starts at 48.
                arrow.left = arrow.right - CUICoolToolBar::MeasureDropDownArrowWidth();
                CBrush brush(border);
                pDC->FrameRect(&arrow, &brush);
            }
        }
        if (index == pBar->GetCustomizedButton() && !pBar->HasCustomControl(index))
            pBar->DrawCustomizeFrame(pDC, cd->nmcd.rc);
        return;
    }
    default: return;
    }
}

void CToolBarSkinClassic::DrawMenuBarButtons(CDC* pDC, CUIMenuBar* pMenuBar)
{
    CWnd* pChild = pMenuBar->GetMaximizedChild();
    // An empty close rectangle means no buttons at all, whereas restore and minimise can each be
    // missing on their own.
    if (pDC == nullptr || pChild == nullptr || pMenuBar->GetCloseRect().IsRectEmpty())
        return;
    // A child without a maximise or minimise box still shows the button, but greyed.
    const DWORD style = pChild->GetStyle();
    const int pressed = pMenuBar->GetPressedCaptionButton();
    CRect close = pMenuBar->GetCloseRect();
    pDC->DrawFrameControl(&close, DFC_CAPTION,
        DFCS_CAPTIONCLOSE | (pressed == CUIMenuBar::hitClose ? DFCS_PUSHED : 0));
    CRect restore = pMenuBar->GetRestoreRect();
    if (!restore.IsRectEmpty())
        pDC->DrawFrameControl(&restore, DFC_CAPTION, DFCS_CAPTIONRESTORE
                | (style & WS_MAXIMIZEBOX ? 0 : DFCS_INACTIVE) | (pressed == CUIMenuBar::hitRestore ? DFCS_PUSHED : 0));
    CRect minimize = pMenuBar->GetMinimizeRect();
    if (!minimize.IsRectEmpty())
        pDC->DrawFrameControl(&minimize, DFC_CAPTION, DFCS_CAPTIONMIN
                | (style & WS_MINIMIZEBOX ? 0 : DFCS_INACTIVE) | (pressed == CUIMenuBar::hitMinimize ? DFCS_PUSHED : 0));
}
