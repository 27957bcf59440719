// Mouse and keyboard input as windows receive it: click sequences, double clicks, capture, wheel, context menus,
// left and right Ctrl, Alt chords and typed UTF-8.
#include "InputProbe.h"

#include "support/VirtualClock.h"

using namespace inputtest;
using testsupport::Input;
using testsupport::MouseButton;
using testsupport::VirtualClock;

namespace {

class InputTest : public ::testing::Test {
protected:
    // The child covers client points 10 to 210 across and 10 to 160 down in the main window, which
    // leaves bare frame to its right and below for tests that need it. Pumping here handles the
    // messages of creation and activation before a test starts to record.
    void SetUp() override
    {
        main = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
        child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 200, 150, main);
        Pump();
    }

    // Replaces the whole set rather than adding to it, and drops what was logged so far. Handlers
    // survive, so a test may install them before or after this call.
    void Record(std::initializer_list<UINT> messages)
    {
        P().record = messages;
        P().log.clear();
    }

    HWND main = nullptr;
    HWND child = nullptr;
};

TEST_F(InputTest, ClickOnAnInactiveWindowActivatesItThenDelivers)
{
    HWND other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 100, 300, 200);
    Pump();
    // The newer window has to hold the activation first, otherwise the click would have nothing to
    // change.
    ASSERT_EQ(GetActiveWindow(), other);
    Record({ WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP });

    Input::Click(Input::At(child, 20, 30));
    Pump();

    const auto log = P().Take();
    // The three input events read in turn: the move gives WM_SETCURSOR and WM_MOUSEMOVE, the press
    // asks about activation before cursor and button, the release asks for the cursor again.
    // Filtering by the child leaves out WM_ACTIVATE and the copies its default processing sends to
    // the parent.
    EXPECT_EQ(Names(MessagesOf(log, child)),
        "WM_SETCURSOR WM_MOUSEMOVE WM_MOUSEACTIVATE WM_SETCURSOR WM_LBUTTONDOWN WM_SETCURSOR WM_LBUTTONUP");
    EXPECT_EQ(GetActiveWindow(), main);
    for (const Msg& m : log) {
        if (m.hwnd == child && m.message == WM_MOUSEACTIVATE) {
            // WM_MOUSEACTIVATE names the top-level window that would be activated, not the child
            // that was hit; lParam packs the hit-test code and the button message that caused it.
            EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(main));
            EXPECT_EQ(LOWORD(m.lParam), HTCLIENT);
            EXPECT_EQ(HIWORD(m.lParam), WM_LBUTTONDOWN);
        }
        if (m.hwnd == child && m.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(m.wParam, static_cast<WPARAM>(MK_LBUTTON));
            EXPECT_EQ(GET_X_LPARAM(m.lParam), 20);
            EXPECT_EQ(GET_Y_LPARAM(m.lParam), 30);
        }
        if (m.hwnd == child && m.message == WM_LBUTTONUP) {
            // The flags describe the state after the event, so the released button is no longer
            // among them.
            EXPECT_EQ(m.wParam, 0u);
        }
    }
}

TEST_F(InputTest, ParentsDecideCursorAndActivationFirst)
{
    HWND other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 100, 300, 200);
    Pump();
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    // Captures the locals by reference, so it may run only while this test's body is active. TRUE
    // for WM_SETCURSOR stops the child's default processing from setting a cursor of its own, and
    // MA_NOACTIVATEANDEAT both refuses the activation and discards the press.
    P().handlers[main] = [&](HWND, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_SETCURSOR && reinterpret_cast<HWND>(wp) == child) {
            SetCursor(wait);
            return TRUE;
        }
        if (msg == WM_MOUSEACTIVATE)
            return MA_NOACTIVATEANDEAT;
        return std::nullopt;
    };
    Record({ WM_SETCURSOR, WM_MOUSEACTIVATE, WM_LBUTTONDOWN });
    Input::Click(Input::At(child, 20, 20));
    Pump();
    // The child's default processing asked the parent, which set its own cursor and refused the click.
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(GetActiveWindow(), other);
    const auto log = P().Take();
    // WM_LBUTTONDOWN is being recorded too, so its absence from both lists shows that the press
    // was eaten. The equal lists show each question reaching the parent through the child.
    EXPECT_EQ(MessagesOf(log, child), std::vector<UINT>({ WM_SETCURSOR, WM_MOUSEACTIVATE, WM_SETCURSOR }));
    EXPECT_EQ(MessagesOf(log, main), std::vector<UINT>({ WM_SETCURSOR, WM_MOUSEACTIVATE, WM_SETCURSOR }));
}

TEST_F(InputTest, DoubleClicks)
{
    // The cases sit on both sides of the limits: 500 ms still pairs and 501 does not, 1 pixel of
    // movement pairs and 3 do not.
    struct Case {
        const char* name;
        bool classHasDoubleClicks;
        ULONGLONG delayMs;
        int dx;
        UINT second;
    } const cases[] = {
        { "CS_DBLCLKS", true, 100, 1, WM_LBUTTONDBLCLK },
        { "at the double-click time", true, 500, 0, WM_LBUTTONDBLCLK },
        { "without CS_DBLCLKS", false, 100, 0, WM_LBUTTONDOWN },
        { "too late", true, 501, 0, WM_LBUTTONDOWN },
        { "too far", true, 100, 3, WM_LBUTTONDOWN },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = Make(WS_POPUP | WS_VISIBLE, 700, 500, 100, 100, nullptr, c.classHasDoubleClicks);
        Pump();
        Record({ WM_LBUTTONDOWN, WM_LBUTTONDBLCLK });
        Input::Click(Input::At(w, 10, 10));
        Pump();
        VirtualClock::Advance(c.delayMs);
        Input::Click(Input::At(w, 10 + c.dx, 10));
        Pump();
        // A third click after a double click starts over.
        Input::Click(Input::At(w, 10 + c.dx, 10));
        Pump();
        const auto log = P().Take();
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
        EXPECT_EQ(log[1].message, c.second);
        // A second click that came too late or too far away counts as a new first click. The third
        // follows it at the same point with no time added, so it completes a double click. After a
        // real double click, or without CS_DBLCLKS, the third is a plain press.
        const UINT third = c.second == WM_LBUTTONDBLCLK || !c.classHasDoubleClicks ? WM_LBUTTONDOWN : WM_LBUTTONDBLCLK;
        EXPECT_EQ(log[2].message, third);
        DestroyWindow(w);
        // The next case puts its window at the same spot, so time must pass or its first click
        // could pair with this case's last one.
        VirtualClock::Advance(1000);
    }
}

TEST_F(InputTest, CaptureGetsTheReleaseOutsideAndDisabledWindowsGetNothing)
{
    // Returning nullopt lets default processing go on after the capture changes. ReleaseCapture
    // sends WM_CAPTURECHANGED from inside the WM_LBUTTONUP handler; since the release is logged
    // before the handler runs, it still comes first.
    P().handlers[child] = [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_LBUTTONDOWN)
            SetCapture(hwnd);
        if (msg == WM_LBUTTONUP)
            ReleaseCapture();
        return std::nullopt;
    };
    Record({ WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_CAPTURECHANGED });
    // Down, drag off every window, release on the bare desktop: all of it reaches the child.
    Input::Drag({ Input::At(child, 5, 5), POINT { 20, 700 }, POINT { 30, 710 } });
    Pump();
    auto log = P().Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(Names(MessagesOf(log, child)),
        "WM_MOUSEMOVE WM_LBUTTONDOWN WM_MOUSEMOVE WM_MOUSEMOVE WM_LBUTTONUP WM_CAPTURECHANGED");
    // The release is the entry just before the closing WM_CAPTURECHANGED.
    const Msg& up = log[log.size() - 2];
    // Captured mouse messages keep using the child's client coordinates, which go negative to its
    // left. The child starts at screen x 110 or more, so x 30 becomes -80 or less; GET_X_LPARAM
    // keeps the sign where LOWORD would lose it.
    const POINT expected = [&] {
        POINT p { 30, 710 };
        ScreenToClient(child, &p);
        return p;
    }();
    EXPECT_EQ(GET_X_LPARAM(up.lParam), expected.x);
    EXPECT_EQ(GET_Y_LPARAM(up.lParam), expected.y);
    EXPECT_EQ(GetCapture(), nullptr);

    // Without capture, a release off the window goes nowhere.
    P().handlers.clear();
    VirtualClock::Advance(1000); // not a double click
    Input::Drag({ Input::At(child, 5, 5), POINT { 30, 710 } });
    Pump();
    // The set from the last Record still applies, so WM_LBUTTONUP would be listed had it arrived.
    EXPECT_EQ(Names(MessagesOf(P().Take(), child)), "WM_MOUSEMOVE WM_LBUTTONDOWN");

    // A disabled window gets no input; the press falls to nothing, not to a window below.
    EnableWindow(main, FALSE);
    Input::Click(Input::At(child, 50, 50));
    Pump();
    EXPECT_TRUE(P().Take().empty());
}

// Restores the wheel routing a test chose.
class WheelRouting {
public:
    explicit WheelRouting(DWORD routing)
    {
        SystemParametersInfo(SPI_GETMOUSEWHEELROUTING, 0, &saved_, 0);
        // Reading takes a pointer to the value, but setting takes the value itself in the pointer
        // argument, hence the casts.
        SystemParametersInfo(SPI_SETMOUSEWHEELROUTING, 0, reinterpret_cast<PVOID>(static_cast<uintptr_t>(routing)), 0);
    }
    // Runs on every way out of the test's scope, including the early return of a failed ASSERT, so
    // the setting does not leak into later tests.
    ~WheelRouting()
    {
        SystemParametersInfo(SPI_SETMOUSEWHEELROUTING, 0, reinterpret_cast<PVOID>(static_cast<uintptr_t>(saved_)), 0);
    }

private:
    // The initial value is what gets written back if the read in the constructor stores nothing.
    DWORD saved_ = MOUSEWHEEL_ROUTING_MOUSE_POS;
};

TEST_F(InputTest, WheelGoesToTheFocusAndOnToTheParent)
{
    // Needs a name: an unnamed temporary would restore the old routing at the end of this
    // statement.
    const WheelRouting byFocus(MOUSEWHEEL_ROUTING_FOCUS);
    SetFocus(child);
    Pump();
    Record({ WM_MOUSEWHEEL });
    // The point lies in the main window outside the child, so only routing by focus can bring the
    // message to the child first.
    Input::Wheel(Input::At(main, 300, 200), -2);
    Pump();
    const auto log = P().Take();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].hwnd, child);
    EXPECT_EQ(log[1].hwnd, main); // passed up by the default processing
    // Two notches arrive as one message with a signed delta, here -240.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(log[0].wParam), -2 * WHEEL_DELTA);
    const POINT at = Input::At(main, 300, 200);
    // Wheel messages carry screen coordinates, unlike button messages, so they are compared
    // without conversion.
    EXPECT_EQ(GET_X_LPARAM(log[0].lParam), at.x);
    EXPECT_EQ(GET_Y_LPARAM(log[0].lParam), at.y);
}

TEST_F(InputTest, WheelGoesToTheWindowUnderThePointerByDefault)
{
    DWORD routing = 0;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETMOUSEWHEELROUTING, 0, &routing, 0));
    EXPECT_EQ(routing, static_cast<DWORD>(MOUSEWHEEL_ROUTING_MOUSE_POS));
    HWND other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 100, 300, 200);
    HWND off = Make(WS_CHILD | WS_VISIBLE | WS_DISABLED, 250, 10, 100, 100, main);
    // Creating the other top-level window took the activation, so it is handed back here; the
    // cases below rely on the child having the focus and on the other window being inactive.
    SetActiveWindow(main);
    SetFocus(child);
    Pump();
    struct Case {
        const char* where;
        POINT at;
        std::vector<HWND> receivers; // in order: the window under the pointer, then its parents by default
    };
    const std::vector<Case> cases = {
        { "the focused child", Input::At(child, 20, 20), { child, main } },
        { "the frame beside the focus", Input::At(main, 300, 250), { main } },
        { "an inactive window", Input::At(other, 50, 50), { other } },
        { "a disabled child: its parent", Input::At(off, 50, 50), { main } },
        { "the empty desktop", POINT { 5, 700 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Record({ WM_MOUSEWHEEL });
        Input::Wheel(c.at, 1);
        Pump();
        std::vector<HWND> got;
        for (const Msg& m : P().Take())
            got.push_back(m.hwnd);
        // Comparing the whole list checks the order and also that no further window got the
        // message.
        EXPECT_EQ(got, c.receivers);
        EXPECT_EQ(GetFocus(), child) << "turning the wheel moves no focus";
    }

    // While a window holds the capture, the wheel is its, wherever the pointer is.
    SetCapture(child);
    Record({ WM_MOUSEWHEEL });
    Input::Wheel(Input::At(other, 50, 50), -1);
    Pump();
    const auto log = P().Take();
    ASSERT_FALSE(log.empty());
    // Only the first entry is checked, because the child's default processing may pass the message
    // on to its parent.
    EXPECT_EQ(log[0].hwnd, child);
    ReleaseCapture();

    // A disabled top-level window under the pointer takes nothing.
    EnableWindow(other, FALSE);
    Record({ WM_MOUSEWHEEL });
    Input::Wheel(Input::At(other, 50, 50), 1);
    Pump();
    EXPECT_TRUE(P().Take().empty());
}

TEST_F(InputTest, RightClickAndShiftF10GiveContextMenus)
{
    SetFocus(child);
    Pump();
    Record({ WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU });
    const POINT at = Input::At(child, 40, 60);
    Input::Click(at, MouseButton::Right);
    Pump();
    auto log = P().Take();
    // One right click logs WM_CONTEXTMENU twice: default processing of WM_RBUTTONUP sends it to
    // the child, whose own default processing sends it on to the main window.
    ASSERT_EQ(Names(MessagesOf(log)), "WM_RBUTTONDOWN WM_RBUTTONUP WM_CONTEXTMENU WM_CONTEXTMENU");
    EXPECT_EQ(log[2].hwnd, child);
    EXPECT_EQ(log[2].wParam, reinterpret_cast<WPARAM>(child));
    EXPECT_EQ(GET_X_LPARAM(log[2].lParam), at.x);
    EXPECT_EQ(GET_Y_LPARAM(log[2].lParam), at.y);
    EXPECT_EQ(log[3].hwnd, main); // the child's default processing asks the parent

    Input::Chord("Shift+F10");
    Pump();
    log = P().Take();
    ASSERT_EQ(MessagesOf(log, child), std::vector<UINT>({ WM_CONTEXTMENU }));
    // A menu asked for by keyboard has no pointer position; lParam -1 tells the receiver to choose
    // a place itself.
    EXPECT_EQ(log[0].lParam, -1);
}

TEST_F(InputTest, LeftAndRightCtrlAreToldApart)
{
    SetFocus(child);
    Pump();
    struct Seen {
        LPARAM lParam;
        bool left;
        bool right;
        bool generic;
    };
    std::vector<Seen> seen;
    // Either Ctrl key arrives with the generic VK_CONTROL in wParam, so the side has to come from
    // GetKeyState. It is sampled inside the handler because that state follows the messages as
    // they are retrieved; a negative result means the key is down.
    P().handlers[child] = [&](HWND, UINT msg, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
        if (msg == WM_KEYDOWN && wp == VK_CONTROL)
            seen.push_back({ lp, GetKeyState(VK_LCONTROL) < 0, GetKeyState(VK_RCONTROL) < 0, GetKeyState(VK_CONTROL) < 0 });
        return std::nullopt;
    };
    // The last case shows that a press of plain VK_CONTROL counts as the left key.
    struct Case {
        int vk;
        bool extended;
        bool left;
    } const cases[] = { { VK_LCONTROL, false, true }, { VK_RCONTROL, true, false }, { VK_CONTROL, false, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        seen.clear();
        Input::KeyDown(c.vk);
        Pump();
        EXPECT_LT(GetAsyncKeyState(c.vk == VK_CONTROL ? VK_LCONTROL : c.vk), 0);
        Input::KeyUp(c.vk);
        Pump();
        ASSERT_EQ(seen.size(), 1u);
        // Bit 24 is the extended-key flag and bits 16 to 23 hold the scan code. Both Ctrl keys
        // share scan code 0x1D, so this flag alone separates them in lParam.
        EXPECT_EQ((seen[0].lParam >> 24) & 1, c.extended ? 1 : 0);
        EXPECT_EQ((seen[0].lParam >> 16) & 0xFF, 0x1D);
        EXPECT_EQ(seen[0].left, c.left);
        EXPECT_EQ(seen[0].right, !c.left);
        EXPECT_TRUE(seen[0].generic);
        EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
    }
    // The async state remembers a press since the last question, once.
    GetAsyncKeyState(VK_RCONTROL);
    Input::Key(VK_RCONTROL);
    EXPECT_EQ(GetAsyncKeyState(VK_RCONTROL), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_RCONTROL), 0);
}

TEST_F(InputTest, KeyMessageBits)
{
    SetFocus(child);
    Pump();
    Record({ WM_KEYDOWN, WM_KEYUP });
    win::input::KeyDown(VK_LEFT);
    win::input::KeyDown(VK_LEFT, false, true);
    win::input::KeyUp(VK_LEFT);
    win::input::KeyDown(VK_LEFT, false, false, {}, true); // the keypad's arrow
    win::input::KeyUp(VK_LEFT, false, true);
    Pump();
    const auto log = P().Take();
    ASSERT_EQ(log.size(), 5u);
    // The low word is the repeat count, 1. Above it come the scan code 0x4B, bit 24 for extended,
    // bit 30 for previously down and bit 31 for release: 0x80000000 + 0x40000000 + 0x01000000 +
    // 0x004B0000 + 1 gives the 0xC14B0001 of the first release. The cast keeps the low 32 bits and
    // avoids a signed comparison.
    EXPECT_EQ(static_cast<DWORD>(log[0].lParam), 0x014B0001u); // extended, scan 0x4B, first press
    EXPECT_EQ(static_cast<DWORD>(log[1].lParam), 0x414B0001u); // repeat: previous state down
    EXPECT_EQ(static_cast<DWORD>(log[2].lParam), 0xC14B0001u); // release: previous down, transition
    EXPECT_EQ(static_cast<DWORD>(log[3].lParam), 0x004B0001u); // keypad: not extended
    EXPECT_EQ(static_cast<DWORD>(log[4].lParam), 0xC04B0001u);
}

TEST_F(InputTest, AltChordsAreSystemKeys)
{
    SetFocus(child);
    Pump();
    Record({ WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR, WM_SYSCOMMAND });

    Input::Chord("Alt+F");
    Pump();
    auto log = P().Take();
    // The two presses come first, then the character and the menu command it leads to, then the
    // two releases. Releasing Alt adds no second WM_SYSCOMMAND, because another key was pressed
    // while it was held.
    EXPECT_EQ(Names(MessagesOf(log)),
        "WM_SYSKEYDOWN WM_SYSKEYDOWN WM_SYSCHAR WM_SYSCOMMAND WM_SYSKEYUP WM_SYSKEYUP");
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[1].wParam, static_cast<WPARAM>('F'));
    EXPECT_NE(log[1].lParam & (1 << 29), 0); // context: Alt held
    EXPECT_EQ(log[2].wParam, static_cast<WPARAM>('f'));
    EXPECT_EQ(log[3].hwnd, main); // the menu command goes to the top-level window
    // The system uses the low four bits of this wParam itself, so they are masked off before
    // comparing.
    EXPECT_EQ(log[3].wParam & 0xFFF0, static_cast<WPARAM>(SC_KEYMENU));
    EXPECT_EQ(log[3].lParam, 'f');

    // Alt pressed and released alone, and F10, open the menu bar.
    for (const int vk : { VK_MENU, VK_F10 }) {
        Input::Key(vk);
        Pump();
        log = P().Take();
        EXPECT_EQ(Names(MessagesOf(log)), "WM_SYSKEYDOWN WM_SYSKEYUP WM_SYSCOMMAND") << vk;
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[2].wParam & 0xFFF0, static_cast<WPARAM>(SC_KEYMENU));
        // Zero means that no letter was given, where Alt+F passed 'f'.
        EXPECT_EQ(log[2].lParam, 0);
    }

    // Ctrl chords are plain keys with control characters.
    Input::Chord("Ctrl+X");
    Pump();
    log = P().Take();
    EXPECT_EQ(Names(MessagesOf(log)), "WM_KEYDOWN WM_KEYDOWN WM_CHAR WM_KEYUP WM_KEYUP");
    ASSERT_EQ(log.size(), 5u);
    // Ctrl keeps the low five bits of the letter: 'X' is 0x58, and 0x58 & 0x1F is 0x18.
    EXPECT_EQ(log[2].wParam, 0x18u);
}

TEST_F(InputTest, TypedTextComesAsOneCharPerUtf8Byte)
{
    SetFocus(child);
    Pump();
    Record({ WM_CHAR });
    // One, two and three byte characters are mixed: 2 letters, 2 bytes, 3 bytes and the final mark
    // make 8 messages. A hex escape runs on through every hex digit after it, so a letter from a
    // to f could not directly follow \xAC in this literal.
    Input::Text("aB\xC3\xA9\xE2\x82\xAC!");
    Pump();
    std::vector<WPARAM> bytes;
    for (const Msg& m : P().Take())
        bytes.push_back(m.wParam);
    EXPECT_EQ(bytes, std::vector<WPARAM>({ 'a', 'B', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, '!' }));
}

TEST_F(InputTest, KeysWithoutFocusGoToTheActiveWindowAsSystemKeys)
{
    // Drops the focus but leaves the main window active, which is where the key must then go.
    SetFocus(nullptr);
    Pump();
    Record({ WM_KEYDOWN, WM_SYSKEYDOWN });
    Input::Key('A');
    Pump();
    const auto log = P().Take();
    // Both kinds of key press are recorded, so a single entry also shows that no plain WM_KEYDOWN
    // was delivered.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].hwnd, main);
    EXPECT_EQ(log[0].message, static_cast<UINT>(WM_SYSKEYDOWN));
}

} // namespace
