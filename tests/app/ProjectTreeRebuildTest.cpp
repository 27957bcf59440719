// Going online rebuilds the Project List against the scanner modules found in the PLC: the small family by unit,
// the modular family by rack and slot (and, launched by the host, against the host's hardware configuration).
#include "ProjectTreeFixture.h"

#include "app/TessarinView.h"

namespace {

using namespace apptest;

// Each test puts networks into the document or leaves it empty, hands the view a made-up list of
// modules found in the PLC, and checks the tree dump, the match states and the start registers
// that result. Networks are paired with found modules by key, which is the slot in the small
// family and rack * 256 + slot in the modular one. Several tests rebuild repeatedly on the same
// document, so later expectations depend on the networks, modes and counters the earlier passes
// left.
class ProjectTreeRebuildTest : public ProjectTreeTest {
protected:
    CTessarinView& View() { return *dynamic_cast<CTessarinView*>(Frame()->GetActiveView()); }

    // Family 0 is the small family and 1 the modular one, the reverse of m_nModel, where small is
    // 1. A found record reads slot, rack, address, mode, block CRC, with -1 for an unknown address
    // or mode. A nonzero adopt takes the PLC's values instead of only comparing them.
    void Rebuild(BYTE family, const std::vector<FoundModuleRecord>& found, int adopt)
    {
        View().RebuildProjectTree(family, found, adopt);
        testsupport::Pump();
    }

    // States come in document order, while the tree dump is in key order, so the two can read
    // differently. 0 is a match, 1 a difference, 2 no module found, 3 a module with unknown mode
    // or address, 4 a module the host does not list.
    std::vector<int> States()
    {
        std::vector<int> states;
        for (const CNetworkConfig* network : Document().m_networks)
            states.push_back(network->m_nHostMatch);
        return states;
    }
};

// 65535 is the root's own item data, well above the network keys used here, such as 512 for rack
// 2, slot 0.
constexpr const char* kRoot = "Project List data=65535 image=0/0 [expanded]\n";

TEST_F(ProjectTreeRebuildTest, AnEmptySmallFamilyProjectTakesTheUnitsFound)
{
    // Slots count from 0 and units from 1, so slot 1 is listed as UnitID 2.
    Rebuild(0, { { 1, 0, 5, 0, 0x1234 }, { 0, 0, 3, -1, 0x55 } }, 0);

    // Listed in key order; network 0 (unit 2) stays the selected one.
    EXPECT_EQ(Dump(),
        std::string(kRoot) + "  KMQDNET-LX , Unknown , UnitID 1 , Node Address 3 . data=0 image=8/8\n"
                             "  KMQDNET-LX , Master , UnitID 2 , Node Address 5 . data=1 image=4/4 [selected]\n");
    EXPECT_EQ(g_selectedNetwork, 0);
    EXPECT_EQ(States(), (std::vector<int> { 0, 3 }));
    EXPECT_TRUE(Document().IsModified());
    const CNetworkConfig& master = *Document().m_networks[0];
    const CNetworkConfig& unknown = *Document().m_networks[1];
    EXPECT_EQ(master.m_nModel, 1);
    EXPECT_EQ(master.m_nBlockCrc, 0x1234);
    EXPECT_EQ(std::string(master.m_strName), "KMQDNET-LX , Master , UnitID 2 , Node Address 5 .");
    // The unit-based starts replace the first ones.
    EXPECT_EQ(master.m_nSlaveInStart, 6787);
    // In the small family the output start lies 250 below the input start, and each further unit
    // adds 500. A master at slot 1 gets 6287 + 500 = 6787 and 6537; an unknown mode is placed like
    // a slave, from 6250.
    EXPECT_EQ(master.m_nSlaveOutStart, 6537);
    EXPECT_EQ(unknown.m_nSlaveInStart, 6250);
    EXPECT_EQ(unknown.m_nSlaveOutStart, 6000);

    // The canvas is repainted.
    RECT update {};
    ::ValidateRect(View().m_hWnd, nullptr);
    // Called without the helper, because pumping messages could paint the canvas and clear the
    // update region before it is checked. An empty found list must still repaint.
    View().RebuildProjectTree(0, {}, 0);
    EXPECT_TRUE(::GetUpdateRect(View().m_hWnd, &update, FALSE));
}

TEST_F(ProjectTreeRebuildTest, SmallFamilyNetworksAreComparedByUnitAndAdoptOnUpdate)
{
    AddNetwork(1, 0, 0, 0, 1);
    AddNetwork(1, 0, 1, 0, 2);
    AddNetwork(1, 0, 2, 0, 3);
    AddNetwork(1, 0, 3, 0, 4);
    g_selectedNetwork = 0;
    Fill();
    // The rack is not compared in the small family.
    const std::vector<FoundModuleRecord> found { { 0, 7, 1, 0, 0 }, { 1, 0, 2, 1, 0 }, { 3, 0, 4, -1, 0 },
        { 5, 0, 9, 0, 0x77 } };

    // Unit 1 matches despite rack 7, unit 2 differs in mode, unit 3 is not found, unit 4 has an
    // unknown mode, and unit 6 is new, so it is appended as network 4.
    Rebuild(0, found, 0);
    EXPECT_EQ(Dump(),
        std::string(kRoot) + "  KMQDNET-LX , Master , UnitID 1 , Node Address 1 . data=0 image=4/4 [selected]\n"
                             "  KMQDNET-LX , Master , UnitID 2 , Node Address 2 . data=1 image=5/5\n"
                             "  KMQDNET-LX , Master , UnitID 3 , Node Address 3 . data=2 image=6/6\n"
                             "  KMQDNET-LX , Master , UnitID 4 , Node Address 4 . data=3 image=8/8\n"
                             "  KMQDNET-LX , Master , UnitID 6 , Node Address 9 . data=5 image=4/4\n");
    EXPECT_EQ(States(), (std::vector<int> { 0, 1, 2, 3, 0 }));
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(Document().m_networks[4]->m_nBlockCrc, 0x77);
    EXPECT_EQ(Document().m_networks[4]->m_nSlaveInStart, 8787);

    // Update: the PLC's mode and address are taken, even an unknown one.
    Rebuild(0, found, 1);
    EXPECT_EQ(Dump(),
        std::string(kRoot) + "  KMQDNET-LX , Master , UnitID 1 , Node Address 1 . data=0 image=4/4 [selected]\n"
                             "  KMQDNET-LX , Slave , UnitID 2 , Node Address 2 . data=1 image=4/4\n"
                             "  KMQDNET-LX , Master , UnitID 3 , Node Address 3 . data=2 image=6/6\n"
                             "  KMQDNET-LX , Unknown , UnitID 4 , Node Address 4 . data=3 image=8/8\n"
                             "  KMQDNET-LX , Master , UnitID 6 , Node Address 9 . data=5 image=4/4\n");
    // Adopting settles only the difference at unit 2. Unit 3 has no module to adopt from, and unit
    // 4 stays at 3 because the adopted mode is itself unknown.
    EXPECT_EQ(States(), (std::vector<int> { 0, 0, 2, 3, 0 }));
    EXPECT_EQ(std::string(Document().m_networks[1]->m_strName), "KMQDNET-LX , Slave , UnitID 2 , Node Address 2 .");
    EXPECT_EQ(Document().m_networks[1]->m_nSlaveInStart, 6750); // the starts follow the new role

    // An empty found list leaves every network without its module.
    Rebuild(0, {}, 0);
    // Networks without a module stay in the document, including the one an earlier rebuild added.
    EXPECT_EQ(States(), (std::vector<int> { 2, 2, 2, 2, 2 }));
}

TEST_F(ProjectTreeRebuildTest, AnOldFileTakesThePlcsValuesOnce)
{
    AddNetwork(1, 0, 0, 0, 1);
    g_selectedNetwork = 0;
    Fill();
    // The value 1 makes the next rebuild adopt even with adopt 0. That pass raises it to 2, so
    // address 8 below is only compared with 6 and gives state 1.
    Document().m_nOldFileLoaded = 1;
    Rebuild(0, { { 0, 0, 6, 1, 0 } }, 0);
    EXPECT_EQ(Document().m_nOldFileLoaded, 2);
    EXPECT_EQ(Document().m_networks[0]->m_nScannerAddress, 6);
    EXPECT_EQ(States(), (std::vector<int> { 0 }));

    Rebuild(0, { { 0, 0, 8, 1, 0 } }, 0);
    EXPECT_EQ(Document().m_networks[0]->m_nScannerAddress, 6);
    EXPECT_EQ(States(), (std::vector<int> { 1 }));
}

TEST_F(ProjectTreeRebuildTest, ModularNetworksAreComparedByRackAndSlot)
{
    AddNetwork(0, 1, 0, 0, 1);
    AddNetwork(0, 1, 1, 0, 2);
    AddNetwork(0, 1, 2, 0, 3);
    AddNetwork(0, 2, 0, 0, 4);
    g_selectedNetwork = 1;
    Fill();
    AddNetwork(0, 1, 9, 0, 5);
    Writer().InsertNetworkItem(0, 0, 1, 9, 5, 1, 0);
    // The insert above was told to select the first network, which moves the selection to 0, so it
    // is set back to 1.
    g_selectedNetwork = 1;
    // Each network takes 1000 registers, with its output start 500 above its input start. Network
    // 0 ends at 2000 and network 1 begins at 3000, leaving exactly one free block.
    const int starts[] = { 1000, 3000, 4000, 5000, 6000 };
    for (int i = 0; i < 5; ++i) {
        Document().m_networks[i]->m_nSlaveInStart = starts[i];
        Document().m_networks[i]->m_nSlaveOutStart = starts[i] + 500;
    }

    Rebuild(1, { { 0, 1, 1, 0, 0 }, { 1, 1, 2, 1, 0 }, { 2, 1, -1, 0, 0 }, { 4, 1, 7, 0, 0 } }, 0);
    EXPECT_EQ(Dump(),
        std::string(kRoot) + "  ZR40DNET-3C , Master , Rack 1 , Slot 0 , Node Address 1 . data=256 image=1/1\n"
                             "  ZR40DNET-3C , Master , Rack 1 , Slot 1 , Node Address 2 . data=257 image=2/2 [selected]\n"
                             "  ZR40DNET-3C , Master , Rack 1 , Slot 2 , Node Address 3 . data=258 image=7/7\n"
                             "  ZR40DNET-3C , Master , Rack 1 , Slot 4 , Node Address 7 . data=260 image=1/1\n"
                             "  ZR40DNET-3C , Master , Rack 1 , Slot 9 , Node Address 5 . data=265 image=3/3\n"
                             "  ZR40DNET-3C , Master , Rack 2 , Slot 0 , Node Address 4 . data=512 image=3/3\n");
    // Rack 2, slot 0 and rack 1, slot 9 are networks 3 and 4 and were not found; the new slot 4
    // comes last here but fourth in the tree.
    EXPECT_EQ(States(), (std::vector<int> { 0, 1, 3, 2, 2, 0 }));
    EXPECT_TRUE(Document().IsModified());
    // The new network takes the first free block: between the ones at 1000 and 3000.
    EXPECT_EQ(Document().m_networks[5]->m_nSlaveInStart, 2000);
    EXPECT_EQ(Document().m_networks[5]->m_nSlaveOutStart, 2500);

    // Cleared so that the modified flag checked below can only come from the adopting pass.
    Document().SetModifiedFlag(FALSE);
    Rebuild(1, { { 0, 1, 1, 0, 0 }, { 1, 1, 2, 1, 0 }, { 2, 1, -1, 0, 0 }, { 4, 1, 7, 0, 0 } }, 1);
    EXPECT_EQ(States(), (std::vector<int> { 0, 0, 3, 2, 2, 0 }));
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(std::string(Document().m_networks[1]->m_strName),
        "ZR40DNET-3C , Slave , Rack 1 , Slot 1 , Node Address 2 .");
    // An unknown address is taken too, and leaves the network unknown.
    EXPECT_EQ(Document().m_networks[2]->m_nScannerAddress, -1);
}

TEST_F(ProjectTreeRebuildTest, LaunchedByTheHostAModuleTheHostDoesNotListKeepsItsMark)
{
    HostLaunchInfo.launchedByHost = 1;
    HostModuleEntry listed;
    listed.nSlot = 2;
    // The host lists slots 2 and 6 but not 4.
    Document().m_hostModules = { listed };
    listed.nSlot = 6;
    Document().m_hostModules.push_back(listed);

    Rebuild(1, { { 2, 1, 1, 0, 0 }, { 4, 1, 2, 1, 0 }, { 6, 1, 3, -1, 0 } }, 0);
    EXPECT_EQ(Dump(),
        std::string(kRoot) + "  ZR40DNET-3C , Master , Rack 1 , Slot 2 , Node Address 1 . data=258 image=1/1 [selected]\n"
                             "  ZR40DNET-3C , Slave , Rack 1 , Slot 4 , Node Address 2 . data=260 image=9/9\n"
                             "  ZR40DNET-3C , Unknown , Rack 1 , Slot 6 , Node Address 3 . data=262 image=7/7\n");
    // Slot 4 gets state 4 although its mode and address are known, while slot 6 is listed and gets
    // 3 for its unknown mode.
    EXPECT_EQ(States(), (std::vector<int> { 0, 4, 3 }));
    EXPECT_EQ(g_selectedNetwork, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Document().m_networks[i]->m_nSlaveInStart, 1000 * (i + 1));
        EXPECT_EQ(Document().m_networks[i]->m_nSlaveOutStart, 1000 * (i + 1) + 500);
    }

    // The first rebuild after the host's merge adopts; the unlisted scanner keeps state 4 whatever the PLC says.
    Document().m_nRefreshPasses = 1;
    Document().SetModifiedFlag(FALSE);
    // Adopt is 0, yet slot 2 becomes a slave because the pass counter is 1. Slot 4 keeps address 2
    // though the PLC reports 9, and slot 6, now not found, gets 2.
    Rebuild(1, { { 2, 1, 1, 1, 0 }, { 4, 1, 9, 0, 0 } }, 0);
    EXPECT_EQ(Document().m_nRefreshPasses, 2);
    EXPECT_EQ(States(), (std::vector<int> { 0, 4, 2 }));
    EXPECT_EQ(Document().m_networks[0]->m_nScannerMode, 1);
    EXPECT_EQ(Document().m_networks[1]->m_nScannerAddress, 2);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(Dump(),
        std::string(kRoot) + "  ZR40DNET-3C , Slave , Rack 1 , Slot 2 , Node Address 1 . data=258 image=1/1 [selected]\n"
                             "  ZR40DNET-3C , Slave , Rack 1 , Slot 4 , Node Address 2 . data=260 image=9/9\n"
                             "  ZR40DNET-3C , Unknown , Rack 1 , Slot 6 , Node Address 3 . data=262 image=3/3\n");

    // Later passes compare again.
    Rebuild(1, { { 2, 1, 1, 0, 0 }, { 4, 1, 9, 0, 0 }, { 6, 1, 3, 0, 0 } }, 0);
    // Slot 2 is still the adopted slave, so the PLC's master now counts as a difference. Slot 6
    // differs too: its own mode is unknown and the PLC's is known.
    EXPECT_EQ(States(), (std::vector<int> { 1, 4, 1 }));
}

} // namespace
