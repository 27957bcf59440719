// The dialog manager's keyboard: tab order, groups and radio buttons, Enter, Esc, mnemonics and child pages.
#include "DialogTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace dlgtest;
using testsupport::Input;

namespace {

enum : int { kName = 101, kHidden = 102, kDisabled = 103, kRadio1 = 104, kRadio2 = 105, kRadio3 = 106,
    kLabel = 107, kCity = 108, kCheck = 109, kPage = 110, kPageEdit = 111 };

// The order of the items is the tab order. WS_GROUP on the first radio button and on the label
// bounds the radio group; its second and third buttons have no WS_TABSTOP and are reached by
// arrows. The hidden button and the disabled edit do have WS_TABSTOP, so skipping them must come
// from their state. Without withDefault, OK is a plain push button and no button has the default
// style.
win::DialogTemplate KeyboardDialog(bool withDefault)
{
    return Dialog(0, 200, 140, {
        Item("Edit", "", kName, WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_BORDER, 5, 5, 80, 12),
        Item("Button", "Hidden", kHidden, WS_TABSTOP, 5, 20, 40, 12),
        Item("Edit", "", kDisabled, WS_VISIBLE | WS_TABSTOP | WS_DISABLED | WS_BORDER, 5, 35, 80, 12),
        Item("Button", "One", kRadio1, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 5, 50, 40, 10),
        Item("Button", "Two", kRadio2, WS_VISIBLE | BS_AUTORADIOBUTTON, 50, 50, 40, 10),
        Item("Button", "Three", kRadio3, WS_VISIBLE | BS_AUTORADIOBUTTON, 95, 50, 40, 10),
        Item("Static", "&City:", kLabel, WS_VISIBLE | WS_GROUP, 5, 65, 30, 8),
        Item("Edit", "Lyon", kCity, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 40, 65, 80, 12),
        Item("Button", "&Run", kCheck, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 5, 80, 60, 10),
        Item("Button", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | (withDefault ? BS_DEFPUSHBUTTON : 0), 90, 120,
            50, 14),
        Item("Button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 145, 120, 50, 14),
    });
}

// Holds one modeless dialog per test and drives it with real key input. Open has to come before
// Press, which pumps messages for that dialog.
class DialogKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        TheLog() = Log {};
        // The tests go on using the dialog after Enter or Esc, so a command must be logged without
        // ending it.
        TheLog().endOnCommand = false;
    }
    void TearDown() override
    {
        // A test that destroys the dialog itself sets the handle to null, so that it is not
        // destroyed a second time here.
        if (dialog)
            DestroyWindow(dialog);
    }
    void Open(const win::DialogTemplate& d)
    {
        dialog = CreateModeless(d);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        SetActiveWindow(dialog);
        PumpDialog(dialog);
    }
    // Pumps after the chord, so the focus and the log are up to date when the caller looks at
    // them.
    void Press(const std::string& chord)
    {
        Input::Chord(chord);
        PumpDialog(dialog);
    }
    HWND dialog = nullptr;
};

TEST_F(DialogKeyboard, TabOrderSkipsHiddenAndDisabledControlsBothWays)
{
    Open(KeyboardDialog(true));
    ASSERT_EQ(FocusId(), kName);
    // One full round forwards, wrapping from Cancel to the name edit, then back across the same
    // wrap. The label and the radio buttons without WS_TABSTOP are passed over as well.
    const struct {
        const char* key;
        int focus;
    } steps[] = {
        { "Tab", kRadio1 }, { "Tab", kCity }, { "Tab", kCheck }, { "Tab", IDOK }, { "Tab", IDCANCEL },
        { "Tab", kName }, { "Shift+Tab", IDCANCEL }, { "Shift+Tab", IDOK }, { "Shift+Tab", kCheck },
    };
    for (const auto& step : steps) {
        Press(step.key);
        EXPECT_EQ(FocusId(), step.focus) << "after " << step.key;
    }
    // Moving the focus alone must send no command that reaches the log.
    EXPECT_TRUE(TheLog().lines.empty());
}

// The focus in a window inside a control (a grid's cells, a combo box's edit): Tab moves on from that control.
TEST_F(DialogKeyboard, TabMovesOnFromAWindowInsideAControl)
{
    Open(KeyboardDialog(true));
    const HWND inner = CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, GetDlgItem(dialog, kCity),
        nullptr, nullptr, nullptr);
    ASSERT_NE(inner, nullptr);
    // The focus is put back into the inner window for each key, as the first key has moved it
    // away. The search starts from the city edit that contains it: the check box follows, and the
    // first radio button is the tab stop before.
    for (const auto& [key, focus] : { std::pair { "Tab", kCheck }, std::pair { "Shift+Tab", kRadio1 } }) {
        SetFocus(inner);
        Press(key);
        EXPECT_EQ(FocusId(), focus) << "after " << key;
    }
}

TEST_F(DialogKeyboard, FirstFocusSkipsTheControlsTheProcedureDisablesOrHides)
{
    const struct {
        const char* change;
        std::function<void(HWND)> init; // run in WM_INITDIALOG, which asks for the default focus
        int focus;
    } cases[] = {
        { "nothing", [](HWND) {}, kName },
        { "first disabled", [](HWND d) { EnableWindow(GetDlgItem(d, kName), FALSE); }, kRadio1 },
        { "first hidden", [](HWND d) { ShowWindow(GetDlgItem(d, kName), SW_HIDE); }, kRadio1 },
        { "first two disabled", [](HWND d) {
             EnableWindow(GetDlgItem(d, kName), FALSE);
             EnableWindow(GetDlgItem(d, kRadio1), FALSE);
         }, kCity },
    };
    for (const auto& c : cases) {
        // Set before Open, because WM_INITDIALOG arrives while the dialog is being created.
        TheLog().handler = [&c](HWND hwnd, UINT message, WPARAM, LPARAM) -> INT_PTR {
            if (message == WM_INITDIALOG)
                c.init(hwnd);
            return FALSE;
        };
        Open(KeyboardDialog(true));
        EXPECT_EQ(FocusId(), c.focus) << c.change;
        DestroyWindow(std::exchange(dialog, nullptr));
    }
    // The handler refers to a loop variable that no longer exists after the loop.
    TheLog().handler = nullptr;
}

TEST_F(DialogKeyboard, ActivationPassesOverAFocusControlDisabledMeanwhile)
{
    Open(KeyboardDialog(true));
    Press("Tab");
    Press("Tab");
    ASSERT_EQ(FocusId(), kCity);
    // Another window takes the activation; meanwhile the control that had the focus is disabled.
    const HWND other = CreateModeless(Dialog(0, 60, 30, {}));
    ShowWindow(other, SW_SHOW);
    SetActiveWindow(other);
    // Disabled while the dialog is inactive, so the focus it remembers is out of date when it is
    // activated again. The focus then goes to the first usable control, not to the one after the
    // city edit.
    EnableWindow(GetDlgItem(dialog, kCity), FALSE);
    SetActiveWindow(dialog);
    PumpDialog(dialog);
    EXPECT_EQ(FocusId(), kName);
    DestroyWindow(other);
}

TEST_F(DialogKeyboard, TabIntoAnEditSelectsAllItsText)
{
    Open(KeyboardDialog(true));
    Press("Tab");
    Press("Tab");
    ASSERT_EQ(FocusId(), kCity);
    // 99 is neither expected value, so an unwritten output would show. "Lyon" has four characters,
    // so the whole text is 0 to 4.
    DWORD start = 99, end = 99;
    SendDlgItemMessage(dialog, kCity, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 4u);
}

TEST_F(DialogKeyboard, ArrowsMoveInsideTheGroupAndCheckAutomaticRadioButtons)
{
    Open(KeyboardDialog(true));
    CheckRadioButton(dialog, kRadio1, kRadio3, kRadio1);
    Press("Tab");
    ASSERT_EQ(FocusId(), kRadio1);
    // The arrows wrap inside the group: Down from the third button reaches the first, and Up from
    // the first reaches the third. Each move also checks the button it lands on and clears the
    // other two.
    const struct {
        const char* key;
        int focus;
    } steps[] = { { "Right", kRadio2 }, { "Down", kRadio3 }, { "Down", kRadio1 }, { "Up", kRadio3 }, { "Left", kRadio2 } };
    for (const auto& step : steps) {
        Press(step.key);
        EXPECT_EQ(FocusId(), step.focus) << "after " << step.key;
        for (const int radio : { kRadio1, kRadio2, kRadio3 })
            EXPECT_EQ(IsDlgButtonChecked(dialog, radio), radio == step.focus ? 1u : 0u) << step.key << " " << radio;
    }
    // Tab leaves the group and Shift+Tab comes back to its checked button.
    Press("Tab");
    // The second button was checked by the last arrow and is the one returned to, though the
    // template gives WS_TABSTOP to the first alone.
    Press("Shift+Tab");
    EXPECT_EQ(FocusId(), kRadio2);
}

TEST_F(DialogKeyboard, EnterPressesTheDefaultButtonWithoutMovingTheFocus)
{
    // The logged numbers are the control id and the notification code: 1 is IDOK, 2 is IDCANCEL
    // and 0 is BN_CLICKED. Five Tabs from the name edit pass the radio button, the city, the check
    // box and OK, and end on Cancel.
    const struct {
        bool withDefault;
        int focusTab; // Tabs from the first control before Enter
        const char* command;
        int focus;
    } cases[] = {
        { true, 0, "command 1 0", kName },          // the default button
        { false, 0, "command 1 0", kName },         // no default button: IDOK all the same
        { true, 5, "command 2 0", IDCANCEL },       // a focused push button is pressed instead
    };
    for (const auto& c : cases) {
        // Called by hand because the rows share one test: each needs a fresh log.
        SetUp();
        Open(KeyboardDialog(c.withDefault));
        for (int i = 0; i < c.focusTab; ++i)
            Press("Tab");
        // Drops whatever opening the dialog and tabbing logged, so that the comparison sees the
        // effect of Enter alone.
        TheLog().lines.clear();
        Press("Enter");
        EXPECT_EQ(TheLog().lines, std::vector<std::string> { c.command }) << c.withDefault << " " << c.focusTab;
        EXPECT_EQ(FocusId(), c.focus);
        DestroyWindow(dialog);
        dialog = nullptr;
    }
}

TEST_F(DialogKeyboard, EscapeSendsCancelAndDmSetDefIdMovesTheDefault)
{
    Open(KeyboardDialog(true));
    Press("Esc");
    EXPECT_EQ(TheLog().lines, std::vector<std::string> { "command 2 0" });
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDCANCEL, DC_HASDEFID));
    // The low four bits of the style hold the button type. DM_SETDEFID has to change both buttons'
    // types as well as the stored id, or two buttons would be drawn as the default.
    EXPECT_EQ(GetWindowLong(GetDlgItem(dialog, IDCANCEL), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLong(GetDlgItem(dialog, IDOK), GWL_STYLE) & 0x0F, BS_PUSHBUTTON);
    TheLog().lines.clear();
    // The focus is still in the name edit, so Enter goes to the default button, which is now
    // Cancel.
    Press("Enter");
    EXPECT_EQ(TheLog().lines, std::vector<std::string> { "command 2 0" });
}

// The mnemonics come from "&City:" and "&Run". The plain "R" works because the check box has the
// focus by then; in an edit it would be typed as text. The two presses of R turn the check on and
// off again.
TEST_F(DialogKeyboard, MnemonicsFocusTheLabelledControlOrClickTheButton)
{
    Open(KeyboardDialog(true));
    Press("Alt+C"); // the label's mnemonic goes to the edit after it
    EXPECT_EQ(FocusId(), kCity);
    Press("Alt+R"); // a check box takes the focus and toggles
    EXPECT_EQ(FocusId(), kCheck);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), 1u);
    Press("R"); // a button does not want characters: plain letters are mnemonics too
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), 0u);
    Press("Alt+Q"); // nobody's mnemonic
    EXPECT_EQ(FocusId(), kCheck);
}

TEST_F(DialogKeyboard, TabPassesIntoAChildPageOnATab)
{
    win::DialogTemplate d = Dialog(0, 200, 140, {
        Item("Edit", "", kName, WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_BORDER, 5, 5, 80, 12),
        Item("Button", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 90, 120, 50, 14),
    });
    Open(d);
    win::DialogTemplate page = Dialog(0, 100, 40, {
        Item("Edit", "", kPageEdit, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 5, 5, 80, 12),
    });
    // Replaces the whole style: the page is a child window, not a popup. DS_CONTROL brings
    // WS_EX_CONTROLPARENT, which lets the tab search go into the page instead of taking it as a
    // single control.
    page.style = WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT;
    const std::vector<BYTE> bytes = win::BuildDialogTemplate(page);
    // The page is a child of the dialog, so TearDown destroys it along with the dialog.
    const HWND child = CreateDialogIndirectParam(nullptr, bytes.data(), dialog, RecordingProc, 0);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(GetWindowLong(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    // Placed after the OK button in z-order: the tab order is name, OK, the page's edit.
    SetWindowPos(child, GetDlgItem(dialog, IDOK), 0, 30, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    SetFocus(GetDlgItem(dialog, kName));
    Press("Tab");
    EXPECT_EQ(FocusId(), IDOK);
    Press("Tab");
    // Compared by handle, since the edit belongs to the page and GetDlgItem has to be asked there,
    // not on the dialog.
    EXPECT_EQ(GetFocus(), GetDlgItem(child, kPageEdit));
    Press("Tab");
    EXPECT_EQ(FocusId(), kName);
    // Going back from the first control wraps to the last one, which lies inside the page.
    Press("Shift+Tab");
    EXPECT_EQ(GetFocus(), GetDlgItem(child, kPageEdit));
}

// Uses no fixture, so it resets the log and destroys its dialog itself.
TEST(DialogItems, IntegersTextsAndChecks)
{
    TheLog() = Log {};
    const HWND dialog = CreateModeless(Dialog(0, 100, 60, {
        Item("Edit", "", 1, WS_VISIBLE | WS_TABSTOP, 5, 5, 80, 12),
        Item("Button", "A", 2, WS_VISIBLE | BS_AUTOCHECKBOX, 5, 20, 40, 10),
    }));
    ASSERT_NE(dialog, nullptr);
    // A failed conversion gives 0, and the flag tells it from a real 0. Blanks around the number
    // are accepted, but a trailing letter refuses the whole text. The limits depend on the sign
    // flag: 4294967295 is the largest unsigned value, while 2147483648 is already too large when
    // signed and -2147483648 still fits.
    const struct {
        const char* text;
        BOOL isSigned;
        BOOL ok;
        UINT value;
    } cases[] = {
        { "42", FALSE, TRUE, 42 }, { "  -7 ", TRUE, TRUE, static_cast<UINT>(-7) }, { "-7", FALSE, FALSE, 0 },
        { "", TRUE, FALSE, 0 }, { "12a", TRUE, FALSE, 0 }, { "4294967295", FALSE, TRUE, 4294967295u },
        { "4294967296", FALSE, FALSE, 0 }, { "2147483648", TRUE, FALSE, 0 }, { "-2147483648", TRUE, TRUE, 0x80000000u },
        { "99999999999999999999999", FALSE, FALSE, 0 },
    };
    for (const auto& c : cases) {
        SetDlgItemText(dialog, 1, c.text);
        // 2 is neither TRUE nor FALSE, so the call must write the flag in every row.
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(dialog, 1, &ok, c.isSigned), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    SetDlgItemInt(dialog, 1, static_cast<UINT>(-12), TRUE);
    char text[16];
    EXPECT_EQ(GetDlgItemText(dialog, 1, text, sizeof text), 3u);
    EXPECT_STREQ(text, "-12");
    // A missing control gives 0 and also empties the buffer, which still held "-12".
    EXPECT_EQ(GetDlgItemText(dialog, 999, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(CheckDlgButton(dialog, 2, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 2), 1u);
    EXPECT_FALSE(CheckDlgButton(dialog, 999, BST_CHECKED));
    // No child has id 5, so nothing is checked and the check box set above is cleared. Going
    // through the range id by id would take about four billion steps.
    EXPECT_TRUE(CheckRadioButton(dialog, INT_MIN, INT_MAX, 5)); // an absurd range touches only the children
    EXPECT_EQ(IsDlgButtonChecked(dialog, 2), 0u);
    EXPECT_EQ(SendDlgItemMessage(dialog, 999, WM_GETTEXTLENGTH, 0, 0), 0);
    DestroyWindow(dialog);
}

} // namespace
