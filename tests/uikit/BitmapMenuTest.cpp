// The frame's pop-ups as bitmap menus in the "Office XP" look: tool-bar images in the gutter, rarely used items
// hidden behind an expand item and restored, mnemonics counted after hidden items, the recently-used state saved
// and loaded, the decorated pop-up window (grown by its shadow, flat border, the shadow's factors over a plain
// desktop, WM_PRINT), and the faults of wrappers, caches and dropped data.
#include "UikitFrame.h"

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "uikit/menus/BitmapMenu.h"
#include "uikit/skins/MenuSkin.h"
#include "uikit/skins/SkinColorScheme.h"
#include "uikit/skins/Skins.h"
#include "uikit/toolbars/MFCToolBar.h"
#include "win/crt.h"
#include "win/globalmem.h"
#include "win/sysparams.h"
#include "win/handles.h"
#include "win/menuimpl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

using namespace uikittest;
using testsupport::Input;
using testsupport::Pump;
using testsupport::ScriptModalStep;

namespace {

// The tests drive real menus through the frame and look at them from inside the menu's modal loop,
// so what has to happen in that loop is queued with ScriptModalStep before the menu is opened.
// TrackWith packs that order for the usual case, and MeasureAt and DrawnMenu send owner-draw
// requests straight to a wrapper where no open popup is needed. The frame's manager keeps its
// wrappers after a loop ends, which is why tests call Reset(TRUE) before they expect the plain
// menu back. Handle counts taken before and after a loop show whether hooks or GDI objects stayed
// behind.
constexpr UINT kA = 40001, kB = 40002, kC = 40003, kD = 40004;

// Asks each visible top-level window, topmost first, which menu it shows. The menu must not be
// null, because a window that does not know MN_GETHMENU answers 0 and would match. A null result
// means that no visible popup shows the menu, which tests also use to prove that it has closed.
HWND PopupWindowOf(HMENU menu)
{
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        if (::IsWindowVisible(h) && reinterpret_cast<HMENU>(::SendMessage(h, MN_GETHMENU, 0, 0)) == menu)
            return h;
    return nullptr;
}

// Lists the items by position, so the order is checked along with the content. A separator appears
// as 0, and an item that opens a submenu appears as UINT -1 because GetMenuItemID has no command
// to give for it.
std::vector<UINT> Ids(HMENU menu)
{
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        ids.push_back(::GetMenuItemID(menu, i));
    return ids;
}

// [A, separator, B, C, separator, D]
HMENU MakeGroupMenu()
{
    // Hiding B and C leaves the two separators side by side, which is the case the hiding test
    // needs. The caller owns the menu and destroys it.
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, kA, "&Alpha");
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(menu, MF_STRING, kB, "&Beta");
    ::AppendMenu(menu, MF_STRING, kC, "&Gamma");
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(menu, MF_STRING, kD, "&Delta\tCtrl+D");
    return menu;
}

// Tracks menu from the frame at (x, y), running step while it is open, then closing it with Esc.
void TrackWith(CUikitFrame& f, HMENU menu, int x, int y, std::function<void(HWND popup)> step)
{
    // The step is queued first because TrackPopupMenu does not return while the menu is open.
    // Capturing by reference works since the step runs before this function returns.
    ScriptModalStep("menu", [&](win::ModalLoop&) {
        step(PopupWindowOf(menu));
        // One Esc closes one level, so a step passed in must leave just the first popup open.
        Input::Key(VK_ESCAPE);
    });
    ::TrackPopupMenu(menu, 0, x, y, 0, f.m_hWnd, nullptr);
    Pump();
}

// The measure of the item at pos, as the menu answers WM_MEASUREITEM for it.
MEASUREITEMSTRUCT MeasureAt(CUIBitmapMenu& menu, int pos)
{
    // The item is looked up by position (the TRUE below), since separators share the ID 0 and
    // could not be told apart by command.
    MENUITEMINFO info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_ID;
    ::GetMenuItemInfo(menu.m_hMenu, static_cast<UINT>(pos), TRUE, &info);
    MEASUREITEMSTRUCT mis {};
    mis.CtlType = ODT_MENU;
    mis.itemID = info.wID;
    // The item data is the pointer to the record that the wrapper attached, so the menu must
    // already have been wrapped when this is called.
    mis.itemData = info.dwItemData;
    menu.MeasureItem(&mis);
    return mis;
}

// Scales each channel by (255 - a) / 255, rounded to the nearest integer by MulDiv; a must lie in
// 0 to 255. With a = 60 a channel of 200 becomes 200 * 195 / 255 = 153.
COLORREF Darken(COLORREF c, int a)
{
    return RGB(::MulDiv(GetRValue(c), 255 - a, 255), ::MulDiv(GetGValue(c), 255 - a, 255),
        ::MulDiv(GetBValue(c), 255 - a, 255));
}

TEST(BitmapMenu, PopupsAreOwnerDrawnWithTheBarsImagesAndSubmenusShareOneRecord)
{
    SkinnedUikitApp a;
    CUikitFrame& f = *a.frame;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, ID_FILE_NEW, "&New");
    ::AppendMenu(menu, MF_STRING | MF_CHECKED, kA, "&Checked");
    HMENU sub1 = ::CreatePopupMenu();
    HMENU sub2 = ::CreatePopupMenu();
    ::AppendMenu(sub1, MF_STRING, kB, "B");
    ::AppendMenu(sub2, MF_STRING, kC, "C");
    ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub1), "One");
    ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub2), "Two");
    // Taken before the menu opens, so that an equal count afterwards proves that the loop released
    // the hooks it had installed.
    const size_t hooks = win::HandleTable::Instance().LiveCount(win::HandleKind::Hook);
    TrackWith(f, menu, 100, 100, [&](HWND) {
        // FromHandlePermanent does not create a temporary wrapper, so a result here can only be
        // one that was attached to the handle for good.
        auto* pMenu = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(menu));
        ASSERT_NE(pMenu, nullptr);
        // Reads the record of an item by position and checks on the way that the item is
        // owner-drawn, so every item looked at below is covered by that check too.
        auto record = [&](int pos) {
            MENUITEMINFO info {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_DATA;
            ::GetMenuItemInfo(menu, static_cast<UINT>(pos), TRUE, &info);
            EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
            return reinterpret_cast<const MenuItemData*>(info.dwItemData);
        };
        ASSERT_NE(record(0), nullptr);
        EXPECT_EQ(record(0)->pImage, f.m_menuManager.LookupCommandImage(ID_FILE_NEW));
        EXPECT_EQ(record(0)->pImage->nCheckMark, 0);
        EXPECT_EQ(record(1)->pImage->nCheckMark, 1); // no button: the check mark
        EXPECT_EQ(record(1)->pImage->pImageList, f.m_menuManager.GetCheckMarkImages());
        EXPECT_EQ(record(2)->pImage, record(3)->pImage); // submenu items share the record of key -1
        EXPECT_EQ(record(2)->pImage, f.m_menuManager.LookupCommandImage(-1));
        // Texts stay readable, and the gutter is wide enough for the images.
        char text[32] = "";
        ::GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, "&New");
        EXPECT_EQ(pMenu->GetImageWidth(), 16);
    });
    // Leaving the loop keeps the wrapper until the next loop (it is restored on reset).
    EXPECT_NE(dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(menu)), nullptr);
    EXPECT_EQ(win::HandleTable::Instance().LiveCount(win::HandleKind::Hook), hooks);
    // Reset detaches the wrapper and turns the items back into plain ones: the owner-draw flag is
    // gone and the item data is 0 again, so no pointer to a record stays in the menu.
    f.m_menuManager.Reset(TRUE);
    EXPECT_EQ(CMenu::FromHandlePermanent(menu), nullptr);
    MENUITEMINFO info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    ::GetMenuItemInfo(menu, 0, TRUE, &info);
    EXPECT_FALSE(info.fType & MFT_OWNERDRAW);
    EXPECT_EQ(info.dwItemData, 0u);
    ::DestroyMenu(menu);
}

TEST(BitmapMenu, RarelyUsedItemsHideBehindTheExpandItemAndComeBack)
{
    SkinnedUikitApp a;
    CUikitFrame& f = *a.frame;
    CFrameMenuManager& m = f.m_menuManager;
    HMENU menu = MakeGroupMenu();
    EXPECT_TRUE(m.HideCommand(kB));
    EXPECT_TRUE(m.HideCommand(kC));
    // HideCommand reports whether it changed anything: a second call for the same command returns
    // false, and so does command 0, which is what separators carry.
    EXPECT_FALSE(m.HideCommand(kC));
    EXPECT_FALSE(m.HideCommand(0));
    TrackWith(f, menu, 100, 100, [&](HWND) {
        // Without B and C the menu would read A, separator, separator, D. One of the two
        // separators is dropped with them, and the expand item is added at the end.
        EXPECT_EQ(Ids(menu), (std::vector<UINT> { kA, 0, kD, kMenuExpandCommand }));
        // The mnemonic of D counts the items as shown.
        EXPECT_EQ(f.SendMessage(WM_MENUCHAR, MAKEWPARAM('d', MF_POPUP), reinterpret_cast<LPARAM>(menu)),
            MAKELRESULT(2, MNC_EXECUTE));
        // B is not in the popup now, so its mnemonic finds nothing and the answer is 0, which
        // leaves the menu as it is. D answers with index 2, its place in the shortened popup,
        // although it stands at 5 in the full menu.
        EXPECT_EQ(f.SendMessage(WM_MENUCHAR, MAKEWPARAM('b', MF_POPUP), reinterpret_cast<LPARAM>(menu)), 0);
    });
    // Restored on reset: order, texts and plain items again.
    m.Reset(TRUE);
    // The items come back at their old positions and the second separator returns between Gamma
    // and Delta, while the expand item is gone.
    EXPECT_EQ(Ids(menu), (std::vector<UINT> { kA, 0, kB, kC, 0, kD }));
    char text[32] = "";
    ::GetMenuString(menu, 2, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Beta");

    // A leading separator goes too.
    HMENU lead = ::CreatePopupMenu();
    ::AppendMenu(lead, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(lead, MF_STRING, kA, "A");
    // Neither item of this popup is rarely used, yet it gets the expand item as well; kB and kC
    // are still hidden in the manager at this point.
    TrackWith(f, lead, 100, 100, [&](HWND) { EXPECT_EQ(Ids(lead), (std::vector<UINT> { kA, kMenuExpandCommand })); });
    m.Reset(TRUE);
    EXPECT_EQ(Ids(lead), (std::vector<UINT> { 0, kA }));
    // With nothing rarely used a popup shows every item and no expand item.
    m.ShowCommand(kB);
    // Both commands must be shown again before the next opening, because the popup's items are
    // chosen when it opens.
    m.ShowCommand(kC);
    TrackWith(f, menu, 100, 100, [&](HWND) { EXPECT_EQ(Ids(menu), (std::vector<UINT> { kA, 0, kB, kC, 0, kD })); });
    m.Reset(TRUE);
    ::DestroyMenu(lead);
    ::DestroyMenu(menu);
}

// Submenus are marked by handle, not by command. Restoring one puts a copy with its own handle
// into the menu, so the mark has to follow the copy or the submenu would stay visible from the
// second opening on.
TEST(BitmapMenu, ARarelyUsedSubmenuIsHiddenAgainAfterItWasRestored)
{
    SkinnedUikitApp a;
    CUikitFrame& f = *a.frame;
    CFrameMenuManager& m = f.m_menuManager;
    HMENU menu = ::CreatePopupMenu();
    HMENU sub = ::CreatePopupMenu();
    ::AppendMenu(sub, MF_STRING, kC, "C");
    ::AppendMenu(menu, MF_STRING, kA, "A");
    ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub");
    ::AppendMenu(menu, MF_STRING, kB, "B");
    m.HideSubmenu(sub);
    // One round would pass even if the mark were lost on restoring; the second one hides the copy
    // made in the first.
    for (int round = 0; round < 2; ++round) {
        TrackWith(f, menu, 100, 100, [&](HWND) {
            EXPECT_EQ(Ids(menu), (std::vector<UINT> { kA, kB, kMenuExpandCommand })) << "round " << round;
        });
        m.Reset(TRUE);
        // Three items mean that the submenu is back and the expand item is gone, so position 1 can
        // be read below.
        ASSERT_EQ(::GetMenuItemCount(menu), 3);
        // The submenu is fetched from the menu again because sub is the handle from before the
        // copy and must not be used any more.
        const HMENU back = ::GetSubMenu(menu, 1);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(::GetMenuItemID(back, 0), kC);
        EXPECT_FALSE(m.IsSubmenuShown(back)); // the mark moved to the copy
    }
    ::DestroyMenu(menu);
}

// Counts 0x8075 on its way to the frame's own procedure.
struct ChangeSpy {
    // Passes every message on, counted or not, so the frame behaves as if it were not subclassed.
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg == kMenuRecentlyUsedChanged)
            ++count;
        return ::CallWindowProc(old, h, msg, wp, lp);
    }
    // A window procedure gets no pointer to an object, so the state is static. The previous
    // procedure must be stored here before the window receives its next message.
    static inline WNDPROC old = nullptr;
    static inline int count = 0;
};

// The command is hidden only while its popup is open, which is the way to have a rarely used item
// on screen that can be chosen without the expand item.
TEST(BitmapMenu, ChoosingARarelyUsedCommandMakesItRecentlyUsedAndTellsTheFrameOnce)
{
    SkinnedUikitApp a;
    CUikitFrame& f = *a.frame;
    CFrameMenuManager& m = f.m_menuManager;
    // Commands the frame handles: the others are grayed and cannot be chosen.
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, ID_FILE_NEW, "&New");
    ::AppendMenu(menu, MF_STRING, ID_VIEW_DEVICE_LIST, "&Device list");
    const size_t hooks = win::HandleTable::Instance().LiveCount(win::HandleKind::Hook);
    // The counter is static and outlives a single test, so it is cleared before the spy goes in.
    ChangeSpy::count = 0;
    ChangeSpy::old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(f.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChangeSpy::Proc)));
    ScriptModalStep("menu", [&](win::ModalLoop&) {
        // Hiding the command any earlier would take it out of the popup, and the second Down would
        // land on another item.
        m.HideCommand(ID_VIEW_DEVICE_LIST); // rarely used, but shown in this popup
        // The first Down selects New and the second Device list, which Return then chooses.
        Input::Key(VK_DOWN);
        Input::Key(VK_DOWN);
        Input::Key(VK_RETURN);
    });
    ::TrackPopupMenu(menu, 0, 100, 100, 0, f.m_hWnd, nullptr);
    Pump();
    ::SetWindowLongPtr(f.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ChangeSpy::old));
    // The log proves that the command itself still reached the frame, once, and that New was not
    // run on the way.
    EXPECT_EQ(f.m_log, std::vector<std::string> { "device list" });
    EXPECT_TRUE(m.IsCommandShown(ID_VIEW_DEVICE_LIST));
    EXPECT_EQ(ChangeSpy::count, 1);
    EXPECT_EQ(win::HandleTable::Instance().LiveCount(win::HandleKind::Hook), hooks);
    m.Reset(TRUE);
    ::DestroyMenu(menu);
}

TEST(BitmapMenu, RecentlyUsedSubmenusAreSavedAndLoadedAndDamagedStateIsIgnored)
{
    SkinnedUikitApp a;
    CUikitFrame& f = *a.frame;
    CFrameMenuManager& m = f.m_menuManager;
    HMENU root = ::GetMenu(f.m_hWnd);
    HMENU view = ::GetSubMenu(root, 1);
    m.HideSubmenu(view);
    // The state is stored under the name passed in lParam, for the menu passed in wParam.
    f.SendMessage(kMenuSaveRecentlyUsed, reinterpret_cast<WPARAM>(root), reinterpret_cast<LPARAM>("Test"));
    // The mark is reversed after saving, so that only a load that really works can bring it back.
    m.ShowSubmenu(view);
    f.SendMessage(kMenuLoadRecentlyUsed, 0, reinterpret_cast<LPARAM>("Test")); // wParam 0: nothing
    EXPECT_TRUE(m.IsSubmenuShown(view));
    f.SendMessage(kMenuLoadRecentlyUsed, reinterpret_cast<WPARAM>(root), reinterpret_cast<LPARAM>("Test"));
    EXPECT_FALSE(m.IsSubmenuShown(view));

    // An absurd count in the stored bytes, and a truncated record: ignored, the state stays.
    for (const std::vector<BYTE>& bytes : { std::vector<BYTE> { 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0 },
             std::vector<BYTE> { 1, 0, 0, 0, 1, 0 } }) {
        // Read as little-endian numbers, the first block claims 2147483647 entries with four bytes
        // following, and the second claims one entry with only two bytes following.
        a.app.WriteProfileBinary("Test_RecentlyUsedSubmenuItems", "RUContents", const_cast<BYTE*>(bytes.data()),
            static_cast<UINT>(bytes.size()));
        // The stored size disagrees with the data as well: the two blocks are 8 and 6 bytes long,
        // so a reader that relied on this number would run past their end.
        a.app.WriteProfileInt("Test_RecentlyUsedSubmenuItems", "RUItemsDataSize", 999999);
        f.SendMessage(kMenuLoadRecentlyUsed, reinterpret_cast<WPARAM>(root), reinterpret_cast<LPARAM>("Test"));
        // The submenu was hidden by the good load above. A load that cleared the state before
        // checking the bytes would show it again and fail here.
        EXPECT_FALSE(m.IsSubmenuShown(view));
    }
    // Commands round-trip through an archive.
    m.HideCommand(kA);
    m.HideCommand(kD);
    CMemFile file;
    {
        // The inner scope matters: the archive writes out its buffer when it is destroyed, which
        // has to happen before the file is rewound and read.
        CArchive ar(&file, CArchive::store);
        m.SaveHiddenCommands(ar);
    }
    // Both commands are made visible again, so the checks at the end depend on what the archive
    // brings back.
    m.ShowCommand(kA);
    m.ShowCommand(kD);
    // Storing left the file position behind the data, and loading starts from the current
    // position.
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        m.LoadHiddenCommands(ar);
    }
    EXPECT_FALSE(m.IsCommandShown(kA));
    EXPECT_FALSE(m.IsCommandShown(kD));
}

TEST(BitmapMenu, ItemsMeasureWithTheOfficeMetrics)
{
    SkinnedUikitApp a;
    CUikitFrame& f = *a.frame;
    HMENU plain = ::CreatePopupMenu();
    ::AppendMenu(plain, MF_STRING, kA, "&Alpha");
    HMENU withShortcut = ::CreatePopupMenu();
    ::AppendMenu(withShortcut, MF_STRING, kA, "&Alpha\tCtrl+A");
    ::AppendMenu(withShortcut, MF_SEPARATOR, 0, nullptr);
    struct Measured {
        int width = 0;
        std::vector<UINT> heights;
        int textWidth = 0;
        int shortcut = 0;
        int textHeight = 0;
    };
    // Opens the menu once and collects the answers while it is open, since the wrapper exists only
    // after the manager has seen the popup.
    auto measure = [&](HMENU menu) {
        Measured out;
        TrackWith(f, menu, 100, 100, [&](HWND) {
            auto* pMenu = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(menu));
            ASSERT_NE(pMenu, nullptr);
            out.textWidth = pMenu->GetTextWidth();
            out.shortcut = pMenu->GetShortcutWidth();
            out.textHeight = pMenu->GetTextHeight();
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
                const MEASUREITEMSTRUCT mis = MeasureAt(*pMenu, i);
                // Each pass overwrites the width, so the last item's answer remains. In
                // withShortcut that is the separator, which means that the check on s.width holds
                // the separator to the full menu width.
                out.width = static_cast<int>(mis.itemWidth);
                out.heights.push_back(mis.itemHeight);
            }
            // Below the last item nothing is hit.
            EXPECT_EQ(pMenu->HitTestItem(CPoint(5, 1000)), -1);
            // The optional argument tells in which half of the item the point lies; y = 1 is close
            // to the top of the first item, so it must come back TRUE.
            BOOL upper = FALSE;
            EXPECT_EQ(pMenu->HitTestItem(CPoint(5, 1), &upper), 0);
            EXPECT_TRUE(upper);
        });
        return out;
    };
    const Measured p = measure(plain);
    const Measured s = measure(withShortcut);
    // 3 left margin, 16 image column, 15 gap, 6 right margin; 12 more before a shortcut text.
    EXPECT_EQ(p.width, p.textWidth + 6 + 15 + 16 + 3);
    // The fixed parts add up to 40. With a text 30 wide and a shortcut 35 wide, the plain menu is
    // 70 wide and this one 30 + 40 + 35 + 12 = 117.
    EXPECT_EQ(s.width, s.textWidth + 6 + 15 + 16 + 3 + s.shortcut + 12);
    // The taller of text and image decides. The image side gives 22, so a text height of up to 12
    // changes nothing, while 13 makes the item 23 high.
    EXPECT_EQ(p.heights[0], static_cast<UINT>(std::max(p.textHeight + 10, 16 + 2 + 4)));
    EXPECT_EQ(s.heights[1], 3u); // separator
    f.m_menuManager.Reset(TRUE);
    ::DestroyMenu(plain);
    ::DestroyMenu(withShortcut);
}

TEST(BitmapMenu, TheOfficePopupIsGrownFramedAndShadowedFromTheDesktopBehindIt)
{
    SkinnedUikitApp a;
    CUikitFrame& f = *a.frame;
    HMENU menu = MakeGroupMenu();
    CRect window;
    CRect client;
    // Far right, over the bare desktop (the frame is 800 wide).
    const POINT at { 1000, 300 };
    // Sampled before the popup opens and well away from it. The shadow checks compare against this
    // single colour, so they rely on a plain desktop behind the popup.
    const COLORREF desktop = testsupport::DesktopPixel(POINT { 1200, 700 });
    TrackWith(f, menu, at.x, at.y, [&](HWND popup) {
        ASSERT_NE(popup, nullptr);
        ::GetWindowRect(popup, &window);
        // The size the menu would have without decoration. The window is 4 pixels larger each way,
        // which is the width of the shadow strip on the right and at the bottom.
        const SIZE natural = win::menu::MeasurePopup(menu, f.m_hWnd);
        EXPECT_EQ(window.Width(), natural.cx + 4);
        EXPECT_EQ(window.Height(), natural.cy + 4);
        POINT origin { 0, 0 };
        ::ClientToScreen(popup, &origin);
        EXPECT_EQ(origin.x - window.left, 3);
        EXPECT_EQ(origin.y - window.top, 3);
        auto* pScheme = dynamic_cast<CSkinColorScheme*>(
            dynamic_cast<CUISkinnedApp*>(AfxGetApp())->GetCurrentSkin());
        ASSERT_NE(pScheme, nullptr);
        // Takes coordinates from the window's top left corner but reads what the desktop shows, so
        // the result includes the shadow and the border.
        auto px = [&](int x, int y) { return testsupport::DesktopPixel(POINT { window.left + x, window.top + y }); };
        const int W = window.Width();
        const int H = window.Height();
        EXPECT_EQ(px(0, 20), pScheme->GetMenuBorderColor());
        // The shadow fills columns W - 4 to W - 1, which puts the right border at W - 5 and the
        // last column of the menu itself at W - 6.
        EXPECT_EQ(px(W - 5, 20), pScheme->GetMenuBorderColor());
        EXPECT_EQ(px(1, 20), pScheme->GetToolbarBackgroundColor()); // the gutter runs through the border
        EXPECT_EQ(px(W - 6, 20), pScheme->GetMenuBackgroundColor());
        // The right shadow: top four rows untouched, then the fade-in, then 15k darker, k = 1 outermost.
        for (int k = 1; k <= 4; ++k) {
            for (int y = 0; y <= 3; ++y)
                EXPECT_EQ(px(W - k, y), desktop) << k << "," << y;
            EXPECT_EQ(px(W - k, 4), Darken(desktop, 3 * k));
            // Row 4 is darkened by 3k and row 7 by 12k, on the way to the full 15k. In the
            // innermost column, k = 4, that is 12, 48 and 60: a channel of 200 becomes 191, then
            // 162, then 153.
            EXPECT_EQ(px(W - k, 7), Darken(desktop, 12 * k));
            EXPECT_EQ(px(W - k, 20), Darken(desktop, 15 * k));
            // The bottom strip follows the same rule with k counted upwards from the lower edge.
            // Column 20 is far enough from the corner to be at full strength.
            EXPECT_EQ(px(20, H - k), Darken(desktop, 15 * k));
        }
        // A second frame paint after the pixels behind changed replays the same shadow.
        const COLORREF before = px(W - 4, 20);
        // A window DC also covers the area outside the client, so the pixel can be overwritten
        // inside the shadow. Were the shadow worked out again from the screen, the repaint would
        // darken this new colour instead of restoring the old one.
        HDC screen = ::GetWindowDC(popup);
        ::SetPixel(screen, W - 4, 20, RGB(1, 2, 3));
        ::ReleaseDC(popup, screen);
        ::SendMessage(popup, WM_NCPAINT, 1, 0);
        EXPECT_EQ(px(W - 4, 20), before);
        // WM_PRINT composes border, client and shadow into one image.
        HDC memory = ::CreateCompatibleDC(nullptr);
        HBITMAP bitmap = ::CreateBitmap(W, H, 1, 32, nullptr);
        // The old object is kept because the bitmap has to be selected out of the DC before it can
        // be deleted.
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::SendMessage(popup, WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_NONCLIENT | PRF_CLIENT);
        // The printed border is compared with the system's button shadow colour, whereas the
        // border on screen was compared with the scheme's own border colour.
        EXPECT_EQ(::GetPixel(memory, 0, 20), ::GetSysColor(COLOR_BTNSHADOW));
        // The screen pixel already carries the shadow, so printing darkens it a second time. A
        // desktop channel of 200 shows as 188 on screen and prints as 177.
        EXPECT_EQ(::GetPixel(memory, W - 1, 20), Darken(px(W - 1, 20), 15)); // sampled from what shows there now
        EXPECT_EQ(::GetPixel(memory, 10, 5), px(10, 5)); // the client, at (3, 3)
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
    });
    f.m_menuManager.Reset(TRUE);
    ::DestroyMenu(menu);
}

TEST(BitmapMenu, UnderClassicPopupsKeepTheirNaturalSize)
{
    SkinnedUikitApp a;
    // The skin is switched before the menu is opened, so the popup is measured and created under
    // Classic from the start.
    a.app.SetCurrentSkin("Classic");
    CUikitFrame& f = *a.frame;
    HMENU menu = MakeGroupMenu();
    TrackWith(f, menu, 100, 100, [&](HWND popup) {
        CRect window;
        ::GetWindowRect(popup, &window);
        // No 4 pixels are added here, unlike under the Office look.
        EXPECT_EQ(window.Width(), win::menu::MeasurePopup(menu, f.m_hWnd).cx);
    });
    f.m_menuManager.Reset(TRUE);
    ::DestroyMenu(menu);
}

TEST(BitmapMenu, CascadingPopupsLeaveNoCacheNoGdiObjectAndDeadWrappersGo)
{
    SkinnedUikitApp a;
    CUikitFrame& f = *a.frame;
    HMENU menu = ::CreatePopupMenu();
    HMENU sub = ::CreatePopupMenu();
    ::AppendMenu(sub, MF_STRING, kB, "Inner");
    ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Sub");
    ::AppendMenu(menu, MF_STRING, kA, "A");
    // Down selects the Sub item and Right opens its popup. The first Esc closes only the submenu
    // and the second one the menu, so the loop ends with nothing chosen.
    auto cycle = [&] {
        ScriptModalStep("menu", [&](win::ModalLoop&) {
            Input::Key(VK_DOWN);
            Input::Key(VK_RIGHT); // opens the submenu
            Input::Key(VK_ESCAPE);
            Input::Key(VK_ESCAPE);
        });
        ::TrackPopupMenu(menu, 0, 100, 100, 0, f.m_hWnd, nullptr);
        Pump();
    };
    // One cycle runs before the count is taken, so objects created once and kept do not show up as
    // a leak.
    cycle();
    const size_t gdi = win::HandleTable::Instance().LiveCount(win::HandleKind::GdiObject);
    // Repeating the cycle makes a small loss visible: one object lost per cycle would raise the
    // count by 30.
    for (int i = 0; i < 30; ++i)
        cycle();
    EXPECT_EQ(win::HandleTable::Instance().LiveCount(win::HandleKind::GdiObject), gdi);
    // Both wrappers are still attached after the loops, but the pixels saved for the shadows must
    // have been released when the popups closed.
    for (CUIBitmapMenu* pMenu : { dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(menu)),
             dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(sub)) }) {
        ASSERT_NE(pMenu, nullptr);
        EXPECT_TRUE(pMenu->GetShadowCaches().empty());
    }
    // A wrapped popup destroyed behind the manager's back: its wrapper goes at the next opening.
    const int wrapped = f.m_menuManager.GetWrappedMenuCount();
    ::DeleteMenu(menu, 0, MF_BYPOSITION); // destroys sub
    ASSERT_FALSE(::IsMenu(sub));
    // Opening the parent again is what triggers the clean-up. Only the dead submenu's wrapper
    // goes, so the count drops by exactly one, and the parent keeps its own.
    TrackWith(f, menu, 100, 100, [&](HWND) { EXPECT_EQ(Ids(menu), (std::vector<UINT> { kA })); });
    EXPECT_EQ(f.m_menuManager.GetWrappedMenuCount(), wrapped - 1);
    f.m_menuManager.Reset(TRUE);
    ::DestroyMenu(menu);
}

TEST(BitmapMenu, ThePrivateClassicPainterOutlivesTheMenuThatDeletedIt)
{
    // No skinned application: every bitmap menu paints with the shared private painter.
    auto* first = new CUIBitmapMenu;
    // This menu is still alive when the first one is deleted, and it has to be able to paint
    // afterwards.
    CUIBitmapMenu second;
    ASSERT_NE(CUIBitmapMenu::GetMenuSkin(), nullptr);
    delete first; // deletes the shared painter
    // The painter is asked for again after the deletion. A pointer taken before it would refer to
    // the deleted object.
    const MenuSkinMetrics* m = CUIBitmapMenu::GetMenuSkin()->GetMetrics();
    EXPECT_EQ(m->nSeparatorHeight, 8);
}

TEST(BitmapMenu, DroppedCommandBlocksInsertTheirChainAndTruncatedOnesAreRefused)
{
    SkinnedUikitApp a;
    // Builds a block in the dropped format: for each record the ID, the text with its final zero,
    // the number -1, an empty string and the link. Numbers take four bytes, lowest byte first, so
    // a record with a one-letter text is 4 + 2 + 4 + 1 + 4 = 15 bytes long.
    auto block = [](const std::vector<std::tuple<int, std::string, DWORD>>& records) {
        std::vector<BYTE> bytes;
        auto put = [&](DWORD v) {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
        };
        for (const auto& [id, text, link] : records) {
            put(static_cast<DWORD>(id));
            bytes.insert(bytes.end(), text.begin(), text.end());
            bytes.push_back(0);
            put(static_cast<DWORD>(-1));
            bytes.push_back(0);
            put(link);
        }
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(::GlobalLock(h), bytes.data(), bytes.size());
        ::GlobalUnlock(h);
        // The exact byte count is returned with the handle, so that the test can cut the block at
        // chosen places.
        return std::pair { h, bytes.size() };
    };
    CUIBitmapMenu target;
    target.CreatePopupMenu();
    ::AppendMenu(target.m_hMenu, MF_STRING, kA, "A");
    // [Popup "P" (link 1) -> [B (1), C (2)], D (0)]
    auto [good, size] = block({ { -1, "P", 1 }, { static_cast<int>(kB), "B", 1 }, { static_cast<int>(kC), "C", 2 },
        { static_cast<int>(kD), "D", 0 } });
    // The links give the nesting: P's 1 leads into its popup, B's 1 on to C, C's 2 back out to D,
    // and D's 0 ends the chain. The block still belongs to the caller after the call and is used
    // again below.
    EXPECT_TRUE(target.InsertDroppedItems(good, target.m_hMenu, 1));
    // The chain goes in at position 1, behind A. The popup counts as a single item here and
    // reports -1.
    EXPECT_EQ(Ids(target.m_hMenu), (std::vector<UINT> { kA, static_cast<UINT>(-1), kD }));
    const HMENU popup = ::GetSubMenu(target.m_hMenu, 1);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Ids(popup), (std::vector<UINT> { kB, kC }));
    // The same block cut short anywhere inserts nothing.
    std::vector<BYTE> bytes(size);
    std::memcpy(bytes.data(), ::GlobalLock(good), size);
    ::GlobalUnlock(good);
    // The block is 60 bytes long, so the cuts fall at 3, inside the first ID; at 6, right after
    // the first text; at 30, exactly between two records while the chain still promises more; and
    // at 59, one byte short of the last link.
    for (size_t cut : { size_t { 3 }, size_t { 6 }, size / 2, size - 1 }) {
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, cut);
        std::memcpy(::GlobalLock(h), bytes.data(), cut);
        ::GlobalUnlock(h);
        EXPECT_FALSE(target.InsertDroppedItems(h, target.m_hMenu, 0)) << cut;
        ::GlobalFree(h);
    }
    // Still A, P and D: a refused block must not leave behind the records that could be read
    // before the cut.
    EXPECT_EQ(::GetMenuItemCount(target.m_hMenu), 3);
    ::GlobalFree(good);
}

TEST(BitmapMenu, DragDataTakesABitmapMenusTextsFromItsRecords)
{
    SkinnedUikitApp a;
    CUikitFrame& f = *a.frame;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, ID_FILE_NEW, "&New\tCtrl+N");
    // The step is empty because opening the menu is enough: it makes the manager wrap the menu and
    // store the texts in records.
    TrackWith(f, menu, 100, 100, [&](HWND) {});
    ASSERT_NE(dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(menu)), nullptr);
    // The item's own string goes stale; the record holds the text the menu shows.
    MENUITEMINFO info {};
    info.cbSize = sizeof info;
    // Only the string is replaced, so the item keeps its owner-draw type and the pointer to its
    // record.
    info.fMask = MIIM_STRING;
    char stale[] = "Stale";
    info.dwTypeData = stale;
    ::SetMenuItemInfo(menu, 0, TRUE, &info);
    std::unique_ptr<COleDataSource> source(CMFCToolBar::CreateCommandButtonData("Menu", -1, -1, 0, menu));
    const HGLOBAL hData = source->FindGlobalData(CMFCToolBar::GetCommandButtonFormat());
    ASSERT_NE(hData, nullptr);
    const auto* p = static_cast<const BYTE*>(::GlobalLock(hData));
    // The records are read before the memory is unlocked, since p is valid only while the lock is
    // held.
    const auto records = CommandButtonDragData::Read(p, ::GlobalSize(hData));
    ::GlobalUnlock(hData);
    // The button that holds the menu comes first and its single item second, so the item's text is
    // at index 1.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].strText, "&New\tCtrl+N");
    f.m_menuManager.Reset(TRUE);
    ::DestroyMenu(menu);
}

// Draws every item of a wrapped menu stacked from the top of a 220-pixel-wide memory bitmap, through the menu's
// own DrawItem; pixels are read back with At.
struct DrawnMenu {
    // The order of these members matters: they are initialised as declared, and old needs both the
    // DC and the bitmap.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateBitmap(220, 400, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    std::vector<CRect> items;
    // The menu must already be wrapped, because the records are taken from its item data. All its
    // items together must fit into the 400 rows of the bitmap.
    DrawnMenu(CUIBitmapMenu& menu)
    {
        int top = 0;
        for (int i = 0; i < ::GetMenuItemCount(menu.m_hMenu); ++i) {
            const MEASUREITEMSTRUCT mis = MeasureAt(menu, i);
            DRAWITEMSTRUCT dis {};
            dis.CtlType = ODT_MENU;
            dis.itemID = mis.itemID;
            dis.itemAction = ODA_DRAWENTIRE;
            dis.hDC = dc;
            // Each item starts where the one above ended: with heights of 22 the first covers rows
            // 0 to 21 and the second rows 22 to 43.
            dis.rcItem = RECT { 0, top, 220, top + static_cast<int>(mis.itemHeight) };
            dis.itemData = mis.itemData;
            menu.DrawItem(&dis);
            items.emplace_back(dis.rcItem);
            top += static_cast<int>(mis.itemHeight);
        }
    }
    ~DrawnMenu()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    // A point outside the bitmap gives CLR_INVALID, which matches no real colour.
    COLORREF At(int x, int y) const { return ::GetPixel(dc, x, y); }
};

// The frame's manager wraps menu; then the commands in rare become rarely used, so they are drawn, not hidden.
CUIBitmapMenu* WrapThenHide(CUikitFrame& f, HMENU menu, std::initializer_list<UINT> rare)
{
    // Calls the manager's handler directly, as if the popup were opening, so the menu gets wrapped
    // without a modal loop.
    f.m_menuManager.OnInitMenuPopup(CMenu::FromHandle(menu), 0, FALSE);
    // Hiding has to come after wrapping. The other way round, the items would have been taken out
    // of the menu and there would be nothing to draw.
    for (UINT nID : rare)
        f.m_menuManager.HideCommand(nID);
    // Null if the manager did not wrap the menu, so callers check the result before they draw.
    return dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(menu));
}

TEST(BitmapMenu, ClassicDithersRarelyUsedItemsWithEdgesTowardsTheShownOnes)
{
    SkinnedUikitApp a;
    a.app.SetCurrentSkin("Classic");
    CUikitFrame& f = *a.frame;
    HMENU menu = ::CreatePopupMenu();
    for (UINT nID : { kA, kB, kC, kD })
        ::AppendMenu(menu, MF_STRING, nID, "Item");
    CUIBitmapMenu* pMenu = WrapThenHide(f, menu, { kB, kC });
    ASSERT_NE(pMenu, nullptr);
    const DrawnMenu d(*pMenu);
    const COLORREF menuColor = ::GetSysColor(COLOR_MENU);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // If the two colours were the same, a dithered item could not be told from a plain one.
    ASSERT_NE(menuColor, light);
    // A shown item is plain; a rarely used one a checkerboard of the menu colour and the highlight.
    const int x = 150;
    EXPECT_EQ(d.At(x, d.items[0].CenterPoint().y), menuColor);
    EXPECT_EQ(d.At(x + 1, d.items[0].CenterPoint().y), menuColor);
    for (int i : { 1, 2 }) {
        const int y = d.items[static_cast<size_t>(i)].CenterPoint().y;
        // The pattern may start with either colour, so only the relation is checked: the
        // neighbours to the right and below differ, and the diagonal one is equal.
        const COLORREF p = d.At(x, y);
        EXPECT_TRUE(p == menuColor || p == light) << i;
        EXPECT_NE(d.At(x + 1, y), p) << i;
        EXPECT_NE(d.At(x, y + 1), p) << i;
        EXPECT_EQ(d.At(x + 1, y + 1), p) << i;
    }
    // Beta, below a shown item, has the shadow line on top; Gamma, above one, the light line at its bottom; none
    // between the two.
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // Two neighbouring columns are read for every edge, since a single dithered pixel could match
    // the line's colour by chance.
    for (int dx = 0; dx < 2; ++dx) {
        EXPECT_EQ(d.At(x + dx, d.items[1].top), shadow);
        EXPECT_NE(d.At(x + dx, d.items[1].bottom - 1), shadow);
        EXPECT_EQ(d.At(x + dx, d.items[2].bottom - 1), light);
        EXPECT_NE(d.At(x + dx, d.items[2].top), shadow);
    }
    // Two neighbouring pixels on the last row of Beta must show both colours; a drawn line would
    // give just one.
    std::set<COLORREF> seam { d.At(x, d.items[1].bottom - 1), d.At(x + 1, d.items[1].bottom - 1) };
    EXPECT_EQ(seam, (std::set<COLORREF> { menuColor, light })); // still dithered
    f.m_menuManager.Reset(TRUE);
    ::DestroyMenu(menu);
}

TEST(BitmapMenu, Office2003DarkensTheGutterOfRarelyUsedItems)
{
    SkinnedUikitApp a;
    a.app.SetCurrentSkin("Office 2003");
    CUikitFrame& f = *a.frame;
    HMENU menu = ::CreatePopupMenu();
    for (UINT nID : { kA, kB })
        ::AppendMenu(menu, MF_STRING, nID, "Item");
    CUIBitmapMenu* pMenu = WrapThenHide(f, menu, { kB });
    ASSERT_NE(pMenu, nullptr);
    const DrawnMenu d(*pMenu);
    // With images 16 wide the gutter ends at 19, so the samples below lie at 2, 9 and 17.
    const int gutterRight = pMenu->GetImageWidth() + 3;
    // Allows a difference of 1 in each channel, because scaling by a fraction may round either
    // way.
    auto near = [](COLORREF got, COLORREF want) {
        return std::abs(GetRValue(got) - GetRValue(want)) <= 1 && std::abs(GetGValue(got) - GetGValue(want)) <= 1
            && std::abs(GetBValue(got) - GetBValue(want)) <= 1;
    };
    for (int x : { 2, gutterRight / 2, gutterRight - 2 }) {
        SCOPED_TRACE(x);
        // Both items are read in the same column, so a gutter whose colour changes from left to
        // right does not disturb the comparison.
        const COLORREF shown = d.At(x, d.items[0].CenterPoint().y);
        const COLORREF rare = d.At(x, d.items[1].CenterPoint().y);
        EXPECT_NE(shown, rare);
        EXPECT_TRUE(near(rare, CSkinXP::ScaleColor(shown, 0.93f, 0.93f, 0.93f)))
            << std::hex << rare << " from " << shown;
    }
    // Beyond the gutter both items have the menu's background.
    EXPECT_EQ(d.At(200, d.items[0].CenterPoint().y), d.At(200, d.items[1].CenterPoint().y));
    f.m_menuManager.Reset(TRUE);
    ::DestroyMenu(menu);
}

TEST(BitmapMenu, TheExpandItemOfABarMenuShowsEveryItemInPlaceUntilTheLoopEnds)
{
    SkinnedUikitApp a;
    CUikitFrame& f = *a.frame;
    CFrameMenuManager& m = f.m_menuManager;
    // This is the frame's own File menu, so it belongs to the frame and is not destroyed here.
    // With the two items added it reads New, Alpha, Beta.
    HMENU file = ::GetSubMenu(::GetMenu(f.m_hWnd), 0);
    ::AppendMenu(file, MF_STRING, kA, "&Alpha");
    ::AppendMenu(file, MF_STRING, kB, "&Beta");
    m.HideCommand(kA);
    for (const bool mouse : { false, true }) {
        SCOPED_TRACE(mouse ? "mouse" : "keyboard");
        const size_t hooks = win::HandleTable::Instance().LiveCount(win::HandleKind::Hook);
        std::vector<UINT> first, expanded;
        // Two steps are queued before Alt+F opens the menu. The first chooses the expand item, and
        // the second looks at the menu after it has opened again.
        testsupport::ScriptModalStep("menu", [&](win::ModalLoop&) {
            first = Ids(file);
            EXPECT_TRUE(m.AreHooksInstalled());
            if (mouse) {
                const HWND popup = PopupWindowOf(file);
                ASSERT_NE(popup, nullptr);
                RECT item {};
                ::GetMenuItemRect(f.m_hWnd, file, static_cast<UINT>(::GetMenuItemCount(file) - 1), &item);
                // The expand item is the last one, so the click goes to the middle of the last
                // item's rectangle, which is in screen coordinates.
                Input::Click(POINT { (item.left + item.right) / 2, (item.top + item.bottom) / 2 });
            } else {
                Input::Key(VK_UP); // from the first item round to the last: the expand item
                Input::Key(VK_RETURN);
            }
        });
        testsupport::ScriptModalStep("menu", [&](win::ModalLoop&) {
            expanded = Ids(file);
            EXPECT_NE(PopupWindowOf(file), nullptr); // open again
            // A menu opened from the bar needs two Esc keys: one closes the popup, the other
            // leaves the menu bar.
            Input::Key(VK_ESCAPE);
            Input::Key(VK_ESCAPE);
        });
        Input::Chord("Alt+F");
        Pump();
        EXPECT_EQ(first, (std::vector<UINT> { ID_FILE_NEW, kB, kMenuExpandCommand }));
        EXPECT_EQ(expanded, (std::vector<UINT> { ID_FILE_NEW, kA, kB }));
        // After the loop the full list is still there although Reset was not called: the expand
        // item was replaced by the real items in place.
        EXPECT_EQ(Ids(file), (std::vector<UINT> { ID_FILE_NEW, kA, kB }));
        EXPECT_EQ(f.m_log, std::vector<std::string> {}); // the expand item ran no command
        EXPECT_EQ(win::HandleTable::Instance().LiveCount(win::HandleKind::Hook), hooks);
        // Alpha stays rarely used: the next opening hides it again.
        std::vector<UINT> again;
        testsupport::ScriptModalStep("menu", [&](win::ModalLoop&) {
            again = Ids(file);
            Input::Key(VK_ESCAPE);
            Input::Key(VK_ESCAPE);
        });
        Input::Chord("Alt+F");
        Pump();
        EXPECT_EQ(again, (std::vector<UINT> { ID_FILE_NEW, kB, kMenuExpandCommand }));
    }
}

TEST(BitmapMenu, TheHooksGoHoweverTheLoopEndsAndATopmostWindowChangesNothing)
{
    SkinnedUikitApp a;
    CUikitFrame& f = *a.frame;
    const char* const endings[] = { "command", "escape", "click outside", "focus loss", "cancel mode" };
    for (const std::string ending : endings) {
        SCOPED_TRACE(ending);
        // The frame is shared by all endings, so entries from the round before must go.
        f.m_log.clear();
        CWnd other;
        ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "Other", WS_POPUP | WS_CAPTION | WS_VISIBLE,
            CRect(900, 600, 1100, 700), nullptr, 0));
        // The other window may have become active when it was created, and the focus loss case
        // needs the frame to be active first.
        f.SetActiveWindow();
        CWnd tip;
        HMENU menu = ::CreatePopupMenu();
        ::AppendMenu(menu, MF_STRING, ID_FILE_NEW, "&New");
        ::AppendMenu(menu, MF_STRING, kA, "&Alpha");
        f.m_menuManager.HideCommand(kA);
        const size_t hooks = win::HandleTable::Instance().LiveCount(win::HandleKind::Hook);
        bool installed = false;
        testsupport::ScriptModalStep("menu", [&](win::ModalLoop&) {
            // A topmost tool tip over the popup is never taken for it.
            tip.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "", WS_POPUP, CRect(110, 110, 160, 130), nullptr, 0);
            // The tip is shown without activating it, since a change of activation could end the
            // menu loop before the chosen ending is tried.
            tip.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            // Selects New, so that Return has something to choose in the command case.
            Input::Key(VK_DOWN);
        });
        // The ending is a separate step, so that the loop can handle the Down key before it is
        // told to finish.
        testsupport::ScriptModalStep("menu", [&](win::ModalLoop&) {
            // Read before the ending, because afterwards the hooks are expected to be gone; it is
            // checked once the loop has returned.
            installed = f.m_menuManager.AreHooksInstalled();
            if (ending == "command")
                Input::Key(VK_RETURN);
            else if (ending == "escape")
                Input::Key(VK_ESCAPE);
            else if (ending == "click outside")
                Input::Click(Input::At(f.m_hWnd, 600, 400));
            else if (ending == "focus loss")
                other.SetActiveWindow();
            else
                f.SendMessage(WM_CANCELMODE);
        });
        ::TrackPopupMenu(menu, 0, 100, 100, 0, f.m_hWnd, nullptr);
        Pump();
        EXPECT_TRUE(installed);
        // No step may be left over. Otherwise the loop would have ended too early and the chosen
        // ending would not have been tried.
        EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
        EXPECT_EQ(PopupWindowOf(menu), nullptr);
        EXPECT_EQ(win::HandleTable::Instance().LiveCount(win::HandleKind::Hook), hooks);
        EXPECT_FALSE(f.m_menuManager.AreHooksInstalled());
        // Only Return runs a command. The other four endings must leave the log empty although New
        // was selected.
        EXPECT_EQ(f.m_log, ending == "command" ? std::vector<std::string> { "new" } : std::vector<std::string> {});
        f.m_menuManager.Reset(TRUE);
        ::DestroyMenu(menu);
        tip.DestroyWindow();
        other.DestroyWindow();
    }
}

} // namespace
