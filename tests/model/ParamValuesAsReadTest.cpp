// A node's stored parameter values read from a project file are kept as the file's bytes until the node's values are
// first used. Whatever that first use is, and whichever thread makes it, the values read what the file holds; a node
// saved before any change gives back the bytes it was read from; a node changed saves what its records hold; and a
// file whose values use a longer length form, or that ends inside the values, reads as it always did.
#include "ProjectFileTestSupport.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace projectfiletest;

namespace {

constexpr int kFullNode = 63;    // the last node: a file cut in its values is long enough for its network count
constexpr int kPartialNode = 62; // values in one block only
constexpr int kMarked = 10;      // the full node's value whose text the tests find in the file
const std::string kMarker = "MARKER-TEXT";

// Every value of the full node set, with texts empty, shared, of their own, longer than the shared ones and of the
// longest one-byte length, and (0, "") values among them; one block of the partial node set. A long name puts the
// values far enough into the file that a file cut in them still holds the least bytes of a network.
std::unique_ptr<CNetworkConfig> ValuesNetwork()
{
    auto network = DefaultNetwork();
    network->m_strName = CString(std::string(20000, 'n').c_str());
    CNodeConfig& full = network->m_nodes[kFullNode];
    for (int i = 0; i < CNodeConfig::kStoredParamCount; ++i) {
        std::string text = i % 5 == 0 ? "" : "v" + std::to_string(1000 + i % 50);
        if (i % 97 == 1)
            text = std::string(static_cast<size_t>(33 + i % 200), static_cast<char>('a' + i % 26));
        full.m_params[i] = { CString(text.c_str()), i % 7 == 0 ? 0 : i * 3 - 500 };
    }
    full.m_params[kMarked].m_strText = kMarker.c_str();
    full.m_params[1023].m_strText = CString(std::string(254, 'z').c_str());
    CNodeConfig& partial = network->m_nodes[kPartialNode];
    partial.m_params[600] = { CString("six hundred"), 600 };
    partial.m_params[601].m_nValue = -1;
    return network;
}

// The values of a node that differ from ("", 0), as "index=text/value" entries.
std::string Values(const CNodeConfig& node)
{
    std::string out;
    const CNodeParamValues& values = node.m_params;
    for (int i = 0; i < CNodeParamValues::size(); ++i)
        if (values[i].m_nValue != 0 || !values[i].m_strText.IsEmpty())
            out += std::to_string(i) + "=" + std::string(values[i].m_strText, values[i].m_strText.GetLength()) + "/"
                + std::to_string(values[i].m_nValue) + " ";
    return out;
}

// The project of one values network: its file's bytes, left at TempPath(name), and the values of both nodes.
struct Project {
    std::string bytes;
    std::string values[2];
};
Project SaveValuesProject(const std::string& name)
{
    Project project;
    CTessarinDoc doc;
    AddNetwork(doc, ValuesNetwork());
    project.values[0] = Values(doc.m_networks[0]->m_nodes[kFullNode]);
    project.values[1] = Values(doc.m_networks[0]->m_nodes[kPartialNode]);
    g_selectedNetwork = 0;
    project.bytes = SaveDocument(doc, name);
    return project;
}

// Where the marked value's text length stands in the file.
size_t MarkerOffset(const std::string& bytes)
{
    const size_t at = bytes.find(static_cast<char>(kMarker.size()) + kMarker);
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(bytes.find(kMarker, at + 2), std::string::npos);
    return at;
}

} // namespace

TEST(ParamValuesAsRead, FirstUseFromOtherThreadsReadsTheFilesValues)
{
    const Project project = SaveValuesProject("values.tzd");
    for (const int nThreads : { 1, 4 }) {
        SCOPED_TRACE(nThreads);
        CTessarinDoc loaded;
        ASSERT_EQ(LoadDocument(loaded, TempPath("values.tzd")), "");
        const CNetworkConfig& network = *loaded.m_networks.at(0);
        std::vector<std::string> got(static_cast<size_t>(nThreads) * 2);
        std::vector<std::thread> threads;
        for (int t = 0; t < nThreads; ++t)
            threads.emplace_back([&, t] {
                // Half of the threads start at the other node.
                const int first = t % 2;
                got[2 * t + first] = Values(network.m_nodes[first == 0 ? kFullNode : kPartialNode]);
                got[2 * t + 1 - first] = Values(network.m_nodes[first == 0 ? kPartialNode : kFullNode]);
            });
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 0; t < nThreads; ++t) {
            EXPECT_EQ(got[2 * t], project.values[0]) << "thread " << t;
            EXPECT_EQ(got[2 * t + 1], project.values[1]) << "thread " << t;
        }
        EXPECT_EQ(Values(network.m_nodes[kFullNode]), project.values[0]);
        EXPECT_EQ(Values(network.m_nodes[0]), "");
    }
}

// Uses that change nothing, before a save: the bytes saved are the file's.
TEST(ParamValuesAsRead, SavedUnchangedGiveTheBytesRead)
{
    const Project project = SaveValuesProject("values.tzd");
    const std::pair<const char*, void (*)(CNetworkConfig&)> uses[] = {
        { "none", [](CNetworkConfig&) { } },
        { "read on another thread", [](CNetworkConfig& network) {
              std::thread([&network] { (void)Values(std::as_const(network).m_nodes[kFullNode]); }).join();
          } },
        { "copied from", [](CNetworkConfig& network) {
              CNodeParamValues copy(std::as_const(network).m_nodes[kFullNode].m_params);
              copy = std::as_const(network).m_nodes[kPartialNode].m_params;
          } },
        { "moved out and back", [](CNetworkConfig& network) {
              CNodeParamValues moved(std::move(network.m_nodes[kFullNode].m_params));
              network.m_nodes[kFullNode].m_params = std::move(moved);
          } },
    };
    for (const auto& [use, apply] : uses) {
        SCOPED_TRACE(use);
        CTessarinDoc loaded;
        ASSERT_EQ(LoadDocument(loaded, TempPath("values.tzd")), "");
        apply(*loaded.m_networks.at(0));
        const std::string saved = SaveDocument(loaded, "saved.tzd");
        EXPECT_TRUE(saved == project.bytes) << FirstDifference(saved, project.bytes).substr(0, 60);
        EXPECT_EQ(Values(loaded.m_networks.at(0)->m_nodes[kFullNode]), project.values[0]);
    }
}

// A change to values read from the file saves the bytes of the same change made to the values before they were
// saved, and reads back as they do.
TEST(ParamValuesAsRead, ChangedThenSavedGiveTheBytesOfTheChangedValues)
{
    SaveValuesProject("values.tzd");
    const std::pair<const char*, void (*)(CNodeConfig&)> changes[] = {
        { "one value written", [](CNodeConfig& node) { node.m_params[17] = { CString("changed"), 17 }; } },
        { "a text grown", [](CNodeConfig& node) { node.m_params[3].m_strText += " and more"; } },
        { "a value past the stored ones", [](CNodeConfig& node) { node.m_params[2000].m_nValue = 9; } },
        { "each stored value", [](CNodeConfig& node) {
              node.m_params.ForEachStored([](CNodeParamValue& value) { value.m_nValue += 1; });
          } },
        { "every value reached", [](CNodeConfig& node) {
              for (CNodeParamValue& value : node.m_params)
                  value.m_strText.MakeUpper();
          } },
        { "cleared", [](CNodeConfig& node) { node.ClearParamValues(); } },
        { "replaced by a copy", [](CNodeConfig& node) {
              CNodeParamValues other;
              other[5] = { CString("five"), 5 };
              node.m_params = other;
          } },
    };
    for (const auto& [change, apply] : changes) {
        SCOPED_TRACE(change);
        CTessarinDoc made;
        AddNetwork(made, ValuesNetwork());
        CTessarinDoc loaded;
        ASSERT_EQ(LoadDocument(loaded, TempPath("values.tzd")), "");
        for (CTessarinDoc* doc : { &made, &loaded })
            for (const int k : { kFullNode, kPartialNode })
                apply(doc->m_networks.at(0)->m_nodes[k]);
        g_selectedNetwork = 0;
        const std::string expected = SaveDocument(made, "made.tzd");
        const std::string saved = SaveDocument(loaded, "changed.tzd");
        EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected).substr(0, 60);

        CTessarinDoc again, madeAgain;
        ASSERT_EQ(LoadDocument(again, TempPath("changed.tzd")), "");
        ASSERT_EQ(LoadDocument(madeAgain, TempPath("made.tzd")), "");
        for (const int k : { kFullNode, kPartialNode })
            EXPECT_EQ(Values(again.m_networks.at(0)->m_nodes[k]), Values(madeAgain.m_networks.at(0)->m_nodes[k]))
                << "node " << k;
    }
}

// A text whose length the file gives in a longer form than its writer uses reads as the text, and the node saves
// as it always did: the length in its shortest form.
TEST(ParamValuesAsRead, LongerLengthFormsReadAndSaveInTheShortestForm)
{
    const Project project = SaveValuesProject("values.tzd");
    const size_t at = MarkerOffset(project.bytes);
    const std::string forms[] = {
        std::string("\xff\x0b\x00", 3),                 // two-byte length
        std::string("\xff\xff\xff\x0b\x00\x00\x00", 7), // four-byte length
    };
    for (const std::string& form : forms) {
        SCOPED_TRACE(form.size());
        std::string bytes = project.bytes;
        bytes.replace(at, 1, form);
        WriteBytes(TempPath("longer.tzd"), bytes);
        CTessarinDoc loaded;
        ASSERT_EQ(LoadDocument(loaded, TempPath("longer.tzd")), "");
        EXPECT_EQ(Values(loaded.m_networks.at(0)->m_nodes[kFullNode]), project.values[0]);
        const std::string saved = SaveDocument(loaded, "saved.tzd");
        EXPECT_TRUE(saved == project.bytes) << FirstDifference(saved, project.bytes).substr(0, 60);
    }
}

// A file that ends inside a node's values, or whose text runs past its end, fails to open with the end-of-file
// error and leaves the document's project as it was.
TEST(ParamValuesAsRead, FileEndingInTheValuesFailsAtItsEnd)
{
    const Project project = SaveValuesProject("values.tzd");
    const size_t at = MarkerOffset(project.bytes);
    const size_t lastText = project.bytes.find(std::string(1, '\xfe') + std::string(254, 'z'));
    ASSERT_NE(lastText, std::string::npos);
    const std::pair<const char*, size_t> cuts[] = {
        { "in a value", at - 2 },
        { "before a text's length", at },
        { "in a text", at + 5 },
        { "in the last text", lastText + 200 },
        { "after the last text", lastText + 255 },
    };
    for (const auto& [where, size] : cuts) {
        SCOPED_TRACE(where);
        WriteBytes(TempPath("cut.tzd"), project.bytes.substr(0, size));
        EXPECT_EQ(LoadOverAProject(TempPath("cut.tzd")), "end of file");
    }
}

// A project of several megabytes, every node's values kept as its bytes: the reader takes the file a piece at a time,
// and the values of every node, read after the file is closed, in any order and with others changed first, are the
// ones written; the project saves as the changed records were.
TEST(ParamValuesAsRead, ValuesOfEveryNodeOfALargeFileReadAsWritten)
{
    constexpr int kNetworks = 3;
    const auto fill = [](CTessarinDoc& doc) {
        for (int n = 0; n < kNetworks; ++n) {
            auto network = DefaultNetwork();
            for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
                for (int i = 0; i < CNodeConfig::kStoredParamCount; ++i) {
                    // Texts of lengths that differ from node to node, so that no two nodes' values have one size.
                    const std::string text(static_cast<size_t>((i + k + n) % 13), static_cast<char>('a' + k % 26));
                    network->m_nodes[k].m_params[i] = { CString(text.c_str()), (n * 64 + k) * 4096 + i };
                }
            AddNetwork(doc, std::move(network));
        }
    };
    const auto change = [](CTessarinDoc& doc) {
        for (int n = 0; n < kNetworks; ++n)
            for (int k = n; k < CNetworkConfig::kNodeCount; k += 5)
                doc.m_networks.at(static_cast<size_t>(n))->m_nodes[k].m_params[k * 7] = { CString("changed"), -k };
    };
    CTessarinDoc made;
    fill(made);
    g_selectedNetwork = 0;
    const std::string written = SaveDocument(made, "large.tzd");
    ASSERT_GT(written.size(), size_t { 3 } << 20);

    CTessarinDoc loaded;
    ASSERT_EQ(LoadDocument(loaded, TempPath("large.tzd")), "");
    for (const auto& network : loaded.m_networks)
        for (const CNodeConfig& node : network->m_nodes) {
            size_t size = 0;
            EXPECT_NE(node.m_params.FileBytes(size), nullptr);
        }
    change(made);
    change(loaded);
    // From the last node back, so that no node is read in the file's order.
    for (int n = kNetworks - 1; n >= 0; --n)
        for (int k = CNetworkConfig::kNodeCount - 1; k >= 0; --k)
            ASSERT_EQ(Values(loaded.m_networks.at(static_cast<size_t>(n))->m_nodes[k]),
                Values(made.m_networks.at(static_cast<size_t>(n))->m_nodes[k]))
                << "network " << n << " node " << k;
    const std::string expected = SaveDocument(made, "large-made.tzd");
    const std::string saved = SaveDocument(loaded, "large-saved.tzd");
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected).substr(0, 60);
}

// Nodes whose texts all have one length, that length changing from node to node, or all but one of them, read as
// written: a node is not measured by the length the one before it had throughout.
TEST(ParamValuesAsRead, ValuesOfOneLengthThroughoutReadAsWritten)
{
    const auto length = [](int k, int i) {
        const int one = k % 3 == 2 ? 7 : 5;
        return static_cast<size_t>(k % 4 == 1 && i == 300 + k ? one + 1 : one);
    };
    CTessarinDoc made;
    auto network = DefaultNetwork();
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
        for (int i = 0; i < CNodeConfig::kStoredParamCount; ++i) {
            const std::string text(length(k, i), static_cast<char>('a' + (i + k) % 26));
            network->m_nodes[k].m_params[i] = { CString(text.c_str()), k * 4096 + i };
        }
    AddNetwork(made, std::move(network));
    g_selectedNetwork = 0;
    SaveDocument(made, "one-length.tzd");

    CTessarinDoc loaded;
    ASSERT_EQ(LoadDocument(loaded, TempPath("one-length.tzd")), "");
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
        ASSERT_EQ(Values(loaded.m_networks.at(0)->m_nodes[k]), Values(made.m_networks.at(0)->m_nodes[k]))
            << "node " << k;
}

// Values that repeat those of a node read before them (copied from node to node) share that node's bytes: every
// node reads and saves as written, and a change to one leaves the others as they were. A repeat that differs from
// its writer's form, or that the file cuts short, reads or fails as any node's values do.
TEST(ParamValuesAsRead, RepeatedValuesShareTheirBytesAndReadAsWritten)
{
    const RepeatedRecords records {
        .made = [] {
            auto network = ValuesNetwork();
            for (const int k : kRepeatCopies)
                network->m_nodes[k].m_params = std::as_const(network->m_nodes[kFullNode].m_params);
            return network;
        },
        .keptBytes = [](const CNodeConfig& node) {
            size_t size = 0;
            return node.m_params.FileBytes(size);
        },
        .records = Values,
        .change = [](CNodeConfig& node) { node.m_params[kMarked].m_strText = "changed"; },
        .other = kPartialNode,
    };
    CTessarinDoc doc;
    AddNetwork(doc, records.made());
    g_selectedNetwork = 0;
    const std::string bytes = SaveDocument(doc, "copies.tzd");
    // The full node is the last: what follows its values is as in the file without the copies.
    const std::string single = SaveValuesProject("values.tzd").bytes;
    const size_t lastMarker = MarkerOffset(single) + bytes.size() - single.size();
    ASSERT_EQ(bytes.substr(lastMarker, 1 + kMarker.size()), static_cast<char>(kMarker.size()) + kMarker);
    ExpectRepeatedRecordsShared(records,
        {
            { "as written", bytes, "", true },
            { "the last repeat's text in a two-byte length form",
                std::string(bytes).replace(lastMarker, 1, std::string("\xff\x0b\x00", 3)), "", false },
            { "cut in the last repeat", bytes.substr(0, lastMarker + 5), "end of file", false },
        });
}
