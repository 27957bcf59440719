// The gallery's sample dialog filled by keyboard alone: Tab order, typing, a refused value, mnemonics and Enter.
#include "support/gallery/SampleDialog.h"
#include "support/Harness.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

using gallery::CGallerySampleDlg;
using testsupport::Input;
using testsupport::MessageBoxScript;
using testsupport::ScriptModalStep;

namespace {

TEST(SampleDialogTest, FilledByKeyboardAlone)
{
    CGallerySampleDlg dlg;
    ScriptModalStep("dialog", [](win::ModalLoop& loop) {
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(loop.window, gallery::kSampleCount));
        Input::Text("250"); // the count's text was selected: typing replaces it
        Input::Key(VK_TAB);
        Input::Text("valve7");
        Input::Key(VK_TAB);
        Input::Text("0.25");
        MessageBoxScript::ExpectText("Please enter an integer between 1 and 99.", IDOK);
        Input::Key(VK_RETURN);
    });
    ScriptModalStep("dialog", [](win::ModalLoop& loop) {
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(loop.window, gallery::kSampleCount));
        Input::Text("25");
        Input::Chord("Alt+F"); // the Fast radio button
        Input::Key(VK_RETURN);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_count, 25);
    EXPECT_STREQ(dlg.m_name, "valve7");
    EXPECT_DOUBLE_EQ(dlg.m_ratio, 0.25);
    EXPECT_EQ(dlg.m_speed, 2);
    EXPECT_EQ(dlg.m_online, BST_CHECKED);
    EXPECT_EQ(dlg.m_kind, 0);
    EXPECT_STREQ(dlg.m_colour, "Blue");
    EXPECT_STREQ(dlg.m_list, "Scanner");
}

} // namespace
