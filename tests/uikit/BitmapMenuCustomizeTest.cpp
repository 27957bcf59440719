// Customising bitmap menus: the context menu of an item (which commands it offers and what they do to the menu),
// and items dragged out of one menu and dropped into another or the same one through the drag loop, moved or with
// Ctrl copied. A small host window stands for the window that shows a menu: it registers the menu's drop target,
// hands the drag messages to the menu and starts a drag when pressed.
#include "UikitFrame.h"

#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/Pump.h"
#include "uikit/menus/BitmapMenu.h"
#include "uikit/toolbars/MFCToolBar.h"
#include "win/globalmem.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace uikittest;
using testsupport::Input;
using testsupport::MenuScript;
using testsupport::MenuSnapshot;
using testsupport::Pump;

namespace {

constexpr UINT kA = 40001, kB = 40002, kC = 40003, kD = 40004, kX = 40011, kY = 40012;

std::vector<UINT> Ids(HMENU menu)
{
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        ids.push_back(::GetMenuItemID(menu, i));
    return ids;
}

HMENU MakeMenu(const std::vector<std::pair<UINT, const char*>>& items)
{
    HMENU menu = ::CreatePopupMenu();
    for (const auto& [id, text] : items)
        ::AppendMenu(menu, id == 0 ? MF_SEPARATOR : MF_STRING, id, text);
    return menu;
}

// The frame's manager in customisation mode wraps menu as it would at its opening.
CUIBitmapMenu* Customizable(CUikitFrame& f, HMENU menu)
{
    f.m_menuManager.SetCustomizeMode(TRUE);
    f.m_menuManager.OnInitMenuPopup(CMenu::FromHandle(menu), 0, FALSE);
    return dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(menu));
}

// The notification window of customisation: it keeps the operations it is told of and answers each with reply.
// Made before the menus are wrapped, which take the window from the manager.
struct NotifyLog : CWnd {
    std::vector<int> operations;
    std::function<LRESULT(int)> reply = [](int) { return 0; };
    explicit NotifyLog(CUikitFrame& f)
    {
        CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 1, 1), &f, 903);
        f.m_menuManager.SetCustomizeNotifyWindow(m_hWnd);
    }
    ~NotifyLog() override { DestroyWindow(); }
    int Count(int operation) const { return static_cast<int>(std::count(operations.begin(), operations.end(), operation)); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const auto* pNotify = reinterpret_cast<const MenuCustomizeNotify*>(lParam);
        if (message != WM_NOTIFY || pNotify->hdr.code != kMenuCustomizeNotify)
            return CWnd::WindowProc(message, wParam, lParam);
        EXPECT_EQ(pNotify->hdr.idFrom, 903u);
        operations.push_back(pNotify->nOperation);
        return reply(pNotify->nOperation);
    }
};

const testsupport::MenuItemSnapshot* Item(const MenuSnapshot& s, const std::string& label)
{
    for (const auto& item : s.items)
        if (item.label == label)
            return &item;
    return nullptr;
}

TEST(BitmapMenuCustomize, TheContextMenuOffersTheSeparatorCommandsWhereTheyMakeSense)
{
    SkinnedUikitApp a;
    CUikitFrame& f = *a.frame;
    HMENU sub = ::CreatePopupMenu();
    ::AppendMenu(sub, MF_STRING, kX, "X");
    HMENU menu = MakeMenu({ { kA, "&Alpha" }, { kB, "&Beta" }, { 0, nullptr }, { kC, "&Gamma" }, { kD, "&Delta" } });
    ::AppendMenu(menu, MF_STRING, 0xE110, "&1 recent.vnp");
    ::AppendMenu(menu, MF_STRING, 0xFF10, "Reserved");
    ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&More");
    CUIBitmapMenu* pMenu = Customizable(f, menu);
    ASSERT_NE(pMenu, nullptr);
    f.m_menuManager.HideCommand(kC);
    const struct {
        int pos;
        bool before;
        bool after;
    } cases[] = {
        { 0, false, true },  // the first item
        { 1, true, false },  // a separator below
        { 3, false, true },  // a separator above
        { 4, true, true },
        { 7, true, false },  // the last item, a submenu
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        MenuSnapshot shown;
        MenuScript::Inspect([&](const MenuSnapshot& s) { shown = s; });
        MenuScript::Cancel();
        EXPECT_TRUE(pMenu->ShowCustomizeMenu(c.pos, 100, 100));
        Pump();
        ASSERT_NE(Item(shown, "Delete"), nullptr);
        ASSERT_NE(Item(shown, "Appearance..."), nullptr);
        ASSERT_NE(Item(shown, "Recently Used"), nullptr);
        EXPECT_EQ(Item(shown, "Recently Used")->checked, c.pos != 3); // Gamma is rarely used
        ASSERT_NE(Item(shown, "Put Separator Before"), nullptr);
        EXPECT_EQ(Item(shown, "Put Separator Before")->enabled, c.before);
        EXPECT_EQ(Item(shown, "Put Separator After")->enabled, c.after);
    }
    // A separator offers Delete alone.
    MenuSnapshot shown;
    MenuScript::Inspect([&](const MenuSnapshot& s) { shown = s; });
    MenuScript::Cancel();
    EXPECT_TRUE(pMenu->ShowCustomizeMenu(2, 100, 100));
    Pump();
    ASSERT_EQ(shown.items.size(), 1u);
    EXPECT_EQ(shown.items[0].label, "Delete");
    // Recent files and the reserved commands without a submenu get none (no menu loop runs).
    EXPECT_FALSE(pMenu->ShowCustomizeMenu(5, 100, 100));
    EXPECT_FALSE(pMenu->ShowCustomizeMenu(6, 100, 100));
    EXPECT_EQ(MenuScript::Shown().size(), 6u);
    f.m_menuManager.Reset(TRUE);
    ::DestroyMenu(menu);
}

TEST(BitmapMenuCustomize, TheContextMenusCommandsEditTheMenuUnlessTheNotificationCancels)
{
    SkinnedUikitApp a;
    CUikitFrame& f = *a.frame;
    NotifyLog log(f);
    HMENU menu = MakeMenu({ { kA, "&Alpha" }, { kB, "&Beta" }, { kC, "&Gamma" } });
    CUIBitmapMenu* pMenu = Customizable(f, menu);
    ASSERT_NE(pMenu, nullptr);
    auto choose = [&](int pos, const std::string& label) {
        MenuScript::ChoosePath(label);
        EXPECT_TRUE(pMenu->ShowCustomizeMenu(pos, 100, 100));
        Pump();
    };
    choose(1, "Put Separator Before");
    EXPECT_EQ(Ids(menu), (std::vector<UINT> { kA, 0, kB, kC }));
    EXPECT_EQ(pMenu->GetCustomizeItem(), 2); // still Beta
    choose(2, "Put Separator After");
    EXPECT_EQ(Ids(menu), (std::vector<UINT> { kA, 0, kB, 0, kC }));
    choose(2, "Recently Used");
    EXPECT_FALSE(f.m_menuManager.IsCommandShown(kB));
    choose(2, "Recently Used");
    EXPECT_TRUE(f.m_menuManager.IsCommandShown(kB));
    choose(2, "Delete");
    EXPECT_EQ(Ids(menu), (std::vector<UINT> { kA, 0, 0, kC }));
    EXPECT_EQ(pMenu->GetCustomizeItem(), -1);
    choose(3, "Appearance...");
    EXPECT_EQ(log.operations, (std::vector<int> { kMenuCustomizeSeparatorBefore, kMenuCustomizeSeparatorAfter,
                                  kMenuCustomizeRecentlyUsed, kMenuCustomizeRecentlyUsed, kMenuCustomizeDelete,
                                  kMenuCustomizeAppearance }));
    // A non-zero reply keeps the menu as it is.
    log.reply = [](int) { return 1; };
    for (const char* label : { "Delete", "Put Separator Before", "Put Separator After", "Recently Used" }) {
        SCOPED_TRACE(label);
        choose(3, label);
        EXPECT_EQ(Ids(menu), (std::vector<UINT> { kA, 0, 0, kC }));
        EXPECT_TRUE(f.m_menuManager.IsCommandShown(kC));
    }
    f.m_menuManager.Reset(TRUE);
    ::DestroyMenu(menu);
}

// Stands for the window that shows a bitmap menu: drag messages to the menu, a press drags m_nDragItem out.
class MenuHostWnd : public CWnd {
public:
    CUIBitmapMenu* m_pMenu = nullptr;
    int m_nDragItem = -1;

    BOOL Make(CWnd* pParent, CUIBitmapMenu* pMenu, const CRect& rect, UINT nID)
    {
        m_pMenu = pMenu;
        if (!CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, rect, pParent, nID))
            return FALSE;
        return pMenu->GetDropTarget()->Register(this);
    }
    // The client point in the middle of item pos, in its upper or lower half.
    CPoint ItemPoint(int pos, bool upper) const
    {
        for (int y = 0; y < 2000; ++y) {
            BOOL isUpper = FALSE;
            if (m_pMenu->HitTestItem(CPoint(5, y), &isUpper) == pos && (isUpper != FALSE) == upper)
                return CPoint(20, y);
        }
        ADD_FAILURE() << "no item " << pos;
        return CPoint(0, 0);
    }
    POINT Screen(CPoint client) const { return Input::At(m_hWnd, client.x, client.y); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= DDM_DRAGENTER && message <= DDM_DROP)
            return m_pMenu->OnDragMessage(message, reinterpret_cast<OleDropTargetParams*>(lParam));
        if (message == WM_LBUTTONDOWN && m_nDragItem >= 0) {
            m_pMenu->BeginDragItem(m_nDragItem);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Two customisable menus, each shown by a host window in the frame. One application serves every case of a test:
// closing its frame leaves the quit message that would end the next drag loop at once.
struct TwoMenus {
    CUikitFrame& f;
    NotifyLog log { f };
    HMENU source = MakeMenu({ { kA, "&Alpha" }, { kB, "&Beta" }, { kC, "&Gamma" } });
    HMENU target = MakeMenu({ { kX, "&X-ray" }, { kY, "&Yankee" } });
    CUIBitmapMenu* pSource = Customizable(f, source);
    CUIBitmapMenu* pTarget = Customizable(f, target);
    MenuHostWnd sourceWnd;
    MenuHostWnd targetWnd;
    explicit TwoMenus(CUikitFrame& frame) : f(frame)
    {
        EXPECT_TRUE(sourceWnd.Make(&f, pSource, CRect(10, 100, 210, 400), 901));
        EXPECT_TRUE(targetWnd.Make(&f, pTarget, CRect(400, 100, 600, 400), 902));
        Pump();
    }
    ~TwoMenus()
    {
        sourceWnd.DestroyWindow();
        targetWnd.DestroyWindow();
        f.m_menuManager.Reset(TRUE);
        ::DestroyMenu(source);
        ::DestroyMenu(target);
    }
    std::string Text(HMENU menu, int pos) const
    {
        char text[64] = "";
        ::GetMenuString(menu, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
        return text;
    }
};

TEST(BitmapMenuDrag, AnItemDroppedIntoAnotherMenuMovesOrWithCtrlIsCopied)
{
    SkinnedUikitApp a;
    for (const bool ctrl : { false, true }) {
        SCOPED_TRACE(ctrl ? "Ctrl" : "plain");
        TwoMenus m(*a.frame);
        NotifyLog& log = m.log;
        m.sourceWnd.m_nDragItem = 1; // Beta
        const POINT from = m.sourceWnd.Screen(m.sourceWnd.ItemPoint(1, true));
        const POINT over = m.targetWnd.Screen(m.targetWnd.ItemPoint(1, false)); // below Yankee
        if (ctrl)
            Input::KeyDown(VK_CONTROL);
        Input::Drag({ from, m.sourceWnd.Screen(CPoint(100, 250)), over, over });
        if (ctrl)
            Input::KeyUp(VK_CONTROL);
        Pump();
        EXPECT_EQ(Ids(m.target), (std::vector<UINT> { kX, kY, kB }));
        EXPECT_EQ(m.Text(m.target, 2), "&Beta");
        EXPECT_EQ(Ids(m.source), ctrl ? (std::vector<UINT> { kA, kB, kC }) : (std::vector<UINT> { kA, kC }));
        // The dropped item is drawn by the target like its own items.
        MENUITEMINFO info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        ::GetMenuItemInfo(m.target, 2, TRUE, &info);
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
        EXPECT_NE(info.dwItemData, 0u);
        EXPECT_EQ(log.Count(kMenuCustomizeInsertDropped), 1);
        EXPECT_EQ(log.Count(kMenuCustomizeDeleteDragged), ctrl ? 0 : 1);
        EXPECT_EQ(m.pTarget->GetDropInsertPos(), -1);
        EXPECT_FALSE(m.pSource->IsDraggingOut());
    }
}

TEST(BitmapMenuDrag, AnItemMovedWithinItsMenuLandsAtTheMark)
{
    const struct {
        int item;
        int over;
        bool upper;
        std::vector<UINT> after;
    } cases[] = {
        { 1, 2, false, { kA, kC, kB } }, // Beta below Gamma
        { 2, 0, true, { kC, kA, kB } },  // Gamma above Alpha
        { 0, 1, true, { kA, kB, kC } },  // Alpha just above Beta: where it was
    };
    SkinnedUikitApp a;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        TwoMenus m(*a.frame);
        m.sourceWnd.m_nDragItem = c.item;
        const POINT from = m.sourceWnd.Screen(m.sourceWnd.ItemPoint(c.item, true));
        const POINT over = m.sourceWnd.Screen(m.sourceWnd.ItemPoint(c.over, c.upper));
        Input::Drag({ from, m.sourceWnd.Screen(CPoint(150, 250)), over, over });
        Pump();
        EXPECT_EQ(Ids(m.source), c.after);
    }
}

TEST(BitmapMenuDrag, AnItemDroppedNowhereIsDeletedUnlessTheNotificationKeepsIt)
{
    SkinnedUikitApp a;
    for (const LRESULT keep : { 0, 1 }) {
        SCOPED_TRACE(keep);
        TwoMenus m(*a.frame);
        NotifyLog& log = m.log;
        log.reply = [keep](int operation) { return operation == kMenuCustomizeDeleteDragged ? keep : 0; };
        m.sourceWnd.m_nDragItem = 0;
        const POINT from = m.sourceWnd.Screen(m.sourceWnd.ItemPoint(0, true));
        const POINT away = Input::At(m.f.m_hWnd, 300, 450); // the frame: no target
        Input::Drag({ from, m.sourceWnd.Screen(CPoint(150, 250)), away, away });
        Pump();
        EXPECT_EQ(Ids(m.source), keep ? (std::vector<UINT> { kA, kB, kC }) : (std::vector<UINT> { kB, kC }));
    }
}

TEST(BitmapMenuDrag, DropsAreRefusedWithoutTheFormatBelowTheItemsAndOnMenusNotCustomizable)
{
    SkinnedUikitApp a;
    TwoMenus m(*a.frame);
    std::unique_ptr<COleDataSource> source(CMFCToolBar::CreateCommandButtonData("Open", -1, kD, 0));
    COleDataObject data;
    data.Attach(source.get(), FALSE);
    COleDataSource foreign;
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    foreign.CacheGlobalData(CF_TEXT, h);
    COleDataObject other;
    other.Attach(&foreign, FALSE);

    CUIBitmapMenu& t = *m.pTarget;
    EXPECT_EQ(t.OnDragEnter(&other, 0, m.targetWnd.ItemPoint(0, true)), DROPEFFECT_NONE);
    EXPECT_EQ(t.OnDragOver(&data, MK_CONTROL, m.targetWnd.ItemPoint(0, false)), DROPEFFECT_COPY);
    EXPECT_EQ(t.GetDropInsertPos(), 1);
    EXPECT_EQ(t.OnDragOver(&data, 0, CPoint(20, 1500)), DROPEFFECT_MOVE);
    EXPECT_EQ(t.GetDropInsertPos(), -1); // below every item
    EXPECT_FALSE(t.OnDrop(&data, DROPEFFECT_MOVE, CPoint(20, 1500)));
    EXPECT_EQ(t.OnDragOver(&data, 0, m.targetWnd.ItemPoint(0, true)), DROPEFFECT_MOVE);
    EXPECT_FALSE(t.OnDrop(&data, DROPEFFECT_NONE, m.targetWnd.ItemPoint(0, true)));
    EXPECT_EQ(Ids(m.target), (std::vector<UINT> { kX, kY }));
    EXPECT_TRUE(t.OnDrop(&data, DROPEFFECT_COPY, m.targetWnd.ItemPoint(0, true)));
    EXPECT_EQ(Ids(m.target), (std::vector<UINT> { kD, kX, kY }));

    // A menu wrapped outside customisation mode takes no drop at all.
    m.f.m_menuManager.SetCustomizeMode(FALSE);
    HMENU plain = MakeMenu({ { kA, "A" } });
    m.f.m_menuManager.OnInitMenuPopup(CMenu::FromHandle(plain), 0, FALSE);
    auto* pPlain = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(plain));
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(pPlain->OnDragEnter(&data, 0, CPoint(5, 1)), DROPEFFECT_NONE);
    EXPECT_FALSE(pPlain->OnDrop(&data, DROPEFFECT_COPY, CPoint(5, 1)));
    EXPECT_EQ(Ids(plain), (std::vector<UINT> { kA }));
    m.f.m_menuManager.Reset(TRUE);
    ::DestroyMenu(plain);
}

} // namespace
