// The scanners' block handshakes as every online operation shares them: what a command-code reply to the block write
// or the status poll means, how far a Modbus-code handshake step moves on, and the settings block read back as it was
// written.
#include "afx/afx.h"

#include "model/NetworkConfig.h"
#include "online/CommandBlockExchange.h"
#include "online/ModbusBlockExchange.h"
#include "online/ScanListEntryBlock.h"
#include "online/ScannerFrames.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Verdict = CCommandBlockExchange::Verdict;

// A command-code reply frame: station 1, the command word, and the first word read.
std::vector<BYTE> CommandReply(int nCommand, int nWord0)
{
    std::vector<BYTE> frame(CCommandBlockExchange::kBlockStart + 2, 0);
    frame[CCommandBlockExchange::kStationByte] = 1;
    frame[CCommandBlockExchange::kCommandByte] = static_cast<BYTE>(nCommand >> 8);
    frame[CCommandBlockExchange::kCommandByte + 1] = static_cast<BYTE>(nCommand);
    frame[CCommandBlockExchange::kBlockStart] = static_cast<BYTE>(nWord0 >> 8);
    frame[CCommandBlockExchange::kBlockStart + 1] = static_cast<BYTE>(nWord0);
    return frame;
}

TEST(BlockExchangeTest, CommandRepliesToWriteAndPoll)
{
    using scannerframes::kErrorReplyBit;
    using scannerframes::kReadWords;
    using scannerframes::kWriteWords;
    constexpr int kWrite = CCommandBlockExchange::kBlockWrite;
    constexpr int kPoll = CCommandBlockExchange::kStatusPoll;
    const struct {
        int step;
        int command;
        int word0;
        Verdict verdict;
    } cases[] = {
        { kWrite, kWriteWords, 0, Verdict::kDone },
        { kWrite, kWriteWords | kErrorReplyBit, 0, Verdict::kRefused },
        { kWrite, kReadWords, 1, Verdict::kUnexpected },
        { kPoll, kReadWords, 1, Verdict::kDone },
        { kPoll, kReadWords, 0, Verdict::kUnexpected },
        { kPoll, kReadWords | kErrorReplyBit, 1, Verdict::kRefused },
        // Another command's reply to the poll is passed over, not counted.
        { kPoll, kWriteWords, 1, Verdict::kIgnored },
    };
    for (const auto& c : cases) {
        const std::vector<BYTE> frame = CommandReply(c.command, c.word0);
        EXPECT_EQ(CCommandBlockExchange::Judge(c.step, CLinkReply(frame.data(), static_cast<int>(frame.size()))),
                  c.verdict)
            << "step " << c.step << " command " << std::hex << c.command << " word " << c.word0;
    }
    // A reply cut before its command counts against the write.
    const std::vector<BYTE> cut(3, 1);
    EXPECT_EQ(CCommandBlockExchange::Judge(kWrite, CLinkReply(cut.data(), 3)), Verdict::kUnexpected);
    EXPECT_EQ(CCommandBlockExchange::NextStep(kWrite), kPoll);
    EXPECT_EQ(CCommandBlockExchange::NextStep(kPoll), CCommandBlockExchange::kReplyRead);
}

TEST(BlockExchangeTest, ModbusHandshakeRunsFromCoilToReplyAndBack)
{
    using Ex = CModbusBlockExchange;
    int step = Ex::kCoilOn;
    std::vector<int> path { step };
    while (Ex::HandshakeOf(step).function >= 0 && path.size() < 8)
        path.push_back(step = Ex::HandshakeOf(step).next);
    EXPECT_EQ(path, (std::vector<int> { Ex::kCoilOn, Ex::kBlockWrite, Ex::kCommandOn, Ex::kStatusPoll }));
    EXPECT_EQ(Ex::HandshakeOf(Ex::kCommandOff).next, Ex::kCoilOff);
    EXPECT_EQ(Ex::HandshakeOf(Ex::kCoilOff).next, Ex::kIdle);
    EXPECT_EQ(Ex::RestartStep(Ex::kStatusPoll), Ex::kBlockWrite);

    std::vector<BYTE> status(scannerframes::kBlockStart + 2, 0);
    status[scannerframes::kBlockStart] = 7;
    EXPECT_TRUE(Ex::Echoes(CLinkReply(status.data(), static_cast<int>(status.size())), 7));
    EXPECT_FALSE(Ex::Echoes(CLinkReply(status.data(), static_cast<int>(status.size())), 8));
}

TEST(BlockExchangeTest, SettingsReadBackAsWritten)
{
    CNetworkConfig written;
    written.m_nScannerMode = 1;
    written.m_nScanInterval = 0x1234;
    written.m_nExpectedPacketRate = 750;
    written.m_nPolledOutputSize = 300;
    written.m_nPolledInputSize = 2;
    written.m_bExtBaudEnable = 1;
    written.m_nExtBaudIndex = 6;
    BYTE block[20] {};
    scanlistentry::WriteSettings(written, block);
    // The block read back carries the entry count at byte 11, before the baud fields the write has there.
    block[13] = block[12];
    block[12] = block[11];
    block[11] = 17;

    constexpr int kAt = 11;
    std::vector<BYTE> frame(kAt, 0);
    frame.insert(frame.end(), block, block + sizeof block);
    CNetworkConfig read;
    const BYTE count = scanlistentry::ReadSettings(CLinkReply(frame.data(), static_cast<int>(frame.size())), kAt, read);
    EXPECT_EQ(count, 17);
    EXPECT_EQ(read.m_nScannerMode, 1);
    EXPECT_EQ(read.m_nScanInterval, 0x1234);
    EXPECT_EQ(read.m_nExpectedPacketRate, 750);
    EXPECT_EQ(read.m_nPolledOutputSize, 300);
    EXPECT_EQ(read.m_nPolledInputSize, 2);
    EXPECT_EQ(read.m_bExtBaudEnable, 1);
    EXPECT_EQ(read.m_nExtBaudIndex, 6);
}

} // namespace
