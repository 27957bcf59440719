// The wizard sheet driven through its buttons: Next, Back and Finish, the buttons each page asks for, a page that
// refuses to be left, and pages made once per run.
#include "afx/PropertySheet.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "win/dialogtemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::Input;
using testsupport::MessageBoxScript;
using testsupport::ScriptModalStep;

namespace {

constexpr int kEdit = 200;

// Builds a page in memory with a single edit control, so no resource is needed. Just the height
// varies, in dialog units: the wizard below uses 60, 80 and 40, so its pages differ in size.
std::vector<BYTE> PageTemplate(short cy)
{
    win::DialogTemplate dialog;
    // A page lives inside the sheet's window, hence WS_CHILD, and DS_CONTROL lets Tab travel
    // between its controls and those of the sheet. DS_SETFONT says that the template carries a
    // font, so pointSize and face belong with it.
    dialog.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    dialog.cx = 160;
    dialog.cy = cy;
    dialog.pointSize = 8;
    dialog.face = "MS Shell Dlg";
    win::DialogItemTemplate edit;
    edit.className = "Edit";
    edit.id = kEdit;
    edit.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    edit.x = 10;
    edit.y = 10;
    edit.cx = 60;
    edit.cy = 12;
    dialog.items = { edit };
    return win::BuildDialogTemplate(dialog);
}

class CStepPage : public CPropertyPage {
public:
    CStepPage(UINT id, DWORD buttons, short cy)
        : CPropertyPage(id)
        , m_buttons(buttons)
        , m_bytes(PageTemplate(cy))
    {
        // The bytes are a member and not a temporary, so the pointer handed over here stays valid
        // for as long as the page exists.
        InitIndirect(m_bytes.data(), m_bytes.size());
    }
    int m_value = 1;
    int m_inits = 0;
    int m_activations = 0;
    DWORD m_buttons;

    BOOL OnInitDialog() override
    {
        ++m_inits;
        return CPropertyPage::OnInitDialog();
    }
    // The page asks for its buttons on each activation, because the page shown before it has set
    // its own. A change of page that is refused does not get here and so is not counted.
    BOOL OnSetActive() override
    {
        ++m_activations;
        GetSheet()->SetWizardButtons(m_buttons);
        return CPropertyPage::OnSetActive();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The range check comes after the transfer of the same control, as it reads the value just
        // stored. When "12" is saved, m_value is already 12 at the moment the check refuses it.
        DDX_Text(pDX, kEdit, m_value);
        DDV_MinMaxInt(pDX, m_value, 1, 9);
    }

private:
    std::vector<BYTE> m_bytes;
};

// The sheet is declared after the pages whose addresses it is given, so it is destroyed before
// them. Declared first, it would outlive its pages.
struct Wizard {
    CStepPage first { 301, PSWIZB_NEXT, 60 };
    CStepPage second { 302, PSWIZB_BACK | PSWIZB_NEXT, 80 };
    CStepPage last { 303, PSWIZB_BACK | PSWIZB_FINISH, 40 };
    CPropertySheet sheet { "Wizard" };
    Wizard()
    {
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        sheet.AddPage(&last);
        sheet.SetWizardMode();
    }
};

// Sends a real mouse click to the middle of the button, in screen coordinates, so the press takes
// the same way as a user's. The id has to exist in the sheet: for a missing one the rectangle
// stays empty and the click lands at (0, 0).
void ClickButton(const win::ModalLoop& loop, int id)
{
    RECT rc {};
    ::GetWindowRect(::GetDlgItem(loop.window, id), &rc);
    Input::Click({ (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 });
}

// Shown and enabled, as the user sees the button.
std::string State(const win::ModalLoop& loop, int id)
{
    // A button that does not exist and one that cannot be seen give the same answer, and whether
    // it is enabled is then not looked at. IsWindowVisible also counts a hidden parent.
    const HWND hWnd = ::GetDlgItem(loop.window, id);
    if (!hWnd || !::IsWindowVisible(hWnd))
        return "hidden";
    return ::IsWindowEnabled(hWnd) ? "on" : "off";
}

TEST(PropertySheetTest, NextBackAndFinishWithTheButtonsEachPageAsksFor)
{
    Wizard w;
    // The steps are registered first and play out inside DoModal further down. Each ends with an
    // input whose effect the next one checks, so their order is the order of the user's actions.
    ScriptModalStep("dialog", [&](win::ModalLoop& loop) {
        EXPECT_EQ(w.sheet.GetActiveIndex(), 0);
        EXPECT_EQ(State(loop, ID_WIZBACK), "off");
        EXPECT_EQ(State(loop, ID_WIZNEXT), "on");
        EXPECT_EQ(State(loop, ID_WIZFINISH), "hidden");
        EXPECT_EQ(w.second.m_hWnd, nullptr); // made when first shown
        ClickButton(loop, ID_WIZNEXT);
    });
    ScriptModalStep("dialog", [&](win::ModalLoop& loop) {
        EXPECT_EQ(w.sheet.GetActiveIndex(), 1);
        EXPECT_EQ(State(loop, ID_WIZBACK), "on");
        ::SetWindowText(::GetDlgItem(w.second.m_hWnd, kEdit), "12");
        // The answer must be in place before the click, because the box comes up while the click
        // is being handled. 12 lies outside the 1 to 9 of DDV_MinMaxInt.
        MessageBoxScript::ExpectText("Please enter an integer between 1 and 9.", IDOK);
        ClickButton(loop, ID_WIZNEXT);
    });
    ScriptModalStep("dialog", [&](win::ModalLoop& loop) {
        EXPECT_EQ(w.sheet.GetActiveIndex(), 1); // refused: the page stays
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(w.second.m_hWnd, kEdit));
        ::SetWindowText(::GetDlgItem(w.second.m_hWnd, kEdit), "4");
        ClickButton(loop, ID_WIZBACK);
    });
    ScriptModalStep("dialog", [&](win::ModalLoop& loop) {
        EXPECT_EQ(w.sheet.GetActiveIndex(), 0);
        EXPECT_EQ(w.second.m_value, 4); // leaving by Back saved it too
        ClickButton(loop, ID_WIZNEXT);
    });
    ScriptModalStep("dialog", [&](win::ModalLoop& loop) {
        EXPECT_EQ(w.sheet.GetActiveIndex(), 1);
        EXPECT_EQ(::IsWindowVisible(w.first.m_hWnd), FALSE);
        ClickButton(loop, ID_WIZNEXT);
    });
    ScriptModalStep("dialog", [&](win::ModalLoop& loop) {
        EXPECT_EQ(w.sheet.GetActiveIndex(), 2);
        EXPECT_EQ(State(loop, ID_WIZNEXT), "hidden");
        EXPECT_EQ(State(loop, ID_WIZFINISH), "on");
        ::SetWindowText(::GetDlgItem(w.last.m_hWnd, kEdit), "7");
        ClickButton(loop, ID_WIZFINISH);
    });
    EXPECT_EQ(w.sheet.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(w.last.m_value, 7); // the last page is saved on Finish
    // The second page is entered by Next from the first, stays through the refused Next, is left
    // by Back and entered again: two activations, but one OnInitDialog, since its window is kept
    // while hidden.
    EXPECT_EQ(w.first.m_inits, 1);
    EXPECT_EQ(w.second.m_inits, 1);
    EXPECT_EQ(w.second.m_activations, 2); // a refused Next activates nothing
    EXPECT_EQ(w.last.m_inits, 1);

    // A second run makes the pages again; Cancel (here Esc) ends it.
    ScriptModalStep("dialog", [&](win::ModalLoop&) {
        // The new edit control is filled from m_value, still 1, so its text is one character long.
        EXPECT_EQ(::GetWindowTextLength(::GetDlgItem(w.first.m_hWnd, kEdit)), 1);
        Input::Key(VK_ESCAPE);
    });
    EXPECT_EQ(w.sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(w.first.m_inits, 2);
    // The second run ends on the first page, so the second page is not made again and its count
    // stays.
    EXPECT_EQ(w.second.m_inits, 1);
}

TEST(PropertySheetTest, EnterPressesNextAndPagesCanJumpById)
{
    class CJumpPage : public CStepPage {
    public:
        using CStepPage::CStepPage;
        // The result names the page to go to by its id, here that of the last page, in place of
        // the next in line. The second page is passed over and so never gets a window.
        LRESULT OnWizardNext() override { return 303; }
    };
    CJumpPage first(301, PSWIZB_NEXT, 60);
    CStepPage second(302, PSWIZB_BACK | PSWIZB_NEXT, 60);
    CStepPage last(303, PSWIZB_BACK | PSWIZB_FINISH, 60);
    CPropertySheet sheet("Jump");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&last);
    sheet.SetWizardMode();
    // No button is clicked: Enter has to reach the default button, which is Next while the first
    // page is active.
    ScriptModalStep("dialog", [&](win::ModalLoop&) { Input::Key(VK_RETURN); });
    ScriptModalStep("dialog", [&](win::ModalLoop&) {
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        EXPECT_EQ(second.m_hWnd, nullptr);
        EXPECT_EQ(sheet.GetPageIndex(&last), 2);
        Input::Key(VK_RETURN); // now the default is Finish
    });
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
}

// A page that hides Back keeps it hidden through its own SetWizardButtons; the title bar names the page; the
// sheet answers which page is active.
TEST(PropertySheetTest, BackVisibilityBelongsToThePagesAndTheTitleNamesThePage)
{
    class CHidingPage : public CStepPage {
    public:
        using CStepPage::CStepPage;
        bool m_hideBack = false;
        BOOL OnSetActive() override
        {
            // The base goes first because it calls SetWizardButtons; the page then has the last
            // word on whether Back is seen.
            const BOOL result = CStepPage::OnSetActive();
            // Both directions are set, not just hiding, so a later activation with m_hideBack
            // false brings the button back.
            GetSheet()->GetDlgItem(ID_WIZBACK)->ShowWindow(m_hideBack ? SW_HIDE : SW_SHOW);
            return result;
        }
    };
    CHidingPage first(301, PSWIZB_NEXT, 60);
    CStepPage second(302, PSWIZB_BACK | PSWIZB_NEXT, 60);
    first.m_hideBack = true;
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.SetWizardMode();
    ScriptModalStep("dialog", [&](win::ModalLoop& loop) {
        EXPECT_EQ(State(loop, ID_WIZBACK), "hidden");
        sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT); // enables, does not show
        EXPECT_EQ(State(loop, ID_WIZBACK), "hidden");
        // State() stops at "hidden", so the enabled state behind it has to be asked of the window
        // itself.
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(loop.window, ID_WIZBACK)));
        testsupport::DialogScript script(loop.window);
        EXPECT_EQ(script.ActivePage().Dialog(), first.m_hWnd);
        ::SetWindowText(first.m_hWnd, "First step"); // as a template caption would name it
        ClickButton(loop, ID_WIZNEXT);
    });
    ScriptModalStep("dialog", [&](win::ModalLoop& loop) {
        EXPECT_EQ(State(loop, ID_WIZBACK), "hidden"); // the second page does not show it
        testsupport::DialogScript script(loop.window);
        EXPECT_EQ(script.ActivePage().Dialog(), second.m_hWnd);
        ::SetWindowText(second.m_hWnd, "Second step");
        // OnSetActive reads the flag, so it has to change before SetActivePage brings the page
        // back.
        first.m_hideBack = false;
        sheet.SetActivePage(0);
    });
    ScriptModalStep("dialog", [&](win::ModalLoop& loop) {
        char title[64] = {};
        ::GetWindowText(loop.window, title, sizeof title);
        EXPECT_STREQ(title, "First step");
        // Visible again, but disabled: the first page asks for PSWIZB_NEXT alone, which undoes the
        // Back enabled by hand in the first step.
        EXPECT_EQ(State(loop, ID_WIZBACK), "off");
        // Back shown again beside them, the other buttons still show their captions.
        testsupport::Pump();
        const HWND hWndCancel = ::GetDlgItem(loop.window, IDCANCEL);
        RECT rc {};
        ::GetClientRect(hWndCancel, &rc);
        int dark = 0;
        // Counts the pure black pixels of the Cancel button, leaving out 3 pixels at each edge so
        // that its frame does not count. A face without a caption would give too few of them.
        for (int y = 3; y < rc.bottom - 3; ++y)
            for (int x = 3; x < rc.right - 3; ++x)
                dark += testsupport::ClientPixel(hWndCancel, x, y) == RGB(0, 0, 0);
        EXPECT_GT(dark, 5);
        Input::Key(VK_ESCAPE);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

} // namespace
