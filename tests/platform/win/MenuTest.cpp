// Menu objects: items by position and by command, item information, submenus and their lifetime, stale handles,
// templates (MENU, MENUEX) with damaged ones failing cleanly, the bar in the non-client area and the system menu.
#include "MenuTestSupport.h"

#include "support/MenuScript.h"
#include "win/handles.h"
#include "win/menuimpl.h"

#include <gtest/gtest.h>

#include <cstring>

using menutest::MakeBar;
using menutest::MakeOwner;

namespace {

// What tools/rcgen.py writes for (rcgen's own test checks the same bytes):
//   1 MENU:   POPUP "&File" { MENUITEM "&Open...\tCtrl+O", 101; MENUITEM SEPARATOR; MENUITEM "E&xit", 103,
//             GRAYED CHECKED }  MENUITEM "&Help", 104, HELP
//   2 MENUEX: POPUP "&View", 32843 { MENUITEM "&Bar", 105, MFT_STRING | MFT_RADIOCHECK, MFS_CHECKED;
//             MENUITEM SEPARATOR }
const unsigned char kMenu[] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x26, 0x46, 0x69, 0x6c, 0x65, 0x00, 0x00, 0x00,
    0x65, 0x00, 0x26, 0x4f, 0x70, 0x65, 0x6e, 0x2e, 0x2e, 0x2e, 0x09, 0x43, 0x74, 0x72, 0x6c, 0x2b, 0x4f, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x89, 0x00, 0x67, 0x00, 0x45, 0x26, 0x78, 0x69, 0x74, 0x00, 0x80, 0x40, 0x68, 0x00, 0x26,
    0x48, 0x65, 0x6c, 0x70, 0x00 };
const unsigned char kMenuEx[] = { 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x4b, 0x80, 0x00, 0x00, 0x81, 0x00, 0x26, 0x56, 0x69, 0x65, 0x77, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x69, 0x00, 0x00, 0x00, 0x00, 0x00, 0x26, 0x42, 0x61, 0x72, 0x00, 0x00,
    0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00 };
// The ids 1 and 2 are the ones the tests pass to LoadMenu. Id 3 has to stay absent, because the
// missing-resource check asks for it.
const win::ResourceItem kItems[] = {
    { 4, nullptr, 1, nullptr, kMenu, sizeof kMenu },
    { 4, nullptr, 2, nullptr, kMenuEx, sizeof kMenuEx },
};
// The data is a function-local static, so it is built on the first call and does not depend on the
// order in which static objects are initialised. The closing count has to follow the number of
// entries in kItems.
const win::ResourceModuleData& Table()
{
    static const win::ResourceModuleData data { "veltraneMNU", 0, nullptr, 0, kItems, 2 };
    return data;
}
// Registers at static initialisation, before any test runs, so that the tests can open the module
// by name with LoadLibrary.
const win::ResourceModuleRegistration s_register(&Table);

// The buffer starts out empty, so a failed lookup gives an empty string. Text longer than 127
// characters would be cut.
std::string Text(HMENU menu, UINT item, UINT flags = MF_BYPOSITION)
{
    char buffer[128] = "";
    GetMenuString(menu, item, buffer, sizeof buffer, flags);
    return buffer;
}

// The count covers the whole process, so tests compare it before and after their work and do not
// expect a fixed number.
size_t LiveMenus() { return win::HandleTable::Instance().LiveCount(win::HandleKind::Menu); }

TEST(MenuTest, ItemsByPositionAndByCommand)
{
    const HMENU bar = MakeBar();
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    const HMENU file = GetSubMenu(bar, 0);
    const HMENU recent = GetSubMenu(file, 3);
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1)); // a submenu
    EXPECT_EQ(GetMenuItemID(file, 2), 0u);                    // a separator
    EXPECT_EQ(GetMenuItemID(file, 4), 103u);
    // An index past the end gives the same -1 as a submenu item, so the id alone does not tell the
    // two apart.
    EXPECT_EQ(GetMenuItemID(file, 9), static_cast<UINT>(-1));
    EXPECT_EQ(GetSubMenu(file, 0), nullptr);
    EXPECT_EQ(Text(file, 0), "&Open...\tCtrl+O");
    EXPECT_EQ(Text(bar, 112, MF_BYCOMMAND), "&Two"); // by command, found in a nested submenu
    char small[4] = "xyz";
    // The 4-byte buffer holds three characters and the terminator. The return value is the number
    // of characters copied, not the length of the item's text.
    EXPECT_EQ(GetMenuString(file, 101, small, sizeof small, MF_BYCOMMAND), 3);
    EXPECT_STREQ(small, "&Op");
    // A null buffer asks for the length without the terminator: 8 characters for "&Open...", one
    // tab and 6 for "Ctrl+O" make 15.
    EXPECT_EQ(GetMenuString(file, 101, nullptr, 0, MF_BYCOMMAND), 15); // the length
    EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION), (2u << 8) | MF_POPUP); // two items in the high byte
    EXPECT_EQ(GetMenuState(bar, 201, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), static_cast<UINT>(-1));

    // Previous states come back; a missing item gives -1.
    EXPECT_EQ(EnableMenuItem(bar, 201, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(bar, 201, MF_BYCOMMAND | MF_DISABLED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_BYCOMMAND), -1);
    EXPECT_EQ(CheckMenuItem(bar, 202, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(recent, 0, MF_BYPOSITION | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(recent, 111, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));

    // Radio groups and the default item.
    EXPECT_TRUE(CheckMenuRadioItem(recent, 111, 112, 112, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(recent, 111, MF_BYCOMMAND), 0u);
    EXPECT_EQ(GetMenuState(recent, 112, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED | MFT_RADIOCHECK));
    EXPECT_TRUE(SetMenuDefaultItem(file, 102, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(file, FALSE, 0), 102u);
    // TRUE asks for the position and FALSE for the command. Item 102 is second in the menu, hence
    // 1.
    EXPECT_EQ(GetMenuDefaultItem(file, TRUE, 0), 1u);
    EXPECT_FALSE(SetMenuDefaultItem(file, 999, FALSE));
    EXPECT_TRUE(DestroyMenu(bar));
}

TEST(MenuTest, InsertModifyDeleteRemoveAndStaleHandles)
{
    // Counted before the bar is built, so that equality at the end shows the whole tree was freed,
    // including the menus destroyed along the way.
    const size_t before = LiveMenus();
    const HMENU bar = MakeBar();
    const HMENU file = GetSubMenu(bar, 0);
    const HMENU recent = GetSubMenu(file, 3);
    // By command, the item goes into the submenu that holds the reference item.
    ASSERT_TRUE(InsertMenu(bar, 112, MF_BYCOMMAND | MF_STRING, 113, "Th&ree"));
    EXPECT_EQ(GetMenuItemID(recent, 1), 113u);
    EXPECT_TRUE(InsertMenu(recent, 0xFFFFFFFF, MF_BYPOSITION | MF_STRING, 114, "Last")); // -1 appends
    EXPECT_EQ(GetMenuItemID(recent, 3), 114u);
    EXPECT_FALSE(InsertMenu(bar, 999, MF_BYCOMMAND | MF_STRING, 1, "x"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MENU_ITEM_NOT_FOUND));

    // A menu may not hold itself, directly or through a submenu.
    EXPECT_FALSE(AppendMenu(recent, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "self"));
    EXPECT_FALSE(AppendMenu(recent, MF_POPUP, reinterpret_cast<UINT_PTR>(bar), "loop"));

    // RemoveMenu keeps the submenu alive; DeleteMenu destroys it; ModifyMenu destroys the one it replaces.
    ASSERT_TRUE(RemoveMenu(file, 3, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(recent));
    // Taking the submenu out left four items, so it comes back at position 4, after the item that
    // moved up to 3. That is the position ModifyMenu replaces next.
    ASSERT_TRUE(AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent"));
    ASSERT_TRUE(ModifyMenu(file, 4, MF_BYPOSITION | MF_STRING, 120, "&Plain"));
    EXPECT_FALSE(IsMenu(recent));
    EXPECT_EQ(Text(file, 120, MF_BYCOMMAND), "&Plain");
    // The handle is fetched before the delete, because afterwards the bar no longer leads to it.
    const HMENU edit = GetSubMenu(bar, 1);
    ASSERT_TRUE(DeleteMenu(bar, 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(edit));

    // A stale handle fails every call and is never issued again.
    ASSERT_TRUE(DestroyMenu(bar));
    // Nothing destroyed this submenu directly. It went with the bar that held it.
    EXPECT_FALSE(IsMenu(file));
    EXPECT_EQ(GetMenuItemCount(bar), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    EXPECT_FALSE(AppendMenu(bar, MF_STRING, 1, "x"));
    EXPECT_FALSE(DestroyMenu(bar));
    EXPECT_EQ(LiveMenus(), before);
    const HMENU fresh = CreateMenu();
    // A reused value would make an old handle kept by a program refer to a different menu.
    EXPECT_NE(fresh, bar);
    EXPECT_NE(fresh, file);
    DestroyMenu(fresh);
}

TEST(MenuTest, ItemInfoRoundTripAndASubmenuItemWithItsOwnId)
{
    const HMENU menu = CreatePopupMenu();
    const HMENU sub = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 10, "&Ten");
    MENUITEMINFO info {};
    info.cbSize = sizeof info;
    // The mask decides which fields of the structure count. The same mask is used for reading
    // back, so the fields written are the ones compared.
    info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_DATA | MIIM_STATE | MIIM_FTYPE;
    info.wID = 32843;
    info.hSubMenu = sub;
    info.dwTypeData = const_cast<char*>("&Language");
    info.dwItemData = 0x1234;
    info.fState = MFS_CHECKED | MFS_DEFAULT;
    info.fType = MFT_RADIOCHECK;
    // Inserting at position 0 moves "&Ten" to position 1, where it is later turned into a
    // separator.
    ASSERT_TRUE(InsertMenuItem(menu, 0, TRUE, &info));

    MENUITEMINFO out {};
    char text[6] = "";
    out.cbSize = sizeof out;
    out.fMask = info.fMask;
    out.dwTypeData = text;
    // On input cch is the buffer size, on output the length of the text. Six bytes hold "&Lang"
    // and its terminator, while "&Language" has 9 characters.
    out.cch = sizeof text;
    ASSERT_TRUE(GetMenuItemInfo(menu, 32843, FALSE, &out)); // found by its own id
    EXPECT_EQ(out.wID, 32843u);
    EXPECT_EQ(out.hSubMenu, sub);
    EXPECT_STREQ(text, "&Lang"); // cut to the buffer
    EXPECT_EQ(out.cch, 9u);      // the whole length
    EXPECT_EQ(out.dwItemData, 0x1234u);
    EXPECT_EQ(out.fState, static_cast<UINT>(MFS_CHECKED | MFS_DEFAULT));
    EXPECT_EQ(out.fType, static_cast<UINT>(MFT_RADIOCHECK));
    EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(-1)); // still -1: it opens a submenu
    EXPECT_EQ(EnableMenuItem(menu, 32843, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);

    // The mask leaves the id out, so the 32843 still in info is not applied. The item reports 0
    // because it is now a separator.
    info.fMask = MIIM_TYPE;
    info.fType = MFT_SEPARATOR;
    ASSERT_TRUE(SetMenuItemInfo(menu, 1, TRUE, &info));
    EXPECT_EQ(GetMenuItemID(menu, 1), 0u);
    // The structure's size must be filled in before the call. A size of 0 is refused even though
    // the item exists.
    out.cbSize = 0;
    EXPECT_FALSE(GetMenuItemInfo(menu, 0, TRUE, &out));
    EXPECT_FALSE(GetMenuItemInfo(menu, 0, TRUE, nullptr));
    DestroyMenu(menu);
    // The submenu was attached by the insert, so destroying the parent destroyed it too.
    EXPECT_FALSE(IsMenu(sub));
}

TEST(MenuTest, TemplatesLoadAndDamagedOnesFailCleanly)
{
    const HMODULE module = LoadLibrary("veltraneMNU.dll");
    ASSERT_NE(module, nullptr);
    const HMENU menu = LoadMenu(module, MAKEINTRESOURCE(1));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    const HMENU file = GetSubMenu(menu, 0);
    EXPECT_EQ(Text(menu, 0), "&File");
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 1), 0u);
    EXPECT_EQ(GetMenuState(file, 103, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED | MF_CHECKED));
    EXPECT_EQ(GetMenuState(menu, 104, MF_BYCOMMAND), static_cast<UINT>(MF_HELP));
    DestroyMenu(menu);

    const HMENU ex = LoadMenu(module, MAKEINTRESOURCE(2));
    ASSERT_NE(ex, nullptr);
    MENUITEMINFO info {};
    info.cbSize = sizeof info;
    // GetMenuItemID gives -1 for an item that opens a submenu, so the id that MENUEX stores for a
    // popup has to be read through the item information.
    info.fMask = MIIM_ID | MIIM_SUBMENU;
    ASSERT_TRUE(GetMenuItemInfo(ex, 0, TRUE, &info));
    EXPECT_EQ(info.wID, 32843u);
    EXPECT_EQ(GetMenuState(info.hSubMenu, 105, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED | MFT_RADIOCHECK));
    EXPECT_EQ(GetMenuItemID(info.hSubMenu, 1), 0u);
    DestroyMenu(ex);

    // Cleared first, so that the error checked below must come from this LoadMenu call.
    SetLastError(0);
    EXPECT_EQ(LoadMenu(module, MAKEINTRESOURCE(3)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    FreeLibrary(module);

    // Every cut of either template fails with ERROR_INVALID_DATA and leaves no menu alive.
    const size_t before = LiveMenus();
    // The arrays decay to pointers inside the pairs, so their sizes have to travel with them.
    for (const auto& [bytes, size] : { std::pair { kMenu, sizeof kMenu }, std::pair { kMenuEx, sizeof kMenuEx } }) {
        // Cuts run from 0 bytes to one byte short of the full size, so the complete template,
        // which would load, is never tried.
        for (size_t cut = 0; cut < size; ++cut) {
            SCOPED_TRACE(cut);
            // Copied into a buffer of exactly the cut length. A read past the end would then leave
            // the allocation and not quietly find the rest of the original array.
            std::vector<unsigned char> damaged(bytes, bytes + cut);
            const HMENU m = win::menu::LoadTemplate(damaged.data(), damaged.size()); // what LoadMenu runs
            EXPECT_EQ(m, nullptr);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
        }
    }
    // A parser that fails halfway has to destroy the menus it already built. One forgotten submenu
    // would show up in this count.
    EXPECT_EQ(LiveMenus(), before);
}

TEST(MenuTest, WindowsOfAClassWithAMenuGetTheirOwnCopy)
{
    const HMODULE module = LoadLibrary("veltraneMNU.dll");
    WNDCLASS wc {};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = module;
    wc.lpszMenuName = MAKEINTRESOURCE(1);
    wc.lpszClassName = "WithClassMenu";
    ASSERT_TRUE(RegisterClass(&wc));
    // Passing null leaves the choice to the class, whose menu is then loaded. The style can be
    // replaced by the caller.
    auto make = [](HMENU menu, DWORD style = WS_OVERLAPPEDWINDOW) {
        return CreateWindowEx(0, "WithClassMenu", "", style, 0, 0, 200, 100, nullptr, menu, nullptr, nullptr);
    };
    const HWND first = make(nullptr);
    const HWND second = make(nullptr);
    ASSERT_NE(GetMenu(first), nullptr);
    EXPECT_NE(GetMenu(first), GetMenu(second)); // loaded for each window
    EXPECT_EQ(Text(GetMenu(first), 0), "&File");
    const HMENU own = CreateMenu();
    EXPECT_EQ(GetMenu(make(own)), own); // a menu given wins
    // For a child window the menu parameter carries the control id, so 7 is an id and no menu
    // handle, and the class menu plays no part.
    const HWND child = CreateWindowEx(0, "WithClassMenu", "", WS_CHILD, 0, 0, 10, 10, first,
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(7)), nullptr, nullptr);
    EXPECT_EQ(GetDlgCtrlID(child), 7);

    // The bar goes with its window (submenus too); one taken off before stays the caller's.
    const HMENU firstBar = GetMenu(first);
    const HMENU firstFile = GetSubMenu(firstBar, 0);
    const HMENU secondBar = GetMenu(second);
    // Detaching does not destroy the menu. From here on the test owns it and has to call
    // DestroyMenu itself.
    ASSERT_TRUE(SetMenu(second, nullptr));
    DestroyWindow(first);
    DestroyWindow(second);
    EXPECT_FALSE(IsMenu(firstBar));
    EXPECT_FALSE(IsMenu(firstFile));
    EXPECT_TRUE(IsMenu(secondBar));
    DestroyMenu(secondBar);
    FreeLibrary(module);
}

TEST(MenuTest, BarInTheNonClientAreaWrapsIntoRows)
{
    const int row = GetSystemMetrics(SM_CYMENU);
    const HWND plain = MakeOwner();
    RECT without {};
    // The client height without a bar is the baseline for the later measurements, including the
    // one after the bar is removed.
    GetClientRect(plain, &without);

    const HMENU bar = MakeBar();
    ASSERT_TRUE(SetMenu(plain, bar));
    EXPECT_EQ(GetMenu(plain), bar);
    RECT with {};
    GetClientRect(plain, &with);
    EXPECT_EQ(with.bottom, without.bottom - row);

    // The items lie in the bar, left to right; HTMENU there.
    RECT file {};
    RECT edit {};
    ASSERT_TRUE(GetMenuItemRect(plain, bar, 0, &file));
    ASSERT_TRUE(GetMenuItemRect(plain, bar, 1, &edit));
    EXPECT_EQ(edit.left, file.right);
    EXPECT_EQ(edit.top, file.top);
    const POINT inFile { file.left + 2, file.top + 2 };
    // The hit test takes screen coordinates, and the item rectangle is already in them, so the
    // point needs no conversion.
    EXPECT_EQ(SendMessage(plain, WM_NCHITTEST, 0, MAKELPARAM(inFile.x, inFile.y)), HTMENU);
    EXPECT_EQ(MenuItemFromPoint(plain, bar, POINT { edit.left + 1, edit.top + 1 }), 1);

    // Twenty more items do not fit in 400 pixels: a second row, and the client area shrinks again.
    for (int i = 0; i < 20; ++i)
        AppendMenu(bar, MF_STRING, 500 + i, "Item");
    // Changing the menu does not lay out the window's bar again. DrawMenuBar does, and the client
    // rectangle is read after it.
    ASSERT_TRUE(DrawMenuBar(plain));
    GetClientRect(plain, &with);
    const int rows = (without.bottom - with.bottom) / row;
    EXPECT_GE(rows, 2);
    // The division above drops any remainder, so multiplying back checks that the bar took whole
    // rows. With a row of 20, a loss of 45 pixels would give 2 rows and fail here, as 40 is not
    // 45.
    EXPECT_EQ(without.bottom - with.bottom, rows * row);
    RECT last {};
    // Two original items and twenty new ones make 21 the last position. It must lie on the bottom
    // row, which with three rows is two row heights below the first item.
    GetMenuItemRect(plain, bar, 21, &last);
    EXPECT_EQ(last.top, file.top + (rows - 1) * row);

    // A right-justified item ends at the bar's right end.
    const HMENU help = CreateMenu();
    AppendMenu(help, MF_STRING, 1, "&File");
    AppendMenu(help, MF_STRING | MF_HELP, 2, "&Help");
    // Replaces the bar without destroying it. The old menu is used again in the child window
    // check, and both have to be destroyed explicitly at the end.
    SetMenu(plain, help);
    RECT window {};
    RECT helpRect {};
    GetWindowRect(plain, &window);
    GetMenuItemRect(plain, help, 1, &helpRect);
    // The window rectangle includes the sizing frame, so the bar ends one frame width inside it.
    EXPECT_EQ(helpRect.right, window.right - GetSystemMetrics(SM_CXFRAME));

    // Child windows have no bar.
    const HWND child = CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 10, 10, plain, nullptr, nullptr, nullptr);
    EXPECT_FALSE(SetMenu(child, bar));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CHILD_WINDOW_NOMENU));
    // Taken off the window before the menus are destroyed, so that the window does not keep a dead
    // handle, and the client area gets its full height back.
    SetMenu(plain, nullptr);
    GetClientRect(plain, &with);
    EXPECT_EQ(with.bottom, without.bottom);
    DestroyMenu(bar);
    DestroyMenu(help);
}

TEST(MenuTest, SystemMenuIsTheWindowsOwnCopy)
{
    const HWND owner = MakeOwner();
    const HMENU sys = GetSystemMenu(owner, FALSE);
    ASSERT_NE(sys, nullptr);
    // Asking again returns the same handle, so changes made through it last until the menu is
    // reverted.
    EXPECT_EQ(GetSystemMenu(owner, FALSE), sys);
    // The 0 stands for the separator before SC_CLOSE, as GetMenuItemID reports separators as 0.
    const UINT expected[] = { SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE };
    ASSERT_EQ(GetMenuItemCount(sys), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(GetMenuItemID(sys, i), expected[i]) << i;
    EXPECT_EQ(Text(sys, SC_CLOSE, MF_BYCOMMAND), "&Close\tAlt+F4");
    // Renamed as a floating frame does; reverting drops the copy.
    ASSERT_TRUE(ModifyMenu(sys, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, "&Hide"));
    EXPECT_EQ(Text(GetSystemMenu(owner, FALSE), SC_CLOSE, MF_BYCOMMAND), "&Hide");
    // TRUE reverts and returns null, not a new handle. The old one is dead afterwards, so a caller
    // has to ask again with FALSE, as the last check does to find the standard text restored.
    EXPECT_EQ(GetSystemMenu(owner, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(sys));
    EXPECT_EQ(Text(GetSystemMenu(owner, FALSE), SC_CLOSE, MF_BYCOMMAND), "&Close\tAlt+F4");
}

} // namespace
