// Fault rules: each action on a matching request, the counting of skip, times and nth, held and withheld replies,
// refusals of rules that would not arm, a crash with the restart, and the program's blocking wait on virtual time.
#include "ManagerTestSupport.h"

#include "support/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace managertest;
using nlohmann::json;
using testsupport::KelvorFixture;

namespace {

// Driver 2: a Modbus-code PLC at station 1 (scanner A with CRC support at s = 1, node 5) and a command-code PLC at
// station 2 (a scanner in slot 0).
json FaultConfig()
{
    json config = BasicConfig();
    config["drivers"][0]["plcs"] = json::parse(R"([
        { "station": 1, "units": [ 16690, 0, { "scanner": { "mode": 0, "macId": 0, "crcSupport": true,
            "nodes": [ { "mac": 5, "vendor": 300, "deviceType": 2, "productCode": 7 } ] } } ] },
        { "station": 2, "family": "command", "run": true, "moduleTable": [ { "scanner": { "macId": 0 } } ] } ])");
    return config;
}

const Bytes kIdentify = RegisterRequest(2, 1, 103, 18, 3); // 17-byte reply

class KelvorFault : public KelvorClientTest {
protected:
    void SetUp() override { Start(FaultConfig()); }
    Bytes Exchange(const Bytes& request, size_t expected, int timeoutMs = 10000)
    {
        return KelvorClientTest::Exchange(request, expected, false, timeoutMs);
    }
    // A withheld event tells its connection (the client's port), the bytes kelvor had read from it and sent to it,
    // and whether anything was still due on it: a client that sent read bytes and holds sent bytes has all that
    // comes, when quiet.
    void ExpectAccount(const json& event, long long read, long long sent, bool quiet)
    {
        EXPECT_EQ(event.value("port", 0), client_->LocalPort()) << event.dump();
        EXPECT_EQ(event.value("read", -1LL), read) << event.dump();
        EXPECT_EQ(event.value("sent", -1LL), sent) << event.dump();
        EXPECT_EQ(event.value("quiet", !quiet), quiet) << event.dump();
    }
    // Writes a block to scanner A, triggers it and polls it ready.
    void Cycle(const Bytes& block)
    {
        std::vector<unsigned> words;
        for (size_t i = 0; i + 1 < block.size(); i += 2)
            words.push_back(static_cast<unsigned>(block[i] << 8 | block[i + 1]));
        Exchange(WriteMultiple(2, 1, 39746, words), 14);
        Exchange(RegisterRequest(2, 1, 6, 39745, 1), 14);
        Exchange(RegisterRequest(2, 1, 3, 39496, 1), 13);
    }
    // The reply window of scanner A.
    Bytes Window()
    {
        const Bytes r = Exchange(RegisterRequest(2, 1, 3, 39496, 20), 51);
        return r.size() == 51 ? Bytes(r.begin() + 5, r.end()) : Bytes();
    }
};

TEST_F(KelvorFault, RefusalsAndCorruptionsOfTheReply)
{
    struct Case {
        const char* name;
        json action;
        Bytes request;
        size_t expected;
        Bytes head; // the reply's first bytes
    };
    const Bytes readWords = CommandRequest(2, 2, 0x4254, DataRequest(1, 1, 5, 0, 1));
    const Case cases[] = {
        { "managerError", { { "managerError", 5 } }, kIdentify, 17, { 0x80, 0, 1, 5 } },
        { "managerError 0x81", { { "managerError", 11 }, { "status", 0x81 } }, kIdentify, 17, { 0x81, 0, 1, 11 } },
        { "modbusException", { { "modbusException", 4 } }, kIdentify, 17, { 0, 0, 1, 0xE7, 4 } },
        { "plcError", { { "plcError", 0x7404 } }, readWords, 19, { 0, 0, 2, 0xC2, 0x54, 0x74, 0x04 } },
        { "refuseRunSwitch", { { "refuseRunSwitch", 0x1404 } }, CommandRequest(2, 2, 0x4224, { 0, 2, 0, 0, 0, 0 }),
          106, { 0, 0, 2, 0xC2, 0x24, 0x14, 0x04 } },
        { "wrongStation", { { "wrongStation", 9 } }, kIdentify, 17, { 0, 0, 9, 103 } },
        { "wrongFc", { { "wrongFc", 4 } }, kIdentify, 17, { 0, 0, 1, 4 } },
        { "wrongCommand", { { "wrongCommand", 0x1234 } }, readWords, 19, { 0, 0, 2, 0x12, 0x34 } },
        { "identity", { { "identity", { 2, 0, 0 } } }, kIdentify, 17, { 0, 0, 1, 103, 6, 0, 2, 0, 0, 0, 0 } },
        { "extraBytes", { { "extraBytes", 3 } }, kIdentify, 20, { 0, 0, 1, 103 } },
        { "duplicate", { { "duplicate", true } }, kIdentify, 34, { 0, 0, 1, 103 } },
        { "split", { { "split", { { "sizes", { 5 } }, { "gapMs", 30 } } } }, kIdentify, 17, { 0, 0, 1, 103, 6, 0 } },
        { "delayMs", { { "delayMs", 60 } }, kIdentify, 17, { 0, 0, 1, 103 } },
        { "tableStatus", { { "tableStatus", 0 } }, CommandRequest(2, 2, 0x4255, { 1, 1, 0, 0 }), 2006,
          { 0, 0, 2, 0x42, 0x55, 0, 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        ASSERT_GT(kelvor_.Fault(json { { "match", { { "driver", 2 } } }, { "action", c.action } }), 0) << c.name;
        const Bytes reply = Exchange(c.request, c.expected);
        ASSERT_EQ(reply.size(), c.expected) << c.name;
        EXPECT_EQ(Bytes(reply.begin(), reply.begin() + static_cast<long>(c.head.size())), c.head) << c.name;
        EXPECT_EQ(client_->Pending(), 0u) << c.name;
        if (std::string(c.name) == "extraBytes") {
            EXPECT_EQ(reply.back(), 0xEE);
        }
        if (std::string(c.name) == "duplicate") {
            EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 17), Bytes(reply.begin() + 17, reply.end()));
        }
    }
    // After the rules ran out (times 1), replies are plain again; each applied rule is in its exchange's log.
    EXPECT_EQ(Exchange(kIdentify, 17)[3], 103);
    const json log = kelvor_.Call(json { { "cmd", "log" }, { "since", 0 } });
    int faulted = 0;
    for (const json& e : log["entries"])
        faulted += e.contains("fault") ? 1 : 0;
    EXPECT_EQ(faulted, static_cast<int>(std::size(cases)));
}

TEST_F(KelvorFault, CpuTypeShortensTheModuleTable)
{
    kelvor_.Call(json { { "cmd", "plc" }, { "action", "set" }, { "driver", 2 }, { "station", 2 },
                        { "modules", std::vector<unsigned>(12, 0x4132) } });
    kelvor_.Fault(json { { "action", { { "cpuType", 3 } } } });
    const Bytes table = Exchange(CommandRequest(2, 2, 0x4255, { 1, 1, 0, 0 }), 2006);
    ASSERT_EQ(table.size(), 2006u);
    EXPECT_EQ(table[14], 3);
    EXPECT_EQ(table[19 + 30] << 8 | table[20 + 30], 0x4132) << "record 3 of 4";
    EXPECT_EQ(table[19 + 40] << 8 | table[20 + 40], 0) << "no record 4 for CPU code 3";
}

TEST_F(KelvorFault, TruncateGarbageAndClose)
{
    kelvor_.Fault(json { { "action", { { "truncate", 5 } } } });
    EXPECT_EQ(Exchange(kIdentify, 17, 300), (Bytes { 0, 0, 1, 103, 6 }));
    // The rest of a cut reply never comes: said as for a withheld one, once the cut reply went out.
    const auto cut = kelvor_.WaitWithheld();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->value("action", ""), "truncate");
    ExpectAccount(*cut, 16, 5, true);
    kelvor_.Fault(json { { "action", { { "truncate", 17 } } } });
    EXPECT_EQ(Exchange(kIdentify, 17, 300).size(), 17u);
    kelvor_.Fault(json { { "action", { { "truncate", 2 } } } });
    EXPECT_EQ(Exchange(kIdentify, 17, 300).size(), 2u);
    const auto next = kelvor_.WaitWithheld();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->value("n", 0), cut->value("n", 0) + 2) << "a reply the length left whole is not withheld";
    ExpectAccount(*next, 3 * 16, 5 + 17 + 2, true);
    kelvor_.Fault(json { { "action", { { "garbage", 10 }, { "seed", 7 } } } });
    std::mt19937 generator(7);
    Bytes expected;
    for (int i = 0; i < 10; ++i)
        expected.push_back(static_cast<uint8_t>(generator()));
    EXPECT_EQ(Exchange(kIdentify, 17, 300), expected);
    const json log = kelvor_.Call(json { { "cmd", "log" }, { "since", 0 } });
    EXPECT_EQ(log["entries"].back()["fault"].value("seed", 0), 7) << "the log records the seed";

    kelvor_.Fault(json { { "action", { { "close", { { "afterBytes", 4 } } } } } });
    EXPECT_EQ(Exchange(kIdentify, 17, 2000), (Bytes { 0, 0, 1, 103 }));
    EXPECT_TRUE(client_->ClosedByPeer());
    kelvor_.Fault(json { { "action", { { "close", "before" } } } });
    Client other(kelvor_.Port());
    ASSERT_TRUE(other.Send(kIdentify));
    EXPECT_TRUE(other.ClosedByPeer());
    EXPECT_EQ(other.Pending(), 0u);
}

TEST_F(KelvorFault, BlockCorruptionsKeepOrSpoilTheCrc)
{
    const auto crcOk = [](const Bytes& block, size_t covered) {
        return Crc(Bytes(block.begin(), block.begin() + static_cast<long>(covered)))
            == static_cast<uint16_t>(block[covered] << 8 | block[covered + 1]);
    };
    const json replyRead = { { "part", "replyRead" } };
    struct Case {
        json action;
        Bytes block;
        size_t at;      // the byte the fault sets
        uint8_t value;
        size_t covered; // CRC coverage after the fault
    };
    const Bytes identity = WithCrc({ 0x11, 0x68 });
    const Bytes vendor = WithCrc({ 0x12, 0x70, 0x0E, 5, 0, 1, 0, 1, 1, 1 });
    const Case cases[] = {
        { { { "wrongSeq", true } }, identity, 0, 0x12, 12 },
        { { { "wrongType", 0x55 } }, identity, 1, 0x55, 12 },
        { { { "wrongMac", 9 } }, identity, 3, 9, 12 },
        { { { "macField", 7 } }, identity, 3, 7, 12 },
        { { { "lengthField", 9 } }, vendor, 4, 9, 7 },
        { { { "explicitStatus", { 0x08, 0xFF } } }, vendor, 2, 0x94, 7 },
    };
    Bytes block;
    for (const Case& c : cases) {
        Cycle(c.block);
        kelvor_.Fault(json { { "match", replyRead }, { "action", c.action } });
        block = Window();
        ASSERT_EQ(block.size(), 46u);
        EXPECT_EQ(block[c.at], c.value) << c.action.dump();
        EXPECT_TRUE(crcOk(block, c.covered)) << c.action.dump() << ": the CRC still fits";
    }
    EXPECT_EQ(Bytes(block.begin() + 4, block.begin() + 7), (Bytes { 2, 0x08, 0xFF }))
        << "explicitStatus: general status and additional code";

    Cycle(identity);
    kelvor_.Fault(json { { "match", replyRead }, { "action", { { "badCrc", true } } } });
    EXPECT_FALSE(crcOk(Window(), 12));
    EXPECT_TRUE(crcOk(Window(), 12)) << "one read only";

    // The settings reply's entry count and an entry reply's index.
    Bytes settings(12, 0);
    settings[0] = 0x13;
    settings[1] = 102;
    Cycle(WithCrc(settings));
    Cycle(WithCrc({ 0x14, 103 }));
    kelvor_.Fault(json { { "match", replyRead }, { "action", { { "entryCount", 4 } } } });
    const Bytes query = Window();
    EXPECT_EQ(query[11], 4);
    EXPECT_TRUE(crcOk(query, 14));
    Bytes entry(34, 0);
    entry[0] = 0x15;
    entry[1] = 100;
    entry[2] = 3;
    entry[3] = 5;
    Cycle(WithCrc(entry));
    kelvor_.Fault(json { { "match", { { "part", "replyRead" }, { "blockType", 100 } } }, { "action", { { "wrongIndex", 7 } } } });
    EXPECT_EQ(Window()[2], 7);

    // A status word that never shows the awaited sequence.
    kelvor_.Fault(json { { "match", { { "part", "statusPoll" } } }, { "action", { { "statusNeverReady", true } } },
                         { "times", 0 } });
    Exchange(WriteMultiple(2, 1, 39746, { 0x1668, Crc({ 0x16, 0x68 }) }), 14);
    Exchange(RegisterRequest(2, 1, 6, 39745, 1), 14);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(Exchange(RegisterRequest(2, 1, 3, 39496, 1), 13)[5], 0x16);
    // And in the command family the status word reads 0.
    Exchange(CommandRequest(2, 2, 0x4253, DataRequest(1, 1, 5, 1, 1, { 1, 0x68 })), 15);
    const Bytes status = Exchange(CommandRequest(2, 2, 0x4254, DataRequest(1, 1, 5, 0, 1)), 19);
    EXPECT_EQ(status[11] << 8 | status[12], 0);
}

TEST_F(KelvorFault, SkipTimesAndNthChooseTheRequests)
{
    kelvor_.Fault(json { { "match", { { "fc", 103 } } }, { "action", { { "managerError", 3 } } }, { "skip", 2 },
                         { "times", 3 } });
    std::string hits;
    for (int i = 1; i <= 7; ++i)
        hits += Exchange(kIdentify, 17)[0] == 0x80 ? std::to_string(i) : "-";
    EXPECT_EQ(hits, "--345--");
    kelvor_.ClearFaults();
    kelvor_.Fault(json { { "match", { { "nth", 2 } } }, { "action", { { "managerError", 3 } } } });
    hits.clear();
    for (int i = 1; i <= 4; ++i)
        hits += Exchange(kIdentify, 17)[0] == 0x80 ? std::to_string(i) : "-";
    EXPECT_EQ(hits, "-2--");
    // Match fields of what a request addresses: only the explicit block's trigger of MAC 5.
    kelvor_.Fault(json { { "match", { { "part", "trigger" }, { "mac", 5 }, { "service", 14 } } },
                         { "action", { { "managerError", 6 } } } });
    Exchange(WriteMultiple(2, 1, 39746, { 0x0170, 0x0E05, 1, 1, 0x0101 }), 14);
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 6, 39745, 1), 14)[3], 6);
}

TEST_F(KelvorFault, RulesThatWouldNotArmAreRefusedByName)
{
    const std::pair<const char*, const char*> cases[] = {
        { R"({"match": {"colour": 1}, "action": "noReply"})", "colour" },
        { R"({"action": {"explode": true}})", "explode" },
        { R"({"action": {"delayMs": "soon"}})", "delayMs" },
        { R"({"action": "noReply", "when": 3})", "when" },
        { R"({"match": {"fc": 3}, "action": {"udp": {"status": 2}}})", "udp" },
        { R"({"action": {"udp": {"colour": 2}}})", "udp.colour" },
        { R"({"match": {"fc": 3}})", "action" },
        { R"({"action": {"status": 129}})", "managerError" },
        { R"({"action": {"udp": {"seqOffset": 18446744073709551615}}})", "udp.seqOffset" },
    };
    for (const auto& [rule, named] : cases) {
        const json answer = kelvor_.Call(json { { "cmd", "fault" }, { "add", json::parse(rule) } });
        EXPECT_FALSE(answer.value("ok", true)) << rule;
        EXPECT_NE(answer.value("error", "").find(named), std::string::npos) << answer.dump();
    }
    EXPECT_TRUE(kelvor_.Command("status")["faults"].empty());
}

TEST_F(KelvorFault, HeldReplyGoesOutOnReleaseAheadOfTheQueuedOnes)
{
    kelvor_.Fault(json { { "match", { { "fc", 103 } } }, { "action", "hold" } });
    Bytes both = kIdentify;
    const Bytes coil = RegisterRequest(2, 1, 1, 3120, 1);
    both.insert(both.end(), coil.begin(), coil.end());
    ASSERT_TRUE(client_->Send(both));
    const auto withheld = kelvor_.WaitWithheld();
    ASSERT_TRUE(withheld);
    EXPECT_EQ(withheld->value("action", ""), "hold");
    ExpectAccount(*withheld, 32, 0, false); // the second request still waits to be answered
    // ... and then queues behind the held reply: nothing more comes before the release.
    const auto queued = kelvor_.WaitWithheld();
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->value("action", ""), "queued");
    EXPECT_EQ(queued->value("n", -1), withheld->value("n", 0));
    ExpectAccount(*queued, 32, 0, true);
    EXPECT_EQ(client_->Receive(1, 200).size(), 0u) << "nothing before the release";
    EXPECT_EQ(kelvor_.Release(), 1);
    const Bytes replies = client_->Receive(17 + 12);
    ASSERT_EQ(replies.size(), 29u);
    EXPECT_EQ(replies[3], 103) << "the held reply first";
    EXPECT_EQ(replies[17 + 3], 1);
}

TEST_F(KelvorFault, NoReplyWithholdsOnlyThatReply)
{
    kelvor_.Fault(json { { "match", { { "fc", 103 } } }, { "action", "noReply" } });
    ASSERT_TRUE(client_->Send(kIdentify));
    const auto withheld = kelvor_.WaitWithheld();
    ASSERT_TRUE(withheld);
    EXPECT_EQ(withheld->value("action", ""), "noReply");
    ExpectAccount(*withheld, 16, 0, true);
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 1, 3120, 1), 12)[3], 1) << "the next request is answered";
    EXPECT_EQ(client_->Pending(), 0u);
}

// A request's event: for every request, or (what the test fixtures ask for) only for the first request read after
// a withheld reply, which ends a client's wait for that reply.
TEST(KelvorRequestEvents, EveryRequestOrOnlyTheFirstAfterAWithheldReply)
{
    const struct {
        const char* mode;
        int events; // of an answered request, a withheld one and an answered one after it
    } rows[] = { { "all", 3 }, { "after-withheld", 1 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        KelvorFixture kelvor;
        ASSERT_TRUE(kelvor.Start(FaultConfig(), { "--request-events", row.mode }));
        Client client(kelvor.Port());
        const Bytes coil = RegisterRequest(2, 1, 1, 3120, 1);
        ASSERT_TRUE(client.Send(coil));
        ASSERT_EQ(client.Receive(12).size(), 12u);
        ASSERT_NE(kelvor.Fault(json { { "match", { { "fc", 103 } } }, { "action", "noReply" } }), 0);
        ASSERT_TRUE(client.Send(kIdentify));
        ASSERT_TRUE(kelvor.WaitWithheld());
        ASSERT_TRUE(client.Send(coil));
        ASSERT_EQ(client.Receive(12).size(), 12u);
        // kelvor answers after every event of the requests before: the count is complete once it has.
        ASSERT_TRUE(kelvor.Command("status").value("ok", false));
        int events = 0;
        while (kelvor.WaitEvent("request", {}, 0))
            ++events;
        EXPECT_EQ(events, row.events);
    }
}

TEST(KelvorFaultConfig, RulesFromTheConfigurationAndACrashWithItsRestart)
{
    json config = FaultConfig();
    config["faults"] = json::array({ json { { "match", { { "fc", 1 } } }, { "action", "crash" } } });
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(config, { "--register-app-path" }));
    const int oldPort = kelvor.Port();
    {
        Client client(kelvor.Port());
        ASSERT_TRUE(client.Send(RegisterRequest(2, 1, 1, 3120, 1)));
        EXPECT_TRUE(client.ClosedByPeer());
    }
    ASSERT_TRUE(kelvor.RestartAfterCrash());
    EXPECT_EQ(kelvor.ExitStatus(), 70);
    EXPECT_NE(kelvor.Port(), oldPort);
    EXPECT_TRUE(std::filesystem::is_directory(kelvor.Folder()));
    // The restarted kelvor armed the rule again from its configuration; a clear disarms it.
    EXPECT_EQ(kelvor.Command("status")["faults"].size(), 1u);
    EXPECT_TRUE(kelvor.ClearFaults());
    Client client(kelvor.Port());
    ASSERT_TRUE(client.Send(RegisterRequest(2, 1, 1, 3120, 1)));
    EXPECT_EQ(client.Receive(12).size(), 12u);
    EXPECT_TRUE(kelvor.Stop());
}

} // namespace
