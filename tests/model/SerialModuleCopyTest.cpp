#include "model/SerialModuleConfig.h"
#include "support/StationBuilder.h"
#include "support/StationDump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::DumpDifferences;
using testsupport::DumpSerialConfig;
using testsupport::StationBuilder;

namespace {

// Every segment buffer of a configuration, so two configurations can be checked for shared storage.
std::vector<const BYTE*> SegmentBuffers(const CSerialModuleConfig& config)
{
    std::vector<const BYTE*> buffers;
    for (const CProtocolGroup& group : config.groups.groups)
        for (const auto* packets : { &group.txPackets, &group.rxPackets })
            for (const CProtocolPacket& packet : *packets)
                for (const CPacketSegment& segment : packet.segments)
                    buffers.push_back(segment.data.data());
    return buffers;
}

// The serial editor writes its edited copy back over the module's configuration: nothing of the old one may stay.
TEST(SerialModuleCopy, AssignmentOverAFilledConfigurationReplacesItAndSharesNoBuffer)
{
    auto source = StationBuilder(1).SerialConfig(3, 2);
    auto dest = StationBuilder(2).SerialConfig(5, 4);

    *dest = *source;

    EXPECT_EQ(DumpDifferences(DumpSerialConfig(*source), DumpSerialConfig(*dest)), std::vector<std::string>());
    const auto sourceBuffers = SegmentBuffers(*source);
    const auto destBuffers = SegmentBuffers(*dest);
    ASSERT_EQ(sourceBuffers.size(), destBuffers.size());
    ASSERT_FALSE(sourceBuffers.empty());
    for (size_t i = 0; i < sourceBuffers.size(); ++i)
        EXPECT_NE(sourceBuffers[i], destBuffers[i]) << "segment " << i;
    EXPECT_NE(source->com1Modbus.lists[0].items.data(), dest->com1Modbus.lists[0].items.data());
}

// The serial editor's clipboard holds one group on the heap and frees it in one step.
TEST(SerialModuleCopy, HeapGroupCopyStandsAlone)
{
    auto config = StationBuilder().SerialConfig();
    auto* clipboard = new CProtocolGroup(config->groups.groups[1]);
    config.reset();

    EXPECT_EQ(clipboard->txPackets.size(), 2u);
    EXPECT_EQ(clipboard->txPackets[1].segments[1].data.size(), 3u);
    delete clipboard;
}

} // namespace
