// A node's special-module entries by their meaning in the project file: every field keeps its place, so a project
// written with entries opens with the same entries, and the fields sit at the offsets the file has always had.
#include "ProjectFileTestSupport.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace projectfiletest;

namespace {

int ReadInt(const std::string& bytes, size_t offset)
{
    int value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(RtuEntriesFile, EntriesSurviveSaveAndOpenAtTheirOldPlaces)
{
    CTessarinDoc doc;
    auto network = DefaultNetwork();
    CRtuConfig& rtu = network->m_nodes[5].m_rtu;
    rtu.nSpecialModules = 2;
    RtuModuleEntry& entry = rtu.specialModules[1];
    entry.nCode = 0x0A01;
    entry.nInputLength = 7;
    entry.nOutputLength = 3;
    entry.nStatus = 0x55;
    entry.nWorkMode = RtuModuleEntry::Custom;
    entry.nInputLinks = 2;
    entry.nOutputLinks = 1;
    entry.links[0] = { 0x20, 4, 0x30, 3 };
    entry.links[1] = { 0x21, 3, 0, 0 };
    entry.links[7] = { 1, 2, 3, 4 };
    AddNetwork(doc, std::move(network));
    const std::string bytes = SaveDocument(doc, "rtu.tzd");

    // The file order of an entry: input length, input links, code, output length, output links, status, work mode,
    // then the links' four ints each.
    const std::string code = std::string("\x01\x0A\x00\x00", 4);
    const size_t at = bytes.find(std::string("\x07\x00\x00\x00\x02\x00\x00\x00", 8) + code);
    ASSERT_NE(at, std::string::npos) << "input length, input links and code stand side by side";
    EXPECT_EQ(ReadInt(bytes, at + 12), 3);
    EXPECT_EQ(ReadInt(bytes, at + 16), 1);
    EXPECT_EQ(ReadInt(bytes, at + 20), 0x55);
    EXPECT_EQ(bytes[at + 24], RtuModuleEntry::Custom);
    const int firstLink[] = { 0x20, 4, 0x30, 3 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ReadInt(bytes, at + 25 + 4 * i), firstLink[i]) << i;

    CTessarinDoc reopened;
    ASSERT_EQ(LoadDocument(reopened, TempPath("rtu.tzd")), "");
    ASSERT_EQ(reopened.m_networks.size(), 1u);
    const CRtuConfig& back = reopened.m_networks.front()->m_nodes[5].m_rtu;
    EXPECT_EQ(back.nSpecialModules, 2);
    const RtuModuleEntry& read = back.specialModules[1];
    EXPECT_EQ(read.nCode, 0x0A01);
    EXPECT_EQ(read.nInputLength, 7);
    EXPECT_EQ(read.nOutputLength, 3);
    EXPECT_EQ(read.nStatus, 0x55);
    EXPECT_EQ(read.nWorkMode, RtuModuleEntry::Custom);
    EXPECT_EQ(read.nInputLinks, 2);
    EXPECT_EQ(read.nOutputLinks, 1);
    EXPECT_EQ(read.links[1].nInputCr, 0x21);
    EXPECT_EQ(read.links[1].nInputLength, 3);
    EXPECT_EQ(read.links[7].nOutputLength, 4);
    EXPECT_EQ(back.specialModules[0].nCode, 0);
}

} // namespace
