// The caption painters on resizable bars docked in a sizing dock bar of a test frame: layout of the caption and its
// buttons, the client area left, the strips, buttons, splitters and backgrounds of each skin.
#include "afx/FrameWnd.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeDockBar.h"
#include "uikit/skins/CaptionSkin.h"
#include "uikit/skins/Skins.h"
#include "uikit/skins/UISkinnedApp.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::Input;
using testsupport::Pump;

namespace {

// A frame with sizing dock bars on the left and at the top; bars are docked by the framework's docking.
struct DockFrame {
    // Declared before the frame pointer because the frame and its dock bars are created while this
    // application object and its chosen skin are already in place. The destructor later reaches
    // the frame through the application's m_pMainWnd.
    CUISkinnedApp app;
    CFrameWnd* frame = nullptr;
    CUISizeDockBar* left = nullptr;
    CUISizeDockBar* top = nullptr;
    CUISizeDockBar* bottom = nullptr;
    // Failures in here are EXPECTs, so they are reported but do not stop the constructor. The skin
    // is selected before any window exists, so each bar and dock bar is created under it.
    explicit DockFrame(const char* skin)
    {
        EXPECT_TRUE(app.SetCurrentSkin(skin));
        frame = new CFrameWnd;
        EXPECT_TRUE(frame->Create(nullptr, "Caption Test", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        app.m_pMainWnd = frame;
        const DWORD style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD | WS_VISIBLE;
        // The sizing dock bars are created by hand under the standard dock bar ids, before
        // EnableDocking. MFC docking looks a side up by its id and creates a plain dock bar where
        // none is found, so after EnableDocking these three would come too late.
        left = new CUISizeDockBar;
        EXPECT_TRUE(left->Create(frame, style | CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT));
        top = new CUISizeDockBar;
        EXPECT_TRUE(top->Create(frame, style | CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP));
        bottom = new CUISizeDockBar;
        EXPECT_TRUE(bottom->Create(frame, style | CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM));
        frame->EnableDocking(CBRS_ALIGN_ANY);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        Pump();
    }
    ~DockFrame()
    {
        // Destruction goes through m_pMainWnd and not through frame, so nothing is destroyed when
        // that pointer has already been cleared. The final Pump lets messages left over from the
        // teardown run before app goes away.
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        Pump();
    }
    // A bar docked at the given side (a new row), or into the row of a screen rectangle.
    CUISizeControlBar* Dock(DWORD sizeBarStyle, const char* title, UINT side = AFX_IDW_DOCKBAR_LEFT,
        const RECT* at = nullptr, CSize size = CSize(160, 240))
    {
        auto* bar = new CUISizeControlBar(sizeBarStyle);
        // The bar deletes itself when its window is destroyed, so callers only borrow the returned
        // pointer. It must not be used once the DockFrame is gone.
        bar->m_bAutoDelete = TRUE;
        const bool across = side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
        DWORD align = CBRS_LEFT;
        if (across)
            align = side == AFX_IDW_DOCKBAR_TOP ? CBRS_TOP : CBRS_BOTTOM;
        // The vertical docked size is the created rectangle turned: width and height exchanged.
        EXPECT_TRUE(bar->Create(frame, title, 0xE900 + static_cast<UINT>(++m_nBars), WS_CHILD | WS_VISIBLE | align,
            across ? CRect(0, 0, size.cx, size.cy) : CRect(0, 0, size.cy, size.cx)));
        // Order matters here: the bar must accept docking before DockControlBar, and RecalcLayout
        // with Pump must follow before a test reads m_rectCaption, m_rectClose or a window
        // rectangle, because the layout sets them.
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar, side, at);
        frame->RecalcLayout();
        Pump();
        return bar;
    }
    void Repaint()
    {
        // The caption and its buttons lie outside the client area, so RDW_FRAME is needed to have
        // them painted again. RDW_ALLCHILDREN carries the request down to the docked bars, and
        // RDW_UPDATENOW paints before the call returns, so a grab taken afterwards shows the new
        // state.
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
    }
    // Incremented before use, so the first bar gets id 0xE901 and the bars of one frame never
    // share an id.
    int m_nBars = 0;
};

// The bar's window rectangle in its client coordinates.
CRect WindowInClient(CWnd* bar)
{
    // The left and top come out negative, as the client origin lies inside the frame. On a left
    // bar in Classic, whose insets are 5 and 21, the window starts at (-5, -21).
    CRect window;
    bar->GetWindowRect(&window);
    bar->ScreenToClient(&window);
    return window;
}

// A rectangle of the bar's client coordinates in its window coordinates.
CRect InWindow(CUISizeControlBar* bar, const CRect& rect)
{
    // The caption and button rectangles are kept in client coordinates, while a grab of the bar
    // counts from its window corner. With the window at (-5, -21), a caption at (-5 + 5, -21 + 5)
    // = (0, -16) becomes (5, 5).
    CRect window;
    bar->GetWindowRect(&window);
    bar->ScreenToClient(&window);
    CRect r(rect);
    r.OffsetRect(-window.left, -window.top);
    return r;
}

// Window edge to client edge on each side.
CRect Insets(CWnd* bar)
{
    // The result is four margins packed in a CRect and not a rectangle, so its Width and Height
    // mean nothing. It is meant to be compared as a whole with the expected left, top, right and
    // bottom margins.
    CRect window;
    bar->GetWindowRect(&window);
    CRect client;
    bar->GetClientRect(&client);
    bar->ClientToScreen(&client);
    return CRect(client.left - window.left, client.top - window.top, window.right - client.right,
        window.bottom - client.bottom);
}

// The raster is read in window coordinates, borders and caption included, so rectangles in client
// coordinates have to go through InWindow first.
display::Raster Shown(CWnd* wnd) { return testsupport::GrabWindow(wnd->m_hWnd, false); }

// Counts exact colour matches, with right and bottom exclusive. An empty rectangle gives 0, so a
// check for zero pixels says something only if the rectangle is known to have an area.
int Count(const display::Raster& shown, const CRect& r, COLORREF colour)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += testsupport::PixelOf(shown, x, y) == colour;
    return n;
}

// Counted from the window corner of a bar 160 wide, close spans 144 to 155, maximise 131 to 142,
// and the title area 5 to 129, leaving gaps of 2. The 11 pixel caption starts 5 below the window's
// top and ends at 16, and the client begins at 21, so another 5 pixels separate the two.
TEST(CaptionSkin, ClassicCaptionOnALeftBarElevenHighWithCloseAndMaximiseAtItsEnd)
{
    DockFrame f("Classic");
    CUISizeControlBar* bar = f.Dock(0, "Devices");
    EXPECT_NE(dynamic_cast<CCaptionSkinClassic*>(bar->GetCaptionSkin()), nullptr);
    EXPECT_EQ(Insets(bar), CRect(5, 5 + 16, 5, 5));
    CRect window;
    bar->GetWindowRect(&window);
    bar->ScreenToClient(&window);
    const CRect caption = bar->m_rectCaption;
    const CRect close = bar->m_rectClose;
    const CRect max = bar->m_rectMaximize;
    EXPECT_EQ(caption.top, window.top + 5);
    EXPECT_EQ(caption.Height(), 11);
    EXPECT_EQ(close, CRect(window.right - 5 - 11, caption.top, window.right - 5, caption.top + 11));
    EXPECT_EQ(max, CRect(close.left - 13, caption.top, close.left - 2, caption.top + 11));
    EXPECT_EQ(caption.right, max.left - 2);
    EXPECT_EQ(caption.left, window.left + 5);

    // The title in the inactive caption colour and the close glyph drawn by the platform.
    f.Repaint();
    const display::Raster shown = Shown(bar);
    // Lower bounds are used because the exact number of pixels depends on the platform's font and
    // glyph shapes.
    EXPECT_GT(Count(shown, InWindow(bar, caption), ::GetSysColor(COLOR_INACTIVECAPTION)), 5);
    EXPECT_GT(Count(shown, InWindow(bar, close), ::GetSysColor(COLOR_BTNTEXT)), 3);
}

// A bar docked at the top or bottom keeps its created size, so only its docking changes its frame: the caption is a
// vertical strip on the left with the buttons at its top and the title reading upwards below them.
TEST(CaptionSkin, BarsDockedAtTheTopOrBottomGetAVerticalCaptionStrip)
{
    struct Case {
        const char* skin;
        UINT side;
    };
    for (const Case c : { Case { "Classic", AFX_IDW_DOCKBAR_TOP }, Case { "Office XP", AFX_IDW_DOCKBAR_TOP },
             Case { "Office 2003", AFX_IDW_DOCKBAR_TOP }, Case { "Classic", AFX_IDW_DOCKBAR_BOTTOM },
             Case { "Office XP", AFX_IDW_DOCKBAR_BOTTOM }, Case { "Office 2003", AFX_IDW_DOCKBAR_BOTTOM } }) {
        const bool is2003 = std::string(c.skin) == "Office 2003";
        SCOPED_TRACE(std::string(c.skin) + (c.side == AFX_IDW_DOCKBAR_TOP ? " top" : " bottom"));
        // The skin is fixed when the frame is built, so each case gets a frame of its own,
        // destroyed at the end of the pass.
        DockFrame f(c.skin);
        CUISizeControlBar* bar = f.Dock(0, "Monitor", c.side, nullptr, CSize(300, 120));
        ASSERT_TRUE(bar->IsHorzDocked());
        EXPECT_EQ(Insets(bar), CRect(5 + (is2003 ? 24 : 16), 5, 5, 5));
        const CRect window = WindowInClient(bar);
        const CRect close = bar->m_rectClose;
        const CRect max = bar->m_rectMaximize;
        if (is2003) {
            // In this skin the caption rectangle covers the whole strip, buttons included, and
            // stops 2 pixels short of each end. Across the 24 pixels the button leaves 7 on the
            // left and 6 on the right (7 + 11 + 6), and the step of 14 to the next button is 11
            // plus a gap of 3.
            EXPECT_EQ(bar->m_rectCaption, CRect(window.left, window.top + 2, window.left + 24, window.bottom - 2));
            EXPECT_EQ(close, CRect(window.left + 7, window.top + 9, window.left + 18, window.top + 20));
            EXPECT_EQ(max, CRect(close.left, close.top + 14, close.right, close.bottom + 14));
        } else {
            // Here the caption rectangle holds the title alone and begins after the buttons. From
            // the window's top, Classic has close at 5 to 16, maximise at 18 to 29 and the title
            // from 31. With a spacing of 3, XP has maximise at 19 to 30 and the title from 33.
            EXPECT_EQ(close, CRect(window.left + 5, window.top + 5, window.left + 16, window.top + 16));
            const int spacing = *bar->GetCaptionSkin()->GetButtonSpacing(); // 2 Classic, 3 XP
            EXPECT_EQ(max, CRect(close.left, close.bottom + spacing, close.right, close.bottom + spacing + 11));
            EXPECT_EQ(bar->m_rectCaption, CRect(close.left, max.bottom + spacing, close.right, window.bottom - 5));
        }

        // Drawn by pixels: both buttons, and the title upright along the strip (taller than wide) below them.
        f.Repaint();
        const display::Raster shown = Shown(bar);
        // Sampled in the bottom right border, well away from the caption strip on the left, to get
        // the plain background. Each button has 121 pixels, and more than 10 of them must differ
        // from this colour.
        const COLORREF face = testsupport::PixelOf(shown, window.Width() - 3, window.Height() - 3);
        for (const CRect& button : { close, max })
            EXPECT_GT(button.Width() * button.Height() - Count(shown, InWindow(bar, button), face), 10);
        const COLORREF title = std::string(c.skin) == "Classic" ? ::GetSysColor(COLOR_INACTIVECAPTION)
                                                                : ::GetSysColor(COLOR_WINDOWTEXT);
        const CRect strip = InWindow(bar, bar->m_rectCaption);
        // Starts inside out, with left and top at the strip's far edges, so the first matching
        // pixel sets all four sides. With no match it stays inverted, which IsRectEmpty reports.
        // Right and bottom are exclusive: a lone pixel at (8, 40) gives (8, 40, 9, 41).
        CRect ink(strip.right, strip.bottom, strip.left, strip.top);
        // The scan starts below the maximise button because in Office 2003 the strip contains the
        // buttons, and glyph pixels in the title's colour would stretch the measured box.
        // Subtracting window.top turns the client coordinate into a window one.
        for (int y = max.bottom - window.top + 1; y < strip.bottom; ++y)
            for (int x = strip.left; x < strip.right; ++x)
                if (testsupport::PixelOf(shown, x, y) == title) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.right = std::max<LONG>(ink.right, x + 1);
                    ink.top = std::min<LONG>(ink.top, y);
                    ink.bottom = std::max<LONG>(ink.bottom, y + 1);
                }
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_GT(ink.Height(), 2 * ink.Width());
    }
}

TEST(CaptionSkin, ClientLosesFivePixelsPerSideAndTheCaptionOnTop)
{
    // The caption field is the height reserved on top in addition to the 5 pixel border.
    struct Case {
        const char* skin;
        int caption;
    };
    for (const Case c : { Case { "Classic", 16 }, Case { "Office XP", 16 }, Case { "Office 2003", 24 } }) {
        SCOPED_TRACE(c.skin);
        DockFrame f(c.skin);
        CUISizeControlBar* bar = f.Dock(0, "Devices");
        EXPECT_EQ(Insets(bar), CRect(5, 5 + c.caption, 5, 5));
        // The row layout gives the bar the dock bar's length; the client is what the insets leave of it.
        CRect client;
        bar->GetClientRect(&client);
        CRect window;
        bar->GetWindowRect(&window);
        // The width is known from the docked size, 160 less 5 on each side, or 150. The height is
        // whatever the row layout gave, so it is taken from the window: in Office 2003 the client
        // is 34 lower than that.
        EXPECT_EQ(client.Size(), CSize(160 - 10, window.Height() - 10 - c.caption));
    }
}

// The codes are written straight into m_nPressedButton without mouse input: -3 pushes close and -2
// pushes maximise. Each step also checks that the other button looks as it did at first, so the
// second one proves that close is drawn released again.
TEST(CaptionSkin, ClassicPressedCodesDrawTheButtonsPushed)
{
    DockFrame f("Classic");
    CUISizeControlBar* bar = f.Dock(0, "Devices");
    f.Repaint();
    // Compares the top left and bottom right corner pixels, where a raised and a sunken edge
    // differ. Each call takes a fresh grab, so it has to come after RedrawButtons and Pump.
    auto area = [&](const CRect& r) {
        const display::Raster shown = Shown(bar);
        const CRect w = InWindow(bar, r);
        return std::make_pair(testsupport::PixelOf(shown, w.left, w.top),
            testsupport::PixelOf(shown, w.right - 1, w.bottom - 1));
    };
    const auto closeUp = area(bar->m_rectClose);
    const auto maxUp = area(bar->m_rectMaximize);
    bar->m_nPressedButton = -3;
    bar->RedrawButtons();
    Pump();
    EXPECT_NE(area(bar->m_rectClose), closeUp);
    EXPECT_EQ(area(bar->m_rectMaximize), maxUp);
    bar->m_nPressedButton = -2;
    bar->RedrawButtons();
    Pump();
    EXPECT_EQ(area(bar->m_rectClose), closeUp);
    EXPECT_NE(area(bar->m_rectMaximize), maxUp);
}

// Unlike the other skins, the strip starts at the window's very top, with the 5 pixel border
// between it and the client. In a window 160 wide the caption spans 2 to 158, close 141 to 152 and
// maximise 127 to 138.
TEST(CaptionSkin, Office2003StripOf24PixelsWithElevenPixelButtons)
{
    DockFrame f("Office 2003");
    CUISizeControlBar* bar = f.Dock(0, "Devices");
    EXPECT_NE(dynamic_cast<CCaptionSkin2003*>(bar->GetCaptionSkin()), nullptr);
    EXPECT_EQ(Insets(bar), CRect(5, 5 + 24, 5, 5));
    CRect window;
    bar->GetWindowRect(&window);
    bar->ScreenToClient(&window);
    const CRect caption = bar->m_rectCaption;
    EXPECT_EQ(caption, CRect(window.left + 2, window.top, window.right - 2, window.top + 24));
    EXPECT_EQ(bar->m_rectClose.Size(), CSize(11, 11));
    EXPECT_EQ(bar->m_rectMaximize.Size(), CSize(11, 11));
    EXPECT_EQ(bar->m_rectClose.right, caption.right - 6);
    EXPECT_EQ(bar->m_rectMaximize.left, bar->m_rectClose.left - 14);
    EXPECT_EQ(bar->m_rectClose.top, caption.top + 7);
}

TEST(CaptionSkin, ALongTitleEndsBeforeTheButtons)
{
    for (const char* skin : { "Classic", "Office XP", "Office 2003" }) {
        SCOPED_TRACE(skin);
        DockFrame f(skin);
        CUISizeControlBar* bar = f.Dock(0, CString('W', 200));
        f.Repaint();
        // Parks the pointer near the frame's far corner, away from the left bar, so the grab does
        // not depend on where the pointer was before.
        Input::Move(CPoint(790, 590));
        Pump();
        const display::Raster shown = Shown(bar);
        const CRect max = InWindow(bar, bar->m_rectMaximize);
        const CRect caption = InWindow(bar, bar->m_rectCaption);
        // Text reaches close to the buttons (the ellipsis) but no title colour lies between text end and button.
        const COLORREF text = skin == std::string("Classic") ? ::GetSysColor(COLOR_INACTIVECAPTION)
                                                             : ::GetSysColor(COLOR_WINDOWTEXT);
        // The limits are taken from the maximise button and not from caption.right, because in
        // Office 2003 the caption runs on beneath the buttons. The last check looks at the single
        // pixel column just left of the button.
        EXPECT_GT(Count(shown, CRect(caption.left, caption.top, max.left - 1, caption.bottom), text), 20);
        EXPECT_GT(Count(shown, CRect(max.left - 30, caption.top, max.left - 2, caption.bottom), text), 0);
        EXPECT_EQ(Count(shown, CRect(max.left - 1, max.top + 1, max.left, max.bottom - 1), text), 0);
    }
}

TEST(CaptionSkin, OfficeXpSolidCaptionInTheInactiveColourEvenWhileActive)
{
    DockFrame f("Office XP");
    CUISizeControlBar* bar = f.Dock(SBS_SOLIDCAPTION, "Devices");
    // Set directly, without moving the focus, to show that the painter still uses the inactive
    // colour for the fill. The title is then expected in COLOR_CAPTIONTEXT.
    bar->m_bActive = TRUE;
    f.Repaint();
    const display::Raster shown = Shown(bar);
    const CRect caption = InWindow(bar, bar->m_rectCaption);
    EXPECT_EQ(testsupport::PixelOf(shown, caption.left, caption.bottom - 1), ::GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(Count(shown, caption, ::GetSysColor(COLOR_ACTIVECAPTION)), 0);
    EXPECT_GT(Count(shown, caption, ::GetSysColor(COLOR_CAPTIONTEXT)), 5);
}

TEST(CaptionSkin, NoCaptionStyleReservesNothingAndDrawsNoButtons)
{
    for (const char* skin : { "Classic", "Office XP", "Office 2003" }) {
        SCOPED_TRACE(skin);
        DockFrame f(skin);
        // Sets all style bits except SBS_REGISTERED, so the no-caption bit is tested together with
        // the other options, which must not bring the caption or its buttons back.
        CUISizeControlBar* bar = f.Dock(0xFFFFFFFF & ~static_cast<DWORD>(SBS_REGISTERED), "Devices");
        EXPECT_EQ(Insets(bar), CRect(5, 5, 5, 5));
        EXPECT_TRUE(bar->m_rectClose.IsRectEmpty());
        EXPECT_TRUE(bar->m_rectMaximize.IsRectEmpty());
        f.Repaint();
        const display::Raster shown = Shown(bar);
        CRect window;
        bar->GetWindowRect(&window);
        // The whole top border (inside the edge lines) in one colour: nothing drawn over it.
        const COLORREF face = testsupport::PixelOf(shown, 1, 1);
        // The area runs from x = 1 up to but excluding Width - 3, which is Width - 4 columns, by
        // rows 1 to 4. For a window 160 wide that is 156 * 4 = 624 pixels.
        EXPECT_EQ(Count(shown, CRect(1, 1, window.Width() - 3, 5), face), (window.Width() - 4) * 4);
    }
}

TEST(CaptionSkin, SplittersOfEachSkin)
{
    struct Case {
        const char* skin;
        // 1 is the vertical splitter beside a left row and 2 the horizontal one along a top row,
        // matching m_nOrientation.
        int orientation;
    };
    for (const Case c : { Case { "Classic", 1 }, Case { "Classic", 2 }, Case { "Office XP", 1 },
             Case { "Office XP", 2 }, Case { "Office 2003", 1 }, Case { "Office 2003", 2 } }) {
        SCOPED_TRACE(std::string(c.skin) + " " + std::to_string(c.orientation));
        DockFrame f(c.skin);
        // The row splitter on the view side of a left row (a vertical line) or of a top row (a horizontal one).
        CUISizeDockBar* dock = c.orientation == 1 ? f.left : f.top;
        f.Dock(0, "Devices", c.orientation == 1 ? AFX_IDW_DOCKBAR_LEFT : AFX_IDW_DOCKBAR_TOP, nullptr, CSize(300, 120));
        const CDockSplitter* splitter = nullptr;
        // The loop does not stop at a match, so the last splitter of the wanted orientation is the
        // one tested.
        for (INT_PTR i = 0; i < dock->m_arrSplitters.GetSize(); ++i)
            if (auto* s = static_cast<CDockSplitter*>(dock->m_arrSplitters[i]); s->m_nOrientation == c.orientation)
                splitter = s;
        ASSERT_NE(splitter, nullptr);
        const CRect r = splitter->m_rect;
        ASSERT_EQ(c.orientation == 1 ? r.Width() : r.Height(), 6);
        f.Repaint();
        const display::Raster shown = testsupport::GrabWindow(dock->m_hWnd);
        // Reads the k-th of the 6 pixels across the splitter's thickness, 10 pixels along its
        // length to keep clear of the end. The splitter's rectangle is used on the dock bar's grab
        // as it is, without InWindow.
        auto at = [&](int k) {
            return c.orientation == 1 ? testsupport::PixelOf(shown, r.left + k, r.top + 10)
                                      : testsupport::PixelOf(shown, r.left + 10, r.top + k);
        };
        if (std::string(c.skin) == "Classic") {
            EXPECT_EQ(at(1), ::GetSysColor(COLOR_BTNFACE));
            EXPECT_EQ(at(2), ::GetSysColor(COLOR_BTNHIGHLIGHT));
            EXPECT_EQ(at(4), ::GetSysColor(COLOR_BTNSHADOW));
            EXPECT_EQ(at(5), ::GetSysColor(COLOR_WINDOWFRAME));
        } else {
            // These skins draw a single line at offset 3 with plain face colour on both sides. Its
            // colour is asked from the skin object itself, so the test follows the skin's own
            // computation and fixes no value.
            CSkin* pSkin = f.app.GetCurrentSkin();
            const COLORREF line = std::string(c.skin) == "Office XP"
                ? dynamic_cast<CSkinXP*>(pSkin)->GetSeparatorColor()
                : dynamic_cast<CSkin2003*>(pSkin)->GetCaptionSeparatorColor();
            EXPECT_EQ(at(3), line);
            EXPECT_EQ(at(2), ::GetSysColor(COLOR_BTNFACE));
            EXPECT_EQ(at(4), ::GetSysColor(COLOR_BTNFACE));
        }
    }
}

TEST(CaptionSkin, Office2003BandContinuesAcrossTwoDockBars)
{
    DockFrame f("Office 2003");
    // Docked 300 wide so that the sampled columns, up to x = 280, fall inside the left dock bar.
    CUISizeControlBar* left = f.Dock(0, "Devices", AFX_IDW_DOCKBAR_LEFT, nullptr, CSize(300, 200));
    CUISizeControlBar* top = f.Dock(0, "Monitor", AFX_IDW_DOCKBAR_TOP, nullptr, CSize(100, 80));
    // The row layout gives the bars their dock bars' whole lengths: out of the way, the backgrounds show.
    left->ShowWindow(SW_HIDE);
    top->ShowWindow(SW_HIDE);
    f.Repaint();
    CRect leftClient;
    f.left->GetClientRect(&leftClient);
    CRect topClient;
    f.top->GetClientRect(&topClient);
    ASSERT_GT(leftClient.Width(), 250);
    ASSERT_GT(topClient.Width(), 300);
    const display::Raster leftShown = testsupport::GrabWindow(f.left->m_hWnd);
    const display::Raster topShown = testsupport::GrabWindow(f.top->m_hWnd);
    const int y = leftClient.bottom - 3; // below the bar
    // The samples come from different heights, near the bottom of one dock bar and near the top of
    // the other, so they match only if the colour at these columns depends on x and not on y or on
    // the bar.
    for (const int x : { 150, 200, 280 })
        EXPECT_EQ(testsupport::PixelOf(leftShown, x, y), testsupport::PixelOf(topShown, x, 2)) << x;
    // Without this check a flat fill in both dock bars would satisfy the loop above.
    EXPECT_NE(testsupport::PixelOf(leftShown, 2, y), testsupport::PixelOf(leftShown, 280, y)); // a gradient
}

TEST(CaptionSkin, Office2003ButtonBackgroundContinuesTheCaptionGradient)
{
    // A left bar's caption runs in colour from top to bottom, a top bar's from left to right: each line of the
    // button across that run matches the strip beside the button.
    for (const UINT side : { AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_TOP }) {
        const bool top = side == AFX_IDW_DOCKBAR_TOP;
        SCOPED_TRACE(top ? "top" : "left");
        DockFrame f("Office 2003");
        CUISizeControlBar* bar = f.Dock(0, "Devices", side, nullptr, CSize(300, 120));
        ASSERT_EQ(bar->IsHorzDocked(), top);
        // The pointer is moved away before the repaint, so the buttons are not drawn as pointed at
        // when their background is compared.
        Input::Move(CPoint(790, 590));
        Pump();
        f.Repaint();
        const display::Raster shown = Shown(bar);
        const CRect close = InWindow(bar, bar->m_rectClose);
        if (top) {
            // The reference pixel lies 3 above the close button, where the strip is bare, since
            // maximise sits below close. The first and last columns are compared, and the check
            // after the loop makes sure the colour really changes over the button's 11 columns.
            for (const int x : { close.left, close.right - 1 })
                EXPECT_EQ(testsupport::PixelOf(shown, x, close.top), testsupport::PixelOf(shown, x, close.top - 3))
                    << x;
            EXPECT_NE(testsupport::PixelOf(shown, close.left, close.top),
                testsupport::PixelOf(shown, close.right, close.top));
        } else {
            // Maximise ends 3 pixels left of close, so close.left - 3 is the first pixel of the
            // gap between them and shows the bare strip.
            for (const int y : { close.top, close.bottom - 1 })
                EXPECT_EQ(testsupport::PixelOf(shown, close.left, y), testsupport::PixelOf(shown, close.left - 3, y))
                    << y;
            EXPECT_NE(testsupport::PixelOf(shown, close.left, close.top),
                testsupport::PixelOf(shown, close.left, close.bottom));
        }
    }
}

} // namespace
