// The networks' D-register blocks checked against the host's modules and against each other, as Output lines.
#include "afx/afx.h"

#include "app/AddressConflictCheck.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The networks of one case; each network is large, so each lives on the heap.
class Networks {
public:
    // I is the input block's start (m_nSlaveOutStart), O the output block's (m_nSlaveInStart).
    CNetworkConfig& Add(int model, int slot, int I, int O)
    {
        m_owned.push_back(std::make_unique<CNetworkConfig>());
        CNetworkConfig& net = *m_owned.back();
        CTessarinDoc::InitNetworkDefaults(&net);
        net.m_nModel = model;
        net.m_nSlot = static_cast<BYTE>(slot);
        net.m_nSlaveOutStart = I;
        net.m_nSlaveInStart = O;
        m_list.push_back(&net);
        return net;
    }
    const std::vector<CNetworkConfig*>& List() const { return m_list; }

private:
    std::vector<std::unique_ptr<CNetworkConfig>> m_owned;
    std::vector<CNetworkConfig*> m_list;
};

CNodeConfig& ListNode(CNetworkConfig& net, int mac, int inStart, int inSize, int outStart = 0, int outSize = 0)
{
    CNodeConfig& node = net.m_nodes[mac];
    node.m_bInScanList = 1;
    node.m_nPollInStart = inStart;
    node.m_nPollInSize = inSize;
    node.m_nPollOutStart = outStart;
    node.m_nPollOutSize = outSize;
    return node;
}

std::vector<std::string> Lines(const std::vector<OutputLine>& lines)
{
    std::vector<std::string> texts;
    for (const OutputLine& line : lines)
        texts.push_back(std::to_string(line.nCode) + " " + static_cast<LPCTSTR>(line.strText));
    return texts;
}

using Texts = std::vector<std::string>;

TEST(AddressConflicts, HostModulesAtANetworksPositionMustHaveItsStarts)
{
    Networks n;
    n.Add(0, 2, 100, 300);
    n.Add(0, 5, 1000, 1500);
    n.Add(0, 6, 2000, 2500).m_nRack = 2;
    std::vector<HostModuleEntry> modules(4);
    modules[0].nSlot = 2, modules[0].nInputStart = 100, modules[0].nOutputStart = 300; // equal
    modules[1].nSlot = 5, modules[1].nInputStart = 1000, modules[1].nOutputStart = 1600;
    modules[2].nSlot = 6, modules[2].nInputStart = 7, modules[2].nOutputStart = 8; // rack 1: not network 2's
    modules[3].nSlot = 9; // no network there
    EXPECT_EQ(Lines(CAddressConflictCheck::FindHostMismatches(n.List(), modules)),
        Texts { "1 Error:Address Conflict: Module(rack:1,slot:5) is the same as that in ZEMPLORA.ZEMPLORA Input "
                "Start:D1000,Output Start:D1600." });
    modules[1].nOutputStart = 1500;
    EXPECT_TRUE(CAddressConflictCheck::FindHostMismatches(n.List(), modules).empty());
}

TEST(AddressConflicts, ANetworksOwnBlocksMustNotOverlap)
{
    Networks n;
    // Input first: 5 words and the data of node 9 (bytes 10 to 14, 8 words) run up to D1012, past the output's start.
    CNetworkConfig& modular = n.Add(0, 3, 1000, 1012);
    ListNode(modular, 9, 10, 5);
    ListNode(modular, 2, 4, 2);
    ListNode(modular, 4, 0, 40); // a start of 0 is not counted in a network's own blocks
    // Output first, in unit 2: ends at D6501 with 2 data words.
    CNetworkConfig& small = n.Add(1, 1, 6500, 6495);
    ListNode(small, 1, 0, 0, 2, 2);
    // Fits: output D2000-D2004 before input D2005.
    n.Add(0, 7, 2005, 2000);
    EXPECT_EQ(Lines(CAddressConflictCheck::FindBlockConflicts(n.List())),
        (Texts { "0 Error:Address Conflict: Module(rack:1, slot:3) Input Address:D1000----D1012.Output "
                 "Address:D1012----D1016.",
            "1 Error:Address Conflict: Module(unit:2) Input Address:D6500----D6504.Output Address:D6495----D6501." }));
    EXPECT_EQ(CAddressConflictCheck::OwnInputWords(modular), 8);
    EXPECT_EQ(CAddressConflictCheck::ListedInputWords(modular), 24); // (5 + 2 + 40 + 1) / 2
}

TEST(AddressConflicts, EachPairOfBlocksOfTwoNetworksIsCheckedOnce)
{
    const struct {
        int model;
        int iIn, iOut, jIn, jOut;
        const char* line;
    } cases[] = {
        { 0, 1000, 2000, 1003, 3000,
            "Error:Address Conflict: Module(rack:1, slot:0) Input Address: D1000----D1004.Module(rack:1, slot:1) "
            "Input Address: D1003----D1007." },
        { 0, 1000, 2000, 2004, 3000,
            "Error:Address Conflict: Module(rack:1, slot:0) OutputAddress: D2000----D2004.Module(rack:1, slot:1) "
            "Input Address: D2004----D2008." },
        { 0, 1000, 2000, 4000, 997,
            "Error:Address Conflict: Module(rack:1, slot:0) Input Address: D1000----D1004.Module(rack:1, slot:1) "
            "Output Address:D 997----D1001." },
        { 0, 1000, 2000, 4000, 2000,
            "Error:Address Conflict: Module(rack:1, slot:0) OutputAddress: D2000----D2004.Module(rack:1, slot:1) "
            "Output Address: D2000----D2004." },
        { 1, 1000, 2000, 1000, 3000,
            "Error:Address Conflict: Module(unit:1) Input Address: D1000----D1004. Module(unit:2) Input Address: "
            "D1000----D1004." },
        { 1, 1000, 2000, 1996, 3000,
            "Error:Address Conflict: Module(unit:1) Output Address: D2000----D2004. Module(unit:2) Input Address: "
            "D1996----D2000." },
        { 1, 1000, 2000, 4000, 1004,
            "Error:Address Conflict: Module(unit:1) Input Address: D1000----D1004. Module(unit:2) Output Address: "
            "D1004----D1008." },
        { 1, 1000, 2000, 4000, 2004,
            "Error:Address Conflict: Module(unit:1) Output Address: D2000----D2004. Module(unit:2) Output Address: "
            "D2004----D2008." },
    };
    for (const auto& c : cases) {
        Networks n;
        n.Add(c.model, 0, c.iIn, c.iOut);
        n.Add(c.model, 1, c.jIn, c.jOut);
        EXPECT_EQ(Lines(CAddressConflictCheck::FindBlockConflicts(n.List())), Texts { std::string("0 ") + c.line })
            << c.iIn << " " << c.iOut << " " << c.jIn << " " << c.jOut;
    }

    // Just apart, no line: the lower block ends where the other starts.
    Networks apart;
    apart.Add(0, 0, 1000, 2000);
    apart.Add(0, 1, 1005, 1995);
    EXPECT_TRUE(CAddressConflictCheck::FindBlockConflicts(apart.List()).empty());

    // All four at once, in the order input-input, output-input, input-output, output-output: network 1's blocks
    // of 20 data words each cover both blocks of network 0.
    Networks n;
    n.Add(0, 0, 1000, 1006);
    ListNode(n.Add(0, 1, 990, 995), 5, 0, 40, 0, 40);
    const std::string head = "0 Error:Address Conflict: Module(rack:1, slot:0) ";
    EXPECT_EQ(Lines(CAddressConflictCheck::FindBlockConflicts(n.List())),
        (Texts { head + "Input Address: D1000----D1004.Module(rack:1, slot:1) Input Address: D990----D1014.",
            head + "OutputAddress: D1006----D1010.Module(rack:1, slot:1) Input Address: D990----D1014.",
            head + "Input Address: D1000----D1004.Module(rack:1, slot:1) Output Address:D 995----D1019.",
            head + "OutputAddress: D1006----D1010.Module(rack:1, slot:1) Output Address: D995----D1019." }));
}

TEST(AddressConflicts, ALaterNetworkCountsAllItsPolledDataButTheScanners)
{
    Networks n;
    n.Add(0, 0, 1012, 3000);
    // Its own check counts no input words (the only input starts at 0), so D1000-D1004 and D1005 fit; as a later
    // network its input block is 5 + 10 words, up to D1014, over network 0's input at D1012.
    CNetworkConfig& later = n.Add(0, 1, 1000, 1005);
    ListNode(later, 5, 0, 20);
    ListNode(later, 0, 0, 30, 0, 30); // the scanner's own MAC ID
    later.m_nScannerAddress = 0;
    EXPECT_EQ(Lines(CAddressConflictCheck::FindBlockConflicts(n.List())),
        Texts { "0 Error:Address Conflict: Module(rack:1, slot:0) Input Address: D1012----D1016.Module(rack:1, "
                "slot:1) Input Address: D1000----D1014." });
}

TEST(AddressConflicts, ANetworkWithoutAStartAddressIsAConflictOfItsOwn)
{
    Networks n;
    n.Add(0, 4, -1, 1500);
    n.Add(1, 2, 6000, -1);
    n.Add(0, 6, 0, 500); // pairs with the networks above are not checked
    EXPECT_EQ(Lines(CAddressConflictCheck::FindBlockConflicts(n.List())),
        (Texts { "0 Error:Address Conflict: Module(rack:1, slot:4) has no input or output start address.",
            "1 Error:Address Conflict: Module(unit:3) has no input or output start address." }));
}

TEST(AddressConflicts, NoNetworksAndSeparateBlocksGiveNoLines)
{
    Networks n;
    EXPECT_TRUE(CAddressConflictCheck::FindBlockConflicts(n.List()).empty());
    // Each network takes 1000 registers as new networks get them.
    for (int k = 0; k < 3; ++k)
        ListNode(n.Add(0, k, 1500 + 1000 * k, 1000 + 1000 * k), 3, 2, 200, 2, 200);
    EXPECT_TRUE(CAddressConflictCheck::FindBlockConflicts(n.List()).empty());
}

} // namespace
