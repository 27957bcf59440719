// The rectangle tracker: a handle drag resizes down to the minimum size, the inside moves the whole rectangle
// through AdjustRect, Esc and the right button cancel with the rectangle as it was.
#include "afx/RectTracker.h"
#include "afx/Wnd.h"
#include "support/Input.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::Input;
using testsupport::Pump;

namespace {

// A window that tracks its rectangle from every left press.
class TrackingWnd : public CWnd {
public:
    // Null until the fixture sets it; until then a press goes on to CWnd.
    CRectTracker* tracker = nullptr;
    // One entry for each tracked press, in order: TRUE for a finished drag, FALSE for a cancelled
    // one.
    std::vector<BOOL> results;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN && tracker != nullptr) {
            // Track runs the whole drag and returns when it has ended, so the result is stored
            // after the rectangle has its final value.
            results.push_back(tracker->Track(this, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Keeps the rectangle's left edge at 10 or more.
class LimitedTracker : public CRectTracker {
public:
    using CRectTracker::CRectTracker;
    int changes = 0;
    void AdjustRect(int, LPRECT r) override
    {
        // The right edge moves by the same amount as the left, so the width is kept. A rectangle
        // from -10 to 20 becomes 10 to 40.
        if (r->left < 10) {
            r->right += 10 - r->left;
            r->left = 10;
        }
    }
    void OnChangedRect(const CRect&) override { ++changes; }
};

struct TrackerFixture {
    TrackingWnd wnd;
    LimitedTracker tracker { CRect(40, 40, 140, 140), CRectTracker::resizeInside | CRectTracker::solidLine };
    TrackerFixture()
    {
        EXPECT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "Tracker", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 400),
            nullptr, 0));
        tracker.m_sizeMin = CSize(30, 30);
        // Set once the window exists, so no message sent during its creation can start a drag.
        wnd.tracker = &tracker;
        Pump();
    }
    ~TrackerFixture() { wnd.DestroyWindow(); }
    POINT At(int x, int y) { return Input::At(wnd.m_hWnd, x, y); }
};

} // namespace

TEST(RectTracker, HandlesResizeDownToTheMinimumAndTheInsideMovesWithinAdjustRect)
{
    TrackerFixture f;
    // With resizeInside the handles lie within the rectangle, so (138, 138) hits the corner handle
    // of an edge at 140.
    EXPECT_EQ(f.tracker.HitTest(CPoint(138, 138)), CRectTracker::hitBottomRight);
    EXPECT_EQ(f.tracker.HitTest(CPoint(90, 90)), CRectTracker::hitMiddle);
    EXPECT_EQ(f.tracker.HitTest(CPoint(5, 5)), CRectTracker::hitNothing);
    Input::Drag({ f.At(138, 138), f.At(100, 100), f.At(0, 0) });
    Pump();
    // The drag goes far past the opposite corner. Left and top stay at 40 and the minimum of 30
    // puts right and bottom at 70.
    EXPECT_EQ(f.tracker.m_rect, CRect(40, 40, 70, 70));
    EXPECT_GT(f.tracker.changes, 0);
    Input::Drag({ f.At(55, 55), f.At(20, 55), f.At(5, 60) });
    Pump();
    // The inside moved by (-50, 5), which gives left -10 and right 20; AdjustRect shifts both by
    // 20. The vertical move is not limited, so top goes from 40 to 45.
    EXPECT_EQ(f.tracker.m_rect, CRect(10, 45, 40, 75));
    EXPECT_EQ(f.wnd.results, (std::vector<BOOL> { TRUE, TRUE }));
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST(RectTracker, EscapeAndTheRightButtonCancel)
{
    for (const bool escape : { true, false }) {
        SCOPED_TRACE(escape);
        TrackerFixture f;
        Input::Press(f.At(90, 90));
        // The drag is already 60 pixels away from its start, so an unchanged rectangle afterwards
        // shows that the move was dropped.
        Input::Move(f.At(150, 150));
        if (escape)
            Input::Key(VK_ESCAPE);
        else
            Input::Click(f.At(150, 150), testsupport::MouseButton::Right);
        // The button comes up after the cancel; it must neither finish the old drag nor add a
        // second result.
        Input::Release(f.At(150, 150));
        Pump();
        EXPECT_EQ(f.tracker.m_rect, CRect(40, 40, 140, 140));
        ASSERT_EQ(f.wnd.results.size(), 1u);
        EXPECT_FALSE(f.wnd.results[0]);
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}
