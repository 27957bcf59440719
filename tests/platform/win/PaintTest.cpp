// Invalid regions and WM_PAINT: unions, the erase flag, UpdateWindow, clipping of children and siblings in pixels,
// invalidation during paint.
#include "WindowTestSupport.h"

#include "support/PixelGrab.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace wintest;
using Lines = std::vector<std::string>;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// What BeginPaint reported for one WM_PAINT, kept because the PAINTSTRUCT ends with the handler.
struct PaintRecord {
    RECT rcPaint;
    BOOL fErase;
};

// Gives the tests one visible popup whose handler paints and stores a PaintRecord each time, while
// the recorder lists the messages by name. A test invalidates, pumps, and then compares paints or
// the recorded lines.
class PaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Rec().messages = { WM_PAINT, WM_ERASEBKGND, WM_NCPAINT };
        w = Make("w", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150);
        // The window's first paint is pumped and thrown away before the handler is installed, so
        // paints starts empty and the recorder holds only what the test causes.
        testsupport::Pump();
        Rec().Take();
        Rec().handlers["w"] = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) {
            // Answering 0 says that the background was not erased, which BeginPaint passes on as
            // fErase. With eraseHandled set, the message is left unhandled here.
            if (msg == WM_ERASEBKGND && !eraseHandled) {
                *result = 0;
                return true;
            }
            if (msg != WM_PAINT)
                return false;
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            // Stored before onPaint runs, so a callback sees a size of 1 during the first paint.
            paints.push_back(PaintRecord { ps.rcPaint, ps.fErase });
            if (onPaint)
                onPaint(hwnd, ps.hdc);
            EndPaint(hwnd, &ps);
            *result = 0;
            return true;
        };
    }

    HWND w = nullptr;
    bool eraseHandled = true;
    std::vector<PaintRecord> paints;
    std::function<void(HWND, HDC)> onPaint;
};

TEST_F(PaintTest, InvalidationsUniteIntoOnePaint)
{
    RECT a { 10, 10, 20, 20 };
    RECT b { 50, 60, 70, 80 };
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    RECT update {};
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    // The smallest rectangle round both: left and top from the first, right and bottom from the
    // second.
    const RECT united { 10, 10, 70, 80 };
    EXPECT_TRUE(EqualRect(&update, &united));
    // GetUpdateRgn fills an existing region, so an empty one is made first, and the test has to
    // delete it.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    // The region keeps the two parts separate although the rectangle joins them: (30, 30) lies
    // inside the rectangle but in neither part.
    EXPECT_EQ(GetUpdateRgn(w, rgn, FALSE), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(rgn, 15, 15));
    EXPECT_FALSE(PtInRegion(rgn, 30, 30));
    DeleteObject(rgn);
    testsupport::Pump();
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_TRUE(EqualRect(&paints[0].rcPaint, &update));
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    ValidateRect(w, nullptr);
}

TEST_F(PaintTest, EraseOnlyWhenAskedAndAnUnhandledEraseLeavesFEraseTrue)
{
    InvalidateRect(w, nullptr, FALSE);
    testsupport::Pump();
    InvalidateRect(w, nullptr, TRUE);
    testsupport::Pump();
    eraseHandled = false;
    InvalidateRect(w, nullptr, TRUE);
    testsupport::Pump();
    // The erase follows its WM_PAINT because BeginPaint sends it from inside the handler. The
    // first invalidation asked for no erase, so its paint stands alone.
    EXPECT_EQ(Rec().Take(), (Lines { "w WM_PAINT", "w WM_PAINT", "w WM_ERASEBKGND", "w WM_PAINT", "w WM_ERASEBKGND" }));
    ASSERT_EQ(paints.size(), 3u);
    EXPECT_FALSE(paints[0].fErase);
    EXPECT_FALSE(paints[1].fErase);
    EXPECT_TRUE(paints[2].fErase);
}

TEST_F(PaintTest, UpdateWindowPaintsBeforeItReturns)
{
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(paints.size(), 1u);
    MSG msg;
    // Only looks, without removing: a WM_PAINT still waiting would mean that UpdateWindow had not
    // validated the window.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    UpdateWindow(w); // nothing invalid: no paint
    EXPECT_EQ(paints.size(), 1u);
}

TEST_F(PaintTest, InvalidatingDuringPaintGivesOneMorePaint)
{
    // BeginPaint has already validated the window by now, so this invalidation survives EndPaint
    // and causes a new WM_PAINT. The size check limits it to the first paint; without it, the
    // window would repaint without end.
    onPaint = [this](HWND hwnd, HDC) {
        if (paints.size() == 1)
            InvalidateRect(hwnd, nullptr, FALSE);
    };
    InvalidateRect(w, nullptr, FALSE);
    EXPECT_TRUE(testsupport::Pump());
    EXPECT_EQ(paints.size(), 2u);
}

TEST_F(PaintTest, DefaultProcessingValidatesAPaintLeftUndone)
{
    // With no handler, WM_PAINT goes to default processing. If that left the area invalid, the
    // message would come again and the list would hold more than one line.
    Rec().handlers.clear();
    InvalidateRect(w, nullptr, FALSE);
    EXPECT_TRUE(testsupport::Pump());
    EXPECT_EQ(Rec().Take(), (Lines { "w WM_PAINT" }));
}

TEST_F(PaintTest, HiddenWindowsGetNoPaint)
{
    ShowWindow(w, SW_HIDE);
    InvalidateRect(w, nullptr, TRUE);
    testsupport::Pump();
    EXPECT_TRUE(paints.empty());
}

// Fills the client area of hwnd through GetDC, so only its visible part takes the colour.
void FillClient(HWND hwnd, COLORREF colour)
{
    const HDC dc = GetDC(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
}

struct ClipCase {
    const char* name;
    DWORD parentStyle;
    DWORD siblingStyle;
    COLORREF childAfterParentFill;   // the child's pixel once the parent filled its client area
    COLORREF overlapAfterLowerFill;  // the overlap of two siblings once the lower one filled itself
};

class ClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipTest, DrawingThroughGetDCShowsOnlyWhereTheWindowIsVisible)
{
    const ClipCase& c = GetParam();
    const HWND parent = Make("parent", WS_POPUP | WS_VISIBLE | c.parentStyle, 0, 0, 200, 200);
    const HWND upper = Make("upper", WS_CHILD | WS_VISIBLE | c.siblingStyle, 10, 10, 60, 60, parent, 1);
    const HWND lower = Make("lower", WS_CHILD | WS_VISIBLE | c.siblingStyle, 40, 40, 60, 60, parent, 2);
    // upper was created first, so it is above lower in the z-order.
    ASSERT_EQ(GetWindow(parent, GW_CHILD), upper);
    testsupport::Pump();
    // Blue goes on first, so the child's pixel afterwards tells whether the parent's red fill went
    // over it.
    FillClient(upper, kBlue);
    FillClient(parent, kRed);
    EXPECT_EQ(testsupport::ClientPixel(parent, 5, 5), kRed);
    EXPECT_EQ(testsupport::ClientPixel(upper, 5, 5), c.childAfterParentFill);
    // Restores the blue that the parent's fill may have covered, so the next result depends on the
    // siblings alone.
    FillClient(upper, kBlue);
    FillClient(lower, kGreen);
    // The upper window's (45, 45) is (55, 55) in the parent, inside both children. The same point
    // of the lower one is (85, 85), which the upper one does not reach, so it must be green in
    // each case.
    EXPECT_EQ(testsupport::ClientPixel(upper, 45, 45), c.overlapAfterLowerFill);
    EXPECT_EQ(testsupport::ClientPixel(lower, 45, 45), kGreen);
}

// The two styles act independently: the parent's decides the first colour and the siblings'
// decides the second.
const ClipCase kClipCases[] = {
    { "NoClipping", 0, 0, kRed, kGreen },
    { "ClipChildren", WS_CLIPCHILDREN, 0, kBlue, kGreen },
    { "ClipSiblings", 0, WS_CLIPSIBLINGS, kRed, kBlue },
    { "Both", WS_CLIPCHILDREN, WS_CLIPSIBLINGS, kBlue, kBlue },
};

// The case name becomes part of the test name, so it has to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Pixels, ClipTest, ::testing::ValuesIn(kClipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaintChildren, InvalidatingAParentIncludesItsChildrenUnlessItClipsThem)
{
    Rec().messages = { WM_PAINT };
    for (DWORD style : { DWORD(0), DWORD(WS_CLIPCHILDREN) }) {
        const HWND parent = Make("parent", WS_POPUP | WS_VISIBLE | style, 0, 0, 200, 200);
        Make("child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent, 1);
        testsupport::Pump();
        Rec().Take();
        InvalidateRect(parent, nullptr, TRUE);
        testsupport::Pump();
        // A parent that clips its children keeps its invalid area off them, so the child has
        // nothing to paint.
        const Lines expected = style ? Lines { "parent WM_PAINT" } : Lines { "parent WM_PAINT", "child WM_PAINT" };
        EXPECT_EQ(Rec().Take(), expected);
        // Ends this round's windows before the next round makes new ones with the same names.
        DestroyWindow(parent);
    }
}

TEST(PaintChildren, MovingAChildRepaintsWhatItUncovered)
{
    Rec().messages = { WM_PAINT };
    const HWND parent = Make("parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200);
    const HWND child = Make("child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent, 1);
    testsupport::Pump();
    Rec().Take();
    MoveWindow(child, 100, 100, 50, 50, TRUE);
    RECT update {};
    EXPECT_TRUE(GetUpdateRect(parent, &update, FALSE));
    // Only the child's old place, 10 + 50 = 60 on each axis. The new place is covered by the child
    // and the parent clips its children, so it is not part of the parent's update.
    const RECT uncovered { 10, 10, 60, 60 };
    EXPECT_TRUE(EqualRect(&update, &uncovered));
    testsupport::Pump();
    EXPECT_EQ(Rec().Take(), (Lines { "parent WM_PAINT", "child WM_PAINT" }));
}

// A window that answers WM_PAINT by validating its whole client area gets one WM_PAINT, also when a frame paint
// was pending with it; the WM_NCPAINT owed comes with the next BeginPaint unless RDW_NOFRAME drops it.
TEST(PaintValidate, ValidatingTheWholeClientAreaEndsThePaint)
{
    Rec().messages = { WM_PAINT, WM_NCPAINT };
    const HWND w = Make("validating", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 120, 80);
    testsupport::Pump();
    Rec().Take();
    int paints = 0;
    bool beginPaint = false;
    // Captures local variables by reference, so the handler has to be erased before the test
    // returns.
    Rec().handlers["validating"] = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg != WM_PAINT)
            return false;
        ++paints;
        if (beginPaint) {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
        } else {
            ValidateRect(hwnd, nullptr);
        }
        *result = 0;
        return true;
    };
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    testsupport::Pump(50);
    EXPECT_EQ(paints, 1);
    MSG msg {};
    EXPECT_FALSE(PeekMessage(&msg, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    // No WM_NCPAINT yet: ValidateRect ends the client paint but does not send the frame's message.
    EXPECT_EQ(Rec().Take(), (Lines { "validating WM_PAINT" }));

    // The frame paint still owed arrives with the next BeginPaint.
    beginPaint = true;
    InvalidateRect(w, nullptr, FALSE);
    testsupport::Pump(50);
    // WM_NCPAINT comes second because BeginPaint sends it while WM_PAINT is being handled.
    EXPECT_EQ(Rec().Take(), (Lines { "validating WM_PAINT", "validating WM_NCPAINT" }));

    // RDW_NOFRAME drops it.
    beginPaint = false;
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    // Follows without pumping in between, so the invalid area and the pending frame are withdrawn
    // before either message can be delivered.
    RedrawWindow(w, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
    beginPaint = true;
    InvalidateRect(w, nullptr, FALSE);
    testsupport::Pump(50);
    EXPECT_EQ(Rec().Take(), (Lines { "validating WM_PAINT" }));
    Rec().handlers.erase("validating");
    DestroyWindow(w);
}

// A worker that redraws a window has the window's own thread do it: the paint runs there, and the worker waits.
TEST(PaintValidate, ARedrawFromAnotherThreadIsCarriedOutOnTheWindowsThread)
{
    Rec().messages = { WM_PAINT };
    const HWND w = Make("redrawn", WS_POPUP | WS_VISIBLE, 0, 0, 80, 60);
    testsupport::Pump();
    Rec().Take();
    const DWORD self = GetCurrentThreadId();
    std::vector<DWORD> painters;
    // Notes the thread that each paint runs on, to be compared with the window's own thread below.
    Rec().handlers["redrawn"] = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg != WM_PAINT)
            return false;
        painters.push_back(GetCurrentThreadId());
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        *result = 0;
        return true;
    };
    std::atomic<bool> done { false };
    std::atomic<BOOL> answer { FALSE };
    // RDW_UPDATENOW makes the call return only after the paint, which needs this thread to process
    // messages.
    std::thread worker([&] {
        answer = RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        done = true;
    });
    // Pumping has to come before join: joining at once would block the window's thread while the
    // worker waits for it to paint.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(answer.load());
    // One entry proves both that the paint ran on the window's thread and that it ran once.
    EXPECT_EQ(painters, std::vector<DWORD> { self });
    Rec().handlers.erase("redrawn");
    DestroyWindow(w);
}

} // namespace
