// The frame menu manager: one frame per manager, the pictures of every tool-bar command, and a subclassed frame
// whose menus, accelerators and closing behave as before.
#include "UikitFrame.h"

#include "resources/resource.h"
#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/Pump.h"
#include "win/commctrl.h"

#include <gtest/gtest.h>

using namespace uikittest;
using testsupport::Input;
using testsupport::MenuScript;
using testsupport::Pump;

namespace {

// Walks through the life of an attachment: found by handle, a second attach refused, detached and
// attached again. A manager without a frame is tried in between and must fail quietly on each
// call.
TEST(FrameMenuManager, AttachesOneFrameOnceAndIsFoundByItsWindow)
{
    UikitApp a;
    CFrameMenuManager& manager = a.frame->m_menuManager;
    EXPECT_EQ(CFrameMenuManager::FromHandle(a.frame->m_hWnd), &manager);
    EXPECT_FALSE(manager.AttachFrame(a.frame));
    CFrameMenuManager other;
    EXPECT_FALSE(other.AttachFrame(nullptr));
    EXPECT_FALSE(other.LoadToolBarImages());
    // Nothing was attached, so there is no frame to give back.
    EXPECT_EQ(other.DetachFrame(), nullptr);

    EXPECT_EQ(manager.DetachFrame(), a.frame);
    EXPECT_EQ(CFrameMenuManager::FromHandle(a.frame->m_hWnd), nullptr);
    // Detaching must give the window its framework procedure back, or messages would still go
    // through a manager that no longer serves this frame.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtr(a.frame->m_hWnd, GWLP_WNDPROC)), AfxGetAfxWndProc());
    EXPECT_EQ(manager.GetCommandImageCount(), 0);
    // Attaching again works, so a detached manager can be used once more, and the frame is left as
    // the test found it.
    EXPECT_TRUE(manager.AttachFrame(a.frame));
}

// Walks the real buttons of both bars and compares each with the manager's entry, so the expected
// pictures follow the bars themselves and are not listed here.
TEST(FrameMenuManager, EveryToolBarCommandMapsToItsButtonsPicture)
{
    UikitApp a;
    CUikitFrame& f = *a.frame;
    const CFrameMenuManager& manager = f.m_menuManager;
    CImageList* first = manager.LookupImageList("1");
    CImageList* second = manager.LookupImageList("2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(manager.LookupImageList("3"), nullptr);
    EXPECT_EQ(first->GetImageCount(), 13);  // copies, not the bars' own lists
    EXPECT_NE(first->m_hImageList, f.m_imageStdToolbar.m_hImageList);
    EXPECT_EQ(second->GetImageCount(), 12);

    int commands = 0;
    for (const auto& [bar, list] : { std::pair { &f.m_wndToolBar, first }, std::pair { &f.m_wndNetworkToolBar, second } }) {
        // Counts the commands of one bar and starts again at 0 for the next. Separators are
        // skipped before the count, so button, separator, button gives pictures 0 and 1.
        int image = 0;
        for (int i = 0; i < bar->GetToolBarCtrl().GetButtonCount(); ++i) {
            const UINT id = bar->GetItemID(i);
            if (id == ID_SEPARATOR)
                continue;
            SCOPED_TRACE(id);
            ++commands;
            const MenuCommandImage* picture = manager.LookupCommandImage(static_cast<int>(id));
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->pImageList, list);
            EXPECT_EQ(picture->nImage, image++);
            EXPECT_EQ(picture->nCheckMark, 0);
            // Neither bar has a hot image list in this test, and -1 says so.
            EXPECT_EQ(picture->nHotImage, -1);
        }
    }
    // One count is of buttons and the other of mapped commands. Both are 27, so no command appears
    // twice on the bars.
    EXPECT_EQ(commands, 27);
    EXPECT_EQ(manager.GetCommandImageCount(), 27);
    EXPECT_EQ(manager.LookupCommandImage(0), nullptr); // separators map to nothing
}

// Changes the bars after the frame is up, then loads again. The manager keeps copies, so it can't
// see the new lists before LoadToolBarImages runs.
TEST(FrameMenuManager, HotImagesFollowTheNormalOnesAndALaterBarWins)
{
    UikitApp a;
    CUikitFrame& f = *a.frame;
    CImageList hot;
    ASSERT_TRUE(MakeIconList(hot, { IDI_ADD, IDI_REMOVE }));
    f.m_wndNetworkToolBar.SendMessage(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(hot.m_hImageList));
    // A third bar with Add and its own picture.
    CUICoolToolBar extra;
    ASSERT_TRUE(extra.CreateEx(&f, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 4711));
    const UINT ids[] = { ID_EDIT_ADD };
    ASSERT_TRUE(extra.SetButtons(ids, 1));
    CImageList own;
    ASSERT_TRUE(MakeIconList(own, { IDI_CATALOG_FOLDER }));
    extra.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(own.m_hImageList));

    ASSERT_TRUE(f.m_menuManager.LoadToolBarImages());
    CImageList* network = f.m_menuManager.LookupImageList("2");
    ASSERT_NE(network, nullptr);
    // The 2 hot images are appended behind the 12 normal ones, so hot image n has index 12 + n.
    EXPECT_EQ(network->GetImageCount(), 12 + 2);
    const MenuCommandImage* remove = f.m_menuManager.LookupCommandImage(ID_EDIT_REMOVE);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->nImage, 1);
    // Remove is picture 1 of its bar, so its hot image is 12 + 1 = 13.
    EXPECT_EQ(remove->nHotImage, 13);
    const MenuCommandImage* add = f.m_menuManager.LookupCommandImage(ID_EDIT_ADD);
    ASSERT_NE(add, nullptr);
    // Add is on the second bar too, but the third is read later and replaces the entry. Its
    // picture is number 0 in that bar's own list.
    EXPECT_EQ(add->pImageList, f.m_menuManager.LookupImageList("3"));
    EXPECT_EQ(add->nImage, 0);
    // The hot list is a local that goes away before the frame, so the bar must let go of its
    // handle first. The extra bar is destroyed here for the same reason.
    f.m_wndNetworkToolBar.SendMessage(TB_SETHOTIMAGELIST, 0, 0);
    extra.DestroyWindow();
}

TEST(FrameMenuManager, MenusAndAcceleratorsWorkOnTheSubclassedFrame)
{
    UikitApp a;
    CUikitFrame& f = *a.frame;
    // Makes sure the manager really is in the message path, or the rest would only test a plain
    // frame.
    ASSERT_EQ(CFrameMenuManager::FromHandle(f.m_hWnd), &f.m_menuManager);
    // The choice is set up before Alt+V opens the menu, because an open menu runs its own loop
    // until something is chosen.
    MenuScript::ChoosePath("View/Device list");
    Input::Chord("Alt+V");
    Pump();
    Input::Chord("Ctrl+N");
    Pump();
    EXPECT_EQ(f.m_log, (std::vector<std::string> { "device list", "new" }));
}

TEST(FrameMenuManager, TheSubclassedFrameClosesAndItsManagerGoesWithIt)
{
    UikitApp a;
    // The handle is kept as a plain value, since the frame should not be used after it has closed.
    const HWND frame = a.frame->m_hWnd;
    a.frame->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_FALSE(::IsWindow(frame));
    // The old handle must no longer lead to the manager, which went away with the frame.
    EXPECT_EQ(CFrameMenuManager::FromHandle(frame), nullptr);
    EXPECT_EQ(a.app.m_pMainWnd, nullptr);
}

} // namespace
