// The project document: network deletion, captions, the new-document path with its host title and Project List
// request, and the host-name rule.
#include "DocumentApp.h"
#include "ModelTestSupport.h"
#include "afx/TreeCtrl.h"
#include "devices/DevicesTestSupport.h"
#include "model/HostLaunchInfo.h"
#include "model/HostProjectName.h"
#include "model/TessarinDoc.h"
#include "resources/resource.h"
#include "support/Harness.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using modeltest::CDocumentApp;
using modeltest::NewNetwork;
using modeltest::SetHostLaunch;

namespace {

// The names come back in list order, so one comparison shows both which network was deleted and
// that the others kept their places.
std::vector<std::string> Names(const CTessarinDoc& doc)
{
    std::vector<std::string> names;
    for (const CNetworkConfig* pNetwork : doc.m_networks)
        names.emplace_back(pNetwork->m_strName);
    return names;
}

// A serial module in every station's first slot, so a network that is not released shows as a leak.
void GiveSerialModules(CNetworkConfig& network)
{
    for (CNodeConfig& node : network.m_nodes) {
        // The id and the configuration are set together to make a consistent serial module; the
        // record owns the configuration through pSerial, so it goes when the network is destroyed.
        node.m_station.modules[0].nConfigModuleId = CIoModuleRecord::kSerialModuleId;
        node.m_station.modules[0].pSerial = std::make_unique<CSerialModuleConfig>();
    }
}

} // namespace

// These rows never delete the only network of a list; that case also resets the project and has
// its own test below.
TEST(DocumentDeleteNetwork, IndexChecksSelectionAndOrder)
{
    struct Row {
        const char* what;
        int count;
        int selection;
        int index;
        int result;
        std::vector<std::string> names;
        int selectionAfter;
    };
    // The empty list is tested before the range: index 5 there returns 1, while index 3 of 3
    // returns 0 and deletes nothing, so 0 does not prove a deletion. After a deletion the
    // selection steps down by one, as from 3 to 2, but 0 stays 0 and -1 stays -1.
    const std::vector<Row> rows = {
        { "index -1", 3, 1, -1, 0, { "N0", "N1", "N2" }, 1 },
        { "index = count", 3, 1, 3, 0, { "N0", "N1", "N2" }, 1 },
        { "empty list, index 0", 0, -1, 0, 1, {}, -1 },
        { "empty list, index 5", 0, -1, 5, 1, {}, -1 },
        { "selection 0, index 0", 3, 0, 0, 0, { "N1", "N2" }, 0 },
        { "selection 3", 5, 3, 3, 0, { "N0", "N1", "N2", "N4" }, 2 },
        { "last of several", 3, 2, 2, 0, { "N0", "N1" }, 1 },
        { "no selection stays none", 2, -1, 1, 0, { "N0" }, -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CTessarinDoc doc;
        for (int i = 0; i < row.count; ++i) {
            // The document takes over the new network and is responsible for releasing it, either
            // in DeleteNetwork or when it is destroyed at the end of the row.
            doc.m_networks.push_back(NewNetwork(("N" + std::to_string(i)).c_str()));
            GiveSerialModules(*doc.m_networks.back());
        }
        // This must follow the construction of the document, because the constructor sets the
        // global selection to -1.
        g_selectedNetwork = row.selection;
        EXPECT_EQ(doc.DeleteNetwork(row.index), row.result);
        EXPECT_EQ(Names(doc), row.names);
        EXPECT_EQ(g_selectedNetwork, row.selectionAfter);
        // Deleting a network does not set the modified flag by itself.
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST(DocumentDeleteNetwork, DeletingTheOnlyNetworkLeavesWhatFileNewLeaves)
{
    // The host record is global and may hold a name from an earlier test; it has to be cleared
    // before Start, whose first new document could take its title from it.
    SetHostLaunch(0, "");
    CDocumentApp app;
    ASSERT_TRUE(app.Start());
    CTessarinDoc* doc = app.Doc();
    ASSERT_NE(doc, nullptr);
    // The rate before any settings file is installed, so that the later 115200 can only come from
    // reading the settings again.
    EXPECT_EQ(doc->m_comm.m_nBaudRate, 9600);

    doc->m_networks.push_back(NewNetwork("only"));
    GiveSerialModules(*doc->m_networks.back());
    g_selectedNetwork = 0;
    const std::string path = devicestest::Install("work/line.tzd", "");
    // SetPathName also makes the file name the document title, which is why "line.tzd" is expected
    // at the end. FALSE keeps the path out of the recent file list.
    doc->SetPathName(path.c_str(), FALSE);
    doc->SetModifiedFlag(TRUE);
    // The members get values other than their fresh ones, so that each reset, or the lack of one,
    // can be seen.
    doc->m_bOnline = 1;
    doc->m_bCommandFamily = 1;
    doc->m_nMaxNodeAddress = 12;
    doc->m_nInterfaceType = 2;
    // The defaults are read again: a settings file written after start-up is what the fresh project gets.
    devicestest::Install("SYS/comcfg.ini", "[com config info]\r\nbdRate=5\r\n");

    // Removing the last network empties the list and also clears the path, the modified flag and
    // the online state, as File New does.
    EXPECT_EQ(doc->DeleteNetwork(0), 0);
    EXPECT_TRUE(doc->m_networks.empty());
    EXPECT_EQ(g_selectedNetwork, -1);
    EXPECT_EQ(std::string(doc->GetPathName()), "");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_comm.m_nBaudRate, 115200);
    EXPECT_EQ(doc->m_bOnline, 0);
    EXPECT_EQ(doc->m_bCommandFamily, 0);
    EXPECT_EQ(doc->m_nMaxNodeAddress, 0);
    // The interface type survives: it keeps the 2 set above and does not return to the 100 a new
    // document starts with.
    EXPECT_EQ(doc->m_nInterfaceType, 2);
    // The state was 1 after start-up; -1 is what a later File New leaves too.
    EXPECT_EQ(doc->m_nNewDocumentState, -1);
    // The template is not involved: the title stays the file's.
    EXPECT_EQ(std::string(doc->GetTitle()), "line.tzd");
}

TEST(DocumentDeleteAllNetworks, ReleasesEveryNetworkAndTheSelection)
{
    CTessarinDoc doc;
    for (const char* name : { "A", "B", "C" }) {
        doc.m_networks.push_back(NewNetwork(name));
        GiveSerialModules(*doc.m_networks.back());
    }
    g_selectedNetwork = 2;
    // The selection goes straight to -1 here, not down by one as with a single deletion.
    doc.DeleteAllNetworks();
    EXPECT_TRUE(doc.m_networks.empty());
    EXPECT_EQ(g_selectedNetwork, -1);
}

TEST(DocumentCaption, ModelModePositionAndAddress)
{
    struct Row {
        int model;
        int mode;
        int rack;
        int slot;
        int address;
        const char* caption;
    };
    // Model 0 prints rack and slot; the other values, -1 included, print a UnitID of slot + 1.
    // Slot 255 must give 256, so the sum may not be done in a BYTE. Mode 0 is Master, 1 is Slave,
    // the rest Unknown. Address 0 is a real address and only -1 prints as Unknown.
    const Row rows[] = {
        { 0, 0, 1, 3, 0, "ZR40DNET-3C , Master , Rack 1 , Slot 3 , Node Address 0 ." },
        { 1, 255, 0, 0, -1, "KMQDNET-LX , Unknown , UnitID 1 , Node Address Unknown ." },
        { 0, 1, 0, 11, 63, "ZR40DNET-3C , Slave , Rack 0 , Slot 11 , Node Address 63 ." },
        { 1, 2, 0, 4, 5, "KMQDNET-LX , Unknown , UnitID 5 , Node Address 5 ." },
        { -1, 1, 2, 255, -1, "KMQDNET-LX , Slave , UnitID 256 , Node Address Unknown ." },
    };
    CTessarinDoc doc;
    modeltest::GarbageBacked<CNetworkConfig> network;
    CTessarinDoc::InitNetworkDefaults(network.get());
    // One network serves all rows. Each row sets all five members that vary in the caption, so
    // nothing carries over from the row before.
    for (const Row& row : rows) {
        network->m_nModel = row.model;
        network->m_nScannerMode = static_cast<BYTE>(row.mode);
        network->m_nRack = static_cast<BYTE>(row.rack);
        network->m_nSlot = static_cast<BYTE>(row.slot);
        network->m_nScannerAddress = row.address;
        EXPECT_EQ(std::string(doc.GetNetworkCaption(network.get())), row.caption);
    }
    // A null network gives an empty caption, so callers need not check first.
    EXPECT_EQ(std::string(doc.GetNetworkCaption(nullptr)), "");
}

TEST(DocumentNew, ConstructionAndTheFirstNewDocument)
{
    // Any value but -1 would do; it shows that constructing a document resets the global
    // selection.
    g_selectedNetwork = 4;
    CTessarinDoc doc;
    EXPECT_EQ(g_selectedNetwork, -1);
    modeltest::ExpectMembers({
        { "m_nNewDocumentState", modeltest::Text(doc.m_nNewDocumentState), "0" },
        { "m_bProjectListFillPending", modeltest::Text(doc.m_bProjectListFillPending), "0" },
        { "m_nOldFileLoaded", modeltest::Text(doc.m_nOldFileLoaded), "0" },
        { "m_nRefreshPasses", modeltest::Text(doc.m_nRefreshPasses), "0" },
        { "m_nInterfaceType", modeltest::Text(doc.m_nInterfaceType), "100" },
    });

    // A nonzero value in each member makes the reset visible, since the constructor may already
    // have left them at 0.
    doc.m_bOnline = doc.m_bOnlineAlt = doc.m_bCommandFamily = doc.m_nRequestSeq = doc.m_nMaxNodeAddress = 7;
    doc.m_networks.push_back(NewNetwork("old"));
    g_selectedNetwork = 0;
    // Called directly, without an application or a main window. The state moves from 0 to 1, the
    // old network is released, and the interface type stays at 100.
    ASSERT_TRUE(doc.OnNewDocument());
    modeltest::ExpectMembers({
        { "m_strProduct", modeltest::Text(doc.m_strProduct), "\"Veltrane\"" },
        { "m_dwVersion", modeltest::Text(doc.m_dwVersion), modeltest::Text(0x20121205) },
        { "m_bOnline", modeltest::Text(doc.m_bOnline), "0" },
        { "m_bOnlineAlt", modeltest::Text(doc.m_bOnlineAlt), "0" },
        { "m_bCommandFamily", modeltest::Text(doc.m_bCommandFamily), "0" },
        { "m_nRequestSeq", modeltest::Text(doc.m_nRequestSeq), "0" },
        { "m_nMaxNodeAddress", modeltest::Text(doc.m_nMaxNodeAddress), "0" },
        { "networks", modeltest::Text(static_cast<long long>(doc.m_networks.size())), "0" },
        { "g_selectedNetwork", modeltest::Text(g_selectedNetwork), "-1" },
        { "m_nNewDocumentState", modeltest::Text(doc.m_nNewDocumentState), "1" },
        { "m_nInterfaceType", modeltest::Text(doc.m_nInterfaceType), "100" },
    });
}

TEST(DocumentNew, LaterNewDocumentsAskForTheProjectListThroughTheFramework)
{
    SetHostLaunch(0, "");
    CDocumentApp app;
    ASSERT_TRUE(app.Start());
    CTessarinDoc* doc = app.Doc();
    ASSERT_NE(doc, nullptr);
    // Start has already run the first new document, so the state is 1 before any command is sent.
    EXPECT_EQ(doc->m_nNewDocumentState, 1);
    EXPECT_EQ(doc->m_bProjectListFillPending, 0); // no main window yet at start-up
    EXPECT_EQ(std::string(doc->GetTitle()), "Untitled");

    // The command goes through the framework, which reuses the one document object, so doc remains
    // valid and its members can be read afterwards.
    app.Command(ID_FILE_NEW);
    EXPECT_EQ(doc->m_nNewDocumentState, -1);
    EXPECT_EQ(doc->m_bProjectListFillPending, 1); // the frame has no Project List
    // A further File New leaves the state at -1; it is a marker and does not count down.
    app.Command(ID_FILE_NEW);
    EXPECT_EQ(doc->m_nNewDocumentState, -1);
}

TEST(DocumentNew, FillProjectTreeWaitsOnlyWhileThereIsNoTree)
{
    SetHostLaunch(0, "");
    // Created before the application starts, so there is no main window to search and the request
    // can only be recorded as pending.
    CTessarinDoc orphan;
    orphan.FillProjectTree(0); // no main window yet: its frame fills the list once it exists
    EXPECT_EQ(orphan.m_bProjectListFillPending, 1);

    CDocumentApp app;
    ASSERT_TRUE(app.Start());
    CTessarinDoc* doc = app.Doc();
    doc->FillProjectTree(1); // a host launch's load waits for the tree as well
    EXPECT_EQ(doc->m_bProjectListFillPending, 1);

    // The tree deep inside the frame (on a docking bar's tab) is found.
    CWnd bar;
    // The tree is a grandchild of the main window: bar is the frame's child and tree is bar's. A
    // search of direct children only would miss it.
    ASSERT_TRUE(bar.Create(nullptr, "bar", WS_CHILD, CRect(0, 0, 100, 100), AfxGetMainWnd(), 100));
    CTreeCtrl tree;
    // IDC_TREE_PROJECT is what identifies the control, so the tree must be created with this id to
    // be found.
    ASSERT_TRUE(tree.Create(WS_CHILD, CRect(0, 0, 50, 50), &bar, IDC_TREE_PROJECT));
    // Finding the tree clears the request that the call above left pending.
    doc->FillProjectTree(0);
    EXPECT_EQ(doc->m_bProjectListFillPending, 0);
    // With the tree gone, the next call must set the flag again, which fails if the document holds
    // on to a window found earlier.
    tree.DestroyWindow();
    doc->FillProjectTree(0);
    EXPECT_EQ(doc->m_bProjectListFillPending, 1);
    bar.DestroyWindow();
}

TEST(DocumentNew, HostTitleComesFromTheLastComponentOfTheHostName)
{
    struct Row {
        int launchedByHost;
        const char* projectName;
        const char* title;
    };
    // The title is the last path component up to its first underscore: "line_a_b" gives "line".
    // The underscore in "my_dir" does not count, so "C:\my_dir\line" has nothing to cut and stays
    // "Untitled", as does any name when the host did not launch the program.
    const Row rows[] = {
        { 1, "C:\\work\\line_a_b", "line" },
        { 1, "C:\\my_dir\\line_a_b", "line" },
        { 1, "C:\\my_dir\\line", "Untitled" },
        { 1, "/work/line_a_b", "line" },
        { 1, "line_a", "line" },
        { 0, "C:\\work\\line_a_b", "Untitled" },
    };
    // Start-up runs without a host name, so the titles below come from the File New commands
    // alone.
    SetHostLaunch(0, "");
    CDocumentApp app;
    ASSERT_TRUE(app.Start());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.projectName);
        SetHostLaunch(row.launchedByHost, row.projectName);
        // The same application runs through all rows, so an "Untitled" row after a "line" row also
        // proves that the old title is dropped.
        app.Command(ID_FILE_NEW);
        EXPECT_EQ(std::string(app.Doc()->GetTitle()), row.title);
    }
}

TEST(HostProjectName, CutsTheLastComponentAtItsFirstOrLastUnderscore)
{
    struct Row {
        const char* name;
        const char* first;
        const char* last;
    };
    // The result keeps the directory and loses only the tail of the last component. In
    // "C:\a_b/c\line_x" both slash kinds separate, so the underscore in "a_b" is ignored, and with
    // one underscore left both cuts agree. A name without an underscore in its last component
    // gives an empty string, not the whole name.
    const Row rows[] = {
        { "C:\\work\\line_a_b", "C:\\work\\line", "C:\\work\\line_a" },
        { "C:\\my_dir\\line_a_b", "C:\\my_dir\\line", "C:\\my_dir\\line_a" },
        { "C:\\my_dir\\line", "", "" },
        { "/work/line_a_b", "/work/line", "/work/line_a" },
        { "C:\\a_b/c\\line_x", "C:\\a_b/c\\line", "C:\\a_b/c\\line" },
        { "line_a", "line", "line" },
        { "", "", "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The second argument picks the underscore: FALSE cuts at the first, TRUE at the last.
        EXPECT_EQ(std::string(CutHostProjectName(row.name, FALSE)), row.first);
        EXPECT_EQ(std::string(CutHostProjectName(row.name, TRUE)), row.last);
    }
    // Null is treated like an empty name.
    EXPECT_EQ(std::string(CutHostProjectName(nullptr, TRUE)), "");
}

TEST(HostProjectName, IniPathIsTheTrimmedNameBeforeTheLastUnderscore)
{
    // The second row shows the order: cutting first leaves "  C:\work\line a ", and trimming then
    // removes the blanks at both ends. Trimming only before the cut would give "line a .ini". A
    // name that cannot be cut gives an empty path and not a bare ".ini".
    const std::pair<const char*, const char*> rows[] = {
        { "C:\\work\\line_a_b", "C:\\work\\line_a.ini" },
        { "  C:\\work\\line a _b", "C:\\work\\line a.ini" },
        { "C:\\my_dir\\line", "" },
    };
    CTessarinDoc doc;
    for (const auto& [name, path] : rows) {
        // The path is worked out from the global record on each call, so one document can serve
        // all rows.
        SetHostLaunch(1, name);
        EXPECT_EQ(std::string(doc.GetHostIniPath()), path) << name;
    }
    // A name that fills the whole record without a terminator is read up to the record's end.
    HostLaunchInfo = {};
    // The record is filled directly, because a name passed as a C string would bring its
    // terminator along.
    std::memset(HostLaunchInfo.projectName, 'x', sizeof HostLaunchInfo.projectName);
    // The cut falls at index 100, so exactly the 100 characters before it remain, and the x's
    // after it show that the search for the underscore ran over the full name.
    HostLaunchInfo.projectName[100] = '_';
    EXPECT_EQ(std::string(doc.GetHostIniPath()), std::string(100, 'x') + ".ini");
}
