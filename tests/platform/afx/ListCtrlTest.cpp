// CListCtrl and CHeaderCtrl over the layer's controls: the wrappers' own logic (texts of any length, check states,
// selected positions, item data) and a program's header subclass holding a check box whose click reaches its map.
#include "afx/Button.h"
#include "afx/HeaderCtrl.h"
#include "afx/ImageList.h"
#include "afx/ListCtrl.h"
#include "afx/WinApp.h"
#include "support/Input.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kListId = 501;
constexpr UINT kBoxId = 77;

// Stands in for the list's own header. A button notifies its parent, so the check box must be a
// child of this window for OnBox to be reached.
class CCheckHeader : public CHeaderCtrl {
public:
    int clicks = 0;
    afx_msg void OnBox() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCheckHeader, CHeaderCtrl)
    ON_BN_CLICKED(kBoxId, &CCheckHeader::OnBox)
END_MESSAGE_MAP()

class ListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 420,
                                    300, nullptr, nullptr));
        // Report style is what gives the list its columns and header. The widths below matter to
        // the cell test: 120 and 80 put column 1 at 120 to 200.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(5, 5, 385, 245), &parent, kListId));
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "Value", LVCFMT_RIGHT, 80);
        testsupport::Pump();
    }

    void TearDown() override
    {
        // The handle is null if creation failed. Destroying the parent takes the list's window
        // with it.
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }

    CWnd parent;
    CListCtrl list;
};

TEST_F(ListCtrlTest, TextsChecksSelectionsAndData)
{
    const std::string longText(700, 'q');
    EXPECT_EQ(list.InsertItem(0, "alpha"), 0);
    EXPECT_EQ(list.InsertItem(1, "beta"), 1);
    EXPECT_EQ(list.InsertItem(2, "gamma"), 2);
    EXPECT_TRUE(list.SetItemText(1, 1, longText.c_str()));
    EXPECT_EQ(std::string(list.GetItemText(1, 1)), longText); // the wrapper grows its buffer
    // Row 9 does not exist; the wrapper answers with an empty string.
    EXPECT_EQ(std::string(list.GetItemText(9, 0)), "");

    EXPECT_TRUE(list.SetItemData(2, 0xBEEF));
    EXPECT_EQ(list.GetItemData(2), 0xBEEFu);

    EXPECT_EQ(list.GetCheck(0), -1); // no check boxes yet
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // A list view keeps the check box as a state image, and GetCheck reads one less than its
    // index: no image gives -1, unchecked 0, checked 1.
    EXPECT_EQ(list.GetCheck(0), 0);
    EXPECT_TRUE(list.SetCheck(0));
    EXPECT_EQ(list.GetCheck(0), 1);

    // The last argument is the mask, so only the selection bit changes. The style allows several
    // selected rows, and row 0 stays selected when row 2 joins it.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> selected;
    // GetNextSelectedItem returns the row at pos and moves pos on, to null after the last one, so
    // the loop needs no step of its own.
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;)
        selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ(selected, (std::vector<int> { 0, 2 }));
    EXPECT_EQ(list.GetSelectedCount(), 2u);

    CRect cell;
    EXPECT_TRUE(list.GetSubItemRect(1, 1, LVIR_LABEL, cell));
    EXPECT_EQ(cell.left, 120);
    EXPECT_EQ(cell.right, 200);
    EXPECT_EQ(list.HitTest(CPoint(cell.left + 5, cell.top + 2)), 1); // full-row select
}

TEST_F(ListCtrlTest, ImageListsGoInAndComeBack)
{
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2));
    // SetImageList returns the list it replaces, and there is none yet.
    EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
    CImageList* back = list.GetImageList(LVSIL_SMALL);
    ASSERT_NE(back, nullptr);
    // Handles are compared, not pointers, because the wrapper that comes back need not be the
    // images object.
    EXPECT_EQ(back->GetSafeHandle(), images.GetSafeHandle());
    // Without LVS_SHAREIMAGELISTS a list view destroys its image lists along with itself, so the
    // list is taken back while images still owns the handle.
    EXPECT_EQ(list.SetImageList(NULL, LVSIL_SMALL)->GetSafeHandle(), images.GetSafeHandle()); // the list lets go
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), nullptr);
}

TEST_F(ListCtrlTest, ASubclassedHeaderGetsItsCheckBoxClicks)
{
    CHeaderCtrl* plain = list.GetHeaderCtrl();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetItemCount(), 2);

    CCheckHeader header;
    // Attaches the object to the window the list already made; from then on the list's header is
    // found as this very object.
    ASSERT_TRUE(header.SubclassWindow(plain->GetSafeHwnd()));
    EXPECT_EQ(list.GetHeaderCtrl(), &header);
    CButton box;
    ASSERT_TRUE(box.Create("", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(3, 3, 16, 16), &header, kBoxId));
    testsupport::Pump();
    // The box is 13 pixels square, so (6, 6) is about its middle. BS_AUTOCHECKBOX flips the mark
    // itself; the handler only counts.
    testsupport::Input::Click(testsupport::Input::At(box.GetSafeHwnd(), 6, 6));
    testsupport::Pump();
    EXPECT_EQ(header.clicks, 1);
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);
}

} // namespace
