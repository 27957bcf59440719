// Every rule action of kelvor against going online, browse, download and upload in both request families. Each
// case arms its variants one after the other in one program: the operation runs under the fault and keeps the
// invariants; its outcome is the table's; then, the fault cleared, the same operation succeeds in the same program.
#include "FaultMatrixSupport.h"

#include "support/MessageBoxScript.h"

#include <cstdlib>
#include <iostream>
#include <algorithm>
#include <chrono>
#include <map>

namespace {

using namespace apptest;
using namespace faultmatrix;

json Rule(const json& match, const json& action, int times = 1, int skip = 0)
{
    return json { { "match", match }, { "action", action }, { "times", times }, { "skip", skip } };
}

const json kAny = json::object();
const json kReplyRead = { { "part", "replyRead" } };
const json kStatusPoll = { { "part", "statusPoll" } };
const json kBlockWrite = { { "part", "blockWrite" } };

// One way of arming a kind: a label and its rules.
struct Variant {
    std::string label;
    json rules;
    // False where the fault is the scanner's own word, sound in form (a count of no entries): what the program
    // takes from it cannot equal what the scanner holds.
    bool data = true;
};

struct Kind {
    std::string name; // kelvor's name of the action
    std::vector<Variant> variants;
};

// Positions: the first request the operation sends, one in its middle, every one.
std::vector<Variant> Positions(const json& action)
{
    return { { "first", json::array({ Rule(kAny, action) }) },
             { "middle", json::array({ Rule(kAny, action, 1, 3) }) },
             { "every", json::array({ Rule(kAny, action, 0) }) } };
}

// The first request, and every one.
std::vector<Variant> FirstAndEvery(const json& action)
{
    return { { "first", json::array({ Rule(kAny, action) }) }, { "every", json::array({ Rule(kAny, action, 0) }) } };
}

const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds {
        { "noReply", Positions({ { "noReply", true } }) },
        { "hold", { { "first", json::array({ Rule(kAny, { { "hold", true } }) }) } } },
        { "delayMs", { { "small", json::array({ Rule(kAny, { { "delayMs", 20 } }, 3) }) } } },
        { "managerError",
          { { "0x80", json::array({ Rule(kAny, { { "managerError", 4 }, { "status", 0x80 } }) }) },
            { "0x81", json::array({ Rule(kAny, { { "managerError", 7 }, { "status", 0x81 } }, 1, 3) }) },
            { "255", json::array({ Rule(kAny, { { "managerError", 255 } }) }) } } },
        { "modbusException", FirstAndEvery({ { "modbusException", 4 } }) },
        { "plcError", FirstAndEvery({ { "plcError", 0x8532 } }) },
        { "close",
          { { "before", json::array({ Rule(kAny, { { "close", "before" } }) }) },
            { "beforeMiddle", json::array({ Rule(kAny, { { "close", "before" } }, 1, 3) }) },
            { "afterBytes", json::array({ Rule(kAny, { { "close", { { "afterBytes", 5 } } } }) }) } } },
        { "truncate",
          { { "0", json::array({ Rule(kAny, { { "truncate", 0 } }) }) },
            { "1", json::array({ Rule(kAny, { { "truncate", 1 } }) }) },
            { "2", json::array({ Rule(kAny, { { "truncate", 2 } }, 1, 3) }) },
            { "3", json::array({ Rule(kAny, { { "truncate", 3 } }) }) },
            { "10", json::array({ Rule(kAny, { { "truncate", 10 } }) }) },
            // A length below 0 is counted back from the reply's full length (see ArmedRules).
            { "oneShort", json::array({ Rule(kAny, { { "truncate", -1 } }) }) } } },
        { "extraBytes", { { "first", json::array({ Rule(kAny, { { "extraBytes", 6 } }) }) } } },
        { "split", { { "five", json::array({ Rule(kAny, json { { "split", { { "sizes", { 3, 4 } }, { "gapMs", 5 } } } }, 5) }) } } },
        { "duplicate", { { "first", json::array({ Rule(kAny, { { "duplicate", true } }) }) } } },
        { "garbage",
          { { "first", json::array({ Rule(kAny, { { "garbage", 24 }, { "seed", 7 } }) }) },
            { "every", json::array({ Rule(kAny, { { "garbage", 24 }, { "seed", 11 } }, 0) }) } } },
        { "wrongStation", FirstAndEvery({ { "wrongStation", 7 } }) },
        { "wrongFc", { { "first", json::array({ Rule(kAny, { { "wrongFc", 99 } }) }) } } },
        { "wrongCommand", { { "first", json::array({ Rule(kAny, { { "wrongCommand", 0x1234 } }) }) } } },
        { "badCrc",
          { { "once", json::array({ Rule(kReplyRead, { { "badCrc", true } }) }) },
            { "every", json::array({ Rule(kReplyRead, { { "badCrc", true } }, 0) }) } } },
        { "wrongSeq",
          { { "once", json::array({ Rule(kReplyRead, { { "wrongSeq", true } }) }) },
            { "every", json::array({ Rule(kReplyRead, { { "wrongSeq", true } }, 0) }) } } },
        { "wrongType",
          { { "once", json::array({ Rule(kReplyRead, { { "wrongType", 0x55 } }) }) },
            { "every", json::array({ Rule(kReplyRead, { { "wrongType", 0x55 } }, 0) }) } } },
        { "wrongIndex", { { "once", json::array({ Rule(kReplyRead, { { "wrongIndex", 7 } }) }) } } },
        { "wrongMac", { { "once", json::array({ Rule(kReplyRead, { { "wrongMac", 9 } }) }) } } },
        { "statusNeverReady", { { "every", json::array({ Rule(kStatusPoll, { { "statusNeverReady", true } }, 0) }) } } },
        { "explicitStatus",
          { { "0x20", json::array({ Rule(kReplyRead, { { "explicitStatus", { 0x20, 0 } } }) }) },
            { "0x21", json::array({ Rule(kReplyRead, { { "explicitStatus", { 0x21, 0x3C } } }) }) },
            { "other", json::array({ Rule(kReplyRead, { { "explicitStatus", { 0x05, 0 } } }, 0) }) } } },
        // Where no CRC covers the block (the command family), a stated length past the data reads the padding.
        { "lengthField", { { "0xFF", json::array({ Rule(kReplyRead, { { "lengthField", 0xFF } }) }), false } } },
        { "macField", { { "200", json::array({ Rule(kReplyRead, { { "macField", 200 } }) }) } } },
        { "entryCount",
          { { "0", json::array({ Rule(kReplyRead, { { "entryCount", 0 } }) }), false },
            { "255", json::array({ Rule(kReplyRead, { { "entryCount", 255 } }) }) } } },
        { "identity", { { "modular", json::array({ Rule({ { "fc", 103 } }, { { "identity", { 2, 0x3C01, 0 } } }) }) } } },
        { "tableStatus", { { "0", json::array({ Rule({ { "command", 0x4255 } }, { { "tableStatus", 0 } }) }) } } },
        { "cpuType", { { "1", json::array({ Rule({ { "command", 0x4255 } }, { { "cpuType", 1 } }) }) } } },
        { "refuseRunSwitch", { { "first", json::array({ Rule(kAny, { { "refuseRunSwitch", 0x1404 } }) }) } } },
        { "udp.status", { { "0", json::array({ Rule(kAny, { { "udp", { { "status", 0 } } } }) }) } } },
        { "udp.seqOffset", { { "1", json::array({ Rule(kAny, { { "udp", { { "seqOffset", 1 } } } }) }) } } },
        { "udp.replyLength", { { "10", json::array({ Rule(kAny, { { "udp", { { "replyLength", 10 } } } }) }) } } },
        { "udp.delayMs", { { "50", json::array({ Rule(kAny, { { "udp", { { "delayMs", 50 } } } }) }) } } },
        { "udp.hold", { { "first", json::array({ Rule(kAny, { { "udp", { { "hold", true } } } }) }) } } },
        { "crash", { { "middle", json::array({ Rule(kAny, { { "crash", true } }, 1, 3) }) } } },
    };
    return kinds;
}

// What each case ends in: "<ok|F> <on|off> boxes=<names> <hit|miss>", by "family/operation/kind/variant".
const std::map<std::string, std::string>& Expected()
{
    static const std::map<std::string, std::string> expected {
#include "FaultMatrixExpected.inc"
    };
    return expected;
}

// A case: the kinds [first, last) of the table against one operation, in one program. An operation costs little
// real time but a browse of the network's 64 MAC IDs: its kinds are taken a few at a time.
struct Case {
    Family family;
    Op op;
    size_t first;
    size_t last;
};

// The cases of the operations a run takes, or of all of them.
std::vector<Case> Cases(bool all = false)
{
    std::vector<Case> cases;
    for (const Family family : { Family::Modbus, Family::Command })
        for (const Op op : all ? AllOps() : MatrixOps()) {
            const size_t chunk = op == Op::Browse ? 6 : 20;
            for (size_t first = 0; first < Kinds().size(); first += chunk)
                cases.push_back({ family, op, first, std::min(Kinds().size(), first + chunk) });
        }
    return cases;
}

std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    std::string first = Kinds()[info.param.first].name;
    for (char& c : first)
        if (c == '.')
            c = '_';
    return std::string(FamilyName(info.param.family)) + OpName(info.param.op) + "_from_" + first;
}

bool Survey() { return std::getenv("VELTRANE_FAULT_SURVEY") != nullptr; }

class FaultMatrix : public MatrixTest, public testing::WithParamInterface<Case> {
protected:
    // The rules as kelvor takes them. A truncation given below 0 ends that many bytes short of the reply the rule's
    // first request gets: the operation runs once clean, and kelvor's log gives that reply's length.
    json ArmedRules(Op op, const json& rules)
    {
        json armed = rules;
        for (json& rule : armed) {
            json& action = rule["action"];
            if (!action.contains("truncate") || action["truncate"].get<int>() >= 0)
                continue;
            Requests();
            Run(op);
            const std::vector<json> requests = Requests();
            size_t length = 0;
            if (!requests.empty())
                length = (requests.front().value("reply", std::string()).size() + 1) / 3;
            EXPECT_GT(length, 1u) << "no reply to measure the truncation by";
            action["truncate"] = std::max<long long>(0, static_cast<long long>(length) + action["truncate"].get<int>());
        }
        return armed;
    }
};

TEST_P(FaultMatrix, EndsReportsAndLeavesACleanState)
{
    const Case& c = GetParam();
    StartFamily(c.family, c.op);
    if (HasFatalFailure())
        return;
    for (size_t k = c.first; k < c.last; ++k) {
        const Kind& kind = Kinds()[k];
        for (const Variant& variant : kind.variants) {
            const std::string key = std::string(FamilyName(c.family)) + "/" + OpName(c.op) + "/" + kind.name + "/" + variant.label;
            const json rules = ArmedRules(c.op, variant.rules);
            SCOPED_TRACE(key + " " + rules.dump());
            for (const json& rule : rules)
                ASSERT_NE(kelvor.Fault(rule), 0);
            const auto started = std::chrono::steady_clock::now();
            const Outcome outcome = Run(c.op);
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
            const json status = kelvor.Command("status");
            long long applied = 0;
            for (const json& rule : status.value("faults", json::array()))
                applied += rule.value("applied", 0LL);
            // A crashed kelvor answers nothing: its rule applied. It starts again, on a new port.
            if (kind.name == "crash" && !status.value("ok", false)) {
                applied = 1;
                ASSERT_TRUE(kelvor.RestartAfterCrash());
            }
            kelvor.ClearFaults();
            if (kind.name == "hold")
                kelvor.Release();
            std::string actual = std::string(outcome.failed ? "F" : "ok") + (outcome.online ? " on" : " off") + " boxes=";
            for (size_t i = 0; i < outcome.boxes.size(); ++i)
                actual += (i ? "|" : "") + ShortName(outcome.boxes[i]);
            actual += applied > 0 ? " hit" : " miss";
            if (Survey()) {
                std::cout << "SURVEY { \"" << key << "\", \"" << actual << "\" }, // " << ms << " ms" << std::endl;
            } else {
                const auto it = Expected().find(key);
                EXPECT_NE(it, Expected().end()) << "the table has no outcome for " << key << ": it ends in " << actual;
                if (it != Expected().end()) {
                    EXPECT_EQ(actual, it->second) << outcome.Describe();
                }
            }
            CheckInvariants(c.op, outcome, variant.data);
            // A case that failed or left the document offline shows the state it left: the same operation again.
            // The tolerated ones are followed by the next case, which starts from what they left.
            if (outcome.failed || !outcome.online)
                CheckCleanRun(c.op);
            if (HasFatalFailure())
                return;
        }
    }
    CheckCleanRun(c.op);
}

INSTANTIATE_TEST_SUITE_P(Grid, FaultMatrix, testing::ValuesIn(Cases()), CaseName);

// kelvor's own list of what it can break: the table has a row for every action, in every operation.
class FaultMatrixCompleteness : public onlinetest::OnlineTest {};

TEST_F(FaultMatrixCompleteness, EveryActionOfTheStandInHasItsRow)
{
    ASSERT_TRUE(kelvor.Start(MatrixConfig(Family::Modbus)));
    const json kinds = kelvor.Call(json { { "cmd", "fault" }, { "list", true } });
    ASSERT_TRUE(kinds.value("ok", false)) << kinds.dump();
    ASSERT_FALSE(kinds["actions"].empty());
    std::set<std::string> rows;
    for (const Kind& k : Kinds())
        rows.insert(k.name);
    for (const json& action : kinds["actions"])
        EXPECT_TRUE(rows.count(action.get<std::string>())) << "the matrix has no row for " << action;
    for (const std::string& row : rows) {
        bool known = false;
        for (const json& action : kinds["actions"])
            known = known || action == row;
        EXPECT_TRUE(known) << "the matrix has a row for " << row << ", which kelvor does not know";
    }
    // Every pair of the grid has its outcome in the table.
    for (const Case& c : Cases(true))
        for (size_t k = c.first; k < c.last; ++k)
            for (const Variant& v : Kinds()[k].variants) {
                const std::string key =
                    std::string(FamilyName(c.family)) + "/" + OpName(c.op) + "/" + Kinds()[k].name + "/" + v.label;
                EXPECT_TRUE(Expected().count(key)) << "no outcome for " << key;
            }
}

} // namespace
