// The "tooltips_class32" class: tools registered by window and rectangle, mouse messages relayed to it (or seen
// through a subclass of the tool's window), and a topmost popup in the info colours that shows the tool's text after
// the initial delay, goes after the automatic pop delay, and never takes activation. All delays run on the layer's
// clock, so tests drive them with virtual time.
#include "win/tooltips.h"

#include "win/syscontrols/controlcommon.h"
#include "win/syscontrols/tooltipwatch.h"
#include "win/crt.h"
#include "win/input.h"
#include "win/rect.h"
#include "win/resources.h"
#include "win/tickclock.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace win {
namespace {

using controls::StyleOf;

// Implements the tool tip window as a state machine over its tools. Relay turns mouse messages
// into a hot tool and starts the show timer; Show fetches the text, sizes and places the popup and
// starts the pop timer; Pop hides it, and Leave also forgets the hot tool. The hot tool is
// remembered by key and looked up again after each callback, because owner windows can change the
// tool list while they handle a notification. ToolTipsProc owns the TipState and sends messages
// about tools to ToolMessage, and the rest act on the popup.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT_PTR kLeaveTimer = 3; // while the mouse is over a tool: notices it leaving without a relayed move
constexpr UINT kLeavePollMs = 100;
constexpr int kPadX = 4;
constexpr int kPadY = 2;
constexpr int kCursorGap = 20; // the tip sits below the cursor's arrow
constexpr size_t kTextMax = 80; // the classic text buffer of TOOLINFO and NMTTDISPINFO

// One registered tool, identified by window and id together. The source field decides the kind of
// text: callback, string resource, or the copy held in `text`.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect {};
    HINSTANCE hinst = nullptr;
    LPSTR source = nullptr; // as given: LPSTR_TEXTCALLBACK, a string id, or anything else for `text`
    // Own copy of a plain text, so the caller's buffer need not outlive the call; empty for
    // callback and resource tools.
    std::string text;
    LPARAM lParam = 0;

    bool IsCallback() const { return source == LPSTR_TEXTCALLBACK; }
    bool IsResource() const { return !IsCallback() && source != nullptr && IS_INTRESOURCE(source); }
    bool Matches(HWND h, UINT_PTR i) const { return hwnd == h && id == i; }
};

// A value instead of a Tool pointer, because adding or erasing tools moves the elements of the
// vector.
struct ToolKey {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    bool operator==(const ToolKey&) const = default;
};

// State of one tip window. The hotKey counts only while hot is set, and showing is true only from
// the end of Show until Pop.
struct TipState {
    std::vector<Tool> tools;
    HFONT font = nullptr;
    bool active = true;
    UINT initial = 0; // 0: the default, taken from the double-click time
    UINT autopop = 0;
    UINT reshow = 0;
    // The three Set flags tell an explicit delay of 0 from a delay that was never set.
    bool initialSet = false;
    bool autopopSet = false;
    bool reshowSet = false;
    // Negative means one unwrapped line; zero or more turns on word wrapping.
    int maxWidth = -1;
    RECT margin {};
    COLORREF bk = CLR_DEFAULT;
    COLORREF fg = CLR_DEFAULT;
    bool hot = false; // the mouse is over `hotKey`
    ToolKey hotKey;
    bool showing = false;
    bool popped = false; // popped over the hot tool: no new tip until the mouse leaves it
    // The text Paint draws, kept so that repainting does not ask a callback tool again.
    std::string shown;
};

TipState* State(HWND hwnd) { return controls::StateOf<TipState>(hwnd); }

// Unset delays follow the double-click time at each use: 500 ms gives 500 initial, 5000 pop and
// 100 reshow.
UINT InitialDelay(const TipState& s) { return s.initialSet ? s.initial : GetDoubleClickTime(); }
UINT AutopopDelay(const TipState& s) { return s.autopopSet ? s.autopop : GetDoubleClickTime() * 10; }
UINT ReshowDelay(const TipState& s) { return s.reshowSet ? s.reshow : GetDoubleClickTime() / 5; }

// Returns the earliest match, so of two tools with the same key the older one is found until it is
// deleted. The pointer lasts only until the tool list changes.
Tool* FindTool(TipState& s, HWND hwnd, UINT_PTR id)
{
    for (Tool& t : s.tools)
        if (t.Matches(hwnd, id))
            return &t;
    return nullptr;
}

// Null when nothing is hot or when the hot tool has been deleted since.
Tool* HotTool(TipState& s) { return s.hot ? FindTool(s, s.hotKey.hwnd, s.hotKey.id) : nullptr; }

// Accepts the shortest structure version, which ends before lParam; HasLParam must be asked before
// that field is touched.
bool ValidInfo(const TOOLINFOA* ti) { return ti != nullptr && ti->cbSize >= TTTOOLINFOA_V1_SIZE; }
bool HasLParam(const TOOLINFOA* ti) { return ti->cbSize >= offsetof(TOOLINFOA, lpReserved); }

// The window whose mouse messages a tool needs: the tool's own window, or the window holding its rectangle.
HWND WatchedWindow(const Tool& t) { return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd; }

// Stops relaying target's messages to tip once no subclassed tool of tip needs them.
void UnwatchWindow(HWND tip, HWND target, const TipState& s)
{
    // Tools still in the list keep the watch alive, so callers remove the tool from s.tools before
    // they come here.
    for (const Tool& t : s.tools)
        if ((t.flags & TTF_SUBCLASS) && WatchedWindow(t) == target)
            return;
    controls::UnwatchToolWindow(tip, target);
}

void WatchWindow(HWND tip, HWND target) { controls::WatchToolWindow(tip, target); }
bool IsMouseMessage(UINT msg) { return controls::IsToolTipMouseMessage(msg); }

// ---- texts --------------------------------------------------------------------------------------------------------

void Notify(HWND tip, const Tool& t, NMHDR& hdr)
{
    hdr.hwndFrom = tip;
    hdr.idFrom = t.id;
    // The send is synchronous and its handler may add or delete tools, so a caller must not use
    // its old Tool pointer or reference afterwards.
    if (IsWindow(t.hwnd))
        SendMessage(t.hwnd, WM_NOTIFY, static_cast<WPARAM>(t.id), reinterpret_cast<LPARAM>(&hdr));
}

// Takes up to 1023 characters; a missing string gives an empty text.
std::string LoadText(HINSTANCE inst, LPCSTR id)
{
    char buf[1024] = {};
    const int n = LoadString(inst, static_cast<UINT>(reinterpret_cast<uintptr_t>(id)), buf, sizeof buf);
    return std::string(buf, static_cast<size_t>(std::max(n, 0)));
}

void SetSource(Tool& t, LPSTR text, HINSTANCE hinst)
{
    t.source = text;
    t.hinst = hinst;
    t.text.clear();
    // These values are markers and not addresses of text, so they must not be read as strings.
    if (text != nullptr && text != LPSTR_TEXTCALLBACK && !IS_INTRESOURCE(text)) {
        t.text = text;
        // A static literal replaces the caller's pointer, which keeps the tool from counting as
        // callback or resource while its text lives in t.text.
        t.source = const_cast<LPSTR>("");
    }
}

// The text to show now; a callback tool asks its window each time, unless the answer said to keep it.
std::string TextOf(HWND tip, Tool& t)
{
    if (t.IsResource())
        return LoadText(t.hinst, t.source);
    if (!t.IsCallback())
        return t.text;
    NMTTDISPINFOA di {};
    di.hdr.code = TTN_GETDISPINFOA;
    // Points at the zeroed built-in buffer, so an owner that ignores the notification yields an
    // empty text.
    di.lpszText = di.szText;
    di.uFlags = t.flags;
    di.lParam = t.lParam;
    // The key is saved first, as t may no longer exist once Notify returns.
    const HWND toolWindow = t.hwnd;
    const UINT_PTR toolId = t.id;
    Notify(tip, t, di.hdr);
    // The handler may have deleted the tool; look it up again rather than trust the reference.
    TipState* s = State(tip);
    // The state is fetched again as well, since the handler may have destroyed the tip window.
    Tool* again = s ? FindTool(*s, toolWindow, toolId) : nullptr;
    std::string text;
    // An answer can be no text, a string id, the built-in buffer or the owner's own string. The
    // built-in buffer is read with a length limit because the owner may fill it without a
    // terminator.
    if (di.lpszText == nullptr || di.lpszText == LPSTR_TEXTCALLBACK)
        text.clear();
    else if (IS_INTRESOURCE(di.lpszText))
        text = di.hinst != nullptr ? LoadText(di.hinst, di.lpszText) : std::string();
    else if (di.lpszText == di.szText)
        text.assign(di.szText, strnlen(di.szText, sizeof di.szText));
    else
        text = di.lpszText;
    // The answer becomes the tool's own text, so it is no longer a callback tool and later calls
    // do not ask again.
    if (again != nullptr && (di.uFlags & TTF_DI_SETITEM))
        SetSource(*again, const_cast<LPSTR>(text.c_str()), nullptr);
    return text;
}

// Copies the tool into ti; a text tool's text goes into the caller's buffer (at most the classic 80 characters).
void FillInfo(const Tool& t, TOOLINFOA* ti)
{
    ti->uFlags = t.flags;
    ti->hwnd = t.hwnd;
    ti->uId = t.id;
    ti->rect = t.rect;
    ti->hinst = t.hinst;
    if (HasLParam(ti))
        ti->lParam = t.lParam;
    // These kinds hand back the marker or id itself and leave any buffer of the caller untouched.
    if (t.IsCallback() || t.IsResource()) {
        ti->lpszText = t.source;
        return;
    }
    // The caller's lpszText must point to a buffer for the text to be copied; otherwise the other
    // fields alone are filled.
    if (ti->lpszText == nullptr || ti->lpszText == LPSTR_TEXTCALLBACK || IS_INTRESOURCE(ti->lpszText))
        return;
    win::CopyTextTruncated(t.text, ti->lpszText, kTextMax);
}

// Builds a tool from the caller's structure; lParam stays 0 when the structure is too short to
// have one.
Tool MakeTool(const TOOLINFOA* ti)
{
    Tool t;
    t.flags = ti->uFlags;
    t.hwnd = ti->hwnd;
    t.id = ti->uId;
    t.rect = ti->rect;
    if (HasLParam(ti))
        t.lParam = ti->lParam;
    SetSource(t, ti->lpszText, ti->hinst);
    return t;
}

// ---- hit testing ---------------------------------------------------------------------------------------------------

// Is the client point pt of window `over` on tool t? A window tool is hit in itself, and through its parent when
// the window is disabled (the parent gets the mouse then).
bool HitsTool(const Tool& t, HWND over, POINT pt)
{
    if (t.flags & TTF_IDISHWND) {
        const HWND toolWindow = reinterpret_cast<HWND>(t.id);
        if (over == toolWindow)
            return true;
        // From here on the point came through the parent window, and a hidden tool window must not
        // be hit there.
        if (over != t.hwnd || !IsWindowVisible(toolWindow))
            return false;
        RECT r;
        GetWindowRect(toolWindow, &r);
        POINT screen = pt;
        // The point is relative to the parent and the tool's rect is in screen coordinates, so the
        // point is converted before the test.
        ClientToScreen(over, &screen);
        return PtInRect(&r, screen) != FALSE;
    }
    return over == t.hwnd && PtInRect(&t.rect, pt);
}

// Where tools overlap, the one registered first wins.
Tool* ToolAt(TipState& s, HWND over, POINT pt)
{
    for (Tool& t : s.tools)
        if (HitsTool(t, over, pt))
            return &t;
    return nullptr;
}

// The tool under the cursor now, as the window beneath it sees it.
Tool* ToolUnderCursor(HWND tip, TipState& s)
{
    POINT screen;
    GetCursorPos(&screen);
    POINT probe = screen;
    // Asked through a message so that a subclass of the tip can name another window. It gets a
    // copy of the point, which keeps `screen` unchanged for the conversion below.
    const HWND over = reinterpret_cast<HWND>(SendMessage(tip, TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&probe)));
    if (over == nullptr)
        return nullptr;
    POINT client = screen;
    ScreenToClient(over, &client);
    return ToolAt(s, over, client);
}

// Tips show for the active window's tools, or always with TTS_ALWAYSTIP or the tool's TTF_ALWAYSTIP.
bool MayShow(HWND tip, const Tool& t)
{
    if ((StyleOf(tip) & TTS_ALWAYSTIP) || (t.flags & TTF_ALWAYSTIP))
        return true;
    // A tool in a child window counts as active when its top-level window is the active one.
    const HWND root = GetAncestor(t.hwnd, GA_ROOT);
    return root != nullptr && root == GetActiveWindow();
}

// ---- the popup -----------------------------------------------------------------------------------------------------

COLORREF BackColor(const TipState& s) { return s.bk == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : s.bk; }
// The default is resolved at each use, so a change of the system colours shows at the next paint.
COLORREF TextColor(const TipState& s) { return s.fg == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : s.fg; }

// Measuring and painting both take their flags from here; if they differed, the text would not fit
// the window sized for it.
UINT TextFormat(const TipState& s, DWORD style)
{
    UINT fmt = DT_LEFT | DT_EXPANDTABS;
    fmt |= s.maxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE;
    if (style & TTS_NOPREFIX)
        fmt |= DT_NOPREFIX;
    return fmt;
}

SIZE TextSize(HWND tip, const TipState& s, const std::string& text)
{
    HDC dc = GetDC(tip);
    const HGDIOBJ old = SelectObject(dc, controls::FontOr(s.font));
    // The maximum width includes the horizontal padding: 200 leaves 192 for the text. The lower
    // bound of 1 keeps a tiny maximum from giving a zero or negative width.
    RECT r {0, 0, s.maxWidth >= 0 ? std::max(s.maxWidth - 2 * kPadX, 1) : 0, 0};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, TextFormat(s, StyleOf(tip)) | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(tip, dc);
    return SIZE {r.right - r.left, r.bottom - r.top};
}

POINT TipPosition(const Tool& t, SIZE size)
{
    POINT cursor;
    GetCursorPos(&cursor);
    POINT at {cursor.x, cursor.y + kCursorGap};
    if (t.flags & TTF_CENTERTIP) {
        RECT r = t.rect;
        if (t.flags & TTF_IDISHWND) {
            GetWindowRect(reinterpret_cast<HWND>(t.id), &r);
        } else {
            // The rect is passed as two points, which takes it from the tool window's client area
            // to the screen.
            MapWindowPoints(t.hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
        }
        // A tool from x = 100 to 180 and a tip 60 wide give (280 - 60) / 2 = 110, centred under
        // the tool.
        at = {(r.left + r.right - size.cx) / 2, r.bottom + 2};
    }
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1080 high with the cursor at 1060, a tip 20 high would end at 1100, so it moves
    // up to 1060 - 20 - 2 = 1038.
    if (at.y + size.cy > screenH)
        at.y = cursor.y - size.cy - 2; // no room below: above the cursor
    // The inner max keeps the upper bound from going negative when the tip is larger than the
    // screen, as std::clamp requires ordered bounds.
    at.x = std::clamp(at.x, 0, std::max(screenW - size.cx, 0));
    at.y = std::clamp(at.y, 0, std::max(screenH - size.cy, 0));
    return at;
}

void Pop(HWND tip, TipState& s)
{
    // Both timers stop even when no tip is visible, so Pop also cancels a tip that is still
    // waiting for its delay.
    KillTimer(tip, kShowTimer);
    KillTimer(tip, kPopTimer);
    if (!s.showing)
        return;
    // Cleared before the window hides and the owner is told, so a nested Pop returns early and
    // TTN_POP is not sent twice.
    s.showing = false;
    ShowWindow(tip, SW_HIDE);
    if (Tool* t = HotTool(s)) {
        NMHDR hdr {};
        hdr.code = TTN_POP;
        Notify(tip, *t, hdr);
    }
}

// Pop runs while hot is still set, because it finds the tool to notify through the hot key.
void Leave(HWND tip, TipState& s)
{
    Pop(tip, s);
    KillTimer(tip, kLeaveTimer);
    s.hot = false;
    s.popped = false;
}

void Show(HWND tip, TipState& s)
{
    // Windows timers repeat, so the show timer is stopped at its first tick.
    KillTimer(tip, kShowTimer);
    Tool* t = HotTool(s);
    // These checks come before TextOf, so an owner is not asked for a text that could not be
    // shown.
    if (!s.active || t == nullptr || s.popped || !MayShow(tip, *t))
        return;
    const std::string text = TextOf(tip, *t);
    t = HotTool(s); // the text callback may have changed the tools
    if (t == nullptr || text.empty() || !s.hot)
        return;
    s.shown = text;
    SetWindowText(tip, text.c_str()); // the window's text is the tip it shows
    const SIZE textSize = TextSize(tip, s, text);
    const SIZE size {textSize.cx + 2 * kPadX + s.margin.left + s.margin.right,
                     textSize.cy + 2 * kPadY + s.margin.top + s.margin.bottom};
    const POINT at = TipPosition(*t, size);
    // Sized and placed while still hidden, so the owner can move it during TTN_SHOW without a
    // visible jump.
    SetWindowPos(tip, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
    NMHDR hdr {};
    hdr.code = TTN_SHOW;
    Notify(tip, *t, hdr); // a TRUE answer means the owner placed the tip itself: either way we keep its place
    // The notification may have ended the hover or deleted the tool; then the tip stays hidden and
    // no pop timer starts.
    if (!s.hot || HotTool(s) == nullptr)
        return;
    // Shows the window without moving or sizing it, which keeps a place chosen by the owner.
    SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(tip, nullptr, TRUE);
    s.showing = true;
    SetTimer(tip, kPopTimer, AutopopDelay(s), nullptr);
}

void Relay(HWND tip, TipState& s, const MSG* m)
{
    if (m == nullptr || !IsMouseMessage(m->message) || !IsWindow(m->hwnd))
        return;
    POINT pt;
    // The non-client mouse messages are numbered below WM_MOUSEFIRST, so this comparison separates
    // the two kinds.
    if (m->message >= WM_MOUSEFIRST) {
        pt = {GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)};
    } else {
        pt = m->pt; // non-client messages carry screen points
        ScreenToClient(m->hwnd, &pt);
    }
    Tool* t = ToolAt(s, m->hwnd, pt);
    if (IsMouseButtonPress(m->message)) {
        // Pop comes before hotKey changes, so TTN_POP goes to the tool whose tip was showing.
        Pop(tip, s);
        s.popped = t != nullptr; // no tip again until the mouse leaves this tool
        if (t != nullptr) {
            s.hot = true;
            // The pressed tool becomes the hot one, so further moves over it stop at the same-key
            // test below and start no timer.
            s.hotKey = {t->hwnd, t->id};
        }
        return;
    }
    if (t == nullptr) {
        Leave(tip, s);
        return;
    }
    const ToolKey key {t->hwnd, t->id};
    // Moves within the hot tool do not restart the delay; it counts from the moment the mouse
    // entered.
    if (s.hot && s.hotKey == key)
        return;
    // Read before Pop clears it. Moving straight from one visible tip to the next tool uses the
    // short reshow delay, 100 ms instead of 500 with a 500 ms double-click time.
    const bool wasShowing = s.showing;
    Pop(tip, s);
    s.hot = true;
    s.hotKey = key;
    s.popped = false;
    // Keeps ticking until Leave stops it. It runs for an inactive control too, so the hot tool is
    // tracked there as well.
    SetTimer(tip, kLeaveTimer, kLeavePollMs, nullptr);
    if (s.active)
        SetTimer(tip, kShowTimer, wasShowing ? ReshowDelay(s) : InitialDelay(s), nullptr);
}

void OnTimer(HWND tip, TipState& s, UINT_PTR id)
{
    if (id == kShowTimer) {
        Show(tip, s);
        return;
    }
    if (id == kPopTimer) {
        Pop(tip, s);
        // The tool stays hot, and this flag keeps Show from bringing the tip back while the mouse
        // rests on it.
        s.popped = true;
        return;
    }
    if (id != kLeaveTimer)
        return;
    Tool* under = ToolUnderCursor(tip, s);
    // Compares keys because the mouse may have gone to another tool without a relayed message.
    if (!s.hot || under == nullptr || !(ToolKey {under->hwnd, under->id} == s.hotKey))
        Leave(tip, s);
}

void Paint(HWND tip, HDC dc, TipState& s)
{
    RECT rc;
    GetClientRect(tip, &rc);
    const HBRUSH bk = CreateSolidBrush(BackColor(s));
    FillRect(dc, &rc, bk);
    DeleteObject(bk);
    FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
    const HGDIOBJ old = SelectObject(dc, controls::FontOr(s.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TextColor(s));
    // Insets by the same padding and margins that Show added to the text size, which leaves the
    // measured text area.
    RECT text {rc.left + kPadX + s.margin.left, rc.top + kPadY + s.margin.top, rc.right - kPadX - s.margin.right,
               rc.bottom - kPadY - s.margin.bottom};
    DrawText(dc, s.shown.c_str(), static_cast<int>(s.shown.size()), &text, TextFormat(s, StyleOf(tip)));
    SelectObject(dc, old);
}

// ---- messages on tools ---------------------------------------------------------------------------------------------

LRESULT AddTool(HWND tip, TipState& s, const TOOLINFOA* ti)
{
    // A second tool with the same window and id is allowed: the framework adds the new tool before deleting the old.
    if (!ValidInfo(ti))
        return FALSE;
    // May reallocate the vector, so the reference below is taken from the list afterwards.
    s.tools.push_back(MakeTool(ti));
    const Tool& t = s.tools.back();
    if (t.flags & TTF_SUBCLASS)
        WatchWindow(tip, WatchedWindow(t));
    return TRUE;
}

void DelTool(HWND tip, TipState& s, const TOOLINFOA* ti)
{
    if (!ValidInfo(ti))
        return;
    auto it = std::find_if(s.tools.begin(), s.tools.end(), [&](const Tool& t) { return t.Matches(ti->hwnd, ti->uId); });
    if (it == s.tools.end())
        return;
    // The copy outlives the erase, since its flags and window are still needed to end the watch.
    const Tool gone = *it;
    const auto same = std::count_if(s.tools.begin(), s.tools.end(), [&](const Tool& t) { return t.Matches(gone.hwnd, gone.id); });
    // With a second tool under the same key the hover carries on with that one, so replacing a
    // tool by adding first and deleting second does not hide its tip.
    if (s.hot && s.hotKey == ToolKey {gone.hwnd, gone.id} && same == 1)
        Leave(tip, s);
    it = std::find_if(s.tools.begin(), s.tools.end(), [&](const Tool& t) { return t.Matches(gone.hwnd, gone.id); });
    s.tools.erase(it);
    // Runs after the erase, or UnwatchWindow would find this tool and keep the watch.
    if (gone.flags & TTF_SUBCLASS)
        UnwatchWindow(tip, WatchedWindow(gone), s);
}

void SetToolInfo(HWND tip, TipState& s, const TOOLINFOA* ti)
{
    if (!ValidInfo(ti))
        return;
    Tool* t = FindTool(s, ti->hwnd, ti->uId);
    if (t == nullptr)
        return;
    // Read before the tool is overwritten, so that watching starts only when the flag is new.
    const bool subclassed = t->flags & TTF_SUBCLASS;
    *t = MakeTool(ti);
    if ((t->flags & TTF_SUBCLASS) && !subclassed)
        WatchWindow(tip, WatchedWindow(*t));
}

void UpdateTipText(HWND tip, TipState& s, const TOOLINFOA* ti)
{
    if (!ValidInfo(ti))
        return;
    Tool* t = FindTool(s, ti->hwnd, ti->uId);
    if (t == nullptr)
        return;
    SetSource(*t, ti->lpszText, ti->hinst);
    // A visible tip gets its new text at once; for any other tool the text waits until the next
    // Show.
    if (s.showing && HotTool(s) == t) {
        s.shown = TextOf(tip, *t);
        InvalidateRect(tip, nullptr, TRUE);
    }
}

LRESULT GetText(HWND tip, TipState& s, WPARAM size, TOOLINFOA* ti)
{
    // The text is written to lpszText, so it must be a real address; null and string ids are
    // turned away.
    if (!ValidInfo(ti) || ti->lpszText == nullptr || IS_INTRESOURCE(ti->lpszText))
        return 0;
    Tool* t = FindTool(s, ti->hwnd, ti->uId);
    // An unknown tool writes an empty text instead of leaving the buffer as it was.
    const std::string text = t != nullptr ? TextOf(tip, *t) : std::string();
    // A size of 0 means the classic 80 characters, so such a caller's buffer must hold that many.
    const size_t room = size != 0 ? static_cast<size_t>(size) : kTextMax;
    return static_cast<LRESULT>(win::CopyTextTruncated(text, ti->lpszText, room));
}

LRESULT HitTest(TipState& s, TTHITTESTINFOA* hit)
{
    if (hit == nullptr)
        return FALSE;
    Tool* t = ToolAt(s, hit->hwnd, hit->pt);
    if (t == nullptr)
        return FALSE;
    // A caller that leaves cbSize too small still learns whether there was a hit; just the tool's
    // details are left out.
    if (hit->ti.cbSize >= TTTOOLINFOA_V1_SIZE)
        FillInfo(*t, &hit->ti);
    return TRUE;
}

void SetDelay(TipState& s, WPARAM which, LPARAM value)
{
    // The low word is read as signed, so -1 restores the default and the largest delay is 32767
    // ms. A value of 40000 reads as -25536 and also resets.
    const int ms = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(value)));
    const bool reset = ms < 0;
    const UINT v = reset ? 0u : static_cast<UINT>(ms);
    switch (which) {
    case TTDT_AUTOMATIC:
        // One value sets all three delays in the default ratios: 400 gives 400 initial, 4000 pop
        // and 80 reshow. After a reset the stored zeros are not used.
        s.initialSet = s.autopopSet = s.reshowSet = !reset;
        s.initial = v;
        s.autopop = v * 10;
        s.reshow = v / 5;
        break;
    case TTDT_INITIAL: s.initialSet = !reset; s.initial = v; break;
    case TTDT_AUTOPOP: s.autopopSet = !reset; s.autopop = v; break;
    case TTDT_RESHOW: s.reshowSet = !reset; s.reshow = v; break;
    default: break;
    }
}

LRESULT GetDelay(const TipState& s, WPARAM which)
{
    switch (which) {
    case TTDT_INITIAL: return InitialDelay(s);
    case TTDT_AUTOPOP: return AutopopDelay(s);
    case TTDT_RESHOW: return ReshowDelay(s);
    default: return 0;
    }
}

void Destroyed(HWND tip, TipState& s)
{
    KillTimer(tip, kShowTimer);
    KillTimer(tip, kPopTimer);
    KillTimer(tip, kLeaveTimer);
    std::vector<Tool> tools;
    // Emptying the list first means UnwatchWindow finds no tool that still needs a target, so the
    // tip is taken off each one.
    tools.swap(s.tools);
    for (const Tool& t : tools)
        if (t.flags & TTF_SUBCLASS)
            UnwatchWindow(tip, WatchedWindow(t), s);
}

LRESULT ToolMessage(HWND tip, TipState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Valid for the messages that carry a TOOLINFO. The hit test casts lParam to its own
    // structure, and the tool count does not use it.
    auto* ti = reinterpret_cast<TOOLINFOA*>(lParam);
    switch (msg) {
    case TTM_ADDTOOLA:
        return AddTool(tip, s, ti);
    case TTM_DELTOOLA:
        DelTool(tip, s, ti);
        return 0;
    case TTM_NEWTOOLRECTA:
        if (ValidInfo(ti))
            if (Tool* t = FindTool(s, ti->hwnd, ti->uId))
                t->rect = ti->rect;
        return 0;
    case TTM_GETTOOLINFOA: {
        Tool* t = ValidInfo(ti) ? FindTool(s, ti->hwnd, ti->uId) : nullptr;
        if (t == nullptr)
            return FALSE;
        FillInfo(*t, ti);
        return TRUE;
    }
    case TTM_SETTOOLINFOA:
        SetToolInfo(tip, s, ti);
        return 0;
    case TTM_UPDATETIPTEXTA:
        UpdateTipText(tip, s, ti);
        return 0;
    case TTM_GETTEXTA:
        return GetText(tip, s, wParam, ti);
    case TTM_HITTESTA:
        return HitTest(s, reinterpret_cast<TTHITTESTINFOA*>(lParam));
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(s.tools.size());
    case TTM_ENUMTOOLSA:
        // Here wParam is an index in registration order, which shifts when an earlier tool is
        // deleted.
        if (!ValidInfo(ti) || wParam >= s.tools.size())
            return FALSE;
        FillInfo(s.tools[wParam], ti);
        return TRUE;
    case TTM_GETCURRENTTOOLA: {
        // A tool that is hot but still waiting for its delay does not count as current.
        Tool* t = s.showing ? HotTool(s) : nullptr;
        if (t == nullptr)
            return FALSE;
        // Without a usable structure the answer is still TRUE, so a caller can simply ask whether
        // a tip is up.
        if (ValidInfo(ti))
            FillInfo(*t, ti);
        return TRUE;
    }
    default:
        return 0;
    }
}

// Must list the same messages as the switch in ToolMessage; one added only there would never reach
// it.
bool IsToolMessage(UINT msg)
{
    switch (msg) {
    case TTM_ADDTOOLA: case TTM_DELTOOLA: case TTM_NEWTOOLRECTA: case TTM_GETTOOLINFOA: case TTM_SETTOOLINFOA:
    case TTM_UPDATETIPTEXTA: case TTM_GETTEXTA: case TTM_HITTESTA: case TTM_GETTOOLCOUNT: case TTM_ENUMTOOLSA:
    case TTM_GETCURRENTTOOLA:
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK ToolTipsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        // Created on WM_NCCREATE so that the lookup below succeeds from then on. Messages before
        // it and after WM_NCDESTROY find no state and get default handling.
        controls::CreateState<TipState>(hwnd);
        // Always a bare popup of its own, whatever the creator asked: no caption or frame (the tip draws its own
        // line), topmost, and out of the task list.
        const DWORD keep = StyleOf(hwnd) & (0xFFFFu | WS_VISIBLE | WS_DISABLED);
        // The low word holds the TTS_ styles, which MayShow and TextFormat read later, so it
        // survives the reset.
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(keep | WS_POPUP));
        SetWindowLongPtr(hwnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    }
    TipState* s = State(hwnd);
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (IsToolMessage(msg))
        return ToolMessage(hwnd, *s, msg, wParam, lParam);
    switch (msg) {
    case WM_NCDESTROY:
        // Needs the tool list to end the watches, so it runs before the state is deleted.
        Destroyed(hwnd, *s);
        controls::DeleteState<TipState>(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // A click on the tip must not take activation from the window the user works in.
        return MA_NOACTIVATE;
    case WM_NCHITTEST: {
        const Tool* t = HotTool(*s);
        // A transparent tip passes the mouse on to the window of the same thread beneath it.
        return t != nullptr && (t->flags & TTF_TRANSPARENT) ? HTTRANSPARENT : HTCLIENT;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // The mouse on the tip itself: it goes, as it does when the mouse leaves the tool.
        Pop(hwnd, *s);
        // Pop leaves the tool hot, so without this flag the tip could be shown again while the
        // mouse stays.
        s->popped = true;
        return 0;
    case WM_TIMER:
        OnTimer(hwnd, *s, wParam);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing first would only cause flicker.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return controls::PaintMessage(hwnd, msg, wParam, [s](HWND h, HDC dc) { Paint(h, dc, *s); });
    case WM_SETFONT:
        // The handle is stored and not deleted here, so the font must outlive its use by the tip.
        s->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case TTM_ACTIVATE:
        s->active = wParam != 0;
        if (!s->active)
            Pop(hwnd, *s);
        return 0;
    case TTM_RELAYEVENT:
        Relay(hwnd, *s, reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_WINDOWFROMPOINT: {
        const auto* pt = reinterpret_cast<const POINT*>(lParam);
        // The plain answer; a subclass of the tip can return another window, which ToolUnderCursor
        // then uses.
        return pt != nullptr ? reinterpret_cast<LRESULT>(WindowFromPoint(*pt)) : 0;
    }
    case TTM_POP:
        Pop(hwnd, *s);
        return 0;
    case TTM_POPUP:
        if (Tool* t = ToolUnderCursor(hwnd, *s)) {
            s->hot = true;
            s->hotKey = {t->hwnd, t->id};
            // An explicit request overrides an earlier dismissal and skips the delay, but Show
            // still checks that the control is active and the tool may show.
            s->popped = false;
            Show(hwnd, *s);
        }
        return 0;
    case TTM_UPDATE:
        if (s->showing)
            if (Tool* t = HotTool(*s)) {
                // Fetches the text again, which asks the owner anew if this is a callback tool.
                s->shown = TextOf(hwnd, *t);
                InvalidateRect(hwnd, nullptr, TRUE);
            }
        return 0;
    case TTM_SETDELAYTIME:
        SetDelay(*s, wParam, lParam);
        return 0;
    case TTM_GETDELAYTIME:
        return GetDelay(*s, wParam);
    case TTM_SETMAXTIPWIDTH: {
        // The caller gets the previous width back; -1 means wrapping was off.
        const int old = s->maxWidth;
        s->maxWidth = static_cast<int>(lParam);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return s->maxWidth;
    case TTM_SETTIPBKCOLOR:
        s->bk = static_cast<COLORREF>(wParam);
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        s->fg = static_cast<COLORREF>(wParam);
        return 0;
    case TTM_GETTIPBKCOLOR:
        // Returns the colour in effect, so an unset one is reported as the system colour and not
        // as CLR_DEFAULT.
        return BackColor(*s);
    case TTM_GETTIPTEXTCOLOR:
        return TextColor(*s);
    case TTM_SETMARGIN:
        if (lParam)
            s->margin = *reinterpret_cast<const RECT*>(lParam);
        return 0;
    case TTM_GETMARGIN:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = s->margin;
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterToolTipsClass()
{
    // Shared by all calls, so repeated calls register the class once.
    static std::once_flag once;
    controls::RegisterControlClassOnce(once, TOOLTIPS_CLASS, ToolTipsProc, CS_SAVEBITS | CS_DBLCLKS);
}

} // namespace win
