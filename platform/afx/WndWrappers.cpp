// CWnd: the thin wrappers of the window calls.
#include "afx/Wnd.h"

#include "afx/AfxResources.h"
#include "afx/Dc.h"
#include "afx/GdiObject.h"
#include "win/caret.h"
#include "win/messagebox.h"
#include "win/sysparams.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The one step from a system handle to a CWnd pointer for the tree, focus and lookup wrappers
// below.
CWnd* Wrap(HWND hWnd) { return CWnd::FromHandle(hWnd); }

// Looks for a control id anywhere below hWnd. If a child and one of its own descendants both have
// the id, the descendant is returned, because the match's subtree is searched before the match
// itself. With bOnlyPerm set, only windows that already have a permanent CWnd count.
CWnd* FindDescendant(HWND hWnd, int nID, BOOL bOnlyPerm)
{
    // Breadth first for one level (GetDlgItem), then depth first; a child with its parent's id wins.
    if (HWND hWndChild = ::GetDlgItem(hWnd, nID)) {
        if (::GetTopWindow(hWndChild)) {
            if (CWnd* pFound = FindDescendant(hWndChild, nID, bOnlyPerm))
                return pFound;
        }
        if (!bOnlyPerm)
            return CWnd::FromHandle(hWndChild);
        // A match without a permanent object does not end the search: control falls through to the
        // loop, which may still find another window with the same id deeper down.
        if (CWnd* pPermanent = CWnd::FromHandlePermanent(hWndChild))
            return pPermanent;
    }
    // GetDlgItem sees direct children only, so each child's subtree is now searched in z-order,
    // the first hit ending the walk.
    for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild; hWndChild = ::GetNextWindow(hWndChild, GW_HWNDNEXT)) {
        if (CWnd* pFound = FindDescendant(hWndChild, nID, bOnlyPerm))
            return pFound;
    }
    return nullptr;
}

} // namespace

// ---- messages ----

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendNotifyMessage(m_hWnd, message, wParam, lParam);
}

// ---- styles ----

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }

namespace {

// Shared by the plain and extended style calls; nStyleOffset picks which. TRUE means the bits
// changed, so FALSE stands both for a dead handle and for a style that already was as asked.
BOOL ModifyLong(HWND hWnd, int nStyleOffset, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    if (!::IsWindow(hWnd))
        return FALSE;
    const DWORD style = static_cast<DWORD>(::GetWindowLong(hWnd, nStyleOffset));
    // Bits are removed before others are added, so a bit in both masks ends up set: style 5,
    // remove 1, add 3 gives 7.
    const DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLong(hWnd, nStyleOffset, static_cast<LONG>(newStyle));
    // The fixed flags hold size, place, z-order and activation still, leaving nFlags alone to act.
    // Callers pass SWP_FRAMECHANGED when a changed style alters the frame, since the system keeps
    // the old frame metrics until then.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

} // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

// ---- the window tree ----

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

// Returns the id the window had before, as SetWindowLongPtr hands back the replaced value.
int CWnd::SetDlgCtrlID(int nID)
{
    return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, nID));
}

CWnd* CWnd::GetDlgItem(int nID) const { return Wrap(::GetDlgItem(m_hWnd, nID)); }

void CWnd::GetDlgItem(int nID, HWND* phWnd) const
{
    if (phWnd)
        *phWnd = ::GetDlgItem(m_hWnd, nID);
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    // Without the test a null handle would make GetTopWindow start from the desktop's top-level
    // windows, and the search would run through other windows entirely.
    return m_hWnd ? FindDescendant(m_hWnd, nID, bOnlyPerm) : nullptr;
}

CWnd* CWnd::GetParent() const { return Wrap(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* pWndNewParent) { return Wrap(::SetParent(m_hWnd, AfxGetSafeHwnd(pWndNewParent))); }
// Asks in order: the owner recorded by SetOwner, the system's owner window, then the parent. A
// child window has no system owner, so without a recorded one it ends up with its parent.
CWnd* CWnd::GetOwner() const
{
    if (m_hWndOwner != nullptr)
        return Wrap(m_hWndOwner);
    if (HWND owner = ::GetWindow(m_hWnd, GW_OWNER))
        return Wrap(owner);
    return GetParent();
}

void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    // Recorded for children too, although only other windows pass it on to the system. A null
    // owner clears the record, and GetOwner falls back to its later steps.
    m_hWndOwner = AfxGetSafeHwnd(pOwnerWnd);
    // GWLP_HWNDPARENT of a child would move it to another parent.
    if (m_hWnd != nullptr && !(::GetWindowLong(m_hWnd, GWL_STYLE) & WS_CHILD))
        ::SetWindowLongPtr(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_hWndOwner));
}

// Climbs only while the window is a child, so it stops at the first popup or overlapped window.
// The style has to be tested before each step because the system's GetParent returns the owner for
// an owned popup, and the walk would otherwise cross from a dialog to its frame.
CWnd* CWnd::GetTopLevelParent() const
{
    if (!m_hWnd)
        return nullptr;
    HWND hWnd = m_hWnd;
    while ((::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) != 0) {
        HWND hWndParent = ::GetParent(hWnd);
        if (!hWndParent)
            break;
        hWnd = hWndParent;
    }
    return Wrap(hWnd);
}

// Follows owners rather than parents: a dialog owned by a second dialog that a frame owns leads to
// the frame. A child window has no owner, so called on one it returns that child itself; go
// through GetTopLevelParent first to leave the child levels.
CWnd* CWnd::GetTopLevelOwner() const
{
    if (!m_hWnd)
        return nullptr;
    HWND hWnd = m_hWnd;
    // hWnd trails one step behind hWndOwner, so when the chain runs out it still holds the last
    // real window.
    for (HWND hWndOwner = hWnd; hWndOwner; hWndOwner = ::GetWindow(hWnd, GW_OWNER))
        hWnd = hWndOwner;
    return Wrap(hWnd);
}

CWnd* CWnd::GetWindow(UINT nCmd) const { return Wrap(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return Wrap(::GetNextWindow(m_hWnd, nFlag)); }
// The null test matters here because the system call takes a null handle to mean the desktop and
// would return some top-level window.
CWnd* CWnd::GetTopWindow() const { return m_hWnd ? Wrap(::GetTopWindow(m_hWnd)) : nullptr; }
CWnd* CWnd::GetLastActivePopup() const { return Wrap(::GetLastActivePopup(m_hWnd)); }
BOOL CWnd::IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, AfxGetSafeHwnd(pWnd)); }
CWnd* CWnd::ChildWindowFromPoint(POINT point) const { return Wrap(::ChildWindowFromPoint(m_hWnd, point)); }

CWnd* CWnd::ChildWindowFromPoint(POINT point, UINT nFlags) const
{
    return Wrap(::ChildWindowFromPointEx(m_hWnd, point, nFlags));
}

CWnd* CWnd::WindowFromPoint(POINT point) { return Wrap(::WindowFromPoint(point)); }
CWnd* CWnd::GetDesktopWindow() { return Wrap(::GetDesktopWindow()); }

CWnd* CWnd::FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName)
{
    return Wrap(::FindWindow(lpszClassName, lpszWindowName));
}

int CWnd::GetClassName(LPTSTR lpClassName, int nMaxCount) const
{
    return ::GetClassName(m_hWnd, lpClassName, nMaxCount);
}

// ---- state ----

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
CWnd* CWnd::SetFocus() { return Wrap(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return Wrap(::GetFocus()); }
CWnd* CWnd::SetCapture() { return Wrap(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return Wrap(::GetCapture()); }
CWnd* CWnd::SetActiveWindow() { return Wrap(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return Wrap(::GetActiveWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::GetForegroundWindow() { return Wrap(::GetForegroundWindow()); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }
void CWnd::ShowOwnedPopups(BOOL bShow) { ::ShowOwnedPopups(m_hWnd, bShow); }

// ---- the caret ----

void CWnd::CreateSolidCaret(int nWidth, int nHeight) { ::CreateCaret(m_hWnd, nullptr, nWidth, nHeight); }

// The system reads a bitmap handle of value 1 as a request for a grey caret, not as a bitmap; a
// null handle gives the solid one.
void CWnd::CreateGrayCaret(int nWidth, int nHeight)
{
    ::CreateCaret(m_hWnd, reinterpret_cast<HBITMAP>(static_cast<intptr_t>(1)), nWidth, nHeight);
}

void CWnd::ShowCaret() { ::ShowCaret(m_hWnd); }
void CWnd::HideCaret() { ::HideCaret(m_hWnd); }
void CWnd::SetCaretPos(POINT point) { ::SetCaretPos(point.x, point.y); }

CPoint CWnd::GetCaretPos()
{
    CPoint point;
    ::GetCaretPos(&point);
    return point;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

// ---- text and font ----

void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowText(m_hWnd, lpszString); }

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
    // The length leaves out the terminator, while the system call counts it in its buffer size,
    // hence the + 1: a text of 3 characters is fetched with a count of 4.
    const int length = ::GetWindowTextLength(m_hWnd);
    ::GetWindowText(m_hWnd, rString.GetBufferSetLength(length), length + 1);
    // The reported length may be larger than the text really copied, so the string's length is
    // taken again from the terminator.
    rString.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

// A null font sends a null handle, which puts the control back on the system font.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(AfxGetSafeHandle(pFont)), bRedraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0)));
}

// ---- dialog items ----

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(::GetDlgItem(m_hWnd, nID), message, wParam, lParam);
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetWindowText(::GetDlgItem(m_hWnd, nID), lpszString); }

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
{
    return ::GetWindowText(::GetDlgItem(m_hWnd, nID), lpStr, nMaxCount);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing item leaves an empty string rather than the caller's old text.
    rString.Empty();
    HWND hWndItem = ::GetDlgItem(m_hWnd, nID);
    if (!hWndItem)
        return 0;
    const int length = ::GetWindowTextLength(hWndItem);
    ::GetWindowText(hWndItem, rString.GetBufferSetLength(length), length + 1);
    rString.ReleaseBuffer();
    return rString.GetLength();
}

// bSigned decides how the same 32 bits are written: 0xFFFFFFFF becomes "-1" when signed and
// "4294967295" when not.
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    // The longest result is "-2147483648", 11 characters and a terminator, so 16 bytes hold any
    // value.
    char text[16];
    if (bSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(nValue));
    else
        std::snprintf(text, sizeof text, "%u", nValue);
    SetDlgItemText(nID, text);
}

// Failure and a real zero both return 0; only *lpTrans tells them apart. A negative number comes
// back as its bit pattern, so "-5" read as signed returns 0xFFFFFFFB, and the caller casts it to
// int.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    if (lpTrans)
        *lpTrans = FALSE;
    CString text;
    GetDlgItemText(nID, text);
    // Blanks at the end would otherwise stop the parse before the terminator and make the number
    // fail.
    text.Trim();
    // Points into text's own buffer, so text must not change while begin and end are in use.
    const char* begin = text;
    // Both cases would slip through the later tests: an empty text parses as 0 with nothing left
    // over, and "-0" lies within the unsigned range.
    if (*begin == '\0' || (!bSigned && *begin == '-'))
        return 0;
    char* end = nullptr;
    const long long value = std::strtoll(begin, &end, 10);
    // Like the system call: digits only (after the sign), and within range.
    if (*end != '\0')
        return 0;
    // The 64-bit value holds both 32-bit ranges, so overflow shows as a plain comparison:
    // 4294967295 passes as unsigned and fails as signed. Longer numbers are clamped by strtoll to
    // its own limits, which fall outside both ranges.
    if (bSigned ? (value < INT32_MIN || value > INT32_MAX) : (value < 0 || value > UINT32_MAX))
        return 0;
    if (lpTrans)
        *lpTrans = TRUE;
    return static_cast<UINT>(value);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    constexpr UINT kBmSetCheck = 0x00F1;
    SendDlgItemMessage(nIDButton, kBmSetCheck, nCheck, 0);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    constexpr UINT kBmGetCheck = 0x00F0;
    return static_cast<UINT>(SendDlgItemMessage(nIDButton, kBmGetCheck, 0, 0));
}

// Sets every id in the range, both ends included: for 10 to 12 with 11 chosen the buttons get 0,
// 1, 0. An nIDCheckButton outside the range clears them all. The ids of a group must therefore be
// consecutive, with no unrelated control between them.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    for (int nID = nIDFirstButton; nID <= nIDLastButton; ++nID)
        CheckDlgButton(nID, nID == nIDCheckButton ? 1 : 0);
}

// ---- geometry ----

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

// Turns edges into a size: { 10, 20, 110, 70 } moves the window to 10, 20 with 100 by 50. A null
// rectangle does nothing.
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    if (lpRect)
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// A null pWndInsertAfter equals HWND_TOP, so the window rises to the top of its z-order unless
// nFlags has SWP_NOZORDER.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, AfxGetSafeHwnd(pWndInsertAfter), x, y, cx, cy, nFlags);
}

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    // As a rectangle: under a mirrored layout its edges map and left and right stay in order.
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// Mapped as one pair of points for the same reason as in ClientToScreen above.
void CWnd::ScreenToClient(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// A null pwndTo maps to screen coordinates.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, AfxGetSafeHwnd(pwndTo), lpPoint, nCount);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, AfxGetSafeHwnd(pwndTo), reinterpret_cast<LPPOINT>(lpRect), 2);
}

// Centres on the alternate owner if given, otherwise on the parent of a child or the owner of any
// other window, then keeps the result inside an area. The final position is in the parent's client
// coordinates for a child and in screen coordinates otherwise, so rcCenter and rcArea must both be
// in that same system.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    if (!m_hWnd)
        return;
    const DWORD style = GetStyle();
    HWND hWndCenter = AfxGetSafeHwnd(pAlternateOwner);
    if (!hWndCenter)
        hWndCenter = (style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    // A hidden or minimised owner is no place to centre on: the desktop's work area is.
    if (hWndCenter && (!::IsWindowVisible(hWndCenter) || ::IsIconic(hWndCenter)))
        hWndCenter = nullptr;

    CRect rcDlg;
    GetWindowRect(&rcDlg);
    CRect rcArea;
    CRect rcCenter;
    // For a child the limits are the parent's client area; an alternate owner's client rectangle
    // is mapped into that system before use. If the centre window is the parent itself, the
    // mapping changes nothing.
    if (style & WS_CHILD) {
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        if (hWndCenter)
            ::GetClientRect(hWndCenter, &rcCenter);
        else
            rcCenter = rcArea;
        if (hWndCenter)
            ::MapWindowPoints(hWndCenter, hWndParent, reinterpret_cast<LPPOINT>(&rcCenter), 2);
    } else {
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcArea, 0);
        if (hWndCenter)
            ::GetWindowRect(hWndCenter, &rcCenter);
        else
            rcCenter = rcArea;
    }

    // Only the size of rcDlg is used, so it may stay in screen coordinates even for a child. A
    // centre from 0 to 800 and a width of 300 give 400 - 150 = 250.
    int x = (rcCenter.left + rcCenter.right) / 2 - rcDlg.Width() / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - rcDlg.Height() / 2;
    // The right and bottom limits go first so that left and top win for a window larger than the
    // area. With an area from 0 to 200 and a width of 300, x goes from -50 to -100 and then to 0,
    // keeping the caption's start in view.
    if (x + rcDlg.Width() > rcArea.right)
        x = rcArea.right - rcDlg.Width();
    if (x < rcArea.left)
        x = rcArea.left;
    if (y + rcDlg.Height() > rcArea.bottom)
        y = rcArea.bottom - rcDlg.Height();
    if (y < rcArea.top)
        y = rcArea.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const { return ::GetWindowPlacement(m_hWnd, lpwndpl); }
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) { return ::SetWindowPlacement(m_hWnd, lpwndpl); }

// Grows a client rectangle in place to the window rectangle that would surround it, from the
// window's current styles. No menu bar is counted. RepositionBars uses this on the left-over pane,
// so the pane's edges are added outside the remaining rectangle.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    DWORD exStyle = GetExStyle();
    // With adjustBorder the sunken client edge is left out, so only the remaining borders and the
    // caption add to the size.
    if (nAdjustType == adjustBorder)
        exStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, exStyle);
}

// ---- painting ----

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }

// A null region passes a null handle, which marks the whole client area.
void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    ::InvalidateRgn(m_hWnd, static_cast<HRGN>(AfxGetSafeHandle(pRgn)), bErase);
}

void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::ValidateRgn(CRgn* pRgn) { ::ValidateRgn(m_hWnd, static_cast<HRGN>(AfxGetSafeHandle(pRgn))); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, static_cast<HRGN>(AfxGetSafeHandle(prgnUpdate)), flags);
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase) { return ::GetUpdateRect(m_hWnd, lpRect, bErase); }
int CWnd::GetUpdateRgn(CRgn* pRgn, BOOL bErase)
{
    return ::GetUpdateRgn(m_hWnd, static_cast<HRGN>(AfxGetSafeHandle(pRgn)), bErase);
}

// Turning drawing back on does not repaint what changed meanwhile; the caller invalidates the
// window afterwards.
void CWnd::SetRedraw(BOOL bRedraw) { SendMessage(WM_SETREDRAW, static_cast<WPARAM>(bRedraw), 0); }
BOOL CWnd::LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
// The system locks one window at a time, and a null handle releases whichever it is, so this
// object's own window plays no part.
void CWnd::UnlockWindowUpdate() { ::LockWindowUpdate(nullptr); }
// Each DC taken here or from GetWindowDC or GetDCEx has to go back through ReleaseDC on the same
// window.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

CDC* CWnd::GetDCEx(CRgn* prgnClip, DWORD flags)
{
    return CDC::FromHandle(::GetDCEx(m_hWnd, static_cast<HRGN>(AfxGetSafeHandle(prgnClip)), flags));
}

// A null pDC gives 0, the same as a release that the system refused.
int CWnd::ReleaseDC(CDC* pDC)
{
    return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

// Pair it with EndPaint on the same structure, which carries the DC to be released. BeginPaint
// also validates the update region; a WM_PAINT handler that skips it is sent the message again and
// again.
CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint) { return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint)); }
void CWnd::EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }

// ---- timers ----

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

// ---- boxes ----

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    // A null caption would make the system show its own default title, so the application's name
    // takes its place.
    return ::MessageBox(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}
