/*
 * Paints a static control in its own colours and font and gives it a tooltip, registered as tool 1
 * over the client area. PreSubclassWindow starts the set-up in InitializeStatic, which records the
 * rectangle, creates the tooltip and copies the font. Text and size messages then refresh the
 * tooltip and, with m_bFitToText on, the window size. The set-up, font, tooltip and colour steps
 * are virtual, so a derived class changes one step and keeps the sequence.
 */
#include "afx/afx.h"

#include "uikit/skinnedcontrols/UIStatic.h"

#include "afx/Dc.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CUIStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_MESSAGE(WM_SETTEXT, &CUIStatic::OnSetText)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CUIStatic, CStatic)

CUIStatic::CUIStatic()
    : m_crBackground(::GetSysColor(COLOR_BTNFACE))
    , m_crText(::GetSysColor(COLOR_WINDOWTEXT))
{
}

CUIStatic::~CUIStatic()
{
    if (m_toolTip.m_hWnd != nullptr)
        m_toolTip.DestroyWindow();
}

void CUIStatic::PreSubclassWindow()
{
    if (!m_bInitialized)
        InitializeStatic();
    CStatic::PreSubclassWindow();
}

BOOL CUIStatic::InitializeStatic()
{
    m_rcOriginal = WindowRectInParent();
    if (m_toolTip.Create(this, 0)) {
        CRect client;
        GetClientRect(&client);
        // The tool is registered with whatever text the member holds now; UpdateToolTipText below
        // replaces it under the same id 1.
        m_toolTip.AddTool(this, m_strToolTipText, &client, 1);
    }
    UpdateToolTipText();
    // This calls the virtual form without arguments, so a derived class decides about the
    // underline. A failed copy leaves m_bFontCopied FALSE.
    if (!m_bFontCopied && CopyWindowFont())
        m_bFontCopied = TRUE;
    return TRUE;
}

BOOL CUIStatic::ApplyToolTipText()
{
    if (m_toolTip.m_hWnd == nullptr)
        return FALSE;
    m_toolTip.UpdateTipText(m_strToolTipText, this, 1);
    return TRUE;
}

void CUIStatic::SetToolSize(int cx, int cy)
{
    if (m_toolTip.m_hWnd != nullptr) {
        const CRect rect(0, 0, cx, cy);
        m_toolTip.SetToolRect(this, 1, &rect);
    }
}

BOOL CUIStatic::PreTranslateMessage(MSG* pMsg)
{
    if (m_toolTip.m_hWnd != nullptr) {
        // Activation is set again before each relayed message, so a change of m_bToolTipEnabled
        // takes effect with the next one.
        m_toolTip.Activate(m_bToolTipEnabled);
        m_toolTip.RelayEvent(pMsg);
    }
    return CStatic::PreTranslateMessage(pMsg);
}

void CUIStatic::OnDestroy()
{
    if (m_toolTip.m_hWnd != nullptr) {
        // The tool is removed while this window, which identifies it together with id 1, still
        // exists.
        m_toolTip.DelTool(this, 1);
        m_toolTip.DestroyWindow();
    }
    CStatic::OnDestroy();
}

CRect CUIStatic::WindowRectInParent() const
{
    CRect rect;
    GetWindowRect(&rect);
    // Without a parent the rectangle stays in screen coordinates.
    if (CWnd* pParent = GetParent())
        pParent->ScreenToClient(&rect);
    return rect;
}

BOOL CUIStatic::IsTextStatic() const
{
    // The whole low byte is compared, not just the type bits: SS_LEFT (0) with SS_NOPREFIX (0x80)
    // gives 0x80 and does not count as text.
    switch (GetStyle() & 0xFF) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CUIStatic::CopyWindowFont()
{
    return CopyWindowFont(FALSE);
}

BOOL CUIStatic::CopyWindowFont(BOOL bUnderline)
{
    if (!IsTextStatic())
        return TRUE;
    const HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    // The control answers null while it uses the system font; m_font then keeps what it had.
    if (hFont == nullptr)
        return FALSE;
    // The old font has to go before the same object can take a new one.
    m_font.DeleteObject();
    LOGFONT lf {};
    ::GetObject(hFont, sizeof lf, &lf);
    if (bUnderline)
        lf.lfUnderline = TRUE;
    const BOOL created = m_font.CreateFontIndirect(&lf);
    // Fitting measures the text in m_font, so it has to follow the font's creation.
    if (created && m_bFitToText)
        FitToText();
    return created;
}

BOOL CUIStatic::UpdateToolTipText()
{
    if (!m_bToolTipEnabled)
        return FALSE;
    // With m_bToolTipTextSet on, the stored text stands. Otherwise it is rebuilt from the window
    // text, and emptied first so that a static without text gets an empty tip.
    if (!m_bToolTipTextSet) {
        m_strToolTipText.Empty();
        if (IsTextStatic() && m_hWnd != nullptr)
            GetWindowText(m_strToolTipText);
    }
    return ApplyToolTipText();
}

HBRUSH CUIStatic::CtlColor(CDC* pDC, UINT nCtlColor)
{
    // Clicks reach the control only with SS_NOTIFY.
    if ((GetStyle() & SS_NOTIFY) == 0)
        ModifyStyle(0, SS_NOTIFY);
    // A null brush leaves the colours of a picture or frame static to the normal handling.
    if (!IsTextStatic())
        return nullptr;
    if (m_font.GetSafeHandle() != nullptr)
        pDC->SelectObject(&m_font);
    pDC->SetTextColor(m_crText);
    // Transparent text and a hollow brush let the background painted by OnEraseBkgnd show through.
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

LRESULT CUIStatic::OnSetText(WPARAM wParam, LPARAM lParam)
{
    // The window must hold the new text first, as the tooltip and FitToText read it back with
    // GetWindowText.
    const LRESULT result = Default();
    UpdateToolTipText();
    if (m_bFitToText)
        FitToText();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return result;
}

void CUIStatic::OnSize(UINT nType, int cx, int cy)
{
    CStatic::OnSize(nType, cx, cy);
    if (m_bFitToText) {
        // FitToText resizes the window and so can bring another WM_SIZE; the second pass finds the
        // size already right, which ends the recursion.
        FitToText();
        return;
    }
    m_rcOriginal = WindowRectInParent();
    SetToolSize(cx, cy);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

BOOL CUIStatic::OnEraseBkgnd(CDC* pDC)
{
    if (m_crBackground != 0xFFFFFFFF)
        DrawBackground(pDC);
    // TRUE even when nothing was painted, so that Windows does not erase with the class brush.
    return TRUE;
}

void CUIStatic::DrawBackground(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    // Saving the state gives the caller its clip region back afterwards.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&rect);
    if (m_nBackgroundMode == 0)
        pDC->FillSolidRect(&rect, m_crBackground);
    else if (m_nBackgroundMode >= 1 && m_nBackgroundMode <= 3)
        DrawGradient(pDC, m_nBackgroundMode, rect.left, rect.top, rect.right, rect.bottom, m_crBackground);
    pDC->RestoreDC(saved);
}

void CUIStatic::FillStrip(CDC* pDC, int x, int y, int cx, int cy, COLORREF crColor)
{
    CBrush brush(crColor);
    CBrush* pOld = pDC->SelectObject(&brush);
    pDC->PatBlt(x, y, cx, cy, PATCOPY);
    pDC->SelectObject(pOld);
}

void CUIStatic::DrawGradient(CDC* pDC, int nMode, int left, int top, int right, int bottom, COLORREF crColor)
{
    const int width = right - left;
    const int height = bottom - top;
    if (pDC == nullptr || width <= 0 || height <= 0 || nMode < 1 || nMode > 3)
        return;
    // c - d*d*c / D*D per channel; 64 bits, as d*d*c passes 2^31 for widths above about 2,900 pixels.
    const long long dd = nMode == 2 ? static_cast<long long>(width) * width / 4 : static_cast<long long>(width) * width;
    // Example: mode 1, width 512, channel 200. At d = 256 the result is 200 - 65536 * 200 / 262144
    // = 150. dd is 0 just for mode 2 at width 1, where reach is 0 too and the last fill paints the
    // pixel.
    auto shade = [&](long long d) {
        auto channel = [&](long long c) { return static_cast<BYTE>(dd == 0 ? c : c - d * d * c / dd); };
        return RGB(channel(GetRValue(crColor)), channel(GetGValue(crColor)), channel(GetBValue(crColor)));
    };
    const int reach = nMode == 2 ? width / 2 : width;
    // Example: mode 1 at width 300 takes strips of 300 / 128 = 2 pixels; below 256 they are 1
    // pixel wide.
    int strip = nMode == 2 ? std::max(reach / 256, 1) : (width < 256 ? 1 : width / 128);
    strip = std::max(strip, 1);
    int d = 0;
    for (; d + strip <= reach; d += strip) {
        const COLORREF colour = shade(d);
        if (nMode != 3)
            FillStrip(pDC, right - d - strip, top, strip, height, colour);
        if (nMode != 1)
            FillStrip(pDC, left + d, top, strip, height, colour);
    }
    // What the strips leave: the dark end (the middle for mode 2).
    if (nMode == 1)
        FillStrip(pDC, left, top, width - d, height, RGB(0, 0, 0));
    else if (nMode == 3)
        FillStrip(pDC, left + d, top, width - d, height, RGB(0, 0, 0));
    else
        FillStrip(pDC, left + d, top, width - 2 * d, height, RGB(0, 0, 0));
}

void CUIStatic::FitToText()
{
    if (!IsTextStatic() || GetParent() == nullptr)
        return;
    CRect rect = m_rcOriginal;
    // With fitting off the window goes to m_rcOriginal, which OnSize keeps up to date in that
    // state.
    if (m_bFitToText) {
        rect = WindowRectInParent();
        CRect parentClient;
        GetParent()->GetClientRect(&parentClient);
        CString text;
        GetWindowText(text);
        CClientDC dc(this);
        CFont* pOld = m_font.GetSafeHandle() != nullptr ? dc.SelectObject(&m_font) : nullptr;
        const CSize extent = dc.GetTextExtent(text);
        if (pOld != nullptr)
            dc.SelectObject(pOld);
        const int width = std::min<int>(extent.cx, parentClient.Width());
        const int height = std::min<int>(extent.cy, parentClient.Height());
        const DWORD style = GetStyle();
        if (style & SS_CENTERIMAGE) {
            // Example: a 40-pixel window with 16-pixel text moves its top down by 12 and becomes
            // 16 high, so the text stays where it was.
            rect.top += (rect.Height() - height) / 2;
            rect.bottom = rect.top + height;
        } else {
            rect.bottom = rect.top + height;
        }
        // The edge or centre that the text is aligned to stays put, so repeated fitting does not
        // make the control wander.
        switch (style & 0xFF) {
        case SS_CENTER:
            rect.left += (rect.Width() - width) / 2;
            rect.right = rect.left + width;
            break;
        case SS_RIGHT:
            rect.left = rect.right - width;
            break;
        default:
            rect.right = rect.left + width;
            break;
        }
    }
    SetToolSize(rect.Width(), rect.Height());
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}
