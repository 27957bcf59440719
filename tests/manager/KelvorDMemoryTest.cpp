// The PLCs' D registers: the word commands 0x4202 and 0x4204 of both families (one range, or two around
// D 32767/32768), the Modbus-code family's functions 3, 6 and 16 at the D link addresses, the control channel's
// dmem, and the PLC's refusal of malformed requests with the memory left as it was.
#include "ManagerTestSupport.h"

#include "manager/FrameCodec.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace managertest;
using nlohmann::json;
using kelvor::Word;

namespace {

// Driver 2: a Modbus-code PLC at station 0 (its unit table holding a master scanner) and a command-code PLC at
// station 1, both with D registers that start as their register numbers.
json MemoryConfig()
{
    json config = BasicConfig();
    config["drivers"][0]["plcs"] = json::parse(R"([
        { "station": 0, "family": "modbus", "dMemory": { "init": "address" },
          "units": [ { "scanner": { "mode": 0, "macId": 0 } } ] },
        { "station": 1, "family": "command", "dMemory": { "init": "address" } } ])");
    return config;
}

Bytes Words(std::initializer_list<unsigned> words)
{
    Bytes b;
    for (unsigned w : words)
        Put16(b, w);
    return b;
}

// The words of a reply from byte at on.
std::vector<unsigned> WordsOf(const Bytes& reply, size_t at)
{
    std::vector<unsigned> out;
    for (size_t i = at; i + 1 < reply.size(); i += 2)
        out.push_back(static_cast<unsigned>(reply[i] << 8 | reply[i + 1]));
    return out;
}

class KelvorDMemory : public KelvorClientTest {
protected:
    void SetUp() override { Start(MemoryConfig()); }
    // A word command of the station's PLC, with the data's CRC in the Modbus-code family.
    Bytes WordCommand(uint8_t station, unsigned command, const Bytes& data, size_t expected)
    {
        Bytes frame = CommandRequest(2, station, command, data);
        if (station == 0)
            Put16(frame, Crc(data));
        return Exchange(frame, expected, true);
    }
    std::vector<unsigned> Dmem(int station, int start, int count)
    {
        const json a = kelvor_.Call(json { { "cmd", "dmem" }, { "driver", 2 }, { "station", station },
            { "start", start }, { "count", count } });
        EXPECT_TRUE(a.value("ok", false)) << a.dump();
        return a.value("words", std::vector<unsigned> {});
    }
};

// Reads of one range and of two around D 32767/32768, and a write of two ranges that dmem then shows, in both
// families (the Modbus-code family closing each frame with its CRC).
TEST_F(KelvorDMemory, WordCommandsReadAndWriteTheRegisters)
{
    for (const uint8_t station : { 0, 1 }) {
        SCOPED_TRACE(station);
        const Bytes one = WordCommand(station, 0x4202, Words({ 0, 1510, 2 }), 2 * (2 + 1) + 7);
        EXPECT_EQ(Bytes(one.begin(), one.begin() + 7), (Bytes { 1, 0, station, 0x42, 0x02, 0, 0 }));
        EXPECT_EQ(WordsOf(one, 7), (std::vector<unsigned> { 2, 1510, 1511 }));
        const Bytes two = WordCommand(station, 0x4202, Words({ 0, 0x7FFE, 2, 0x2000, 0x8000, 1 }), 2 * (3 + 2) + 7);
        EXPECT_EQ(WordsOf(two, 7), (std::vector<unsigned> { 2, 0x7FFE, 0x7FFF, 1, 0x8000 }));

        const Bytes written = WordCommand(station, 0x4204,
            Words({ 0, 0x7FFF, 1, 1, 0x1234, 0x2000, 0x8000, 1, 1, 0x5678 }), 7);
        EXPECT_EQ(written, (Bytes { 1, 0, station, 0x42, 0x04, 0, 0 }));
        EXPECT_EQ(Dmem(station, 32767, 2), (std::vector<unsigned> { 0x1234, 0x5678 }));
    }
    const json log = kelvor_.Call(json { { "cmd", "log" } });
    EXPECT_EQ(log["entries"].back()["decoded"]["ranges"][1], json::parse("[32768, 1, [22136]]"))
        << "the write decoded in the log";
}

// The Modbus-code family's register functions at D 1..4095 (0x1000 + D) and D 0, 4096.. (0x8000 + D); the unit
// table and the scanner windows keep their addresses.
TEST_F(KelvorDMemory, ModbusFunctionsAtTheDLinkAddresses)
{
    const Bytes low = Exchange(RegisterRequest(2, 0, 3, 0x1000 + 1500, 2), 2 * 2 + 11, true);
    EXPECT_EQ(WordsOf(Bytes(low.begin() + 3, low.begin() + 9), 2), (std::vector<unsigned> { 1500, 1501 }));
    EXPECT_EQ(Bytes(low.begin(), low.begin() + 5), (Bytes { 1, 0, 0, 3, 4 })) << "status 1, as the monitor reads it";
    EXPECT_EQ(Exchange(RegisterRequest(2, 0, 6, 0x8000 + 6300, 0xBEEF), 14, true)[3], 6);
    EXPECT_EQ(Exchange(RegisterRequest(2, 0, 6, 0x8000, 5), 14, true)[3], 6);
    EXPECT_EQ(Exchange(WriteMultiple(2, 0, 0x8000 + 4096, { 7, 8 }), 14, true)[3], 16) << "17 + 2n bytes, no CRC";
    EXPECT_EQ(Dmem(0, 6300, 1), (std::vector<unsigned> { 0xBEEF }));
    EXPECT_EQ(Dmem(0, 0, 1), (std::vector<unsigned> { 5 }));
    EXPECT_EQ(Dmem(0, 4096, 2), (std::vector<unsigned> { 7, 8 }));
    const Bytes units = Exchange(RegisterRequest(2, 0, 3, 5482, 1), 13, true);
    EXPECT_EQ(Word(&units[5]), 0x4131) << "the unit table, not D 1386";
}

// Malformed requests: the PLC's refusal, nothing written, and kelvor answers the next request.
TEST_F(KelvorDMemory, MalformedRequestsAreRefusedAndChangeNothing)
{
    struct Case {
        const char* what;
        unsigned command;
        Bytes data;
        Bytes answer; // bytes 3.. of the reply
    };
    const Case cases[] = {
        { "no range", 0x4202, {}, { 0xC2, 0x02, 0x74, 0x03 } },
        { "a range cut short", 0x4202, Words({ 0, 100 }), { 0xC2, 0x02, 0x74, 0x03 } },
        { "count 0", 0x4202, Words({ 0, 100, 0 }), { 0xC2, 0x02, 0x74, 0x04 } },
        { "across D 32767/32768", 0x4202, Words({ 0, 0x7FFF, 2 }), { 0xC2, 0x02, 0x74, 0x04 } },
        { "address beyond the memory", 0x4202, Words({ 0x2001, 0, 1 }), { 0xC2, 0x02, 0x74, 0x04 } },
        { "a reply beyond the frame", 0x4202, Words({ 0, 100, 3000 }), { 0xC2, 0x02, 0x74, 0x02 } },
        { "counts differ", 0x4204, Words({ 0, 100, 1, 2, 9 }), { 0xC2, 0x04, 0x74, 0x04 } },
        { "words missing", 0x4204, Words({ 0, 100, 2, 2, 9 }), { 0xC2, 0x04, 0x74, 0x03 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Refusals too come at the length the program waits for.
        const size_t expected = kelvor::ExpectedReplyLength(kelvor::DecodeRequest(CommandRequest(2, 1, c.command, c.data)));
        const Bytes reply = WordCommand(1, c.command, c.data, expected);
        ASSERT_GE(reply.size(), 7u);
        EXPECT_EQ(Bytes(reply.begin() + 3, reply.begin() + 7), c.answer);
    }
    EXPECT_EQ(Dmem(1, 100, 1), (std::vector<unsigned> { 100 })) << "nothing written";

    // The Modbus-code family: reads leaving their segment (D 1 is not at 0x8001), a count of 0, and a word command
    // with a wrong CRC.
    EXPECT_EQ(Exchange(RegisterRequest(2, 0, 3, 0x1FFF, 2), 15, true)[4], 2);
    EXPECT_EQ(Exchange(RegisterRequest(2, 0, 3, 0x8000, 2), 15, true)[4], 2);
    EXPECT_EQ(Exchange(RegisterRequest(2, 0, 3, 0x1000 + 100, 0), 11, true)[4], 3);
    Bytes spoiled = CommandRequest(2, 0, 0x4204, Words({ 0, 100, 1, 1, 9 }));
    Put16(spoiled, 0);
    const Bytes refused = Exchange(spoiled, 7, true);
    EXPECT_EQ(Bytes(refused.begin() + 3, refused.begin() + 7), (Bytes { 0xC2, 0x04, 0x74, 0x04 }));
    EXPECT_EQ(kelvor_.Command("status")["violations"], 1) << "a wrong CRC is a violation";
    EXPECT_EQ(Dmem(0, 100, 1), (std::vector<unsigned> { 100 }));

    // dmem refuses what lies beyond the memory.
    EXPECT_FALSE(kelvor_.Call(json { { "cmd", "dmem" }, { "driver", 2 }, { "station", 1 }, { "start", 65535 },
        { "count", 2 } }).value("ok", true));
    EXPECT_FALSE(kelvor_.Call(json { { "cmd", "dmem" }, { "driver", 2 }, { "station", 1 }, { "action", "set" },
        { "start", 65535 }, { "words", { 1, 2 } } }).value("ok", true));
    EXPECT_TRUE(kelvor_.Call(json { { "cmd", "dmem" }, { "driver", 2 }, { "station", 1 }, { "action", "set" },
        { "start", 65534 }, { "words", { 1, 2 } } }).value("ok", false));
    EXPECT_EQ(Dmem(1, 65534, 2), (std::vector<unsigned> { 1, 2 }));
}

} // namespace
