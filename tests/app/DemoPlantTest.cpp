// kelvor's demo plant as a newcomer meets it: online on SIM-SYS-1, the master's network scanned and uploaded, then
// its scanner and its RTU adapter as the program shows them.
#include "OnlineFixture.h"

#include "model/NetworkConfig.h"
#include "online/ExplicitRequestBlock.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::DialogScript;
using testsupport::MessageBoxScript;

constexpr int kStationMac = 5;
constexpr int kRtuMac = 6;

class DemoPlantTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        for (const char* folder : { "zrrtuconf", "EDS", "ICON", "SYS" })
            testsupport::CopyIntoProgramFolder(std::string(VELTRANE_DATA_DIR) + "/" + folder, folder);
    }
    void TearDown() override
    {
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
        OnlineTest::TearDown();
    }
    // Online on the demo's system channel (station 0), the master's network browsed and its scan list uploaded.
    CNetworkConfig& MasterUploaded()
    {
        Start(nullptr, "0");
        GoOnline();
        EXPECT_EQ(Doc()->m_bOnline, 1);
        g_selectedNetwork = 0;
        Browse();
        // The selected network's master comes checked, as the user leaves it.
        DialogScript::Expect("Select Modules", [](DialogScript& d) { d.Click(IDOK); });
        ExpectProgress();
        Frame()->SendMessage(WM_COMMAND, ID_NETWORK_UPLOAD, 0);
        return *Doc()->m_networks[0];
    }
};

// After Upload the Modbus-code master is its family's scanner, which a double click opens, and its scan list holds the
// five nodes; the RTU adapter at MAC ID 6 matches its shipped EDS file, in the browse and in the uploaded scan list.
TEST_F(DemoPlantTest, TheUploadedMasterIsItsFamilysScannerAndTheRtuAdapterIsKnown)
{
    CNetworkConfig& net = MasterUploaded();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(net.m_nModel, 1) << "the small family's scanner";
    for (const int mac : { 2, 3, kStationMac, kRtuMac, 7 })
        EXPECT_EQ(net.m_nodes[mac].m_bInScanList, 1) << mac;
    const CNodeConfig& rtu = net.m_nodes[kRtuMac];
    EXPECT_EQ(rtu.m_nStatus, CNodeConfig::kStatusMatch);
    EXPECT_EQ(std::string(rtu.m_strName), "KMQRTU-DNET-LX");
    EXPECT_EQ(std::string(net.m_nodes[kStationMac].m_strName), "ZRRTU-DNET-3C");

    // What a double click on the master's icon asks before it opens the Scanner Module Configuration: the node at
    // the network's scanner address is a scanner of the network's own family, matched.
    ASSERT_GE(net.FindCanvasPosition(net.m_nScannerAddress), 0) << "the scanner is on the canvas";
    const CNodeConfig& scanner = net.m_nodes[net.m_nScannerAddress];
    EXPECT_EQ(scanner.m_bIsScanner, 1);
    EXPECT_EQ(scanner.m_nStatus, CNodeConfig::kStatusMatch);
    EXPECT_EQ(scanner.m_nProductCode, 64) << "the small family's scanner";
    MessageBoxScript::CheckAllAnswered();
}

} // namespace
