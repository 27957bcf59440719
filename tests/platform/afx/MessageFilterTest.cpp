// The thread's message filter, installed by the program's start-up: a modal dialog's keys reach the application's
// PreTranslateMessage and the dialog's own keyboard handling, once each.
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
