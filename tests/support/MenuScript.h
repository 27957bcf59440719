// Menus in tests: the next menu loop (a pop-up from TrackPopupMenu, or a bar menu the test opened with Alt+letter
// or a click) is answered from the test's script. The script sees a snapshot of the menu, then presses an item by
// command id or by text path ("File/Save As...": labels without '&' and accelerator text), submenus opened on the
// way as the mouse opens them, or cancels with Esc. Scripted loops that never ran fail the test.
#pragma once

#include "win/menu.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct MenuItemSnapshot {
    UINT id = 0;       // the command, 0 for a separator; a submenu item's own id
    std::string text;  // as GetMenuString gives it ("&Open...\tCtrl+O")
    std::string label; // "Open..."
    bool enabled = true;
    bool checked = false;
    bool separator = false;
    bool hasSubmenu = false;
    std::vector<MenuItemSnapshot> submenu;
};

struct MenuSnapshot {
    HWND owner = nullptr;
    bool bar = false;          // the first level is the window's bar
    std::vector<MenuItemSnapshot> items; // the first level with its submenus as they stand (a submenu's states are
                                         // those before its own WM_INITMENUPOPUP, unless it is open)
    const MenuItemSnapshot* Find(UINT id) const;
    const MenuItemSnapshot* FindPath(const std::string& path) const;
};

class MenuScript {
public:
    static void ChooseId(UINT id);
    static void ChoosePath(const std::string& path);
    static void Cancel();
    // Looks at the menu of the next scripted loop before its pick (add the pick after it).
    static void Inspect(std::function<void(const MenuSnapshot&)> look);

    // The snapshots of the loops the script answered, in order, and the commands they chose (0: none, which is
    // also the result of pressing a disabled item: the script then closes the menu).
    static std::vector<MenuSnapshot> Shown();
    static std::vector<UINT> Chosen();

    // The screen point at the middle of a bar item (by label), for a click that opens it.
    static POINT BarItemPoint(HWND window, const std::string& label);
    static MenuSnapshot Snapshot(HMENU menu, HWND owner = nullptr);
    static std::string Label(const std::string& text);
};

} // namespace testsupport
