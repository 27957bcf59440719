// The mouse in the menu loop: which level and item lie under a point, hover, presses and releases.
#include "win/menuimpl.h"

#include "win/rect.h"
#include "win/sysparams.h"

namespace win::menu {
namespace {

// A hit has three shapes: level -1 is outside the whole menu, level set with item -1 is on a menu
// but on no item (its border, say), and both set is an item. scroll is -1 or 1 over an arrow
// strip, and item is then -1.
struct Hit {
    int level = -1;
    int item = -1;
    int scroll = 0;
};

Hit HitAt(const Tracker& t, POINT screen)
{
    // Walks from the deepest level back to the first, so where a submenu overlaps its parent the
    // submenu gets the point.
    for (size_t i = t.levels.size(); i-- > 0;) {
        const Level& l = t.levels[i];
        if (IsBarLevel(t, i)) {
            RECT bar {};
            if (!BarRectOnScreen(t.owner, bar) || !PtInRect(&bar, screen))
                continue;
            return Hit { static_cast<int>(i), MenuItemFromPoint(t.owner, l.menu, screen), 0 };
        }
        RECT window {};
        // The window rectangle includes the raised border, so a press on the border still belongs
        // to this level and is not taken for one outside the menu.
        if (!l.window || !GetWindowRect(l.window, &window) || !PtInRect(&window, screen))
            continue;
        Hit hit { static_cast<int>(i), -1, 0 };
        hit.item = PopupItemAt(l.window, screen, &hit.scroll);
        return hit;
    }
    return Hit {};
}

// The left button counts in both modes. The right one counts in the bar loop, but in popupMode it
// needs TPM_RIGHTBUTTON.
bool ButtonCounts(const Tracker& t, UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
        return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONDBLCLK:
        return !t.popupMode || (t.flags & TPM_RIGHTBUTTON);
    default:
        return false;
    }
}

void MouseMove(Tracker& t, const Hit& hit)
{
    if (hit.level < 0)
        return;
    const size_t level = static_cast<size_t>(hit.level);
    Level& l = t.levels[level];
    // The first step happens at once; the timer on the pop-up window supplies the repeats.
    if (hit.scroll != 0) {
        ScrollPopup(l.window, hit.scroll);
        SetTimer(l.window, kScrollTimer, kScrollRepeatMs, nullptr);
        return;
    }
    if (IsBarLevel(t, level)) {
        if (hit.item < 0 || hit.item == l.selected)
            return;
        // Read before Select runs, so it tells whether a drop-down was open when the pointer
        // arrived: a size of 1 is the bar alone.
        const bool wasOpen = t.levels.size() > 1;
        Select(t, 0, hit.item, true);
        if (wasOpen)
            OpenSubmenu(t, 0, false);
        return;
    }
    if (hit.item == l.selected) {
        CloseFrom(t, level + 2); // a submenu of the item stays; deeper ones close
        return;
    }
    Select(t, level, hit.item, true);
    const Item* item = ItemAt(l.menu, hit.item);
    if (item && item->submenu) {
        // 400 ms stays in force if the system call does not fill in a delay.
        UINT delay = 400;
        SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
        SetTimer(l.window, kHoverTimer, delay, nullptr);
    }
}

void MouseDown(Tracker& t, const Hit& hit)
{
    t.mouseDown = true;
    if (hit.level < 0) {
        Finish(t, 0); // a press outside every menu closes the loop
        return;
    }
    const size_t level = static_cast<size_t>(hit.level);
    if (hit.scroll != 0) {
        ScrollPopup(t.levels[level].window, hit.scroll);
        return;
    }
    if (IsBarLevel(t, level)) {
        if (hit.item >= 0 && hit.item == t.levels[0].selected && t.levels.size() > 1) {
            Finish(t, 0); // pressing the open item again closes the menu
            return;
        }
        if (hit.item >= 0) {
            Select(t, 0, hit.item, true);
            OpenSubmenu(t, 0, false);
        }
        return;
    }
    const Item* item = ItemAt(t.levels[level].menu, hit.item);
    // Open means this item is selected and a deeper level exists: for level 1 that takes at least
    // 3 levels. Pressing such an item leaves its submenu alone, and a plain item waits for the
    // release.
    const bool open = t.levels[level].selected == hit.item && t.levels.size() > level + 1;
    if (item && item->submenu && !open) {
        Select(t, level, hit.item, true);
        OpenSubmenu(t, level, false);
    }
}

void MouseUp(Tracker& t, const Hit& hit)
{
    t.mouseDown = false;
    if (hit.level < 0 || hit.item < 0)
        return;
    if (IsBarLevel(t, static_cast<size_t>(hit.level))) {
        // A bar item without a submenu is a command of its own (a maximised MDI child's buttons).
        const Item* item = ItemAt(t.levels[0].menu, hit.item);
        if (item && !item->submenu && t.levels[0].selected == hit.item)
            Execute(t, 0, hit.item, true);
        return;
    }
    const Item* item = ItemAt(t.levels[static_cast<size_t>(hit.level)].menu, hit.item);
    if (!item || item->submenu)
        return;
    Execute(t, static_cast<size_t>(hit.level), hit.item, true);
}

} // namespace

bool FilterMouse(Tracker& t, const MSG& msg)
{
    // Resolved once from the message's screen position, so client and non-client messages are
    // handled alike.
    const Hit hit = HitAt(t, msg.pt);
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        MouseMove(t, hit);
        return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
        // A button that does not count cannot choose an item, yet its press outside the menu still
        // ends the loop.
        if (ButtonCounts(t, msg.message))
            MouseDown(t, hit);
        else if (hit.level < 0)
            Finish(t, 0);
        return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
        if (ButtonCounts(t, msg.message))
            MouseUp(t, hit);
        return true;
    default:
        return true;
    }
}


// Replays a full click on a known item without a pointer position. A level that is no longer open
// is ignored.
void ClickItem(Tracker& t, size_t level, int item)
{
    if (t.done || level >= t.levels.size())
        return;
    const Hit hit { static_cast<int>(level), item, 0 };
    MouseDown(t, hit);
    // The press alone may finish the loop, as it does on a bar item that is already open; the
    // release must not act after that.
    if (!t.done)
        MouseUp(t, hit);
}

} // namespace win::menu
