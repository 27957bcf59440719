// The Scanner Setting dialog as the user meets it: typed values and the framework's messages, the mode radios that
// show the members again, the extension baud rate, and, through Network > Scanner setting in the running program,
// what the network keeps of the slave mapping by family and under a host launch.
#include "app/NodeCommandsFixture.h"

#include "model/HostLaunchInfo.h"
#include "resources/resource.h"
#include "scanner/ScannerSettingDlg.h"
#include "support/DialogScript.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::DialogScript;
using testsupport::MessageBoxScript;

constexpr const char* kCaption = "Scanner Setting";

constexpr int kSlaveMappingControls[] = { IDC_SLAVE_OUT_DEVICE, IDC_SLAVE_IN_DEVICE, IDC_SLAVE_OUT_START,
    IDC_SLAVE_IN_START };

// A modular scanner in slave mode as a network of the program hands it over (no network selected: the modular
// family).
void FillLikeASlave(CScannerSettingDlg& dlg)
{
    dlg.m_nScannerMode = 1;
    dlg.m_bExtBaudEnable = 1;
    dlg.m_nExtBaudIndex = 7;
    dlg.m_nExpectedPacketRate = 75;
    dlg.m_nScanInterval = 10;
    dlg.m_nPolledOutputSize = 8;
    dlg.m_nPolledInputSize = 8;
    dlg.m_nSlaveOutStart = 1500;
    dlg.m_nSlaveInStart = 1000;
}

TEST(ScannerSettingDlgTest, ShowsTheMembersWithTheDisabledControlsOfTheScanner)
{
    CScannerSettingDlg dlg;
    FillLikeASlave(dlg);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_TRUE(::IsWindowVisible(d.Dialog()));
        EXPECT_EQ(::GetActiveWindow(), d.Dialog());
        EXPECT_EQ(d.Checked(IDC_MASTER_MODE), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(d.Checked(IDC_SLAVE_MODE), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(d.Text(IDC_PACKET_RATE), "75");
        EXPECT_EQ(d.Text(IDC_SCAN_INTERVAL), "10");
        EXPECT_EQ(d.Text(IDC_POLLED_OUTPUT_SIZE), "8");
        EXPECT_EQ(d.Text(IDC_POLLED_INPUT_SIZE), "8");
        EXPECT_EQ(d.Text(IDC_SLAVE_OUT_START), "1500");
        EXPECT_EQ(d.Text(IDC_SLAVE_IN_START), "1000");
        EXPECT_EQ(d.Text(IDC_SLAVE_OUT_DEVICE), "D");
        EXPECT_EQ(d.Text(IDC_SLAVE_IN_DEVICE), "D");
        EXPECT_EQ(d.Checked(IDC_EXT_BAUD_ENABLE), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(d.Text(IDC_BAUDRATE), "1Mbps");
        EXPECT_EQ(::SendMessage(d.Item(IDC_BAUDRATE), CB_GETCOUNT, 0, 0), 8);
        for (const int id : kSlaveMappingControls)
            EXPECT_TRUE(d.Enabled(id)) << id;
        for (const int id : { IDC_STROBE_TX_SIZE, IDC_COS_MODE, IDC_CYCLIC_MODE, IDC_COS_TX_SIZE, IDC_COS_RX_SIZE })
            EXPECT_FALSE(d.Enabled(id)) << id;
        EXPECT_EQ(d.Text(IDC_CALCULATE), "Caculate Time");
        d.Key("Enter");
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    CScannerSettingDlg given;
    FillLikeASlave(given);
    EXPECT_EQ(dlg.m_nScannerMode, given.m_nScannerMode);
    EXPECT_EQ(dlg.m_bExtBaudEnable, given.m_bExtBaudEnable);
    EXPECT_EQ(dlg.m_nExtBaudIndex, given.m_nExtBaudIndex);
    EXPECT_EQ(dlg.m_nExpectedPacketRate, given.m_nExpectedPacketRate);
    EXPECT_EQ(dlg.m_nScanInterval, given.m_nScanInterval);
    EXPECT_EQ(dlg.m_nPolledOutputSize, given.m_nPolledOutputSize);
    EXPECT_EQ(dlg.m_nPolledInputSize, given.m_nPolledInputSize);
    EXPECT_EQ(dlg.m_nSlaveOutStart, given.m_nSlaveOutStart);
    EXPECT_EQ(dlg.m_nSlaveInStart, given.m_nSlaveInStart);

    // Esc cancels; a master keeps its slave mapping disabled.
    CScannerSettingDlg master;
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Checked(IDC_MASTER_MODE), static_cast<UINT>(BST_CHECKED));
        for (const int id : kSlaveMappingControls)
            EXPECT_FALSE(d.Enabled(id)) << id;
        EXPECT_FALSE(d.Enabled(IDC_BAUDRATE));
        d.Key("Esc");
    });
    EXPECT_EQ(master.DoModal(), IDCANCEL);
}

// A bad value gets the framework's message once, the focus goes to its box and the dialog stays open; the value
// typed next is taken. Values at the ends of the ranges are taken at once.
TEST(ScannerSettingDlgTest, TypedValuesGetTheFrameworksMessagesAndKeepTheDialogOpen)
{
    struct Case {
        int id;
        const char* typed;
        const char* message; // null: accepted
        const char* good;
    };
    const Case cases[] = {
        { IDC_PACKET_RATE, "65535", nullptr, "65535" },
        { IDC_PACKET_RATE, "65536", "Please enter an integer between 0 and 65535.", "0" },
        { IDC_SCAN_INTERVAL, "65535", nullptr, "65535" },
        { IDC_SCAN_INTERVAL, "65536", "Please enter an integer between 0 and 65535.", "1" },
        { IDC_SCAN_INTERVAL, "x", "Please enter a positive integer.", "20" },
        { IDC_SCAN_INTERVAL, "-1", "Please enter a positive integer.", "20" },
        { IDC_SCAN_INTERVAL, "99999999999999999999", "Please enter a positive integer.", "20" },
        { IDC_POLLED_OUTPUT_SIZE, "1000", nullptr, "1000" },
        { IDC_POLLED_OUTPUT_SIZE, "1001", "Please enter an integer between 0 and 1000.", "0" },
        { IDC_POLLED_INPUT_SIZE, "1001", "Please enter an integer between 0 and 1000.", "1000" },
        { IDC_POLLED_INPUT_SIZE, " ", "Please enter a positive integer.", "4" },
        { IDC_SLAVE_OUT_START, "1e3", "Please enter an integer.", "1200" },
        { IDC_SLAVE_IN_START, "12.5", "Please enter an integer.", "-3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " \"" + c.typed + "\"");
        CScannerSettingDlg dlg;
        FillLikeASlave(dlg);
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            d.Type(c.id, c.typed);
            if (c.message)
                MessageBoxScript::ExpectText(c.message);
            d.Ok();
        });
        if (c.message) {
            DialogScript::Expect(kCaption, [&](DialogScript& d) {
                EXPECT_EQ(d.Focus(), c.id);
                EXPECT_EQ(d.Text(c.id), c.typed);
                d.Type(c.id, c.good);
                d.Ok();
            });
        }
        ASSERT_EQ(dlg.DoModal(), IDOK);
        int value = 0;
        switch (c.id) {
        case IDC_PACKET_RATE: value = dlg.m_nExpectedPacketRate; break;
        case IDC_SCAN_INTERVAL: value = dlg.m_nScanInterval; break;
        case IDC_POLLED_OUTPUT_SIZE: value = dlg.m_nPolledOutputSize; break;
        case IDC_POLLED_INPUT_SIZE: value = dlg.m_nPolledInputSize; break;
        case IDC_SLAVE_OUT_START: value = dlg.m_nSlaveOutStart; break;
        case IDC_SLAVE_IN_START: value = dlg.m_nSlaveInStart; break;
        default: break;
        }
        EXPECT_EQ(std::to_string(value), c.good);
    }
}

// Packet rate, scan interval, polled output, polled input, then the starts: the first bad one speaks and takes the
// focus.
TEST(ScannerSettingDlgTest, TheFirstBadValueInExchangeOrderSpeaks)
{
    struct Case {
        int first;
        const char* typed;
        const char* message;
        int second; // "x" typed
    };
    const Case cases[] = {
        { IDC_PACKET_RATE, "99999", "Please enter an integer between 0 and 65535.", IDC_SCAN_INTERVAL },
        { IDC_SCAN_INTERVAL, "99999", "Please enter an integer between 0 and 65535.", IDC_POLLED_OUTPUT_SIZE },
        { IDC_POLLED_OUTPUT_SIZE, "99999", "Please enter an integer between 0 and 1000.", IDC_POLLED_INPUT_SIZE },
        { IDC_POLLED_INPUT_SIZE, "99999", "Please enter an integer between 0 and 1000.", IDC_SLAVE_OUT_START },
        { IDC_SLAVE_OUT_START, "D1", "Please enter an integer.", IDC_SLAVE_IN_START },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        CScannerSettingDlg dlg;
        FillLikeASlave(dlg);
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            // The later box is typed first, so the order of typing cannot be what decides.
            d.Type(c.second, "x");
            d.Type(c.first, c.typed);
            MessageBoxScript::ExpectText(c.message);
            d.Ok();
        });
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            EXPECT_EQ(d.Focus(), c.first);
            d.Cancel();
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(MessageBoxScript::Shown().size(), std::size(cases));
}

// Master Mode and Slave Mode show the members again: a value typed and not confirmed goes back.
TEST(ScannerSettingDlgTest, AModeClickShowsTheMembersAgain)
{
    CScannerSettingDlg dlg;
    FillLikeASlave(dlg);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Type(IDC_PACKET_RATE, "300");
        d.Type(IDC_SLAVE_OUT_START, "4000");
        d.Click(IDC_SLAVE_MODE);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_PACKET_RATE), "75");
        EXPECT_EQ(d.Text(IDC_SLAVE_OUT_START), "1500");
        for (const int id : kSlaveMappingControls)
            EXPECT_TRUE(d.Enabled(id)) << id;
        d.Type(IDC_SCAN_INTERVAL, "44");
        d.Click(IDC_MASTER_MODE);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_SCAN_INTERVAL), "10");
        EXPECT_EQ(d.Checked(IDC_MASTER_MODE), static_cast<UINT>(BST_CHECKED));
        for (const int id : kSlaveMappingControls)
            EXPECT_FALSE(d.Enabled(id)) << id;
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nScannerMode, 0);
    EXPECT_EQ(dlg.m_nExpectedPacketRate, 75);
    EXPECT_EQ(dlg.m_nScanInterval, 10);
    EXPECT_EQ(dlg.m_nSlaveOutStart, 1500);
}

// Enable follows its check box into the baud-rate combo; the combo's selection is stored at OK also while it is
// disabled, and an index the list lacks (a damaged file) is kept rather than stored as -1.
TEST(ScannerSettingDlgTest, EnableAndTheBaudRate)
{
    CScannerSettingDlg dlg;
    FillLikeASlave(dlg);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_TRUE(d.Enabled(IDC_BAUDRATE));
        d.Pick(IDC_BAUDRATE, "125Kbps");
        d.Tick(IDC_EXT_BAUD_ENABLE, BST_UNCHECKED);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_FALSE(d.Enabled(IDC_BAUDRATE));
        EXPECT_EQ(d.Text(IDC_BAUDRATE), "125Kbps");
        d.Tick(IDC_EXT_BAUD_ENABLE, BST_CHECKED);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_TRUE(d.Enabled(IDC_BAUDRATE));
        d.Tick(IDC_EXT_BAUD_ENABLE, BST_UNCHECKED);
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_bExtBaudEnable, 0);
    EXPECT_EQ(dlg.m_nExtBaudIndex, 3);

    for (const int damaged : { 9, -1, 200 }) {
        SCOPED_TRACE(damaged);
        CScannerSettingDlg kept;
        FillLikeASlave(kept);
        kept.m_nExtBaudIndex = damaged;
        DialogScript::Expect(kCaption, [](DialogScript& d) {
            EXPECT_EQ(::SendMessage(d.Item(IDC_BAUDRATE), CB_GETCURSEL, 0, 0), CB_ERR);
            EXPECT_EQ(d.Text(IDC_BAUDRATE), "");
            d.Ok();
        });
        ASSERT_EQ(kept.DoModal(), IDOK);
        EXPECT_EQ(kept.m_nExtBaudIndex, damaged);
    }
}

// Enable reads the boxes first: a bad value has its message, and the combo still follows the check box.
TEST(ScannerSettingDlgTest, EnableWithABadValueShowsTheMessageAndStillFollowsTheCheck)
{
    CScannerSettingDlg dlg;
    FillLikeASlave(dlg);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Type(IDC_PACKET_RATE, "70000");
        MessageBoxScript::ExpectText("Please enter an integer between 0 and 65535.");
        d.Tick(IDC_EXT_BAUD_ENABLE, BST_UNCHECKED);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Checked(IDC_EXT_BAUD_ENABLE), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_FALSE(d.Enabled(IDC_BAUDRATE));
        EXPECT_EQ(d.Focus(), IDC_PACKET_RATE);
        d.Type(IDC_PACKET_RATE, "70");
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_bExtBaudEnable, 0);
    EXPECT_EQ(dlg.m_nExpectedPacketRate, 70);
}

// ---- Through Network > Scanner setting in the running program ----

class ScannerSettingCommandTest : public apptest::NodeCommandsTest {
protected:
    void SetUp() override { Start(); }

    // A network of the family in slave mode with stored starts the dialog must not confuse with its own.
    CNetworkConfig& SlaveNetwork(int nModel, int nUnit)
    {
        CNetworkConfig& net = NewNetwork();
        net.m_nModel = nModel;
        net.m_nSlot = static_cast<BYTE>(nUnit);
        net.m_nScannerMode = CNetworkConfig::Slave;
        net.m_nSlaveOutStart = 1500;
        net.m_nSlaveInStart = 1000;
        return net;
    }
    void RunCommand() { apptest::Frame()->SendMessage(WM_COMMAND, ID_NETWORK_SCANNER_SETTING); }
};

TEST_F(ScannerSettingCommandTest, TheSmallFamilyShowsTheStartsOfItsUnitAndKeepsItsOwn)
{
    CNetworkConfig& net = SlaveNetwork(1, 2);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_SLAVE_OUT_START), "7000");
        EXPECT_EQ(d.Text(IDC_SLAVE_IN_START), "7250");
        for (const int id : kSlaveMappingControls)
            EXPECT_FALSE(d.Enabled(id)) << id;
        // Slave Mode again: still the unit's starts, still disabled.
        d.Click(IDC_SLAVE_MODE);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_SLAVE_OUT_START), "7000");
        for (const int id : kSlaveMappingControls)
            EXPECT_FALSE(d.Enabled(id)) << id;
        d.Ok();
    });
    RunCommand();
    EXPECT_EQ(net.m_nSlaveOutStart, 1500);
    EXPECT_EQ(net.m_nSlaveInStart, 1000);
    EXPECT_EQ(net.m_nScannerMode, CNetworkConfig::Slave);
    EXPECT_FALSE(apptest::Doc()->IsModified());
}

TEST_F(ScannerSettingCommandTest, AModularSlaveTakesTheTypedStartsAndAMasterNone)
{
    CNetworkConfig& net = SlaveNetwork(0, 3);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Type(IDC_SLAVE_OUT_START, "1200");
        d.Type(IDC_SLAVE_IN_START, "1100");
        d.Ok();
    });
    RunCommand();
    EXPECT_EQ(net.m_nSlaveOutStart, 1200);
    EXPECT_EQ(net.m_nSlaveInStart, 1100);
    EXPECT_TRUE(apptest::Doc()->IsModified());

    // Master Mode disables the starts; nothing typed before reaches the network.
    apptest::Doc()->SetModifiedFlag(FALSE);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Type(IDC_SLAVE_OUT_START, "2200");
        d.Click(IDC_MASTER_MODE);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_FALSE(d.Enabled(IDC_SLAVE_OUT_START));
        EXPECT_FALSE(d.Enabled(IDC_SLAVE_IN_START));
        d.Ok();
    });
    RunCommand();
    EXPECT_EQ(net.m_nScannerMode, CNetworkConfig::Master);
    EXPECT_EQ(net.m_nSlaveOutStart, 1200);
    EXPECT_EQ(net.m_nSlaveInStart, 1100);
    EXPECT_TRUE(apptest::Doc()->IsModified()); // the mode
}

// A stored baud index the list lacks stays in the network through OK.
TEST_F(ScannerSettingCommandTest, ADamagedBaudIndexStaysInTheNetwork)
{
    CNetworkConfig& net = SlaveNetwork(0, 0);
    net.m_nExtBaudIndex = 9;
    DialogScript::Expect(kCaption, [](DialogScript& d) { d.Ok(); });
    RunCommand();
    EXPECT_EQ(net.m_nExtBaudIndex, 9);
    EXPECT_FALSE(apptest::Doc()->IsModified());
}

class ScannerSettingHostTest : public apptest::StartupTest { };

TEST_F(ScannerSettingHostTest, AHostLaunchKeepsTheStartEditsDisabled)
{
    ASSERT_TRUE(apptest::StartProgram(apptest::HostArguments(apptest::DrivePath("work\\line_01"))));
    ASSERT_NE(HostLaunchInfo.launchedByHost, 0);
    testsupport::VirtualClock::Advance(2100); // the splash and the host import have had their time
    testsupport::Pump();
    auto* pNetwork = new CNetworkConfig;
    CTessarinDoc::InitNetworkDefaults(pNetwork);
    pNetwork->m_nModel = 0;
    pNetwork->m_nScannerMode = CNetworkConfig::Master;
    apptest::Doc()->m_networks.push_back(pNetwork);
    g_selectedNetwork = static_cast<int>(apptest::Doc()->m_networks.size()) - 1;

    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_FALSE(d.Enabled(IDC_SLAVE_OUT_START));
        EXPECT_FALSE(d.Enabled(IDC_SLAVE_IN_START));
        d.Click(IDC_SLAVE_MODE);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Checked(IDC_SLAVE_MODE), static_cast<UINT>(BST_CHECKED));
        EXPECT_FALSE(d.Enabled(IDC_SLAVE_OUT_START));
        EXPECT_FALSE(d.Enabled(IDC_SLAVE_IN_START));
        d.Click(IDC_MASTER_MODE);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Click(IDC_SLAVE_MODE);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_FALSE(d.Enabled(IDC_SLAVE_OUT_START));
        EXPECT_FALSE(d.Enabled(IDC_SLAVE_IN_START));
        d.Cancel();
    });
    apptest::Frame()->SendMessage(WM_COMMAND, ID_NETWORK_SCANNER_SETTING);
}

} // namespace
