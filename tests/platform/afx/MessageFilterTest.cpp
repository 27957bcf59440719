// The thread's message filter, installed by the program's start-up: a modal dialog's keys reach the application's
// PreTranslateMessage and the dialog's own keyboard handling, once each, also in a dialog opened by a button of
// another.
#include "afx/Dialog.h"
#include "afx/WinApp.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "win/dialogtemplate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace testsupport;

class CCountingApp : public CWinApp {
public:
    int m_keyDowns = 0;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        m_keyDowns += pMsg->message == WM_KEYDOWN;
        return CWinApp::PreTranslateMessage(pMsg);
    }
};

win::DialogTemplate SmallDialog(const char* caption)
{
    win::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
    dialog.cx = 120;
    dialog.cy = 40;
    dialog.caption = caption;
    dialog.pointSize = 8;
    dialog.face = "MS Shell Dlg";
    dialog.items = { win::MakeDialogItem("Button", IDOK, "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 10, 50, 14) };
    return dialog;
}

// Its OK button opens the inner dialog instead of ending it.
class COuterDialog : public CDialog {
public:
    INT_PTR m_innerResult = 0;

protected:
    void OnOK() override
    {
        const std::vector<BYTE> bytes = win::BuildDialogTemplate(SmallDialog("Inner"));
        CDialog inner;
        inner.InitModalIndirect(bytes.data(), this);
        m_innerResult = inner.DoModal();
    }
};

TEST(MessageFilter, ADialogOpenedByAButtonOfAnotherEndsByItsKeys)
{
    CCountingApp app;
    AfxWinInit();
    const std::vector<BYTE> bytes = win::BuildDialogTemplate(SmallDialog("Outer"));
    COuterDialog outer;
    outer.InitModalIndirect(bytes.data());
    ScriptModalStep("dialog", [](win::ModalLoop&) { Input::Key(VK_RETURN); });  // outer: opens the inner
    ScriptModalStep("dialog", [](win::ModalLoop&) { Input::Key(VK_ESCAPE); });  // inner
    ScriptModalStep("dialog", [](win::ModalLoop&) { Input::Key(VK_ESCAPE); });  // outer again
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(outer.m_innerResult, IDCANCEL);
    EXPECT_EQ(app.m_keyDowns, 3);
    AfxWinTerm();
}

TEST(MessageFilter, AModalDialogUnderTheFilterEndsByItsKeys)
{
    CCountingApp app;
    AfxWinInit(); // installs the filter, as the program's entry does
    win::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
    dialog.cx = 120;
    dialog.cy = 40;
    dialog.caption = "Filter";
    dialog.pointSize = 8;
    dialog.face = "MS Shell Dlg";
    dialog.items = { win::MakeDialogItem("Button", IDOK, "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 10, 50, 14) };
    const std::vector<BYTE> bytes = win::BuildDialogTemplate(dialog);
    CDialog dlg;
    dlg.InitModalIndirect(bytes.data());
    ScriptModalStep("dialog", [](win::ModalLoop&) { Input::Key(VK_ESCAPE); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(app.m_keyDowns, 1);
    AfxWinTerm();
}

} // namespace
