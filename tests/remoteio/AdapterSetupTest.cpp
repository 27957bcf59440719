// The adapter setup dialog opened by a double click on the adapter: the start devices, the firmware, the settings
// and what OK and Cancel leave in the editor's station.
#include "StationPictureFixture.h"

#include "model/TessarinDoc.h"
#include "support/Input.h"
#include "support/StationDump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace picturetest;
using testsupport::DialogScript;
using testsupport::Input;

// Works the setup dialog through scripted clicks and combo selections, and compares the editor's
// station before and after. SetUp gives the station one rack and MAC ID 7, and PlaceNode
// optionally adds a network with node 7 in a scan list. Setup queues a double click on the adapter
// and the test's own step for the dialog that opens, and then calls Run. Results are checked after
// Setup returns, in dlg->m_station or in locals that the step filled.
constexpr const char* kSetup = "ZR RTU-DNET Setup";

// Copies at most 63 characters; the buffer starts zeroed, so a failed call gives an empty string.
std::string Text(HWND hwnd)
{
    char text[64] {};
    ::GetWindowText(hwnd, text, sizeof text);
    return text;
}

class AdapterSetupTest : public StationPictureTest {
protected:
    void SetUp() override
    {
        StationPictureTest::SetUp();
        SetRacks(dlg->m_station, { 1 });
        // The same number as the node index that PlaceNode fills; the two have to stay equal for
        // the adapter to be found in the network.
        dlg->m_station.nMacId = 7;
        dlg->m_nMacId = 7;
    }

    // A modular scanner's network with the adapter's node in its scan list.
    void PlaceNode(int inputStart, int pollIn)
    {
        // The raw pointer goes into the document's list and is not deleted by this fixture.
        auto* pNetwork = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(pNetwork);
        pNetwork->m_nSlaveOutStart = inputStart; // where the scanner's input table lies
        pNetwork->m_nSlaveInStart = 2000;
        apptest::Doc()->m_networks.push_back(pNetwork);
        // Selects the network just added, whatever the list held before.
        g_selectedNetwork = static_cast<int>(apptest::Doc()->m_networks.size()) - 1;
        pNetwork->m_nodes[0].m_nProductCode = 0x42;
        CNodeConfig& node = pNetwork->m_nodes[7];
        node.m_bInScanList = 1;
        node.m_nOwnerScanner = 0;
        node.m_nPollInStart = pollIn;
        node.m_nPollOutStart = 4;
    }

    // A double click on the adapter, then the step in the setup dialog with its page.
    void Setup(std::function<void(DialogScript&, HWND page)> step)
    {
        DialogScript::Expect(kCaption, [](DialogScript& d) {
            const CRect rc = CRemoteIoConfigDlg::CellRect(2, 0);
            Input::DoubleClick(Input::At(d.Dialog(), rc.CenterPoint().x, rc.top + 20));
        });
        // The step is captured by value, and the page handle is fetched when the dialog is up,
        // since no window exists yet while the script is being queued.
        DialogScript::Expect(kSetup, [this, step](DialogScript& d) { step(d, dlg->m_rtuSetupDlg.m_page.GetSafeHwnd()); });
        Run({});
    }

    // Clicks 5 pixels from the left edge at half height, where a check box has its square, and
    // pumps so that the effects of the click are in place on return.
    static void ClickItem(HWND page, int id)
    {
        const HWND item = ::GetDlgItem(page, id);
        RECT rc {};
        ::GetClientRect(item, &rc);
        Input::Click(Input::At(item, 5, rc.bottom / 2));
        testsupport::Pump();
    }

    // Gives CB_ERR when nothing is selected.
    static int Selection(HWND page, int id) { return static_cast<int>(::SendDlgItemMessage(page, id, CB_GETCURSEL, 0, 0)); }
};

TEST_F(AdapterSetupTest, StartDevicesAndFirmwareAreShown)
{
    struct Case {
        bool placed;
        int firmware;
        const char* input;
        const char* output;
        const char* version;
    };
    // Start devices are the table start plus 5 plus half the polled byte: 1500 + 5 + 8 / 2 = 1509
    // and 2000 + 5 + 4 / 2 = 2007. The firmware splits into hex digits as one, two and one,
    // without a leading zero: 0x20F1 gives 2.F.1. Without a network there is nothing to add to,
    // and "##" is shown.
    const std::vector<Case> cases = {
        { true, 0x1234, "1509", "2007", "1.23.4" },
        { false, 0x20F1, "##", "##", "2.F.1" },
    };
    for (const Case& c : cases) {
        if (c.placed)
            PlaceNode(1500, 8);
        else
            g_selectedNetwork = -1;
        dlg->m_station.nFirmwareVersion = c.firmware;
        std::vector<std::string> shown;
        Setup([&](DialogScript& d, HWND page) {
            // The texts are copied out while the dialog is open, as its controls are gone once
            // Setup returns.
            shown = { Text(::GetDlgItem(page, IDC_INPUT_START_DEVICE)), Text(::GetDlgItem(page, IDC_OUTPUT_START_DEVICE)),
                Text(::GetDlgItem(page, IDC_ADAPTER_FIRMWARE)) };
            d.Cancel();
        });
        EXPECT_EQ(shown, (std::vector<std::string> { c.input, c.output, c.version }));
    }
}

TEST_F(AdapterSetupTest, TheBoxEnablesTheRateAndOkWritesTheFourSettingsOnly)
{
    dlg->m_station.bSoftwareBaudEnable = 0;
    dlg->m_station.nSoftwareBaud = 3;
    dlg->m_station.nFirmwareVersion = 0x1234;
    CRemoteIoStation before;
    CStationOperations::CopyRemoteIoStation(&before, &dlg->m_station);

    // Unchecked: the rate is grey, and OK stores rate 0 whatever the combo shows.
    BOOL enabledBefore = TRUE, enabledAfter = FALSE, enabledAgain = TRUE;
    // The three flags start at the opposite of what is expected, so a step that never ran would
    // fail the checks.
    Setup([&](DialogScript& d, HWND page) {
        enabledBefore = ::IsWindowEnabled(::GetDlgItem(page, IDC_SOFTWARE_BAUD_RATE));
        ClickItem(page, IDC_SOFTWARE_BAUDRATE);
        enabledAfter = ::IsWindowEnabled(::GetDlgItem(page, IDC_SOFTWARE_BAUD_RATE));
        ClickItem(page, IDC_SOFTWARE_BAUDRATE);
        enabledAgain = ::IsWindowEnabled(::GetDlgItem(page, IDC_SOFTWARE_BAUD_RATE));
        ::SendDlgItemMessage(page, IDC_OFFLINE_ACTION, CB_SETCURSEL, 1, 0);
        d.Ok();
    });
    EXPECT_FALSE(enabledBefore);
    EXPECT_TRUE(enabledAfter);
    EXPECT_FALSE(enabledAgain);
    // The rate was 3 before; the box was clicked on and off again, and OK with the box off clears
    // it.
    EXPECT_EQ(dlg->m_station.nSoftwareBaud, 0);
    EXPECT_EQ(dlg->m_station.nOfflineAction, 1);

    // Cancel after changes: nothing.
    CStationOperations::CopyRemoteIoStation(&before, &dlg->m_station);
    Setup([&](DialogScript& d, HWND page) {
        ClickItem(page, IDC_SOFTWARE_BAUDRATE);
        ::SendDlgItemMessage(page, IDC_MODULE_ERROR_ACTION, CB_SETCURSEL, 1, 0);
        d.Cancel();
    });
    EXPECT_TRUE(testsupport::DumpDifferences(testsupport::DumpStation(before), testsupport::DumpStation(dlg->m_station)).empty());

    // OK: the four bytes, not the MAC ID or the firmware the copy may hold.
    Setup([&](DialogScript& d, HWND page) {
        // These three changes go into the setup dialog's own copy while it is open. If OK copied
        // the whole station back, they would turn up in the comparison below.
        dlg->m_rtuSetupDlg.m_station.nMacId = 9;
        dlg->m_rtuSetupDlg.m_station.nFirmwareVersion = 0x4321;
        dlg->m_rtuSetupDlg.m_station.racks[1].nRackId = 0;
        ClickItem(page, IDC_SOFTWARE_BAUDRATE);
        ::SendDlgItemMessage(page, IDC_SOFTWARE_BAUD_RATE, CB_SETCURSEL, 6, 0);
        ::SendDlgItemMessage(page, IDC_MODULE_ERROR_ACTION, CB_SETCURSEL, 1, 0);
        d.Ok();
    });
    // Three names and not four, because the offline action has been 1 since the first OK and is
    // the same on both sides.
    EXPECT_EQ(testsupport::DumpDifferences(testsupport::DumpStation(before), testsupport::DumpStation(dlg->m_station)),
        (std::vector<std::string> { "bSoftwareBaudEnable", "nModuleErrorAction", "nSoftwareBaud" }));
    EXPECT_EQ(dlg->m_station.nSoftwareBaud, 6);
}

TEST_F(AdapterSetupTest, AComboWithoutASelectionKeepsTheStationsValue)
{
    // Neither 12 nor the action 7 below has an entry in its combo, so both open without a
    // selection.
    dlg->m_station.bSoftwareBaudEnable = 1;
    dlg->m_station.nSoftwareBaud = 12; // no such rate
    dlg->m_station.nOfflineAction = 7;
    int rateShown = 0;
    Setup([&](DialogScript& d, HWND page) {
        rateShown = Selection(page, IDC_SOFTWARE_BAUD_RATE);
        d.Ok();
    });
    EXPECT_EQ(rateShown, CB_ERR);
    // Storing the selection as it is would write CB_ERR over a value the dialog could not show.
    EXPECT_EQ(dlg->m_station.nSoftwareBaud, 12);
    EXPECT_EQ(dlg->m_station.nOfflineAction, 7);
}

} // namespace
