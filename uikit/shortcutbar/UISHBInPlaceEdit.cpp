/*
 * Runs a text edit as a child window for one rename at a time. StartEdit checks a parameter block,
 * rebuilds the window from it, then shows and focuses it; FinishEdit reports to the parent through
 * WM_NOTIFY and hides it. m_bActive marks the running edit and is cleared before the window is
 * destroyed or hidden, so the focus messages this causes do not end the edit again. While active,
 * the edit takes the mouse capture, which brings it clicks from outside its area; they accept the
 * text and are passed on to the window beneath. Typing can resize the edit within a bounding
 * rectangle.
 */
#include "afx/afx.h"

#include "uikit/shortcutbar/UISHBInPlaceEdit.h"

#include "afx/Dc.h"
#include "uikit/shortcutbar/ShortcutBarDefs.h"

#include <algorithm>
#include <cstring>

BEGIN_MESSAGE_MAP(CUISHBInPlaceEdit, CEdit)
    ON_WM_KILLFOCUS()
    ON_WM_SETFOCUS()
    ON_CONTROL_REFLECT(EN_UPDATE, &CUISHBInPlaceEdit::OnUpdate)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

namespace {

// The ten SCBE_ bits, 0x001 to 0x200, added up. A new flag must be added here too, or
// ValidateParams refuses its block.
constexpr UINT kValidMask = 0x3FF;

// Shared edges are allowed, so a rectangle counts as inside itself.
bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The non-client counterpart of a mouse message.
UINT NonClientMessage(UINT message)
{
    switch (message) {
    case WM_MOUSEMOVE: return WM_NCMOUSEMOVE;
    case WM_LBUTTONDOWN: return WM_NCLBUTTONDOWN;
    case WM_LBUTTONDBLCLK: return WM_NCLBUTTONDBLCLK;
    case WM_RBUTTONDOWN: return WM_NCRBUTTONDOWN;
    case WM_RBUTTONDBLCLK: return WM_NCRBUTTONDBLCLK;
    case WM_MBUTTONDOWN: return WM_NCMBUTTONDOWN;
    case WM_MBUTTONDBLCLK: return WM_NCMBUTTONDBLCLK;
    default: return 0;
    }
}

} // namespace

CUISHBInPlaceEdit::CUISHBInPlaceEdit() { m_brush.CreateSolidBrush(::GetSysColor(COLOR_WINDOW)); }

CUISHBInPlaceEdit::~CUISHBInPlaceEdit()
{
    delete m_pParams;
    m_brush.DeleteObject();
    m_font.DeleteObject();
}

BOOL CUISHBInPlaceEdit::CreateHidden(CWnd* pParent)
{
    if (m_hWnd != nullptr)
        return TRUE;
    return Create(WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), pParent, SCB_EDITCONTROLID);
}

BOOL CUISHBInPlaceEdit::ValidateParams(const InPlaceEditParams& p)
{
    if (p.uMask & ~kValidMask)
        return FALSE;
    if ((p.uMask & SCBE_AUTOSIZE) && !(p.uMask & SCBE_BOUNDRECT))
        return FALSE;
    // A selection of 0 to -1 means all the text and a start of -1 means none, so neither needs a
    // length. Other positions are checked against the text the edit will have: the block's if it
    // brings one, else the window's.
    if ((p.uMask & SCBE_SELECTION) && !(p.nSelStart == 0 && p.nSelEnd == -1) && p.nSelStart != -1) {
        int length = 0;
        if (p.uMask & SCBE_TEXT)
            length = p.pszText != nullptr ? static_cast<int>(strlen(p.pszText)) : 0;
        else if (m_hWnd != nullptr)
            length = GetWindowTextLength();
        if (p.nSelStart >= length || p.nSelEnd >= length)
            return FALSE;
    }
    // Without SCBE_RECT the present client area is checked. CreateHidden leaves that empty, so the
    // first block after it must bring a rectangle.
    CRect rect;
    if (p.uMask & SCBE_RECT)
        rect = p.rect;
    else if (m_hWnd != nullptr)
        GetClientRect(&rect);
    if (Empty(rect))
        return FALSE;
    if ((p.uMask & SCBE_BOUNDRECT) && !Inside(rect, p.rectBound))
        return FALSE;
    if ((p.uMask & SCBE_MINRECT) && (p.uMask & SCBE_BOUNDRECT) && !Inside(p.rectMin, p.rectBound))
        return FALSE;
    if ((p.uMask & SCBE_MINRECT) && Empty(p.rectMin))
        return FALSE;
    return TRUE;
}

BOOL CUISHBInPlaceEdit::StartEdit(const InPlaceEditParams* pParams)
{
    if (pParams == nullptr || m_hWnd == nullptr || !ValidateParams(*pParams))
        return FALSE;

    // What the window has now, changed by what the block names.
    DWORD dwStyle = GetStyle();
    // Text, parent and control id are read now because DestroyWindow below would take them away.
    CString text;
    GetWindowText(text);
    CRect rect;
    GetWindowRect(&rect);
    CWnd* pParent = GetParent();
    if (pParent != nullptr)
        pParent->ScreenToClient(&rect);
    const UINT nID = GetDlgCtrlID();

    // CtlColor and AutoSize read this copy long after the call, so the pointers in it are nulled
    // rather than kept.
    if (m_pParams == nullptr)
        m_pParams = new InPlaceEditParams {};
    *m_pParams = *pParams;
    m_pParams->pszText = nullptr; // the block's text belongs to the caller
    if (pParams->uMask & SCBE_TEXT)
        text = pParams->pszText != nullptr ? pParams->pszText : "";
    if (pParams->uMask & SCBE_RECT)
        rect = pParams->rect;
    else
        GetClientRect(&rect), m_pParams->rect = rect;
    if (pParams->uMask & SCBE_STYLE)
        dwStyle = pParams->dwStyle;
    if (pParams->uMask & SCBE_FONT) {
        // The font is rebuilt from the caller's LOGFONT, so the caller's object is not needed
        // afterwards. With no usable pFont, m_font stays empty and no WM_SETFONT is sent.
        m_font.DeleteObject();
        LOGFONT lf {};
        if (pParams->pFont != nullptr && pParams->pFont->GetSafeHandle() != nullptr && pParams->pFont->GetLogFont(&lf))
            m_font.CreateFontIndirect(&lf);
        m_pParams->pFont = nullptr;
    }
    // Grows the start rectangle over the minimum: (10,10,60,30) with a minimum of (10,10,90,25)
    // gives (10,10,90,30).
    if (pParams->uMask & SCBE_MINRECT)
        rect.UnionRect(rect, CRect(pParams->rectMin));

    // Style changes (single or multi-line, alignment) need a new window.
    m_bActive = FALSE;
    if (GetCapture() == this)
        ReleaseCapture();
    DestroyWindow();
    // Created invisible so that font, text and selection are in place before it shows. If this
    // fails the old window is already gone, and StartEdit refuses until CreateHidden has run
    // again.
    if (!Create((dwStyle | WS_CHILD) & ~WS_VISIBLE, rect, pParent, nID))
        return FALSE;

    if (m_font.GetSafeHandle() != nullptr)
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    SetWindowText(text);
    if (pParams->uMask & SCBE_BKCOLOR) {
        m_brush.DeleteObject();
        m_brush.CreateSolidBrush(pParams->crBk);
    }
    if (pParams->uMask & SCBE_SELECTION)
        SendMessage(EM_SETSEL, static_cast<WPARAM>(pParams->nSelStart), static_cast<LPARAM>(pParams->nSelEnd));
    CRect client;
    GetClientRect(&client);
    SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&client));

    // Must precede SetFocus, because OnSetFocus takes the capture only while active. It is set no
    // earlier, so filling in the text cannot set off AutoSize.
    m_bActive = TRUE;
    ShowWindow(SW_SHOW);
    SetFocus();
    return TRUE;
}

void CUISHBInPlaceEdit::FinishEdit(BOOL bAccept)
{
    if (m_hWnd == nullptr)
        return;
    m_bActive = FALSE;
    if (GetCapture() == this)
        ReleaseCapture();
    const HWND hWnd = m_hWnd;
    if (CWnd* pParent = GetParent()) {
        InPlaceEditResult result {};
        result.hdr.hwndFrom = m_hWnd;
        result.hdr.idFrom = GetDlgCtrlID();
        result.hdr.code = SCBN_INPLACEEDITDONE;
        result.bAccepted = bAccept;
        // The call returns once the parent has answered, so the result can live on the stack and
        // the parent can read the edit's text meanwhile.
        pParent->SendMessage(WM_NOTIFY, result.hdr.idFrom, reinterpret_cast<LPARAM>(&result));
    }
    // The parent may have destroyed the edit while it answered.
    if (::IsWindow(hWnd) && m_hWnd == hWnd)
        ShowWindow(SW_HIDE);
}

void CUISHBInPlaceEdit::ForwardMouse(UINT message, WPARAM wParam, CPoint point)
{
    const bool bButton = message != WM_MOUSEMOVE;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    // Converted before FinishEdit, after which this window may no longer exist.
    CPoint screen = point;
    ClientToScreen(&screen);
    // A press ends the edit first, which hides it and frees the capture, so that WindowFromPoint
    // can find what lay under it. A plain move leaves the edit running.
    if (bButton && m_bActive)
        FinishEdit(TRUE);
    const HWND hTarget = ::WindowFromPoint(screen);
    if (hTarget == nullptr)
        return;
    // Captured input skips the system's hit test, so it is done here. HTCLIENT gets the message in
    // client coordinates; other hits get the non-client message with the hit code in wParam and
    // screen coordinates.
    const LRESULT hit = ::SendMessage(hTarget, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (!::IsWindow(hTarget))
        return;
    if (hit == HTCLIENT) {
        CPoint client = screen;
        ::ScreenToClient(hTarget, &client);
        ::SendMessage(hTarget, message, wParam, MAKELPARAM(client.x, client.y));
    } else {
        ::SendMessage(hTarget, NonClientMessage(message), static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
    }
    // The system sends no WM_SETCURSOR while the mouse is captured, so the target is given its
    // chance to set the pointer here.
    if (::IsWindow(hTarget))
        ::SendMessage(hTarget, WM_SETCURSOR, reinterpret_cast<WPARAM>(hTarget), MAKELPARAM(hit, message));
}

LRESULT CUISHBInPlaceEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND hWnd = m_hWnd;
    LRESULT result = 0;
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            // Return accepts and Escape cancels. Nothing may touch the window after this call,
            // hence the immediate return.
            FinishEdit(wParam == VK_RETURN);
            return 1;
        }
        result = CEdit::WindowProc(message, wParam, lParam);
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: {
        // The signed macros matter: under capture, a point left of or above the edit has negative
        // coordinates.
        const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        CRect client;
        GetClientRect(&client);
        if (client.PtInRect(point)) {
            ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
            result = CEdit::WindowProc(message, wParam, lParam);
            break;
        }
        ForwardMouse(message, wParam, point);
        if (message != WM_MOUSEMOVE)
            return 1;
        // The window that received the forwarded move may have destroyed or replaced this one.
        if (!::IsWindow(hWnd) || m_hWnd != hWnd)
            return 0;
        result = CEdit::WindowProc(message, wParam, lParam);
        break;
    }
    default: result = CEdit::WindowProc(message, wParam, lParam); break;
    }
    // While the edit runs, clicks anywhere come to it first.
    if (m_bActive && ::IsWindow(hWnd) && m_hWnd == hWnd && message != WM_KILLFOCUS && ::GetCapture() != hWnd
        && ::GetCapture() != nullptr)
        SetCapture();
    return result;
}

void CUISHBInPlaceEdit::OnSetFocus(CWnd* pOldWnd)
{
    CEdit::OnSetFocus(pOldWnd);
    if (m_bActive)
        SetCapture();
}

void CUISHBInPlaceEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    if (m_bActive && GetCapture() == this)
        FinishEdit(TRUE);
}

HBRUSH CUISHBInPlaceEdit::CtlColor(CDC* pDC, UINT)
{
    const bool bOwnBk = m_pParams != nullptr && (m_pParams->uMask & SCBE_BKCOLOR);
    pDC->SetBkColor(bOwnBk ? m_pParams->crBk : ::GetSysColor(COLOR_WINDOW));
    if (m_pParams != nullptr && (m_pParams->uMask & SCBE_TEXTCOLOR))
        pDC->SetTextColor(m_pParams->crText);
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}

void CUISHBInPlaceEdit::OnUpdate()
{
    if (m_pParams != nullptr && m_bActive)
        AutoSize();
}

void CUISHBInPlaceEdit::AutoSize()
{
    const InPlaceEditParams& p = *m_pParams;
    if (!(p.uMask & SCBE_AUTOSIZE) || !(p.uMask & SCBE_BOUNDRECT) || !p.bAutoSize)
        return;
    // The size the edit never shrinks below, and returns to when the text is emptied.
    const CRect base = (p.uMask & SCBE_MINRECT) ? CRect(p.rectMin) : CRect(p.rect);
    CString text;
    GetWindowText(text);
    if (text.IsEmpty()) {
        MoveWindow(&base, TRUE);
        return;
    }

    // Margins: window rectangle against the formatting rectangle, side by side.
    CRect window;
    GetWindowRect(&window);
    CRect format;
    SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    ClientToScreen(&format);
    // Used as four widths, not as a rectangle: a window from 100 to 200 with text from 104 to 196
    // gives left 4 and right 4.
    const CRect margins(format.left - window.left, format.top - window.top, window.right - format.right,
        window.bottom - format.bottom);

    const CRect bound(p.rectBound);
    const DWORD dwStyle = GetStyle();
    const UINT nFormat = (dwStyle & ES_MULTILINE) ? DT_CALCRECT | DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_EDITCONTROL
                                                  : DT_CALCRECT | DT_CENTER | DT_VCENTER;
    CRect measured(0, 0, std::max(0, bound.Width() - margins.left - margins.right), 0);
    {
        CClientDC dc(this);
        CFont* pOld = m_font.GetSafeHandle() != nullptr ? dc.SelectObject(&m_font) : nullptr;
        dc.DrawText(text, &measured, nFormat);
        if (pOld != nullptr)
            dc.SelectObject(pOld);
    }
    // Capped by the bound, then raised to the base, which ValidateParams has checked to lie inside
    // the bound. Text 60 wide with margins of 4 and 4 needs 68; a base of 80 makes it 80.
    int cx = std::min(measured.Width() + margins.left + margins.right, bound.Width());
    int cy = std::min(measured.Height() + margins.top + margins.bottom, bound.Height());
    cx = std::max(cx, base.Width());
    cy = std::max(cy, base.Height());

    CRect placed(bound.left, bound.top, bound.left + cx, std::min(bound.top + cy, bound.bottom));
    // The spare width goes where the alignment wants it. With a bound from 0 to 200 and cx 120,
    // the left edge is 0, or 40 for ES_CENTER, or 80 for ES_RIGHT.
    const int spare = bound.Width() - cx;
    if (spare > 0) {
        if (dwStyle & ES_RIGHT)
            placed.MoveToX(bound.right - cx);
        else if (dwStyle & ES_CENTER)
            placed.MoveToX(bound.right - spare / 2 - cx);
    }
    MoveWindow(&placed, TRUE);
    CRect client;
    GetClientRect(&client);
    SendMessage(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&client));
}
