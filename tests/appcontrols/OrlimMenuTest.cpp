// The owner-drawn menu's item records: kept in menu order through synchronisation, separators matched in turn,
// records of removed items dropped, the record as each owner-drawn item's data; and mnemonics answered from the
// records' texts, synchronising first when the menu's item count changed.
#include "afx/afx.h"

#include "appcontrols/OrlimMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kOpen = 101;
constexpr UINT kSave = 102;
constexpr UINT kExit = 103;
constexpr UINT kDeep = 201;

struct ItemView {
    std::string text;
    UINT flags;
    UINT_PTR id;
};

std::vector<ItemView> Records(const OrlimMenu& menu)
{
    std::vector<ItemView> records;
    for (int i = 0; i < menu.GetRecordCount(); ++i) {
        const OrlimMenuItem* record = menu.GetRecord(i);
        records.push_back({ static_cast<LPCTSTR>(record->m_strText), record->m_nFlags, record->m_nID });
    }
    return records;
}

MENUITEMINFO ItemInfo(HMENU menu, int pos)
{
    MENUITEMINFO info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID | MIIM_SUBMENU;
    EXPECT_TRUE(::GetMenuItemInfo(menu, static_cast<UINT>(pos), TRUE, &info));
    return info;
}

// "&Open", "&Save", separator, "E&xit", "&More" opening "&Deep": built as any menu is, then synchronised.
class OrlimMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_menu.CreatePopupMenu());
        m_sub = ::CreatePopupMenu();
        ::AppendMenu(m_sub, MF_STRING, kDeep, "&Deep");
        ::AppendMenu(m_menu.m_hMenu, MF_STRING, kOpen, "&Open\tCtrl+O");
        ::AppendMenu(m_menu.m_hMenu, MF_STRING | MF_GRAYED, kSave, "&Save");
        ::AppendMenu(m_menu.m_hMenu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenu(m_menu.m_hMenu, MF_STRING, kExit, "E&xit");
        ::AppendMenu(m_menu.m_hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_sub), "&More");
        m_menu.Synchronize();
    }

    OrlimMenu m_menu;
    HMENU m_sub = nullptr;
};

TEST_F(OrlimMenuTest, SynchronisingMakesRecordsInMenuOrderAndEveryItemOwnerDrawn)
{
    const std::vector<ItemView> records = Records(m_menu);
    ASSERT_EQ(records.size(), 5u);
    const char* texts[] = { "&Open\tCtrl+O", "&Save", "", "E&xit", "&More" };
    const UINT_PTR ids[] = { kOpen, kSave, 0, kExit, reinterpret_cast<UINT_PTR>(m_sub) };
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].text, texts[i]) << i;
        EXPECT_EQ(records[i].id, ids[i]) << i;
        const MENUITEMINFO info = ItemInfo(m_menu.m_hMenu, static_cast<int>(i));
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << i;
        EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(m_menu.GetRecord(static_cast<int>(i)))) << i;
    }
    EXPECT_TRUE(records[1].flags & MF_GRAYED);
    EXPECT_TRUE(records[2].flags & MF_SEPARATOR);
    EXPECT_TRUE(records[4].flags & MF_POPUP);
    // The item keeps its state and its sub-menu through the owner-draw change.
    EXPECT_TRUE(::GetMenuState(m_menu.m_hMenu, kSave, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(ItemInfo(m_menu.m_hMenu, 4).hSubMenu, m_sub);
    // The pop-up is a known menu with its own records, owner-drawn too.
    OrlimMenu* sub = m_menu.GetSubOrlimMenu(4);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(OrlimMenu::FromKnownHandle(m_sub), sub);
    ASSERT_EQ(sub->GetRecordCount(), 1);
    EXPECT_TRUE(ItemInfo(m_sub, 0).fType & MFT_OWNERDRAW);
}

TEST_F(OrlimMenuTest, ARemovedItemLosesItsRecordAndTheOthersKeepTheirs)
{
    OrlimMenuItem* open = m_menu.GetRecord(0);
    OrlimMenuItem* exit = m_menu.GetRecord(3);
    ASSERT_TRUE(::DeleteMenu(m_menu.m_hMenu, kSave, MF_BYCOMMAND));
    m_menu.Synchronize();
    const std::vector<ItemView> records = Records(m_menu);
    ASSERT_EQ(records.size(), 4u);
    for (const ItemView& record : records)
        EXPECT_NE(record.id, kSave);
    EXPECT_EQ(m_menu.GetRecord(0), open);
    EXPECT_EQ(m_menu.GetRecord(2), exit);
    EXPECT_EQ(ItemInfo(m_menu.m_hMenu, 2).dwItemData, reinterpret_cast<ULONG_PTR>(exit));

    // A pop-up removed: its record and its object go, and its handle is no longer known.
    ASSERT_TRUE(::DeleteMenu(m_menu.m_hMenu, 3, MF_BYPOSITION));
    m_menu.Synchronize();
    EXPECT_EQ(m_menu.GetRecordCount(), 3);
    EXPECT_EQ(OrlimMenu::FromKnownHandle(m_sub), nullptr);
    EXPECT_EQ(m_menu.FindItem(kDeep), nullptr);
}

TEST_F(OrlimMenuTest, SeparatorsAreMatchedInTurn)
{
    ::AppendMenu(m_menu.m_hMenu, MF_SEPARATOR, 0, nullptr);
    m_menu.Synchronize();
    OrlimMenuItem* first = m_menu.GetRecord(2);
    OrlimMenuItem* second = m_menu.GetRecord(5);
    ASSERT_TRUE(first->IsSeparator() && second->IsSeparator());
    // An item inserted before both: each separator keeps its record, in order.
    ::InsertMenu(m_menu.m_hMenu, 0, MF_BYPOSITION | MF_STRING, 99, "&New");
    m_menu.Synchronize();
    EXPECT_EQ(m_menu.GetRecord(3), first);
    EXPECT_EQ(m_menu.GetRecord(6), second);
    EXPECT_EQ(Records(m_menu)[0].text, "&New");
    // The first separator removed: the one left takes the first unsynchronised separator record.
    ::DeleteMenu(m_menu.m_hMenu, 3, MF_BYPOSITION);
    m_menu.Synchronize();
    int separators = 0;
    for (const ItemView& record : Records(m_menu))
        separators += (record.flags & MF_SEPARATOR) ? 1 : 0;
    EXPECT_EQ(separators, 1);
    EXPECT_EQ(m_menu.GetRecord(5), first);
}

TEST_F(OrlimMenuTest, AddedAndChangedItemsCarryTheirRecordAsItemData)
{
    ASSERT_TRUE(m_menu.AppendODMenu("&Print", MF_OWNERDRAW, 104));
    const MENUITEMINFO added = ItemInfo(m_menu.m_hMenu, 5);
    EXPECT_EQ(added.wID, 104u);
    EXPECT_EQ(added.dwItemData, reinterpret_cast<ULONG_PTR>(m_menu.GetRecord(5)));
    EXPECT_EQ(std::string(m_menu.GetRecord(5)->m_strText), "&Print");

    // Changed in the sub-menu, found depth first.
    ASSERT_TRUE(m_menu.ModifyODMenu("&Deeper", kDeep));
    OrlimMenu* holder = nullptr;
    int position = -1;
    OrlimMenuItem* record = m_menu.FindItem(kDeep, &holder, &position);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(record->m_strText), "&Deeper");
    EXPECT_EQ(holder, m_menu.GetSubOrlimMenu(4));
    EXPECT_EQ(position, 0);
    EXPECT_EQ(ItemInfo(m_sub, 0).dwItemData, reinterpret_cast<ULONG_PTR>(record));
    EXPECT_FALSE(m_menu.ModifyODMenu("nothing", 999));
}

TEST(OrlimMenuCharTest, TheFirstItemWithTheMnemonicIsExecuted)
{
    OrlimMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ::AppendMenu(menu.m_hMenu, MF_STRING, 1, "&Open");
    ::AppendMenu(menu.m_hMenu, MF_STRING, 2, "E&xit");
    ::AppendMenu(menu.m_hMenu, MF_STRING, 3, "&open");
    menu.Synchronize();
    struct Case {
        UINT ch;
        UINT flags;
        LRESULT answer;
    };
    const Case cases[] = {
        { 'o', MF_POPUP, 0x20000 | 0 }, // the first of two matches
        { 'O', MF_POPUP, 0x20000 | 0 },
        { 'X', MF_POPUP, 0x20000 | 1 },
        { 'x', MF_POPUP, 0x20000 | 1 },
        { 'z', MF_POPUP, 0 },
        { '&', MF_POPUP, 0 },
        { 'o', 0, 0 }, // not a pop-up
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrlimMenu::OnMenuChar(c.ch, c.flags, menu.m_hMenu), c.answer) << static_cast<char>(c.ch);
    // A menu the class does not know is not answered.
    const HMENU other = ::CreatePopupMenu();
    ::AppendMenu(other, MF_STRING, 1, "&Open");
    EXPECT_EQ(OrlimMenu::OnMenuChar('o', MF_POPUP, other), 0);
    ::DestroyMenu(other);

    // An item added behind the records' back: synchronised before the answer, and drawn by the menu from then on.
    ::AppendMenu(menu.m_hMenu, MF_STRING, 4, "&Zap");
    EXPECT_EQ(OrlimMenu::OnMenuChar('z', MF_POPUP, menu.m_hMenu), 0x20000 | 3);
    EXPECT_EQ(menu.GetRecordCount(), 4);
    EXPECT_TRUE(::GetMenuState(menu.m_hMenu, 3, MF_BYPOSITION) & MF_OWNERDRAW);
}

TEST(OrlimMenuRecordsTest, AMenuAttachedAfterAnotherStartsAfresh)
{
    OrlimMenu menu;
    HMENU first = ::CreatePopupMenu();
    ::AppendMenu(first, MF_STRING, 1, "&Alpha");
    ASSERT_TRUE(menu.Attach(first));
    ASSERT_TRUE(menu.DestroyMenu());
    EXPECT_EQ(menu.GetRecordCount(), 0);
    HMENU second = ::CreatePopupMenu();
    ::AppendMenu(second, MF_STRING, 1, "&Beta"); // the same command, another text
    ASSERT_TRUE(menu.Attach(second));
    ASSERT_EQ(menu.GetRecordCount(), 1);
    EXPECT_EQ(std::string(menu.GetRecord(0)->m_strText), "&Beta");
    EXPECT_EQ(OrlimMenu::OnMenuChar('b', MF_POPUP, second), 0x20000);
    // Detached, the menu lives on without the class knowing it.
    EXPECT_EQ(menu.Detach(), second);
    EXPECT_EQ(OrlimMenu::FromKnownHandle(second), nullptr);
    EXPECT_EQ(menu.GetRecordCount(), 0);
    ::DestroyMenu(second);
}

TEST(OrlimMenuCharTest, ADestroyedMenuIsForgotten)
{
    HMENU handle = nullptr;
    {
        OrlimMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendODMenu("&Open", MF_OWNERDRAW, 1);
        handle = menu.m_hMenu;
        EXPECT_EQ(OrlimMenu::FromKnownHandle(handle), &menu);
    }
    EXPECT_EQ(OrlimMenu::FromKnownHandle(handle), nullptr);
    EXPECT_EQ(OrlimMenu::OnMenuChar('o', MF_POPUP, handle), 0);
}

} // namespace
