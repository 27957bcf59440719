// The shortcut bar's group list inside a real bar: item layout, places, scrolling by its buttons, presses and
// activation, hot tracking, index upkeep on deletion, the context menu, the item commands, info tips, and the
// group colours and gradients of the three painters.
#include "ShortcutBarHost.h"

#include "afx/Menu.h"
#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/PixelGrab.h"
#include "support/VirtualClock.h"
#include "uikit/skins/ShortcutBarSkin.h"
#include "win/shlwapi.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using sbtest::BarHost;
using testsupport::ClientPixel;
using testsupport::Input;
using testsupport::Pump;
using testsupport::VirtualClock;

namespace {

using sbtest::kIcon;
using sbtest::ListHost;

TEST(ShortcutList, LargeIconsStackDownwardsWithCentredIconCells)
{
    ListHost h(3);
    CRect client;
    h.list->GetClientRect(&client);
    ASSERT_EQ(client.Width(), 110);
    EXPECT_EQ(h.Rect(0, -1).top, 2);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CRect item = h.Rect(i, -1);
        const CRect icon = h.Rect(i, LVIR_ICON);
        const CRect label = h.Rect(i, LVIR_LABEL);
        if (i > 0) {
            EXPECT_EQ(item.top, h.Rect(i - 1, -1).bottom + 6);
        }
        EXPECT_EQ(icon, CRect(36, item.top, 36 + 38, item.top + 38));
        EXPECT_EQ(label.top, icon.bottom);
        EXPECT_EQ(label.bottom, item.bottom) << "one line of text";
        EXPECT_NEAR(label.left + label.right, 110, 1) << "centred";
        CRect both;
        both.UnionRect(icon, label);
        EXPECT_EQ(h.Rect(i, LVIR_BOUNDS), both);
        for (const int code : { LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL }) {
            CRect sent(code, 0, 0, 0);
            ASSERT_TRUE(h.list->SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sent)));
            EXPECT_EQ(sent, h.Rect(i, code));
        }
    }
    POINT position {};
    ASSERT_TRUE(h.list->GetItemPosition(0, &position));
    EXPECT_EQ(CPoint(position), CPoint(0, 2));
    EXPECT_EQ(ClientPixel(h.list->m_hWnd, 36 + 19, 2 + 19), kIcon) << "the image sits 3 pixels inside its cell";
}

TEST(ShortcutList, SmallIconsPutTheLabelBesideTheIcon)
{
    ListHost h(1);
    h.list->InsertItem(1, "No image", -1);
    ASSERT_TRUE(h.bar.SetGroupView(h.group, SCBV_SMALLICONS));
    const CRect icon = h.Rect(0, LVIR_ICON);
    EXPECT_EQ(icon.Size(), CSize(22, 22));
    EXPECT_EQ(h.Rect(0, LVIR_LABEL).left, icon.right);
    EXPECT_TRUE(h.Rect(1, LVIR_ICON).IsRectEmpty());
    EXPECT_EQ(h.Rect(1, LVIR_LABEL).left, 2) << "without an image the label starts 2 pixels from the left";
    // Views 0 and 3 are accepted and lay out nothing.
    ASSERT_TRUE(h.bar.SetGroupView(h.group, 3));
    EXPECT_TRUE(h.Rect(0, LVIR_BOUNDS).IsRectEmpty());
}

TEST(ShortcutList, ScrollButtonsScrollAnItemAtOnceThenOnTheTimer)
{
    ListHost h(8);
    EXPECT_TRUE(h.list->GetUpButtonRect().IsRectEmpty());
    ASSERT_FALSE(h.list->GetDownButtonRect().IsRectEmpty());
    EXPECT_EQ(h.list->GetDownButtonRect(), CRect(110 - 16, 212 - 2 - 16, 110, 212 - 2));
    EXPECT_FALSE(h.list->Scroll(0, -10)) << "nothing above the top";
    EXPECT_EQ(h.list->GetTopIndex(), 0);

    const POINT down = h.At(h.list->GetDownButtonRect().CenterPoint());
    Input::Press(down);
    Pump();
    EXPECT_EQ(h.list->GetTopIndex(), 1) << "one item at once";
    EXPECT_EQ(h.Rect(1, -1).top, 2);
    VirtualClock::Advance(199);
    EXPECT_EQ(h.list->GetTopIndex(), 1);
    VirtualClock::Advance(1);
    EXPECT_EQ(h.list->GetTopIndex(), 2) << "then every 200 ms while held";
    Input::Release(down);
    Pump();
    VirtualClock::Advance(1000);
    EXPECT_EQ(h.list->GetTopIndex(), 2);
    EXPECT_FALSE(h.list->GetUpButtonRect().IsRectEmpty()) << "the up button shows once scrolled";

    // Hovering on a button scrolls every 400 ms with SCBS_HOVERSCROLL.
    h.bar.SetBarStyle(SCBS_HOVERSCROLL);
    Input::Move(h.At(CPoint(40, 100)));
    Input::Move(down);
    Pump();
    EXPECT_EQ(h.list->GetTopIndex(), 3);
    VirtualClock::Advance(399);
    EXPECT_EQ(h.list->GetTopIndex(), 3);
    VirtualClock::Advance(1);
    EXPECT_EQ(h.list->GetTopIndex(), 4);
    Input::Move(h.At(CPoint(40, 100)));
    Pump();
    EXPECT_FALSE(h.list->IsScrolling()) << "a hover scroll stops when the cursor leaves its button";

    // Back up with the up button.
    h.bar.SetBarStyle(0);
    Input::Click(h.At(h.list->GetUpButtonRect().CenterPoint()));
    Pump();
    EXPECT_EQ(h.list->GetTopIndex(), 3);
}

TEST(ShortcutList, EnsureVisibleAndTheNearestItem)
{
    ListHost h(8);
    EXPECT_TRUE(h.list->EnsureVisible(7, FALSE));
    CRect client;
    h.list->GetClientRect(&client);
    EXPECT_LE(h.Rect(7, -1).bottom, client.bottom - 2);
    EXPECT_GE(h.Rect(7, -1).top, 2);
    EXPECT_TRUE(h.list->EnsureVisible(0, TRUE));
    EXPECT_EQ(h.Rect(0, -1).top, 2);

    const int gapY = h.Rect(0, -1).bottom + 3;
    for (const auto& [vk, expected] : { std::pair { VK_DOWN, 1 }, std::pair { VK_UP, 0 } }) {
        LVFINDINFO find {};
        find.flags = LVFI_NEARESTXY;
        find.pt = POINT { 10, gapY };
        find.vkDirection = static_cast<UINT>(vk);
        EXPECT_EQ(h.list->FindItem(&find, -1), expected);
    }
    LVFINDINFO onItem {};
    onItem.flags = LVFI_NEARESTXY;
    onItem.pt = POINT { 10, h.Rect(1, -1).top + 5 };
    EXPECT_EQ(h.list->FindItem(&onItem, -1), 1);
}

TEST(ShortcutList, PressThenReleaseOnTheSameItemActivatesIt)
{
    ListHost h(3);
    h.frame->notes.clear();
    Input::Press(h.IconOf(1));
    Pump();
    EXPECT_EQ(h.list->GetPressedItem(), 1);
    EXPECT_EQ(h.list->GetActiveItem(), -1);
    Input::Release(h.IconOf(1));
    Pump();
    EXPECT_EQ(h.list->GetActiveItem(), 1);
    const auto codes = h.frame->Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), SCBN_SELECTITEM), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), SCBN_ACTIVATEITEM), codes.end());

    Input::Press(h.IconOf(2));
    Input::Move(h.IconOf(0));
    Input::Release(h.IconOf(0));
    Pump();
    EXPECT_EQ(h.list->GetPressedItem(), 2);
    EXPECT_EQ(h.list->GetActiveItem(), 1) << "a release elsewhere activates nothing";

    // A refused activation keeps the old one.
    h.frame->answer = [](ShortcutBarNotifyBlock* b) { return b->hdr.code == SCBN_ACTIVATEITEM ? 1 : 0; };
    Input::Click(h.IconOf(0));
    Pump();
    EXPECT_EQ(h.list->GetActiveItem(), 1);
    h.frame->answer = nullptr;
}

TEST(ShortcutList, TheHotItemFollowsTheCursorAndTheActiveOneStaysSunken)
{
    ListHost h(3);
    h.bar.SetBarStyle(SCBS_SHOWACTIVE);
    Input::Move(h.IconOf(0));
    Pump();
    EXPECT_EQ(h.list->GetHotItem(), 0);
    const CRect icon0 = h.Rect(0, LVIR_ICON);
    const COLORREF bk = h.list->GetBkColor();
    const COLORREF light = CUIShortcutBar::ShiftColorChannels(bk, 64);
    const COLORREF dark = CUIShortcutBar::ShiftColorChannels(bk, -128);
    h.Repaint();
    EXPECT_EQ(ClientPixel(h.list->m_hWnd, icon0.left + 1, icon0.top + 10), light) << "raised while hot";
    EXPECT_EQ(ClientPixel(h.list->m_hWnd, icon0.right - 2, icon0.top + 10), dark);

    Input::Click(h.IconOf(1));
    Pump();
    EXPECT_EQ(h.list->GetHotItem(), 1);
    Input::Move(Input::At(h.frame->m_hWnd, 300, 200)); // off the bar
    Pump();
    VirtualClock::Advance(200);
    EXPECT_EQ(h.list->GetHotItem(), -1) << "the hot item clears once the cursor has left";
    h.Repaint();
    const CRect icon1 = h.Rect(1, LVIR_ICON);
    EXPECT_EQ(ClientPixel(h.list->m_hWnd, icon1.left + 1, icon1.top + 10), dark) << "the active item stays sunken";
    EXPECT_EQ(ClientPixel(h.list->m_hWnd, icon1.right - 2, icon1.top + 10), light);
    EXPECT_EQ(ClientPixel(h.list->m_hWnd, icon0.left + 1, icon0.top + 10), bk);
}

TEST(ShortcutList, DeletingItemsKeepsTheActiveAndHotIndexes)
{
    ListHost h(4);
    h.list->ActivateItem(2);
    h.list->SetHotItem(3);
    ASSERT_TRUE(h.list->DeleteItem(0));
    EXPECT_EQ(h.list->GetActiveItem(), 1);
    EXPECT_EQ(h.list->GetHotItem(), 2);
    ASSERT_TRUE(h.list->DeleteItem(1));
    EXPECT_EQ(h.list->GetActiveItem(), -1) << "deleting the active item clears it";
    EXPECT_EQ(h.list->GetHotItem(), 1);
    ASSERT_TRUE(h.list->DeleteItem(1));
    EXPECT_EQ(h.list->GetHotItem(), -1);
    h.list->InsertItem(0, "new", 0);
    h.list->ActivateItem(1);
    h.list->InsertItem(0, "newer", 0);
    EXPECT_EQ(h.list->GetActiveItem(), 2) << "an insertion before the active item moves it up";
    EXPECT_EQ(h.Rect(2, -1).top, h.Rect(1, -1).bottom + 6);
}

TEST(ShortcutList, ARightClickGivesAContextMenuOnEveryCommonControlsVersion)
{
    for (const auto& [major, minor] : { std::pair { 5u, 82u }, std::pair { 4u, 70u } }) {
        SCOPED_TRACE(std::to_string(major) + "." + std::to_string(minor));
        win::SetComCtlVersion(major, minor);
        CUISHBListCtrl::ResetComCtlVersionForTest();
        ListHost h(2);
        EXPECT_EQ(CUISHBListCtrl::ComCtlVersion(), MAKELONG(minor, major));
        // The bar answers with its menu. The layer's native list view sends its request whatever version it reports,
        // so below 4.71 the list's own request comes as well.
        const size_t nShown = testsupport::MenuScript::Shown().size();
        const size_t nMenus = major < 5 ? 2 : 1;
        for (size_t i = 0; i < nMenus; ++i)
            testsupport::MenuScript::Cancel();
        Input::Click(h.IconOf(0), testsupport::MouseButton::Right);
        Pump();
        EXPECT_EQ(testsupport::MenuScript::Shown().size(), nShown + nMenus);
        EXPECT_EQ(h.list->GetPressedItem(), -1) << "the right button presses nothing";
    }
    win::SetComCtlVersion(5, 82);
    CUISHBListCtrl::ResetComCtlVersionForTest();
}

TEST(ShortcutList, ItemCommandsJoinTheBarsContextMenu)
{
    ListHost h(2);
    struct Case {
        const char* name;
        DWORD style;
        bool onItem;
        bool menuHasItems;
        std::vector<std::string> texts;
    };
    for (const Case& c : {
             Case { "editable, over an item", SCBS_EDITITEMS, true, true, { "Large", "", "Rename Item", "Remove Item" } },
             Case { "empty menu", SCBS_EDITITEMS, true, false, { "Rename Item", "Remove Item" } },
             Case { "not editable", 0, true, true, { "Large" } },
             Case { "away from the items", SCBS_EDITITEMS, false, true, { "Large" } },
         }) {
        SCOPED_TRACE(c.name);
        h.bar.SetBarStyle(c.style);
        CMenu menu;
        menu.CreatePopupMenu();
        if (c.menuHasItems)
            menu.AppendMenu(MF_STRING, ID_SCB_LARGEICONS, "Large");
        ContextMenuBlock block {};
        block.pMenu = &menu;
        block.pBar = &h.bar;
        block.hGroup = h.group;
        block.pt = c.onItem ? h.IconOf(1) : h.At(CPoint(5, 200));
        EXPECT_EQ(h.list->SendMessage(SCBM_APPENDCONTEXTMENU, 0, reinterpret_cast<LPARAM>(&block)), 0);
        std::vector<std::string> texts;
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(i, text, MF_BYPOSITION);
            texts.push_back(static_cast<LPCSTR>(text));
        }
        EXPECT_EQ(texts, c.texts);
        if (c.texts.size() >= 2 && c.style) {
            EXPECT_EQ(menu.GetMenuItemID(static_cast<int>(c.texts.size()) - 2), ID_SCB_RENAMEITEM);
            EXPECT_EQ(menu.GetMenuItemID(static_cast<int>(c.texts.size()) - 1), ID_SCB_REMOVEITEM);
        }
    }
}

TEST(ShortcutList, InfoTipsShowTheParentsText)
{
    ListHost h(3);
    h.frame->answer = [](ShortcutBarNotifyBlock* b) {
        if (b->hdr.code == SCBN_GETITEMINFOTIP)
            snprintf(reinterpret_cast<InfoTipBlock*>(b->lParam)->szText, 80, "About item %d", b->iItem);
        return LRESULT(0);
    };
    Input::Move(h.IconOf(1));
    Pump();
    VirtualClock::Advance(1000);
    EXPECT_EQ(sbtest::ShownTipText(), "") << "no tips without SCBS_INFOTIPS";

    h.bar.SetBarStyle(SCBS_INFOTIPS);
    Input::Move(h.IconOf(2));
    Pump();
    VirtualClock::Advance(1000);
    EXPECT_EQ(sbtest::ShownTipText(), "About item 2");
}

TEST(ShortcutList, InsideABarTheListTakesTheGroupColours)
{
    for (const char* skin : { "Classic", "Office XP" }) {
        SCOPED_TRACE(skin);
        ListHost h(2, skin);
        CShortcutBarSkin* pSkin = h.bar.GetShortcutBarSkin();
        h.Repaint();
        const COLORREF groupColour = pSkin->GetGroupBackgroundColor(&h.bar);
        EXPECT_EQ(ClientPixel(h.list->m_hWnd, 50, 200), groupColour) << "below the items";
        EXPECT_EQ(ClientPixel(h.list->m_hWnd, 2, h.Rect(0, -1).top + 10), groupColour) << "inside an item";
        EXPECT_EQ(h.list->GetTextColor(), pSkin->GetGroupTextColor(&h.bar));

        ASSERT_TRUE(h.bar.SetGroupBkColor(h.group, RGB(10, 120, 30)));
        h.Repaint();
        EXPECT_EQ(ClientPixel(h.list->m_hWnd, 50, 200), RGB(10, 120, 30));
        EXPECT_EQ(ClientPixel(h.list->m_hWnd, 2, h.Rect(0, -1).top + 10), RGB(10, 120, 30));
        EXPECT_EQ(h.list->GetBkColor(), RGB(10, 120, 30));
        EXPECT_EQ(static_cast<COLORREF>(h.list->SendMessage(LVM_GETBKCOLOR)), RGB(10, 120, 30));
    }
}

TEST(ShortcutList, Office2003ItemsContinueTheBarsGradient)
{
    ListHost h(2, "Office 2003");
    h.Repaint();
    CRect barClient;
    h.bar.GetClientRect(&barClient);
    CClientDC screen(&h.bar);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, barClient.Width(), barClient.Height()));
    CBitmap* pOld = mem.SelectObject(&bitmap);
    h.bar.GetShortcutBarSkin()->FillBackground(&mem, barClient, &h.bar, FALSE, 0);
    CRect listInBar;
    h.list->GetWindowRect(&listInBar);
    h.bar.ScreenToClient(&listInBar);
    const CRect item = h.Rect(0, -1);
    // Across the item's top edge and down its free left column: the bar's own gradient at the same place.
    for (const CPoint p : { CPoint(2, item.top - 1), CPoint(2, item.top), CPoint(2, item.top + 20),
             CPoint(2, item.bottom - 1), CPoint(2, item.bottom), CPoint(60, 200) }) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(ClientPixel(h.list->m_hWnd, p.x, p.y),
            ::GetPixel(mem.m_hDC, listInBar.left + p.x, listInBar.top + p.y));
    }
    mem.SelectObject(pOld);
}

TEST(ShortcutList, BadIndexesAndEmptyListsAreHarmless)
{
    ListHost h(2);
    CRect rect;
    EXPECT_FALSE(h.list->GetItemRect(5, &rect, LVIR_BOUNDS));
    EXPECT_FALSE(h.list->GetItemRect(-1, &rect, LVIR_BOUNDS));
    EXPECT_FALSE(h.list->GetItemRect(0, &rect, 7));
    EXPECT_FALSE(h.list->EnsureVisible(9, TRUE));
    EXPECT_FALSE(h.list->Update(9));
    EXPECT_EQ(h.list->SetHotItem(-1), -1);
    LVHITTESTINFO hit {};
    hit.pt = POINT { 5, 400 };
    EXPECT_EQ(h.list->CListCtrl::HitTest(&hit), -1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_BELOW));

    // A bar too small for a child area hides the list; the list keeps its items and answers as empty.
    h.bar.SetWindowPos(nullptr, 0, 0, 120, 25, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_TRUE(h.bar.GetChildArea().IsRectEmpty());
    EXPECT_FALSE(h.list->IsWindowVisible());
    h.list->SetWindowPos(nullptr, 0, 0, 110, 0, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_FALSE(h.list->Scroll(0, 10));
    EXPECT_EQ(h.list->GetTopIndex(), -1);
    EXPECT_EQ(h.list->GetItemCount(), 2);
    EXPECT_TRUE(h.list->DeleteAllItems());
    EXPECT_FALSE(h.list->Scroll(0, 10));
}

} // namespace
