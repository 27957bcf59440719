// The menu loop: one modal loop of the layer (kind "menu", MSGF_MENU for the message-filter hooks) that tracks the
// bar, the pop-up windows, the mouse and the keyboard, and tells the owner what happens in the documented order:
// WM_ENTERMENULOOP, WM_INITMENU, WM_MENUSELECT, WM_INITMENUPOPUP, WM_MEASUREITEM, WM_DRAWITEM, WM_MENUCHAR,
// WM_MENUSELECT 0xFFFF, WM_UNINITMENUPOPUP, WM_EXITMENULOOP, then the command, posted.
#include "win/menuimpl.h"

#include "win/errors.h"
#include "win/input.h"
#include "win/nonclient.h"
#include "win/rect.h"
#include "win/sysparams.h"
#include "win/windowimpl.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace win::menu {
namespace {

// A stack for each thread, with the innermost running menu at the back. It holds plain pointers to
// trackers that live in the tracking functions' frames.
std::vector<Tracker*>& Trackers()
{
    thread_local std::vector<Tracker*> trackers;
    return trackers;
}

// Keeps the stack in step with the call nesting. It is declared right after its tracker, so it is
// destroyed first and no pointer outlives the tracker.
struct TrackerScope {
    explicit TrackerScope(Tracker& t) { Trackers().push_back(&t); }
    ~TrackerScope() { Trackers().pop_back(); }
};

bool IsSystem(const Tracker& t) { return t.systemMenu; }

} // namespace

// -1 stands for no selection; without the test the cast would turn it into a huge position.
Item* ItemAt(HMENU menu, int index)
{
    return index < 0 ? nullptr : Locate(menu, static_cast<UINT>(index), true);
}

static void Notify(Tracker& t, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window is checked at each call, since the handler of an earlier message may have
    // destroyed it. With notify off, none of the messages sent through here go out.
    if (t.notify && IsWindow(t.owner))
        SendMessage(t.owner, message, wParam, lParam);
}

bool IsBarLevel(const Tracker& t, size_t level) { return t.barMode && level == 0; }

static void ShowSelection(Tracker& t, size_t level)
{
    const Level& l = t.levels[level];
    // The bar item looks pushed as soon as a second level exists. A level that is neither the bar
    // nor has a window, such as the holder of RunAsFirstLevel, shows nothing.
    if (IsBarLevel(t, level))
        SetBarSelection(t.owner, l.selected, t.levels.size() > 1);
    else if (l.window)
        SetPopupSelection(l.window, l.selected);
}

// Works from the innermost level outwards, so a child closes before its parent. While barMode is
// set, the bar's level ends the walk even when level is 0.
void CloseFrom(Tracker& t, size_t level)
{
    while (t.levels.size() > level && t.levels.size() > 0) {
        const Level l = t.levels.back();
        if (IsBarLevel(t, t.levels.size() - 1))
            break;
        // Popped before the owner is told, so a handler that closes menus itself does not meet
        // this level again.
        t.levels.pop_back();
        if (l.window && IsWindow(l.window)) {
            KillTimer(l.window, kHoverTimer);
            KillTimer(l.window, kScrollTimer);
            Notify(t, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(l.menu), MAKELPARAM(0, IsSystem(t) ? MF_SYSMENU : 0));
            DestroyWindow(l.window);
        }
    }
    // With the pop-ups gone, the selected bar item changes from pushed to raised.
    if (t.barMode && !t.levels.empty())
        SetBarSelection(t.owner, t.levels[0].selected, t.levels.size() > 1);
}

// Moves the selection of one level, closes what was open below it and tells the owner. Selecting
// the same index again does nothing and leaves an open submenu alone.
void Select(Tracker& t, size_t level, int index, bool byMouse)
{
    if (level >= t.levels.size())
        return;
    Level& l = t.levels[level];
    const Item* item = ItemAt(l.menu, index);
    // A separator counts as no item: the old selection is cleared and no WM_MENUSELECT goes out.
    if (item && item->IsSeparator())
        index = -1, item = nullptr;
    if (l.selected == index)
        return;
    // Read before anything is sent: the owner may change the menu while it draws.
    UINT flags = item ? (ItemFlags(*item) | MF_HILITE) & ~static_cast<UINT>(MF_DEFAULT) : 0;
    if (byMouse)
        flags |= MF_MOUSESELECT;
    if (IsSystem(t))
        flags |= MF_SYSMENU;
    // WM_MENUSELECT names a submenu item by its position and a command by its id.
    const UINT key = item && item->submenu ? static_cast<UINT>(index) : item ? item->id : 0;
    const HMENU menu = l.menu;
    CloseFrom(t, level + 1);
    // Closing the deeper levels sends messages, and a handler may have shortened the list; the
    // level is therefore checked and indexed again, and the reference l is no longer used.
    if (level >= t.levels.size())
        return;
    t.levels[level].selected = index;
    ShowSelection(t, level);
    // The pointer is just tested here, not read, as the owner may have changed the items by now.
    if (item)
        Notify(t, WM_MENUSELECT, MAKEWPARAM(key, flags), reinterpret_cast<LPARAM>(menu));
}

static RECT DesktopRect()
{
    const SIZE size = DesktopSize();
    return RECT { 0, 0, size.cx, size.cy };
}

// Keeps a pop-up on the desktop: flipped to the other side of the anchor when it does not fit.
static POINT Fit(POINT at, SIZE size, LONG flipX, LONG flipY)
{
    const RECT desk = DesktopRect();
    // On a desktop 800 wide, a pop-up 200 wide at x 700 would end at 900; with flipX 720 it goes
    // to 520 instead.
    if (at.x + size.cx > desk.right)
        at.x = flipX - size.cx;
    if (at.y + size.cy > desk.bottom)
        at.y = flipY - size.cy;
    // After a flip the position can still be off the desktop. A pop-up larger than the desktop
    // gets 0, so its top left part is the part that shows.
    at.x = std::clamp<LONG>(at.x, 0, std::max<LONG>(desk.right - size.cx, 0));
    at.y = std::clamp<LONG>(at.y, 0, std::max<LONG>(desk.bottom - size.cy, 0));
    return at;
}

// Below a bar item, or beside a pop-up item. Each branch also gives Fit the edges to flip to when
// there is no room.
static POINT SubmenuPosition(const Tracker& t, size_t parentLevel, SIZE size)
{
    const Level& parent = t.levels[parentLevel];
    RECT item {};
    if (IsBarLevel(t, parentLevel)) {
        GetMenuItemRect(t.owner, parent.menu, static_cast<UINT>(parent.selected), &item);
        return Fit(POINT { item.left, item.bottom }, size, item.right, item.top);
    }
    PopupItemRect(parent.window, parent.selected, item);
    RECT window {};
    GetWindowRect(parent.window, &window);
    // The windows overlap by 3 pixels: with a parent spanning 100 to 250 and an item top at 60,
    // the submenu starts at 247, 57. Flipped to the left, its right edge comes to 103.
    return Fit(POINT { window.right - 3, item.top - 3 }, size, window.left + 3, item.bottom + 3);
}

// Opens the submenu of the selected item of level; selectFirst for the keyboard. place: where a pop-up of a size
// goes, when not beside its parent.
bool OpenSubmenu(Tracker& t, size_t level, bool selectFirst, const std::function<POINT(SIZE)>& place)
{
    if (level >= t.levels.size() || level + 1 != t.levels.size())
        CloseFrom(t, level + 1);
    if (level >= t.levels.size())
        return false;
    // A copy, because the messages and the push_back below can move or remove the entries of
    // levels.
    const Level parent = t.levels[level];
    const Item* item = ItemAt(parent.menu, parent.selected);
    if (!item || !item->submenu || !item->IsEnabled())
        return false;
    const HMENU sub = item->submenu;
    const MenuPtr m = Find(sub, false);
    // A menu records a single window that shows it, so one that is already shown cannot open a
    // second time.
    if (!m || m->shownIn)
        return false;
    // Done before WM_INITMENUPOPUP, so the owner has the last word on the item states.
    if (IsSystem(t))
        UpdateSystemMenu(t.owner, sub);
    Notify(t, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(parent.selected, IsSystem(t) ? TRUE : FALSE));
    // The handler may have ended the menu, destroyed its window or destroyed the submenu, so all
    // three are checked before going on.
    if (t.done || !IsWindow(t.owner) || !Find(sub, false))
        return false;
    // Measured after WM_INITMENUPOPUP, since owners often fill the submenu in that handler.
    const SIZE size = MeasurePopup(sub, t.owner);
    const POINT at = place ? place(size) : SubmenuPosition(t, level, size);
    t.levels.push_back(Level { sub, nullptr, -1 });
    if (IsBarLevel(t, level))
        SetBarSelection(t.owner, parent.selected, true);
    const HWND popup = CreatePopupWindow(sub, t.owner, at.x, at.y, size);
    if (!popup) {
        // The level was added before the window was made, so a failure takes it off again.
        t.levels.pop_back();
        return false;
    }
    t.levels.back().window = popup;
    if (selectFirst) {
        const int count = std::max(GetMenuItemCount(sub), 0);
        for (int i = 0; i < count; ++i) {
            // Separators are passed over, but a disabled item can be the first one selected.
            if (const Item* first = ItemAt(sub, i); first && !first->IsSeparator()) {
                Select(t, t.levels.size() - 1, i, false);
                break;
            }
        }
    }
    return true;
}

// Only marks the end; the loop sees done and stops, and the callers close the windows. Command 0
// means that nothing was chosen.
void Finish(Tracker& t, UINT command)
{
    t.command = command;
    t.commandIsSystem = IsSystem(t);
    t.done = true;
}

// Runs an item: a submenu opens (its first item selected for the keyboard), a command ends the loop.
void Execute(Tracker& t, size_t level, int index, bool byMouse)
{
    const Item* found = level < t.levels.size() ? ItemAt(t.levels[level].menu, index) : nullptr;
    if (!found || found->IsSeparator())
        return;
    const Item item = *found; // a copy: selecting sends messages, and the owner may change the menu then
    if (t.levels[level].selected != index)
        Select(t, level, index, byMouse);
    // The mouse opens a submenu with nothing selected in it, the keyboard with its first item
    // selected.
    if (item.submenu) {
        OpenSubmenu(t, level, !byMouse);
        return;
    }
    // A disabled command is ignored and the menu stays open.
    if (!item.IsEnabled())
        return;
    Finish(t, item.id);
}

namespace {

// Steps around the menu until an item is no separator, trying each position at most once. A
// negative from starts at the first item going forward and at the last going back. A lone
// selectable item finds itself again; -1 means there is none.
int NextSelectable(HMENU menu, int from, int step)
{
    const int count = std::max(GetMenuItemCount(menu), 0);
    if (count == 0)
        return -1;
    int index = from;
    for (int n = 0; n < count; ++n) {
        // Adding count keeps the remainder from going negative: with 3 items, back from 0 gives (0
        // - 1 + 3) % 3 = 2, and forward from 2 gives 0.
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (const Item* item = ItemAt(menu, index); item && !item->IsSeparator())
            return index;
    }
    return -1;
}

// ---- the keyboard ----

void MoveOnBar(Tracker& t, int step)
{
    if (!t.barMode)
        return;
    // Read before Select, which closes the open pop-up. An open bar thus stays open while moving,
    // and a closed one stays closed.
    const bool wasOpen = t.levels.size() > 1;
    const int next = NextSelectable(t.levels[0].menu, t.levels[0].selected, step);
    if (next < 0)
        return;
    Select(t, 0, next, false);
    if (wasOpen)
        OpenSubmenu(t, 0, true);
}

void Escape(Tracker& t)
{
    // Without a bar, level 0 is the first pop-up, so Escape there ends the menu. With a bar, the
    // last pop-up closes first and the next Escape leaves the bar.
    const size_t inner = t.levels.size() - 1;
    if (inner == 0) {
        Finish(t, 0);
        return;
    }
    if (t.barMode && inner == 1) {
        CloseFrom(t, 1); // back to the bar, its item still selected
        return;
    }
    CloseFrom(t, inner);
}

void MenuChar(Tracker& t, char ch)
{
    const size_t level = t.levels.size() - 1;
    const Level& l = t.levels[level];
    const MenuPtr m = Find(l.menu, false);
    if (!m)
        return;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a char above 127 can have.
    const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::vector<int> matches;
    for (size_t i = 0; i < m->items.size(); ++i)
        if (!m->items[i].IsSeparator() && !m->items[i].IsOwnerDraw() && Mnemonic(m->items[i].text) == key)
            matches.push_back(static_cast<int>(i));
    // A mnemonic that one item has runs it at once. Owner-drawn items are left out of the matches,
    // so their characters reach the owner through WM_MENUCHAR.
    if (matches.size() == 1) {
        Execute(t, level, matches.front(), false);
        return;
    }
    if (matches.size() > 1) {
        // Several items share the letter, so it steps through them without running any: with
        // matches 1, 4 and 6, a selection at 4 moves to 6, and one at 6 wraps to 1.
        const auto next = std::upper_bound(matches.begin(), matches.end(), l.selected);
        Select(t, level, next == matches.end() ? matches.front() : *next, false);
        return;
    }
    UINT flags = IsBarLevel(t, level) ? 0 : MF_POPUP;
    if (IsSystem(t))
        flags |= MF_SYSMENU;
    const LRESULT answer = IsWindow(t.owner)
        ? SendMessage(t.owner, WM_MENUCHAR, MAKEWPARAM(static_cast<BYTE>(ch), flags), reinterpret_cast<LPARAM>(l.menu))
        : 0;
    // The low word of the answer is an item's position and the high word says what to do with it.
    // A vanished owner counts as 0, which ends in the beep.
    const int index = static_cast<int>(LOWORD(static_cast<DWORD>(answer)));
    switch (HIWORD(static_cast<DWORD>(answer))) {
    case MNC_EXECUTE:
        Execute(t, level, index, false);
        return;
    case MNC_SELECT:
        Select(t, level, index, false);
        return;
    case MNC_CLOSE:
        Finish(t, 0);
        return;
    default:
        MessageBeep(0);
        return;
    }
}

void KeyDown(Tracker& t, MSG& msg)
{
    // Keys act on the innermost level; callers make sure that there is at least one, or the
    // subtraction would wrap.
    const size_t inner = t.levels.size() - 1;
    Level& l = t.levels[inner];
    switch (msg.wParam) {
    case VK_MENU:
    case VK_F10:
        Finish(t, 0);
        return;
    case VK_ESCAPE:
        Escape(t);
        return;
    case VK_UP:
    case VK_DOWN:
        // On the bar both arrows open the selected item's pop-up, with its first item selected.
        if (IsBarLevel(t, inner)) {
            OpenSubmenu(t, 0, true);
            return;
        }
        Select(t, inner, NextSelectable(l.menu, l.selected, msg.wParam == VK_DOWN ? 1 : -1), false);
        return;
    case VK_HOME:
    case VK_END:
        if (!IsBarLevel(t, inner))
            Select(t, inner, NextSelectable(l.menu, -1, msg.wParam == VK_HOME ? 1 : -1), false);
        return;
    case VK_LEFT:
        // Left closes a nested pop-up. With a bar, level 1 hangs directly under it, so nesting
        // starts at level 2, and Left in level 1 goes to the neighbouring bar item instead.
        if (!IsBarLevel(t, inner) && inner >= (t.barMode ? 2u : 1u))
            CloseFrom(t, inner);
        else
            MoveOnBar(t, -1);
        return;
    case VK_RIGHT: {
        const Item* item = ItemAt(l.menu, l.selected);
        // Right enters a submenu if the item has an enabled one, and otherwise goes to the next
        // bar item. Without a bar, MoveOnBar does nothing.
        if (!IsBarLevel(t, inner) && item && item->submenu && item->IsEnabled())
            OpenSubmenu(t, inner, true);
        else
            MoveOnBar(t, 1);
        return;
    }
    case VK_RETURN:
        if (IsBarLevel(t, inner))
            OpenSubmenu(t, 0, true);
        else
            Execute(t, inner, l.selected, false);
        return;
    default:
        TranslateMessage(&msg); // characters come back as WM_CHAR / WM_SYSCHAR: the mnemonics
        return;
    }
}

// Returning true consumes the message. Key releases and dead keys are consumed too, so the window
// under the menu does not see half of a keystroke.
bool Filter(Tracker& t, MSG& msg)
{
    if (t.done || t.levels.empty())
        return false;
    if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
        || (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCXBUTTONDBLCLK))
        return FilterMouse(t, msg);
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        KeyDown(t, msg);
        return true;
    case WM_CHAR:
    case WM_SYSCHAR:
        // Control characters such as those of Enter and Escape were handled as key presses
        // already; they are consumed here without a mnemonic search.
        if (msg.wParam >= 0x20)
            MenuChar(t, static_cast<char>(msg.wParam));
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
        return true;
    default:
        return false;
    }
}

// Runs the loop over the levels already set up; returns the command chosen (0 for none).
void Run(Tracker& t)
{
    // The loop and the lambdas' reference to t live in this frame, so t.loop is cleared again
    // before returning.
    ModalLoop loop;
    loop.filterCode = MSGF_MENU;
    loop.kind = "menu";
    loop.window = t.owner;
    loop.owner = &t;
    // Activation moving to another window (the user switched away) closes the menu, as a click elsewhere does.
    t.activeAtStart = GetActiveWindow();
    loop.done = [&t] {
        // Tested as one condition, so the menu also ends when its owner is destroyed or a handler
        // has closed every level.
        return t.done || !IsWindow(t.owner) || t.levels.empty() || GetActiveWindow() != t.activeAtStart;
    };
    loop.filter = [&t](MSG& msg) { return Filter(t, msg); };
    loop.idle = [&t] {
        const HWND inner = t.levels.empty() ? nullptr : t.levels.back().window;
        Notify(t, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(inner));
    };
    t.loop = &loop;
    RunModalLoop(loop);
    t.loop = nullptr;
}

void Begin(Tracker& t, HMENU initMenu)
{
    // With the capture set, mouse input goes to the owner even when the pointer is over another
    // window of the thread.
    SetCapture(t.owner);
    Notify(t, WM_ENTERMENULOOP, t.popupMode ? TRUE : FALSE, 0);
    // The system menu's states are set before WM_INITMENU, so the owner can still change them in
    // its handler.
    if (IsSystem(t))
        UpdateSystemMenu(t.owner, initMenu);
    Notify(t, WM_INITMENU, reinterpret_cast<WPARAM>(initMenu), 0);
}

// The counterpart of Begin, which the callers run even when no pop-up opened, so the owner gets
// each WM_EXITMENULOOP for its WM_ENTERMENULOOP.
void End(Tracker& t)
{
    Notify(t, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    const bool bar = t.barMode;
    t.barMode = false; // every level closes, the bar's too
    CloseFrom(t, 0);
    // CloseFrom no longer knows of the bar here, so its highlight is cleared separately.
    if (bar && IsWindow(t.owner))
        SetBarSelection(t.owner, -1, false);
    // Released only if the owner still has it; a handler may have given the capture to another
    // window.
    if (GetCapture() == t.owner)
        ReleaseCapture();
    Notify(t, WM_EXITMENULOOP, t.popupMode ? TRUE : FALSE, 0);
}

void PostCommand(const Tracker& t)
{
    if (!t.command || !IsWindow(t.owner))
        return;
    // Posted, not sent, so the command runs after the menu has been taken down. Commands of the
    // system menu go out as WM_SYSCOMMAND.
    if (t.commandIsSystem)
        PostMessage(t.owner, WM_SYSCOMMAND, t.command, 0);
    else
        PostMessage(t.owner, WM_COMMAND, MAKEWPARAM(t.command, 0), 0);
}

// Runs the loop with popup as its first level: it opens as the submenu of a one-item holder that is never shown, so
// every level takes the same path. False when it did not open (or mayOpen is false).
bool RunAsFirstLevel(Tracker& t, HMENU popup, bool mayOpen, const std::function<POINT(SIZE)>& place)
{
    const HMENU holder = CreateMenu();
    AppendMenu(holder, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "");
    // The holder's only item is preselected, because OpenSubmenu opens whatever is selected in the
    // level.
    t.levels.push_back(Level { holder, nullptr, 0 });
    const bool opened = mayOpen && OpenSubmenu(t, 0, false, place);
    if (opened) {
        // Without the holder the pop-up becomes level 0, so keys such as Escape and Left treat it
        // as the outermost menu.
        t.levels.erase(t.levels.begin());
        Run(t);
    } else {
        t.levels.clear();
    }
    // Taken out first, because DestroyMenu destroys submenus as well and the pop-up belongs to the
    // caller.
    RemoveMenu(holder, 0, MF_BYPOSITION);
    DestroyMenu(holder);
    return opened;
}

// The system menu as a pop-up under the caption's icon.
bool TrackSystemMenu(HWND hwnd)
{
    const HMENU sys = GetSystemMenu(hwnd, FALSE);
    if (!sys)
        return false;
    Tracker t { .owner = hwnd, .systemMenu = true };
    TrackerScope scope(t);
    Begin(t, sys);
    nc::Geometry g;
    RECT window {};
    GetWindowRect(hwnd, &window);
    // The window's corner serves as the position when no layout can be had.
    POINT at { window.left, window.top };
    if (nc::LayoutOf(hwnd, g))
        at = POINT { window.left + g.caption.left, window.top + g.caption.bottom + 1 };
    RunAsFirstLevel(t, sys, true, [at](SIZE size) { return Fit(at, size, at.x, at.y); });
    End(t);
    PostCommand(t);
    return true;
}

// The bar: by the mouse at a screen point, by a mnemonic, or selected by Alt / F10 alone (ch 0).
bool TrackBar(HWND hwnd, bool mouse, POINT pt, char ch)
{
    const HMENU bar = GetMenu(hwnd);
    if (!Find(bar, false))
        return false;
    Tracker t { .owner = hwnd, .barMode = true };
    TrackerScope scope(t);
    Begin(t, bar);
    t.levels.push_back(Level { bar, nullptr, -1 });
    if (mouse) {
        const int item = MenuItemFromPoint(hwnd, bar, pt);
        if (item >= 0) {
            Select(t, 0, item, true);
            OpenSubmenu(t, 0, false);
        } else {
            // A click beside the items starts no loop, but Begin has already run, so control still
            // passes through End.
            t.done = true;
        }
    } else if (ch) {
        MenuChar(t, ch);
        if (t.levels.size() == 1 && !t.done)
            t.done = true; // no item has the mnemonic: the bar is left at once
    } else {
        // Selects the first item without opening it; the loop then waits for a key or the mouse.
        Select(t, 0, NextSelectable(bar, -1, 1), false);
    }
    if (!t.done)
        Run(t);
    End(t);
    PostCommand(t);
    return true;
}

} // namespace

Tracker* TrackerOf(const ModalLoop& loop)
{
    if (std::string(loop.kind) != "menu")
        return nullptr;
    // Run stores the tracker in owner and sets this kind, which makes the cast valid. The text is
    // compared, not the pointer.
    return static_cast<Tracker*>(loop.owner);
}

// Enters at KeyDown directly, with the same test for an ended or empty menu that Filter makes.
void PressKey(Tracker& t, UINT vk)
{
    if (t.done || t.levels.empty())
        return;
    MSG msg {};
    msg.hwnd = t.owner;
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    KeyDown(t, msg);
}

void TypeChar(Tracker& t, char ch)
{
    if (!t.done && !t.levels.empty())
        MenuChar(t, ch);
}

void OnPopupTimer(HWND popup, UINT_PTR id)
{
    // Each timer fires once. Scrolling starts it again below for as long as the pointer stays on
    // an arrow.
    KillTimer(popup, id);
    if (Trackers().empty())
        return;
    Tracker& t = *Trackers().back();
    for (size_t level = 0; level < t.levels.size(); ++level) {
        if (t.levels[level].window != popup)
            continue;
        if (id == kHoverTimer) {
            // The hover counts only while this pop-up is the innermost, so a submenu that opened
            // meanwhile is not closed and opened again.
            if (level + 1 == t.levels.size())
                OpenSubmenu(t, level, false);
            return;
        }
        POINT cursor {};
        GetCursorPos(&cursor);
        int arrow = 0;
        PopupItemAt(popup, cursor, &arrow);
        if (arrow != 0) {
            ScrollPopup(popup, arrow);
            SetTimer(popup, kScrollTimer, kScrollRepeatMs, nullptr);
        }
        return;
    }
}

bool RunMenuSysCommand(HWND hwnd, WPARAM command, LPARAM lParam)
{
    // The low four bits carry the hit-test code, so they are masked off to compare the command and
    // read on their own below.
    const WPARAM kind = command & 0xFFF0;
    if (kind == SC_MOUSEMENU) {
        const POINT pt { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        if ((command & 0x000F) == HTSYSMENU)
            return TrackSystemMenu(hwnd);
        return TrackBar(hwnd, true, pt, 0);
    }
    if (kind != SC_KEYMENU)
        return false;
    // A space asks for the system menu, another character is looked up as a mnemonic, and 0 just
    // selects the bar.
    if (lParam == ' ')
        return TrackSystemMenu(hwnd);
    return TrackBar(hwnd, false, POINT {}, static_cast<char>(lParam));
}

} // namespace win::menu

using namespace win::menu;

BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hWnd, LPTPMPARAMS lptpm)
{
    const MenuPtr m = Find(hMenu);
    if (!m)
        return FALSE;
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A second menu on the same thread needs TPM_RECURSE, and a menu already on screen is refused
    // even with it.
    if ((!Trackers().empty() && !(uFlags & TPM_RECURSE)) || m->shownIn) {
        SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
        return FALSE;
    }
    Tracker t { .owner = hWnd, .popupMode = true, .flags = uFlags, .notify = !(uFlags & TPM_NONOTIFY) };
    if (lptpm && lptpm->cbSize >= sizeof(TPMPARAMS))
        t.exclude = lptpm->rcExclude;
    TrackerScope scope(t);
    Begin(t, hMenu);
    const RECT exclude = t.exclude;
    // Runs once the pop-up's size is known: aligns it to the point, fits it on the desktop, then
    // moves it off the excluded rectangle. Centred on x 300, a pop-up 120 wide starts at 240.
    auto place = [x, y, uFlags, exclude](SIZE size) {
        POINT at { x, y };
        if (uFlags & TPM_CENTERALIGN)
            at.x -= size.cx / 2;
        else if (uFlags & TPM_RIGHTALIGN)
            at.x -= size.cx;
        if (uFlags & TPM_VCENTERALIGN)
            at.y -= size.cy / 2;
        else if (uFlags & TPM_BOTTOMALIGN)
            at.y -= size.cy;
        at = Fit(at, size, x, y);
        RECT placed { at.x, at.y, at.x + size.cx, at.y + size.cy };
        RECT overlap {};
        if (IsRectEmpty(&exclude) || !IntersectRect(&overlap, &placed, &exclude))
            return at;
        // Out of the excluded rectangle: below or above it (TPM_VERTICAL), else right or left of it.
        const RECT desk = DesktopRect();
        if (uFlags & TPM_VERTICAL)
            at.y = exclude.bottom + size.cy <= desk.bottom ? exclude.bottom : exclude.top - size.cy;
        else
            at.x = exclude.right + size.cx <= desk.right ? exclude.right : exclude.left - size.cx;
        // The flip edges are the pop-up's own far edges, so flipping changes nothing and this call
        // just clamps.
        return Fit(at, size, at.x + size.cx, at.y + size.cy);
    };
    // The owner may have cancelled the menu during the messages of Begin; then done is set and the
    // pop-up must not open.
    const bool opened = RunAsFirstLevel(t, hMenu, !t.done, place);
    End(t);
    if (!opened)
        return FALSE;
    // The command goes back as the result and is not posted. 0 can therefore mean a cancelled menu
    // as well as a failure.
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(t.command);
    if (t.notify)
        PostCommand(t);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT* prcRect)
{
    (void)prcRect; // ignored, as documented
    return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}

bool win::menu::CancelFor(HWND owner)
{
    for (Tracker* t : Trackers())
        if (t->owner == owner) {
            // Only sets the flag; the tracking function closes the pop-ups once its loop returns.
            t->done = true;
            return true;
        }
    return false;
}

BOOL EndMenu()
{
    if (Trackers().empty())
        return FALSE;
    // Ends the innermost menu alone; a menu it was opened from on this thread goes on.
    Trackers().back()->done = true;
    return TRUE;
}
