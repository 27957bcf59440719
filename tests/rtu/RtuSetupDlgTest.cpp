// The RTU Setup and Digital Input/Output Points dialogs: the values the opener sets are shown, the interval and
// point counts are checked where they must be, and what OK gives back.
#include "RtuTestSupport.h"

#include "resources/resource.h"
#include "rtu/DigitalPointsDlg.h"
#include "rtu/RtuIoSetupDlg.h"
#include "support/DialogScript.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::DialogScript;
using testsupport::MessageBoxScript;

// Runs the two dialogs on their own, with no adapter behind them. A test sets the public members,
// queues steps for the open window, calls DoModal and reads the members back: OK puts the typed
// values into them, Cancel leaves them alone. A refused OK keeps the window open, so a refusal
// takes two steps, one that expects the message box and one that finds the same dialog again and
// goes on.
constexpr const char* kSetupCaption = "RTU Setup";
constexpr const char* kPointsCaption = "Digital Input/Output Points";
constexpr const char* kIntervalMessage =
    "*** Error:  Diagnostic Interval Time is invalid.\n The valid range is 1s ~ 65s.";

// The six numbers shown as text, 12, 6, 17, 16, 2 and 5, all differ, so a value that lands in the
// wrong control is noticed.
void FillSetup(CRtuIoSetupDlg& dlg)
{
    dlg.m_nSpecialModules = 2;
    dlg.m_nDiagInterval = 5;
    dlg.m_nErrorTreatment = 1;
    dlg.m_nInputLength = 12;
    dlg.m_nOfflineTreatment = 2;
    dlg.m_nOutputLength = 6;
    dlg.m_nDiPoints = 17;
    dlg.m_nDoPoints = 16;
    dlg.m_bControlStatusWords = 0;
}

TEST(RtuSetupDlg, ShowsTheAdapterAndTakesTheErrorControl)
{
    CRtuIoSetupDlg dlg;
    FillSetup(dlg);
    DialogScript::Expect(kSetupCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_RTU_INPUT_IO_LENGTH), "12");
        EXPECT_EQ(d.Text(IDC_RTU_OUTPUT_IO_LENGTH), "6");
        EXPECT_EQ(d.Text(IDC_RTU_DI_POINTS), "17");
        EXPECT_EQ(d.Text(IDC_RTU_DO_POINTS), "16");
        EXPECT_EQ(d.Text(IDC_RTU_SPECIAL_MODULES), "2");
        EXPECT_EQ(d.Text(IDC_RTU_DIAG_INTERVAL), "5");
        // The treatments are positions in their lists. Alarm is 1 in both; Ignored is 0 in the
        // error list, and Stop DeviceNet IO is 2 in the offline list.
        EXPECT_EQ(d.Text(IDC_RTU_ERROR_TREATMENT), "Alarm");
        EXPECT_EQ(d.Text(IDC_RTU_OFFLINE_TREATMENT), "Stop DeviceNet IO");
        EXPECT_EQ(d.Checked(IDC_RTU_CONTROL_STATUS_WORDS), 0u);
        for (const int id : { IDC_RTU_INPUT_IO_LENGTH, IDC_RTU_OUTPUT_IO_LENGTH, IDC_RTU_DI_POINTS, IDC_RTU_DO_POINTS,
                 IDC_RTU_SPECIAL_MODULES })
            EXPECT_TRUE(GetWindowLong(d.Item(id), GWL_STYLE) & ES_READONLY) << id << " is shown only";
        d.Pick(IDC_RTU_ERROR_TREATMENT, "Ignored");
        d.Pick(IDC_RTU_OFFLINE_TREATMENT, "Alarm");
        d.Tick(IDC_RTU_CONTROL_STATUS_WORDS);
        // 65 is the highest interval allowed, so this also checks that the limit itself is
        // accepted.
        d.Type(IDC_RTU_DIAG_INTERVAL, "65");
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nDiagInterval, 65);
    EXPECT_EQ(dlg.m_nErrorTreatment, 0);
    EXPECT_EQ(dlg.m_nOfflineTreatment, 1);
    EXPECT_EQ(dlg.m_bControlStatusWords, 1);
}

TEST(RtuSetupDlg, IntervalsOutsideOneToSixtyFiveAreRefused)
{
    struct Case {
        const char* typed;
        const char* message;
    };
    // Two checks apply in turn. 300 and x fail when the text is converted to a byte, and so never
    // reach the range check; 0 and 66 convert and are then refused by the range of 1 to 65.
    const Case cases[] = {
        { "0", kIntervalMessage },
        { "66", kIntervalMessage },
        { "300", "Please enter an integer between 0 and 255." },
        { "x", "Please enter an integer between 0 and 255." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CRtuIoSetupDlg dlg;
        FillSetup(dlg);
        DialogScript::Expect(kSetupCaption, [&](DialogScript& d) {
            d.Type(IDC_RTU_DIAG_INTERVAL, c.typed);
            // The box is modal, and Ok does not get past it until it is answered, so the
            // expectation has to be queued first.
            MessageBoxScript::ExpectText(c.message);
            d.Ok();
        });
        DialogScript::Expect(kSetupCaption, [&](DialogScript& d) {
            EXPECT_EQ(d.Text(IDC_RTU_DIAG_INTERVAL), c.typed) << "still open";
            EXPECT_EQ(d.Focus(), IDC_RTU_DIAG_INTERVAL);
            // 1 is the lowest interval allowed; together with the 65 above, both ends of the range
            // are covered.
            d.Type(IDC_RTU_DIAG_INTERVAL, "1");
            d.Ok();
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nDiagInterval, 1);
    }
}

TEST(RtuSetupDlg, CancelKeepsTheValues)
{
    CRtuIoSetupDlg dlg;
    FillSetup(dlg);
    DialogScript::Expect(kSetupCaption, [](DialogScript& d) {
        // Both changes would pass the checks of OK, so the old values below are the work of Cancel
        // alone.
        d.Type(IDC_RTU_DIAG_INTERVAL, "30");
        d.Tick(IDC_RTU_CONTROL_STATUS_WORDS);
        d.Cancel();
    });
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nDiagInterval, 5);
    EXPECT_EQ(dlg.m_bControlStatusWords, 0);
}

TEST(DigitalPointsDlg, PointsAreBytes)
{
    CDigitalPointsDlg dlg;
    dlg.m_nDiPoints = 8;
    dlg.m_nDoPoints = 4;
    DialogScript::Expect(kPointsCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_RTU_DIGITAL_INPUTS), "8");
        EXPECT_EQ(d.Text(IDC_RTU_DIGITAL_OUTPUTS), "4");
        // The steps try both ends of a byte: 256 is refused and 255 taken, -1 is refused and 0
        // taken.
        d.Type(IDC_RTU_DIGITAL_INPUTS, "256");
        MessageBoxScript::ExpectText("Please enter an integer between 0 and 255.");
        d.Ok();
    });
    DialogScript::Expect(kPointsCaption, [](DialogScript& d) {
        d.Type(IDC_RTU_DIGITAL_INPUTS, "255");
        // The inputs are not typed again after this refusal, yet 255 comes back at the end: a
        // refused OK keeps what the other edits hold.
        d.Type(IDC_RTU_DIGITAL_OUTPUTS, "-1");
        MessageBoxScript::ExpectText("Please enter an integer between 0 and 255.");
        d.Ok();
    });
    DialogScript::Expect(kPointsCaption, [](DialogScript& d) {
        d.Type(IDC_RTU_DIGITAL_OUTPUTS, "0");
        d.Ok();
    });
    // A single DoModal spans all three steps, since the first two end in a refusal.
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nDiPoints, 255);
    EXPECT_EQ(dlg.m_nDoPoints, 0);

    CDigitalPointsDlg cancelled;
    cancelled.m_nDiPoints = 8;
    DialogScript::Expect(kPointsCaption, [](DialogScript& d) {
        d.Type(IDC_RTU_DIGITAL_INPUTS, "9");
        d.Cancel();
    });
    ASSERT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_nDiPoints, 8);
}

} // namespace
