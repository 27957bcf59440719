/*
 * Answers menu loops from picks that a test queues beforehand. Each pick goes through Add into a
 * modal step; when the step runs, Run takes the loop's tracker, records a snapshot, calls the
 * pending look and turns the pick into a path of item positions. Press clicks along that path and
 * Run records the resulting command. Snapshots, answers and the pending look share one static
 * record, so Inspect has to come before the pick it belongs to.
 */
#include "support/MenuScript.h"

#include "support/Harness.h"
#include "support/Pump.h"

#include "win/input.h"
#include "win/menuimpl.h"

#include <gtest/gtest.h>

#include <deque>

namespace testsupport {
namespace {

// Items and PathToId do nothing at depth 16, so a menu nested in itself cannot recurse without
// end.
constexpr int kMaxDepth = 16;

struct Pick {
    enum class Kind { Id, Path, Cancel, Inspect } kind;
    UINT id = 0;
    std::string path;
    std::function<void(const MenuSnapshot&)> look;
};

// Run adds one entry to shown and then one to chosen, so equal indices belong to the same loop.
// look waits here until the next Add takes it.
struct Record {
    std::vector<MenuSnapshot> shown;
    std::vector<UINT> chosen;
    std::function<void(const MenuSnapshot&)> look;
};

Record& TheRecord()
{
    static Record record;
    return record;
}

std::vector<MenuItemSnapshot> Items(HMENU menu, int depth)
{
    std::vector<MenuItemSnapshot> items;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && depth < kMaxDepth; ++i) {
        // Rebuilt for each item, since GetMenuItemInfo takes the buffer size in cch and writes the
        // text length back there.
        MENUITEMINFO info {};
        char text[512] = "";
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text;
        if (!GetMenuItemInfo(menu, static_cast<UINT>(i), TRUE, &info))
            continue;
        MenuItemSnapshot item;
        item.separator = (info.fType & MFT_SEPARATOR) != 0;
        item.id = item.separator ? 0 : info.wID;
        item.text = text;
        item.label = MenuScript::Label(text);
        item.enabled = (info.fState & MFS_GRAYED) == 0;
        item.checked = (info.fState & MFS_CHECKED) != 0;
        item.hasSubmenu = info.hSubMenu != nullptr;
        if (info.hSubMenu)
            item.submenu = Items(info.hSubMenu, depth + 1);
        items.push_back(std::move(item));
    }
    return items;
}

// Empty parts are kept: "a//b" gives three parts, and a path without a slash gives one.
std::vector<std::string> Split(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            return parts;
        start = slash + 1;
    }
}

// Searches depth first and leaves in path the positions from the outer level down, such as {2, 1}
// for the second entry in the third item's submenu. An item with a submenu is entered, not matched
// by its own id. Without a match path is as it was on entry.
bool PathToId(HMENU menu, UINT id, std::vector<int>& path, int depth)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && depth < kMaxDepth; ++i) {
        path.push_back(i);
        if (const HMENU sub = GetSubMenu(menu, i)) {
            if (PathToId(sub, id, path, depth + 1))
                return true;
        } else if (GetMenuItemID(menu, i) == id) {
            return true;
        }
        path.pop_back();
    }
    return false;
}

// The first item with the right label is taken at each level. The last part may name a submenu
// itself; on failure path can hold the positions found so far.
bool PathToText(HMENU menu, const std::vector<std::string>& parts, std::vector<int>& path)
{
    HMENU current = menu;
    for (const std::string& part : parts) {
        const int count = GetMenuItemCount(current);
        int found = -1;
        for (int i = 0; i < count && found < 0; ++i) {
            char text[512] = "";
            GetMenuString(current, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            if (MenuScript::Label(text) == part)
                found = i;
        }
        if (found < 0)
            return false;
        path.push_back(found);
        current = GetSubMenu(current, found);
        // Compares addresses, not text, so in "View/View" the first part is not taken for the last
        // one.
        if (!current && &part != &parts.back())
            return false;
    }
    return !path.empty();
}

// The limit of 32 presses keeps a menu that ignores Esc from hanging the test.
void CloseAll(win::menu::Tracker& t)
{
    for (int i = 0; i < 32 && !t.done; ++i)
        win::menu::PressKey(t, VK_ESCAPE);
}

// Presses the items of path level by level, as clicks; items whose submenu is already open are left as they are.
UINT Press(win::menu::Tracker& t, const std::vector<int>& path)
{
    for (size_t depth = 0; depth < path.size() && !t.done; ++depth) {
        if (depth >= t.levels.size()) {
            ADD_FAILURE() << "menu script: level " << depth << " did not open (its item is disabled?)";
            CloseAll(t);
            return 0;
        }
        // With path {2, 1} and item 2 of the bar already open, two levels exist and level 0 has 2
        // selected, so only item 1 of level 1 is clicked.
        const bool open = t.levels[depth].selected == path[depth] && t.levels.size() > depth + 1;
        if (!open)
            win::menu::ClickItem(t, depth, path[depth]);
    }
    // Decided before CloseAll, whose key presses can themselves end the loop.
    const UINT chosen = t.done ? t.command : 0;
    CloseAll(t); // a disabled item chose nothing: the menu is closed as a user would
    return chosen;
}

void Run(const Pick& pick, win::ModalLoop& loop)
{
    win::menu::Tracker* t = win::menu::TrackerOf(loop);
    if (!t || t->levels.empty()) {
        ADD_FAILURE() << "menu script: the loop is not a menu loop";
        return;
    }
    Record& record = TheRecord();
    MenuSnapshot snapshot = MenuScript::Snapshot(t->levels[0].menu, t->owner);
    snapshot.bar = t->barMode;
    record.shown.push_back(snapshot);
    if (pick.look)
        pick.look(snapshot);
    std::vector<int> path;
    switch (pick.kind) {
    case Pick::Kind::Cancel:
    case Pick::Kind::Inspect:
        CloseAll(*t);
        record.chosen.push_back(0);
        return;
    case Pick::Kind::Id:
        if (!PathToId(t->levels[0].menu, pick.id, path, 0)) {
            ADD_FAILURE() << "menu script: no item " << pick.id << " in the menu";
            CloseAll(*t);
            record.chosen.push_back(0);
            return;
        }
        break;
    case Pick::Kind::Path:
        if (!PathToText(t->levels[0].menu, Split(pick.path), path)) {
            ADD_FAILURE() << "menu script: no item \"" << pick.path << "\" in the menu";
            CloseAll(*t);
            record.chosen.push_back(0);
            return;
        }
        break;
    }
    record.chosen.push_back(Press(*t, path));
}

// Ties the look left by Inspect to this pick. It is cleared explicitly because a moved-from
// std::function has an unspecified value, and a leftover would run for the next pick too. The step
// holds its own copy of the pick, as it runs after Add has returned.
void Add(Pick pick)
{
    Record& record = TheRecord();
    pick.look = std::move(record.look);
    record.look = nullptr;
    ScriptModalStep("menu", [pick](win::ModalLoop& loop) { Run(pick, loop); });
}

const PerTestHook s_hook([] { TheRecord() = Record {}; }, [] { TheRecord() = Record {}; });

} // namespace

// Walks the tree with its own stack. A level is checked before its submenus, and later submenus
// before earlier ones. Unlike PathToId it also matches an item that opens a submenu. The result
// points into this snapshot and is valid no longer than its items.
const MenuItemSnapshot* MenuSnapshot::Find(UINT id) const
{
    std::vector<const std::vector<MenuItemSnapshot>*> stack { &items };
    while (!stack.empty()) {
        const auto* level = stack.back();
        stack.pop_back();
        for (const MenuItemSnapshot& item : *level) {
            if (item.id == id && !item.separator)
                return &item;
            stack.push_back(&item.submenu);
        }
    }
    return nullptr;
}

const MenuItemSnapshot* MenuSnapshot::FindPath(const std::string& path) const
{
    const std::vector<MenuItemSnapshot>* level = &items;
    const MenuItemSnapshot* found = nullptr;
    for (const std::string& part : Split(path)) {
        found = nullptr;
        for (const MenuItemSnapshot& item : *level)
            if (item.label == part)
                found = &item;
        if (!found)
            return nullptr;
        level = &found->submenu;
    }
    return found;
}

void MenuScript::ChooseId(UINT id) { Add(Pick { Pick::Kind::Id, id, {}, {} }); }
void MenuScript::ChoosePath(const std::string& path) { Add(Pick { Pick::Kind::Path, 0, path, {} }); }
void MenuScript::Cancel() { Add(Pick { Pick::Kind::Cancel, 0, {}, {} }); }
void MenuScript::Inspect(std::function<void(const MenuSnapshot&)> look) { TheRecord().look = std::move(look); }
std::vector<MenuSnapshot> MenuScript::Shown() { return TheRecord().shown; }
std::vector<UINT> MenuScript::Chosen() { return TheRecord().chosen; }

MenuSnapshot MenuScript::Snapshot(HMENU menu, HWND owner)
{
    MenuSnapshot snapshot;
    snapshot.owner = owner;
    snapshot.items = Items(menu, 0);
    return snapshot;
}

// Cuts at the tab, then drops each marking '&' and keeps the character behind it:
// "&Open...\tCtrl+O" gives "Open...", "A && B" gives "A & B", and a lone '&' at the end stays.
std::string MenuScript::Label(const std::string& text)
{
    std::string out;
    const std::string shown = text.substr(0, text.find('\t'));
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '&' && i + 1 < shown.size())
            ++i;
        out += shown[i];
    }
    return out;
}

// An item whose rectangle cannot be had is passed over. A rectangle from (10, 0) to (50, 20) gives
// (30, 10); without a match the test fails and the point is (-1, -1).
POINT MenuScript::BarItemPoint(HWND window, const std::string& label)
{
    const HMENU bar = GetMenu(window);
    const int count = GetMenuItemCount(bar);
    for (int i = 0; i < count; ++i) {
        char text[512] = "";
        GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        RECT r {};
        if (Label(text) == label && GetMenuItemRect(window, bar, static_cast<UINT>(i), &r))
            return POINT { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    }
    ADD_FAILURE() << "menu script: no bar item \"" << label << "\"";
    return POINT { -1, -1 };
}

} // namespace testsupport
