/*
 * Draws a push button itself and tracks three things the system button does not: whether the
 * pointer is over it, whether it is checked and whether it is the dialog's default. The message
 * handlers change that state and invalidate the window, and DrawItem turns it into colours, edge
 * and frame. A click arrives reflected from the parent, runs one action (toggle, menu or target)
 * and then goes on to the parent. While the menu is open this button is its owner, so WindowProc
 * passes the menu's messages to OrlimMenu before handling its own.
 */
#include "appcontrols/HoverButton.h"

#include "afx/Dc.h"
#include "win/gdi.h"
#include "win/sysparams.h"
#include "win/mousetrack.h"
#include "win/shell.h"
#include "win/sound.h"

BEGIN_MESSAGE_MAP(CHoverButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_KILLFOCUS()
    ON_WM_ENABLE()
    ON_WM_ACTIVATE()
    ON_WM_CANCELMODE()
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CHoverButton::OnClicked)
    ON_WM_GETDLGCODE()
    ON_MESSAGE(BM_SETSTYLE, &CHoverButton::OnSetStyle)
    ON_MESSAGE(BM_SETCHECK, &CHoverButton::OnSetCheck)
    ON_MESSAGE(BM_GETCHECK, &CHoverButton::OnGetCheck)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_DRAWITEM_REFLECT()
    ON_WM_SETCURSOR()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CHoverButton, CButton)

namespace {

// TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON: the button posts the command itself.
constexpr UINT kDropDownFlags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;
// 256 + 128 + 2.
static_assert(kDropDownFlags == 386);

} // namespace

CHoverButton::CHoverButton()
{
    // There is no window yet, so this only fills the colour tables, which have no initial values
    // of their own.
    OnSysColorChange();
}

void CHoverButton::SetHoverSound(LPCTSTR lpszSound, HMODULE hMod, DWORD dwFlags)
{
    m_hoverSound = Sound { lpszSound ? lpszSound : "", hMod, dwFlags };
}

void CHoverButton::SetClickSound(LPCTSTR lpszSound, HMODULE hMod, DWORD dwFlags)
{
    m_clickSound = Sound { lpszSound ? lpszSound : "", hMod, dwFlags };
}

void CHoverButton::SetCheckBoxMode(BOOL bCheckBox)
{
    m_bCheckBox = bCheckBox;
    // A change of mode in either direction starts unchecked, so m_bChecked is never set outside
    // check-box mode and DrawItem can use it without asking for the mode.
    m_bChecked = FALSE;
    if (m_hWnd)
        Invalidate();
}

BOOL CHoverButton::SetDropDownMenu(HMENU hMenu, HWND hCommandWnd, HWND hNotifyWnd, UINT nMessage, LPARAM lParam)
{
    // The old menu goes first, as Attach needs an empty object. A null hMenu therefore just
    // removes the menu, and when Attach fails the button is left without one and keeps the
    // previous windows and message.
    if (m_menu.m_hMenu)
        m_menu.DestroyMenu();
    if (hMenu && !m_menu.Attach(hMenu))
        return FALSE;
    m_hCommandWnd = hCommandWnd;
    m_hNotifyWnd = hNotifyWnd;
    m_nNotifyMessage = nMessage;
    m_lNotifyParam = lParam;
    return TRUE;
}

void CHoverButton::SetColors(ColorState state, COLORREF crFace, COLORREF crText)
{
    // The state is an index into both tables, so kColorStates, the count, must not be passed.
    m_crFace[state] = crFace;
    m_crText[state] = crText;
    if (m_hWnd)
        Invalidate();
}

void CHoverButton::Play(const Sound& sound)
{
    // With flags of 0, the default, PlaySound returns only when the sound has ended, and the
    // handler that called waits with it.
    if (!sound.name.IsEmpty())
        ::PlaySound(sound.name, sound.module, sound.flags);
}

void CHoverButton::PreSubclassWindow()
{
    // Drawn by DrawItem whatever style it was made with; a default push button stays the default.
    m_bDefault = (GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    // The type bits are replaced here, so the default state has to be read from them before this.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

// ---- hovering ---------------------------------------------------------------------------------------------------

void CHoverButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    // A press that began elsewhere and slid over the button does not light it up.
    if ((nFlags & MK_LBUTTON) && !m_bHovering)
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    const CWnd* owner = GetTopLevelParent();
    const bool ownerActive = owner && ::GetActiveWindow() == owner->m_hWnd;
    // While the mouse is captured, moves arrive even with the pointer outside, hence the check of
    // the window under it. Buttons of an inactive top-level window stay dark.
    if (m_bHovering || ::WindowFromPoint(screen) != m_hWnd || !ownerActive)
        return;
    m_bHovering = TRUE;
    Invalidate();
    Play(m_hoverSound);
    // A tracking request is good for one WM_MOUSELEAVE only, so it is made anew each time hovering
    // begins.
    TRACKMOUSEEVENT track {};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    ::TrackMouseEvent(&track);
}

void CHoverButton::EndHover()
{
    // Several handlers can report the end of the same hover; only the first repaints. If the
    // pointer is in fact still over the button, the next mouse move can light it again.
    if (!m_bHovering)
        return;
    m_bHovering = FALSE;
    Invalidate();
}

void CHoverButton::OnMouseLeave()
{
    EndHover();
    CButton::OnMouseLeave();
}

void CHoverButton::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    EndHover();
}

void CHoverButton::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    // A disabled window gets no mouse input, so the highlight is taken off here rather than left
    // to a later mouse message.
    if (!bEnable)
        EndHover();
}

void CHoverButton::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CButton::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        EndHover();
}

void CHoverButton::OnCancelMode()
{
    CButton::OnCancelMode();
    EndHover();
}

// ---- clicking ---------------------------------------------------------------------------------------------------

BOOL CHoverButton::OnClicked()
{
    SetFocus();
    Play(m_clickSound);
    // Check-box mode wins over a menu, and a menu over a target. The toggle is done before the
    // parent hears of the click, so IsChecked already gives the new state there.
    if (m_bCheckBox) {
        m_bChecked = !m_bChecked;
        Invalidate();
    } else if (m_menu.m_hMenu) {
        DropDown();
    } else if (!m_strTarget.IsEmpty()) {
        OpenTarget();
    }
    return FALSE; // the parent hears of the click as well
}

void CHoverButton::DropDown()
{
    // The attached menu is only a holder: what drops down is the pop-up at its first position, and
    // without one the click does nothing more.
    const HMENU popup = ::GetSubMenu(m_menu.m_hMenu, 0);
    if (!popup)
        return;
    if (OrlimMenu* sub = m_menu.GetSubOrlimMenu(0))
        sub->Synchronize(); // items added since are drawn too
    CRect rect;
    GetWindowRect(&rect);
    // Sent, not posted, so the receiver has finished with the pop-up, such as checking or graying
    // its items, before it appears.
    if (m_nNotifyMessage && ::IsWindow(m_hNotifyWnd))
        ::SendMessage(m_hNotifyWnd, m_nNotifyMessage, reinterpret_cast<WPARAM>(popup), m_lNotifyParam);
    // The call returns when the menu closes, with the chosen id or with 0 if it was dismissed.
    // Passing this window as owner brings the drawing messages to WindowProc.
    const UINT command = static_cast<UINT>(::TrackPopupMenu(popup, kDropDownFlags, rect.left, rect.bottom, 0, m_hWnd,
                                                            nullptr));
    // The pointer is elsewhere by now; the leave tracking ended with the menu's capture.
    EndHover();
    // Posted, so the command is handled only after this click has been dealt with completely.
    if (command && ::IsWindow(m_hCommandWnd))
        ::PostMessage(m_hCommandWnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

void CHoverButton::OpenTarget()
{
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    // A target that cannot be opened brings up no message box.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = m_hWnd;
    info.lpVerb = "open";
    info.lpFile = m_strTarget;
    info.nShow = SW_SHOWMAXIMIZED;
    ::ShellExecuteEx(&info);
}

// ---- button messages --------------------------------------------------------------------------------------------

UINT CHoverButton::OnGetDlgCode()
{
    // The dialog manager finds the default button by these two codes, and an owner-drawn button
    // does not report them by its style. Both are cleared and exactly one is set from m_bDefault.
    const UINT code = CButton::OnGetDlgCode() & ~static_cast<UINT>(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    return code | (m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

LRESULT CHoverButton::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    // The dialog manager moves the default between buttons with this message: remember it, stay owner-drawn.
    m_bDefault = (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    // Letting the requested type through would turn the window back into a system-drawn button and
    // DrawItem would no longer be called.
    const WPARAM style = (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW;
    return DefWindowProc(BM_SETSTYLE, style, lParam);
}

LRESULT CHoverButton::OnSetCheck(WPARAM wParam, LPARAM)
{
    if (!m_bCheckBox)
        return 0;
    // There is no third state: indeterminate counts as checked and is read back as BST_CHECKED.
    const BOOL checked = wParam == BST_CHECKED || wParam == BST_INDETERMINATE;
    if (checked != m_bChecked) {
        m_bChecked = checked;
        Invalidate();
    }
    return 0;
}

LRESULT CHoverButton::OnGetCheck(WPARAM, LPARAM)
{
    return m_bCheckBox && m_bChecked ? BST_CHECKED : BST_UNCHECKED;
}

HBRUSH CHoverButton::CtlColor(CDC*, UINT)
{
    // DrawItem fills the whole rectangle itself, so nothing is painted beneath it.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CHoverButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_hCursor)
        return CButton::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(m_hCursor);
    return TRUE;
}

void CHoverButton::OnSysColorChange()
{
    if (m_hWnd)
        CButton::OnSysColorChange();
    // All three states get the same pair, so until SetColors is used hovering shows by the edge
    // alone. Colours set earlier are replaced as well.
    for (int state = 0; state < kColorStates; ++state) {
        m_crFace[state] = ::GetSysColor(COLOR_BTNFACE);
        m_crText[state] = ::GetSysColor(COLOR_BTNTEXT);
    }
    if (m_hWnd)
        Invalidate();
}

// ---- the drop-down menu, whose owner this button is -------------------------------------------------------------

LRESULT CHoverButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The button's own drawing request has a control type other than a menu's and is passed on
    // from here.
    if (OrlimMenu::OnOwnerMessage(message, wParam, lParam, &result))
        return result;
    return CButton::WindowProc(message, wParam, lParam);
}

// ---- painting ---------------------------------------------------------------------------------------------------

void CHoverButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const HDC dc = lpDrawItemStruct->hDC;
    RECT rect = lpDrawItemStruct->rcItem;
    const UINT state = lpDrawItemStruct->itemState;
    const bool pressed = (state & ODS_SELECTED) != 0 || m_bChecked;
    const bool disabled = (state & ODS_DISABLED) != 0;
    // The pointer takes precedence over the focus.
    const ColorState colors = m_bHovering ? kIn : (state & ODS_FOCUS) ? kFocus : kOut;

    const HBRUSH face = ::CreateSolidBrush(m_crFace[colors]);
    ::FillRect(dc, &rect, face);
    ::DeleteObject(face);
    // A thin outline at rest, so it reads as a button; raised under the pointer, sunken while pressed or checked.
    if (pressed)
        ::DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT);
    else if (m_bHovering)
        ::DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
    else
        ::FrameRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNSHADOW));
    // Drawn on the same rectangle, the black frame covers the edge just drawn.
    if (m_bDefault) {
        const HBRUSH frame = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
        ::FrameRect(dc, &rect, frame);
    }

    RECT text = rect;
    ::InflateRect(&text, -4, -2);
    if (m_menu.m_hMenu) {
        // The drop-down arrow at the right.
        RECT arrow { text.right - 10, text.top, text.right, text.bottom };
        const int cx = (arrow.left + arrow.right) / 2;
        const int cy = (arrow.top + arrow.bottom) / 2;
        const HPEN pen = ::CreatePen(PS_SOLID, 1, disabled ? ::GetSysColor(COLOR_GRAYTEXT) : m_crText[colors]);
        const HGDIOBJ oldPen = ::SelectObject(dc, pen);
        // LineTo leaves out its end point, so the rows are 5, 3 and 1 pixels wide: a triangle
        // pointing down.
        for (int row = 0; row < 3; ++row) {
            ::MoveToEx(dc, cx - 2 + row, cy - 1 + row, nullptr);
            ::LineTo(dc, cx + 3 - row, cy - 1 + row);
        }
        ::SelectObject(dc, oldPen);
        ::DeleteObject(pen);
        text.right = arrow.left;
    }
    // The caption shifts with the press; the arrow, already drawn, stays in place.
    if (pressed)
        ::OffsetRect(&text, 1, 1);
    CString caption;
    GetWindowText(caption);
    const HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, disabled ? ::GetSysColor(COLOR_GRAYTEXT) : m_crText[colors]);
    ::DrawText(dc, caption, caption.GetLength(), &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // Without a font of its own the button selects null, which changes nothing, and there is
    // nothing to restore.
    if (oldFont)
        ::SelectObject(dc, oldFont);
    // Drawn last because it inverts the pixels beneath it; the fill at the start removes the
    // previous one.
    if ((state & ODS_FOCUS) && !(state & ODS_NOFOCUSRECT)) {
        RECT focus = rect;
        ::InflateRect(&focus, -3, -3);
        ::DrawFocusRect(dc, &focus);
    }
}
