// The Warning confirmation and the Error Message Information dialog, run as their callers run them.
#include "StartupFixture.h"

#include "app/ErrorMessageInfoDlg.h"
#include "app/WarningDlg.h"
#include "resources/resource.h"
#include "support/DialogScript.h"
#include "support/Pump.h"

#include <functional>
#include <string>

namespace {

using namespace apptest;
using testsupport::DialogScript;

// An id with no string resource records a failure and yields an empty string, and the test carries
// on: ASSERT_TRUE cannot be used in a function that returns a value.
CString Text(UINT id)
{
    CString text;
    EXPECT_TRUE(text.LoadString(id)) << id;
    return text;
}

// The width of a control's own text in its font.
int TextWidth(HWND control)
{
    const std::string text = WindowText(control);
    const HDC dc = ::GetDC(control);
    // A DC from GetDC starts with the default font, so the control's own font has to be selected
    // first or the width would be measured in the wrong one.
    const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(control, WM_GETFONT, 0, 0)));
    SIZE size {};
    ::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return size.cx;
}

int ClientWidth(HWND control)
{
    RECT rect {};
    ::GetClientRect(control, &rect);
    return rect.right - rect.left;
}

// The icon static's image, null when it has none.
HICON IconOf(HWND dialog)
{
    // Static types are values in the low style bits, not flags, hence the mask and compare. Other
    // control classes reuse those bits (BS_AUTOCHECKBOX equals SS_ICON), so the text must also
    // start with "#".
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        if ((::GetWindowLong(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && WindowText(child).rfind("#", 0) == 0)
            return reinterpret_cast<HICON>(::SendMessage(child, STM_GETICON, 0, 0));
    // No matching child and a matching child without an image both give null, so a caller's null
    // check covers both.
    return nullptr;
}

constexpr UINT kBoxes[] = { IDC_TIME, IDC_CODE, IDC_DESCRIPTION, IDC_ACTION };

TEST_F(StartupTest, TheWarningShowsItsTwoLinesAndReturnsTheButtonPressed)
{
    ASSERT_TRUE(StartProgram({ "/Embedding" }));
    testsupport::Pump();
    // One run of the dialog: the strings to load, the action that closes it, and the DoModal
    // result that action must produce.
    struct Case {
        const char* name;
        UINT line1;
        UINT line2; // 0: left unset
        std::function<void(DialogScript&)> end;
        INT_PTR result;
    };
    const Case cases[] = {
        { "OK", IDS_PLC_IN_RUN_MODE, IDS_AFFECT_PLC_STATE, [](DialogScript& d) { d.Ok(); }, IDOK },
        { "Cancel", IDS_SCAN_CLEARS_SETTINGS, IDS_CONTINUE_QUESTION, [](DialogScript& d) { d.Cancel(); }, IDCANCEL },
        { "Esc", IDS_RTU_RESET_WARNING, IDS_CONTINUE_QUESTION, [](DialogScript& d) { d.Key("Esc"); }, IDCANCEL },
        { "unset line", IDS_PLC_IN_RUN_MODE, 0, [](DialogScript& d) { d.Ok(); }, IDOK },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWarningDlg dlg(Frame());
        dlg.m_strLine1 = Text(c.line1);
        // Id 0 skips the load, which would fail the test, and leaves the member as the constructor
        // set it. The script then compares the control with that value.
        if (c.line2 != 0)
            dlg.m_strLine2 = Text(c.line2);
        // Registered before DoModal, which blocks until the dialog closes. The lambda holds dlg
        // and c by reference, so it has to run within this iteration.
        DialogScript::Expect("Warning", [&](DialogScript& dialog) {
            EXPECT_EQ(dialog.Text(IDC_LINE1), std::string(dlg.m_strLine1));
            EXPECT_EQ(dialog.Text(IDC_LINE2), std::string(dlg.m_strLine2));
            EXPECT_NE(IconOf(dialog.Dialog()), nullptr);
            // Each line is one line: the longest a caller sets still fits the static's width.
            for (const UINT id : { IDC_LINE1, IDC_LINE2 })
                EXPECT_LE(TextWidth(dialog.Item(id)), ClientWidth(dialog.Item(id))) << id;
            // Comes last because it closes the dialog, and the checks above need live controls.
            c.end(dialog);
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        // Checked on each pass, so a step that never ran is reported under the case that left it
        // behind.
        EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    }
}

TEST_F(StartupTest, ErrorMessageInformationShowsTheLineInReadOnlyBoxes)
{
    ASSERT_TRUE(StartProgram({ "/Embedding" }));
    testsupport::Pump();
    CErrorMessageInfoDlg dlg;
    dlg.m_strTime = "2014/03/03  09:05:07";
    dlg.m_strCode = "-5";
    dlg.m_strDescription = "Cannot get response from MPU. ";
    // This first step leaves the dialog open after typing, so the second step can look at the same
    // boxes again.
    DialogScript::Expect("Error Message Information", [&](DialogScript& dialog) {
        EXPECT_EQ(dialog.Text(IDC_TIME), "2014/03/03  09:05:07");
        EXPECT_EQ(dialog.Text(IDC_CODE), "-5");
        EXPECT_EQ(dialog.Text(IDC_DESCRIPTION), "Cannot get response from MPU. ");
        EXPECT_EQ(dialog.Text(IDC_ACTION), "");
        // Typing into the boxes changes nothing.
        for (const UINT id : kBoxes)
            dialog.Type(id, "77");
    });
    // Repeats the comparisons after the typing: a box that took input would now contain "77". Only
    // this step closes the dialog, letting the single DoModal below return.
    DialogScript::Expect("Error Message Information", [&](DialogScript& dialog) {
        EXPECT_EQ(dialog.Text(IDC_TIME), "2014/03/03  09:05:07");
        EXPECT_EQ(dialog.Text(IDC_CODE), "-5");
        EXPECT_EQ(dialog.Text(IDC_DESCRIPTION), "Cannot get response from MPU. ");
        EXPECT_EQ(dialog.Text(IDC_ACTION), "");
        dialog.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
}

TEST_F(StartupTest, ErrorMessageInformationWrapsLongAndBrokenTexts)
{
    ASSERT_TRUE(StartProgram({ "/Embedding" }));
    testsupport::Pump();
    std::string words;
    // Nine characters are added per pass, so the loop ends at 10008 and the resize trims it to
    // 10000, leaving a lone "r" at the end. With no line breaks in it, this text can only reach
    // several lines by wrapping.
    while (words.size() < 10000)
        words += "response ";
    words.resize(10000);
    // Two breaks make three lines, exactly the minimum the line count check accepts.
    const std::string broken = "first line\r\nsecond line\r\nthird line";
    for (const std::string& text : { words, broken }) {
        CErrorMessageInfoDlg dlg;
        dlg.m_strDescription = text.c_str();
        dlg.m_strAction = text.c_str();
        DialogScript::Expect("Error Message Information", [&](DialogScript& dialog) {
            for (const UINT id : { IDC_DESCRIPTION, IDC_ACTION }) {
                const HWND edit = dialog.Item(id);
                // An exact match also shows that the box neither cut the 10000 characters short
                // nor altered the line breaks.
                EXPECT_EQ(dialog.Text(id), text);
                // Wrapped or broken into lines, not one line scrolled sideways.
                EXPECT_GE(::SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3) << id;
            }
            dialog.Ok();
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
}

} // namespace
