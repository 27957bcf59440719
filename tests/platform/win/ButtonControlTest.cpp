// Buttons and statics: clicks by type, group behaviour, capture and focus order, notifications and hit-testing.
#include "ControlTestSupport.h"

#include "support/MessageBoxScript.h"
#include "support/PixelGrab.h"
#include "support/VirtualClock.h"

#include <string>
#include <vector>

using namespace wintest;
using testsupport::Input;
using testsupport::Pump;
using Lines = std::vector<std::string>;

namespace {

class ButtonTest : public ControlTest {
protected:
    // Buttons share one column and are 24 high, so tests that need several at once space y by 30
    // to keep them from overlapping.
    HWND Button(DWORD style, int id, int y = 10, const char* text = "Button")
    {
        return Control("Button", text, style, 10, y, 120, 24, id);
    }
    static LRESULT Check(HWND h) { return SendMessage(h, BM_GETCHECK, 0, 0); }
};

TEST_F(ButtonTest, ClicksByType)
{
    struct Case {
        const char* name;
        DWORD style;
        std::vector<LRESULT> checksAfterClicks; // BM_GETCHECK after each of three clicks
    };
    // The styles that are not automatic report the click but leave the check state to the parent,
    // so they stay at 0. The automatic three-state box goes from unchecked to checked (1), to
    // indeterminate (2) and back to 0. An automatic radio button stays at 1, since clicking it
    // again does not clear it.
    const std::vector<Case> cases = {
        {"push", BS_PUSHBUTTON, {0, 0, 0}},
        {"default push", BS_DEFPUSHBUTTON, {0, 0, 0}},
        {"check box", BS_CHECKBOX, {0, 0, 0}},
        {"automatic check box", BS_AUTOCHECKBOX, {1, 0, 1}},
        {"three-state", BS_3STATE, {0, 0, 0}},
        {"automatic three-state", BS_AUTO3STATE, {1, 2, 0}},
        {"radio", BS_RADIOBUTTON, {0, 0, 0}},
        {"automatic radio", BS_AUTORADIOBUTTON, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND b = Button(c.style, 5);
        std::vector<LRESULT> checks;
        for (int i = 0; i < 3; ++i) {
            testsupport::VirtualClock::Advance(1000); // not a double click
            ClickCentre(b);
            checks.push_back(Check(b));
        }
        EXPECT_EQ(checks, c.checksAfterClicks);
        // Reading the notes also empties them, so this list holds just the three clicks of the
        // current case.
        EXPECT_EQ(Notes(), (Lines {"5 BN_CLICKED", "5 BN_CLICKED", "5 BN_CLICKED"}));
        // The next case puts its button at the same place with the same id, so the old one has to
        // go first or it could take the clicks.
        DestroyWindow(b);
        Pump();
    }
}

TEST_F(ButtonTest, SetCheckNotifiesNobodyAndRadioTabStopFollowsTheCheck)
{
    const HWND r = Button(BS_AUTORADIOBUTTON, 5);
    SendMessage(r, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(Check(r), BST_CHECKED);
    // The tab stop moves with the check so that Tab enters a radio group at its checked button.
    EXPECT_TRUE(GetWindowLongPtr(r, GWL_STYLE) & WS_TABSTOP);
    SendMessage(r, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_FALSE(GetWindowLongPtr(r, GWL_STYLE) & WS_TABSTOP);
    const HWND c = Button(BS_CHECKBOX, 6, 40);
    SendMessage(c, BM_SETCHECK, BST_INDETERMINATE, 0); // a two-state box has no third state
    EXPECT_EQ(Check(c), BST_CHECKED);
    const HWND p = Button(BS_PUSHBUTTON, 7, 70);
    SendMessage(p, BM_SETCHECK, BST_CHECKED, 0);
    // A push button has no check state, so it ignores the request and goes on reporting 0.
    EXPECT_EQ(Check(p), 0);
    EXPECT_TRUE(Notes().empty());
}

TEST_F(ButtonTest, AutomaticRadioUnchecksTheOthersOfItsGroupOnly)
{
    // WS_GROUP opens a group that runs through the following siblings until the next WS_GROUP.
    // Here a, b and c belong together, and d starts another group.
    const HWND a = Button(BS_AUTORADIOBUTTON | WS_GROUP, 1, 10);
    const HWND b = Button(BS_AUTORADIOBUTTON, 2, 40);
    const HWND c = Button(BS_AUTORADIOBUTTON, 3, 70);
    const HWND d = Button(BS_AUTORADIOBUTTON | WS_GROUP, 4, 100); // the next group
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(d, BM_SETCHECK, BST_CHECKED, 0);
    ClickCentre(c);
    // Clicking c clears a, while d keeps its check because it lies past the group boundary. The
    // clearing of a is silent: the parent hears just about button 3.
    EXPECT_EQ(std::vector<LRESULT>({Check(a), Check(b), Check(c), Check(d)}), (std::vector<LRESULT> {0, 0, 1, 1}));
    EXPECT_EQ(Notes(), (Lines {"3 BN_CLICKED"}));
}

TEST_F(ButtonTest, PressDraggedOffAndReleasedIsNoClick)
{
    const HWND b = Button(BS_PUSHBUTTON, 5);
    Input::Press(Input::At(b, 10, 10));
    Pump();
    // Capture keeps mouse messages coming to the button after the pointer leaves it, which is how
    // it notices the drag and the release outside.
    EXPECT_EQ(GetCapture(), b);
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // The button is 120 wide, so x = 300 is well outside. The pushed look goes away at once,
    // although the mouse button is still down.
    Input::Move(Input::At(b, 300, 10));
    Pump();
    EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    Input::Release(Input::At(b, 300, 10));
    Pump();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(Notes().empty());
    // Space presses it from the keyboard.
    Input::Key(VK_SPACE);
    // The abandoned press had already given the button the focus, so the key reaches it without
    // another SetFocus.
    Pump();
    EXPECT_EQ(Notes(), (Lines {"5 BN_CLICKED"}));
}

// The mouse press moves the focus first, and the edit control reports EN_KILLFOCUS while the
// button is still handling that press. If the parent's handler puts the focus back into the edit,
// the button must give up the press, or an OK would go through with the value just refused.
TEST_F(ButtonTest, FocusMovesBeforeTheClickAndARefusingKillFocusCancelsIt)
{
    const HWND e = Control("Edit", "12", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 100, 24, 9);
    const HWND ok = Button(BS_DEFPUSHBUTTON, IDOK, 60, "OK");
    struct Case {
        const char* name;
        bool refuse;
        bool box; // the handler shows a message box before taking the focus back
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"accepting handler", false, false, {"9 EN_KILLFOCUS", "1 BN_CLICKED"}},
        {"refusing handler", true, false, {"9 EN_KILLFOCUS", "9 EN_SETFOCUS"}},
        {"box inside the handler", true, true, {"9 EN_KILLFOCUS", "9 EN_SETFOCUS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFocus(e);
        Pump();
        // Throws away the notes caused by setting up the focus, so that the comparison below
        // starts with the click.
        Notes();
        onMessage = [&](UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
            if (msg == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS && c.refuse) {
                if (c.box) {
                    // The answer has to be queued before MessageBox is called, because that call
                    // does not return until the box is closed.
                    testsupport::MessageBoxScript::ExpectText("Bad number", IDOK);
                    MessageBox(top, "Bad number", "Check", MB_OK);
                }
                SetFocus(e);
                SendMessage(e, EM_SETSEL, 0, -1);
            }
            return false;
        };
        ClickCentre(ok);
        EXPECT_EQ(Notes(), c.expected);
        // IDOK is 1, which is why the accepted click appears as "1 BN_CLICKED". After a refusal
        // the focus is in the edit again, and the button keeps neither the capture nor its pushed
        // state.
        EXPECT_EQ(GetFocus(), c.refuse ? e : ok);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_FALSE(SendMessage(ok, BM_GETSTATE, 0, 0) & BST_PUSHED);
        // The handler holds references to locals of this test, so it is removed before they go out
        // of scope.
        onMessage = nullptr;
    }
}

TEST_F(ButtonTest, CancelModeDuringThePressDropsTheClick)
{
    const HWND b = Button(BS_PUSHBUTTON, 5);
    Input::Press(Input::At(b, 10, 10));
    Pump();
    SendMessage(b, WM_CANCELMODE, 0, 0);
    // The release falls on the same point inside the button as the press, so nothing but the
    // cancelled mode can account for the missing click.
    Input::Release(Input::At(b, 10, 10));
    Pump();
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, DoubleClicksAndProgrammaticClicks)
{
    const HWND plain = Button(BS_PUSHBUTTON, 5, 10);
    const HWND notify = Button(BS_PUSHBUTTON | BS_NOTIFY, 6, 40);
    Input::DoubleClick(Input::At(plain, 10, 10));
    Pump();
    // Without BS_NOTIFY the second press of a double click counts as an ordinary press, which
    // makes two clicks.
    EXPECT_EQ(Notes(), (Lines {"5 BN_CLICKED", "5 BN_CLICKED"}));
    Input::DoubleClick(Input::At(notify, 10, 10));
    Pump();
    // With BS_NOTIFY the button also reports focus changes, so the two notes of interest are
    // counted rather than the whole list compared. The first press and release give BN_CLICKED,
    // and the second press gives BN_DOUBLECLICKED in place of another click.
    const Lines got = Notes();
    EXPECT_EQ(std::count(got.begin(), got.end(), "6 BN_DOUBLECLICKED"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "6 BN_CLICKED"), 1);
    SendMessage(plain, BM_CLICK, 0, 0);
    // BM_CLICK acts like a real press and takes the focus, so button 6 reports its loss before
    // button 5 reports the click.
    EXPECT_EQ(Notes(), (Lines {"6 BN_KILLFOCUS", "5 BN_CLICKED"}));
    EnableWindow(plain, FALSE);
    SendMessage(plain, BM_CLICK, 0, 0);
    EXPECT_TRUE(Notes().empty());
}

TEST_F(ButtonTest, DialogCodesAndGroupBoxTransparency)
{
    struct Case {
        DWORD style;
        LRESULT code;
    };
    // The dialog manager uses these codes to tell the default push button from the others when it
    // moves the default, and to recognise radio buttons for the arrow keys. A group box answers as
    // a static.
    const std::vector<Case> cases = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON}, {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},  {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    for (const Case& c : cases) {
        const HWND b = Button(c.style, 5);
        EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), c.code) << c.style;
        DestroyWindow(b);
    }
    // A click on a group box reaches the window beneath it.
    Rec().messages = {WM_LBUTTONDOWN};
    const HWND g = Control("Button", "Group", BS_GROUPBOX, 10, 10, 200, 100, 5);
    // HTTRANSPARENT makes the system continue its search with the windows below in the same
    // thread, so the click that follows ends up at the parent.
    EXPECT_EQ(SendMessage(g, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    Input::Click(Input::At(g, 100, 50));
    Pump();
    EXPECT_EQ(Rec().Take(), (Lines {"top WM_LBUTTONDOWN"}));
    // A control inside the box, beneath it in the z-order as a template makes it, takes its own clicks.
    const HWND check = Control("Button", "Inside", BS_AUTOCHECKBOX, 20, 40, 80, 16, 6);
    Input::Click(Input::At(check, 40, 8));
    Pump();
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ButtonTest, OwnerDrawnAsksItsParentToDraw)
{
    std::vector<UINT> states;
    onMessage = [&](UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_DRAWITEM)
            return false;
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        EXPECT_EQ(dis->CtlType, static_cast<UINT>(ODT_BUTTON));
        EXPECT_EQ(dis->CtlID, 5u);
        // Other state bits may be set as well, so just the selection and focus bits are kept for
        // comparison.
        states.push_back(dis->itemState & (ODS_SELECTED | ODS_FOCUS));
        *result = TRUE;
        return true;
    };
    const HWND b = Button(BS_OWNERDRAW, 5);
    // Forces the first drawing before the press. The first recorded state is therefore the idle
    // one, 0, and the last one shows the button pressed and focused.
    UpdateWindow(b);
    Input::Press(Input::At(b, 10, 10));
    Pump();
    // Stops the test here if no draw request came, since front and back must not be called on an
    // empty vector.
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), 0u);
    EXPECT_EQ(states.back(), static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
    Input::Release(Input::At(b, 10, 10));
    Pump();
}

TEST_F(ButtonTest, ParentColourPaintsTheBackground)
{
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // A check box asks for its background with WM_CTLCOLORSTATIC just as a static does, so one
    // handler serves both controls. The brush stays the property of the test.
    onMessage = [&](UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg != WM_CTLCOLORSTATIC)
            return false;
        *result = reinterpret_cast<LRESULT>(red);
        return true;
    };
    // The text is left empty so that no letter covers the sampled pixel, and x = 100 lies well to
    // the right of the check mark.
    const HWND c = Button(BS_AUTOCHECKBOX, 5, 10, "");
    const HWND s = Control("Static", "", SS_LEFT, 10, 50, 100, 20, 6);
    Pump();
    EXPECT_EQ(testsupport::ClientPixel(c, 100, 12), RGB(255, 0, 0));
    EXPECT_EQ(testsupport::ClientPixel(s, 50, 10), RGB(255, 0, 0));
    // The handler and both windows go before the brush, because a later repaint would otherwise be
    // given a deleted brush.
    onMessage = nullptr;
    DestroyWindow(c);
    DestroyWindow(s);
    DeleteObject(red);
}

// ---------------------------------------------------------------------------------------------------------------

using StaticTest = ControlTest;

TEST_F(StaticTest, NotifyStyleDecidesWhoHearsTheClick)
{
    Rec().messages = {WM_LBUTTONDOWN};
    const HWND quiet = Control("Static", "quiet", SS_LEFT, 10, 10, 100, 20, 5);
    const HWND loud = Control("Static", "loud", SS_LEFT | SS_NOTIFY, 10, 40, 100, 20, 6);
    EXPECT_EQ(SendMessage(quiet, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    Input::Click(Input::At(quiet, 5, 5));
    Pump();
    // Without SS_NOTIFY a static is transparent to the mouse, so the press reaches the parent.
    // With the style, the static takes the press itself and the parent gets STN_CLICKED instead.
    EXPECT_EQ(Rec().Take(), (Lines {"top WM_LBUTTONDOWN"}));
    Input::Click(Input::At(loud, 5, 5));
    Pump();
    EXPECT_EQ(Rec().Take(), (Lines {"6 STN_CLICKED"}));
}

TEST_F(StaticTest, ImagesBySetIconAndSetImage)
{
    const HWND icon = Control("Static", "", SS_ICON, 10, 10, 5, 5, 5);
    const HICON app = LoadIcon(nullptr, IDI_APPLICATION);
    const HICON warn = LoadIcon(nullptr, IDI_EXCLAMATION);
    // Setting an image returns the one it replaces. The control was created without an icon, so
    // the first call returns 0 and the next returns app.
    EXPECT_EQ(SendMessage(icon, STM_SETICON, reinterpret_cast<WPARAM>(app), 0), 0);
    EXPECT_EQ(SendMessage(icon, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(warn)),
              reinterpret_cast<LRESULT>(app));
    EXPECT_EQ(SendMessage(icon, STM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(warn));
    EXPECT_EQ(SendMessage(icon, STM_GETIMAGE, IMAGE_BITMAP, 0), 0); // wrong kind
    // An image type that does not fit the control is refused, and the result is 0 rather than the
    // current icon.
    EXPECT_EQ(SendMessage(icon, STM_SETIMAGE, 77, reinterpret_cast<LPARAM>(warn)), 0);
    RECT rc;
    GetClientRect(icon, &rc);
    EXPECT_EQ(rc.right, GetSystemMetrics(SM_CXICON)); // took the icon's size
    // A centred image keeps the control's size.
    const HWND centred = Control("Static", "", SS_ICON | SS_CENTERIMAGE, 10, 60, 80, 80, 6);
    SendMessage(centred, STM_SETICON, reinterpret_cast<WPARAM>(app), 0);
    GetClientRect(centred, &rc);
    EXPECT_EQ(rc.right, 80);
    // A text static ignores image messages.
    const HWND text = Control("Static", "t", SS_LEFT, 100, 10, 50, 20, 7);
    EXPECT_EQ(SendMessage(text, STM_SETICON, reinterpret_cast<WPARAM>(app), 0), 0);
    EXPECT_EQ(SendMessage(text, STM_GETICON, 0, 0), 0);
}

TEST_F(StaticTest, TextAlignmentAndMnemonicsDraw)
{
    // The same text drawn left, centred and right: its ink starts further right each time.
    const auto firstInk = [](HWND h) {
        RECT rc;
        GetClientRect(h, &rc);
        // The corner pixel stands for the background, which holds as long as no text is drawn at
        // (0, 0).
        const COLORREF bg = testsupport::ClientPixel(h, 0, 0);
        // Scans column by column from the left, so the first differing pixel gives the leftmost
        // ink, whatever its height.
        for (int x = 0; x < rc.right; ++x)
            for (int y = 0; y < rc.bottom; ++y)
                if (testsupport::ClientPixel(h, x, y) != bg)
                    return x;
        // Reports that nothing was drawn. The check that xl is at least 0 catches this for the
        // left text, and the two comparisons after it then catch it for the others.
        return -1;
    };
    const HWND l = Control("Static", "&Name", SS_LEFT, 10, 10, 150, 20, 5);
    const HWND c = Control("Static", "&Name", SS_CENTER, 10, 40, 150, 20, 6);
    const HWND r = Control("Static", "&Name", SS_RIGHT, 10, 70, 150, 20, 7);
    Pump();
    const int xl = firstInk(l), xc = firstInk(c), xr = firstInk(r);
    EXPECT_GE(xl, 0);
    EXPECT_LT(xl, xc);
    EXPECT_LT(xc, xr);
}

} // namespace
