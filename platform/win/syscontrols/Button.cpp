// The "Button" class: push, default push, check, three-state, radio and owner-drawn buttons and the group box.
#include "win/classicpainter.h"
#include "win/syscontrols/controlcommon.h"
#include "win/caret.h"
#include "win/image.h"
#include "win/input.h"
#include "win/windowimpl.h"

#include <mutex>
#include <string>

namespace win {
namespace {

using controls::NotifyParent;
using controls::StyleOf;

// Runs every button kind through one window procedure, told apart by the type bits of the window
// style. ButtonMessage sends mouse and key input to handlers that track a press in the per-window
// state, and a press that completes ends in ClickAction, which updates the check mark of automatic
// kinds and then notifies the parent. Changes to the pressed look or the check mark only
// invalidate the window; Paint later draws from the stored state. Mouse presses depend on focus
// and capture, so losing either one cancels them without a click.
struct ButtonState {
    // One of BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE; SetCheck keeps it in that range.
    UINT check = BST_UNCHECKED;
    bool pushed = false;   // drawn pressed (BM_SETSTATE, mouse held inside, space held)
    bool focus = false;
    bool tracking = false; // the mouse button went down here and the capture is ours
    // Space went down here and has not come up yet; the key-up clicks only while this is set.
    bool spaceDown = false;
    HFONT font = nullptr;
    HANDLE image = nullptr;
};

ButtonState* State(HWND hwnd) { return controls::StateOf<ButtonState>(hwnd); }

// The type is a number held in the low style bits, not a set of flags, so it must be masked out
// and compared for equality.
UINT TypeOf(DWORD style) { return style & BS_TYPEMASK; }

bool IsCheckType(UINT type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadioType(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsPushType(UINT type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON; }

LRESULT DialogCode(DWORD style)
{
    const UINT type = TypeOf(style);
    if (type == BS_GROUPBOX)
        return DLGC_STATIC;
    // Tested ahead of IsPushType, which also accepts the default push button and would report it
    // as an ordinary one.
    if (type == BS_DEFPUSHBUTTON)
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (IsPushType(type) || type == BS_OWNERDRAW)
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadioType(type))
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    return DLGC_BUTTON;
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

void SetPushed(HWND hwnd, bool pushed)
{
    ButtonState* s = State(hwnd);
    // Mouse moves call this constantly during a press; leaving early when nothing changed avoids a
    // repaint for each of them.
    if (s->pushed == pushed)
        return;
    s->pushed = pushed;
    Redraw(hwnd);
}

void SetCheck(HWND hwnd, UINT check)
{
    ButtonState* s = State(hwnd);
    const DWORD style = StyleOf(hwnd);
    const UINT type = TypeOf(style);
    // Push buttons, group boxes and owner-drawn buttons have no check mark, so BM_SETCHECK leaves
    // them alone.
    if (!IsCheckType(type) && !IsRadioType(type))
        return;
    // Two-state kinds cannot show the third state and take it as checked.
    if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
        check = BST_CHECKED;
    // Any larger number also counts as checked, so a wParam of 7 is stored as BST_CHECKED.
    if (check > BST_INDETERMINATE)
        check = BST_CHECKED;
    // A checked radio button is the tab stop of its group.
    if (IsRadioType(type)) {
        const DWORD tab = check != BST_UNCHECKED ? (style | WS_TABSTOP) : (style & ~static_cast<DWORD>(WS_TABSTOP));
        if (tab != style)
            SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(tab));
    }
    // Stands after the tab-stop update, so setting the value a radio button already has still
    // corrects its WS_TABSTOP bit.
    if (s->check == check)
        return;
    s->check = check;
    Redraw(hwnd);
}

// The siblings of hwnd from the start of its WS_GROUP group to the next group's first.
template <typename Fn>
void ForEachInGroup(HWND hwnd, Fn fn)
{
    // Walks back to the nearest sibling with WS_GROUP, hwnd itself included, or to the very first
    // sibling if none has it. With A(group), B, C, D(group) and hwnd C, the walk stops at A and fn
    // sees A, B and C.
    HWND first = hwnd;
    while (!(StyleOf(first) & WS_GROUP)) {
        const HWND prev = GetWindow(first, GW_HWNDPREV);
        if (prev == nullptr)
            break;
        first = prev;
    }
    for (HWND h = first; h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        // The first window normally carries WS_GROUP itself, so only a later one ends the group.
        if (h != first && (StyleOf(h) & WS_GROUP))
            break;
        // The next sibling is looked up from h after this call, so fn must not destroy h or move
        // it in the z-order.
        fn(h);
    }
}

// What a completed click does before BN_CLICKED: automatic buttons change their own state.
void ClickAction(HWND hwnd)
{
    // An automatic check box goes to unchecked from any other state; an automatic three-state box
    // cycles 0, 1, 2 and back to 0 through (check + 1) % 3. Types without the automatic behaviour
    // fall through to the notification, and their owner sets the check.
    const UINT type = TypeOf(StyleOf(hwnd));
    const UINT check = State(hwnd)->check;
    if (type == BS_AUTOCHECKBOX)
        SetCheck(hwnd, check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED);
    else if (type == BS_AUTO3STATE)
        SetCheck(hwnd, (check + 1) % 3);
    else if (type == BS_AUTORADIOBUTTON) {
        SetCheck(hwnd, BST_CHECKED);
        // Clears the other automatic radio buttons of the group. The dialog code is asked first
        // because the low style bits mean something else in other window classes. BM_SETCHECK also
        // takes WS_TABSTOP from them, so the tab stop follows the checked button.
        ForEachInGroup(hwnd, [hwnd](HWND other) {
            if (other != hwnd && SendMessage(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON
                && TypeOf(StyleOf(other)) == BS_AUTORADIOBUTTON)
                SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        });
    }
    // Comes last: the parent's handler can already read the new check state, and it may destroy
    // this window, so no state is touched afterwards.
    NotifyParent(hwnd, BN_CLICKED);
}

void StopTracking(HWND hwnd)
{
    ButtonState* s = State(hwnd);
    // The flags are cleared before the capture is released, because ReleaseCapture sends
    // WM_CAPTURECHANGED back to this window and that handler must find no press to cancel.
    const bool had = s->tracking;
    s->tracking = false;
    s->spaceDown = false;
    SetPushed(hwnd, false);
    if (had && GetCapture() == hwnd)
        ReleaseCapture();
}

void OnButtonDown(HWND hwnd)
{
    if (TypeOf(StyleOf(hwnd)) == BS_GROUPBOX)
        return;
    // Moving the focus first lets the old control's kill-focus handler run; if it kept or took the focus back
    // (a refusing validation), this press is no click.
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    if (GetFocus() != hwnd || !IsWindowEnabled(hwnd))
        return;
    // Capture keeps the moves and the release coming here even when the pointer leaves the button.
    SetCapture(hwnd);
    State(hwnd)->tracking = true;
    SetPushed(hwnd, true);
}

void OnMouseMove(HWND hwnd, LPARAM lParam)
{
    if (!State(hwnd)->tracking)
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Dragging out of the button lifts it and dragging back presses it again. The GET_X/GET_Y
    // macros keep the sign, which matters because captured coordinates are negative to the left of
    // or above the window.
    SetPushed(hwnd, PtInRect(&rc, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE);
}

void OnButtonUp(HWND hwnd)
{
    ButtonState* s = State(hwnd);
    if (!s->tracking)
        return;
    // Decided before StopTracking, which clears pushed and gives up the capture. A release outside
    // the button finds pushed false and is no click.
    const bool click = s->pushed && GetCapture() == hwnd;
    StopTracking(hwnd);
    if (click)
        ClickAction(hwnd);
}

// ---------------------------------------------------------------------------------------------------------------
// Painting

UINT TextFormat(DWORD style, UINT type)
{
    UINT fmt = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it also serves as the mask for horizontal
    // alignment. With neither bit set, push and owner-drawn buttons centre their text and the
    // other kinds align it left.
    const DWORD h = style & BS_CENTER;
    if (h == BS_CENTER || (h == 0 && (IsPushType(type) || type == BS_OWNERDRAW)))
        fmt |= DT_CENTER;
    else if (h == BS_RIGHT)
        fmt |= DT_RIGHT;
    // BS_VCENTER likewise covers the top and bottom bits. No bits and both bits mean the same
    // here: a single line is centred, while multi-line text gets no vertical flag because
    // DT_VCENTER works only with DT_SINGLELINE.
    const DWORD v = style & BS_VCENTER;
    if (v == BS_TOP)
        fmt |= DT_TOP;
    else if (v == BS_BOTTOM)
        fmt |= DT_BOTTOM;
    else if (!(style & BS_MULTILINE))
        fmt |= DT_VCENTER;
    return fmt;
}

std::string TextOf(HWND hwnd)
{
    // One extra character for the terminator that GetWindowText writes; the resize then cuts the
    // string to the number of characters really copied.
    std::string text(static_cast<size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

void DrawLabel(HDC dc, HWND hwnd, RECT rc, UINT fmt, bool enabled)
{
    const std::string text = TextOf(hwnd);
    SetBkMode(dc, TRANSPARENT);
    // An enabled label keeps the text colour already in the DC, which the parent can choose while
    // Paint fetches the brush.
    if (!enabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rc, fmt);
}

RECT LabelExtent(HDC dc, HWND hwnd, RECT rc, UINT fmt)
{
    const std::string text = TextOf(hwnd);
    RECT calc = rc;
    // DT_CALCRECT draws nothing and is used only for the text's size; the position is worked out
    // below from the same alignment flags. A 40 pixel wide centred text in a 100 pixel rectangle
    // runs from 30 to 70.
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &calc, fmt | DT_CALCRECT);
    const int w = calc.right - calc.left;
    const int h = calc.bottom - calc.top;
    RECT out = rc;
    if (fmt & DT_CENTER)
        out.left = rc.left + (rc.right - rc.left - w) / 2;
    else if (fmt & DT_RIGHT)
        out.left = rc.right - w;
    out.right = out.left + w;
    if (fmt & DT_VCENTER)
        out.top = rc.top + (rc.bottom - rc.top - h) / 2;
    out.bottom = out.top + h;
    return out;
}

void PaintOwnerDrawn(HWND hwnd, HDC dc, const RECT& rc)
{
    const ButtonState* s = State(hwnd);
    DRAWITEMSTRUCT dis {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (s->pushed ? ODS_SELECTED : 0) | (s->focus ? ODS_FOCUS : 0)
        | (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = rc;
    // The structure lives on this stack frame, so it has to be sent rather than posted, and the
    // parent must not keep the pointer.
    SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// The frame and the caption only: the caption's background comes from the parent's brush.
void PaintGroupBox(HWND hwnd, HDC dc, RECT rc, HBRUSH brush, bool enabled)
{
    TEXTMETRIC tm {};
    GetTextMetrics(dc, &tm);
    RECT frame = rc;
    // Lowers the frame by half a text line so its top edge runs through the middle of the caption:
    // 8 pixels for a 16 pixel font.
    frame.top += tm.tmHeight / 2;
    classic::DrawEdge(dc, frame, EDGE_ETCHED, BF_RECT);
    const std::string text = TextOf(hwnd);
    if (text.empty())
        return;
    RECT label = {rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight};
    RECT extent = LabelExtent(dc, hwnd, label, DT_SINGLELINE | DT_LEFT);
    // Two pixels of space on each side keep the frame line from touching the text.
    extent.left -= 2;
    extent.right += 2;
    // Must follow the edge and precede the label: it wipes the piece of frame line behind the
    // caption.
    FillRect(dc, &extent, brush);
    DrawLabel(dc, hwnd, label, DT_SINGLELINE | DT_LEFT, enabled);
}

void PaintCheckOrRadio(HWND hwnd, HDC dc, const RECT& rc, UINT type, bool enabled)
{
    const ButtonState* s = State(hwnd);
    const DWORD style = StyleOf(hwnd);
    constexpr int box = 13;
    const bool right = (style & BS_LEFTTEXT) != 0;
    // Centres the 13 pixel box vertically; a 23 pixel high button puts it 5 pixels below the top.
    const int top = rc.top + (rc.bottom - rc.top - box) / 2;
    const RECT boxRect = right ? RECT {rc.right - box, top, rc.right, top + box}
                               : RECT {rc.left, top, rc.left + box, top + box};
    // The indeterminate state has no drawing of its own: it is a check box drawn checked and
    // pushed at once.
    if (IsRadioType(type))
        classic::DrawRadioButton(dc, boxRect, s->check != BST_UNCHECKED, s->pushed, !enabled);
    else
        classic::DrawCheckBox(dc, boxRect, s->check != BST_UNCHECKED, s->pushed || s->check == BST_INDETERMINATE,
                              !enabled);
    RECT label = rc;
    if (right)
        label.right -= box + 4;
    else
        label.left += box + 4;
    const UINT fmt = TextFormat(style, type);
    DrawLabel(dc, hwnd, label, fmt, enabled);
    if (s->focus) {
        // Uses the same rectangle and format as DrawLabel, so the focus frame hugs the text. It is
        // grown by one pixel and then clipped to the client area.
        RECT f = LabelExtent(dc, hwnd, label, fmt);
        InflateRect(&f, 1, 1);
        IntersectRect(&f, &f, &rc);
        classic::DrawFocusRect(dc, f);
    }
}

void PaintPush(HWND hwnd, HDC dc, RECT rc, UINT type, bool enabled)
{
    const ButtonState* s = State(hwnd);
    // The default button spends one pixel on a black frame, and everything after it is laid out
    // inside the smaller rectangle.
    if (type == BS_DEFPUSHBUTTON) {
        HBRUSH frame = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        FrameRect(dc, &rc, frame);
        InflateRect(&rc, -1, -1);
    }
    classic::DrawPushButton(dc, rc, s->pushed, !enabled);
    RECT label = rc;
    InflateRect(&label, -3, -3);
    // The caption moves one pixel right and down with the pressed face; the focus frame stays
    // where it is.
    if (s->pushed)
        OffsetRect(&label, 1, 1);
    DrawLabel(dc, hwnd, label, TextFormat(StyleOf(hwnd), type), enabled);
    if (s->focus) {
        RECT f = rc;
        InflateRect(&f, -4, -4);
        classic::DrawFocusRect(dc, f);
    }
}

void Paint(HWND hwnd, HDC dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const UINT type = TypeOf(StyleOf(hwnd));
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    // Owner-drawn buttons leave before a font is selected or a background filled, so the parent's
    // WM_DRAWITEM handler has to paint the whole area.
    if (type == BS_OWNERDRAW) {
        PaintOwnerDrawn(hwnd, dc, rc);
        return;
    }
    // The previous font is put back at the end, since the DC may outlive this call and the
    // button's font can be replaced or deleted later.
    const HGDIOBJ oldFont = SelectObject(dc, controls::FontOr(State(hwnd)->font));
    const HBRUSH brush = controls::ControlColor(hwnd, dc, IsPushType(type) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    // A group box leaves its inside to the parent: the controls it frames may lie beneath it in the z-order.
    if (type != BS_GROUPBOX)
        FillRect(dc, &rc, brush);
    if (type == BS_GROUPBOX)
        PaintGroupBox(hwnd, dc, rc, brush, enabled);
    else if (IsCheckType(type) || IsRadioType(type))
        PaintCheckOrRadio(hwnd, dc, rc, type, enabled);
    else
        PaintPush(hwnd, dc, rc, type, enabled);
    SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------------------------------------------------------

LRESULT OnKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ButtonState* s = State(hwnd);
    if (wParam != VK_SPACE || TypeOf(StyleOf(hwnd)) == BS_GROUPBOX)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_KEYDOWN) {
        // During a mouse press the space bar is swallowed, so one button cannot have two presses
        // in progress. Auto-repeated key-downs only set the same flags again.
        if (!s->tracking) {
            s->spaceDown = true;
            SetPushed(hwnd, true);
        }
        return 0;
    }
    // A key-up without a key-down seen here, or one whose press was cancelled by a loss of focus,
    // is not a click.
    if (!s->spaceDown)
        return 0;
    // The press is fully undone before ClickAction, whose notification may run a modal loop or
    // destroy the window.
    s->spaceDown = false;
    SetPushed(hwnd, false);
    ClickAction(hwnd);
    return 0;
}

LRESULT ButtonMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, ButtonState* s)
{
    if (const auto r = controls::PaintAndFontMessage(hwnd, msg, wParam, lParam, s->font, Paint))
        return *r;
    switch (msg) {
    case WM_GETDLGCODE:
        return DialogCode(StyleOf(hwnd));
    case WM_NCHITTEST:
        // Lets the mouse reach the controls framed by the group box when they lie beneath it.
        if (TypeOf(StyleOf(hwnd)) == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default handling comes first so that the repaint finds the new text or enabled
        // state.
        const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        Redraw(hwnd);
        return r;
    }
    case WM_LBUTTONDBLCLK: {
        const UINT type = TypeOf(StyleOf(hwnd));
        // These buttons report the double click; for the rest the second click is an ordinary
        // press, so quick clicking toggles a check box every time.
        if ((StyleOf(hwnd) & BS_NOTIFY) || IsRadioType(type) || type == BS_OWNERDRAW) {
            NotifyParent(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        OnButtonDown(hwnd);
        return 0;
    }
    case WM_LBUTTONDOWN:
        OnButtonDown(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(hwnd, lParam);
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(hwnd);
        return 0;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        // Capture passing to another window cancels the press, while a message naming this window
        // as the new owner is ignored. StopTracking clears tracking first, so the nested message
        // it causes does nothing.
        if (s->tracking && (msg == WM_CANCELMODE || reinterpret_cast<HWND>(lParam) != hwnd))
            StopTracking(hwnd);
        return msg == WM_CANCELMODE ? DefWindowProc(hwnd, msg, wParam, lParam) : 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        return OnKey(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS:
        s->focus = true;
        Redraw(hwnd);
        if (StyleOf(hwnd) & BS_NOTIFY)
            NotifyParent(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focus = false;
        // Losing the focus in the middle of a press abandons it without a click, for the mouse and
        // the space bar alike.
        if (s->tracking || s->spaceDown)
            StopTracking(hwnd);
        Redraw(hwnd);
        if (StyleOf(hwnd) & BS_NOTIFY)
            NotifyParent(hwnd, BN_KILLFOCUS);
        return 0;
    case BM_GETCHECK:
        return s->check;
    case BM_SETCHECK:
        SetCheck(hwnd, static_cast<UINT>(wParam));
        return 0;
    case BM_GETSTATE:
        // The check value fills the two low bits and the flags lie above it: checked with focus
        // gives 1 | 8 = 9.
        return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(hwnd, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        // Replaces only the type bits; alignment, BS_NOTIFY and the window styles survive.
        const DWORD style = (StyleOf(hwnd) & ~static_cast<DWORD>(BS_TYPEMASK)) | (wParam & BS_TYPEMASK);
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
        if (LOWORD(lParam))
            Redraw(hwnd);
        return 0;
    }
    case BM_CLICK:
        if (!IsWindowEnabled(hwnd))
            return 0;
        // Takes the same path as a real click, focus change included, so nothing is clicked if the
        // focus cannot be moved here. No mouse move comes between the two messages, so the button
        // is still pushed at the release.
        SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessage(hwnd, WM_LBUTTONUP, 0, 0);
        return 0;
    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(s->image);
    case BM_SETIMAGE: {
        HANDLE old = s->image;
        // Only the handle is stored; the previous one goes back to the caller, and this class
        // deletes neither.
        s->image = reinterpret_cast<HANDLE>(lParam);
        Redraw(hwnd);
        return reinterpret_cast<LRESULT>(old);
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterButtonClass()
{
    static std::once_flag once;
    // CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK; without it the double-click
    // branch would never run.
    controls::RegisterControlClassOnce(once, "Button", controls::StatefulWndProc<ButtonState, ButtonMessage>,
        CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
}

} // namespace win
