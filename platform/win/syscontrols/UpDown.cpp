// The "msctls_updown32" class: two arrows moving a position within a range. Each step asks the parent first
// (UDN_DELTAPOS, which may change or cancel it), then reports with WM_VSCROLL / WM_HSCROLL SB_THUMBPOSITION; with
// UDS_SETBUDDYINT the buddy's text shows the position and is read back before each step. Holding an arrow repeats
// on the layer's clock, faster as the acceleration table says.
#include "win/updown.h"

#include "win/classicpainter.h"
#include "win/syscontrols/controlcommon.h"
#include "win/input.h"
#include "win/rect.h"
#include "win/scrollbar.h"
#include "win/tickclock.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace win {
namespace {

using controls::StyleOf;

// Implements an arrow-pair control whose position can live in a second window's text. UpDownProc
// turns mouse presses, timer ticks, keys and UDM_ messages into calls on one UpDownState per
// window. Arrow steps, whether from the mouse, the control's own keys or a hooked buddy's keys,
// meet in StepBy, while UDM_SETPOS goes through SetPos without asking the parent. Both read the
// buddy first and write it afterwards, so a typed number counts. Messages to the parent can
// destroy the control, so the state must be looked up again after them. Buddy hooks live in a
// process-wide map under a mutex.
constexpr UINT_PTR kRepeatTimer = 1;
// A press steps at once, waits 500 ms, then repeats every 100 ms, because OnRepeat sets the same
// timer again with the shorter period.
constexpr UINT kFirstRepeatMs = 500;
constexpr UINT kRepeatMs = 100;

enum class Arrow { None, Up, Down };

struct UpDownState {
    int lower = 100; // the classic default range runs from 100 down to 0
    int upper = 0;
    int pos = 0;
    // Not owned, and it may be destroyed while still stored here, so users test it with IsWindow.
    HWND buddy = nullptr;
    // Pairs of seconds held and step size. Increment takes the last entry already reached, so the
    // entries should stand in ascending order of time.
    std::vector<UDACCEL> accel {{0, 1}, {2, 5}, {5, 20}};
    int base = 10;
    Arrow pressed = Arrow::None; // held with the mouse
    bool over = false;           // the mouse is still over the held arrow
    // Set by OnButtonDown from TickNow. Increment measures the holding time from it, so it has
    // meaning only for repeated steps.
    ULONGLONG pressedAt = 0;
};

UpDownState* State(HWND hwnd) { return controls::StateOf<UpDownState>(hwnd); }

bool IsHorz(HWND hwnd) { return StyleOf(hwnd) & UDS_HORZ; }
// The range may be stored upside down, as the default is. Low and High put it in numeric order,
// which std::clamp requires of its bounds.
int Low(const UpDownState& s) { return std::min(s.lower, s.upper); }
int High(const UpDownState& s) { return std::max(s.lower, s.upper); }
// Takes a long long so that a position plus a step can pass the int range before it is cut back.
int Clamp(const UpDownState& s, long long v) { return static_cast<int>(std::clamp<long long>(v, Low(s), High(s))); }

// ---- the buddy's text ---------------------------------------------------------------------------------------------

std::string Format(const UpDownState& s, int value, DWORD style)
{
    char buf[32];
    if (s.base == 16) {
        // At least four digits, so 255 gives 0x00FF. A negative value shows its unsigned bits, so
        // -1 gives 0xFFFFFFFF.
        std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(value));
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%d", value);
    std::string digits = buf;
    if (style & UDS_NOTHOUSANDS)
        return digits;
    const size_t first = digits[0] == '-' ? 1 : 0;
    // Commas go in from the right, so earlier insertions don't shift the later places: 1234567
    // gets one at 4, then one at 1, giving 1,234,567. Stopping above first keeps a comma from
    // following the minus sign: -123 starts at 1 and stays whole.
    for (int at = static_cast<int>(digits.size()) - 3; at > static_cast<int>(first); at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

// The number in text; false when it is none.
bool Parse(const UpDownState& s, std::string text, long long* value)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    // Undoes the separators Format inserts. In base 16 a comma stays and makes the text invalid.
    if (s.base == 10)
        text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    // Twenty characters hold a sign and the 19 digits of the largest long long.
    if (text.empty() || text.size() > 20)
        return false;
    const char* begin = text.c_str();
    if (s.base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        begin += 2;
    char* end = nullptr;
    const long long v = std::strtoll(begin, &end, s.base);
    // The whole text must be consumed: "12a" stops at the "a" and is refused, as is a text with no
    // digits at all.
    if (end == begin || *end != '\0')
        return false;
    *value = v;
    return true;
}

std::string WindowText(HWND hwnd)
{
    // The length excludes the terminating null, hence one more character for the copy. The second
    // resize then cuts the string to what was really copied, which also covers a text that changed
    // in between.
    std::string text(static_cast<size_t>(std::max(GetWindowTextLength(hwnd), 0)) + 1, '\0');
    text.resize(static_cast<size_t>(std::max(GetWindowText(hwnd, text.data(), static_cast<int>(text.size())), 0)));
    return text;
}

bool HasBuddyInt(HWND hwnd, const UpDownState& s) { return (StyleOf(hwnd) & UDS_SETBUDDYINT) && IsWindow(s.buddy); }

// With UDS_SETBUDDYINT the buddy's text is the position: read it back (a text that is no number, or one out of the
// range, is an error and leaves the position as it was or clamped).
bool ReadBuddy(HWND hwnd, UpDownState& s)
{
    // Without a buddy that carries the number, the stored position is the truth and there is
    // nothing to fail.
    if (!HasBuddyInt(hwnd, s))
        return true;
    long long v = 0;
    if (!Parse(s, WindowText(s.buddy), &v))
        return false;
    // The position is clamped even when the result is false: with a range of 0 to 100, a text of
    // "150" sets 100 and reports an error, while "abc" leaves the position alone.
    s.pos = Clamp(s, v);
    return v >= Low(s) && v <= High(s);
}

void WriteBuddy(HWND hwnd, const UpDownState& s)
{
    if (HasBuddyInt(hwnd, s))
        SetWindowText(s.buddy, Format(s, s.pos, StyleOf(hwnd)).c_str());
}

LRESULT SetPos(HWND hwnd, UpDownState& s, long long pos)
{
    // Read first, so that the old position returned is the one the user typed, not the last one
    // stored here.
    ReadBuddy(hwnd, s);
    const int old = s.pos;
    s.pos = Clamp(s, pos);
    WriteBuddy(hwnd, s);
    return old;
}

// ---- buddy placement and its arrow keys ----------------------------------------------------------------------------

struct BuddyHook {
    WNDPROC previous = nullptr;
    HWND updown = nullptr;
};

// Guards the map below. The mutex is not recursive, so code holding it must not call into
// BuddyProc.
std::mutex& HookLock()
{
    static std::mutex m;
    return m;
}

// Keyed by the buddy's window, so a buddy has one hook and steps at most one control.
std::map<HWND, BuddyHook>& Hooks()
{
    static std::map<HWND, BuddyHook> map;
    return map;
}

void StepBy(HWND hwnd, Arrow arrow, bool repeating);

// UDS_ARROWKEYS: the buddy's Up and Down keys step the control.
LRESULT CALLBACK BuddyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    BuddyHook hook;
    {
        // The entry is copied and the lock released before stepping or forwarding, since both can
        // send messages that come back into this procedure on the same thread.
        std::lock_guard lock(HookLock());
        auto it = Hooks().find(hwnd);
        if (it == Hooks().end())
            return DefWindowProc(hwnd, msg, wParam, lParam);
        hook = it->second;
        // The last message a window gets: the entry goes now, so a reused handle can't find it,
        // and the copy still forwards the message.
        if (msg == WM_NCDESTROY)
            Hooks().erase(it);
    }
    if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(hook.updown)) {
        StepBy(hook.updown, wParam == VK_UP ? Arrow::Up : Arrow::Down, false);
        return 0;
    }
    // Adds the arrow keys to what the buddy already asks for, so that a dialog passes them on
    // instead of moving the focus.
    if (msg == WM_GETDLGCODE && IsWindow(hook.updown))
        return CallWindowProc(hook.previous, hwnd, msg, wParam, lParam) | DLGC_WANTARROWS;
    return CallWindowProc(hook.previous, hwnd, msg, wParam, lParam);
}

void HookBuddy(HWND updown, HWND buddy)
{
    if (!IsWindow(buddy))
        return;
    std::lock_guard lock(HookLock());
    auto it = Hooks().find(buddy);
    if (it != Hooks().end()) {
        // Already in the chain, so only the owner changes. Hooking again could store BuddyProc as
        // its own predecessor, and forwarding would then never end.
        it->second.updown = updown;
        return;
    }
    BuddyHook hook;
    hook.previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(buddy, GWLP_WNDPROC));
    hook.updown = updown;
    // The entry must exist before the procedure is swapped: BuddyProc sends messages of an unknown
    // window to DefWindowProc, which would bypass the buddy's own procedure.
    Hooks().emplace(buddy, hook);
    SetWindowLongPtr(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc));
}

void UnhookBuddy(HWND updown, HWND buddy)
{
    std::lock_guard lock(HookLock());
    auto it = Hooks().find(buddy);
    // A buddy since taken over by another control keeps that control's hook.
    if (it == Hooks().end() || it->second.updown != updown)
        return;
    // The old procedure may be put back only while BuddyProc is the outermost one. Otherwise this
    // would cut off whoever subclassed later.
    if (IsWindow(buddy) && reinterpret_cast<WNDPROC>(GetWindowLongPtr(buddy, GWLP_WNDPROC)) == &BuddyProc) {
        SetWindowLongPtr(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
        Hooks().erase(it);
        return;
    }
    it->second.updown = nullptr; // someone subclassed after us: stay in the chain, forwarding only
}

// UDS_ALIGNRIGHT / UDS_ALIGNLEFT: the control sits inside the buddy's edge and the buddy narrows to make room.
void AlignToBuddy(HWND hwnd, const UpDownState& s)
{
    const DWORD style = StyleOf(hwnd);
    if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !IsWindow(s.buddy))
        return;
    RECT b;
    GetWindowRect(s.buddy, &b);
    // Turns the screen rectangle, taken as two points, into the parent's client coordinates, which
    // SetWindowPos expects for a child window.
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&b), 2);
    RECT self;
    GetWindowRect(hwnd, &self);
    const int width = self.right - self.left;
    const int height = b.bottom - b.top;
    // With a buddy 100 wide and a control 16 wide, the buddy keeps 84 and the two together fill
    // the old 100. The control keeps its width and takes the buddy's height.
    const int buddyWidth = std::max<int>(b.right - b.left - width, 0);
    // Right wins when both styles are set. The buddy's left edge then stays in place, whereas on
    // the left side it has to move over.
    if (style & UDS_ALIGNRIGHT) {
        SetWindowPos(s.buddy, nullptr, 0, 0, buddyWidth, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(hwnd, nullptr, b.left + buddyWidth, b.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(s.buddy, nullptr, b.left + width, b.top, buddyWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(hwnd, nullptr, b.left, b.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

LRESULT SetBuddy(HWND hwnd, UpDownState& s, HWND buddy)
{
    const HWND old = s.buddy;
    // The old buddy is released before the new one is stored, so its arrow keys stop stepping this
    // control.
    if (old != nullptr)
        UnhookBuddy(hwnd, old);
    s.buddy = IsWindow(buddy) ? buddy : nullptr;
    if (s.buddy != nullptr && (StyleOf(hwnd) & UDS_ARROWKEYS))
        HookBuddy(hwnd, s.buddy);
    AlignToBuddy(hwnd, s);
    return reinterpret_cast<LRESULT>(old);
}

// ---- stepping ------------------------------------------------------------------------------------------------------

UINT Increment(const UpDownState& s, bool repeating)
{
    if (s.accel.empty())
        return 1;
    // Single clicks and keys use the first entry, however long ago the last press was.
    if (!repeating)
        return s.accel.front().nInc;
    const ULONGLONG held = TickNow() - s.pressedAt;
    UINT inc = s.accel.front().nInc;
    // With the default table, 3 seconds held passes the entries for 0 and 2 seconds but not 5, so
    // the step is 5.
    for (const UDACCEL& a : s.accel)
        if (static_cast<ULONGLONG>(a.nSec) * 1000 <= held)
            inc = a.nInc;
    return inc;
}

void StepBy(HWND hwnd, Arrow arrow, bool repeating)
{
    UpDownState* s = State(hwnd);
    if (s == nullptr || arrow == Arrow::None || !IsWindowEnabled(hwnd))
        return;
    ReadBuddy(hwnd, *s);
    // "Up" moves toward the upper end of the range; a range set upside down reverses the arrows.
    const int sign = (arrow == Arrow::Up) == (s->upper >= s->lower) ? 1 : -1;
    // The position and signed step are offered to the parent, and a nonzero answer cancels. With
    // the default range of 100 down to 0, Up gives a sign of -1, so 50 would go to 49.
    NMUPDOWN nm {};
    nm.hdr.hwndFrom = hwnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = s->pos;
    nm.iDelta = sign * static_cast<int>(Increment(*s, repeating));
    const HWND parent = GetParent(hwnd);
    if (parent != nullptr && SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) != 0)
        return;
    s = State(hwnd); // the parent may have destroyed the control
    if (s == nullptr)
        return;
    // Computed from the structure, not the state, so the parent's changes to either field take
    // effect. The sum is a long long so that it can't overflow.
    long long next = static_cast<long long>(nm.iPos) + nm.iDelta;
    if ((StyleOf(hwnd) & UDS_WRAP) && (next > High(*s) || next < Low(*s)))
        next = next > High(*s) ? Low(*s) : High(*s);
    s->pos = Clamp(*s, next);
    // Written before the scroll message, so a parent that reads the buddy while handling it finds
    // the new number.
    WriteBuddy(hwnd, *s);
    if (parent != nullptr)
        SendMessage(parent, IsHorz(hwnd) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s->pos)),
                    reinterpret_cast<LPARAM>(hwnd));
}

// ---- geometry and painting -----------------------------------------------------------------------------------------

// The "up" arrow is the top half, or the right half of a horizontal control.
RECT ArrowRect(HWND hwnd, Arrow arrow)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (IsHorz(hwnd)) {
        // Down takes the odd pixel: a width of 21 gives a middle of 10, so Down gets 11 and Up
        // gets 10.
        const int mid = (rc.left + rc.right) / 2;
        return arrow == Arrow::Up ? RECT {mid, rc.top, rc.right, rc.bottom} : RECT {rc.left, rc.top, mid, rc.bottom};
    }
    const int mid = (rc.top + rc.bottom) / 2;
    return arrow == Arrow::Up ? RECT {rc.left, rc.top, rc.right, mid} : RECT {rc.left, mid, rc.right, rc.bottom};
}

Arrow ArrowAt(HWND hwnd, POINT pt)
{
    for (Arrow a : {Arrow::Up, Arrow::Down}) {
        const RECT r = ArrowRect(hwnd, a);
        // PtInRect leaves out the right and bottom edges, so a point on the dividing line belongs
        // to one arrow only.
        if (PtInRect(&r, pt))
            return a;
    }
    return Arrow::None;
}

void Paint(HWND hwnd, HDC dc, const UpDownState& s)
{
    const bool disabled = !IsWindowEnabled(hwnd);
    for (Arrow a : {Arrow::Up, Arrow::Down}) {
        const bool pushed = s.pressed == a && s.over;
        classic::ScrollArrow kind = a == Arrow::Up ? classic::ScrollArrow::Up : classic::ScrollArrow::Down;
        if (IsHorz(hwnd))
            kind = a == Arrow::Up ? classic::ScrollArrow::Right : classic::ScrollArrow::Left;
        classic::DrawScrollArrow(dc, ArrowRect(hwnd, a), kind, pushed, disabled);
    }
}

// ---- mouse ---------------------------------------------------------------------------------------------------------

void OnButtonDown(HWND hwnd, UpDownState& s, POINT pt)
{
    const Arrow a = ArrowAt(hwnd, pt);
    if (a == Arrow::None)
        return;
    SetCapture(hwnd);
    s.pressed = a;
    s.over = true;
    s.pressedAt = TickNow();
    InvalidateRect(hwnd, nullptr, FALSE);
    // Capture, press state and timer are all in place before the first step, because StepBy may
    // let the parent destroy the control, after which s must not be touched.
    SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
    StepBy(hwnd, a, false);
}

void EndPress(HWND hwnd, UpDownState& s, bool notify)
{
    if (s.pressed == Arrow::None)
        return;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into this function. That
    // inner call then returns at once, and SB_ENDSCROLL is sent no more than once.
    s.pressed = Arrow::None;
    KillTimer(hwnd, kRepeatTimer);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    const HWND parent = GetParent(hwnd);
    if (notify && parent != nullptr)
        SendMessage(parent, IsHorz(hwnd) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(s.pos)),
                    reinterpret_cast<LPARAM>(hwnd));
}

void OnRepeat(HWND hwnd, UpDownState& s)
{
    // The timer keeps running while the mouse is off the arrow, so stepping resumes when it comes
    // back. It is set before the step, which may end the control.
    SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
    if (s.over)
        StepBy(hwnd, s.pressed, true);
}

void OnCreate(HWND hwnd, UpDownState& s)
{
    if (StyleOf(hwnd) & UDS_AUTOBUDDY) {
        // The sibling just before this one in the z-order becomes the buddy, so it has to exist
        // before this control is created.
        const HWND previous = GetWindow(hwnd, GW_HWNDPREV);
        if (previous != nullptr)
            SetBuddy(hwnd, s, previous);
    }
}

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    UpDownState* s = controls::ProcState<UpDownState>(hwnd, msg);
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        OnCreate(hwnd, *s);
        return 0;
    case WM_NCDESTROY:
        // Unhooked while the state still holds the buddy's handle. Afterwards the buddy's keys no
        // longer reach this window.
        if (s->buddy != nullptr)
            UnhookBuddy(hwnd, s->buddy);
        controls::DeleteState<UpDownState>(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_ERASEBKGND:
        // The two arrow rectangles cover the whole client area, so erasing first would only
        // flicker.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return controls::PaintMessage(hwnd, msg, wParam, [s](HWND h, HDC dc) { Paint(h, dc, *s); });
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick clicks arrives as this message and must
    // step as well.
    case WM_LBUTTONDBLCLK:
        OnButtonDown(hwnd, *s, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_MOUSEMOVE:
        if (s->pressed != Arrow::None) {
            const bool over = ArrowAt(hwnd, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) == s->pressed;
            if (over != s->over) {
                s->over = over;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        EndPress(hwnd, *s, true);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture, so the press ends without SB_ENDSCROLL.
        if (reinterpret_cast<HWND>(lParam) != hwnd)
            EndPress(hwnd, *s, false);
        return 0;
    case WM_TIMER:
        // A tick already queued when the button was released is ignored here.
        if (wParam == kRepeatTimer && s->pressed != Arrow::None)
            OnRepeat(hwnd, *s);
        return 0;
    case WM_KEYDOWN:
        if ((StyleOf(hwnd) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN))
            StepBy(hwnd, wParam == VK_UP ? Arrow::Up : Arrow::Down, false);
        return 0;
    case UDM_SETRANGE:
        // The low word is the upper end and the high word the lower, both sign-extended, so 0xFFFF
        // means -1. The 32-bit form puts the lower end first, in wParam. Neither moves the
        // position, which is clamped at the next read, step or set.
        s->upper = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        s->lower = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam)));
        return 0;
    case UDM_GETRANGE:
        return MAKELRESULT(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
    case UDM_SETRANGE32:
        s->lower = static_cast<int>(wParam);
        s->upper = static_cast<int>(lParam);
        return 0;
    case UDM_GETRANGE32:
        if (auto* lower = reinterpret_cast<int*>(wParam))
            *lower = s->lower;
        if (auto* upper = reinterpret_cast<int*>(lParam))
            *upper = s->upper;
        return 0;
    case UDM_SETPOS:
        return SetPos(hwnd, *s, static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam))));
    case UDM_SETPOS32:
        return SetPos(hwnd, *s, static_cast<int>(lParam));
    case UDM_GETPOS: {
        const bool ok = ReadBuddy(hwnd, *s);
        // A nonzero high word tells the caller that the buddy's text was no number or out of
        // range. The low word carries only 16 bits of the position.
        return MAKELRESULT(static_cast<WORD>(s->pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
        const bool ok = ReadBuddy(hwnd, *s);
        if (auto* error = reinterpret_cast<BOOL*>(lParam))
            *error = ok ? FALSE : TRUE;
        return s->pos;
    }
    case UDM_SETBUDDY:
        return SetBuddy(hwnd, *s, reinterpret_cast<HWND>(wParam));
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(IsWindow(s->buddy) ? s->buddy : nullptr);
    case UDM_SETACCEL: {
        const auto* table = reinterpret_cast<const UDACCEL*>(lParam);
        // A refused table leaves the current one in force. An accepted one is copied, so the
        // caller may free its own.
        if (table == nullptr || wParam == 0 || wParam > 1024)
            return FALSE;
        s->accel.assign(table, table + wParam);
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* table = reinterpret_cast<UDACCEL*>(lParam);
        const size_t n = std::min(static_cast<size_t>(wParam), s->accel.size());
        if (table != nullptr)
            std::copy_n(s->accel.begin(), n, table);
        // Returns the full count, not the number copied, so a caller can ask with a null table and
        // learn how much room it needs.
        return static_cast<LRESULT>(s->accel.size());
    }
    case UDM_SETBASE: {
        if (wParam != 10 && wParam != 16)
            return 0;
        const int old = s->base;
        // The text must be read in the old base before the switch: "100" written in decimal would
        // read as 256 in base 16.
        ReadBuddy(hwnd, *s);
        s->base = static_cast<int>(wParam);
        WriteBuddy(hwnd, *s);
        return old;
    }
    case UDM_GETBASE:
        return s->base;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterUpDownClass()
{
    static std::once_flag once;
    // The two redraw styles repaint the whole control on resizing, since the dividing line moves
    // with the size.
    controls::RegisterControlClassOnce(once, UPDOWN_CLASS, UpDownProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace win

HWND CreateUpDownControl(DWORD dwStyle, int x, int y, int cx, int cy, HWND hParent, int nID, HINSTANCE hInst,
                         HWND hBuddy, int nUpper, int nLower, int nPos)
{
    win::RegisterUpDownClass();
    const HWND hwnd = CreateWindowEx(0, UPDOWN_CLASS, nullptr, dwStyle, x, y, cx, cy, hParent,
                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(nID)), hInst, nullptr);
    if (hwnd == nullptr)
        return nullptr;
    // The order matters: the buddy comes first so that setting the position writes its text, and
    // the range comes before the position, which would otherwise be clamped to the default 0 to
    // 100.
    if (hBuddy != nullptr)
        SendMessage(hwnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hBuddy), 0);
    // Sent in the 16-bit form, so the ends and the position must fit a short. Larger ranges need
    // UDM_SETRANGE32 and UDM_SETPOS32 afterwards.
    SendMessage(hwnd, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
    SendMessage(hwnd, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(nPos), 0));
    return hwnd;
}
