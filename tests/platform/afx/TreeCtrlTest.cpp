// CTreeCtrl and CImageList over the layer's controls: the wrappers' own logic (texts of any length, images, data,
// check states, the drag image the caller owns) and the image list's handle ownership.
#include "afx/ImageList.h"
#include "afx/TreeCtrl.h"
#include "afx/WinApp.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives each test a fresh tree inside a visible parent window. The parent has to exist before the
// tree can be created as its child, and destroying the parent takes the tree's window along.
class TreeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 420,
                                    300, nullptr, nullptr));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(5, 5, 385, 245), &parent,
                                300));
        // Lets the messages queued by creation run before the test body starts.
        testsupport::Pump();
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so the parent may have no
        // window here.
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }

    CWnd parent;
    CTreeCtrl tree;
};

TEST_F(TreeCtrlTest, ItemsTextsImagesDataAndChecks)
{
    const std::string longText(1000, 'n');
    const HTREEITEM root = tree.InsertItem("Network", 0, 1);
    const HTREEITEM node = tree.InsertItem(longText.c_str(), root);
    EXPECT_EQ(std::string(tree.GetItemText(node)), longText); // the wrapper grows its buffer
    EXPECT_TRUE(tree.SetItemText(node, "Node 5"));
    EXPECT_EQ(std::string(tree.GetItemText(node)), "Node 5");
    EXPECT_EQ(std::string(tree.GetItemText(nullptr)), "");

    // The start value -5 matches neither expected index, so an output left unwritten would show.
    int image = -5, selected = -5;
    EXPECT_TRUE(tree.GetItemImage(root, image, selected));
    EXPECT_EQ(image, 0);
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(tree.SetItemImage(node, 3, 4));
    EXPECT_TRUE(tree.GetItemImage(node, image, selected));
    EXPECT_EQ(image, 3);
    EXPECT_EQ(selected, 4);

    // The top bit of the 32-bit value is set, so a detour through a signed int would change it on
    // widening.
    EXPECT_TRUE(tree.SetItemData(node, 0xDEADBEEF));
    EXPECT_EQ(tree.GetItemData(node), 0xDEADBEEFu);
    EXPECT_TRUE(tree.ItemHasChildren(root));
    EXPECT_FALSE(tree.ItemHasChildren(node));
    EXPECT_EQ(tree.GetParentItem(node), root);
    EXPECT_EQ(tree.GetRootItem(), root);

    // SetUp creates the tree without TVS_CHECKBOXES, so the check state must be kept with the item
    // whatever the style.
    EXPECT_TRUE(tree.SetCheck(node, TRUE));
    EXPECT_TRUE(tree.GetCheck(node));
    EXPECT_TRUE(tree.SetCheck(node, FALSE));
    EXPECT_FALSE(tree.GetCheck(node));

    // A child has a rectangle only while its parent is expanded, so this comes before GetItemRect.
    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
    EXPECT_TRUE(tree.SelectItem(node));
    EXPECT_EQ(tree.GetSelectedItem(), node);
    CRect r;
    // TRUE asks for the label's rectangle alone, so its centre hits the text and not the icon or
    // the button. The short text set above matters too: the centre of 1000 characters would lie
    // beyond the control's 380 pixels.
    ASSERT_TRUE(tree.GetItemRect(node, &r, TRUE));
    UINT flags = 0;
    EXPECT_EQ(tree.HitTest(r.CenterPoint(), &flags), node);
    EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMLABEL));

    EXPECT_TRUE(tree.DeleteItem(node));
    // The handle is stale now: writing through it must fail and reading must give 0.
    EXPECT_FALSE(tree.SetItemData(node, 1));
    EXPECT_EQ(tree.GetItemData(node), 0u);
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(TreeCtrlTest, ImageListsAndDragImage)
{
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2));
    EXPECT_FALSE(images.Create(16, 16, ILC_COLOR32, 1, 1)); // holds one already
    EXPECT_EQ(images.Add(LoadIcon(nullptr, IDI_APPLICATION)), 0);
    // The object that created the list is its permanent wrapper, so the lookup returns that very
    // object and not a temporary one.
    EXPECT_EQ(CImageList::FromHandle(images.m_hImageList), &images);

    // The result is the list set before, and there was none.
    EXPECT_EQ(tree.SetImageList(&images, TVSIL_NORMAL), nullptr);
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL), &images);
    const HTREEITEM item = tree.InsertItem("Scanner", 0, 0);
    CImageList* drag = tree.CreateDragImage(item);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->GetImageCount(), 1);
    // Copied out first because drag cannot be read after the delete, while the handle is still
    // needed to show that the list is gone.
    const HIMAGELIST handle = drag->m_hImageList;
    delete drag; // the caller's: deleting it destroys the list
    EXPECT_EQ(ImageList_GetImageCount(handle), 0);
    EXPECT_FALSE(ImageList_Destroy(handle));

    // Detach hands the list over; a temporary wrapper owns nothing.
    const HIMAGELIST detached = images.Detach();
    EXPECT_EQ(images.m_hImageList, nullptr);
    // After Detach no permanent object holds the handle, so the lookup has to make a temporary
    // one.
    CImageList* temporary = CImageList::FromHandle(detached);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->GetImageCount(), 1);
    // This frees the wrapper, so temporary must not be used from here on; the list itself keeps
    // its image.
    CImageList::DeleteTempMap();
    EXPECT_EQ(ImageList_GetImageCount(detached), 1);
    CImageList copy;
    // Attach makes copy the owner, so the first DeleteImageList destroys the list and the second
    // finds nothing to delete.
    EXPECT_TRUE(copy.Attach(detached));
    EXPECT_TRUE(copy.DeleteImageList());
    EXPECT_FALSE(copy.DeleteImageList());
    EXPECT_EQ(ImageList_GetImageCount(detached), 0);
}

} // namespace
