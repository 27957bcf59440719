// The hover button as a user meets it: the pointer moving over lights it (repainted, its sound played) and leaving
// puts it out; a click toggles it in check-box mode, drops its menu down at its bottom-left after telling the owner
// and posts the command picked, or opens its target through the shell; the dialog manager's style and check
// messages.
#include "afx/afx.h"

#include "appcontrols/HoverButton.h"
#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/ShellRecorder.h"
#include "support/VirtualClock.h"

#include "win/menu.h"
#include "win/shell.h"
#include "win/sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::ClientPixel;
using testsupport::Input;
using testsupport::MenuScript;
using testsupport::Pump;
using testsupport::VirtualClock;

constexpr UINT kNotify = WM_APP + 1;
// An arbitrary value handed to SetDropDownMenu; Host compares it to show that it comes back
// unchanged with the notification.
constexpr LPARAM kNotifyParam = 77;
constexpr UINT kOpen = 301;
// The log holds this id as text, so the "command 302" expectations must change with it.
constexpr UINT kExit = 302;
constexpr COLORREF kOutFace = RGB(200, 200, 200);
// Must differ from kOutFace: Face() tells a lit button from an unlit one by one pixel's colour
// alone.
constexpr COLORREF kInFace = RGB(0, 128, 255);

// The page the button sits on: records the notification and the commands it gets, in order.
class Host : public CWnd {
public:
    std::vector<std::string> log;

protected:
    // The notification is consumed here, while a command is logged and still passed on to CWnd.
    // Both go to one log, so a test can compare their order.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kNotify) {
            // The wParam must be a live menu handle and the lParam the agreed value. Otherwise
            // "notify?" is logged, which makes the comparison in the test fail instead of hiding a
            // bad argument.
            const bool isPopup = ::IsMenu(reinterpret_cast<HMENU>(wParam)) && lParam == kNotifyParam;
            log.push_back(isPopup ? "notify" : "notify?");
            return 0;
        }
        // A menu command carries a zero lParam, while a control's notification carries its window
        // handle there. The test keeps button clicks out of the log.
        if (message == WM_COMMAND && lParam == 0)
            log.push_back("command " + std::to_string(LOWORD(wParam)));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Gives each test a visible, active page with the hover button and a plain button beside it, the
// latter serving as another place for the focus to go.
class HoverButtonTest : public ::testing::Test {
protected:
    // A failed assertion here is fatal, so gtest skips the test body rather than running it on
    // windows that do not exist.
    void SetUp() override
    {
        // The class cursor is the arrow, which the cursor test expects to see whenever the button
        // has not set its own.
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                                         reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                                    "Host", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
        // Asks for an ordinary push button on purpose: the tests then read BS_OWNERDRAW back from
        // the style.
        ASSERT_TRUE(m_button.Create("Go", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(20, 20, 140, 50),
                                    &m_host, 10));
        ASSERT_TRUE(m_other.Create("Other", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                   CRect(160, 20, 260, 50), &m_host, 11));
        // The out and focus states share a face colour, so gaining or losing the focus does not
        // change what Face() reads; only the hover does.
        m_button.SetColors(CHoverButton::kOut, kOutFace, RGB(0, 0, 0));
        m_button.SetColors(CHoverButton::kFocus, kOutFace, RGB(0, 0, 0));
        m_button.SetColors(CHoverButton::kIn, kInFace, RGB(255, 255, 255));
        m_button.SetHoverSound("hover.wav", nullptr, SND_FILENAME | SND_ASYNC);
        m_button.SetClickSound("click.wav", nullptr, SND_FILENAME | SND_ASYNC);
        // The button does not light while its owner is inactive, so the hover tests depend on this
        // activation.
        m_host.SetActiveWindow();
        Pump();
        // Discards whatever was played during the set-up, so a test's first Sounds() holds only
        // its own sounds.
        win::TakePlayedSounds();
    }

    POINT OverButton() const { return Input::At(m_button.m_hWnd, 6, 6); }
    // Inside the 300 by 200 page but below both buttons, which end at y = 50.
    POINT Away() const { return Input::At(m_host.m_hWnd, 150, 150); }
    COLORREF Face() const { return ClientPixel(m_button.m_hWnd, 6, 6); }
    // Taking the sounds also empties the record, so each call returns only what was played since
    // the one before.
    static std::vector<std::string> Sounds()
    {
        std::vector<std::string> names;
        for (const win::PlayedSound& sound : win::TakePlayedSounds())
            names.push_back(sound.sound);
        return names;
    }

    // Declared before the buttons so that it is destroyed after them, being their parent window.
    Host m_host;
    CHoverButton m_button;
    CButton m_other;
};

TEST_F(HoverButtonTest, ThePointerOverLightsItAndLeavingPutsItOut)
{
    EXPECT_EQ(m_button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_EQ(Face(), kOutFace);
    // Input is followed by Pump() so that the resulting messages, painting included, are handled
    // before the state and the pixel are read.
    Input::Move(OverButton());
    Pump();
    EXPECT_TRUE(m_button.IsHovering());
    EXPECT_EQ(Face(), kInFace);
    EXPECT_EQ(Sounds(), std::vector<std::string> { "hover.wav" });
    // Moving within the button neither plays again nor asks again.
    Input::Move(Input::At(m_button.m_hWnd, 30, 10));
    Pump();
    EXPECT_TRUE(Sounds().empty());

    Input::Move(Away());
    Pump();
    EXPECT_FALSE(m_button.IsHovering());
    EXPECT_EQ(Face(), kOutFace);
    // Back over: lights again, so the leave tracking was asked for anew.
    Input::Move(OverButton());
    Pump();
    EXPECT_TRUE(m_button.IsHovering());
    Input::Move(Away());
    Pump();
    EXPECT_FALSE(m_button.IsHovering());
}

TEST_F(HoverButtonTest, ItSetsItsOwnCursorWhenItHasOne)
{
    const HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);
    const HCURSOR hand = ::LoadCursor(nullptr, IDC_HAND);
    Input::Move(OverButton());
    Pump();
    EXPECT_EQ(::GetCursor(), arrow);
    m_button.SetButtonCursor(hand);
    // SetButtonCursor is followed by another move because Windows asks a window for its cursor
    // when the mouse moves. The point differs from (6, 6), so the pointer really travels.
    Input::Move(Input::At(m_button.m_hWnd, 20, 10));
    Pump();
    EXPECT_EQ(::GetCursor(), hand);
    Input::Move(Away());
    Pump();
    EXPECT_EQ(::GetCursor(), arrow);
}

TEST_F(HoverButtonTest, NoHoverWhileAPressFromElsewhereOrWithTheOwnerInactive)
{
    // The mouse button goes down over the page and is still held when the pointer reaches the
    // hover button, as in a drag begun elsewhere.
    Input::Press(Away());
    Input::Move(OverButton());
    Pump();
    EXPECT_FALSE(m_button.IsHovering());
    Input::Release(OverButton());
    Pump();

    Input::Move(Away());
    Pump();
    // Placed at (500, 500), clear of the page, which spans 100 to 400 across and 100 to 300 down.
    // It takes the activation without covering the button.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "Other", WS_POPUP | WS_VISIBLE, 500, 500, 100, 100, nullptr,
                               nullptr));
    other.SetActiveWindow();
    Pump();
    Input::Move(OverButton());
    Pump();
    EXPECT_FALSE(m_button.IsHovering());
    // No sounds were taken earlier in this test, so this covers both the held press and the
    // inactive owner.
    EXPECT_TRUE(Sounds().empty());
    other.DestroyWindow();
}

TEST_F(HoverButtonTest, LosingTheFocusBeingDisabledOrCancelModeEndsTheHover)
{
    // The button needs the focus first; otherwise giving it to the other button would not be a
    // loss for this one.
    m_button.SetFocus();
    Input::Move(OverButton());
    Pump();
    ASSERT_TRUE(m_button.IsHovering());
    m_other.SetFocus();
    Pump();
    EXPECT_FALSE(m_button.IsHovering());

    // The hover has ended with the pointer still over the button, so it goes out and back in to
    // start a new one.
    Input::Move(Away());
    Input::Move(OverButton());
    Pump();
    ASSERT_TRUE(m_button.IsHovering());
    m_button.EnableWindow(FALSE);
    Pump();
    EXPECT_FALSE(m_button.IsHovering());

    m_button.EnableWindow(TRUE);
    Input::Move(Away());
    Input::Move(OverButton());
    Pump();
    ASSERT_TRUE(m_button.IsHovering());
    // SendMessage returns after the message has been handled, so the state can be checked without
    // pumping.
    m_button.SendMessage(WM_CANCELMODE);
    EXPECT_FALSE(m_button.IsHovering());
}

TEST_F(HoverButtonTest, AClickInCheckBoxModeTakesTheFocusPlaysAndToggles)
{
    m_button.SetCheckBoxMode(TRUE);
    // The focus starts elsewhere, so finding it on the button afterwards proves that the click
    // moved it.
    m_other.SetFocus();
    Input::Click(OverButton());
    Pump();
    EXPECT_EQ(::GetFocus(), m_button.m_hWnd);
    EXPECT_TRUE(m_button.IsChecked());
    EXPECT_EQ(m_button.GetCheck(), BST_CHECKED);
    EXPECT_EQ(Sounds(), (std::vector<std::string> { "hover.wav", "click.wav" }));
    VirtualClock::Advance(1000); // a second click, not a double click
    Input::Click(OverButton());
    Pump();
    EXPECT_EQ(m_button.GetCheck(), BST_UNCHECKED);

    // BM_SETCHECK: 1 and 2 check, anything else clears.
    const std::pair<WPARAM, int> checks[] = { { 1, BST_CHECKED }, { 0, BST_UNCHECKED }, { 2, BST_CHECKED },
                                              { 3, BST_UNCHECKED } };
    // The expected states alternate, starting from the unchecked button the second click left, so
    // each message has to change the check to pass.
    for (const auto& [set, expected] : checks) {
        m_button.SendMessage(BM_SETCHECK, set);
        EXPECT_EQ(m_button.SendMessage(BM_GETCHECK), expected) << set;
    }
    // Out of check-box mode a click toggles nothing and the check reads clear.
    m_button.SetCheckBoxMode(FALSE);
    m_button.SendMessage(BM_SETCHECK, 1);
    EXPECT_EQ(m_button.GetCheck(), BST_UNCHECKED);
}

// BM_SETSTYLE would normally replace the type bits and with them the owner drawing. Here the type
// stays BS_OWNERDRAW, and the default state shows only in the answer to WM_GETDLGCODE.
TEST_F(HoverButtonTest, TheDefaultStyleIsRecordedAndTheButtonStaysOwnerDrawn)
{
    const struct {
        UINT style;
        UINT code;
    } cases[] = { { BS_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON }, { BS_PUSHBUTTON, DLGC_UNDEFPUSHBUTTON } };
    for (const auto& c : cases) {
        m_button.SendMessage(BM_SETSTYLE, c.style, TRUE);
        EXPECT_EQ(m_button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW)) << c.style;
        const UINT code = static_cast<UINT>(m_button.SendMessage(WM_GETDLGCODE));
        EXPECT_TRUE(code & DLGC_BUTTON);
        // Both bits are masked in, so the check also fails if the opposite one is set as well.
        EXPECT_EQ(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON), c.code) << c.style;
    }
}

TEST_F(HoverButtonTest, AClickDropsTheMenuDownAtTheBottomLeftAfterTheNotificationAndPostsTheCommand)
{
    const HMENU bar = ::CreateMenu();
    const HMENU popup = ::CreatePopupMenu();
    ::AppendMenu(popup, MF_STRING, kOpen, "&Open");
    ::AppendMenu(popup, MF_STRING, kExit, "E&xit");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "Menu");
    ASSERT_TRUE(m_button.SetDropDownMenu(bar, m_host.m_hWnd, m_host.m_hWnd, kNotify, kNotifyParam));

    CRect button;
    m_button.GetWindowRect(&button);
    // Runs while the menu is open: the log already holds the notification but no command yet.
    MenuScript::Inspect([&](const testsupport::MenuSnapshot& menu) {
        EXPECT_EQ(m_host.log, std::vector<std::string> { "notify" });
        ASSERT_EQ(menu.items.size(), 2u);
        EXPECT_EQ(menu.items[1].id, kExit);
        // "#32768" is the system's window class for menus, so this finds the pop-up on screen.
        const HWND shown = ::FindWindow("#32768", nullptr);
        RECT placed {};
        ::GetWindowRect(shown, &placed);
        // The page is at (100, 100) without a border and the button spans (20, 20) to (140, 50) in
        // it, so the menu's corner belongs at (120, 150).
        EXPECT_EQ(placed.left, button.left);
        EXPECT_EQ(placed.top, button.bottom);
        // Measured by the menu's records through the button, its owner.
        RECT item {};
        ::GetMenuItemRect(m_button.m_hWnd, popup, 0, &item);
        const OrlimMenu* records = m_button.GetDropDownMenu().GetSubOrlimMenu(0);
        ASSERT_NE(records, nullptr);
        EXPECT_EQ(item.bottom - item.top, records->GetRecord(0)->m_nHeight);
        EXPECT_GT(records->GetRecord(0)->m_nHeight, 0);
    });
    // The choice is scripted before the click, because the open menu runs its own modal loop and
    // would otherwise wait for input.
    MenuScript::ChooseId(kExit);
    Input::Click(OverButton());
    Pump();
    EXPECT_EQ(m_host.log, (std::vector<std::string> { "notify", "command 302" }));
    EXPECT_FALSE(m_button.IsHovering());
    // Read through the test's own handle: the button turned the items of this very pop-up
    // owner-drawn, not those of a copy.
    EXPECT_TRUE(::GetMenuState(popup, kOpen, MF_BYCOMMAND) & MF_OWNERDRAW);
}

TEST_F(HoverButtonTest, AMnemonicPicksAnOwnerDrawnItemOfTheDropDown)
{
    const HMENU bar = ::CreateMenu();
    const HMENU popup = ::CreatePopupMenu();
    ::AppendMenu(popup, MF_STRING, kOpen, "&Open");
    ::AppendMenu(popup, MF_STRING, kExit, "E&xit");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "Menu");
    // Without the notification arguments no "notify" is logged, so the command stands alone in the
    // log below.
    ASSERT_TRUE(m_button.SetDropDownMenu(bar, m_host.m_hWnd));
    // The key matches the "x" marked in "E&xit". Windows cannot match mnemonics of owner-drawn
    // items itself and asks the owner through WM_MENUCHAR.
    testsupport::ScriptModalStep("menu", [](win::ModalLoop&) { Input::Key('X'); });
    Input::Click(OverButton());
    Pump();
    EXPECT_EQ(m_host.log, std::vector<std::string> { "command 302" });
}

TEST_F(HoverButtonTest, AClickOpensTheTargetMaximisedWithoutErrorInterface)
{
    testsupport::ShellRecorder::Clear();
    m_button.SetTarget("https://example.org/manual");
    Input::Click(OverButton());
    Pump();
    const std::vector<win::ShellExecuteCall> calls = testsupport::ShellRecorder::Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].ex);
    EXPECT_EQ(calls[0].verb, "open");
    EXPECT_EQ(calls[0].file, "https://example.org/manual");
    // With this flag the shell shows no error box of its own if the open fails.
    EXPECT_TRUE(calls[0].mask & SEE_MASK_FLAG_NO_UI);
    EXPECT_EQ(calls[0].show, SW_SHOWMAXIMIZED);
    EXPECT_EQ(Sounds(), (std::vector<std::string> { "hover.wav", "click.wav" }));
}

TEST_F(HoverButtonTest, ASystemColourChangeResetsTheColours)
{
    m_button.SendMessage(WM_SYSCOLORCHANGE);
    // The fixture gave these states other colours, such as kInFace for kIn, so the system values
    // can only come from the reset.
    for (auto state : { CHoverButton::kOut, CHoverButton::kIn, CHoverButton::kFocus }) {
        EXPECT_EQ(m_button.GetFaceColor(state), ::GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(m_button.GetTextColor(state), ::GetSysColor(COLOR_BTNTEXT));
    }
    // The reflected colour message answers the null brush: the button paints its own face.
    const HDC dc = ::GetDC(m_button.m_hWnd);
    const LRESULT brush = m_host.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                             reinterpret_cast<LPARAM>(m_button.m_hWnd));
    ::ReleaseDC(m_button.m_hWnd, dc);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), ::GetStockObject(NULL_BRUSH));
}

} // namespace
