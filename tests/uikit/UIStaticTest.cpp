// The library static's gradient backgrounds, drawn off screen and read back pixel by pixel.
#include "afx/Dc.h"
#include "afx/GdiObject.h"
#include "afx/AfxResources.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/ShellRecorder.h"
#include "uikit/skinnedcontrols/UIStaticHyperLink.h"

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

// A click follows the link: an empty target takes the window text, e-mail goes to "mailto:" and the address, and a
// click that fails is reported and leaves the link unvisited.
TEST(UIStaticHyperLinkClick, TheClickFollowsTheTargetOrTheWindowText)
{
    struct Case {
        int action;
        const char* target;
        const char* opened; // nullptr: the shell refuses it
    };
    const Case cases[] = {
        { CLinkAction::actionOpen, "", "http://127.0.0.1/veltrane" },
        { CLinkAction::actionMail, "someone@example.invalid", "mailto:someone@example.invalid" },
        { CLinkAction::actionOpen, "/nonexistent/veltrane-link-target.txt", nullptr },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.target);
        LinkWindow w;
        w.link.SetWindowText("http://127.0.0.1/veltrane");
        w.link.SetLinkAction(k.action, k.target, "", "", SW_SHOWNORMAL, 0, nullptr);
        testsupport::Pump();
        testsupport::ShellRecorder::Clear();
        if (!k.opened)
            testsupport::MessageBoxScript::ExpectText("The specified file was not found.");
        testsupport::Input::Click(testsupport::Input::At(w.link.m_hWnd, 5, 5));
        testsupport::Pump();
        const auto calls = testsupport::ShellRecorder::Calls();
        ASSERT_EQ(calls.size(), 1u);
        if (k.opened) {
            EXPECT_EQ(calls[0].file, k.opened);
            EXPECT_TRUE(w.link.IsVisited());
        } else {
            EXPECT_EQ(testsupport::MessageBoxScript::PendingCount(), 0u);
            EXPECT_FALSE(w.link.IsVisited()); // stays blue
        }
    }
}

} // namespace

namespace {

// The library static's members without setters, for the test.
class CTestStatic : public CUIStatic {
public:
    void Fit(BOOL bFit)
    {
        m_bFitToText = bFit;
        FitToText();
    }
    void NoBackground() { m_crBackground = 0xFFFFFFFF; }
};

struct StaticWindow {
    CWnd parent;
    CTestStatic control;
    explicit StaticWindow(DWORD style, const char* text = "Fit me")
    {
        parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(0, 128, 0))), "Statics",
            WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
        control.Create(text, WS_CHILD | WS_VISIBLE | style, CRect(50, 20, 250, 60), &parent, 1);
    }
    ~StaticWindow() { parent.DestroyWindow(); }
    CRect InParent()
    {
        CRect r;
        control.GetWindowRect(&r);
        parent.ScreenToClient(&r);
        return r;
    }
};

// SS_NOTIFY arrives with the first colouring; only text statics get the own font, colour and fitting.
TEST(UIStatic, TextStaticsAreColouredAndFittedOthersLeftAlone)
{
    StaticWindow text(SS_CENTER);
    EXPECT_EQ(text.control.GetStyle() & SS_NOTIFY, 0u);
    text.control.UpdateWindow();
    CClientDC dc(&text.control);
    EXPECT_NE(text.control.CtlColor(&dc, CTLCOLOR_STATIC), nullptr);
    EXPECT_NE(text.control.GetStyle() & SS_NOTIFY, 0u);

    StaticWindow other(SS_LEFT | SS_NOPREFIX, "Not text");
    EXPECT_FALSE(other.control.IsTextStatic());
    CClientDC otherDC(&other.control);
    EXPECT_EQ(other.control.CtlColor(&otherDC, CTLCOLOR_STATIC), nullptr);
    const CRect before = other.InParent();
    other.control.Fit(TRUE);
    EXPECT_EQ(other.InParent(), before);
}

// Fitted with SS_CENTER, the control shrinks about its centre; switched off, it gets its rectangle back.
TEST(UIStatic, FittingToTheTextShrinksAboutTheCentreAndSwitchingOffRestores)
{
    StaticWindow w(SS_CENTER);
    const CRect original = w.InParent();
    w.control.Fit(TRUE);
    const CRect fitted = w.InParent();
    EXPECT_LT(fitted.Width(), original.Width());
    EXPECT_GT(fitted.Width(), 10);
    EXPECT_NEAR(fitted.CenterPoint().x, original.CenterPoint().x, 1);
    EXPECT_EQ(fitted.top, original.top);
    // A text wider than the parent is cut to the parent's width.
    w.control.SetWindowText(CString('W', 200));
    EXPECT_LE(w.InParent().Width(), 300);
    w.control.Fit(FALSE);
    EXPECT_EQ(w.InParent(), original);
    // Resized while not fitting, the new rectangle is the one restored next time.
    w.control.MoveWindow(40, 30, 220, 50);
    w.control.Fit(TRUE);
    w.control.Fit(FALSE);
    EXPECT_EQ(w.InParent(), CRect(40, 30, 260, 80));
}

TEST(UIStatic, NoBackgroundLeavesTheParentVisible)
{
    StaticWindow w(SS_LEFT, "");
    w.control.NoBackground();
    w.parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    w.control.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(testsupport::ClientPixel(w.control.m_hWnd, 100, 10), RGB(0, 128, 0));
}

} // namespace
