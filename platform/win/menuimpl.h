// The menus' internal records, shared by the files of the menus (objects, templates, bar, pop-up windows, loop) and
// read by the tests' menu scripts.
#pragma once

#include "win/menu.h"
#include "win/modalloop.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace win::menu {

struct Item {
    UINT type = MFT_STRING; // MFT_ bits (MF_BITMAP, MF_OWNERDRAW, MF_SEPARATOR, breaks, radio check, right justify)
    UINT state = 0;         // MFS_ bits (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_HILITE, MF_DEFAULT)
    UINT id = 0;
    HMENU submenu = nullptr;
    ULONG_PTR data = 0;
    std::string text;
    HBITMAP bitmap = nullptr; // MF_BITMAP / hbmpItem
    HBITMAP checked = nullptr;
    HBITMAP unchecked = nullptr;
    // Laid out by the bar or the pop-up window that shows the menu, in its own coordinates.
    RECT rect {};

    bool IsSeparator() const { return (type & MFT_SEPARATOR) != 0; }
    bool IsOwnerDraw() const { return (type & MFT_OWNERDRAW) != 0; }
    bool IsEnabled() const { return (state & (MF_GRAYED | MF_DISABLED)) == 0; }
    bool IsGrayed() const { return (state & MF_GRAYED) != 0; }
};

struct Menu {
    std::vector<Item> items;
    bool popup = false; // made by CreatePopupMenu or as a template's POPUP
    bool system = false;
    HWND shownIn = nullptr; // the pop-up window showing it while the menu loop runs
};

using MenuPtr = std::shared_ptr<Menu>;

// The menu behind a handle; null (and ERROR_INVALID_MENU_HANDLE set when fail is true) for a stale handle.
MenuPtr Find(HMENU menu, bool fail = true);
HMENU Issue(bool popup);
// The item by position or by command (searching submenus); owner receives the menu holding it.
Item* Locate(HMENU menu, UINT item, bool byPosition, HMENU* owner = nullptr, int* position = nullptr);
// Whether sub is menu itself or reachable from it through submenus (no menu may hold itself).
bool Reaches(HMENU sub, HMENU menu);
// The character after the '&' of a text (lower-cased), 0 when none.
char Mnemonic(const std::string& text);
// The flags GetMenuState and WM_MENUSELECT report for an item.
UINT ItemFlags(const Item& item);
// A menu from a MENU or MENUEX template of size bytes (menutemplate.cpp); null with ERROR_INVALID_DATA when damaged.
HMENU LoadTemplate(const void* data, size_t size);
// Registers the bar painter, the bar height and the WM_SYSCOMMAND handler with the non-client code.
void EnsureHooks();

// ---- drawing shared by the bar and the pop-ups (menubar.cpp) ----
HFONT MenuFont();
// The size of a text as a menu shows it ('&' prefixes hidden).
SIZE TextExtent(HDC dc, const std::string& text);
// Text in the menu colours: highlighted, or embossed when grayed (a grayed highlighted text is plain gray).
void DrawItemText(HDC dc, const std::string& text, RECT rect, UINT format, bool grayed, bool highlighted);
// WM_MEASUREITEM / WM_DRAWITEM for an owner-drawn item (itemID: the command, or the submenu for a submenu item).
SIZE MeasureOwnerDrawn(HWND owner, const Item& item);
void DrawOwnerDrawn(HWND owner, HMENU menu, const Item& item, HDC dc, const RECT& rect, UINT action, UINT state);
// The WM_SYSCOMMAND SC_KEYMENU / SC_MOUSEMENU entry of the menu loop (menuloop.cpp).
bool RunMenuSysCommand(HWND hwnd, WPARAM command, LPARAM lParam);
// The system menu's item states for the window's state, before it shows.
void UpdateSystemMenu(HWND hwnd, HMENU menu);

// ---- the menu bar (menubar.cpp) ----
// Lays out a window's bar at a width (owner-drawn items measured); returns its height.
int LayoutBar(HWND hwnd, int barWidth);
// The bar's rectangle in screen coordinates; false when the window has no bar.
bool BarRectOnScreen(HWND hwnd, RECT& out);
// Paints the bar again (selection changes).
void RedrawBar(HWND hwnd);
// Which item of the bar shows pushed (its pop-up open) or raised (selected with the keyboard); -1 none.
void SetBarSelection(HWND hwnd, int item, bool open);

// ---- pop-up windows (menupopup.cpp) ----
// The layer's class "#32768", once per process.
void RegisterPopupClass();
// Measures the menu's items for hwndOwner (WM_MEASUREITEM) and returns the natural size of its window.
SIZE MeasurePopup(HMENU menu, HWND owner);
HWND CreatePopupWindow(HMENU menu, HWND owner, int x, int y, SIZE size);
void SetPopupSelection(HWND popup, int item);
int PopupSelection(HWND popup);
// The item under a screen point of a pop-up window, -1 when none; scrollArrow: -1 up, 1 down, 0 none.
int PopupItemAt(HWND popup, POINT screen, int* scrollArrow = nullptr);
// Item rectangle in screen coordinates (scrolled into view or not).
bool PopupItemRect(HWND popup, int item, RECT& out);
void ScrollPopup(HWND popup, int lines);
void EnsurePopupItemVisible(HWND popup, int item);
bool PopupScrolls(HWND popup);
HMENU PopupMenuOf(HWND popup);

// ---- the loop (menuloop.cpp) ----
struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr; // the pop-up window; null for the bar
    int selected = -1;
};

struct Tracker {
    HWND owner = nullptr;
    bool popupMode = false; // TrackPopupMenu
    bool barMode = false;   // levels[0] is the bar
    bool systemMenu = false;
    UINT flags = 0;
    bool notify = true;
    std::vector<Level> levels {};
    bool done = false;
    UINT command = 0;
    bool commandIsSystem = false;
    bool mouseDown = false;
    RECT exclude {};
    ModalLoop* loop = nullptr;
    HWND activeAtStart = nullptr; // the loop ends when activation moves away from it
};

// Ends the loop tracked for owner (WM_CANCELMODE's default); false when no loop of this thread has that owner.
bool CancelFor(HWND owner);

// The loop's steps, shared by its files (menuloop.cpp, menumouse.cpp).
Item* ItemAt(HMENU menu, int index);
bool IsBarLevel(const Tracker& t, size_t level);
// Closes the pop-ups of level and deeper (the bar stays).
void CloseFrom(Tracker& t, size_t level);
void Select(Tracker& t, size_t level, int index, bool byMouse);
// Opens the submenu of the selected item of level; selectFirst for the keyboard. place: where a pop-up of a size
// goes, when not beside its parent.
bool OpenSubmenu(Tracker& t, size_t level, bool selectFirst, const std::function<POINT(SIZE)>& place = {});
void Finish(Tracker& t, UINT command);
// Runs an item: a submenu opens (its first item selected for the keyboard), a command ends the loop.
void Execute(Tracker& t, size_t level, int index, bool byMouse);
// The mouse messages of the loop (menumouse.cpp); true when consumed, which every mouse message is.
bool FilterMouse(Tracker& t, const MSG& msg);

// The tracker of a running menu loop (ModalLoop::owner of a loop of kind "menu").
Tracker* TrackerOf(const ModalLoop& loop);
// The tests' scripts press an item as the mouse does (press and release over it) and keys as the keyboard does,
// through the same code as real input.
void ClickItem(Tracker& t, size_t level, int item);
void PressKey(Tracker& t, UINT vk);
void TypeChar(Tracker& t, char ch);
// The pop-up window's timers: hover opening a submenu, scrolling.
void OnPopupTimer(HWND popup, UINT_PTR id);
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT_PTR kScrollTimer = 2;
constexpr DWORD kScrollRepeatMs = 100;

} // namespace win::menu
