// The striped list's colours as the desktop shows them: bands of one or two rows, black text, a plain list in
// mode 0, a mode change seen at the next paint, and white below the last row.
#include "afx/afx.h"

#include "appcontrols/StripedListCtrl.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ClientPixel;
using testsupport::Pump;

constexpr COLORREF kShade = RGB(0xF8, 0xF8, 0xF8);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

class StripedListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 300, nullptr, nullptr));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 280), &m_host, 100));
        m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_FLATSB);
        m_list.InsertColumn(0, "Register", LVCFMT_LEFT, 70);
        m_list.InsertColumn(1, "Device Image", LVCFMT_LEFT, 190);
        for (int i = 0; i < 8; ++i) {
            CString label;
            label.Format("D%d_%s", 100 + i / 2, i % 2 == 0 ? "H" : "L");
            m_list.InsertItem(i, label);
            m_list.SetItemText(i, 1, "[Poll]03-Node");
        }
    }

    void Show(int mode)
    {
        m_list.m_nStripeMode = mode;
        m_list.Invalidate();
        Pump();
    }

    // A point of the row's second cell right of its text, and the row's text's darkest pixel.
    COLORREF BesideText(int row)
    {
        CRect rc;
        m_list.GetSubItemRect(row, 1, LVIR_BOUNDS, rc);
        return ClientPixel(m_list.GetSafeHwnd(), rc.right - 5, rc.CenterPoint().y);
    }
    bool HasBlackText(int row)
    {
        CRect rc;
        m_list.GetSubItemRect(row, 0, LVIR_LABEL, rc);
        for (int x = rc.left; x < rc.right; ++x)
            for (int y = rc.top; y < rc.bottom; ++y)
                if (ClientPixel(m_list.GetSafeHwnd(), x, y) == RGB(0, 0, 0))
                    return true;
        return false;
    }

    CWnd m_host;
    CStripedListCtrl m_list;
};

TEST_F(StripedListTest, ModeTwoShadesPairsOfRowsAndTheTextIsBlack)
{
    Show(CStripedListCtrl::kEveryOtherPair);
    const COLORREF expected[] = { kShade, kShade, kWhite, kWhite, kShade, kShade, kWhite, kWhite };
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(BesideText(row), expected[row]) << "row " << row;
        EXPECT_TRUE(HasBlackText(row)) << "row " << row;
    }
    // Below the last row the list is the base colour.
    CRect last;
    m_list.GetItemRect(7, &last, LVIR_BOUNDS);
    EXPECT_EQ(ClientPixel(m_list.GetSafeHwnd(), 40, last.bottom + 30), kWhite);
}

TEST_F(StripedListTest, ModeZeroIsPlainAndAModeChangeShowsAtTheNextPaint)
{
    Show(CStripedListCtrl::kNoStripes);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(BesideText(row), kWhite) << "row " << row;
        EXPECT_TRUE(HasBlackText(row)) << "row " << row;
    }
    Show(CStripedListCtrl::kEveryOtherRow);
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(BesideText(row), row % 2 == 0 ? kShade : kWhite) << "row " << row;
    Show(CStripedListCtrl::kEveryOtherPair);
    EXPECT_EQ(BesideText(2), kWhite);
    EXPECT_EQ(BesideText(4), kShade);
}

} // namespace
