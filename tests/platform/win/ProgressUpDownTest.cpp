// The progress bar's ranges, clamps and wrapping steps, and the up-down control as a dialog meets it: UDN_DELTAPOS
// before each change (the parent may change or refuse it), the scroll message after, the buddy's text both ways,
// reversed ranges, and an arrow held down repeating faster on the virtual clock.
#include "ControlTestSupport.h"
#include "support/PixelGrab.h"
#include "support/VirtualClock.h"
#include "win/progress.h"
#include "win/updown.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testsupport::Input;
using testsupport::Pump;
using testsupport::VirtualClock;
using wintest::Rec;

namespace {

// ---- progress bar ----------------------------------------------------------------------------------------------

class ProgressTest : public wintest::ControlTest {
protected:
    // The fixed 200 by 20 size is what the pixel probes in the colour test count on: at half of
    // the range the fill ends near x 100.
    HWND MakeBar(DWORD style) { return Control(PROGRESS_CLASS, "", style, 10, 10, 200, 20, 40); }
};

TEST_F(ProgressTest, PositionsAreClampedToTheRange)
{
    const HWND bar = MakeBar(0);
    // PBM_SETRANGE packs both bounds into lParam as 16-bit words and returns the range it replaces
    // in the same form, so a new bar reports 0 and 100.
    EXPECT_EQ(SendMessage(bar, PBM_SETRANGE, 0, MAKELPARAM(10, 50)), MAKELRESULT(0, 100)) << "the old range";
    struct Case {
        int pos;
        int kept;
    };
    int previous = 10; // the old position 0 was clamped into the new range
    // Each PBM_SETPOS returns the position before it, so a row checks the clamp of the row above
    // as well: -5 returns 30 and leaves 10, then 99 returns that 10 and leaves 50.
    for (const Case c : {Case {30, 30}, Case {-5, 10}, Case {99, 50}, Case {10, 10}}) {
        EXPECT_EQ(SendMessage(bar, PBM_SETPOS, static_cast<WPARAM>(c.pos), 0), previous) << c.pos;
        EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), c.kept) << c.pos;
        previous = c.kept;
    }
    // 10 - 100 = -90 is clamped back to the lower bound 10; the returned 10 is the position before
    // the change.
    EXPECT_EQ(SendMessage(bar, PBM_DELTAPOS, static_cast<WPARAM>(-100), 0), 10);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 10);

    // These bounds do not fit the 16-bit words of PBM_SETRANGE, so they need the 32-bit message.
    SendMessage(bar, PBM_SETRANGE32, static_cast<WPARAM>(-70000), 70000);
    PBRANGE range {};
    // wParam picks the returned bound, TRUE for the low one and FALSE for the high one. The
    // structure receives both bounds, and the next call shows that it may be left out.
    EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), -70000);
    EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, FALSE, 0), 70000);
    EXPECT_EQ(range.iLow, -70000);
    EXPECT_EQ(range.iHigh, 70000);
}

TEST_F(ProgressTest, StepItPastTheUpperBoundStartsAgainFromTheLower)
{
    const HWND bar = MakeBar(0);
    SendMessage(bar, PBM_SETRANGE32, 0, 100);
    EXPECT_EQ(SendMessage(bar, PBM_SETSTEP, 30, 0), 10) << "the default step";
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        SendMessage(bar, PBM_STEPIT, 0, 0);
        seen.push_back(static_cast<int>(SendMessage(bar, PBM_GETPOS, 0, 0)));
    }
    // From 90 the next step would reach 120, which is past 100, so the bar restarts at 0 exactly;
    // it neither stops at 100 nor carries the excess over.
    EXPECT_EQ(seen, (std::vector<int> {30, 60, 90, 0, 30, 60}));
    EXPECT_EQ(SendMessage(bar, PBM_STEPIT, 0, 0), 60) << "returns the previous position";

    // The position is 90 by now, from which -40 would stay in range. Setting it to 20 first makes
    // the step reach -20 and wrap.
    SendMessage(bar, PBM_SETSTEP, static_cast<WPARAM>(-40), 0);
    SendMessage(bar, PBM_SETPOS, 20, 0);
    SendMessage(bar, PBM_STEPIT, 0, 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 100) << "below the lower bound starts from the upper one";
}

TEST_F(ProgressTest, TheBarFillsItsShareInTheBarColour)
{
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF blue = RGB(0, 0, 255);
    // The same probes serve the smooth and the segmented style, because x 4 and x 150 both lie
    // well away from the edge of the fill at about x 100.
    for (const DWORD style : {DWORD {PBS_SMOOTH}, DWORD {0}}) {
        const HWND bar = MakeBar(style);
        SendMessage(bar, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(red));
        SendMessage(bar, PBM_SETBKCOLOR, 0, static_cast<LPARAM>(blue));
        SendMessage(bar, PBM_SETPOS, 50, 0);
        // Pending paint messages have to run before the pixels are read.
        Pump();
        EXPECT_EQ(testsupport::ClientPixel(bar, 4, 10), red) << style;
        EXPECT_EQ(testsupport::ClientPixel(bar, 150, 10), blue) << style;
        // The next round creates its bar at the same place with the same id, so this one has to go
        // first.
        DestroyWindow(bar);
    }
    const HWND vertical = Control(PROGRESS_CLASS, "", PBS_VERTICAL | PBS_SMOOTH, 250, 10, 20, 100, 41);
    SendMessage(vertical, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(red));
    // A quarter of 100 pixels fills roughly y 75 to 99, so y 95 is inside and y 20 outside. No
    // background colour is set here, hence the check for merely "not red".
    SendMessage(vertical, PBM_SETPOS, 25, 0);
    Pump();
    EXPECT_EQ(testsupport::ClientPixel(vertical, 10, 95), red) << "a vertical bar fills from the bottom";
    EXPECT_NE(testsupport::ClientPixel(vertical, 10, 20), red);
}

// ---- up-down ---------------------------------------------------------------------------------------------------

std::string ScrollCode(WORD code)
{
    // A code without a name here is logged as its number, so an unexpected scroll message still
    // shows up in the compared list.
    switch (code) {
    case SB_THUMBPOSITION: return "SB_THUMBPOSITION";
    case SB_ENDSCROLL: return "SB_ENDSCROLL";
    default: return std::to_string(code);
    }
}

// Fixture that plays the parent of the control. onMessage logs every UDN_DELTAPOS and scroll
// message to Rec() as text, which lets a test compare whole sequences; MakeSpin builds the pair of
// windows, Click drives it, and onDelta decides how the parent answers.
class UpDownTest : public wintest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        onMessage = [this](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
            if (msg == WM_NOTIFY) {
                // The cast comes before the code is checked, which works because the header is the
                // first member of NMUPDOWN. iPos and iDelta are read only once the code is known
                // to be UDN_DELTAPOS.
                auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
                if (nm->hdr.code != UDN_DELTAPOS)
                    return false;
                // Logged before onDelta runs, so the line shows the delta the control proposed and
                // not one the callback put in its place.
                Rec().Add("UDN_DELTAPOS pos=" + std::to_string(nm->iPos) + " delta=" + std::to_string(nm->iDelta));
                *result = onDelta ? onDelta(*nm) : 0;
                return true;
            }
            if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
                // The high word holds the position in 16 bits; the cast to short keeps negative
                // positions negative.
                Rec().Add(std::string(msg == WM_VSCROLL ? "WM_VSCROLL " : "WM_HSCROLL ") + ScrollCode(LOWORD(wParam)) + " "
                          + std::to_string(static_cast<short>(HIWORD(wParam))));
                return true;
            }
            return false;
        };
    }

    // The order matters: the buddy is attached before the position is set so that UDS_SETBUDDYINT
    // can write it there, and the range comes before the position because positions are clamped to
    // it. The final Take drops what the setup recorded, so a test starts with an empty log.
    void MakeSpin(DWORD style, int lower, int upper, int pos)
    {
        buddy = Control("Edit", "", WS_BORDER, 10, 10, 80, 24, 50);
        spin = Control(UPDOWN_CLASS, "", style, 90, 10, 16, 24, 51);
        SendMessage(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
        SendMessage(spin, UDM_SETRANGE32, static_cast<WPARAM>(lower), upper);
        SendMessage(spin, UDM_SETPOS32, 0, pos);
        Pump();
        Rec().Take();
    }

    // The control is 24 pixels high with one arrow above the other, so y 3 hits the upper arrow
    // and y 20 the lower one.
    POINT UpArrow() { return Input::At(spin, 8, 3); }
    POINT DownArrow() { return Input::At(spin, 8, 20); }
    void Click(POINT at)
    {
        Input::Click(at);
        Pump();
    }
    // With UDS_SETBUDDYINT this reads the buddy's text rather than just a stored number, so edited
    // text changes the result.
    int Pos() { return static_cast<int>(SendMessage(spin, UDM_GETPOS32, 0, 0)); }

    HWND buddy = nullptr;
    HWND spin = nullptr;
    // The parent's answer to UDN_DELTAPOS: nonzero refuses the step, zero lets it go on, and a
    // changed iDelta replaces the proposed one. While it is empty, steps are allowed.
    std::function<LRESULT(NMUPDOWN&)> onDelta;
};

TEST_F(UpDownTest, AStepAsksTheParentThenReports)
{
    MakeSpin(UDS_SETBUDDYINT, 0, 10, 5);
    EXPECT_EQ(Text(buddy), "5");
    Click(UpArrow());
    // The buddy's text changes before the scroll message reports the step.
    EXPECT_EQ(Rec().Take(), (std::vector<std::string> {"UDN_DELTAPOS pos=5 delta=1", "50 EN_UPDATE", "50 EN_CHANGE",
                                                      "WM_VSCROLL SB_THUMBPOSITION 6", "WM_VSCROLL SB_ENDSCROLL 6"}));
    EXPECT_EQ(Text(buddy), "6");
    Click(DownArrow());
    EXPECT_EQ(Pos(), 5);
    Rec().Take();

    // After a refusal neither the text changes nor SB_THUMBPOSITION is sent, but SB_ENDSCROLL
    // still arrives with the old position 5.
    onDelta = [](NMUPDOWN&) -> LRESULT { return 1; };
    Click(UpArrow());
    EXPECT_EQ(Rec().Take(), (std::vector<std::string> {"UDN_DELTAPOS pos=5 delta=1", "WM_VSCROLL SB_ENDSCROLL 5"}));
    EXPECT_EQ(Pos(), 5) << "a refused step changes nothing";
    EXPECT_EQ(Text(buddy), "5");

    onDelta = [](NMUPDOWN& nm) -> LRESULT {
        nm.iDelta = 3;
        return 0;
    };
    Click(UpArrow());
    EXPECT_EQ(Pos(), 8) << "the parent's delta applies";
}

TEST_F(UpDownTest, WithoutSetBuddyIntTheParentOwnsTheBuddysText)
{
    MakeSpin(0, 0, 100, 10);
    SetWindowText(buddy, "mine");
    // This runs before the step is applied, so the new value has to be computed as 10 + 1. The
    // control must neither overwrite this text nor try to read a number from it.
    onDelta = [this](NMUPDOWN& nm) -> LRESULT {
        SetWindowText(buddy, ("value " + std::to_string(nm.iPos + nm.iDelta)).c_str());
        return 0;
    };
    Click(UpArrow());
    EXPECT_EQ(Text(buddy), "value 11");
    EXPECT_EQ(Pos(), 11) << "the delta applied once";
    // UDM_GETPOS reports an error in the high word, so comparing the whole result with 11 also
    // proves that word is zero.
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS, 0, 0), 11) << "no buddy reading, so no error";
}

TEST_F(UpDownTest, RangesClampWrapAndReverse)
{
    struct Case {
        DWORD style;
        int lower, upper, pos;
        bool up;
        int expect;
        const char* what;
    };
    // The up arrow moves towards the upper bound, whichever bound is larger: with lower 10 and
    // upper 0 it goes from 5 to 4, and with lower 100 the down arrow goes from 50 to 51.
    const Case cases[] = {
        {0, 0, 10, 10, true, 10, "stops at the upper end"},
        {0, 0, 10, 0, false, 0, "stops at the lower end"},
        {UDS_WRAP, 0, 10, 10, true, 0, "wraps to the lower end"},
        {UDS_WRAP, 0, 10, 0, false, 10, "wraps to the upper end"},
        {0, 10, 0, 5, true, 4, "a minimum above the maximum reverses the arrows"},
        {0, 100, 0, 50, false, 51, "reversed, the down arrow counts up"},
    };
    for (const Case& c : cases) {
        MakeSpin(c.style, c.lower, c.upper, c.pos);
        Click(c.up ? UpArrow() : DownArrow());
        EXPECT_EQ(Pos(), c.expect) << c.what;
        DestroyWindow(spin);
        DestroyWindow(buddy);
    }
    MakeSpin(0, 0, 10, 0);
    EXPECT_EQ(SendMessage(spin, UDM_SETPOS32, 0, 99), 0) << "returns the previous position";
    EXPECT_EQ(Pos(), 10) << "clamped";
    // UDM_SETRANGE takes the upper bound in the low word and the lower one in the high word, the
    // reverse of PBM_SETRANGE. The -5 travels as a 16-bit word and has to come back sign-extended
    // from UDM_GETRANGE32.
    SendMessage(spin, UDM_SETRANGE, 0, MAKELPARAM(20, static_cast<WORD>(-5)));
    EXPECT_EQ(SendMessage(spin, UDM_GETRANGE, 0, 0), MAKELRESULT(20, static_cast<WORD>(-5)));
    int lower = 0;
    int upper = 0;
    SendMessage(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    EXPECT_EQ(lower, -5);
    EXPECT_EQ(upper, 20);
}

TEST_F(UpDownTest, TheBuddysTextIsThePosition)
{
    MakeSpin(UDS_SETBUDDYINT, -5000, 5000, 0);
    SendMessage(spin, UDM_SETPOS32, 0, 1234);
    EXPECT_EQ(Text(buddy), "1,234");
    SendMessage(spin, UDM_SETPOS32, 0, -1234);
    EXPECT_EQ(Text(buddy), "-1,234");

    struct Case {
        const char* text;
        int pos;
        bool error;
    };
    // The rows build on each other: "abc" and the empty text cannot be read, so the 2500 of the
    // row before stays and an error is flagged. "9999" is a number but out of range, so it is
    // clamped to 5000 and flagged too.
    for (const Case c : {Case {"42", 42, false}, Case {"2,500", 2500, false}, Case {"abc", 2500, true},
                         Case {"", 2500, true}, Case {"9999", 5000, true}}) {
        SetWindowText(buddy, c.text);
        // UDM_GETPOS flags an error in the high word of its result, while UDM_GETPOS32 does so
        // through the BOOL that lParam points to.
        const LRESULT r = SendMessage(spin, UDM_GETPOS, 0, 0);
        EXPECT_EQ(static_cast<short>(LOWORD(r)), c.pos) << c.text;
        EXPECT_EQ(HIWORD(r) != 0, c.error) << c.text;
        BOOL error = FALSE;
        EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), c.pos) << c.text;
        EXPECT_EQ(error != FALSE, c.error) << c.text;
    }

    // The position was 5000, the upper end, where an upward step would change nothing; reaching 8
    // shows that the text was read first.
    SetWindowText(buddy, "7");
    Click(UpArrow());
    EXPECT_EQ(Text(buddy), "8") << "a step starts from the buddy's text";

    // UDM_SETBASE returns the former base and rewrites the buddy's text at once. An unsupported
    // base returns 0 and leaves 16 in force.
    EXPECT_EQ(SendMessage(spin, UDM_SETBASE, 16, 0), 10);
    EXPECT_EQ(Text(buddy), "0x0008");
    EXPECT_EQ(SendMessage(spin, UDM_SETBASE, 7, 0), 0) << "only 10 and 16";
    EXPECT_EQ(SendMessage(spin, UDM_GETBASE, 0, 0), 16);

    const HWND plain = Control(UPDOWN_CLASS, "", UDS_SETBUDDYINT | UDS_NOTHOUSANDS, 200, 10, 16, 24, 52);
    SendMessage(plain, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    // The range is widened first, since a position of 12345 would otherwise be clamped to a
    // smaller upper bound.
    SendMessage(plain, UDM_SETRANGE32, 0, 100000);
    SendMessage(plain, UDM_SETPOS32, 0, 12345);
    EXPECT_EQ(Text(buddy), "12345");
}

TEST_F(UpDownTest, AHeldArrowRepeatsFasterOnTheClock)
{
    MakeSpin(UDS_SETBUDDYINT, 0, 1000, 0);
    // Each entry pairs the seconds an arrow has been held with the step used from then on: 1 at
    // first, 10 after one second.
    UDACCEL accel[] = {{0, 1}, {1, 10}};
    EXPECT_TRUE(SendMessage(spin, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accel)));
    UDACCEL back[3] = {};
    // The result is the number of entries in the table, not the room offered for them.
    EXPECT_EQ(SendMessage(spin, UDM_GETACCEL, 3, reinterpret_cast<LPARAM>(back)), 2);
    EXPECT_EQ(back[1].nInc, 10u);
    // An empty table is refused and the two entries above stay in force, as the steps of ten below
    // depend on them.
    EXPECT_FALSE(SendMessage(spin, UDM_SETACCEL, 0, reinterpret_cast<LPARAM>(accel)));

    Input::Press(UpArrow());
    Pump();
    EXPECT_EQ(Pos(), 1) << "one step on the press";
    VirtualClock::Advance(499);
    EXPECT_EQ(Pos(), 1);
    VirtualClock::Advance(1);
    EXPECT_EQ(Pos(), 2) << "the first repeat after half a second";
    // Repeats fall at 600, 700, 800 and 900 ms after the press, four steps of 1 from 2 to 6.
    VirtualClock::Advance(400);
    EXPECT_EQ(Pos(), 6) << "then every 100 ms";
    // The repeats at 1000 and 1100 ms already use the second entry: 6 + 10 + 10 = 26.
    VirtualClock::Advance(200);
    EXPECT_EQ(Pos(), 26) << "after a second held, steps of ten";

    // Off the arrow the repeat pauses; released, it stops.
    Input::Move(Input::At(spin, 8, 60));
    // y 60 is below the 24-pixel control. The 300 ms that follow would hold three repeats if
    // leaving the arrow did not pause them.
    Pump();
    VirtualClock::Advance(300);
    EXPECT_EQ(Pos(), 26);
    Input::Release(Input::At(spin, 8, 60));
    Pump();
    VirtualClock::Advance(1000);
    EXPECT_EQ(Pos(), 26);
}

TEST_F(UpDownTest, ArrowKeysInTheBuddyStep)
{
    MakeSpin(UDS_SETBUDDYINT | UDS_ARROWKEYS, 0, 10, 3);
    // The keys go to the edit control, and UDS_ARROWKEYS makes the up-down act on them: 3 + 1 + 1
    // - 1 = 4.
    SetFocus(buddy);
    Input::Key(VK_UP);
    Input::Key(VK_UP);
    Input::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(Pos(), 4);
    EXPECT_EQ(Text(buddy), "4");
}

TEST_F(UpDownTest, AutoBuddyTakesThePreviousWindowAndAlignsToIt)
{
    // The edit has to be created first, because UDS_AUTOBUDDY picks the window just before the
    // control in z-order.
    const HWND edit = Control("Edit", "", WS_BORDER, 10, 10, 100, 24, 60);
    const HWND auto_ = Control(UPDOWN_CLASS, "", UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT, 0, 0, 16, 10, 61);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(auto_, UDM_GETBUDDY, 0, 0)), edit);
    RECT e;
    RECT u;
    GetWindowRect(edit, &e);
    GetWindowRect(auto_, &u);
    // The 16-pixel control takes its width out of the 100-pixel buddy, leaving 84, and takes on
    // the buddy's height of 24 in place of the 10 it was created with.
    EXPECT_EQ(e.right - e.left, 84) << "the buddy narrows to make room";
    EXPECT_EQ(u.left, e.right);
    EXPECT_EQ(u.bottom - u.top, 24);
    DestroyWindow(edit);
    EXPECT_EQ(SendMessage(auto_, UDM_GETBUDDY, 0, 0), 0) << "a destroyed buddy is no buddy";
    // The returned 0 is the previous position, not a sign of failure.
    EXPECT_EQ(SendMessage(auto_, UDM_SETPOS32, 0, 5), 0) << "and setting the position does not touch it";
}

} // namespace
