// CMenu: ownership of the handle (Attach, Detach, the destructor), permanent and temporary wrappers through the
// handle maps, and a pop-up whose command reaches the window's message map after TrackPopupMenu returns.
#include "afx/HandleMap.h"
#include "afx/Menu.h"
#include "afx/String.h"
#include "afx/Wnd.h"
#include "support/MenuScript.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

namespace {

TEST(CMenuTest, OwnsItsHandleAndWrapsOthersInTemporaries)
{
    HMENU kept = nullptr;
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        EXPECT_FALSE(menu.CreateMenu()); // holds one already: the new menu is not leaked either
        ASSERT_TRUE(menu.AppendMenu(MF_STRING, 10, "&Ten"));
        CMenu sub;
        ASSERT_TRUE(sub.CreatePopupMenu());
        ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "&Sub"));
        EXPECT_EQ(CMenu::FromHandle(menu.m_hMenu), &menu);
        EXPECT_EQ(CMenu::FromHandlePermanent(menu.GetSafeHmenu()), &menu);

        // A submenu nobody owns comes back as a temporary, the same one until the temporaries are freed.
        const size_t before = AfxTemporaryWrapperCount();
        CMenu* temporary = menu.GetSubMenu(1);
        ASSERT_NE(temporary, nullptr);
        EXPECT_EQ(menu.GetSubMenu(1), temporary);
        EXPECT_EQ(CMenu::FromHandlePermanent(temporary->m_hMenu), nullptr);
        EXPECT_EQ(AfxTemporaryWrapperCount(), before + 1);
        CMenu::DeleteTempMap();
        EXPECT_EQ(AfxTemporaryWrapperCount(), before);
        EXPECT_TRUE(IsMenu(GetSubMenu(menu, 1))); // freeing the wrapper leaves the menu alone

        CString text;
        EXPECT_EQ(menu.GetMenuString(10, text, MF_BYCOMMAND), 4);
        EXPECT_EQ(text, CString("&Ten"));
        EXPECT_EQ(menu.GetMenuString(99, text, MF_BYCOMMAND), 0);
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_EQ(menu.GetMenuItemCount(), 2u);
        EXPECT_EQ(menu.EnableMenuItem(10, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(MF_ENABLED));
        kept = menu.m_hMenu;
    }
    EXPECT_FALSE(IsMenu(kept)); // the destructor destroyed it, and its submenu with it

    CMenu detached;
    ASSERT_TRUE(detached.CreateMenu());
    const HMENU handle = detached.Detach();
    EXPECT_TRUE(IsMenu(handle));
    EXPECT_EQ(CMenu::FromHandlePermanent(handle), nullptr);
    CMenu other;
    EXPECT_TRUE(other.Attach(handle));
    EXPECT_FALSE(other.Attach(handle));
    EXPECT_EQ(static_cast<HMENU>(other), handle);
}

class CPopupOwner : public CWnd {
public:
    std::vector<UINT> commands;
    afx_msg void OnCopy() { commands.push_back(202); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPopupOwner, CWnd)
    ON_COMMAND(202, &CPopupOwner::OnCopy)
END_MESSAGE_MAP()

TEST(CMenuTest, TrackPopupMenuSendsTheCommandToTheWindowAfterwards)
{
    CPopupOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
        nullptr, nullptr));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 201, "Cu&t");
    menu.AppendMenu(MF_STRING, 202, "&Copy");
    testsupport::MenuScript::ChoosePath("Copy");
    ASSERT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 100, 100, &owner));
    EXPECT_TRUE(owner.commands.empty()); // posted: it comes with the next messages
    testsupport::Pump();
    EXPECT_EQ(owner.commands, std::vector<UINT> { 202 });
    owner.DestroyWindow();
}

} // namespace
