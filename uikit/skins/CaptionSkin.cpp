/*
 * Measures, lays out and paints the captions, buttons, splitters and dock bar backgrounds of
 * docked bars in three looks: Classic, Office XP and Office 2003. CalcClientRect reserves room for
 * the caption in the non-client area, LayoutCaption stores the caption and button rectangles in
 * the bar, and the drawing methods read them from there. Layout therefore has to come before
 * painting, and the room reserved has to match the strip laid out. The stored rectangles are in
 * the bar's client coordinates and pass through ToWindow before they are drawn into a window DC.
 */
#include "afx/afx.h"

#include "uikit/skins/CaptionSkin.h"

#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeDockBar.h"
#include "uikit/skins/BitmapDC.h"
#include "uikit/skins/NonClientRects.h"
#include "uikit/skins/Skins.h"
#include "win/messagestructs.h"
#include "win/process.h"
#include "win/sysparams.h"

#include <algorithm>

namespace {

constexpr int kBorder = 5;       // non-client border on every side of a docked bar
constexpr int kStrip = 11;       // Classic and XP caption thickness and button size
constexpr int kStrip2003 = 24;   // 2003 caption thickness

COLORREF Sys(int index) { return ::GetSysColor(index); }

// A rectangle of the bar's client coordinates in its window coordinates.
CRect ToWindow(CUISizeControlBar* pBar, const CRect& rect)
{
    // Example: with a 5-pixel border and a Classic caption on top, the window's corner lies at
    // (-5, -21) in client coordinates. A strip stored at (0, -16) then comes out at (5, 5).
    CRect window;
    pBar->GetWindowRect(&window);
    pBar->ScreenToClient(&window);
    CRect r(rect);
    r.OffsetRect(-window.left, -window.top);
    return r;
}

// The bar's window rectangle in its client coordinates.
CRect WindowInClient(CUISizeControlBar* pBar)
{
    CRect window;
    pBar->GetWindowRect(&window);
    pBar->ScreenToClient(&window);
    return window;
}

// Clips the client area out of a window DC; window gets the window rectangle in screen coordinates.
void ExcludeClient(CDC& dc, CWnd* pWnd, CRect& window)
{
    // What is filled afterwards reaches the frame but not the bar's contents, so they do not
    // flicker.
    pWnd->GetWindowRect(&window);
    const CRect client = GetNonClientRects(*pWnd).client;
    dc.ExcludeClipRect(&client);
}

CString Title(CUISizeControlBar* pBar)
{
    CString title;
    // An empty title tells the painters to give the grip the whole strip.
    if (!(pBar->GetSizeBarStyle() & SBS_NOTITLE))
        pBar->GetWindowText(title);
    return title;
}

// The same face turned by 90 degrees, for the vertical caption of a bar docked at the top or bottom.
void MakeRotated(CFont& rotated, CFont* pFont)
{
    LOGFONT lf {};
    pFont->GetLogFont(&lf);
    // The angle is in tenths of a degree, so 900 makes the text read from bottom to top. The
    // orientation has to equal the escapement in the default graphics mode.
    lf.lfEscapement = 900;
    lf.lfOrientation = 900;
    rotated.CreateFontIndirect(&lf);
}

// The title measured and placed as the Classic and XP captions place it: across the strip's middle, from 6 pixels
// after its start (a horizontal strip) or ending 6 pixels above its bottom (a vertical one, rotated text). Returns
// the text's rectangle; empty when there is no title.
CRect DrawTitle(CDC* pDC, const CString& title, const CRect& caption, bool vertical, bool transparent)
{
    if (title.IsEmpty())
        return CRect(0, 0, 0, 0);
    CRect extent(0, 0, 0, 0);
    pDC->DrawText(title, &extent, DT_CALCRECT | DT_SINGLELINE);
    // A rotated font is measured as if upright: its width runs along the strip.
    const int length = extent.Width();
    const int thickness = extent.Height();
    CRect text;
    CRect draw;
    if (vertical) {
        // Example: a strip from (0, 0) to (11, 200) and text 60 long and 13 thick. The bottom is
        // 194 and left is (11 - 13) / 2 = -1, so text becomes (-1, 134, 12, 194) and draw becomes
        // (-1, 0, 193, 207).
        const int bottom = caption.bottom - 6;
        const int available = std::max(bottom - caption.top, 0);
        const int left = caption.left + (caption.Width() - thickness) / 2;
        text.SetRect(left, bottom - std::min(length, available), left + thickness, bottom);
        // DrawText lays a turned line out upright and turns it about the line's top-left: the rectangle it gets
        // runs along the text (its width is the length available) with the line's top-left at the text's lower end.
        draw.SetRect(left, bottom - available, left + available, bottom + thickness);
    } else {
        // Example: in a strip 200 wide and 11 high, the same text gets the columns 6 to 66 and the
        // rows -1 to 12.
        const int left = caption.left + 6;
        const int available = std::max(caption.right - left, 0);
        text.SetRect(left, caption.top + (caption.Height() - thickness) / 2, left + std::min(length, available),
            caption.top + (caption.Height() - thickness) / 2 + thickness);
        draw = text;
    }
    const int oldMode = pDC->SetBkMode(transparent ? TRANSPARENT : OPAQUE);
    // In the vertical case DT_BOTTOM puts the line's top at draw.bottom less the thickness, which
    // is the text's lower end, where the turn starts. A title longer than the room is cut with an
    // ellipsis.
    pDC->DrawText(title, &draw, DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM);
    pDC->SetBkMode(oldMode);
    return text;
}

// DrawTitle in pFont (turned for a vertical strip) and the colours given; the DC's own are back after.
CRect DrawTitleIn(CDC* pDC, CFont* pFont, COLORREF crText, COLORREF crBack, const CString& title, const CRect& caption,
    bool vertical, bool transparent)
{
    if (title.IsEmpty())
        return CRect(0, 0, 0, 0);
    // Declared ahead of the selection because a font must not be destroyed while a DC holds it;
    // the old font is back before this one goes out of scope.
    CFont rotated;
    if (vertical)
        MakeRotated(rotated, pFont);
    CFont* pOldFont = pDC->SelectObject(vertical ? &rotated : pFont);
    const COLORREF oldText = pDC->SetTextColor(crText);
    // The background colour matters just for opaque text.
    const COLORREF oldBk = pDC->SetBkColor(crBack);
    const CRect text = DrawTitle(pDC, title, caption, vertical, transparent);
    pDC->SetBkColor(oldBk);
    pDC->SetTextColor(oldText);
    pDC->SelectObject(pOldFont);
    return text;
}

// A layout's start: the caption strip as given and no buttons yet; false when the bar shows no caption.
bool StartCaptionLayout(CUISizeControlBar* pBar, const CRect& caption)
{
    pBar->m_rectCaption = caption;
    // An empty rectangle stands for a missing button: the drawing code skips it, so a button
    // hidden by style must not keep the rectangle of an earlier layout.
    pBar->m_rectClose.SetRectEmpty();
    pBar->m_rectMaximize.SetRectEmpty();
    return pBar->HasCaption() != FALSE;
}

// The caption layout of Classic and XP: an 11-pixel strip inside the 5-pixel border, buttons at its end.
void LayoutStrip(CUISizeControlBar* pBar, int spacing)
{
    CRect caption = WindowInClient(pBar);
    caption.DeflateRect(kBorder, kBorder);
    if (!StartCaptionLayout(pBar, caption))
        return;
    const DWORD style = pBar->GetSizeBarStyle();
    // A bar docked at the top or bottom carries its caption as a vertical strip at its left, with
    // the buttons at the upper end; other bars have it on top, with the buttons at the right.
    if (pBar->IsHorzDocked()) {
        caption.right = caption.left + kStrip;
        if (!(style & SBS_NOCLOSE)) {
            pBar->m_rectClose.SetRect(caption.left, caption.top, caption.left + kStrip, caption.top + kStrip);
            caption.top += spacing + kStrip;
        }
        if (!(style & SBS_NOMAXIMIZE)) {
            pBar->m_rectMaximize.SetRect(caption.left, caption.top, caption.right, caption.top + kStrip);
            caption.top += spacing + kStrip;
        }
    } else {
        caption.bottom = caption.top + kStrip;
        // Close takes the end of the strip and maximize what follows, so maximize moves to the end
        // when there is no close button. Example with spacing 2 and the right edge at 195: close
        // covers 184 to 195, maximize 171 to 182, and the caption ends at 169.
        if (!(style & SBS_NOCLOSE)) {
            pBar->m_rectClose.SetRect(caption.right - kStrip, caption.top, caption.right, caption.top + kStrip);
            caption.right -= spacing + kStrip;
        }
        if (!(style & SBS_NOMAXIMIZE)) {
            pBar->m_rectMaximize.SetRect(caption.right - kStrip, caption.top, caption.right, caption.bottom);
            caption.right -= spacing + kStrip;
        }
    }
    // Stored a second time because StartCaptionLayout kept the whole inner rectangle; now it is
    // the strip without its buttons.
    pBar->m_rectCaption = caption;
}

void ShrinkForCaption(NCCALCSIZE_PARAMS* pParams, CUISizeControlBar* pBar, int extra)
{
    // On entry rgrc[0] is the new window rectangle, on return the client rectangle.
    RECT& r = pParams->rgrc[0];
    ::InflateRect(&r, -kBorder, -kBorder);
    // A bar smaller than its borders must not get an inverted rectangle. Example: a width of 6
    // gives left 5 and right 1, and right is raised to 5.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    if (!pBar->HasCaption())
        return;
    if (pBar->IsHorzDocked())
        r.left = std::min(r.left + extra, r.right);
    else
        r.top = std::min(r.top + extra, r.bottom);
}

UINT MaximizeState(CUISizeControlBar* pBar)
{
    return pBar->m_bMaximized ? DFCS_CAPTIONMIN : DFCS_CAPTIONMAX;
}

// A button drawn off screen with DrawFrameControl and copied to the window.
void DrawClassicButton(CDC* pDC, CUISizeControlBar* pBar, const CRect& rect, UINT nState)
{
    if (rect.IsRectEmpty())
        return;
    const CRect target = ToWindow(pBar, rect);
    // The bitmap has the button's size and its own origin at (0, 0), so the control is drawn at
    // local and moved to its place by the copy.
    CBitmapDC memory(pDC, target.Width(), target.Height());
    CRect local(0, 0, target.Width(), target.Height());
    memory.DrawFrameControl(&local, DFC_CAPTION, nState);
    pDC->BitBlt(target.left, target.top, target.Width(), target.Height(), &memory, 0, 0, SRCCOPY);
}

void DrawLine(CDC* pDC, int x1, int y1, int x2, int y2, COLORREF colour)
{
    // LineTo leaves out the end point, so the last pixel drawn is one short of (x2, y2). The pen
    // is deselected before it is destroyed.
    CPen pen(PS_SOLID, 1, colour);
    CPen* pOld = pDC->SelectObject(&pen);
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
    pDC->SelectObject(pOld);
}

} // namespace

// ---- Classic ----

CCaptionSkinClassic::CCaptionSkinClassic()
{
    // Sizes are in tenths of a point: 10 points for a title beside the grip, and 8 for one on a
    // solid caption.
    m_fontCaption.CreatePointFont(100, "Arial");
    m_fontSmall.CreatePointFont(80, "Arial");
}

void CCaptionSkinClassic::CalcClientRect(BOOL, NCCALCSIZE_PARAMS* pParams, CUISizeControlBar* pBar)
{
    // The border adds 5 more, so the client area starts 21 pixels in: 5 of border, 11 of strip and
    // 5 of gap.
    if (pParams != nullptr && pBar != nullptr)
        ShrinkForCaption(pParams, pBar, kBorder + kStrip);
}

void CCaptionSkinClassic::LayoutCaption(CUISizeControlBar* pBar)
{
    if (pBar != nullptr && pBar->m_hWnd != nullptr)
        LayoutStrip(pBar, *GetButtonSpacing());
}

void CCaptionSkinClassic::DrawGripper(CDC* pDC, CUISizeControlBar* pBar)
{
    if (pDC == nullptr || pBar == nullptr || !pBar->HasCaption())
        return;
    const bool solid = (pBar->GetSizeBarStyle() & SBS_SOLIDCAPTION) != 0;
    const bool vertical = pBar->IsHorzDocked() != FALSE;
    // The stored caption leaves out the buttons, so neither the fill nor the grip runs under them.
    CRect caption = ToWindow(pBar, pBar->m_rectCaption);
    if (solid)
        pDC->FillSolidRect(&caption, Sys(pBar->m_bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    else
        caption.DeflateRect(2, 2);

    const COLORREF colour = solid ? Sys(pBar->m_bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT)
                                  : Sys(pBar->m_bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    // On a solid caption the text is transparent over the fill; otherwise it is opaque on the
    // button face colour.
    const CRect text = DrawTitleIn(pDC, solid ? &m_fontSmall : &m_fontCaption, colour, Sys(COLOR_BTNFACE),
        Title(pBar), caption, vertical, solid);
    if (solid)
        return;
    const COLORREF light = Sys(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = Sys(COLOR_BTNSHADOW);
    if (!vertical) {
        // The grip takes what the title leaves, from 3 pixels after it, and is dropped when less
        // than 6 pixels remain. The strip is 11 - 2 * 2 = 7 pixels high here, which holds two
        // 3-pixel bars with one pixel between them.
        const int from = text.IsRectEmpty() ? caption.left : text.right + 3;
        const int width = caption.right - from;
        if (width >= 6) {
            pDC->Draw3dRect(from, caption.top, width, 3, light, shadow);
            pDC->Draw3dRect(from, caption.top + 4, width, 3, light, shadow);
        }
    } else {
        // Vertical text starts at the bottom and runs upwards, so the grip takes the part above
        // it.
        const int to = text.IsRectEmpty() ? caption.bottom : text.top - 3;
        const int height = to - caption.top;
        if (height >= 6) {
            pDC->Draw3dRect(caption.left, caption.top, 3, height, light, shadow);
            pDC->Draw3dRect(caption.left + 4, caption.top, 3, height, light, shadow);
        }
    }
}

void CCaptionSkinClassic::DrawCloseButton(CDC* pDC, CUISizeControlBar* pBar)
{
    if (pDC == nullptr || pBar == nullptr || !pBar->HasCaption() || (pBar->GetSizeBarStyle() & SBS_NOCLOSE))
        return;
    // In m_nPressedButton, -3 stands for the close button and -2 for maximize; the code that sets
    // the member has to use the same values.
    DrawClassicButton(pDC, pBar, pBar->m_rectClose,
        DFCS_CAPTIONCLOSE | (pBar->m_nPressedButton == -3 ? DFCS_PUSHED : 0));
}

void CCaptionSkinClassic::DrawMaximizeButton(CDC* pDC, CUISizeControlBar* pBar)
{
    if (pDC == nullptr || pBar == nullptr || !pBar->HasCaption() || (pBar->GetSizeBarStyle() & SBS_NOMAXIMIZE))
        return;
    UINT state = MaximizeState(pBar);
    // A bar that cannot be maximized keeps its button, drawn inactive.
    if (!pBar->CanMaximize())
        state |= DFCS_INACTIVE;
    if (pBar->m_nPressedButton == -2)
        state |= DFCS_PUSHED;
    DrawClassicButton(pDC, pBar, pBar->m_rectMaximize, state);
}

void CCaptionSkinClassic::DrawBarBackground(CDC* pDC, const RECT* pWindow, CUISizeControlBar* pBar)
{
    if (pDC == nullptr || pWindow == nullptr || pBar == nullptr)
        return;
    CRect rect(*pWindow);
    pBar->DrawBorders(pDC, rect);
    pDC->FillSolidRect(&rect, Sys(COLOR_BTNFACE));
}

void CCaptionSkinClassic::DrawSplitter(CDC* pDC, CDockSplitter* pSplitter, CUISizeDockBar*)
{
    if (pDC == nullptr || pSplitter == nullptr)
        return;
    const CRect& r = pSplitter->m_rect;
    // Orientation 1 is an upright splitter, 2 a level one, and other values draw nothing. Example:
    // at a width of 6, the columns 1 and 2 get face and highlight, and 4 and 5 get shadow and
    // frame, which makes it look raised; columns 0 and 3 are not painted.
    if (pSplitter->m_nOrientation == 1) {
        pDC->FillSolidRect(r.left + 1, r.top, 1, r.Height(), Sys(COLOR_BTNFACE));
        pDC->FillSolidRect(r.left + 2, r.top, 1, r.Height(), Sys(COLOR_BTNHIGHLIGHT));
        pDC->FillSolidRect(r.right - 1, r.top, 1, r.Height(), Sys(COLOR_WINDOWFRAME));
        pDC->FillSolidRect(r.right - 2, r.top, 1, r.Height(), Sys(COLOR_BTNSHADOW));
    } else if (pSplitter->m_nOrientation == 2) {
        pDC->FillSolidRect(r.left, r.top + 1, r.Width(), 1, Sys(COLOR_BTNFACE));
        pDC->FillSolidRect(r.left, r.top + 2, r.Width(), 1, Sys(COLOR_BTNHIGHLIGHT));
        pDC->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, Sys(COLOR_WINDOWFRAME));
        pDC->FillSolidRect(r.left, r.bottom - 2, r.Width(), 1, Sys(COLOR_BTNSHADOW));
    }
}

void CCaptionSkinClassic::EraseDockBarBackground(CDC* pDC, CUISizeDockBar* pDockBar)
{
    if (pDC == nullptr || pDockBar == nullptr)
        return;
    CRect client;
    pDockBar->GetClientRect(&client);
    pDC->FillSolidRect(&client, Sys(COLOR_BTNFACE));
}

COLORREF CCaptionSkinClassic::GetClientFrameColor() { return Sys(COLOR_WINDOWFRAME); }

// ---- Office XP ----

CCaptionSkinXP::CCaptionSkinXP(CSkinColorScheme* pScheme)
    : m_pScheme(pScheme)
{
    // 8.5 points; the 2003 gripper writes its titles in this font as well.
    m_fontBold.CreatePointFont(85, "Tahoma BOLD");
}

void CCaptionSkinXP::DrawGripper(CDC* pDC, CUISizeControlBar* pBar)
{
    if (pDC == nullptr || pBar == nullptr || !pBar->HasCaption())
        return;
    const bool solid = (pBar->GetSizeBarStyle() & SBS_SOLIDCAPTION) != 0;
    const bool vertical = pBar->IsHorzDocked() != FALSE;
    CRect caption(pBar->m_rectCaption);
    // The layout took the buttons out of the caption. A solid caption has to run behind them, so
    // their rectangles are added back for the fill.
    if (solid) {
        if (!pBar->m_rectClose.IsRectEmpty())
            caption.UnionRect(&caption, &pBar->m_rectClose);
        if (!pBar->m_rectMaximize.IsRectEmpty())
            caption.UnionRect(&caption, &pBar->m_rectMaximize);
    }
    caption = ToWindow(pBar, caption);
    // Example: an 11-pixel strip on rows 5 to 16 grows to 2 to 19, and a solid fill then covers
    // rows 4 to 18.
    caption.InflateRect(3, 3);
    if (solid) {
        CRect fill(caption);
        fill.left += vertical ? 2 : 1;
        fill.top += 2;
        fill.right -= 1;
        fill.bottom -= 1;
        pDC->FillSolidRect(&fill, Sys(COLOR_INACTIVECAPTION));
    } else if (vertical) {
        caption.DeflateRect(2, 0);
    } else {
        // Together with the inflation above this makes the strip 11 + 6 - 4 = 13 pixels high and
        // takes one pixel off either end. The vertical case reaches the same 13 pixels across.
        caption.DeflateRect(4, 2);
    }

    // On a solid caption the title starts 4 pixels further in, at the left or, for rotated text,
    // at the bottom. DrawTitle adds its own 6 pixels to that.
    CRect room(caption);
    if (solid) {
        if (vertical)
            room.bottom -= 4;
        else
            room.left += 4;
    }
    const CRect text = DrawTitleIn(pDC, &m_fontBold, Sys(solid ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT),
        Sys(solid ? COLOR_INACTIVECAPTION : COLOR_BTNFACE), Title(pBar), room, vertical, solid);
    if (solid)
        return;
    const COLORREF grip = m_pScheme->GetGripperColor();
    if (!vertical) {
        const int from = text.IsRectEmpty() ? caption.left : text.right + 3;
        // Four lines at offsets 3, 5, 7 and 9 leave 3 free pixels on both sides of the 13-pixel
        // strip. With 5 pixels of length or less there is no grip.
        if (caption.right - from > 5)
            for (int i = 0; i < 4; ++i)
                DrawLine(pDC, from, caption.top + 3 + 2 * i, caption.right - 1, caption.top + 3 + 2 * i, grip);
    } else {
        const int to = text.IsRectEmpty() ? caption.bottom : text.top - 3;
        if (to - caption.top > 5)
            for (int i = 0; i < 4; ++i)
                DrawLine(pDC, caption.left + 3 + 2 * i, caption.top, caption.left + 3 + 2 * i, to - 1, grip);
    }
}

void CCaptionSkinXP::DrawButton(CDC* pDC, CUISizeControlBar* pBar, const CRect& button, UINT nState, BOOL bTinted,
    BOOL bSolid)
{
    if (button.IsRectEmpty())
        return;
    CRect r = ToWindow(pBar, button);
    // The frame is larger than the stored rectangle: an 11 by 11 button is drawn 14 by 14, one
    // pixel out at the left and top and two at the right and bottom.
    r.left -= 1;
    r.top -= 1;
    r.right += 2;
    r.bottom += 2;
    // The colour passed has to be the one behind the button, which depends on whether the caption
    // is solid.
    m_pScheme->DrawFrameButton(pDC, r, nState, bTinted, bSolid, Sys(bSolid ? COLOR_INACTIVECAPTION : COLOR_BTNFACE),
        pBar);
}

void CCaptionSkinXP::DrawCloseButton(CDC* pDC, CUISizeControlBar* pBar)
{
    if (pDC == nullptr || pBar == nullptr || !pBar->HasCaption() || (pBar->GetSizeBarStyle() & SBS_NOCLOSE))
        return;
    DrawButton(pDC, pBar, pBar->m_rectClose, DFCS_CAPTIONCLOSE, FALSE,
        (pBar->GetSizeBarStyle() & SBS_SOLIDCAPTION) != 0);
}

void CCaptionSkinXP::DrawMaximizeButton(CDC* pDC, CUISizeControlBar* pBar)
{
    if (pDC == nullptr || pBar == nullptr || !pBar->HasCaption() || (pBar->GetSizeBarStyle() & SBS_NOMAXIMIZE))
        return;
    DrawButton(pDC, pBar, pBar->m_rectMaximize, MaximizeState(pBar), !pBar->CanMaximize(),
        (pBar->GetSizeBarStyle() & SBS_SOLIDCAPTION) != 0);
}

void CCaptionSkinXP::DrawBarBackground(CDC* pDC, const RECT* pWindow, CUISizeControlBar*)
{
    if (pDC != nullptr && pWindow != nullptr)
        pDC->FillSolidRect(pWindow, Sys(COLOR_BTNFACE));
}

void CCaptionSkinXP::DrawSplitterLine(CDC* pDC, CDockSplitter* pSplitter, COLORREF crFill, COLORREF crLine)
{
    CRect r(pSplitter->m_rect);
    // The fill and the line go no further down than coordinate 8000.
    r.bottom = std::min<LONG>(r.bottom, 8000);
    pDC->FillSolidRect(&r, crFill);
    // A single line runs down the middle: a splitter from 100 to 106 has it at 103. Unlike in the
    // Classic look, an orientation other than 1 is drawn as level.
    if (pSplitter->m_nOrientation == 1)
        pDC->FillSolidRect((r.left + r.right) / 2, r.top, 1, r.Height(), crLine);
    else
        pDC->FillSolidRect(r.left, (r.top + r.bottom) / 2, r.Width(), 1, crLine);
}

void CCaptionSkinXP::DrawSplitter(CDC* pDC, CDockSplitter* pSplitter, CUISizeDockBar*)
{
    if (pDC != nullptr && pSplitter != nullptr)
        DrawSplitterLine(pDC, pSplitter, Sys(COLOR_BTNFACE), m_pScheme->GetSeparatorColor());
}

void CCaptionSkinXP::OnDockBarNcPaint(CUISizeDockBar* pDockBar)
{
    if (pDockBar == nullptr || !::IsWindow(pDockBar->m_hWnd))
        return;
    CWindowDC dc(pDockBar);
    CRect window;
    // The client area is clipped out before the fill, so FillDockBarFrame may cover the whole
    // window. The 2003 look replaces just that step.
    ExcludeClient(dc, pDockBar, window);
    FillDockBarFrame(dc, pDockBar, window);
}

void CCaptionSkinXP::FillDockBarFrame(CDC& dc, CUISizeDockBar*, CRect window)
{
    // A window DC has its origin at the window's corner, so the screen rectangle is moved to (0,
    // 0).
    window.OffsetRect(-window.left, -window.top);
    dc.FillSolidRect(&window, m_pScheme->GetFaceColor());
}

COLORREF CCaptionSkinXP::GetClientFrameColor() { return m_pScheme->GetBorderColor(); }

// ---- Office 2003 ----

CCaptionSkin2003::CCaptionSkin2003(CSkin2003* pSkin)
    : CCaptionSkinXP(pSkin)
    , m_pSkin(pSkin)
{
}

void CCaptionSkin2003::CalcClientRect(BOOL, NCCALCSIZE_PARAMS* pParams, CUISizeControlBar* pBar)
{
    // With the border the client area starts 29 pixels in. The strip that LayoutCaption places
    // begins at the window's edge, not inside the border, and takes the first 24 of them.
    if (pParams != nullptr && pBar != nullptr)
        ShrinkForCaption(pParams, pBar, kStrip2003);
}

void CCaptionSkin2003::LayoutCaption(CUISizeControlBar* pBar)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return;
    CRect caption = WindowInClient(pBar);
    if (!StartCaptionLayout(pBar, caption))
        return;
    const DWORD style = pBar->GetSizeBarStyle();
    // A button is 11 by 11 in a 24-pixel square, with 7 pixels before it and 6 after.
    auto button = [](int left, int top) { return CRect(left + 7, top + 7, left + kStrip2003 - 6, top + kStrip2003 - 6); };
    if (pBar->IsHorzDocked()) {
        caption.top += 2;
        caption.bottom -= 2;
        caption.right = caption.left + kStrip2003;
        if (!(style & SBS_NOCLOSE))
            pBar->m_rectClose = button(caption.left, caption.top);
        if (!(style & SBS_NOMAXIMIZE)) {
            CRect max = button(caption.left, caption.top);
            // Maximize sits 11 + 3 = 14 pixels past close, or in its place when there is none.
            // Example, measured from the window's corner: close covers (7, 9) to (18, 20) and
            // maximize (7, 23) to (18, 34).
            if (!(style & SBS_NOCLOSE))
                max.OffsetRect(0, max.Width() + 3);
            pBar->m_rectMaximize = max;
        }
    } else {
        caption.left += 2;
        caption.right -= 2;
        caption.bottom = caption.top + kStrip2003;
        if (!(style & SBS_NOCLOSE))
            pBar->m_rectClose = button(caption.right - kStrip2003, caption.top);
        if (!(style & SBS_NOMAXIMIZE)) {
            CRect max = button(caption.right - kStrip2003, caption.top);
            // In a level strip the buttons line up from the right, so maximize moves to the left
            // of close.
            if (!(style & SBS_NOCLOSE))
                max.OffsetRect(-(max.Width() + 3), 0);
            pBar->m_rectMaximize = max;
        }
    }
    // Unlike in LayoutStrip the caption keeps its full length, buttons included, so that the
    // gradient runs behind them. DrawGripper has to keep the title off the buttons itself.
    pBar->m_rectCaption = caption;
}

void CCaptionSkin2003::DrawGripper(CDC* pDC, CUISizeControlBar* pBar)
{
    if (pDC == nullptr || pBar == nullptr || !pBar->HasCaption())
        return;
    const CRect strip = ToWindow(pBar, pBar->m_rectCaption);
    // GetVersion has its high bit set on the Windows 95 line; there the caption is filled in bands
    // instead.
    const bool bands = (::GetVersion() & 0x80000000) != 0;
    const bool vertical = pBar->IsHorzDocked() != FALSE;
    const COLORREF light = m_pSkin->GetLightAccentColor();
    const COLORREF dark = m_pSkin->GetDarkAccentColor();
    if (bands)
        m_pSkin->GradientFillBands(pDC, strip, light, dark, !vertical);
    else
        m_pSkin->GradientFill(pDC, strip, light, dark, !vertical);

    // Where the bar starts against its dock bar: a neighbour before it gets a face-coloured gap.
    CRect window;
    pBar->GetWindowRect(&window);
    // Without a dock bar this stays equal to the window rectangle, so the comparisons below find
    // no neighbour and no gap is drawn.
    CRect dock(window);
    if (pBar->m_pDockBar != nullptr) {
        pBar->m_pDockBar->GetClientRect(&dock);
        pBar->m_pDockBar->ClientToScreen(&dock);
    }
    CSkinColorScheme* pScheme = m_pSkin;
    const CString title = Title(pBar);
    CFont* pOldFont = nullptr;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    if (vertical) {
        if (window.left != dock.left)
            pDC->FillSolidRect(strip.left, strip.top, 2, strip.Height(), pScheme->GetFaceColor());
        CRect dots(strip);
        // The dots form a row 24 - 10 = 14 pixels long and 2 high, which ends 5 pixels above the
        // strip's lower end, where the rotated title begins.
        dots.DeflateRect(5, 5);
        dots.top = dots.bottom - 2;
        m_pSkin->DrawGripDots(pDC, dots, FALSE);
        if (!title.IsEmpty()) {
            CFont rotated;
            MakeRotated(rotated, &m_fontBold);
            pOldFont = pDC->SelectObject(&rotated);
            int top = 0;
            // Finds the lowest button edge, in window coordinates like the strip; with no buttons
            // the limit stays 0.
            for (const CRect* pButton : { &pBar->m_rectClose, &pBar->m_rectMaximize })
                if (!pButton->IsRectEmpty())
                    top = std::max<int>(top, ToWindow(pBar, *pButton).bottom + 1);
            // For rotated text the width is the length available along the strip, and the ellipsis
            // goes by that. The top edge, where DrawText clips, is what keeps a long title off the
            // buttons.
            CRect text(6, top, strip.Height(), strip.bottom + 2);
            pDC->DrawText(title, &text, DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM);
            pDC->SelectObject(pOldFont);
        }
    } else {
        if (window.top != dock.top)
            pDC->FillSolidRect(strip.left, strip.top, strip.Width(), 2, pScheme->GetFaceColor());
        CRect dots(strip);
        // Here the dots form a column 2 pixels wide and 24 - 12 = 12 high, 3 pixels from the left.
        dots.DeflateRect(3, 6);
        dots.right = dots.left + 2;
        m_pSkin->DrawGripDots(pDC, dots, TRUE);
        if (!title.IsEmpty()) {
            pOldFont = pDC->SelectObject(&m_fontBold);
            CRect text(strip);
            // The title starts 13 pixels in, past the dots, and the loop below pulls its right
            // edge back to one pixel before the leftmost button.
            text.OffsetRect(13, 2);
            for (const CRect* pButton : { &pBar->m_rectClose, &pBar->m_rectMaximize })
                if (!pButton->IsRectEmpty())
                    text.right = std::min<LONG>(text.right, ToWindow(pBar, *pButton).left - 1);
            pDC->DrawText(title, &text, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
            pDC->SelectObject(pOldFont);
        }
    }
    pDC->SetBkMode(oldMode);
}

void CCaptionSkin2003::DrawCloseButton(CDC* pDC, CUISizeControlBar* pBar)
{
    if (pDC == nullptr || pBar == nullptr || !pBar->HasCaption() || (pBar->GetSizeBarStyle() & SBS_NOCLOSE))
        return;
    // The last argument is FALSE whatever SBS_SOLIDCAPTION says, because this look paints its
    // gradient caption for both styles.
    DrawButton(pDC, pBar, pBar->m_rectClose, DFCS_CAPTIONCLOSE, FALSE, FALSE);
}

void CCaptionSkin2003::DrawMaximizeButton(CDC* pDC, CUISizeControlBar* pBar)
{
    if (pDC == nullptr || pBar == nullptr || !pBar->HasCaption() || (pBar->GetSizeBarStyle() & SBS_NOMAXIMIZE))
        return;
    DrawButton(pDC, pBar, pBar->m_rectMaximize, MaximizeState(pBar), !pBar->CanMaximize(), FALSE);
}

void CCaptionSkin2003::DrawBarBackground(CDC* pDC, const RECT* pWindow, CUISizeControlBar*)
{
    if (pDC != nullptr && pWindow != nullptr)
        pDC->FillSolidRect(pWindow, static_cast<CSkinColorScheme*>(m_pSkin)->GetFaceColor());
}

void CCaptionSkin2003::DrawSplitter(CDC* pDC, CDockSplitter* pSplitter, CUISizeDockBar*)
{
    // The drawing is shared with the XP look; just the two colours come from the 2003 skin.
    if (pDC != nullptr && pSplitter != nullptr)
        DrawSplitterLine(pDC, pSplitter, static_cast<CSkinColorScheme*>(m_pSkin)->GetFaceColor(),
            m_pSkin->GetCaptionSeparatorColor());
}

void CCaptionSkin2003::FillBand(CDC* pDC, const CRect& band)
{
    // The left half fades from dark to light and the right half is flat light. The flat part
    // starts where the gradient ends and runs to band.right, so an odd width loses no column: 1001
    // gives 500 and 501.
    const int half = band.Width() / 2;
    const COLORREF lightColour = m_pSkin->GetCaptionGradientLightColor();
    m_pSkin->GradientFill(pDC, CRect(band.left, band.top, band.left + half, band.bottom),
        m_pSkin->GetCaptionGradientDarkColor(), lightColour, FALSE);
    pDC->FillSolidRect(CRect(band.left + half, band.top, band.right, band.bottom), lightColour);
}

void CCaptionSkin2003::FillDockBarFrame(CDC& dc, CUISizeDockBar* pDockBar, CRect window)
{
    CRect frame(window);
    // The band is laid out from the parent's left edge, so dock bars of the same parent show parts
    // of one continuous gradient. Without a parent the dock bar's own window serves.
    if (CWnd* pParent = pDockBar->GetParent())
        pParent->GetWindowRect(&frame);
    // Using at least the screen's width keeps the gradient from stretching while the frame is
    // resized; it changes just for a frame wider than the screen.
    const int width = std::max(::GetSystemMetrics(SM_CXSCREEN), frame.Width());
    // Converts the start to this window's coordinates: a parent at 100 and a dock bar at 104 start
    // the band at -4.
    const CRect band(frame.left - window.left, 0, frame.left - window.left + width, window.Height());
    // A dock bar that holds a size bar gets the flat face colour that the bars and splitters have.
    if (pDockBar->HoldsSizeBar())
        dc.FillSolidRect(&band, static_cast<CSkinColorScheme*>(m_pSkin)->GetFaceColor());
    else
        FillBand(&dc, band);
}

void CCaptionSkin2003::EraseDockBarBackground(CDC* pDC, CUISizeDockBar* pDockBar)
{
    if (pDC == nullptr || pDockBar == nullptr)
        return;
    CRect client;
    pDockBar->GetClientRect(&client);
    // The same minimum width as for the frame, measured from the client's left edge. Example: on a
    // 1920-pixel screen a client 1024 wide shows the gradient over its first 960 pixels and flat
    // light colour after that.
    const int width = std::max(::GetSystemMetrics(SM_CXSCREEN), client.Width());
    FillBand(pDC, CRect(client.left, client.top, client.left + width, client.bottom));
}
