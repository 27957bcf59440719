// The RTU Configuration dialog in the running program: an RTU adapter node at MAC ID 6 of the selected network,
// opened as its opener opens it (node address, the node's block copied in).
#pragma once

#include "app/StartupFixture.h"
#include "model/NetworkConfig.h"
#include "model/NodeConfig.h"
#include "online/ExplicitRequestBlock.h"
#include "rtu/RtuConfigDlg.h"
#include "support/DialogScript.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"

#include <memory>

namespace rtutest {

constexpr BYTE kRtuMac = 6;
constexpr const char* kRtuCaption = "RTU Configuration";

class RtuConfigTest : public apptest::StartupTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(apptest::StartProgram());
        testsupport::VirtualClock::Advance(2100); // the splash has had its time
        testsupport::Pump();
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
        g_selectedNetwork = 0;
        if (apptest::Doc()->m_networks.empty()) {
            auto network = std::make_unique<CNetworkConfig>();
            network->SetHeadDefaults();
            network->SetScannerDefaults();
            for (CNodeConfig& node : network->m_nodes)
                node.SetDefaults();
            apptest::Doc()->m_networks.push_back(network.release()); // the document owns its networks
        }
        ASSERT_NE(apptest::Doc()->GetNetwork(0), nullptr);
        SetRevision(1, 3);
        Node().m_nProductCode = CNodeConfig::kProductRtuAdapter;
    }
    void TearDown() override
    {
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
        apptest::StartupTest::TearDown();
    }
    static CNodeConfig& Node() { return *apptest::Doc()->GetNetwork(0)->GetNode(kRtuMac); }
    static void SetRevision(BYTE major, BYTE minor)
    {
        Node().m_nMajorRev = major;
        Node().m_nMinorRev = minor;
    }
    static void SetOnline(BYTE first, BYTE second = 0)
    {
        apptest::Doc()->m_bOnline = first;
        apptest::Doc()->m_bOnlineAlt = second;
    }
    // Station s (0-based) of the node's gateway enabled with read and write links of these lengths.
    static void EnableStation(int s, std::initializer_list<int> reads, std::initializer_list<int> writes = {})
    {
        CModbusGatewayStation& station = Node().m_rtu.gateway.stations[s];
        station.bEnable = 1;
        station.nReadLinks = static_cast<int>(reads.size());
        station.nWriteLinks = static_cast<int>(writes.size());
        int i = 0;
        for (int length : reads)
            station.readLinks[i++].nLength = static_cast<BYTE>(length);
        i = 0;
        for (int length : writes)
            station.writeLinks[i++].nLength = static_cast<BYTE>(length);
        Node().m_rtu.gateway.nSpare = 0;
        for (int k = 0; k < 8; ++k)
            Node().m_rtu.gateway.nSpare += Node().m_rtu.gateway.stations[k].bEnable ? 1 : 0;
    }
    std::unique_ptr<CRtuConfigDlg> MakeDialog()
    {
        auto dlg = std::make_unique<CRtuConfigDlg>(apptest::Frame());
        dlg->m_nMacId = kRtuMac;
        dlg->SetFromConfig(Node().m_rtu);
        return dlg;
    }
};

} // namespace rtutest
