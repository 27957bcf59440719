// The Project List as the document and the view write it: captions, the fill after a load (and its pending path
// through the frame's timer), one appended item, the relabelling in key order, and the D-register starts of new
// networks.
#include "ProjectTreeFixture.h"

#include "support/VirtualClock.h"

#include <memory>

namespace {

using namespace apptest;

TEST(ProjectTreeCaption, PiecesByModelModeAndAddress)
{
    struct Case {
        int model, mode, rack, slot, address;
        BOOL fillRules;
        const char* caption;
    } cases[] = {
        { 0, 0, 1, 3, 0, FALSE, "ZR40DNET-3C , Master , Rack 1 , Slot 3 , Node Address 0 ." },
        { 0, 1, 2, 11, 63, FALSE, "ZR40DNET-3C , Slave , Rack 2 , Slot 11 , Node Address 63 ." },
        { 1, 2, 0, 0, -1, FALSE, "KMQDNET-LX , Unknown , UnitID 1 , Node Address Unknown ." },
        { 1, 255, 0, 2, 5, FALSE, "KMQDNET-LX , Unknown , UnitID 3 , Node Address 5 ." },
        // The fill's own rules: always rack 1, no model text for an unknown model.
        { 0, 0, 2, 3, 0, TRUE, "ZR40DNET-3C , Master , Rack 1 , Slot 3 , Node Address 0 ." },
        { -1, 1, 0, 0, 4, TRUE, " , Slave , UnitID 1 , Node Address 4 ." },
        { 1, 1, 0, 0, -1, TRUE, "KMQDNET-LX , Slave , UnitID 1 , Node Address Unknown ." },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(CTessarinDoc::FormatNetworkCaption(c.model, c.mode, c.rack, c.slot, c.address,
                      c.fillRules)),
            c.caption);
    }
}

TEST(ProjectTreeImages, ByModelAndStateAndByTheProjectsFamily)
{
    // model, state, the image of an appended item, the image of a relabelled item in a project of that family
    const int table[][4] = { { 0, 0, 1, 1 }, { 0, 1, 2, 2 }, { 0, 2, 3, 3 }, { 0, 3, 7, 7 }, { 0, 4, 9, 9 },
        { 0, 6, 9, 1 }, { 1, 0, 4, 4 }, { 1, 1, 5, 5 }, { 1, 2, 6, 6 }, { 1, 3, 8, 8 }, { 1, 4, 8, 4 },
        { 1, -1, 8, 4 } };
    for (const auto& row : table) {
        EXPECT_EQ(CProjectTree::ItemImage(row[0], row[1]), row[2]) << row[0] << "/" << row[1];
        EXPECT_EQ(CProjectTree::FamilyImage(row[0], row[1]), row[3]) << row[0] << "/" << row[1];
    }
}

TEST_F(ProjectTreeTest, OpeningAProjectFillsTheListInListOrderWithRackOne)
{
    AddNetwork(0, 2, 3, 0, 0);
    AddNetwork(0, 1, 1, 1, 7);
    g_selectedNetwork = 1;
    const std::string path = DrivePath("work\\two.tzd");
    ASSERT_TRUE(Document().OnSaveDocument(path.c_str()));
    ASSERT_NE(theApp.OpenDocumentFile(path.c_str()), nullptr);
    testsupport::Pump();

    EXPECT_EQ(Dump(),
        "Project List data=65535 image=0/0 [expanded]\n"
        "  ZR40DNET-3C , Master , Rack 1 , Slot 3 , Node Address 0 . data=515 image=1/1\n"
        "  ZR40DNET-3C , Slave , Rack 1 , Slot 1 , Node Address 7 . data=257 image=1/1 [selected]\n");
    EXPECT_EQ(g_selectedNetwork, 1);
}

TEST_F(ProjectTreeTest, TheFillShowsThreeStatesPerFamilyAlsoAfterAHostLoad)
{
    AddNetwork(0, 1, 0, 0, 1, 1);
    AddNetwork(0, 1, 1, 0, 2, 3);
    AddNetwork(1, 0, 0, 1, 3, 0);
    AddNetwork(1, 0, 1, 0, 4, 2);
    AddNetwork(7, 0, 2, 0, 5, 4);
    g_selectedNetwork = -1;
    Fill();
    EXPECT_EQ(Dump(),
        "Project List data=65535 image=0/0 [expanded]\n"
        "  ZR40DNET-3C , Master , Rack 1 , Slot 0 , Node Address 1 . data=256 image=2/2\n"
        "  ZR40DNET-3C , Master , Rack 1 , Slot 1 , Node Address 2 . data=257 image=3/3\n"
        "  KMQDNET-LX , Slave , UnitID 1 , Node Address 3 . data=0 image=4/4\n"
        "  KMQDNET-LX , Master , UnitID 2 , Node Address 4 . data=1 image=6/6\n"
        "   , Master , UnitID 3 , Node Address 5 . data=2 image=6/6\n");

    // A load in a host launch lists its networks too: the host's merge lists them anew when it runs.
    const std::string before = Dump();
    AddNetwork(0, 1, 5, 0, 1);
    Document().FillProjectTree(1);
    EXPECT_EQ(Dump(), before + "  ZR40DNET-3C , Master , Rack 1 , Slot 5 , Node Address 1 . data=261 image=1/1\n");
}

TEST_F(ProjectTreeTest, AFillBeforeTheTreeExistsWaitsForTheFramesTimer)
{
    AddNetwork(0, 1, 4, 0, 9);
    g_selectedNetwork = 0;
    // The tree is not there while it answers to another id.
    Tree().SetDlgCtrlID(1);
    Document().FillProjectTree(0);
    Tree().SetDlgCtrlID(IDC_TREE_PROJECT);
    EXPECT_EQ(Document().m_bProjectListFillPending, 1);
    EXPECT_EQ(Tree().GetCount(), 1u);

    testsupport::VirtualClock::Advance(100);
    testsupport::Pump();
    EXPECT_EQ(Dump(),
        "Project List data=65535 image=0/0 [expanded]\n"
        "  ZR40DNET-3C , Master , Rack 1 , Slot 4 , Node Address 9 . data=260 image=1/1 [selected]\n");
    EXPECT_EQ(Document().m_bProjectListFillPending, 0);

    // The timer has stopped: a later request stays pending.
    Document().m_bProjectListFillPending = 1;
    AddNetwork(0, 1, 5, 0, 9);
    testsupport::VirtualClock::Advance(500);
    testsupport::Pump();
    EXPECT_EQ(Tree().GetCount(), 2u);
}

TEST_F(ProjectTreeTest, AnAppendedItemSelectsTheLastOrTheFirstNetwork)
{
    Fill();
    CNetworkConfig& first = AddNetwork(0, 1, 2, 0, 0);
    Document().m_nNewDocumentState = -1;
    Writer().InsertNetworkItem(0, 0, 1, 2, 0, 0, 0);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(g_selectedNetwork, 0);

    Document().SetModifiedFlag(FALSE);
    AddNetwork(0, 3, 4, 1, 5);
    Writer().InsertNetworkItem(0, 1, 3, 4, 5, 0, 2);
    EXPECT_EQ(g_selectedNetwork, 1);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(Dump(),
        "Project List data=65535 image=0/0 [expanded]\n"
        "  ZR40DNET-3C , Master , Rack 1 , Slot 2 , Node Address 0 . data=258 image=1/1\n"
        "  ZR40DNET-3C , Slave , Rack 3 , Slot 4 , Node Address 5 . data=772 image=3/3 [selected]\n");

    // selectFirst: network 0, and the document is not modified by the insert.
    Document().SetModifiedFlag(FALSE);
    AddNetwork(1, 0, 0, 0, -1);
    Writer().InsertNetworkItem(1, 0, 0, 0, -1, 1, 3);
    EXPECT_EQ(g_selectedNetwork, 0);
    EXPECT_FALSE(Document().IsModified());
    EXPECT_EQ(Tree().GetItemData(Tree().GetSelectedItem()), CTessarinDoc::ProjectTreeKey(first));
    EXPECT_EQ(std::string(Tree().GetItemText(Tree().GetSelectedItem())),
        "ZR40DNET-3C , Master , Rack 1 , Slot 2 , Node Address 0 .");

    // Outside a new document's first work the insert leaves the flag alone.
    Document().m_nNewDocumentState = 1;
    Writer().InsertNetworkItem(0, 0, 1, 9, 0, 0, 0);
    EXPECT_FALSE(Document().IsModified());
}

TEST_F(ProjectTreeTest, RelabellingReadsInKeyOrderAndFollowsAMovedNetwork)
{
    Fill();
    AddNetwork(0, 1, 5, 0, 0);
    Writer().InsertNetworkItem(0, 0, 1, 5, 0, 0, 0);
    AddNetwork(0, 1, 2, 1, 4);
    Writer().InsertNetworkItem(0, 1, 1, 2, 4, 0, 0);
    Writer().SelectNetworkItem(0);
    EXPECT_EQ(Dump(),
        "Project List data=65535 image=0/0 [expanded]\n"
        "  ZR40DNET-3C , Slave , Rack 1 , Slot 2 , Node Address 4 . data=258 image=1/1\n"
        "  ZR40DNET-3C , Master , Rack 1 , Slot 5 , Node Address 0 . data=261 image=1/1 [selected]\n");
    EXPECT_EQ(::GetFocus(), Tree().m_hWnd);

    // Network 0 moves to slot 9, as its Properties do: its item takes the new key and caption.
    Document().m_networks[0]->m_nSlot = 9;
    Document().m_networks[0]->m_nHostMatch = 4;
    Writer().SelectNetworkItem(0);
    EXPECT_EQ(Dump(),
        "Project List data=65535 image=0/0 [expanded]\n"
        "  ZR40DNET-3C , Slave , Rack 1 , Slot 2 , Node Address 4 . data=258 image=1/1\n"
        "  ZR40DNET-3C , Master , Rack 1 , Slot 9 , Node Address 0 . data=265 image=9/9 [selected]\n");

    // An index outside the list changes nothing.
    const std::string before = Dump();
    Document().m_networks[1]->m_nSlot = 1;
    Writer().SelectNetworkItem(2);
    Writer().SelectNetworkItem(-1);
    EXPECT_EQ(Dump(), before);
}

TEST_F(ProjectTreeTest, TreesThatDisagreeWithTheDocumentAreRelabelledAsFarAsTheyGo)
{
    // Two networks with one key: both records come from the first; the first item with the key is selected.
    AddNetwork(0, 1, 3, 0, 1);
    AddNetwork(0, 1, 3, 1, 2);
    Fill();
    Writer().SelectNetworkItem(1);
    EXPECT_EQ(Dump(),
        "Project List data=65535 image=0/0 [expanded]\n"
        "  ZR40DNET-3C , Master , Rack 1 , Slot 3 , Node Address 1 . data=259 image=1/1 [selected]\n"
        "  ZR40DNET-3C , Master , Rack 1 , Slot 3 , Node Address 1 . data=259 image=1/1\n");

    // More networks than items, and a tree without its root.
    AddNetwork(0, 1, 1, 0, 1);
    Writer().SelectNetworkItem(2);
    EXPECT_EQ(Tree().GetCount(), 3u);
    Tree().DeleteAllItems();
    Writer().SelectNetworkItem(0);
    Writer().InsertNetworkItem(0, 0, 1, 1, 1, 0, 0);
    EXPECT_EQ(Tree().GetItemData(Tree().GetRootItem()), CTessarinDoc::kProjectRootKey);
    EXPECT_EQ(Tree().GetCount(), 2u);
}

TEST(ProjectTreeStartAddress, ModularGapsAndSmallFamilyUnits)
{
    std::vector<CNetworkConfig*> list;
    EXPECT_EQ(CProjectTree::NextStartAddress(list), 1000);

    auto networks = std::make_unique<CNetworkConfig[]>(3);
    CNetworkConfig& a = networks[0];
    CNetworkConfig& b = networks[1];
    CNetworkConfig& c = networks[2];
    // Two fresh modular networks, each given the start and the start + 500.
    for (CNetworkConfig* n : { &a, &b }) {
        n->m_nModel = 0;
        n->m_nSlaveInStart = CProjectTree::NextStartAddress(list);
        n->m_nSlaveOutStart = n->m_nSlaveInStart + 500;
        list.push_back(n);
    }
    EXPECT_EQ(a.m_nSlaveInStart, 1000);
    EXPECT_EQ(a.m_nSlaveOutStart, 1500);
    EXPECT_EQ(b.m_nSlaveInStart, 2000);
    EXPECT_EQ(b.m_nSlaveOutStart, 2500);
    EXPECT_EQ(CProjectTree::NextStartAddress(list), 3000);

    // A gap of 1000 registers is reused; a smaller one is not.
    b.m_nSlaveInStart = 3000;
    b.m_nSlaveOutStart = 3500;
    EXPECT_EQ(CProjectTree::NextStartAddress(list), 2000);
    b.m_nSlaveInStart = 2999;
    EXPECT_EQ(CProjectTree::NextStartAddress(list), 4000);
    // Starting below the end of the one before counts as a gap.
    b.m_nSlaveInStart = 1200;
    EXPECT_EQ(CProjectTree::NextStartAddress(list), 2000);

    // The small family: every network's starts from its unit and mode.
    a.m_nModel = 1;
    a.m_nSlot = 2;
    a.m_nScannerMode = CNetworkConfig::Master;
    b.m_nSlot = 0;
    b.m_nScannerMode = CNetworkConfig::Slave;
    c.m_nSlot = 1;
    c.m_nScannerMode = CNetworkConfig::Undetermined;
    list.push_back(&c);
    EXPECT_EQ(CProjectTree::NextStartAddress(list), 0);
    EXPECT_EQ(a.m_nSlaveInStart, 7287);
    EXPECT_EQ(a.m_nSlaveOutStart, 7037);
    EXPECT_EQ(b.m_nSlaveInStart, 6250);
    EXPECT_EQ(b.m_nSlaveOutStart, 6000);
    EXPECT_EQ(c.m_nSlaveInStart, 6750);
    EXPECT_EQ(c.m_nSlaveOutStart, 6500);
}

} // namespace
