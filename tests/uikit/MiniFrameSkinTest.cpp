// The mini-frame painters in a floating frame that hands its non-client painting and caption-button mouse handling
// to the current skin's painter.
#include "UikitFrame.h"

#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/uikit/SkinnedMiniFrame.h"
#include "uikit/skins/MiniFrameSkin.h"
#include "uikit/skins/Skins.h"
#include "uikit/skins/UISkinnedApp.h"
#include "win/input.h"
#include "win/menu.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

using namespace uikittest;
using testsupport::Input;
using testsupport::Pump;

namespace {

// The library's frame under a skinned application with the network tool bar floating in a test mini frame.
struct FloatingBar {
    // As the first member, the application exists before the frame is created and is still there
    // when the destructor destroys the main window.
    CUISkinnedApp app;
    CUikitFrame* frame = nullptr;
    CSkinnedMiniFrame* mini = nullptr;
    FloatingBar()
    {
        ::InitCommonControls();
        frame = new CUikitFrame;
        EXPECT_TRUE(frame->Create(nullptr, "Skinned Test", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        // The class must be set before FloatControlBar, which creates the floating frame from it.
        // Set later, the bar would float in the default mini frame and the cast below would give
        // null.
        frame->m_pFloatingFrameClass = RUNTIME_CLASS(CSkinnedMiniFrame);
        frame->m_wndNetworkToolBar.SetWindowText("Network");
        frame->FloatControlBar(&frame->m_wndNetworkToolBar, CPoint(300, 250));
        Pump();
        // The tool bar's parent is a dock bar, and that one's parent is the mini frame, hence the
        // two GetParent calls.
        mini = dynamic_cast<CSkinnedMiniFrame*>(
            CWnd::FromHandle(::GetParent(::GetParent(frame->m_wndNetworkToolBar.m_hWnd))));
        EXPECT_NE(mini, nullptr);
    }
    ~FloatingBar()
    {
        // There is no delete for the frame: an MFC frame window deletes its object when its window
        // is destroyed. The null check covers a main window that is already gone.
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        Pump();
    }
    display::Raster Shown()
    {
        // Nothing moves or changes size; SWP_FRAMECHANGED alone makes the window recalculate and
        // repaint its non-client area. The raster is then taken in window coordinates, with (0, 0)
        // at the outer corner of the border.
        mini->SetWindowPos(nullptr, 0, 0, 0, 0,
            SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Pump();
        return testsupport::GrabWindow(mini->m_hWnd, false);
    }
    CRect Caption() { return CMiniFrameSkinXP::CaptionRect(mini); }
    CRect Button()
    {
        // The button is a square at the caption's right end, as wide as the caption is high: a
        // caption ending at 200 with height 15 has its button from 185 to 200.
        const CRect c = Caption();
        return CRect(c.right - c.Height(), c.top, c.right, c.bottom);
    }
    // Screen point of a window-coordinate point of the mini frame.
    CPoint Screen(int x, int y)
    {
        CRect window;
        mini->GetWindowRect(&window);
        return CPoint(window.left + x, window.top + y);
    }
};

// Counts the pixels of exactly this colour; the rectangle's right and bottom edges are left out,
// so neighbouring rectangles share no pixel.
int Count(const display::Raster& shown, const CRect& r, COLORREF colour)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += testsupport::PixelOf(shown, x, y) == colour;
    return n;
}

TEST(MiniFrameSkin, OfficeXpDrawsATwoToneBorderAndAFlatCaption)
{
    FloatingBar f;
    ASSERT_NE(f.mini, nullptr);
    EXPECT_NE(dynamic_cast<CMiniFrameSkinXP*>(f.mini->Painter()), nullptr);
    const display::Raster shown = f.Shown();
    CRect window;
    f.mini->GetWindowRect(&window);
    const int w = window.Width();
    const int h = window.Height();
    // The last test gets this colour by shifting each channel of COLOR_BTNSHADOW by -9, so the
    // literal 119 goes with a shadow colour of 128.
    const COLORREF border = RGB(119, 119, 119);
    const COLORREF inner = RGB(218, 215, 208);
    EXPECT_EQ(testsupport::PixelOf(shown, 0, 0), border);
    EXPECT_EQ(testsupport::PixelOf(shown, 1, h / 2), border);
    EXPECT_EQ(testsupport::PixelOf(shown, w - 1, h - 1), border);
    EXPECT_EQ(testsupport::PixelOf(shown, 2, h - 2), border);
    // The outer border is two pixels wide, at offsets 0 and 1. The inner line runs at offset 2,
    // but its four corner pixels keep the border colour; one pixel further along, at (3, h - 3),
    // the inner colour starts.
    for (const CPoint corner : { CPoint(2, 2), CPoint(w - 3, 2), CPoint(w - 3, h - 3), CPoint(2, h - 3) })
        EXPECT_EQ(testsupport::PixelOf(shown, corner.x, corner.y), border) << corner.x << ", " << corner.y;
    EXPECT_EQ(testsupport::PixelOf(shown, 3, h - 3), inner);
    EXPECT_EQ(testsupport::PixelOf(shown, w / 2, 2), inner);

    const CRect caption = f.Caption();
    // The sample points below lie up to four pixels inside the button, so a caption too low for
    // them stops the test here.
    ASSERT_GT(caption.Height(), 8);
    EXPECT_EQ(testsupport::PixelOf(shown, caption.left, caption.top), ::GetSysColor(COLOR_BTNSHADOW));
    CRect title(caption);
    // The cross is drawn in the same colour as the title, so the button is cut off; otherwise its
    // pixels would count as text.
    title.right = f.Button().left;
    EXPECT_GT(Count(shown, title, ::GetSysColor(COLOR_CAPTIONTEXT)), 10);
    // Not hot: the close button's cross in the caption text colour on the caption colour.
    const CRect button = f.Button();
    EXPECT_EQ(testsupport::PixelOf(shown, button.left + 4, button.top + 4), ::GetSysColor(COLOR_CAPTIONTEXT));
    EXPECT_EQ(testsupport::PixelOf(shown, button.left + 1, button.top + 1), ::GetSysColor(COLOR_BTNSHADOW));
}

TEST(MiniFrameSkin, TheCloseButtonIsHotUnderTheCursorPressedWithTheButtonDownAndPlainWhenLeft)
{
    FloatingBar f;
    ASSERT_NE(f.mini, nullptr);
    f.Shown();
    const CRect button = f.Button();
    const CPoint centre = f.Screen(button.CenterPoint().x, button.CenterPoint().y);
    // Grabs the window without the forced repaint of Shown(), so it sees just what the mouse
    // handling and the painter left on screen. The first colour is the button's face, the second a
    // point on its cross.
    auto look = [&] {
        const display::Raster shown = testsupport::GrabWindow(f.mini->m_hWnd, false);
        return std::make_pair(testsupport::PixelOf(shown, button.left + 1, button.top + 1),
            testsupport::PixelOf(shown, button.left + 4, button.top + 4));
    };
    Input::Move(centre);
    Pump();
    EXPECT_EQ(look(), std::make_pair(RGB(181, 189, 210), ::GetSysColor(COLOR_BTNTEXT)));
    EXPECT_EQ(testsupport::PixelOf(testsupport::GrabWindow(f.mini->m_hWnd, false), button.left, button.top),
        ::GetSysColor(COLOR_HIGHLIGHT)); // the hot frame

    Input::Press(centre);
    Pump();
    // The painter picks the look from the cursor and the mouse button as it draws, so this call
    // must come while the button is still held down.
    f.mini->Painter()->DrawCaptionButtons(f.mini);
    Pump();
    EXPECT_EQ(look(), std::make_pair(RGB(132, 145, 180), ::GetSysColor(COLOR_HIGHLIGHTTEXT)));
    EXPECT_TRUE(::IsWindowVisible(f.mini->m_hWnd)); // the press alone closes nothing
    // The steps below go on using the mini frame and its painter, so the release must leave the
    // window alive.
    Input::Release(centre);
    Pump();

    Input::Move(CPoint(centre.x, centre.y + 200));
    Pump();
    f.mini->Painter()->DrawCaptionButtons(f.mini); // the docking library's hook does this for the frame left
    Pump();
    EXPECT_EQ(look(), std::make_pair(::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_CAPTIONTEXT)));
}

TEST(MiniFrameSkin, AnEmptySystemMenuDrawsNoButtonButStillAnswersTrue)
{
    FloatingBar f;
    ASSERT_NE(f.mini, nullptr);
    const HMENU sysMenu = ::GetSystemMenu(f.mini->m_hWnd, FALSE);
    ASSERT_NE(sysMenu, nullptr);
    // Position 0 is deleted each time because the remaining items move up. The handle is the
    // window's own copy of the system menu, so other windows keep theirs.
    while (::GetMenuItemCount(sysMenu) > 0)
        ::DeleteMenu(sysMenu, 0, MF_BYPOSITION);
    const display::Raster shown = f.Shown();
    const CRect button = f.Button();
    // The rectangle is drawn in by two pixels on each side, so the count covers the place of the
    // cross and not the button's edge.
    EXPECT_EQ(Count(shown, CRect(button.left + 2, button.top + 2, button.right - 2, button.bottom - 2),
                  ::GetSysColor(COLOR_CAPTIONTEXT)),
        0);
    // TRUE says that the painter has dealt with the buttons, even with nothing to draw; the
    // classic painter answers FALSE in the last test.
    EXPECT_TRUE(f.mini->Painter()->DrawCaptionButtons(f.mini));
}

TEST(MiniFrameSkin, ALongTitleIsClippedUnderTheCloseButton)
{
    FloatingBar f;
    ASSERT_NE(f.mini, nullptr);
    // Three hundred wide letters overrun the caption, so the text reaches the button and clipping
    // has to act.
    f.mini->SetWindowText(CString('W', 300));
    const display::Raster shown = f.Shown();
    const CRect caption = f.Caption();
    const CRect button = f.Button();
    // Text up to the caption's end, then the button painted over it; nothing past the caption.
    EXPECT_GT(Count(shown, CRect(button.left - 8, caption.top, button.left, caption.bottom),
                  ::GetSysColor(COLOR_CAPTIONTEXT)),
        0);
    EXPECT_EQ(testsupport::PixelOf(shown, button.left + 1, button.top + 1), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Count(shown, CRect(caption.right, caption.top, caption.right + 3, caption.bottom),
                  ::GetSysColor(COLOR_CAPTIONTEXT)),
        0);
}

TEST(MiniFrameSkin, ClassicLeavesTheFrameToThePlatformAndOffice2003SharesTheXpPainter)
{
    FloatingBar f;
    ASSERT_NE(f.mini, nullptr);
    // The skin changes while the frame is up. Painter() is asked again after each change, since a
    // pointer from before may belong to the former skin.
    ASSERT_TRUE(f.app.SetCurrentSkin("Office 2003"));
    EXPECT_NE(dynamic_cast<CMiniFrameSkinXP*>(f.mini->Painter()), nullptr);
    const display::Raster xp = f.Shown();
    EXPECT_EQ(testsupport::PixelOf(xp, 0, 0), CSkinXP::ShiftColor(::GetSysColor(COLOR_BTNSHADOW), -9, -9, -9));

    ASSERT_TRUE(f.app.SetCurrentSkin("Classic"));
    CMiniFrameSkin* pClassic = f.mini->Painter();
    EXPECT_NE(dynamic_cast<CMiniFrameSkinClassic*>(pClassic), nullptr);
    EXPECT_FALSE(pClassic->DrawCaptionButtons(f.mini));
    const display::Raster classic = f.Shown();
    EXPECT_NE(testsupport::PixelOf(classic, 0, 0), testsupport::PixelOf(xp, 0, 0));
    const CRect caption = f.Caption();
    // A classic caption may hold some pixels of the shadow colour but must not be filled with it:
    // of a 200 x 15 caption's 3000 pixels, 1500 would still pass.
    EXPECT_EQ(Count(classic, caption, ::GetSysColor(COLOR_BTNSHADOW)) > caption.Width() * caption.Height() / 2,
        false);
    // The frame's own activation handling: the mini frame reflects its owner's activation.
    EXPECT_TRUE(static_cast<BOOL>(f.mini->SendMessage(WM_NCACTIVATE, TRUE, 0)));
    EXPECT_TRUE(f.mini->m_bActive);
}

} // namespace
