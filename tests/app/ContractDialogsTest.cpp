// The dialogs the canvas commands open, as far as they are built: made without a parent, modal, on top and active,
// holding their caption with OK and Cancel (only those while still a contract), answered by mouse and keyboard, and
// handing their members back as the caller set them.
#include "afx/afx.h"

#include "rtu/RtuConfigDlg.h"
#include "scanner/ParamEditDlg.h"
#include "scanner/ScannerSettingDlg.h"
#include "support/DialogScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::DialogScript;

// The dialog comes from a factory because every combination of dialog and answer needs a new
// object; none is shown twice.
struct DialogCase {
    const char* caption;
    std::function<std::unique_ptr<CDialog>()> make;
    bool onlyOkAndCancel; // still a contract: no controls but OK and Cancel
};

// Walks the direct children in their window order, so a comparison with a list also checks which
// control comes first. A control without text adds an empty string, and a text longer than 63
// characters is cut to fit the buffer.
std::vector<std::string> ChildTexts(HWND dialog)
{
    std::vector<std::string> texts;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char text[64] = {};
        ::GetWindowText(child, text, sizeof text);
        texts.push_back(text);
    }
    return texts;
}

// Runs each dialog once per answer, two times four modal runs. Enter has to give the same result
// as a click on OK, and Esc the same as a click on Cancel.
TEST(ContractDialogsTest, EachShowsItsCaptionWithOkAndCancelAnsweredByMouseAndKeyboard)
{
    const DialogCase cases[] = {
        { "Parameters Edit...", [] { return std::make_unique<CParamEditDlg>(nullptr); }, false },
        { "RTU Configuration", [] { return std::make_unique<CRtuConfigDlg>(nullptr); }, false },
    };
    struct Answer {
        const char* how;
        std::function<void(DialogScript&)> act;
        INT_PTR result;
    };
    const Answer answers[] = {
        { "Enter", [](DialogScript& d) { d.Key("Enter"); }, IDOK },
        { "Esc", [](DialogScript& d) { d.Key("Esc"); }, IDCANCEL },
        { "click OK", [](DialogScript& d) { d.Ok(); }, IDOK },
        { "click Cancel", [](DialogScript& d) { d.Cancel(); }, IDCANCEL },
    };
    for (const DialogCase& c : cases) {
        for (const Answer& a : answers) {
            SCOPED_TRACE(std::string(c.caption) + ", " + a.how);
            std::unique_ptr<CDialog> dlg = c.make();
            // Registered before DoModal, which does not return until the dialog is closed. The
            // references to the case and the answer stay valid because the script runs inside that
            // call, within the same turn of the loop.
            DialogScript::Expect(c.caption, [&](DialogScript& d) {
                EXPECT_TRUE(::IsWindowVisible(d.Dialog()));
                EXPECT_EQ(::GetActiveWindow(), d.Dialog());
                if (c.onlyOkAndCancel) {
                    EXPECT_EQ(ChildTexts(d.Dialog()), (std::vector<std::string> { "OK", "Cancel" }));
                }
                // Must come last in the script: it closes the dialog, and the checks above need
                // the window open.
                a.act(d);
            });
            EXPECT_EQ(dlg->DoModal(), a.result);
        }
    }
}

// Sets the members, closes each dialog with OK and without any edit, and expects the same values
// back. In the scanner settings the numbers differ from each other, so two fields exchanged on the
// way through the controls would show.
TEST(ContractDialogsTest, MembersComeBackAsTheCallerSetThem)
{
    CScannerSettingDlg setting(nullptr);
    setting.m_nScannerMode = 1;
    setting.m_bExtBaudEnable = 1;
    setting.m_nExtBaudIndex = 7;
    setting.m_nExpectedPacketRate = 75;
    setting.m_nScanInterval = 10;
    setting.m_nPolledOutputSize = 32;
    setting.m_nPolledInputSize = 16;
    setting.m_nSlaveOutStart = 6000;
    setting.m_nSlaveInStart = 6250;
    DialogScript::Expect("Scanner Setting", [](DialogScript& d) { d.Ok(); });
    ASSERT_EQ(setting.DoModal(), IDOK);
    EXPECT_EQ(setting.m_nScannerMode, 1);
    EXPECT_EQ(setting.m_bExtBaudEnable, 1);
    EXPECT_EQ(setting.m_nExtBaudIndex, 7);
    EXPECT_EQ(setting.m_nExpectedPacketRate, 75);
    EXPECT_EQ(setting.m_nScanInterval, 10);
    EXPECT_EQ(setting.m_nPolledOutputSize, 32);
    EXPECT_EQ(setting.m_nPolledInputSize, 16);
    EXPECT_EQ(setting.m_nSlaveOutStart, 6000);
    EXPECT_EQ(setting.m_nSlaveInStart, 6250);

    CParamEditDlg edit(nullptr);
    edit.m_strEdsFile = "03E90007002A0001001C.eds";
    edit.m_nNodeMacId = 63;
    edit.m_nValueScope = 1;
    DialogScript::Expect("Parameters Edit...", [](DialogScript& d) { d.Ok(); });
    ASSERT_EQ(edit.DoModal(), IDOK);
    EXPECT_EQ(std::string(edit.m_strEdsFile), "03E90007002A0001001C.eds");
    EXPECT_EQ(edit.m_nNodeMacId, 63);
    EXPECT_EQ(edit.m_nValueScope, 1);

    // The RTU block's header and special modules go through; the gateway stays the receiver's own.
    CRtuConfig source;
    source.nInputLength = 6;
    source.nOutputLength = 4;
    source.nDiPoints = 16;
    source.nDoPoints = 8;
    // The count is 1 while the module filled in below has index 3. The block therefore has to be
    // carried whole; copying as many modules as the count says would lose it.
    source.nSpecialModules = 1;
    source.nAdapterValue1 = 0x1234;
    source.nAdapterValue2 = 9;
    source.nDiagInterval = 65;
    source.nOfflineTreatment = CRtuConfig::Alarm;
    source.nErrorTreatment = CRtuConfig::StopDeviceNetIo;
    source.bControlStatusWords = 1;
    source.specialModules[3].nCode = 0x2A;
    source.specialModules[3].links[7].nOutputLength = 16;
    // The source has baud index 6 and the receiver gets 2 before the copy. The 2 checked at the
    // end shows that CopyToConfig leaves the receiver's gateway alone, where a plain assignment of
    // the whole structure would bring the 6 across.
    source.gateway.nBaudIndex = 6;
    CRtuConfigDlg rtu(nullptr);
    rtu.m_nMacId = 63;
    // The block goes in before DoModal and comes out after it, so the values checked have been
    // through the open dialog and its OK.
    rtu.SetFromConfig(source);
    DialogScript::Expect("RTU Configuration", [](DialogScript& d) { d.Ok(); });
    ASSERT_EQ(rtu.DoModal(), IDOK);
    EXPECT_EQ(rtu.m_nMacId, 63);
    CRtuConfig back;
    back.gateway.nBaudIndex = 2;
    rtu.CopyToConfig(back);
    EXPECT_EQ(back.nInputLength, 6);
    EXPECT_EQ(back.nOutputLength, 4);
    EXPECT_EQ(back.nDiPoints, 16);
    EXPECT_EQ(back.nDoPoints, 8);
    EXPECT_EQ(back.nSpecialModules, 1);
    EXPECT_EQ(back.nAdapterValue1, 0x1234);
    EXPECT_EQ(back.nAdapterValue2, 9);
    EXPECT_EQ(back.nDiagInterval, 65);
    EXPECT_EQ(back.nOfflineTreatment, CRtuConfig::Alarm);
    EXPECT_EQ(back.nErrorTreatment, CRtuConfig::StopDeviceNetIo);
    EXPECT_EQ(back.bControlStatusWords, 1);
    EXPECT_EQ(back.specialModules[3].nCode, 0x2A);
    EXPECT_EQ(back.specialModules[3].links[7].nOutputLength, 16);
    EXPECT_EQ(back.gateway.nBaudIndex, 2);
}

} // namespace
