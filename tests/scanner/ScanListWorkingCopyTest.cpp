// The scan list's placement without a window: the tables a network's scanner gets, first fit of whole nodes,
// removal, a node's rows, placement at a named register, and project files whose stored ranges cannot be kept.
#include "afx/afx.h"

#include "model/NetworkConfig.h"
#include "resources/resource.h"
#include "scanner/ScanListWorkingCopy.h"
#include "ScanNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace scantest;

// What a dialog would show: both tables' rows, both node lists, the messages and the selection events.
struct Recorder : ScanListObserver {
    // Indexed by ScanTable. Row i of a table is element i, so the vector's size doubles as the
    // number of rows announced so far.
    std::vector<std::string> labels[2];
    // Sized to 1000 up front so that a text can be stored by row number without growing. A row
    // that never got a text reads as "", the same as a row whose text was cleared.
    std::vector<std::string> texts[2] { std::vector<std::string>(1000), std::vector<std::string>(1000) };
    // Indexed by ScanNodeList. Node numbers stay in the order they arrived, so comparing a list
    // also checks its order.
    std::vector<BYTE> lists[2];
    std::vector<UINT> messageIds;
    std::vector<std::string> messages;
    std::vector<std::string> events;

    // Rows have to arrive in ascending order from 0 without gaps: the new row's number must equal
    // the count of labels already held for that table.
    void OnTableRow(ScanTable t, int row, const CString& label) override
    {
        EXPECT_EQ(row, static_cast<int>(labels[t].size()));
        labels[t].push_back(static_cast<LPCTSTR>(label));
    }
    void OnRowText(ScanTable t, int row, const CString& text) override
    {
        // A failed ASSERT returns from the function, so a bad row is reported without indexing
        // outside the 1000 texts. The upper bound is the number of rows announced, 980 or 380 in
        // these tests, not the size of the storage.
        ASSERT_GE(row, 0);
        ASSERT_LT(row, static_cast<int>(labels[t].size())) << "a row past the table";
        texts[t][row] = static_cast<LPCTSTR>(text);
    }
    void OnNodeListed(ScanNodeList list, BYTE n) override { lists[list].push_back(n); }
    // The argument names the destination; the source is the other of the two lists. A moved node
    // goes to the end of its new list.
    void OnNodeMoved(BYTE n, ScanNodeList list) override
    {
        auto& from = lists[list == kAvailableNodes ? kScanListNodes : kAvailableNodes];
        const auto it = std::find(from.begin(), from.end(), n);
        // Returns before the erase below, which is undefined for end().
        ASSERT_NE(it, from.end()) << "node " << int(n) << " moved from a list that does not hold it";
        from.erase(it);
        lists[list].push_back(n);
    }
    void OnMessage(UINT id, const CString& text) override
    {
        messageIds.push_back(id);
        messages.push_back(static_cast<LPCTSTR>(text));
    }
    // Deselecting, selecting and scrolling share one event list, so that a test can check their
    // order across both tables.
    void OnRowsDeselected() override { events.push_back("deselect"); }
    void OnRowsSelected(ScanTable t, int first, int count) override
    {
        events.push_back((t == kInputTable ? "select in " : "select out ") + std::to_string(first) + "+"
            + std::to_string(count));
    }
    void OnEnsureVisible(ScanTable t, int row) override
    {
        events.push_back((t == kInputTable ? "show in " : "show out ") + std::to_string(row));
    }
};

// A node the project file stores in this scanner's list, with its Poll input at a given start.
void StoreInScanList(CNodeConfig& node, int pollInStart)
{
    // Only the Poll input start is set here. A node that also has a Strobe input needs that start
    // set by the caller. The owner has to be kScanner, since a node of another scanner shows in
    // neither list.
    node.m_bInScanList = 1;
    node.m_nOwnerScanner = kScanner;
    node.m_nPollInStart = pollInStart;
}

// The working copy as the view fills it before the dialog opens.
std::unique_ptr<ScanListWorkingCopy> Load(const CNetworkConfig& network)
{
    // This only fills the copy. Labels, node lists and the check of stored ranges come with the
    // BuildTables call that follows in the tests, with the same network.
    auto w = std::make_unique<ScanListWorkingCopy>();
    FillFrom(*w, network);
    return w;
}

// The taken bytes of a committed table as ranges "a-b", for short comparisons.
std::string Taken(const ScanListWorkingCopy& w, ScanTable t)
{
    // Bytes 0, 1, 2, 4 and 5 taken give "0-2 4-5", a single byte b gives "b-b", and an empty table
    // gives "". Neighbouring nodes merge into one range, so the text shows which bytes are
    // occupied but not by whom.
    std::string out;
    for (int b = 0; b < 1000; ++b) {
        if (!w.m_committed[t][b])
            continue;
        int e = b;
        // The bound is tested before the element is read, so a range that ends at byte 999 does
        // not read past the array.
        while (e + 1 < 1000 && w.m_committed[t][e + 1])
            ++e;
        out += (out.empty() ? "" : " ") + std::to_string(b) + "-" + std::to_string(e);
        // Goes on behind the range. The loop's own increment then skips byte e + 1, which is
        // already known to be free or past the end.
        b = e;
    }
    return out;
}

// The vector is taken by value so that callers can pass a braced list and data() yields a writable
// pointer. The result is the number of nodes that were really added, which can be less than the
// number passed.
int Add(ScanListWorkingCopy& w, Recorder& r, std::vector<BYTE> nodes)
{
    return w.AddNodes(nodes.data(), static_cast<int>(nodes.size()), r);
}

void Remove(ScanListWorkingCopy& w, Recorder& r, std::vector<BYTE> nodes)
{
    w.RemoveNodes(nodes.data(), static_cast<int>(nodes.size()), r);
}

// The input table is labelled from the network's slave-out start and device, the output table from
// the other pair. Two rows make one register, high byte first. On product 66 the first five
// registers are skipped: 1500 + 5 = 1505 heads the table, and 980 rows are 490 registers, so the
// last is 1505 + 489 = 1994. Product 64 skips none: 380 rows end at 1500 + 189 = 1689.
TEST(ScanListWorkingCopyTest, TablesFollowTheScannerAndTheRegisterNamesAreCrossed)
{
    const struct {
        int product, model, device;
        size_t rows;
        const char *inFirst, *inSecond, *inLast, *outFirst;
    } cases[] = {
        { 66, 0, 0, 980, "D1505_H", "D1505_L", "D1994_L", "D1005_H" },
        { 64, 1, 0, 380, "D1500_H", "D1500_L", "D1689_L", "D1000_H" },
        { 64, 1, -1, 380, "1500_H", "1500_L", "1689_L", "D1000_H" }, // the input table's combo without selection
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        // A new network's starts: Master->Slave 1500 heads the input table, Master<-Slave 1000 the output table.
        auto network = MakeNetwork(c.product, c.model);
        // The -1 of the last case becomes 255 in the BYTE. Only the input table's labels lose
        // their letter; the output table has its own device and keeps the D.
        network->m_nSlaveOutDevice = static_cast<BYTE>(c.device);
        auto w = Load(*network);
        Recorder r;
        w->BuildTables(*network, r);
        EXPECT_EQ(w->m_nTableSize[kInputTable], c.rows);
        EXPECT_EQ(w->m_nTableSize[kOutputTable], c.rows);
        ASSERT_EQ(r.labels[kInputTable].size(), c.rows);
        ASSERT_EQ(r.labels[kOutputTable].size(), c.rows);
        EXPECT_EQ(r.labels[kInputTable][0], c.inFirst);
        EXPECT_EQ(r.labels[kInputTable][1], c.inSecond);
        EXPECT_EQ(r.labels[kInputTable].back(), c.inLast);
        EXPECT_EQ(r.labels[kOutputTable][0], c.outFirst);
    }
}

// RowLabel needs no BuildTables call, just the model, the starts and the devices. Row 3 is the low
// byte of the second register: 2147483647 + 5 + 1 = 2147483653, which does not fit in 32 bits. Row
// 0 of the output table gives -2147483648 + 5 = -2147483643, without a letter for device 3.
TEST(ScanListWorkingCopyTest, LabelsOfStartsNearTheIntegerLimitsDoNotOverflow)
{
    ScanListWorkingCopy w;
    w.m_nModel = 0;
    w.m_nOutStart = INT_MAX;
    w.m_nInStart = INT_MIN;
    w.m_nInDevice = 3;
    EXPECT_EQ(w.RowLabel(kInputTable, 3), "D2147483653_L");
    EXPECT_EQ(w.RowLabel(kOutputTable, 0), "-2147483643_H");
}

// Starts are even, so 3 bytes at 0-2 push the next node to byte 4. The limits are exact: 2 + 978
// fills the 980 input bytes and 979 is one too many; 254 + 126 fills the 380 output bytes and 127
// is one too many. A connection that is disabled or has size 0 takes no bytes, yet its node still
// joins the list.
TEST(ScanListWorkingCopyTest, FirstFitPlacesEachConnectionAtTheLowestFreeEvenByte)
{
    const struct {
        const char* name;
        int product, model;
        std::vector<NodeSpec> nodes; // added one by one, each by its own Add
        const char *input, *output;  // committed bytes afterwards
        UINT message;                // of the last Add, 0 none
    } cases[] = {
        { "poll 4 in, 2 out", 66, 0, { { 1, 1, 0, 0, 4, 2, 0, 0, 0 } }, "0-3", "0-1", 0 },
        { "3 bytes leave byte 3 free", 66, 0, { { 1, 1, 0, 0, 3, 0, 0, 0, 0 }, { 2, 1, 0, 0, 2, 0, 0, 0, 0 } },
            "0-2 4-5", "", 0 },
        { "strobe after its own poll", 66, 0, { { 1, 1, 1, 0, 4, 0, 2, 0, 0 } }, "0-5", "", 0 },
        { "input to the last byte", 66, 0, { { 1, 1, 0, 0, 2, 0, 0, 0, 0 }, { 2, 1, 0, 0, 978, 0, 0, 0, 0 } },
            "0-979", "", 0 },
        { "input one byte too many", 66, 0, { { 1, 1, 0, 0, 2, 0, 0, 0, 0 }, { 2, 1, 0, 0, 979, 0, 0, 0, 0 } },
            "0-1", "", 61478 },
        { "output to the last byte", 64, 1, { { 1, 1, 0, 0, 0, 254, 0, 0, 0 }, { 2, 0, 0, 1, 0, 0, 0, 0, 126 } },
            "", "0-379", 0 },
        { "output one byte too many", 64, 1, { { 1, 1, 0, 0, 0, 254, 0, 0, 0 }, { 2, 0, 0, 1, 0, 0, 0, 0, 127 } },
            "", "0-253", 61479 },
        { "all zero or disabled", 66, 0, { { 1, 1, 0, 0, 0, 0, 8, 6, 6 } }, "", "", 0 },
        { "cos output while poll is off", 66, 0, { { 1, 0, 0, 1, 0, 0, 0, 2, 6 } }, "0-1", "0-5", 0 },
        { "a 490-word node on the modular scanner", 66, 0, { { 1, 1, 0, 0, 980, 980, 0, 0, 0 } }, "0-979", "0-979",
            0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto network = MakeNetwork(c.product, c.model);
        for (const NodeSpec& s : c.nodes)
            AddNode(*network, s);
        auto w = Load(*network);
        Recorder r;
        w->BuildTables(*network, r);
        // One Add per node, so that a refused node leaves the earlier ones committed and the
        // message can only come from the node that did not fit.
        for (const NodeSpec& s : c.nodes)
            Add(*w, r, { s.mac });
        EXPECT_EQ(Taken(*w, kInputTable), c.input);
        EXPECT_EQ(Taken(*w, kOutputTable), c.output);
        // Compares the whole list, so a message from an Add that should have succeeded fails the
        // case too.
        EXPECT_EQ(r.messageIds, c.message ? std::vector<UINT> { c.message } : std::vector<UINT> {});
        const BYTE first = c.nodes.front().mac;
        EXPECT_EQ(w->m_inScanList[first], 1);
        EXPECT_EQ(w->m_entries[first].nOwnerScanner, kScanner);
    }
}

// Both nodes go in with one call, and node 7 continues behind node 3. Node 3 takes input bytes 0-3
// for Poll, 4-5 for Strobe and 6-7 for COS/CC; node 7 takes byte 8. In the output table node 3's
// Poll has 0-1 and node 7, whose Poll is off, gets its COS output at 2-5.
TEST(ScanListWorkingCopyTest, AddedNodesShowTheirRowsAndStarts)
{
    auto network = MakeNetwork(66, 0);
    CNodeConfig& a = AddNode(*network, { 3, 1, 1, 1, 4, 2, 2, 2, 6 });
    // Changes the tag of the COS/CC rows from [COS] to [CC]; the placement is the same for both.
    a.m_bCyclic = 1;
    // A start that first fit would not choose here, so that an unwanted placement of the COS/CC
    // output would show.
    a.m_nCosOutStart = 77;
    AddNode(*network, { 7, 0, 0, 1, 0, 0, 0, 1, 4 });
    auto w = Load(*network);
    Recorder r;
    w->BuildTables(*network, r);
    EXPECT_EQ(r.lists[kAvailableNodes], (std::vector<BYTE> { 3, 7 }));
    EXPECT_EQ(Add(*w, r, { 3, 7 }), 2);
    EXPECT_EQ(r.lists[kScanListNodes], (std::vector<BYTE> { 3, 7 }));
    EXPECT_TRUE(r.lists[kAvailableNodes].empty());
    const CScanListEntry& e3 = w->m_entries[3];
    EXPECT_EQ(e3.nPollInStart, 0);
    EXPECT_EQ(e3.nStrobeInStart, 4);
    EXPECT_EQ(e3.nCosInStart, 6);
    EXPECT_EQ(e3.nPollOutStart, 0);
    EXPECT_EQ(e3.nCosOutStart, 77) << "COS/CC output does not count while Poll is on";
    const CScanListEntry& e7 = w->m_entries[7];
    EXPECT_EQ(e7.nCosInStart, 8);
    EXPECT_EQ(e7.nCosOutStart, 2);
    EXPECT_EQ(r.texts[kInputTable][3], "[Poll]03-Node3");
    EXPECT_EQ(r.texts[kInputTable][5], "[Strobe]03-Node3");
    EXPECT_EQ(r.texts[kInputTable][7], "[CC]03-Node3");
    EXPECT_EQ(r.texts[kInputTable][8], "[COS]07-Node7");
    EXPECT_EQ(r.texts[kInputTable][9], "");
    EXPECT_EQ(r.texts[kOutputTable][5], "[COS]07-Node7");
    EXPECT_EQ(r.texts[kOutputTable][6], "");
}

// Placement is tried on the working table and reaches the committed one only when the whole node
// fits. Node 1 holds bytes 0-199. Node 2's Poll input would take 200-299, but its Strobe input
// would then need 300-399 of a 380-byte table. The call ends there, so node 3 is not tried
// although its 2 bytes would fit.
TEST(ScanListWorkingCopyTest, AnAddStopsAtTheFirstNodeThatDoesNotFitAndKeepsNoneOfItsMarks)
{
    auto network = MakeNetwork(64, 1); // 380-byte tables
    AddNode(*network, { 1, 1, 0, 0, 200, 0, 0, 0, 0 });
    // Its Poll input and output fit; its Strobe input does not, after the Poll input's trial mark.
    AddNode(*network, { 2, 1, 1, 0, 100, 10, 100, 0, 0 });
    AddNode(*network, { 3, 1, 0, 0, 2, 0, 0, 0, 0 });
    auto w = Load(*network);
    Recorder r;
    w->BuildTables(*network, r);
    EXPECT_EQ(Add(*w, r, { 1, 2, 3 }), 1);
    EXPECT_EQ(r.messageIds, std::vector<UINT> { 61478 });
    EXPECT_EQ(r.messages[0], "***Error:Cannot configure this node because the Input table is full.");
    EXPECT_EQ(r.lists[kScanListNodes], std::vector<BYTE> { 1 });
    EXPECT_EQ(r.lists[kAvailableNodes], (std::vector<BYTE> { 2, 3 }));
    EXPECT_EQ(w->m_inScanList[2], 0);
    EXPECT_EQ(w->m_inScanList[3], 0);
    EXPECT_EQ(Taken(*w, kInputTable), "0-199");
    EXPECT_EQ(Taken(*w, kOutputTable), "");
    // The trial marks of the refused node have to be gone from the working table as well, or the
    // next Add would see bytes 200-299 as taken.
    EXPECT_EQ(std::memcmp(w->m_working, w->m_committed, sizeof w->m_working), 0);
    EXPECT_EQ(r.texts[kInputTable][200], "");

    // The third node still fits on its own.
    EXPECT_EQ(Add(*w, r, { 3 }), 1);
    EXPECT_EQ(w->m_entries[3].nPollInStart, 200);
}

// The limit looks at the stored Poll sizes even when Poll is off and they would take no bytes: 256
// is refused in either direction on product 64, while 255 is accepted. Product 66 takes 256 with
// Poll on or off.
TEST(ScanListWorkingCopyTest, PollSizesAbove255AreRefusedOnTheSmallScannerOnlyWhateverThePollEnable)
{
    const struct {
        int product, model;
        NodeSpec node;
        UINT message;
    } cases[] = {
        { 64, 1, { 1, 0, 0, 1, 256, 0, 0, 2, 0 }, 40036 },
        { 64, 1, { 1, 0, 0, 1, 0, 256, 0, 2, 0 }, 40036 },
        { 64, 1, { 1, 1, 0, 0, 255, 255, 0, 0, 0 }, 0 },
        { 66, 0, { 1, 1, 0, 0, 256, 0, 0, 0, 0 }, 0 },
        { 66, 0, { 1, 0, 0, 1, 256, 0, 0, 2, 0 }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.product << " in " << c.node.pollIn << " out " << c.node.pollOut);
        auto network = MakeNetwork(c.product, c.model);
        AddNode(*network, c.node);
        auto w = Load(*network);
        Recorder r;
        w->BuildTables(*network, r);
        EXPECT_EQ(Add(*w, r, { 1 }), c.message ? 0 : 1);
        EXPECT_EQ(r.messageIds, c.message ? std::vector<UINT> { c.message } : std::vector<UINT> {});
        EXPECT_EQ(w->m_inScanList[1], c.message ? 0 : 1);
    }
}

// Node 2 holds input bytes 2-3 (Strobe) and 4-7 (COS) and output bytes 2-7, between nodes 1 and 3.
// Removal must open exactly these gaps: nothing moves up to close them, and the neighbours keep
// their row texts.
TEST(ScanListWorkingCopyTest, RemoveFreesExactlyTheNodesBytesAndKeepsItsStarts)
{
    auto network = MakeNetwork(66, 0);
    AddNode(*network, { 1, 1, 0, 0, 2, 2, 0, 0, 0 });
    AddNode(*network, { 2, 0, 1, 1, 0, 0, 2, 4, 6 }); // a COS node with output data
    AddNode(*network, { 3, 1, 1, 1, 2, 2, 2, 2, 0 });
    auto w = Load(*network);
    Recorder r;
    w->BuildTables(*network, r);
    ASSERT_EQ(Add(*w, r, { 1, 2, 3 }), 3);
    ASSERT_EQ(Taken(*w, kInputTable), "0-13");
    ASSERT_EQ(Taken(*w, kOutputTable), "0-9");

    Remove(*w, r, { 2 });
    EXPECT_EQ(Taken(*w, kInputTable), "0-1 8-13");
    EXPECT_EQ(Taken(*w, kOutputTable), "0-1 8-9");
    for (int row : { 2, 3, 4, 5, 6, 7 })
        EXPECT_EQ(r.texts[kInputTable][row], "") << row;
    for (int row = 2; row < 8; ++row)
        EXPECT_EQ(r.texts[kOutputTable][row], "") << row;
    EXPECT_EQ(r.texts[kInputTable][8], "[Poll]03-Node3");
    EXPECT_EQ(r.texts[kOutputTable][8], "[Poll]03-Node3");
    EXPECT_EQ(w->m_inScanList[2], 0);
    // The owner is reset on removal, but the starts below stay as they were, so an entry's starts
    // alone do not tell that its bytes are taken.
    EXPECT_EQ(w->m_entries[2].nOwnerScanner, 100);
    EXPECT_EQ(w->m_entries[2].nStrobeInStart, 2);
    EXPECT_EQ(w->m_entries[2].nCosInStart, 4);
    EXPECT_EQ(w->m_entries[2].nCosOutStart, 2);
    EXPECT_EQ(r.lists[kAvailableNodes], std::vector<BYTE> { 2 });
    EXPECT_EQ(r.events, std::vector<std::string> { "deselect" });

    // A node with Poll on keeps a COS/CC output start that lies on another node's bytes; removing it leaves them.
    w->m_entries[3].nCosOutStart = 0;
    // Start 0 and size 2 name node 1's output bytes 0-1. Removal has to skip this connection as
    // placement does while Poll is on, and free only node 3's Poll output at 8-9.
    w->m_entries[3].nCosOutSize = 2;
    Remove(*w, r, { 3 });
    EXPECT_EQ(Taken(*w, kOutputTable), "0-1");
    EXPECT_EQ(Taken(*w, kInputTable), "0-1");

    // A node that is in no scan list frees nothing, whatever its stored starts say.
    w->m_entries[2].nPollInStart = 0;
    // With Poll on, start 0 and size 2, the entry now describes node 1's input bytes 0-1. Only the
    // scan list flag, cleared by the earlier removal, keeps them from being freed.
    w->m_entries[2].bPolled = 1;
    w->m_entries[2].nPollInSize = 2;
    Remove(*w, r, { 2 });
    EXPECT_EQ(Taken(*w, kInputTable), "0-1");
}

// Connections are selected in the order Poll input, Poll output, Strobe input, COS/CC input,
// COS/CC output. Only the first range in each table scrolls: to its first row, to the row after
// its last, and back to the first. For 4 rows from row 0 that is 0, 4, 0. Node 3 ends at the last
// row, so the middle step is held at 979 instead of 980. Node 1's COS/CC output is left out
// because its Poll is on.
TEST(ScanListWorkingCopyTest, ShowingANodeSelectsItsRowsAndScrollsToTheFirstRangeOfEachTable)
{
    auto network = MakeNetwork(66, 0);
    AddNode(*network, { 1, 1, 1, 1, 4, 2, 2, 2, 6 });
    AddNode(*network, { 2, 0, 1, 1, 0, 0, 2, 2, 4 });
    AddNode(*network, { 3, 1, 0, 0, 968, 974, 0, 0, 0 }); // up to the tables' last bytes
    auto w = Load(*network);
    Recorder r;
    w->BuildTables(*network, r);
    ASSERT_EQ(Add(*w, r, { 1, 2, 3 }), 3);

    const struct {
        BYTE node;
        std::vector<std::string> events;
    } cases[] = {
        { 1, { "deselect", "select in 0+4", "show in 0", "show in 4", "show in 0", "select out 0+2", "show out 0",
                 "show out 2", "show out 0", "select in 4+2", "select in 6+2" } },
        { 2, { "deselect", "select in 8+2", "show in 8", "show in 10", "show in 8", "select in 10+2",
                 "select out 2+4", "show out 2", "show out 6", "show out 2" } },
        { 3, { "deselect", "select in 12+968", "show in 12", "show in 979", "show in 12", "select out 6+974",
                 "show out 6", "show out 979", "show out 6" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.node));
        r.events.clear();
        w->ShowNodeRows(c.node, r);
        EXPECT_EQ(r.events, c.events);
    }
}

// The byte is (register - table start - 5) x 2 on this scanner. Input register 1505 gives byte 0
// and output register 1010 gives byte 10. Placement refuses the master's registers, taken bytes,
// nodes without an enabled Poll connection of nonzero size in that table, and ranges past the end.
TEST(ScanListWorkingCopyTest, NamedPlacementTakesTheStoredStartAndTheMastersRegisters)
{
    // Modular scanner, input table from register 1500: its first five registers are the master's.
    auto network = MakeNetwork(66, 0);
    AddNode(*network, { 1, 1, 0, 0, 4, 4, 0, 0, 0 });
    AddNode(*network, { 2, 1, 0, 0, 4, 0, 0, 0, 0 });
    AddNode(*network, { 3, 1, 0, 0, 0, 2, 0, 0, 0 }); // no Poll input
    AddNode(*network, { 4, 0, 0, 1, 4, 0, 0, 4, 0 }); // Poll off
    auto w = Load(*network);
    Recorder r;
    w->BuildTables(*network, r);
    // What the dialog's edits hold does not count, only what the network stores.
    w->m_nOutStart = 3000;
    CString end;
    // Register 1504 is the last of the master's five; 1505 below is the first one a node can have.
    EXPECT_FALSE(w->PlaceAt(kInputTable, 1, "1504", end, r));
    EXPECT_TRUE(w->PlaceAt(kInputTable, 1, "1505", end, r));
    EXPECT_EQ(end, "1506");
    EXPECT_EQ(w->m_entries[1].nPollInStart, 0);
    EXPECT_EQ(Taken(*w, kInputTable), "0-3");
    EXPECT_FALSE(w->PlaceAt(kInputTable, 2, "1506", end, r)) << "on node 1's bytes";
    EXPECT_TRUE(w->PlaceAt(kOutputTable, 1, "1010", end, r));
    EXPECT_EQ(w->m_entries[1].nPollOutStart, 10);
    EXPECT_FALSE(w->PlaceAt(kInputTable, 3, "1600", end, r));
    EXPECT_FALSE(w->PlaceAt(kInputTable, 4, "1600", end, r));
    EXPECT_FALSE(w->PlaceAt(kInputTable, 2, "1995", end, r)) << "bytes 980-983 lie past the table";
    // Too large for any integer type in use; it must be refused like another address out of range,
    // not wrap round to a valid one.
    EXPECT_FALSE(w->PlaceAt(kInputTable, 2, "99999999999999999999", end, r));
    // One message for each of the six refusals above; the successful placements add none.
    EXPECT_EQ(r.messageIds, std::vector<UINT>(6, 40209));
    EXPECT_EQ(r.messages[0],
        "The set address is beyond the scope of above addresses or may conflict with other mapping address.");

    // Frees the node's Poll input only. Its Poll output, placed at bytes 10-13, must still be
    // there at the end of the test.
    w->FreePlacement(kInputTable, 1);
    EXPECT_EQ(Taken(*w, kInputTable), "");
    EXPECT_TRUE(w->PlaceAt(kInputTable, 2, "1506", end, r));
    EXPECT_EQ(w->m_entries[2].nPollInStart, 2);
    EXPECT_EQ(Taken(*w, kOutputTable), "10-13");
}

// A register holds two bytes, so an odd size takes its last register half: 3 bytes from 100 end at
// 101, as 4 bytes do, and 255 bytes need 128 registers and end at 100 + 127 = 227.
TEST(ScanListWorkingCopyTest, NamedPlacementEndsAtTheRegisterOfTheLastByte)
{
    const struct {
        int size;
        const char* end;
    } cases[] = { { 4, "101" }, { 3, "101" }, { 1, "100" }, { 255, "227" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        auto network = MakeNetwork(64, 1); // small-family scanner: no master registers
        // The slave-out start heads the input table, so register 100 is its byte 0 on this
        // scanner.
        network->m_nSlaveOutStart = 100;
        AddNode(*network, { 1, 1, 0, 0, c.size, 0, 0, 0, 0 });
        auto w = Load(*network);
        Recorder r;
        w->BuildTables(*network, r);
        CString end;
        EXPECT_TRUE(w->PlaceAt(kInputTable, 1, "100", end, r));
        EXPECT_EQ(end, c.end);
    }
}

// Stored nodes are checked in the order they were added, and the first to claim a byte keeps it:
// node 9 stays although node 5 has the lower number and the lower start. One invalid connection
// rejects the whole node. A rejected node is offered again under Available Nodes, and one message
// names the rejected nodes together.
TEST(ScanListWorkingCopyTest, StoredRangesOutsideTheTableOrOnTakenBytesSendTheirNodesToAvailableNodes)
{
    auto network = MakeNetwork(66, 0); // 980-byte tables
    StoreInScanList(AddNode(*network, { 9, 1, 0, 0, 4, 0, 0, 0, 0 }), 4); // bytes 4-7, first on the canvas
    StoreInScanList(AddNode(*network, { 5, 1, 0, 0, 8, 0, 0, 0, 0 }), 0); // bytes 0-7 overlap node 9
    StoreInScanList(AddNode(*network, { 6, 1, 0, 0, 4, 0, 0, 0, 0 }), 978); // 978-981 past the table
    // Reads as -16 in the int: a start below the table rather than past its end.
    StoreInScanList(AddNode(*network, { 7, 1, 0, 0, 4, 0, 0, 0, 0 }), static_cast<int>(0xFFFFFFF0));
    CNodeConfig& good = AddNode(*network, { 8, 1, 1, 0, 2, 0, 2, 0, 0 });
    StoreInScanList(good, 10);
    good.m_nStrobeInStart = 970; // up to byte 971
    // A node with a valid Poll input and an impossible Strobe input leaves none of its bytes behind.
    CNodeConfig& half = AddNode(*network, { 10, 1, 1, 0, 2, 0, 8, 0, 0 });
    StoreInScanList(half, 20);
    // Bytes 976-983 pass the end of the 980-byte table, while the Poll input at 20-21 is valid by
    // itself.
    half.m_nStrobeInStart = 976;
    // Another scanner's node is shown in neither list.
    AddNode(*network, { 11, 1, 0, 0, 4, 0, 0, 0, 0 }).m_bInScanList = 1;
    network->m_nodes[11].m_nOwnerScanner = 40;

    auto w = Load(*network);
    Recorder r;
    w->BuildTables(*network, r);
    EXPECT_EQ(r.lists[kScanListNodes], (std::vector<BYTE> { 9, 8 }));
    EXPECT_EQ(r.lists[kAvailableNodes], (std::vector<BYTE> { 5, 6, 7, 10 }));
    EXPECT_EQ(Taken(*w, kInputTable), "4-7 10-11 970-971");
    for (BYTE n : { 5, 6, 7, 10 })
        EXPECT_EQ(w->m_inScanList[n], 0) << int(n);
    ASSERT_EQ(r.messageIds, std::vector<UINT> { 40960 });
    for (const char* name : { "05 Node5", "06 Node6", "07 Node7", "10 Node10" })
        EXPECT_NE(r.messages[0].find(name), std::string::npos) << name;
    EXPECT_EQ(r.messages[0].find("Node9"), std::string::npos);
    EXPECT_EQ(r.texts[kInputTable][4], "[Poll]09-Node9");
    // Rows 0-3 were free when node 5 was tried; they must not keep a text from the rejected node.
    EXPECT_EQ(r.texts[kInputTable][0], "");
    EXPECT_EQ(r.texts[kInputTable][978], "");
    // The project is untouched until the view writes back after OK.
    EXPECT_EQ(network->m_nodes[5].m_bInScanList, 1);

    // Removing the kept node frees only its own bytes; the rejected ones are placed anew by first fit.
    Remove(*w, r, { 9 });
    EXPECT_EQ(Taken(*w, kInputTable), "10-11 970-971");
    // Bytes 10-11 and 970-971 are taken. Node 5 needs 8 bytes and gets 0-7. Node 6 needs 4, does
    // not fit in 8-9 and goes to 12-15, node 7 to 16-19. Node 10's 2-byte Poll input still fits
    // the gap at 8-9, and its 8-byte Strobe input goes to 20-27.
    EXPECT_EQ(Add(*w, r, { 5, 6, 7, 10 }), 4);
    EXPECT_EQ(w->m_entries[5].nPollInStart, 0);
    EXPECT_EQ(w->m_entries[6].nPollInStart, 12);
    EXPECT_EQ(w->m_entries[7].nPollInStart, 16);
    EXPECT_EQ(w->m_entries[10].nPollInStart, 8);
    EXPECT_EQ(w->m_entries[10].nStrobeInStart, 20);
}

// Repeated node numbers and numbers above 63 in the canvas order must neither list a node twice
// nor index past the 64 nodes. The long name checks that a row text holds it uncut.
TEST(ScanListWorkingCopyTest, DamagedCanvasEntriesAndLongNamesListEachNodeOnce)
{
    auto network = MakeNetwork(64, 1);
    CNodeConfig& node = AddNode(*network, { 12, 1, 0, 0, 2, 0, 0, 0, 0 });
    StoreInScanList(node, 0);
    node.m_strName = CString('x', 5000);
    AddNode(*network, { 13, 1, 0, 0, 2, 0, 0, 0, 0 });
    auto w = Load(*network);
    // Overwrites the entries from 10 on with a repeating pattern: 12, 13, and a number from 97 (j
    // = 11) to 250 (j = 62), which fits a BYTE but is no node.
    for (int j = 10; j < 64; ++j)
        w->m_availableMacs[j] = static_cast<BYTE>(j % 3 == 0 ? 12 : j % 3 == 1 ? 13 : 64 + j * 3);
    Recorder r;
    w->BuildTables(*network, r);
    EXPECT_EQ(r.lists[kScanListNodes], std::vector<BYTE> { 12 });
    EXPECT_EQ(r.lists[kAvailableNodes], std::vector<BYTE> { 13 });
    EXPECT_TRUE(r.messageIds.empty());
    EXPECT_EQ(r.texts[kInputTable][1], "[Poll]12-" + std::string(5000, 'x'));
    // The second 13 is already in the list and 70 is no node, so one node counts. It gets bytes
    // 2-3, behind node 12 at 0-1.
    EXPECT_EQ(Add(*w, r, { 13, 13, 70 }), 1);
    EXPECT_EQ(Taken(*w, kInputTable), "0-3");
}

} // namespace
