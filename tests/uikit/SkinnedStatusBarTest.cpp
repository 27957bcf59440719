// The status bar under the skins: painter lookup, the Office painters' look, pane bitmaps, progress panes,
// double clicks and tooltips, and the re-skin pass over a frame.
#include "UikitFrame.h"

#include "afx/ProgressCtrl.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "uikit/skins/StatusBarSkin.h"
#include "uikit/skins/UISkinnedApp.h"
#include "win/input.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace uikittest;
using testsupport::Input;
using testsupport::Pump;

namespace {

// The library's frame under a skinned application ("Office XP" current).
struct SkinnedApp : SkinnedUikitApp {
    // Refers to a member of the frame itself, so the reference is good for as long as the frame
    // exists.
    CUIStatusBar& bar() { return frame->m_wndStatusBar; }
};

// Marks the whole client area dirty and paints it at once, then pumps what is still queued before
// grabbing. The raster is a snapshot: after a change to the bar a test must call this again to see
// it. The tests index it with the rectangles of the bar's client area.
display::Raster Shown(CWnd& wnd)
{
    wnd.Invalidate();
    wnd.UpdateWindow();
    Pump();
    return testsupport::GrabWindow(wnd.m_hWnd);
}

// The rectangle excludes its right and bottom edges, so the last column of a pane is right - 1 and
// the last row is bottom - 1.
CRect Pane(CUIStatusBar& bar, int i)
{
    CRect r;
    bar.GetItemRect(i, &r);
    return r;
}

TEST(SkinnedStatusBar, LookupGivesTheSkinsPainterElseOnePrivateClassicPainter)
{
    SkinnedApp a;
    CSkin* pXP = a.app.GetCurrentSkin();
    ASSERT_NE(pXP, nullptr);
    EXPECT_EQ(a.bar().GetStatusBarSkin(), pXP->GetStatusBarSkin());
    EXPECT_NE(dynamic_cast<CStatusBarSkinXP*>(a.bar().GetStatusBarSkin()), nullptr);

    // Differs from "Office XP" in case alone. The call is refused and the XP skin does not stay
    // current either, so the bar falls back to its private painter.
    EXPECT_FALSE(a.app.SetCurrentSkin("office xp"));
    CStatusBarSkin* pPrivate = a.bar().GetStatusBarSkin();
    EXPECT_NE(dynamic_cast<CStatusBarSkinClassic*>(pPrivate), nullptr);
    EXPECT_EQ(a.bar().GetStatusBarSkin(), pPrivate); // made once
    ASSERT_TRUE(a.app.SetCurrentSkin("Classic"));
    EXPECT_NE(a.bar().GetStatusBarSkin(), pPrivate); // the skin's own, a different object
    EXPECT_NE(dynamic_cast<CStatusBarSkinClassic*>(a.bar().GetStatusBarSkin()), nullptr);
}

// With no skins in the application the lookup still has to answer a painter, and the same object
// on the second call.
TEST(SkinnedStatusBar, APlainApplicationLeavesTheBarOnItsPrivatePainter)
{
    UikitApp a;
    CStatusBarSkin* pPainter = a.frame->m_wndStatusBar.GetStatusBarSkin();
    EXPECT_NE(dynamic_cast<CStatusBarSkinClassic*>(pPainter), nullptr);
    EXPECT_EQ(a.frame->m_wndStatusBar.GetStatusBarSkin(), pPainter);
}

TEST(SkinnedStatusBar, OfficeXpDrawsFlatFramedPanesAndIndicatorsByTheirKeys)
{
    SkinnedApp a;
    CUIStatusBar& bar = a.bar();
    const int capsPane = bar.CommandToIndex(ID_INDICATOR_CAPS);
    ASSERT_GE(capsPane, 0);
    // Repaints before it counts, so the answer follows the current key state. The pane is shrunk
    // by one pixel on each side to keep its frame out of the count.
    auto count = [&](COLORREF colour) {
        const display::Raster shown = Shown(bar);
        const CRect r = Pane(bar, capsPane);
        int n = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x)
                n += testsupport::PixelOf(shown, x, y) == colour;
        return n;
    };
    // One press flips the toggle. The pump is needed because GetKeyState reports the state as of
    // the messages this thread has already taken from its queue.
    auto pressCaps = [] {
        Input::Key(VK_CAPITAL);
        Pump();
    };
    // The low bit is the toggle state. The counts below start from Caps Lock off, whatever state
    // the keyboard was in before.
    if (::GetKeyState(VK_CAPITAL) & 1)
        pressCaps();
    ASSERT_EQ(::GetKeyState(VK_CAPITAL) & 1, 0);
    const int greyOff = count(::GetSysColor(COLOR_GRAYTEXT));
    const int darkOff = count(::GetSysColor(COLOR_BTNTEXT));
    EXPECT_GT(greyOff, 5);
    pressCaps();
    ASSERT_EQ(::GetKeyState(VK_CAPITAL) & 1, 1);
    // Switching the key on redraws the same letters in the button-text colour, so the grey pixels
    // move over to the dark ones. With 40 grey and 0 dark before, at least 40 dark and no grey are
    // expected now.
    EXPECT_GE(count(::GetSysColor(COLOR_BTNTEXT)), darkOff + greyOff);
    EXPECT_EQ(count(::GetSysColor(COLOR_GRAYTEXT)), 0);
    // Leaves Caps Lock off again, since the keyboard state outlives this test.
    pressCaps();

    const display::Raster shown = Shown(bar);
    const CRect pane = Pane(bar, 1);
    // The probes on the left, right and top edges sit three pixels from the corner, so each one
    // tests a single edge of the frame.
    EXPECT_EQ(testsupport::PixelOf(shown, pane.left, pane.top + 3), RGB(229, 220, 216));
    EXPECT_EQ(testsupport::PixelOf(shown, pane.right - 1, pane.top + 3), RGB(229, 220, 216));
    EXPECT_EQ(testsupport::PixelOf(shown, pane.left + 3, pane.top), RGB(229, 220, 216));
    EXPECT_EQ(testsupport::PixelOf(shown, 1, 1), ::GetSysColor(COLOR_BTNFACE)); // before the first pane
}

TEST(SkinnedStatusBar, PaneTextsStayInsideThePanesMeasuredForThem)
{
    SkinnedApp a;
    CUIStatusBar& bar = a.bar();
    // The text is in one of the two colours probed below, so any part of it running past its pane
    // would be noticed.
    ASSERT_TRUE(bar.SetPaneText(3, " Offline ", ::GetSysColor(COLOR_BTNTEXT), TRUE));
    const display::Raster shown = Shown(bar);
    // Between a pane's frame and the next pane's text nothing is in a text colour.
    for (int i : { 3, 4 }) {
        const CRect pane = Pane(bar, i);
        const CRect next = Pane(bar, i + 1);
        // The strip runs from the last two columns of the pane to the third column of the next
        // one. The rows of the top and bottom frame are left out.
        for (int y = pane.top + 1; y < pane.bottom - 1; ++y)
            for (int x = pane.right - 2; x < next.left + 3; ++x) {
                const COLORREF c = testsupport::PixelOf(shown, x, y);
                EXPECT_TRUE(c != ::GetSysColor(COLOR_BTNTEXT) && c != ::GetSysColor(COLOR_GRAYTEXT))
                    << "pane " << i << " at " << x << ", " << y;
            }
    }
}

TEST(SkinnedStatusBar, TheGripOnlyForASizableFrameNotMaximised)
{
    SkinnedApp a;
    CUIStatusBar& bar = a.bar();
    // Samples two pixels in from the bottom right corner: the shadow colour means a grip was
    // drawn, the face colour that there is none. The client rectangle is read on each call because
    // maximising changes it.
    auto gripPixel = [&] {
        const display::Raster shown = Shown(bar);
        CRect client;
        bar.GetClientRect(&client);
        return testsupport::PixelOf(shown, client.right - 2, client.bottom - 2);
    };
    EXPECT_EQ(gripPixel(), ::GetSysColor(COLOR_BTNSHADOW));
    a.frame->ShowWindow(SW_MAXIMIZE);
    Pump();
    EXPECT_EQ(gripPixel(), ::GetSysColor(COLOR_BTNFACE));
    // Restored before the sizing border is taken away, so that the missing grip below can come
    // from the style alone and not from the maximised state.
    a.frame->ShowWindow(SW_RESTORE);
    a.frame->ModifyStyle(WS_THICKFRAME, 0, SWP_FRAMECHANGED);
    Pump();
    EXPECT_EQ(gripPixel(), ::GetSysColor(COLOR_BTNFACE));
}

TEST(SkinnedStatusBar, Office2003SeparatorsAndGripDots)
{
    SkinnedApp a;
    ASSERT_TRUE(a.app.SetCurrentSkin("Office 2003"));
    CUIStatusBar& bar = a.bar();
    const display::Raster shown = Shown(bar);
    const CRect pane = Pane(bar, 1);
    const int mid = (pane.top + pane.bottom) / 2;
    // The separator stands just outside the pane: a dark line in the first column after it, and a
    // light one shifted one pixel right and one down.
    EXPECT_EQ(testsupport::PixelOf(shown, pane.right, mid), RGB(166, 166, 166));
    EXPECT_EQ(testsupport::PixelOf(shown, pane.right + 1, mid + 1), RGB(255, 255, 255));
    CRect client;
    bar.GetClientRect(&client);
    // The grip is a square in the bottom right corner, its side the client height rounded down to
    // an even number: 23 gives 22. The probes below reach offset 15, hence the minimum of 16.
    const int side = client.Height() - client.Height() % 2;
    ASSERT_GE(side, 16);
    const int left = client.right - side;
    const int top = client.bottom - side;
    // The dots are four pixels apart from offset 6 on, so index 2 lies at 6 + 2 * 4 = 14. The
    // light pixel of dot (1, 2) shows to the right of and below its dark part, which starts at
    // (10, 14).
    EXPECT_EQ(testsupport::PixelOf(shown, left + 14, top + 14), RGB(160, 160, 160)); // the dot (2, 2)
    EXPECT_EQ(testsupport::PixelOf(shown, left + 12, top + 15), RGB(255, 255, 255)); // the dot (1, 2), light
    EXPECT_NE(testsupport::PixelOf(shown, left + 6, top + 6), RGB(160, 160, 160));   // (0, 0) has no dot
}

// The frame's messages through a subclass, for the double-click message and the re-skin trace.
std::vector<std::pair<HWND, UINT>> g_log;
std::vector<std::pair<WPARAM, LPARAM>> g_dblclk;
// The procedure the frame had before the spy, needed both to pass messages on and to put it back
// at the end of the test.
WNDPROC g_frameProc = nullptr;

// Records the double-click message and hands everything on, that one included, so the frame goes
// on working as before.
LRESULT CALLBACK FrameSpy(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_UISTATUSBAR_DBLCLK)
        g_dblclk.emplace_back(wParam, lParam);
    return ::CallWindowProc(g_frameProc, hWnd, message, wParam, lParam);
}

// DefWindowProc must still get the messages: its handling of WM_PAINT validates the window,
// without which the paint message would keep coming back.
LRESULT CALLBACK LoggingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE || message == WM_NCCALCSIZE || message == WM_PAINT)
        g_log.emplace_back(hWnd, message);
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}

TEST(SkinnedStatusBar, ADoubleClickOnAPaneTellsTheParentItsId)
{
    SkinnedApp a;
    CUIStatusBar& bar = a.bar();
    g_dblclk.clear();
    g_frameProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(a.frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameSpy)));
    const CRect pane = Pane(bar, 3);
    Input::DoubleClick(Input::At(bar.m_hWnd, pane.CenterPoint().x, pane.CenterPoint().y));
    Pump();
    ASSERT_EQ(g_dblclk.size(), 1u);
    // The message carries the command id of the pane, not its index 3.
    EXPECT_EQ(g_dblclk[0].first, bar.GetItemID(3));
    EXPECT_EQ(g_dblclk[0].second, 0);

    CRect client;
    bar.GetClientRect(&client);
    // A point of the bar in no pane (the border above the panes).
    CPoint outside(-1, -1);
    // A negative x means nothing found yet and ends both loops once a point is set. The margins of
    // 5 and 20 pixels keep the search away from the ends of the bar.
    for (int y = client.top; y < client.bottom && outside.x < 0; ++y)
        for (int x = client.left + 5; x < client.right - 20 && outside.x < 0; ++x) {
            bool inPane = false;
            for (int i = 0; i < bar.GetCount(); ++i)
                inPane = inPane || Pane(bar, i).PtInRect(CPoint(x, y));
            if (!inPane)
                outside = CPoint(x, y);
        }
    ASSERT_GE(outside.x, 0);
    Input::DoubleClick(Input::At(bar.m_hWnd, outside.x, outside.y));
    Pump();
    // Still the one entry from the first double click, so the second one sent no message.
    EXPECT_EQ(g_dblclk.size(), 1u);
    ::SetWindowLongPtr(a.frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
}

TEST(SkinnedStatusBar, ReskinPassSizesAllButTheMaximisedAndReframesAndRepaintsEveryWindow)
{
    SkinnedApp a;
    WNDCLASS wc {};
    wc.lpfnWndProc = &LoggingProc;
    wc.lpszClassName = "SkinLogWnd";
    wc.hbrBackground = ::GetSysColorBrush(COLOR_WINDOW);
    ::RegisterClass(&wc);
    const HWND maximised = ::CreateWindowEx(0, "SkinLogWnd", "", WS_CHILD | WS_VISIBLE | WS_MAXIMIZE, 0, 0, 100, 100,
        a.frame->m_hWnd, nullptr, nullptr, nullptr);
    // A child of the maximised window and not of the frame, so the pass has to go down through the
    // whole window tree, and past a window it does not size.
    const HWND normal = ::CreateWindowEx(0, "SkinLogWnd", "", WS_CHILD | WS_VISIBLE, 100, 0, 100, 100,
        maximised, nullptr, nullptr, nullptr);
    // Lets the messages of creation arrive before the log is cleared, so that what is counted
    // afterwards comes from the change of skin.
    Pump();
    g_log.clear();
    ASSERT_TRUE(a.app.SetCurrentSkin("Classic"));
    auto got = [&](HWND h, UINT m) { return std::count(g_log.begin(), g_log.end(), std::make_pair(h, m)); };
    EXPECT_EQ(got(maximised, WM_SIZE), 0);
    EXPECT_GE(got(normal, WM_SIZE), 1);
    for (HWND h : { maximised, normal }) {
        EXPECT_GE(got(h, WM_NCCALCSIZE), 1);
        EXPECT_GE(got(h, WM_PAINT), 1);
    }

    // No main window: TRUE and no message to anyone.
    CWnd* pMain = a.app.m_pMainWnd;
    a.app.m_pMainWnd = nullptr;
    g_log.clear();
    EXPECT_TRUE(a.app.SetCurrentSkin("Office XP"));
    EXPECT_TRUE(g_log.empty());
    // Put back before the application and its frame are taken down.
    a.app.m_pMainWnd = pMain;
}

// A 10 x 40 bitmap: the top 20 rows blue, the rest red, column 0 magenta (the transparent colour).
HBITMAP TestBitmap()
{
    CClientDC screen(nullptr);
    // Made for the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // it would lose the colours.
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen.m_hDC, 10, 40);
    const HDC dc = ::CreateCompatibleDC(screen.m_hDC);
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    CDC* pDC = CDC::FromHandle(dc);
    pDC->FillSolidRect(0, 0, 10, 20, RGB(0, 0, 255));
    pDC->FillSolidRect(0, 20, 10, 20, RGB(255, 0, 0));
    // Filled last, so that the magenta column covers both the blue and the red half.
    pDC->FillSolidRect(0, 0, 1, 40, RGB(255, 0, 255));
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The caller owns the handle and must delete it. It has been deselected by now, which it must
    // be before another DC can select it.
    return bitmap;
}

TEST(SkinnedStatusBar, PaneBitmapsInTheSevenPlacementModes)
{
    SkinnedApp a;
    CUIStatusBar& bar = a.bar();
    const HBITMAP bitmap = TestBitmap();
    CRect inner;
    ASSERT_TRUE(bar.GetPaneInnerRect(1, &inner, FALSE));
    ASSERT_LT(inner.Height(), 20); // taller than the pane: drawn from the inner top, squeezed or cropped
    // The width left beside the 10-pixel bitmap. For an inner width of 50 it is 40, so a centred
    // bitmap starts at 20 and its first blue column is at 21.
    const int slack = inner.Width() - 10;
    ASSERT_GT(slack, 0);
    // What one placement mode should show. The mode 99 in the table is no known one and is
    // expected to act like SBBM_LEFT.
    struct Case {
        int mode;
        int left;     // first coloured column (after the transparent one)
        bool anyRed;  // the whole bitmap squeezed in shows its red half; a cropped one does not
    };
    const Case cases[] = {
        { SBBM_LEFT, inner.left + 1, true }, { SBBM_CENTER, inner.left + slack / 2 + 1, true },
        { SBBM_RIGHT, inner.left + slack + 1, true }, { SBBM_LEFT_CROP, inner.left + 1, false },
        { SBBM_CENTER_CROP, inner.left + slack / 2 + 1, false }, { SBBM_RIGHT_CROP, inner.left + slack + 1, false },
        { 99, inner.left + 1, true },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(bar.SetPaneBitmap(1, bitmap, c.mode, RGB(255, 0, 255)));
        const display::Raster shown = Shown(bar);
        // The first blue pixel in the top row gives the horizontal placement; a column two further
        // right is then searched for red. The pane is under 20 rows high, so a cropped bitmap
        // shows blue rows only, while 40 rows squeezed in bring the red half with them.
        int first = -1;
        bool red = false;
        for (int x = inner.left; x < inner.right && first < 0; ++x)
            if (testsupport::PixelOf(shown, x, inner.top) == RGB(0, 0, 255))
                first = x;
        for (int y = inner.top; y < inner.bottom; ++y)
            red = red || testsupport::PixelOf(shown, first + 2, y) == RGB(255, 0, 0);
        EXPECT_EQ(first, c.left) << c.mode;
        EXPECT_EQ(red, c.anyRed) << c.mode;
        // The column before the first blue one is the bitmap's magenta column, which must have
        // been left out.
        EXPECT_NE(testsupport::PixelOf(shown, first - 1, inner.top), RGB(255, 0, 255)) << c.mode;
    }
    // Stretched, the bitmap reaches the last inner column, which the 10-pixel wide one could not
    // do from the left because the slack is above zero.
    ASSERT_TRUE(bar.SetPaneBitmap(1, bitmap, SBBM_STRETCH, RGB(255, 0, 255)));
    const display::Raster stretched = Shown(bar);
    EXPECT_EQ(testsupport::PixelOf(stretched, inner.right - 1, inner.top), RGB(0, 0, 255));
    // The bar drew from its own copy: the caller's bitmap is the caller's to delete.
    ::DeleteObject(bitmap);
    const display::Raster after = Shown(bar);
    EXPECT_EQ(testsupport::PixelOf(after, inner.right - 1, inner.top), RGB(0, 0, 255));
    // A disabled pane hides its bitmap.
    bar.SetPaneStyle(1, bar.GetPaneStyle(1) | SBPS_DISABLED);
    EXPECT_NE(testsupport::PixelOf(Shown(bar), inner.right - 1, inner.top), RGB(0, 0, 255));
}

TEST(SkinnedStatusBar, AProgressPaneIsMadeAtTheFirstLayoutAndMovedAtEach)
{
    SkinnedApp a;
    CUIStatusBar& bar = a.bar();
    EXPECT_EQ(bar.GetPaneProgressCtrl(2), nullptr);
    ASSERT_TRUE(bar.SetPaneProgress(2, TRUE));
    CProgressCtrl* pCtrl = bar.GetPaneProgressCtrl(2);
    ASSERT_NE(pCtrl, nullptr);
    // The control's id is the index of its pane. That is how the tooltip lookup further down gets
    // from the child window to the pane.
    EXPECT_EQ(pCtrl->GetDlgCtrlID(), 2);
    auto placed = [&] {
        CRect r;
        pCtrl->GetWindowRect(&r);
        bar.ScreenToClient(&r);
        return r;
    };
    CRect inner;
    ASSERT_TRUE(bar.GetPaneInnerRect(2, &inner, TRUE));
    EXPECT_EQ(placed().right, inner.right);
    EXPECT_GT(placed().left, inner.left); // room for "999%"
    EXPECT_EQ(placed().top, inner.top);

    // A new frame size lays the bar out again: the control must follow its pane and remain the
    // same object.
    a.frame->SetWindowPos(nullptr, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOMOVE);
    Pump();
    ASSERT_TRUE(bar.GetPaneInnerRect(2, &inner, TRUE));
    EXPECT_EQ(placed().right, inner.right);
    EXPECT_EQ(bar.GetPaneProgressCtrl(2), pCtrl);

    // Tooltips: the progress control answers with its pane's tip; a child whose id names no pane has none.
    ASSERT_TRUE(bar.SetPaneTooltip(2, "Progress"));
    TOOLINFOA info {};
    info.cbSize = sizeof(info);
    // For a progress control the hit value is the pane index plus the number of panes, whereas a
    // hit on the pane itself answers the pane's command id.
    EXPECT_EQ(bar.OnToolHitTest(placed().CenterPoint(), &info), 2 + bar.GetCount());
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_STREQ(info.lpszText, "Progress");
    // The text is a heap copy handed to the caller, who releases it with free.
    std::free(info.lpszText);
    CWnd stranger;
    // Lies over the point (1, 1) tested below, and its id 5000 is far beyond the pane indexes.
    ASSERT_TRUE(stranger.Create("STATIC", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 4, 4), &bar, 5000));
    TOOLINFOA none {};
    none.cbSize = sizeof(none);
    EXPECT_EQ(bar.OnToolHitTest(CPoint(1, 1), &none), -1);
    stranger.DestroyWindow();

    // A pane: its id, and its tip (an empty one when none was set).
    TOOLINFOA pane {};
    pane.cbSize = sizeof(pane);
    EXPECT_EQ(bar.OnToolHitTest(Pane(bar, 1).CenterPoint(), &pane), static_cast<INT_PTR>(bar.GetItemID(1)));
    ASSERT_NE(pane.lpszText, nullptr);
    EXPECT_STREQ(pane.lpszText, "");
    std::free(pane.lpszText);
}

TEST(SkinnedStatusBar, TwoStretchingPanesShareTheSpareWidthFirstTheSmallerHalf)
{
    SkinnedApp a;
    CUIStatusBar& bar = a.bar();
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    bar.GetPaneInfo(3, id, style, width);
    const int offline = Pane(bar, 3).Width();
    // The second stretching pane: the change of SBPS_STRETCH lays the panes out again at once.
    bar.SetPaneInfo(3, id, style | SBPS_STRETCH, width);
    // What each stretching pane got on top of its own need: pane 0 over its measured text and
    // border, pane 3 over its width before it stretched.
    auto added = [&] { return std::make_pair(Pane(bar, 0).Width() - (bar.m_panes[0].cxText + CX_PANE_BORDER),
                                             Pane(bar, 3).Width() - offline); };
    const int spare = added().first + added().second;
    ASSERT_GT(spare, 0);
    ASSERT_LE(added().first, added().second);

    // Size the frame so that exactly 101 pixels are spare.
    CRect frame;
    a.frame->GetWindowRect(&frame);
    // Each pixel of frame width is a pixel of spare width. With 240 spare the frame becomes 139
    // narrower, which leaves 101.
    a.frame->SetWindowPos(nullptr, 0, 0, frame.Width() + (101 - spare), frame.Height(), SWP_NOZORDER | SWP_NOMOVE);
    Pump();
    // An odd number shows who gets the remainder: 101 / 2 = 50 goes to the first pane and the
    // other 51 to the second.
    EXPECT_EQ(added(), std::make_pair(50, 51));

    // The button-text colour on a red pane clears the owner-draw bit and nothing else.
    ASSERT_TRUE(bar.SetPaneText(3, " Online ", RGB(255, 0, 0), TRUE));
    ASSERT_TRUE(bar.SetPaneText(3, " Online ", ::GetSysColor(COLOR_BTNTEXT), TRUE));
    UINT idAfter = 0;
    UINT styleAfter = 0;
    int widthAfter = 0;
    bar.GetPaneInfo(3, idAfter, styleAfter, widthAfter);
    EXPECT_EQ(idAfter, id);
    EXPECT_EQ(styleAfter, style | SBPS_STRETCH);
    EXPECT_EQ(widthAfter, width);
    EXPECT_EQ(added(), std::make_pair(50, 51));
}

TEST(SkinnedStatusBar, DrawItemWritesThePaneTextTwoPixelsInAndCentredInItsColour)
{
    SkinnedApp a;
    CUIStatusBar& bar = a.bar();
    ASSERT_TRUE(bar.SetPaneText(1, "Ethernet", RGB(255, 0, 0), TRUE));
    CClientDC screen(nullptr);
    // Both objects belong to the caller, because the bitmap has to outlive the drawing done
    // through the DC. Equal size and fill let the two canvases be compared pixel by pixel.
    auto canvas = [&](CDC& dc, CBitmap& bitmap) {
        dc.CreateCompatibleDC(&screen);
        bitmap.CreateCompatibleBitmap(&screen, 120, 40);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 120, 40, RGB(255, 255, 255));
    };
    CDC drawn;
    CBitmap drawnBitmap;
    canvas(drawn, drawnBitmap);
    // Filled in by hand so that DrawItem can be called directly, away from the bar's own painting.
    // The item id is the pane index.
    DRAWITEMSTRUCT item {};
    item.CtlType = ODT_STATIC;
    item.itemID = 1;
    item.hwndItem = bar.m_hWnd;
    item.hDC = drawn.m_hDC;
    item.rcItem = CRect(10, 5, 110, 35);
    bar.DrawItem(&item);

    // The same text put there by hand: x = left + 2, y = top + (height - text height) / 2, in the font the panes
    // were measured in (the bar has none of its own: the default GUI font).
    EXPECT_EQ(bar.SendMessage(WM_GETFONT), 0);
    EXPECT_EQ(bar.GetBarFont(), ::GetStockObject(DEFAULT_GUI_FONT));
    CDC expected;
    CBitmap expectedBitmap;
    canvas(expected, expectedBitmap);
    ::SelectObject(expected.m_hDC, bar.GetBarFont());
    expected.SetBkMode(TRANSPARENT);
    expected.SetTextColor(RGB(255, 0, 0));
    const CSize text = expected.GetTextExtent(CString("Ethernet"));
    ASSERT_LT(text.cy, 30);
    // The rectangle is 30 high from y = 5. A text 13 high goes to 5 + 17 / 2 = 13, as the integer
    // division drops the half.
    expected.TextOut(12, 5 + (30 - text.cy) / 2, CString("Ethernet"));
    int red = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            // An ASSERT, so that a misplaced text stops at the first differing pixel instead of
            // reporting up to 4800 of them.
            ASSERT_EQ(drawn.GetPixel(x, y), expected.GetPixel(x, y)) << x << ", " << y;
            red += drawn.GetPixel(x, y) == RGB(255, 0, 0);
        }
    // Two blank canvases would be equal as well, so some text must really have been drawn.
    EXPECT_GT(red, 20);
    // Opaque mode and black text are the defaults of a new DC, and nothing here changed them on
    // this one before DrawItem.
    EXPECT_EQ(drawn.GetBkMode(), OPAQUE); // the DC is given back as it came
    EXPECT_EQ(drawn.GetTextColor(), RGB(0, 0, 0));
}

TEST(SkinnedStatusBar, PaneSettersRefuseIndexesTheBarDoesNotHave)
{
    SkinnedApp a;
    CUIStatusBar& bar = a.bar();
    const HBITMAP bitmap = TestBitmap();
    for (int bad : { -1, 7, 1000 }) {
        EXPECT_FALSE(bar.SetPaneBitmap(bad, bitmap));
        EXPECT_FALSE(bar.SetPaneProgress(bad));
        EXPECT_FALSE(bar.SetPaneFont(bad, nullptr));
        EXPECT_FALSE(bar.SetPaneCursor(bad, nullptr));
        EXPECT_FALSE(bar.SetPaneTooltip(bad, "x"));
        CRect r;
        EXPECT_FALSE(bar.GetPaneInnerRect(bad, &r, FALSE));
    }
    // The index is a good one here, so the refusal can come from the colour alone.
    EXPECT_FALSE(bar.SetPaneBitmap(1, bitmap, SBBM_LEFT, CLR_INVALID)); // no RGB colour to leave out
    ::DeleteObject(bitmap);
    EXPECT_FALSE(a.app.SetCurrentSkin("No Such Skin"));
    // A failed change does not keep the former skin: no skin is current afterwards.
    EXPECT_EQ(a.app.GetCurrentSkin(), nullptr);
    Shown(bar); // paints with the private painter, no crash
}

} // namespace
