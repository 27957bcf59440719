// The MDI client window: its state, the Window menu, the maximised child in the frame, arrangement, activation
// and the client's messages (see win/mdi.h). The default procedures of frames and children are in mdidefprocs.cpp.
#include "win/mdi.h"
#include "win/mdiimpl.h"

#include "win/image.h"
#include "win/input.h"
#include "win/menuimpl.h"
#include "win/sysparams.h"
#include "win/windowimpl.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace win {
namespace mdi {

constexpr int kListedChildren = 9; // the Window menu lists this many children
constexpr int kIconWidth = 160;    // a minimised child's size (as the window core places it)
constexpr int kIconHeight = 27;

// One entry for each client window, added on WM_CREATE and erased on WM_NCDESTROY. A std::map
// leaves the other entries where they are when one comes or goes, so a ClientState pointer stays
// good until its own client is destroyed.
std::map<HWND, ClientState>& Clients()
{
    static std::map<HWND, ClientState> clients;
    return clients;
}

// Null for a window that is gone or is no client. Activate, HandOver's caller and CreateChild look
// the state up again after sending messages, since a handler may destroy the client and its entry
// with it.
ClientState* StateOf(HWND client)
{
    if (!client || !IsWindow(client))
        return nullptr;
    const auto it = Clients().find(client);
    return it == Clients().end() ? nullptr : &it->second;
}

// The client of an MDI child (its parent), when that is a client.
HWND ClientOf(HWND child)
{
    const HWND parent = GetParent(child);
    return StateOf(parent) ? parent : nullptr;
}

std::string TextOf(HWND hwnd)
{
    const int length = GetWindowTextLength(hwnd);
    // The extra byte takes the terminator that GetWindowText writes; the resize below drops it
    // again.
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    GetWindowText(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(length, 0)));
    return text;
}

bool IsListedChild(const ClientState& s, HWND child)
{
    return std::find(s.children.begin(), s.children.end(), child) != s.children.end();
}

// Drops the handles of windows that no longer exist. The children that remain keep their ids until
// the next Renumber.
void Prune(ClientState& s)
{
    s.children.erase(std::remove_if(s.children.begin(), s.children.end(), [](HWND h) { return !IsWindow(h); }),
                     s.children.end());
    if (s.active && !IsWindow(s.active))
        s.active = nullptr;
}

// The children in z-order, topmost first; only visible ones when visibleOnly.
std::vector<HWND> ZOrder(HWND client, const ClientState& s, bool visibleOnly)
{
    std::vector<HWND> order;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT goes down from there. Windows in the client
    // that are not listed as its children are passed over.
    for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (IsListedChild(s, h) && (!visibleOnly || IsWindowVisible(h)))
            order.push_back(h);
    }
    return order;
}

// Ids follow the position in creation order without gaps: with a first id of 100 the third child
// has 102, and gets 101 once the second has gone. The Window menu uses these ids as its commands,
// so a RefreshWindowList has to follow.
void Renumber(ClientState& s)
{
    for (size_t i = 0; i < s.children.size(); ++i)
        SetWindowLongPtr(s.children[i], GWLP_ID, static_cast<LONG_PTR>(s.idFirstChild + i));
}

// ---- the Window menu ----

void ClearWindowList(ClientState& s)
{
    // Set once the separator has been appended. Without this test a separator of the program's own
    // at the end of the menu would be taken for ours and removed.
    if (!s.listed)
        return;
    s.listed = false;
    const menu::MenuPtr m = menu::Find(s.windowMenu, false);
    if (!m)
        return;
    const UINT first = s.idFirstChild;
    auto& items = m->items;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [first](const menu::Item& item) {
                                   return !item.submenu && !item.IsSeparator() && item.id >= first
                                       && item.id < first + kListedChildren;
                               }),
                items.end());
    if (!items.empty() && items.back().IsSeparator())
        items.pop_back();
}

// The list is built anew each time rather than patched, so titles, numbers and the check mark come
// from the children as they are now. Anything that changes one of these has to call this.
void RefreshWindowList(ClientState& s)
{
    Prune(s);
    ClearWindowList(s);
    if (!menu::Find(s.windowMenu, false))
        return;
    int shown = 0;
    for (size_t i = 0; i < s.children.size() && shown < kListedChildren; ++i) {
        const HWND child = s.children[i];
        if (!IsWindowVisible(child))
            continue;
        // The separator goes in with the first visible child, so a client that shows no children
        // adds nothing to the menu.
        if (!s.listed) {
            AppendMenu(s.windowMenu, MF_SEPARATOR, 0, nullptr);
            s.listed = true;
        }
        ++shown;
        // The number counts visible children, while the command is the child's own id. If the
        // first id is 100 and the first child is hidden, the second child is listed as 1 but sends
        // 101.
        const std::string label = "&" + std::to_string(shown) + " " + TextOf(child);
        AppendMenu(s.windowMenu, MF_STRING | (child == s.active ? MF_CHECKED : MF_UNCHECKED),
                   static_cast<UINT_PTR>(GetWindowLongPtr(child, GWLP_ID)), label.c_str());
    }
}

// ---- the maximised child in the frame ----

bool IsMagicBitmap(HBITMAP bitmap)
{
    // The HBMMENU_ constants are small integers cast to handles, so the value itself is tested and
    // never used as a bitmap.
    const auto value = reinterpret_cast<intptr_t>(bitmap);
    return value >= 1 && value <= 11;
}

void RemoveMergedItems(ClientState& s)
{
    const menu::MenuPtr m = menu::Find(s.mergedMenu, false);
    // Forgotten even when the bar no longer exists, so that a later call does not look for it
    // again.
    s.mergedMenu = nullptr;
    if (!m)
        return;
    // Taken out, not destroyed: the system menu belongs to the child.
    auto& items = m->items;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const menu::Item& item) {
                                   return (item.type & MFT_BITMAP) && IsMagicBitmap(item.bitmap);
                               }),
                items.end());
}

void AddMergedItems(ClientState& s)
{
    const HMENU bar = GetMenu(s.frame);
    if (!bar || !s.merged)
        return;
    // Remembers which bar received the items, because they must come out of that one even if the
    // frame has another menu by then.
    s.mergedMenu = bar;
    if (const HMENU sys = GetSystemMenu(s.merged, FALSE)) {
        menu::UpdateSystemMenu(s.merged, sys);
        InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, reinterpret_cast<UINT_PTR>(sys),
                   reinterpret_cast<LPCSTR>(HBMMENU_SYSTEM));
        if (menu::Item* item = menu::Locate(bar, 0, true))
            item->data = reinterpret_cast<ULONG_PTR>(s.merged);
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(s.merged, GWL_STYLE));
    // Only the first button carries the flag, since on a menu bar it moves that item and the ones
    // after it to the right edge. That is the minimise button when the child has a minimise box,
    // otherwise the restore button.
    UINT justify = MF_RIGHTJUSTIFY;
    if (style & WS_MINIMIZEBOX) {
        AppendMenu(bar, MF_BITMAP | justify, SC_MINIMIZE, reinterpret_cast<LPCSTR>(HBMMENU_MBAR_MINIMIZE));
        justify = 0;
    }
    AppendMenu(bar, MF_BITMAP | justify, SC_RESTORE, reinterpret_cast<LPCSTR>(HBMMENU_MBAR_RESTORE));
    AppendMenu(bar, MF_BITMAP, SC_CLOSE, reinterpret_cast<LPCSTR>(HBMMENU_MBAR_CLOSE));
}

void ShowFrameCaption(const ClientState& s)
{
    std::string text = s.frameTitle;
    if (s.merged && IsWindow(s.merged)) {
        const std::string child = TextOf(s.merged);
        // A child without a title leaves the frame's title alone, and a frame without a title
        // shows just the child's name in brackets.
        if (!child.empty())
            text += (text.empty() ? "[" : " - [") + child + "]";
    }
    // Goes straight to the default procedure. Setting the text in the usual way would send
    // WM_SETTEXT through DefFrameProc, which stores what it gets as frameTitle, and the child's
    // name would be added again on the next update.
    DefWindowProc(s.frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Merge(ClientState& s, HWND child)
{
    // The same child is reported again, for instance when it is resized while maximised. Its items
    // are already on the bar, so only the caption needs an update.
    if (s.merged == child) {
        ShowFrameCaption(s);
        return;
    }
    // When one maximised child replaces another, the old items leave the bar first; merged must be
    // set before AddMergedItems, which builds the new items from it.
    RemoveMergedItems(s);
    s.merged = child;
    AddMergedItems(s);
    DrawMenuBar(s.frame);
    ShowFrameCaption(s);
}

void Unmerge(ClientState& s)
{
    if (!s.merged)
        return;
    RemoveMergedItems(s);
    // Cleared before the caption is shown, so that ShowFrameCaption returns to the plain frame
    // title. The frame may already be gone when the windows are being destroyed, hence the test
    // below.
    s.merged = nullptr;
    if (IsWindow(s.frame)) {
        DrawMenuBar(s.frame);
        ShowFrameCaption(s);
    }
}

// ---- geometry ----

RECT ClientArea(HWND client)
{
    RECT r {};
    GetClientRect(client, &r);
    return r;
}

// The client area enlarged by the child's own borders and caption, so that these lie outside and
// the child's contents fill the client. With borders of 4 and a caption of 20, a client of 800 by
// 600 gives left -4, top -24, right 804 and bottom 604.
RECT MaximizedChildRect(HWND client, HWND child)
{
    RECT r = ClientArea(client);
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtr(child, GWL_STYLE)) & ~static_cast<DWORD>(WS_MAXIMIZE),
                       FALSE, static_cast<DWORD>(GetWindowLongPtr(child, GWL_EXSTYLE)));
    return r;
}

// One caption and one sizing border, so that each cascaded window leaves the title of the one
// behind it in view.
int CascadeStep() { return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME); }

void ArrangeIcons(HWND client, ClientState& s)
{
    const RECT area = ClientArea(client);
    int x = 0;
    int y = area.bottom - kIconHeight;
    for (const HWND child : s.children) {
        if (!IsIconic(child) || !IsWindowVisible(child))
            continue;
        // Rows fill from the left and grow upwards from the bottom edge. In a client 500 wide
        // three icons take 480; a fourth would end at 640 and starts the row above. The test for x
        // > 0 still gives each row one icon when the client is narrower than that.
        if (x > 0 && x + kIconWidth > area.right) {
            x = 0;
            y -= kIconHeight;
        }
        SetWindowPos(child, nullptr, x, y, kIconWidth, kIconHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        x += kIconWidth;
    }
}

bool HasIcons(const ClientState& s)
{
    return std::any_of(s.children.begin(), s.children.end(),
                       [](HWND h) { return IsIconic(h) && IsWindowVisible(h); });
}

// The children that cascading and tiling move: visible, not minimised (bottom of the z-order first).
std::vector<HWND> Arrangeable(HWND client, ClientState& s, bool skipDisabled)
{
    std::vector<HWND> order = ZOrder(client, s, true);
    order.erase(std::remove_if(order.begin(), order.end(),
                               [skipDisabled](HWND h) { return IsIconic(h) || (skipDisabled && !IsWindowEnabled(h)); }),
                order.end());
    // Bottom first, so that Cascade puts the topmost child last, at the end of the diagonal. Tile
    // turns the order round again.
    std::reverse(order.begin(), order.end());
    return order;
}

// ---- activation ----

void FocusChild(HWND client, HWND child)
{
    const HWND root = GetAncestor(client, GA_ROOT);
    // Focus moves only while the client's top-level window is the active one, so that activating a
    // child in a background frame does not pull the focus away from the window in use.
    if (!root || GetActiveWindow() != root)
        return;
    const HWND focus = GetFocus();
    // Focus on the child or on a control inside it stays where it is.
    if (focus != child && !IsChild(child, focus))
        SetFocus(child);
}

void Activate(HWND client, HWND child)
{
    ClientState* s = StateOf(client);
    if (!s)
        return;
    Prune(*s);
    // A handle that is not in the list is ignored. That includes a child still inside
    // CreateWindowEx, which CreateChild lists only afterwards.
    if (child && !IsListedChild(*s, child))
        return;
    const HWND old = s->active;
    if (child == old) {
        if (child)
            FocusChild(client, child);
        return;
    }
    // Read before any message goes out, as the handlers may change the old child's state.
    const bool carryMaximized = old && IsZoomed(old) && child;
    // Stored before the messages below, so that a nested activation of the same child, through
    // WM_CHILDACTIVATE or WM_SETFOCUS, finds it already active and does not start over.
    s->active = child;
    if (old) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        // Both children get the same pair: the one losing activation in wParam, the one gaining it
        // in lParam. Either may be null.
        SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    }
    if (child && IsWindow(child)) {
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // The maximised state passes to the child that takes over; the one before is restored.
        if (carryMaximized && IsWindowVisible(child)) {
            if (!IsZoomed(child))
                ShowWindow(child, SW_SHOWMAXIMIZED);
            // Restored only after the new child has been maximised and merged. The WM_SIZE of the
            // old child then finds another child in the frame and leaves the menu bar alone, so
            // the items are exchanged once.
            if (IsWindow(old) && IsZoomed(old))
                ShowWindow(old, SW_SHOWNOACTIVATE);
        }
        SendMessage(child, WM_NCACTIVATE, TRUE, 0);
        SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
        if (IsWindow(child))
            FocusChild(client, child);
    }
    if ((s = StateOf(client)) != nullptr)
        RefreshWindowList(*s);
}

// The child that takes over from one that goes: the next visible one in z-order.
void HandOver(HWND client, HWND leaving)
{
    ClientState* s = StateOf(client);
    if (!s)
        return;
    // Noted first, because Unmerge and the messages below may change the window before its
    // successor is shown.
    const bool wasMaximized = IsZoomed(leaving) != FALSE;
    if (s->merged == leaving)
        Unmerge(*s);
    if (s->active != leaving)
        return;
    HWND next = nullptr;
    for (const HWND h : ZOrder(client, *s, true)) {
        if (h != leaving) {
            next = h;
            break;
        }
    }
    // The leaving child sees its deactivation, as when another child is chosen.
    s->active = nullptr;
    SendMessage(leaving, WM_NCACTIVATE, FALSE, 0);
    SendMessage(leaving, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(leaving), reinterpret_cast<LPARAM>(next));
    if (next && IsWindow(next)) {
        // Activate passes the maximised state on only from an active child, and there is none by
        // now, so it has to be done here.
        if (wasMaximized && !IsZoomed(next))
            ShowWindow(next, SW_SHOWMAXIMIZED);
        Activate(client, next);
    }
}

// A child closed through Destroy comes here twice: once before its window is destroyed and once
// from its WM_DESTROY. The first pass takes it off the list, so the second returns at once.
void ChildGone(HWND client, HWND child)
{
    ClientState* s = StateOf(client);
    if (!s || !IsListedChild(*s, child))
        return;
    HandOver(client, child);
    if ((s = StateOf(client)) == nullptr)
        return;
    s->children.erase(std::remove(s->children.begin(), s->children.end(), child), s->children.end());
    if (s->active == child)
        s->active = nullptr;
    // The ids must be right before the menu is rebuilt, as its entries take their commands from
    // them.
    Renumber(*s);
    RefreshWindowList(*s);
}

// Forward activates the child below the current one and sends the current one to the bottom;
// backward fetches the bottom child, which undoes that. With A, B, C from the top, forward gives
// B, C, A, and backward then gives A, B, C again.
void Next(HWND client, HWND from, bool previous)
{
    ClientState* s = StateOf(client);
    if (!s)
        return;
    Prune(*s);
    const std::vector<HWND> order = ZOrder(client, *s, true);
    if (order.size() < 2)
        return;
    const HWND current = from ? from : s->active;
    if (previous) {
        Activate(client, order.back());
        return;
    }
    auto it = std::find(order.begin(), order.end(), current);
    // After the lowest child, or from one that is hidden and so not in the order, it goes on with
    // the topmost.
    const HWND target = (it == order.end() || it + 1 == order.end()) ? order.front() : *(it + 1);
    if (target == current)
        return;
    Activate(client, target);
    if (current && IsWindow(current))
        SetWindowPos(current, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- the client's messages ----

HWND CreateChild(HWND client, const MDICREATESTRUCT& mcs)
{
    ClientState* s = StateOf(client);
    if (!s)
        return nullptr;
    Prune(*s);
    // The new child is also maximised when the active one is, whatever its own style says, so that
    // the frame stays in that state.
    const bool maximizeIt = (s->active && IsZoomed(s->active)) || (mcs.style & WS_MAXIMIZE);
    DWORD style = mcs.style;
    // Unless the client has MDIS_ALLCHILDSTYLES, a child gets the full caption and sizing frame
    // even if the program did not ask for them.
    if (!(GetWindowLongPtr(client, GWL_STYLE) & MDIS_ALLCHILDSTYLES))
        style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    const bool visible = (style & WS_VISIBLE) != 0;
    // Created hidden and at its normal size. Showing it has to wait until it is listed: before
    // that DefMDIChildProc would not merge it into the frame and Activate would refuse it.
    style &= ~static_cast<DWORD>(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE | WS_POPUP);

    const RECT area = ClientArea(client);
    int x = mcs.x;
    int y = mcs.y;
    int cx = mcs.cx;
    int cy = mcs.cy;
    const int step = CascadeStep();
    if (x == CW_USEDEFAULT) {
        // Default positions run down a diagonal over a quarter of the client's height, then start
        // again. With a height of 600 and a step of 25 there are 6 slots, so the eighth child
        // takes slot 1, at 25, 25. A default x replaces the given y as well.
        const int slots = std::max(1, static_cast<int>((area.bottom - area.top) / 4 / std::max(step, 1)));
        const int slot = static_cast<int>(s->children.size()) % slots;
        x = y = slot * step;
    }
    if (cx == CW_USEDEFAULT) {
        // Three quarters of the client, but not less than an icon's width and twice its height. A
        // default width replaces the given height too.
        cx = std::max(kIconWidth, static_cast<int>(area.right - area.left) * 3 / 4);
        cy = std::max(kIconHeight * 2, static_cast<int>(area.bottom - area.top) * 3 / 4);
    }
    const UINT id = s->idFirstChild + static_cast<UINT>(s->children.size());
    // The child reaches this copy through lpCreateParams. It ends with this call, so a child must
    // not keep the pointer.
    MDICREATESTRUCT copy = mcs;
    const HWND child = CreateWindowEx(WS_EX_MDICHILD, mcs.szClass, mcs.szTitle, style, x, y, cx, cy, client,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                      static_cast<HINSTANCE>(mcs.hOwner), &copy);
    if (!child || (s = StateOf(client)) == nullptr)
        return child;
    s->children.push_back(child);
    Renumber(*s);
    // A child created without WS_VISIBLE stays hidden and inactive, unless it is to be maximised.
    // Maximising also wins over a requested minimised state.
    if (visible || maximizeIt) {
        ShowWindow(child, maximizeIt ? SW_SHOWMAXIMIZED : ((mcs.style & WS_MINIMIZE) ? SW_SHOWMINNOACTIVE : SW_SHOW));
        Activate(client, child);
    }
    if ((s = StateOf(client)) != nullptr)
        RefreshWindowList(*s);
    return child;
}

void Destroy(HWND client, HWND child)
{
    ClientState* s = StateOf(client);
    if (!s || !IsListedChild(*s, child))
        return;
    // The next child takes over while this one can still receive its deactivation messages. Their
    // handlers may already destroy the window, so it is tested again before DestroyWindow.
    ChildGone(client, child);
    if (IsWindow(child))
        DestroyWindow(child);
}

LRESULT Cascade(HWND client, WPARAM how)
{
    ClientState* s = StateOf(client);
    if (!s)
        return 0;
    // Restored before anything is measured: its WM_SIZE takes its items off the frame's menu bar,
    // and a maximised window could not take its place in the cascade.
    if (s->merged)
        ShowWindow(s->merged, SW_SHOWNOACTIVATE);
    const std::vector<HWND> order = Arrangeable(client, *s, (how & MDITILE_SKIPDISABLED) != 0);
    if (order.empty())
        return 0;
    RECT area = ClientArea(client);
    // Keeps one row of icons free at the bottom, however many rows ArrangeIcons needs.
    if (HasIcons(*s))
        area.bottom -= kIconHeight;
    const int step = CascadeStep();
    const int n = static_cast<int>(order.size());
    // All windows get the same size, reduced so that the last one still fits. With a width of 800,
    // a step of 25 and 4 children each is 725 wide, and the last starts at 75 and ends at 800.
    // With many children the minimum size wins and the last ones extend beyond the edge.
    const int cx = std::max(kIconWidth, static_cast<int>(area.right - area.left) - step * (n - 1));
    const int cy = std::max(kIconHeight * 2, static_cast<int>(area.bottom - area.top) - step * (n - 1));
    for (int i = 0; i < n; ++i)
        SetWindowPos(order[static_cast<size_t>(i)], nullptr, i * step, i * step, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    return n;
}

LRESULT Tile(HWND client, WPARAM how)
{
    ClientState* s = StateOf(client);
    if (!s)
        return FALSE;
    if (s->merged)
        ShowWindow(s->merged, SW_SHOWNOACTIVATE);
    std::vector<HWND> order = Arrangeable(client, *s, (how & MDITILE_SKIPDISABLED) != 0);
    if (order.empty())
        return FALSE;
    std::reverse(order.begin(), order.end()); // the active child takes the first place
    RECT area = ClientArea(client);
    if (HasIcons(*s))
        area.bottom -= kIconHeight;
    const int n = static_cast<int>(order.size());
    // Horizontal tiling stacks the children (rows); vertical puts them side by side (columns). Beyond three, a grid
    // whose last line takes what is left.
    int lines = n <= 3 ? n : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const bool rows = (how & MDITILE_HORIZONTAL) != 0;
    const int width = static_cast<int>(area.right - area.left);
    const int height = static_cast<int>(area.bottom - area.top);
    int placed = 0;
    for (int line = 0; line < lines; ++line) {
        const int remainingLines = lines - line;
        // The children left, divided by the lines left and rounded up, so that the earlier lines
        // take the extra ones. Seven children in 3 lines give 3, 2 and 2.
        const int inLine = (n - placed + remainingLines - 1) / remainingLines;
        for (int k = 0; k < inLine; ++k, ++placed) {
            const HWND h = order[static_cast<size_t>(placed)];
            if (rows) {
                // Each edge is worked out from the whole extent instead of adding up a rounded
                // size, so neighbours meet exactly and the last one reaches the border. A height
                // of 100 in 3 rows has its edges at 0, 33, 66 and 100.
                const int y0 = height * line / lines;
                const int y1 = height * (line + 1) / lines;
                const int x0 = width * k / inLine;
                const int x1 = width * (k + 1) / inLine;
                SetWindowPos(h, nullptr, x0, y0, x1 - x0, y1 - y0, SWP_NOZORDER | SWP_NOACTIVATE);
            } else {
                const int x0 = width * line / lines;
                const int x1 = width * (line + 1) / lines;
                const int y0 = height * k / inLine;
                const int y1 = height * (k + 1) / inLine;
                SetWindowPos(h, nullptr, x0, y0, x1 - x0, y1 - y0, SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
    }
    return TRUE;
}

LRESULT SetMenus(HWND client, HMENU frameMenu, HMENU windowMenu)
{
    ClientState* s = StateOf(client);
    if (!s)
        return 0;
    const HMENU old = GetMenu(s->frame);
    if (frameMenu && frameMenu != old) {
        // The merged items and the window list leave the old menus while the state still names
        // them. The merged items return only after SetMenu, because AddMergedItems asks the frame
        // for its current bar.
        RemoveMergedItems(*s);
        ClearWindowList(*s);
        if (windowMenu)
            s->windowMenu = windowMenu;
        SetMenu(s->frame, frameMenu);
        if (s->merged)
            AddMergedItems(*s);
    } else if (windowMenu && windowMenu != s->windowMenu) {
        ClearWindowList(*s);
        s->windowMenu = windowMenu;
    }
    RefreshWindowList(*s);
    return reinterpret_cast<LRESULT>(old);
}

LRESULT CALLBACK ClientProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
        ClientState state;
        state.frame = GetParent(hwnd);
        if (const auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs ? cs->lpCreateParams : nullptr)) {
            state.windowMenu = ccs->hWindowMenu;
            state.idFirstChild = ccs->idFirstChild;
        }
        // Read before any child can add its name; later changes arrive through WM_SETTEXT in
        // DefFrameProc.
        state.frameTitle = TextOf(state.frame);
        Clients()[hwnd] = std::move(state);
        return 0;
    }
    case WM_NCDESTROY:
        // WM_NCDESTROY is the last message of a window. The children get their WM_DESTROY before
        // it, and ChildGone still needs the state then.
        Clients().erase(hwnd);
        break;
    case WM_MDICREATE:
        return lp ? reinterpret_cast<LRESULT>(CreateChild(hwnd, *reinterpret_cast<const MDICREATESTRUCT*>(lp))) : 0;
    case WM_MDIDESTROY:
        Destroy(hwnd, reinterpret_cast<HWND>(wp));
        return 0;
    case WM_MDIACTIVATE: {
        const HWND child = reinterpret_cast<HWND>(wp);
        // A minimised child is opened first, so that choosing it in the Window menu brings up its
        // window and not just its icon.
        if (child && IsIconic(child) && IsWindowVisible(child))
            ShowWindow(child, SW_SHOWNOACTIVATE);
        Activate(hwnd, child);
        return 0;
    }
    case WM_MDIGETACTIVE: {
        ClientState* s = StateOf(hwnd);
        if (s)
            Prune(*s);
        const HWND active = s ? s->active : nullptr;
        if (lp)
            *reinterpret_cast<BOOL*>(lp) = active && IsZoomed(active);
        return reinterpret_cast<LRESULT>(active);
    }
    case WM_MDINEXT:
        Next(hwnd, reinterpret_cast<HWND>(wp), lp != 0);
        return 0;
    case WM_MDIRESTORE:
        if (ClientState* s = StateOf(hwnd); s && IsListedChild(*s, reinterpret_cast<HWND>(wp)))
            ShowWindow(reinterpret_cast<HWND>(wp), SW_SHOWNOACTIVATE);
        return 0;
    case WM_MDIMAXIMIZE:
        if (ClientState* s = StateOf(hwnd); s && IsListedChild(*s, reinterpret_cast<HWND>(wp))) {
            const HWND child = reinterpret_cast<HWND>(wp);
            ShowWindow(child, SW_SHOWMAXIMIZED);
            Activate(hwnd, child);
        }
        return 0;
    case WM_MDICASCADE:
        return Cascade(hwnd, wp);
    case WM_MDITILE:
        return Tile(hwnd, wp);
    case WM_MDIICONARRANGE:
        if (ClientState* s = StateOf(hwnd))
            ArrangeIcons(hwnd, *s);
        return 0;
    case WM_MDISETMENU:
        return SetMenus(hwnd, reinterpret_cast<HMENU>(wp), reinterpret_cast<HMENU>(lp));
    case WM_MDIREFRESHMENU:
        if (ClientState* s = StateOf(hwnd)) {
            RefreshWindowList(*s);
            return reinterpret_cast<LRESULT>(GetMenu(s->frame));
        }
        return 0;
    case WM_SIZE:
        if (ClientState* s = StateOf(hwnd)) {
            // A maximised child does not follow the client by itself, so it is fitted to the new
            // size here. The icons are placed again as well, since their rows start from the
            // bottom edge.
            if (s->merged && IsWindow(s->merged)) {
                const RECT r = MaximizedChildRect(hwnd, s->merged);
                SetWindowPos(s->merged, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            }
            if ((s = StateOf(hwnd)) != nullptr)
                ArrangeIcons(hwnd, *s);
        }
        break;
    case WM_SETFOCUS:
        // Focus given to the client passes on to the active child. A minimised child does not get
        // it, and the client keeps it.
        if (ClientState* s = StateOf(hwnd); s && s->active && IsWindow(s->active) && !IsIconic(s->active)) {
            SetFocus(s->active);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

} // namespace mdi

using namespace mdi;

void EnsureMDIClientClass()
{
    // The initialiser of the static runs once, so repeated calls do not register the class again.
    static const bool registered = [] {
        WNDCLASSEX wc {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = ClientProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // Windows takes a system colour index plus one as a class brush, which keeps index 0 apart
        // from a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_APPWORKSPACE + 1));
        wc.lpszClassName = "MDICLIENT";
        return RegisterLayerClass(wc) != 0;
    }();
    (void)registered;
}

void ActivateMDIChildForPress(HWND target)
{
    // Goes up from the pressed window, perhaps a button deep inside a child, to the first one
    // whose parent is a client. Only that nearest client is considered, and a hidden or disabled
    // child is not activated.
    for (HWND h = target; h && (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD); h = GetParent(h)) {
        const HWND parent = GetParent(h);
        ClientState* s = StateOf(parent);
        if (!s)
            continue;
        if (IsListedChild(*s, h) && s->active != h && IsWindowVisible(h) && IsWindowEnabled(h))
            Activate(parent, h);
        return;
    }
}

namespace {
// Before main, so that a program creates its client by name as it would on the system.
const bool s_clientRegistered = (EnsureMDIClientClass(), true);
} // namespace

} // namespace win
