/*
 * Checks that a serial module configuration copies by value through all its nested vectors, and
 * that new configurations and their element records start out empty. The copy test fills a
 * configuration, assigns it, changes the copy and then destroys the source, looking at the other
 * side after each step. The remaining tests build objects over garbage-filled storage and join
 * their fields into short texts, so one comparison covers many members.
 */
#include "ModelTestSupport.h"

#include "model/SerialModuleConfig.h"

#include <gtest/gtest.h>

#include <memory>

using modeltest::Text;
using modeltest::Uniform;

namespace {

// Sets at least one value in each kind of member the copy test reads back: plain arrays, area
// records, texts, and vectors nested down to the segment bytes.
std::unique_ptr<CSerialModuleConfig> ConfigWithGroups()
{
    auto config = std::make_unique<CSerialModuleConfig>();
    config->strModuleName = "SCM";
    config->nDRange[3] = 40;
    config->areas[CSerialModuleConfig::AreaO2] = { 12, 4 };
    // COM1 is in protocol mode while its MODBUS list below holds an item. An assignment that
    // copied only the part belonging to the current mode would lose that item.
    config->nCom1Mode = CSerialModuleConfig::ModeProtocol;
    CModbusItem item;
    item.wMasterOffset = 5;
    item.strDescription = "Level";
    config->com1Modbus.lists[CModbusPortConfig::ReadWord].items.push_back(item);
    config->com1Sequence.strName = "Seq";
    config->com1Sequence.entries.push_back({ 2, 3 });
    for (int g = 0; g < 3; ++g) {
        CProtocolGroup group;
        group.strName = "Group";
        group.wId = static_cast<WORD>(g + 1);
        group.commands.push_back({});
        // Each packet gets one segment with the data bytes 0x01 and 0x02; the copy test later
        // overwrites the first of them.
        for (int p = 0; p < 2; ++p)
            group.txPackets.push_back({ "Tx", { { 1, 0, { 0x01, 0x02 } } } });
        config->groups.groups.push_back(group);
    }
    return config;
}

// Equal values right after the assignment don't prove a deep copy, so the test goes on to change
// the copy and to destroy the source.
TEST(SerialModuleConfig, CopyIsDeepAndIndependent)
{
    auto source = ConfigWithGroups();
    auto copy = std::make_unique<CSerialModuleConfig>();
    *copy = *source;

    // Protocol mode on COM1 still carries its MODBUS lists.
    ASSERT_EQ(copy->com1Modbus.lists[CModbusPortConfig::ReadWord].items.size(), 1u);
    EXPECT_STREQ(copy->com1Modbus.lists[CModbusPortConfig::ReadWord].items[0].strDescription, "Level");
    EXPECT_EQ(copy->nCom1Mode, CSerialModuleConfig::ModeProtocol);
    EXPECT_EQ(copy->nDRange[3], 40);
    EXPECT_EQ(copy->areas[CSerialModuleConfig::AreaO2].nOffset, 12);
    EXPECT_EQ(copy->areas[CSerialModuleConfig::AreaO2].nWords, 4);
    ASSERT_EQ(copy->groups.groups.size(), 3u);
    ASSERT_EQ(copy->groups.groups[2].txPackets.size(), 2u);

    // The reference stays valid through the edits below because they grow the packet's segments,
    // not the txPackets vector that holds the packet.
    CProtocolPacket& copied = copy->groups.groups[1].txPackets[1];
    copied.segments.push_back({ 2, 1, { 0xFF } });
    // An in-place write, unlike the push_back before it: if the two configurations shared this
    // buffer, the source would now read 0x7F instead of 0x01.
    copied.segments[0].data[0] = 0x7F;
    copied.strName = "Changed";
    copy->com1Sequence.entries[0].wGroupId = 9;

    const CProtocolPacket& original = source->groups.groups[1].txPackets[1];
    EXPECT_EQ(original.segments.size(), 1u);
    EXPECT_EQ(original.segments[0].data[0], 0x01);
    EXPECT_STREQ(original.strName, "Tx");
    EXPECT_EQ(source->com1Sequence.entries[0].wGroupId, 2);

    // The copy outlives its source.
    source.reset();
    EXPECT_STREQ(copy->strModuleName, "SCM");
    // The one segment that was copied plus the one added above.
    EXPECT_EQ(copy->groups.groups[1].txPackets[1].segments.size(), 2u);
}

// Built in storage full of 0xA5: every scalar must come out 0, every text empty and every vector empty.
TEST(SerialModuleConfig, EmptyConfigurationHoldsNothing)
{
    modeltest::GarbageBacked<CSerialModuleConfig> config;
    EXPECT_EQ(Text(config->bAbsoluteAddressing), "0");
    EXPECT_EQ(Uniform(config->nDRange), "0");
    EXPECT_EQ(Text(config->strModuleName), "\"\"");
    EXPECT_EQ(Text(config->nRack) + Text(config->nSlot), "00");
    // Offset and word count of each area, joined as "0/0".
    EXPECT_EQ(Uniform(config->areas, [](auto& a) { return Text(a.nOffset) + "/" + Text(a.nWords); }), "0/0");
    EXPECT_EQ(Text(config->nCom1Mode) + Text(config->nCom2Mode), "00");
    for (const CModbusPortConfig* port : { &config->com1Modbus, &config->com2Modbus })
        EXPECT_EQ(Uniform(port->lists, [](auto& l) {
            // The last part is the number of items, so "0/0/0" also says that the list is empty.
            return Text(l.wValue) + "/" + Text(l.wStatusAddress) + "/" + Text(l.items.size());
        }), "0/0/0");
    for (const CProtocolSequence* sequence : { &config->com1Sequence, &config->com2Sequence })
        EXPECT_EQ(Text(sequence->strName) + Text(sequence->entries.size()), "\"\"0");
    // The quotes are the empty name; the two zeros are wValue and the number of groups.
    EXPECT_EQ(Text(config->groups.strName) + Text(config->groups.wValue) + Text(config->groups.groups.size()),
        "\"\"00");
}

// These records are elements of the configuration's vectors, which are empty in a new
// configuration, so the test above never reaches them.
TEST(SerialModuleConfig, ElementRecordsStartAtZero)
{
    modeltest::GarbageBacked<CModbusItem> item;
    // Twelve scalars, twelve zeros: a new field needs a term here and one more digit in the
    // expected text. The command record below follows the same pattern, also with twelve.
    const std::string itemScalars = Text(item->nDeviceType) + Text(item->wMasterOffset) + Text(item->nMasterBit)
        + Text(item->nSlaveId) + Text(item->nSlaveDevice) + Text(item->nSlaveDeviceNo) + Text(item->wSlaveAddress)
        + Text(item->nLength) + Text(item->wStatusRegister) + Text(item->nStatusBit) + Text(item->nFormat)
        + Text(item->nSpare);
    EXPECT_EQ(itemScalars, "000000000000");
    EXPECT_EQ(Text(item->strDescription), "\"\"");

    modeltest::GarbageBacked<CProtocolCommand> command;
    const std::string commandScalars = Text(command->nType) + Text(command->nRetry) + Text(command->nRepeat)
        + Text(command->nSpare) + Text(command->wSendPacket) + Text(command->wReceivePacket)
        + Text(command->nSuccessAction) + Text(command->wSuccessGoto) + Text(command->nFailAction)
        + Text(command->wFailGoto) + Text(command->wSendWait) + Text(command->wTimeout);
    EXPECT_EQ(commandScalars, "000000000000");

    modeltest::GarbageBacked<CProtocolGroup> group;
    EXPECT_EQ(Text(group->wId) + Text(group->wValue), "00");
    // Sizes can't be negative, so a sum of 0 means that all three vectors are empty.
    EXPECT_EQ(group->commands.size() + group->txPackets.size() + group->rxPackets.size(), 0u);

    modeltest::GarbageBacked<CPacketSegment> segment;
    // The third digit is the number of data bytes, not a field value.
    EXPECT_EQ(Text(segment->nClass) + Text(segment->nFormat) + Text(segment->data.size()), "000");

    modeltest::GarbageBacked<CSequenceEntry> entry;
    EXPECT_EQ(Text(entry->wGroupId) + Text(entry->wErrorGroupId), "00");
}

} // namespace
