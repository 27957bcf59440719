// The scan interval calculation in the running program: the bus time of the selected network's scan-list nodes at
// the chosen rate, read from the dialog's boxes, and the frame bits of one connection.
#include "app/NodeCommandsFixture.h"

#include "resources/resource.h"
#include "scanner/ScanIntervalDlg.h"
#include "support/DialogScript.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>

namespace {

using testsupport::DialogScript;

constexpr const char* kCaption = "Caculate Scan Interval Time";

struct Sizes {
    int pollIn, pollOut, strobeIn, cosIn, cosOut;
};

struct Shown {
    std::string time, input, output;
};

void SetSizes(CNodeConfig& node, const Sizes& s)
{
    node.m_nPollInSize = s.pollIn;
    node.m_nPollOutSize = s.pollOut;
    node.m_nStrobeInSize = s.strobeIn;
    node.m_nCosInSize = s.cosIn;
    node.m_nCosOutSize = s.cosOut;
}

Shown Read(DialogScript& d)
{
    return { d.Text(IDC_SCAN_TIME), d.Text(IDC_TOTAL_INPUT), d.Text(IDC_TOTAL_OUTPUT) };
}

TEST(ScanIntervalFrameBitsTest, OneFrameUpToEightBytesThenSevenByteFragments)
{
    const std::pair<int, long long> cases[] = {
        { 0, 47 }, { 1, 55 }, { 7, 103 }, { 8, 111 }, { 9, 182 }, { 14, 222 }, { 15, 285 }, { 20, 325 },
        { 1000, 142 * 111 + 103 },
        // Sizes of a damaged file: no overflow.
        { -1, 39 }, { INT_MIN, 8LL * INT_MIN + 47 }, { INT_MAX, (INT_MAX / 7) * 111LL + 63 },
    };
    for (const auto& [bytes, bits] : cases)
        EXPECT_EQ(CScanIntervalDlg::FrameBits(bytes), bits) << bytes;
}

class ScanIntervalTest : public apptest::NodeCommandsTest {
protected:
    void SetUp() override
    {
        Start();
        m_pNet = &NewNetwork();
        m_pNet->m_nScannerAddress = 0;
        m_pNet->m_nodes[0].m_bInScanList = 1; // the scanner's own record never counts
        SetSizes(m_pNet->m_nodes[0], { 100, 100, 8, 8, 8 });
    }

    CNodeConfig& InScanList(int mac, const Sizes& sizes, int owner = 0)
    {
        CNodeConfig& node = m_pNet->m_nodes[mac];
        node.m_bInScanList = 1;
        node.m_nOwnerScanner = static_cast<BYTE>(owner);
        SetSizes(node, sizes);
        return node;
    }

    // Picks the rate (null: leaves the opening choice), presses "Caculate" and reads the three boxes.
    Shown Calculate(const char* rate)
    {
        Shown shown;
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            if (rate)
                d.Pick(IDC_BAUDRATE, rate);
            d.Click(IDC_CALCULATE);
        });
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            shown = Read(d);
            d.Ok();
        });
        CScanIntervalDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        return shown;
    }

    CNetworkConfig* m_pNet = nullptr;
};

TEST_F(ScanIntervalTest, TheTimeAndTotalsOfTheScanListNodes)
{
    struct Case {
        const char* name;
        const char* rate;
        Sizes sizes;
        const char* time;
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        { "poll 4/4 at 500k", "500Kbps", { 4, 4, 0, 0, 0 }, "0.598000", "4", "4" },
        { "poll in 20 at 125k", "125Kbps", { 20, 0, 0, 0, 0 }, "4.104000", "20", "0" },
        { "nothing at 10k: five empty frames", "10Kbps", { 0, 0, 0, 0, 0 }, "23.500002", "0", "0" },
        { "8 and 9 bytes at 500k", "500Kbps", { 8, 9, 0, 0, 0 }, "0.868000", "8", "9" },
        { "every connection at 1M", "1Mbps", { 1, 2, 3, 4, 5 }, "0.355000", "8", "7" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The enables do not matter: a node with none still counts.
        CNodeConfig& node = InScanList(5, c.sizes);
        node.m_bPolled = node.m_bStrobed = node.m_bCosCyclic = 0;
        const Shown shown = Calculate(c.rate);
        EXPECT_EQ(shown.time, c.time);
        EXPECT_EQ(shown.input, c.input);
        EXPECT_EQ(shown.output, c.output);
    }
    EXPECT_FALSE(apptest::Doc()->IsModified());
}

TEST_F(ScanIntervalTest, OnlyNodesOfSomeScanListCount)
{
    // A node in no list adds nothing, nor does the scanner's own record.
    SetSizes(m_pNet->m_nodes[9], { 4, 4, 0, 0, 0 });
    m_pNet->m_nodes[9].m_bPolled = 1;
    Shown shown = Calculate(nullptr);
    EXPECT_EQ(shown.time, "0.000000");
    EXPECT_EQ(shown.input, "0");
    EXPECT_EQ(shown.output, "0");

    // A node in another scanner's list of the same network counts.
    InScanList(12, { 4, 4, 0, 0, 0 }, 40);
    shown = Calculate(nullptr);
    EXPECT_EQ(shown.time, "0.598000");
    EXPECT_EQ(shown.input, "4");
    EXPECT_EQ(shown.output, "4");
}

// Opens at 500Kbps; without a selection the rate is 10 kbit/s.
TEST_F(ScanIntervalTest, OpensAt500KbpsAndWithoutASelectionCountsTenKbps)
{
    InScanList(3, { 0, 0, 0, 0, 0 });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_BAUDRATE), "500Kbps");
        EXPECT_EQ(::SendMessage(d.Item(IDC_BAUDRATE), CB_GETCOUNT, 0, 0), 8);
        EXPECT_EQ(d.Text(IDC_SCAN_TIME), "");
        ::SendMessage(d.Item(IDC_BAUDRATE), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        d.Click(IDC_CALCULATE);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_SCAN_TIME), "23.500002");
        d.Key("Esc");
    });
    CScanIntervalDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// "Caculate Time" of the Scanner Setting dialog: the calculation over the stored network; its OK stores nothing,
// in the network or in the setting dialog.
TEST_F(ScanIntervalTest, FromScannerSettingItStoresNothing)
{
    InScanList(5, { 4, 4, 0, 0, 0 });
    m_pNet->m_bExtBaudEnable = 1;
    m_pNet->m_nExtBaudIndex = 7;
    DialogScript::Expect("Scanner Setting", [](DialogScript& d) {
        d.Type(IDC_POLLED_INPUT_SIZE, "500"); // not confirmed: plays no part
        d.Click(IDC_CALCULATE);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Pick(IDC_BAUDRATE, "125Kbps");
        d.Click(IDC_CALCULATE);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_SCAN_TIME), "2.392000");
        EXPECT_EQ(d.Text(IDC_TOTAL_INPUT), "4");
        d.Ok();
    });
    DialogScript::Expect("Scanner Setting", [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_BAUDRATE), "1Mbps");
        EXPECT_EQ(d.Text(IDC_POLLED_INPUT_SIZE), "500");
        d.Cancel();
    });
    apptest::Frame()->SendMessage(WM_COMMAND, ID_NETWORK_SCANNER_SETTING);
    EXPECT_EQ(m_pNet->m_nExtBaudIndex, 7);
    EXPECT_EQ(m_pNet->m_nPolledInputSize, 8);
    EXPECT_EQ(m_pNet->m_nodes[5].m_nPollInSize, 4);
    EXPECT_FALSE(apptest::Doc()->IsModified());
}

// Opened from the Scanner Setting dialog, it answers the keyboard: Esc closes it, Enter then confirms the setting.
TEST_F(ScanIntervalTest, OpenedFromScannerSettingItAnswersTheKeyboard)
{
    DialogScript::Expect("Scanner Setting", [](DialogScript& d) {
        d.Type(IDC_PACKET_RATE, "90");
        d.Click(IDC_CALCULATE);
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(::GetActiveWindow(), d.Dialog());
        EXPECT_EQ(::GetParent(::GetFocus()), d.Dialog());
        d.Key("Esc");
    });
    DialogScript::Expect("Scanner Setting", [](DialogScript& d) { d.Key("Enter"); });
    apptest::Frame()->SendMessage(WM_COMMAND, ID_NETWORK_SCANNER_SETTING);
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    EXPECT_EQ(m_pNet->m_nExpectedPacketRate, 90);
}

// Networks of a damaged file compute without overflow, and in bounded time.
TEST(ScanIntervalEstimateTest, AbsurdNetworksComputeWithoutOverflow)
{
    auto net = std::make_unique<CNetworkConfig>();
    net->m_nScannerAddress = 200; // no node is the scanner's
    for (CNodeConfig& node : net->m_nodes) {
        node.m_bInScanList = 1;
        SetSizes(node, { 1000, 1000, 1000, 1000, 1000 });
    }
    CScanIntervalDlg::ScanEstimate e = CScanIntervalDlg::Estimate(*net, CScanIntervalDlg::BitRate(5));
    EXPECT_EQ(e.nInput, 64 * 3000);
    EXPECT_EQ(e.nOutput, 64 * 2000);
    EXPECT_NEAR(e.fTime, 64 * 5 * 15865 * 0.002, 1.0);

    for (CNodeConfig& node : net->m_nodes)
        SetSizes(node, { INT_MAX, INT_MIN, INT_MAX, -5, INT_MAX });
    e = CScanIntervalDlg::Estimate(*net, CScanIntervalDlg::BitRate(200));
    EXPECT_EQ(e.nInput, 64 * (2LL * INT_MAX - 5));
    EXPECT_EQ(e.nOutput, 64 * (static_cast<long long>(INT_MIN) + INT_MAX));
    EXPECT_TRUE(std::isfinite(e.fTime));
}

} // namespace
