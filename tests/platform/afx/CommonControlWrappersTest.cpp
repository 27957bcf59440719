// The framework's wrappers of the layer's controls: each one's window class, and for the tab, progress, up-down, tool
// tip and IP address controls the packing of their arguments and answers (ranges, sizes, addresses, tool ids), which
// a thin wrapper most easily gets wrong.
#include "afx/Button.h"
#include "afx/ComboBox.h"
#include "afx/DateTimeCtrl.h"
#include "afx/Edit.h"
#include "afx/HeaderCtrl.h"
#include "afx/IPAddressCtrl.h"
#include "afx/ListBox.h"
#include "afx/ListCtrl.h"
#include "afx/ProgressCtrl.h"
#include "afx/RichEditCtrl.h"
#include "afx/ScrollBar.h"
#include "afx/SpinButtonCtrl.h"
#include "afx/Static.h"
#include "afx/TabCtrl.h"
#include "afx/ToolTipCtrl.h"
#include "afx/TreeCtrl.h"
#include "afx/Wnd.h"
#include "support/Harness.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a shown top-level window to create its controls in. A failed creation in SetUp
// is fatal, so the test body does not run without a parent.
class CommonControlWrappersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "wrappers", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500,
                                    400, nullptr, nullptr));
    }
    // Runs after the test body's own wrappers have gone out of scope; destroying the parent also
    // destroys child windows still in it.
    void TearDown() override { parent.DestroyWindow(); }

    CWnd parent;
};

// Create, Create with a text and CreateEx of one wrapper: a child of the parent, of the wrapper's window class, with
// the id, styles and text asked for.
template <class Wrapper>
void ExpectCreatesChildOfClass(CWnd& parent, const char* className)
{
    // Names the class in each failure message, since the same checks run for every wrapper.
    SCOPED_TRACE(className);
    const CRect rect(10, 10, 160, 60);
    // Asks the system for class and parent through the handle, so the answers come from the real
    // window rather than from what the wrapper believes.
    const auto expectChild = [&](const Wrapper& w, UINT nID) {
        char name[64] = {};
        ::GetClassName(w.m_hWnd, name, static_cast<int>(sizeof name));
        EXPECT_STREQ(name, className);
        EXPECT_EQ(::GetParent(w.m_hWnd), parent.m_hWnd);
        EXPECT_EQ(w.GetDlgCtrlID(), static_cast<int>(nID));
        EXPECT_TRUE(w.GetStyle() & WS_CHILD);
    };

    Wrapper plain;
    // A failed ASSERT leaves only this helper; the calling test goes on with the next wrapper.
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, rect, &parent, 21));
    expectChild(plain, 21);
    EXPECT_TRUE(plain.IsWindowVisible());

    Wrapper extended;
    // WS_VISIBLE is left out on purpose: IsWindowVisible also depends on the parent, which is
    // shown, so the different answers for plain and extended come from this style alone.
    ASSERT_TRUE(extended.CreateEx(WS_EX_CLIENTEDGE, WS_CHILD, rect, &parent, 22));
    expectChild(extended, 22);
    EXPECT_TRUE(extended.GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(extended.IsWindowVisible());

    Wrapper captioned;
    // Takes a text before the style. The three windows live side by side under ids 21 to 23, so an
    // id check cannot pass on an earlier one.
    ASSERT_TRUE(captioned.Create("Caption", WS_CHILD, rect, &parent, 23));
    expectChild(captioned, 23);
}

TEST_F(CommonControlWrappersTest, EachWrapperCreatesItsClass)
{
    ExpectCreatesChildOfClass<CButton>(parent, "Button");
    ExpectCreatesChildOfClass<CStatic>(parent, "Static");
    ExpectCreatesChildOfClass<CEdit>(parent, "Edit");
    ExpectCreatesChildOfClass<CListBox>(parent, "ListBox");
    ExpectCreatesChildOfClass<CComboBox>(parent, "ComboBox");
    ExpectCreatesChildOfClass<CScrollBar>(parent, "ScrollBar");
    ExpectCreatesChildOfClass<CRichEditCtrl>(parent, RICHEDIT_CLASS);
    ExpectCreatesChildOfClass<CListCtrl>(parent, WC_LISTVIEW);
    ExpectCreatesChildOfClass<CTreeCtrl>(parent, WC_TREEVIEW);
    ExpectCreatesChildOfClass<CHeaderCtrl>(parent, WC_HEADER);
    ExpectCreatesChildOfClass<CTabCtrl>(parent, WC_TABCONTROL);
    ExpectCreatesChildOfClass<CProgressCtrl>(parent, PROGRESS_CLASS);
    ExpectCreatesChildOfClass<CSpinButtonCtrl>(parent, UPDOWN_CLASS);
    ExpectCreatesChildOfClass<CIPAddressCtrl>(parent, WC_IPADDRESS);
    ExpectCreatesChildOfClass<CDateTimeCtrl>(parent, DATETIMEPICK_CLASS);
}

// A button's and a static's text is its caption.
TEST_F(CommonControlWrappersTest, CaptionIsTheWindowText)
{
    CButton button;
    ASSERT_TRUE(button.Create("&Apply", WS_CHILD | BS_PUSHBUTTON, CRect(10, 10, 90, 34), &parent, IDOK));
    CStatic label;
    ASSERT_TRUE(label.Create("Address:", WS_CHILD | SS_LEFT, CRect(10, 40, 90, 60), &parent, 7));
    CString text;
    button.GetWindowText(text);
    EXPECT_EQ(text, "&Apply");
    label.GetWindowText(text);
    EXPECT_EQ(text, "Address:");
}

TEST_F(CommonControlWrappersTest, TabCtrl)
{
    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 200), &parent, 1));
    EXPECT_EQ(tab.InsertItem(0, "One"), 0);
    // The mask says which arguments count, here the text and the 42 that is read back below; image
    // -1 means none.
    EXPECT_EQ(tab.InsertItem(TCIF_TEXT | TCIF_PARAM, 1, "Two", -1, 42), 1);
    EXPECT_EQ(tab.GetItemCount(), 2);
    TCITEM item {};
    // GetItem fills only the fields named in the mask, so it must be set before the call.
    item.mask = TCIF_PARAM;
    ASSERT_TRUE(tab.GetItem(1, &item));
    EXPECT_EQ(item.lParam, 42);
    EXPECT_TRUE(tab.SetItemState(1, TCIS_HIGHLIGHTED, TCIS_HIGHLIGHTED));
    // Two state bits are asked for and only one is set, so the answer must be exactly that one.
    EXPECT_EQ(tab.GetItemState(1, TCIS_HIGHLIGHTED | TCIS_BUTTONPRESSED), static_cast<DWORD>(TCIS_HIGHLIGHTED));
    // SetCurSel returns the previous selection: the first tab inserted had become the current one.
    EXPECT_EQ(tab.SetCurSel(1), 0);
    EXPECT_EQ(tab.GetCurSel(), 1);
    // With fixed width the tabs take the size set below; otherwise their width would follow their
    // text.
    tab.ModifyStyle(0, TCS_FIXEDWIDTH);
    tab.SetItemSize(CSize(80, 22));
    // The answer is the previous size packed in one value, width in the low word and height in the
    // high. The call before exists to make that size known, 80 by 22.
    const CSize old = tab.SetItemSize(CSize(90, 24));
    EXPECT_EQ(old.cx, 80);
    EXPECT_EQ(old.cy, 22);
    CRect r;
    ASSERT_TRUE(tab.GetItemRect(0, &r));
    EXPECT_EQ(r.Width(), 90);
    EXPECT_EQ(r.Height(), 24);
    EXPECT_TRUE(tab.DeleteAllItems());
    EXPECT_EQ(tab.GetCurSel(), -1);
}

TEST_F(CommonControlWrappersTest, ProgressAndSpin)
{
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &parent, 2));
    bar.SetRange(5, 25);
    int low = 0;
    int high = 0;
    bar.GetRange(low, high);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 25);
    // SetPos returns the old position. It is 5 because SetRange pulled the initial 0 up to the
    // lower limit; the new 30 is then cut to 25.
    EXPECT_EQ(bar.SetPos(30), 5);
    EXPECT_EQ(bar.GetPos(), 25);
    // Returns the old 25; 25 - 100 is below the range, so the bar stops at 5.
    EXPECT_EQ(bar.OffsetPos(-100), 25);
    EXPECT_EQ(bar.GetPos(), 5);

    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 50, 100, 74), &parent, 3));
    CSpinButtonCtrl spin;
    // UDS_SETBUDDYINT makes the control write its position into the buddy as text and read it back
    // from there, on which the "nonsense" step below relies.
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, CRect(100, 50, 116, 74), &parent, 4));
    EXPECT_EQ(spin.SetBuddy(&buddy), nullptr);
    EXPECT_EQ(spin.GetBuddy()->m_hWnd, buddy.m_hWnd);
    spin.SetRange(-10, 10);
    spin.GetRange(low, high);
    EXPECT_EQ(low, -10);
    EXPECT_EQ(high, 10);
    spin.SetRange(10, -10); // reversed stays reversed
    spin.GetRange(low, high);
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, -10);
    // These limits do not fit the 16 bits each that SetRange packs, so the 32-bit pair of calls is
    // needed.
    spin.SetRange32(-100000, 100000);
    spin.GetRange32(low, high);
    EXPECT_EQ(low, -100000);
    EXPECT_EQ(high, 100000);
    EXPECT_EQ(spin.SetPos(-7), 0);
    // -7 in 16 bits is 0x10000 - 7 = 0xFFF9, and the wrapper must not extend the sign into the
    // high word.
    EXPECT_EQ(spin.GetPos(), 0xFFF9) << "the low word is the position; the high word is 0 for a good text";
    // The 32-bit call returns the old position with its sign, and 50000 is above 32767, the most a
    // signed 16-bit position holds.
    EXPECT_EQ(spin.SetPos32(50000), -7);
    // Starts as TRUE so that the check below proves the call cleared it.
    BOOL error = TRUE;
    EXPECT_EQ(spin.GetPos32(&error), 50000);
    EXPECT_FALSE(error);
    buddy.SetWindowText("nonsense");
    // The buddy's text is no number now, which the control reports in the high word.
    EXPECT_NE(spin.GetPos() >> 16, 0);
    EXPECT_EQ(spin.SetBase(16), 10);
    EXPECT_EQ(spin.GetBase(), 16u);
}

TEST_F(CommonControlWrappersTest, IpAddress)
{
    CIPAddressCtrl ip;
    ASSERT_TRUE(ip.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 170, 34), &parent, 5));
    EXPECT_TRUE(ip.IsBlank());
    ip.SetAddress(10, 20, 30, 40);
    BYTE a = 0;
    BYTE b = 0;
    BYTE c = 0;
    BYTE d = 0;
    // The result is the number of fields that are filled in, all four here.
    EXPECT_EQ(ip.GetAddress(a, b, c, d), 4);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(c, 30);
    EXPECT_EQ(d, 40);
    DWORD whole = 0;
    ip.GetAddress(whole);
    // The first field is the highest byte: 10, 20, 30, 40 are 0x0A, 0x14, 0x1E, 0x28.
    EXPECT_EQ(whole, 0x0A141E28u);
    CString text;
    ip.GetWindowText(text);
    EXPECT_EQ(text, "10.20.30.40");
    ip.ClearAddress();
    EXPECT_TRUE(ip.IsBlank());
}

TEST_F(CommonControlWrappersTest, ToolTipCtrl)
{
    CEdit child;
    ASSERT_TRUE(child.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 34), &parent, 6));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&parent));
    EXPECT_EQ(tip.GetOwner()->m_hWnd, parent.m_hWnd);
    EXPECT_TRUE(tip.AddTool(&child, "The child"));
    const CRect area(200, 200, 300, 260);
    // A tool can also be a rectangle in a window's client area. It has no window of its own, so
    // the parent and id 17 together identify it in the later calls.
    EXPECT_TRUE(tip.AddTool(&parent, "An area", &area, 17));
    EXPECT_EQ(tip.GetToolCount(), 2);

    CString text;
    tip.GetText(text, &child);
    EXPECT_EQ(text, "The child");
    tip.UpdateTipText("Renamed", &parent, 17);
    tip.GetText(text, &parent, 17);
    EXPECT_EQ(text, "Renamed");

    CToolInfo info;
    ASSERT_TRUE(tip.GetToolInfo(info, &child));
    EXPECT_EQ(info.hwnd, parent.m_hWnd) << "a window tool is held by its parent";
    // The tool's id is the child's handle, marked by TTF_IDISHWND, and not its control id 6.
    EXPECT_EQ(info.uId, reinterpret_cast<UINT_PTR>(child.m_hWnd));
    EXPECT_TRUE(info.uFlags & TTF_IDISHWND);
    EXPECT_STREQ(info.szText, "The child");

    TOOLINFO hit {};
    // The point is in client coordinates and inside the area (200 to 300 by 200 to 260); (5, 5)
    // lies outside both the area and the child.
    EXPECT_TRUE(tip.HitTest(&parent, CPoint(250, 230), &hit));
    EXPECT_EQ(hit.uId, 17u);
    EXPECT_FALSE(tip.HitTest(&parent, CPoint(5, 5), &hit));

    tip.SetDelayTime(TTDT_INITIAL, 250);
    EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), 250);
    // Returns the previous width; -1 means that no limit was set.
    EXPECT_EQ(tip.SetMaxTipWidth(300), -1);
    // Each tool is removed by the same window and id it was added with; a mismatch would leave it
    // in the count.
    tip.DelTool(&child);
    tip.DelTool(&parent, 17);
    EXPECT_EQ(tip.GetToolCount(), 0);
}

} // namespace
