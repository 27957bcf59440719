// The start-up merge of a host launch: the host's scanner modules brought into the networks and the Project List
// once, on the view's timer; and the address check before a download, as the Message Output window shows it.
#include "StartupFixture.h"

#include "afx/File.h"
#include "app/TessarinView.h"
#include "resources/resource.h"
#include "support/ListDump.h"
#include "support/MessageBoxScript.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/SourcePaths.h"
#include "support/TreeDump.h"
#include "support/VirtualClock.h"

#include <filesystem>
#include <memory>

namespace {

using namespace apptest;
using testsupport::MessageBoxScript;
using testsupport::VirtualClock;

// The cast is unchecked, so the program must be running with a CTessarinView active before a test
// calls this.
CTessarinView& View()
{
    return *static_cast<CTessarinView*>(Frame()->GetActiveView());
}

// Each network's data value is 256 + slot for the rack 1 networks used here: slot 2 gives 258,
// slot 10 gives 266.
std::string Tree()
{
    return testsupport::DumpTree(Frame()->m_treeProject.m_hWnd);
}

// A modular network with the defaults, at rack 1 and the slot.
std::unique_ptr<CNetworkConfig> Network(int slot, int remoteIoId = -1)
{
    // Start addresses are not set here, so they stay at the defaults: the tests below see
    // m_nSlaveOutStart 1500 and m_nSlaveInStart 1000 on a network that no module has touched.
    auto network = std::make_unique<CNetworkConfig>();
    CTessarinDoc::InitNetworkDefaults(network.get());
    network->m_nModel = 0;
    network->m_nSlot = static_cast<BYTE>(slot);
    network->m_nRemoteIoId = remoteIoId;
    network->m_nScannerMode = CNetworkConfig::Master;
    network->m_nScannerAddress = 0;
    network->m_strName.Format("Line %d", slot);
    return network;
}

// Only the fields that vary between tests are set; the others keep the defaults of
// HostModuleEntry.
HostModuleEntry Module(int slot, int syncId, int input, int output)
{
    HostModuleEntry module;
    module.nSlot = static_cast<BYTE>(slot);
    module.nSyncId = syncId;
    module.nInputStart = input;
    module.nOutputStart = output;
    // Model 0, mode 2, rack 1 and address -1 give the caption with "Unknown" for both mode and
    // node address, as the import from the ini builds it.
    module.strName = CTessarinDoc::FormatNetworkCaption(0, 2, 1, slot, -1);
    return module;
}

// Writes a project of the networks to a path below drive C:, as the program saves it.
void WriteProject(const std::string& relative, std::vector<std::unique_ptr<CNetworkConfig>> networks)
{
    // A temporary document is filled and stored before the program starts, so the launch reads a
    // real project file. ASSERT_TRUE returns from this function only, which is why the function
    // must be void.
    CTessarinDoc doc;
    for (auto& network : networks)
        doc.m_networks.push_back(network.release());
    // The selected network is a global rather than a member of this document, so it could still
    // hold an index left by an earlier test.
    g_selectedNetwork = 0;
    CFile file;
    ASSERT_TRUE(file.Open(DrivePath(relative).c_str(), CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&file, CArchive::store);
    doc.Serialize(ar);
    // The archive buffers its output, so it has to be closed, and thereby flushed, while the file
    // is still open.
    ar.Close();
    file.Close();
    // The unique_ptrs gave up their networks above, so from then on the document's own cleanup has
    // to deal with them.
    doc.DeleteAllNetworks();
}

// The file system library needs the real path, hence HostPath around the drive path that CFile
// takes directly. copy_file creates no folders, so the target's folder must exist already.
void WriteHostIni(const std::string& relative, const std::string& fixture)
{
    std::filesystem::copy_file(testsupport::FixturesDir() + "/host/" + fixture, HostPath(DrivePath(relative)),
        std::filesystem::copy_options::overwrite_existing);
}

// The tests that begin with StartEmpty let the timer's merge pass first and then call Merge by
// hand with their own modules; the others put files in place and let the timer do the work.
class HostMerge : public StartupTest {
protected:
    // A host launch with neither ini nor ".dev": the import on the first tick finds nothing.
    void StartEmpty()
    {
        // No file is written for this project name, so the program starts with no networks and no
        // host modules.
        ASSERT_TRUE(StartProgram(HostArguments(DrivePath("work\\line_a_b"))));
        testsupport::Pump();
        VirtualClock::Advance(100);
        // One pass proves that the timer's merge has already run, so it cannot interfere with the
        // merges a test starts itself.
        ASSERT_EQ(Doc()->m_nRefreshPasses, 1);
        // With the flag cleared, a later IsModified() tells only about the test's own merge.
        Doc()->SetModifiedFlag(FALSE);
    }
    void Merge(std::vector<HostModuleEntry> modules)
    {
        // The modules are stored in the document first, because the merge works on the document's
        // own lists and the tests compare against them afterwards.
        Doc()->m_hostModules = std::move(modules);
        View().MergeHostModules(Doc()->m_networks, Doc()->m_hostModules);
        testsupport::Pump();
    }
    // Ownership passes to the document, which holds raw pointers.
    void Add(std::unique_ptr<CNetworkConfig> network) { Doc()->m_networks.push_back(network.release()); }
    // at() throws on a bad index, so a missing network fails the test instead of reading beyond
    // the vector.
    CNetworkConfig& Net(size_t i) { return *Doc()->m_networks.at(i); }
};

TEST_F(HostMerge, AnEmptyProjectGetsANetworkForEachHostModule)
{
    StartEmpty();
    // Slot 5 comes before slot 2 on purpose: the networks must keep the order of the modules,
    // while the tree sorts them by slot.
    Merge({ Module(5, 9, 1000, 1500), Module(2, 4, 3000, 3500) });
    ASSERT_EQ(Doc()->m_networks.size(), 2u);
    const struct {
        int slot, remoteIoId, outStart, inStart;
    } expected[] = { { 5, 9, 1000, 1500 }, { 2, 4, 3000, 3500 } };
    for (size_t i = 0; i < 2; ++i) {
        const CNetworkConfig& net = Net(i);
        EXPECT_EQ(net.m_strName, Doc()->m_hostModules[i].strName);
        EXPECT_EQ(net.m_nModel, 0);
        EXPECT_EQ(net.m_nRack, 1);
        EXPECT_EQ(net.m_nSlot, expected[i].slot);
        EXPECT_EQ(net.m_nRemoteIoId, expected[i].remoteIoId);
        EXPECT_EQ(net.m_nScannerAddress, -1);
        EXPECT_EQ(net.m_nScannerMode, CNetworkConfig::Undecided);
        // The starts cross over: the host's input start goes to m_nSlaveOutStart and its output
        // start to m_nSlaveInStart. For slot 5 that is input 1000 and output 1500.
        EXPECT_EQ(net.m_nSlaveOutStart, expected[i].outStart);
        EXPECT_EQ(net.m_nSlaveInStart, expected[i].inStart);
        EXPECT_EQ(net.m_nHostMatch, 0);
    }
    EXPECT_EQ(g_selectedNetwork, 0);
    EXPECT_TRUE(Doc()->IsModified());
    // One pass came from StartEmpty and one from this merge.
    EXPECT_EQ(Doc()->m_nRefreshPasses, 2);
    EXPECT_EQ(Tree(), "Project List data=65535 image=0/0 [expanded,once]\n"
                      "  ZR40DNET-3C , Unknown , Rack 1 , Slot 2 , Node Address Unknown . data=258 image=1/1\n"
                      "  ZR40DNET-3C , Unknown , Rack 1 , Slot 5 , Node Address Unknown . data=261 image=1/1 "
                      "[selected]\n");
}

TEST_F(HostMerge, NetworksMoveByExportIdTakeTheHostsStartsOrLoseTheirModule)
{
    StartEmpty();
    Add(Network(2, 7));  // moves to the module with id 7 in slot 5
    Add(Network(8, 7));  // the same id again: stays, and no module is at slot 8
    Add(Network(3));     // no id: pairs with no module by id, none at slot 3
    Add(Network(10));    // a module at its slot: takes its id and starts
    // The module at slot 6 has id -1, and so does the network at slot 3. The two must not be
    // paired, because -1 means that there is no id.
    Merge({ Module(5, 7, 1000, 1500), Module(6, -1, 4000, 4500), Module(10, 4, 2000, 2500) });

    const struct {
        int slot, state, remoteIoId, outStart, inStart;
    } expected[] = {
        { 5, 0, 7, 1000, 1500 },
        { 8, 4, 7, 1500, 1000 },
        { 3, 4, -1, 1500, 1000 },
        { 10, 0, 4, 2000, 2500 },
        { 6, 0, -1, 4000, 4500 }, // the module at slot 6 had no network
    };
    // Four networks were added and one is created for slot 6, appended after the existing ones.
    ASSERT_EQ(Doc()->m_networks.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const CNetworkConfig& net = Net(i);
        EXPECT_EQ(net.m_nSlot, expected[i].slot) << i;
        // State 0 marks a network with a host module and 4 one without; the tree shows the latter
        // with image 9.
        EXPECT_EQ(net.m_nHostMatch, expected[i].state) << i;
        EXPECT_EQ(net.m_nRemoteIoId, expected[i].remoteIoId) << i;
        // The networks at slots 8 and 3 found no module and keep the default starts, 1500 and
        // 1000.
        EXPECT_EQ(net.m_nSlaveOutStart, expected[i].outStart) << i;
        EXPECT_EQ(net.m_nSlaveInStart, expected[i].inStart) << i;
    }
    EXPECT_EQ(Net(0).m_strName, CString("ZR40DNET-3C , Master , Rack 1 , Slot 5 , Node Address 0 ."));
    // A network without a module keeps its stored name, although the tree lists it under a
    // caption.
    EXPECT_EQ(Net(2).m_strName, CString("Line 3"));
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(g_selectedNetwork, 0);
    // In key order, network 0 selected; a network the host does not list shows image 9.
    EXPECT_EQ(Tree(), "Project List data=65535 image=0/0 [expanded,once]\n"
                      "  ZR40DNET-3C , Master , Rack 1 , Slot 3 , Node Address 0 . data=259 image=9/9\n"
                      "  ZR40DNET-3C , Master , Rack 1 , Slot 5 , Node Address 0 . data=261 image=1/1 [selected]\n"
                      "  ZR40DNET-3C , Unknown , Rack 1 , Slot 6 , Node Address Unknown . data=262 image=1/1\n"
                      "  ZR40DNET-3C , Master , Rack 1 , Slot 8 , Node Address 0 . data=264 image=9/9\n"
                      "  ZR40DNET-3C , Master , Rack 1 , Slot 10 , Node Address 0 . data=266 image=1/1\n");
}

TEST_F(HostMerge, NetworksWithoutAnIdOrSharingOneAreNotMovedOntoOneSlot)
{
    StartEmpty();
    Add(Network(2));
    Add(Network(3));
    Add(Network(4, 7));
    Add(Network(5, 7));
    // Two networks lack an id and two share id 7, while the modules offer one of each kind. Only
    // the first network with id 7 may move.
    Merge({ Module(6, -1, 100, 200), Module(7, 7, 300, 400) });
    ASSERT_EQ(Doc()->m_networks.size(), 5u);
    EXPECT_EQ(Net(0).m_nSlot, 2);
    EXPECT_EQ(Net(1).m_nSlot, 3);
    // The first holder of id 7 goes from slot 4 to slot 7; the second stays at slot 5.
    EXPECT_EQ(Net(2).m_nSlot, 7);
    EXPECT_EQ(Net(3).m_nSlot, 5);
    // The module without an id matches no network by id or by slot, so it gets a new one.
    EXPECT_EQ(Net(4).m_nSlot, 6);
}

TEST_F(HostMerge, WithoutHostModulesEveryNetworkLosesItsModuleAndIsListedOnce)
{
    StartEmpty();
    Add(Network(4));
    Add(Network(1));
    // An empty module list is still merged: each network is marked as having no module, which
    // counts as a change to the project.
    Merge({});
    EXPECT_EQ(Net(0).m_nHostMatch, 4);
    EXPECT_EQ(Net(1).m_nHostMatch, 4);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Tree(), "Project List data=65535 image=0/0 [expanded,once]\n"
                      "  ZR40DNET-3C , Master , Rack 1 , Slot 1 , Node Address 0 . data=257 image=9/9\n"
                      "  ZR40DNET-3C , Master , Rack 1 , Slot 4 , Node Address 0 . data=260 image=9/9 [selected]\n");

    // Networks that had lost their module already change nothing.
    Doc()->SetModifiedFlag(FALSE);
    // Both networks are in state 4 already, so this merge finds nothing to change and must leave
    // the flag alone.
    Merge({});
    EXPECT_FALSE(Doc()->IsModified());
}

// ---- on the virtual clock ----

// The canvas shows text at (x, y) as the view's font draws it in the header's colour on white.
bool CanvasShows(int x, int y, const CString& text)
{
    // The expected text is drawn into a memory bitmap and compared with the window pixel by pixel.
    // An empty text has no pixels to compare and would match anywhere.
    CTessarinView& view = View();
    CClientDC dc(&view);
    // The view's font must be selected before the text is measured, or the extent would belong to
    // the DC's default font.
    CFont* pOld = dc.SelectObject(&view.m_canvas.font);
    const CSize extent = dc.GetTextExtent(text);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    // The bitmap is made from the window's DC because a new memory DC holds a monochrome bitmap,
    // and one compatible with that would lose the colours.
    bitmap.CreateCompatibleBitmap(&dc, extent.cx, extent.cy);
    CBitmap* pOldBitmap = memory.SelectObject(&bitmap);
    CFont* pOldMemoryFont = memory.SelectObject(&view.m_canvas.font);
    memory.FillSolidRect(0, 0, extent.cx, extent.cy, RGB(255, 255, 255));
    memory.SetTextColor(RGB(3, 28, 248));
    memory.SetBkColor(RGB(255, 255, 255));
    memory.TextOut(0, 0, text);
    // Both loops test the flag, so the comparison stops at the first differing pixel.
    bool same = true;
    for (int row = 0; row < extent.cy && same; ++row)
        for (int col = 0; col < extent.cx && same; ++col)
            same = memory.GetPixel(col, row) == testsupport::ClientPixel(view.m_hWnd, x + col, y + row);
    // The old objects go back first, because a bitmap or font must not be destroyed while a DC
    // still has it selected.
    memory.SelectObject(pOldMemoryFont);
    memory.SelectObject(pOldBitmap);
    dc.SelectObject(pOld);
    return same;
}

TEST_F(HostMerge, AHostLaunchMergesTheHostsModulesIntoItsProjectOnceAfterAHundredMilliseconds)
{
    // The file's slots differ from the host's on purpose: one network has to be found by export
    // id, the other by slot.
    std::vector<std::unique_ptr<CNetworkConfig>> networks;
    networks.push_back(Network(7, 9)); // the host has export id 9 in slot 5
    networks.push_back(Network(2));    // the host has a module in slot 2
    WriteProject("work\\line.dev", std::move(networks));
    WriteHostIni("work\\line.ini", "two_scanners.ini");
    // The host's project line_01 leads the program to line.dev and line.ini in the same folder.
    ASSERT_TRUE(StartProgram(HostArguments(DrivePath("work\\line_01"))));
    testsupport::Pump();
    ASSERT_EQ(Doc()->m_networks.size(), 2u);
    // The load lists the project as the file has it; the merge lists it anew.
    EXPECT_EQ(Tree(), "Project List data=65535 image=0/0 [expanded,once]\n"
                      "  ZR40DNET-3C , Master , Rack 1 , Slot 7 , Node Address 0 . data=263 image=1/1 [selected]\n"
                      "  ZR40DNET-3C , Master , Rack 1 , Slot 2 , Node Address 0 . data=258 image=1/1\n");

    // Stopping one millisecond short shows that the merge waits for the full 100 ms and is not run
    // by the load.
    VirtualClock::Advance(99);
    EXPECT_EQ(Doc()->m_nRefreshPasses, 0);
    VirtualClock::Advance(1);
    EXPECT_EQ(Doc()->m_nRefreshPasses, 1);
    // Network 0 moved from slot 7 to the host's slot 5 by its export id; network 1 kept slot 2.
    EXPECT_EQ(Tree(), "Project List data=65535 image=0/0 [expanded,once]\n"
                      "  ZR40DNET-3C , Master , Rack 1 , Slot 2 , Node Address 0 . data=258 image=1/1\n"
                      "  ZR40DNET-3C , Master , Rack 1 , Slot 5 , Node Address 0 . data=261 image=1/1 [selected]\n");
    EXPECT_EQ(g_selectedNetwork, 0);
    const CString name = Doc()->m_networks[0]->m_strName;
    // The ini gives slot 5 input 1000 and output 1500, and the header must show them in that order
    // after the merge.
    EXPECT_TRUE(CanvasShows(20, 20, name + "The start input: D1000 , The start output: D1500 ."));
    // This is what the default starts saved in the file would show, so it catches a canvas not
    // redrawn after the merge. It also proves that the pixel comparison can fail.
    EXPECT_FALSE(CanvasShows(20, 20, name + "The start input: D1500 , The start output: D1000 ."));

    // Ten more timer periods pass without another refresh, so the merge happens once per launch.
    VirtualClock::Advance(1000);
    EXPECT_EQ(Doc()->m_nRefreshPasses, 1);
    EXPECT_EQ(Doc()->m_networks.size(), 2u);
}

TEST_F(HostMerge, AStandAloneStartNeverMerges)
{
    std::vector<std::unique_ptr<CNetworkConfig>> networks;
    networks.push_back(Network(7, 9));
    WriteProject("work\\line.dev", std::move(networks));
    WriteHostIni("work\\line.ini", "two_scanners.ini");
    // The project is passed by its file name, as a user would open it, although an ini with
    // modules lies beside it.
    ASSERT_TRUE(StartProgram({ DrivePath("work\\line.dev") }));
    testsupport::Pump();
    VirtualClock::Advance(1000);
    EXPECT_EQ(Doc()->m_nRefreshPasses, 0);
    EXPECT_TRUE(Doc()->m_hostModules.empty());
    // The ini has no module at slot 7, yet the state stays 0 because no merge has looked at this
    // network.
    EXPECT_EQ(Doc()->m_networks[0]->m_nHostMatch, 0);
}

// ---- the address check ----

// The Message Output lines without their time: "code | text", one a line.
std::string OutputRows()
{
    // Each row reads "time | code | text"; cutting after the first separator removes the time,
    // which would otherwise have to be known.
    std::string rows;
    for (const std::string& row : testsupport::ListRows(Frame()->m_listOutput.m_hWnd))
        rows += row.substr(row.find(" | ") + 3) + "\n";
    return rows;
}

TEST_F(HostMerge, TheAddressCheckEmptiesTheOutputAndReportsEachConflictWithOneBox)
{
    StartEmpty();
    // An older entry is put in first, so an empty list proves that the check clears the output
    // even when it has nothing to report.
    View().AddOutputMessage(3, "an older line");
    EXPECT_TRUE(View().CheckAddressConflicts(Doc()->m_networks, 1)); // no networks
    EXPECT_EQ(testsupport::ListRows(Frame()->m_listOutput.m_hWnd).size(), 0u);

    // Slot 2 writes its output to D1500 to D1504, where slot 4 also has its input, so the two
    // overlap. Slot 3 has a start of -1 and is reported as lacking an address, not as overlapping,
    // although its 1003 lies close to slot 2's 1000.
    Add(Network(2));
    Net(0).m_nSlaveOutStart = 1000;
    Net(0).m_nSlaveInStart = 1500;
    Add(Network(3));
    Net(1).m_nSlaveOutStart = 1003;
    Net(1).m_nSlaveInStart = -1;
    Add(Network(4));
    Net(2).m_nSlaveOutStart = 1500;
    Net(2).m_nSlaveInStart = 3000;
    View().AddOutputMessage(3, "an older line");
    // The user's answer must not alter the result. The second round also finds the same two rows
    // rather than four, because each check empties the output first.
    for (const int answer : { IDOK, IDCANCEL }) {
        MessageBoxScript::Expect(IDS_ADDRESS_CONFLICT, answer);
        EXPECT_FALSE(View().CheckAddressConflicts(Doc()->m_networks, 1));
        EXPECT_EQ(OutputRows(),
            "0 | Error:Address Conflict: Module(rack:1, slot:2) OutputAddress: D1500----D1504.Module(rack:1, slot:4) "
            "Input Address: D1500----D1504.\n"
            "1 | Error:Address Conflict: Module(rack:1, slot:3) has no input or output start address.\n");
    }
    EXPECT_EQ(MessageBoxScript::Shown().back().text,
        "Error on Input or Output Address. For the error message, see information output window! ");
    // The mask drops the icon and default button bits, leaving only the set of buttons to compare.
    EXPECT_EQ(MessageBoxScript::Shown().back().type & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));

    // The host's starts are checked first, and alone.
    Doc()->m_hostModules = { Module(2, 4, 1000, 1600), Module(3, 5, 1003, -1) };
    // Slot 2 has output start 1500 against the host's 1600, while slot 3 agrees with its module.
    // Only slot 2 is reported: the overlap and the missing address from before still exist but are
    // not reached.
    MessageBoxScript::Expect(IDS_HOST_ADDRESSES_DIFFER, IDOK);
    EXPECT_FALSE(View().CheckAddressConflicts(Doc()->m_networks, 1));
    EXPECT_EQ(OutputRows(), "0 | Error:Address Conflict: Module(rack:1,slot:2) is the same as that in ZEMPLORA.ZEMPLORA "
                            "Input Start:D1000,Output Start:D1600.\n");
    EXPECT_EQ(MessageBoxScript::Shown().back().text, "Warnning:The start input or output address is not  the same "
                                                     "as that in ZEMPLORA. For more information, see the output window!");

    // Network and module starts now agree for slots 2 and 3, and slot 4 moves to 5000 and 5500,
    // since its old 3000 would meet slot 3's new start.
    Net(0).m_nSlaveInStart = 1600;
    Net(1).m_nSlaveOutStart = 3000;
    Net(1).m_nSlaveInStart = 3500;
    Doc()->m_hostModules[1].nInputStart = 3000;
    Doc()->m_hostModules[1].nOutputStart = 3500;
    Net(2).m_nSlaveOutStart = 5000;
    Net(2).m_nSlaveInStart = 5500;
    // No message box is scripted here, as a clean result must not show one.
    EXPECT_TRUE(View().CheckAddressConflicts(Doc()->m_networks, 1));
    EXPECT_TRUE(testsupport::ListRows(Frame()->m_listOutput.m_hWnd).empty());
}

} // namespace
