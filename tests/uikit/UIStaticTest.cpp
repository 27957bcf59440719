// The library static's gradient backgrounds, drawn off screen and read back pixel by pixel.
#include "afx/Dc.h"
#include "afx/GdiObject.h"
#include "afx/AfxResources.h"
#include "uikit/controls/UIStaticHyperLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// One row of a gradient of the given mode and width, as drawn into a memory bitmap.
std::vector<COLORREF> GradientRow(int mode, int width, COLORREF colour)
{
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, width, 2);
    CBitmap* pOld = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, width, 2, RGB(1, 2, 3));
    CUIStatic::DrawGradient(&memory, mode, 0, 0, width, 2, colour);
    std::vector<COLORREF> row;
    for (int x = 0; x < width; ++x)
        row.push_back(memory.GetPixel(x, 1));
    memory.SelectObject(pOld);
    ::ReleaseDC(nullptr, screen.Detach());
    return row;
}

// Widths of the runs of equal colour, from the right edge.
std::vector<int> RunsFromRight(const std::vector<COLORREF>& row)
{
    std::vector<int> runs;
    for (int x = static_cast<int>(row.size()) - 1; x >= 0;) {
        int n = 0;
        const COLORREF c = row[x];
        while (x >= 0 && row[x] == c) {
            --x;
            ++n;
        }
        runs.push_back(n);
    }
    return runs;
}

TEST(UIStaticGradient, BrightAtTheRightInStripsOfWidthOver128)
{
    const COLORREF grey = RGB(200, 180, 160);
    struct Case {
        int width;
        int strip;
    };
    for (const Case c : { Case { 100, 1 }, Case { 512, 4 } }) {
        SCOPED_TRACE(c.width);
        const std::vector<COLORREF> row = GradientRow(1, c.width, grey);
        EXPECT_EQ(row.back(), grey);
        EXPECT_LT(GetRValue(row.front()), 8); // the last strip, at distance W - strip, all but black
        // Away from the bright edge (where neighbouring strips may round alike) every run is one strip wide.
        const std::vector<int> runs = RunsFromRight(row);
        ASSERT_GT(runs.size(), 20u);
        for (size_t i = runs.size() / 2; i + 2 < runs.size(); ++i)
            EXPECT_EQ(runs[i], c.strip) << "run " << i;
        for (size_t x = 1; x < row.size(); ++x)
            EXPECT_LE(GetRValue(row[x - 1]), GetRValue(row[x])) << x;
    }
}

TEST(UIStaticGradient, ModeTwoIsBrightAtBothEdgesAndBlackInTheMiddleModeThreeMirrorsModeOne)
{
    const COLORREF grey = RGB(200, 200, 200);
    const std::vector<COLORREF> both = GradientRow(2, 301, grey);
    EXPECT_EQ(both.front(), grey);
    EXPECT_EQ(both.back(), grey);
    EXPECT_EQ(both[150], RGB(0, 0, 0)); // the middle strip the two halves leave
    EXPECT_LT(GetRValue(both[140]), GetRValue(both[100]));

    std::vector<COLORREF> right = GradientRow(1, 300, grey);
    const std::vector<COLORREF> left = GradientRow(3, 300, grey);
    std::reverse(right.begin(), right.end());
    EXPECT_EQ(left, right);
}

TEST(UIStaticGradient, AVeryWideControlFadesSteadilyFromItsBrightEdge)
{
    const COLORREF white = RGB(255, 255, 255);
    const std::vector<COLORREF> row = GradientRow(1, 4000, white);
    EXPECT_EQ(row.back(), white);
    for (size_t x = 1; x < row.size(); ++x)
        ASSERT_LE(GetRValue(row[x - 1]), GetRValue(row[x])) << x;
    EXPECT_LT(GetRValue(row[100]), 20);
}

TEST(UIStaticGradient, NothingDrawnForAnEmptyRectangleOrAnUnknownMode)
{
    EXPECT_EQ(GradientRow(7, 50, RGB(9, 9, 9)), std::vector<COLORREF>(50, RGB(1, 2, 3)));
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    CUIStatic::DrawGradient(&screen, 1, 10, 10, 10, 40, RGB(255, 0, 0)); // zero width: no strips, no division
    CUIStatic::DrawGradient(&screen, 2, 10, 10, 11, 40, RGB(255, 0, 0));
    ::ReleaseDC(nullptr, screen.Detach());
}

} // namespace

namespace {

// The hyperlink's members without setters, and its tooltip's text, for the test.
class CTestLink : public CUIStaticHyperLink {
public:
    CString TipText()
    {
        CString text;
        if (m_toolTip.m_hWnd != nullptr)
            m_toolTip.GetText(text, this, 1);
        return text;
    }
    using CUIStatic::m_strToolTipText;
};

struct LinkWindow {
    CWnd parent;
    CTestLink link;
    LinkWindow()
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "Links", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200),
            nullptr, 0);
        link.Create("Visit the site", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 200, 30), &parent, 1171);
    }
    ~LinkWindow() { parent.DestroyWindow(); }
};

TEST(UIStaticHyperLinkTip, TheTooltipShowsTheTargetOrElseTheWindowText)
{
    LinkWindow w;
    w.link.SetLinkAction(CLinkAction::actionOpen, "https://example.invalid/veltrane", "", "", SW_SHOWNORMAL, 0,
        nullptr);
    EXPECT_EQ(w.link.TipText(), "https://example.invalid/veltrane");
    w.link.SetLinkAction(CLinkAction::actionOpen, "", "", "", SW_SHOWNORMAL, 0, nullptr);
    EXPECT_EQ(w.link.TipText(), "Visit the site");
    w.link.SetWindowText("Another text");
    EXPECT_EQ(w.link.TipText(), "Another text");
}

} // namespace
