// kelvor's configured failure modes against going online, browse, download, upload and an explicit message in both
// request families. Each mode is taken up through kelvor's control calls just before the operation and dropped
// after it, so one program meets them all in turn.
#include "FaultMatrixSupport.h"

#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/VirtualClock.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>

namespace {

using namespace apptest;
using namespace faultmatrix;

struct Mode {
    std::string name; // kelvor's name of the mode
    json on;          // control calls that take it up, just before the operation
    json off;         // control calls that drop it after
    // The program's side of a mode: a station the manager does not route (true before, false after).
    std::function<void(bool)> program = {};
};

json DriverSet(const json& values)
{
    json call { { "cmd", "driver" }, { "driver", 2 }, { "action", "set" } };
    call.update(values);
    return call;
}

json ScannerSet(const json& values)
{
    json call { { "cmd", "scanner" }, { "driver", 2 }, { "station", 1 }, { "slot", 0 }, { "action", "set" } };
    call.update(values);
    return call;
}

json PlcSet(const json& values)
{
    json call { { "cmd", "plc" }, { "driver", 2 }, { "station", 1 }, { "action", "set" } };
    call.update(values);
    return call;
}

json Handshake(const json& values)
{
    json call { { "cmd", "handshake" } };
    call.update(values);
    return call;
}

json Calls(std::initializer_list<json> calls)
{
    json out = json::array();
    for (const json& call : calls)
        out.push_back(call);
    return out;
}

// The manager's listener on a new port, its connections closed, and then the handshake call.
json Restarted(const json& handshake)
{
    return Calls({ { { "cmd", "listener" }, { "action", "close" } }, { { "cmd", "connections" } },
                   { { "cmd", "listener" }, { "action", "open" } }, handshake });
}

const std::vector<Mode>& Modes()
{
    const json fresh = ScannerSet({ { "latency", { { "blockPolls", 0 }, { "staleWindow", "distinct" } } } });
    static const std::vector<Mode> modes {
        { "window.create", Calls({ { { "cmd", "window" }, { "action", "destroy" } } }),
          Calls({ { { "cmd", "window" }, { "action", "create" } } }) },
        { "listener.close", Calls({ { { "cmd", "listener" }, { "action", "close" } }, { { "cmd", "connections" } } }),
          Calls({ { { "cmd", "listener" }, { "action", "open" } } }) },
        { "connections.close", Calls({ { { "cmd", "connections" } } }), json::array() },
        { "route.unknownDriver", Calls({ DriverSet({ { "id", 9 } }) }),
          Calls({ { { "cmd", "driver" }, { "driver", 9 }, { "action", "set" }, { "id", 2 } } }) },
        { "route.driverStopped", Calls({ DriverSet({ { "status", 0 } }) }), Calls({ DriverSet({ { "status", 1 } }) }) },
        { "route.driverError", Calls({ DriverSet({ { "error", true } }) }), Calls({ DriverSet({ { "error", false } }) }) },
        { "route.unknownTarget", Calls({ DriverSet({ { "hideTargets", true } }) }),
          Calls({ DriverSet({ { "hideTargets", false } }) }) },
        { "route.unknownStation", json::array(), json::array(), [](bool on) { Doc()->m_comm.m_nStation = on ? 3 : 1; } },
        { "reply.pad", Calls({ { { "cmd", "reply" }, { "pad", false } } }), Calls({ { { "cmd", "reply" }, { "pad", true } } }) },
        { "latency.staleWindow.previous",
          Calls({ ScannerSet({ { "latency", { { "blockPolls", 2 }, { "staleWindow", "previous" } } } }) }), Calls({ fresh }) },
        { "latency.staleWindow.zero",
          Calls({ ScannerSet({ { "latency", { { "blockPolls", 2 }, { "staleWindow", "zero" } } } }) }), Calls({ fresh }) },
        { "plc.refuseInRun", Calls({ PlcSet({ { "refuseInRun", true } }) }), Calls({ PlcSet({ { "refuseInRun", false } }) }) },
        { "scanner.cannotGoOnline", Calls({ ScannerSet({ { "cannotGoOnline", 0x3C } }) }),
          Calls({ ScannerSet({ { "cannotGoOnline", -1 } }) }) },
        { "scanner.checkRequestCrc.reject", Calls({ ScannerSet({ { "checkRequestCrc", "reject" } }) }),
          Calls({ ScannerSet({ { "checkRequestCrc", "log" } }) }) },
        { "scanner.validateEntries", Calls({ ScannerSet({ { "validateEntries", true } }) }),
          Calls({ ScannerSet({ { "validateEntries", false } }) }) },
        // A connection's start: no announcement, a late or slow one, one naming a port nobody listens on. The
        // program greets only while it knows no port or its connect is refused, so each comes with the manager
        // listening again on a new port and its connections gone, as after a restart. A spoiled driver list: only
        // the setting reads it.
        { "handshake.announce", Restarted(Handshake({ { "announce", false } })), Calls({ Handshake({ { "announce", true } }) }) },
        { "handshake.answerAfterGreetings", Restarted(Handshake({ { "answerAfterGreetings", 4 } })),
          Calls({ Handshake({ { "answerAfterGreetings", 1 } }) }) },
        { "handshake.delayMs", Restarted(Handshake({ { "delayMs", 150 } })), Calls({ Handshake({ { "delayMs", 0 } }) }) },
        { "handshake.portOverride", Restarted(Handshake({ { "portOverride", 1 } })),
          Calls({ Handshake({ { "portOverride", nullptr } }) }) },
        { "driverListText", Calls({ { { "cmd", "driverList" }, { "text", "<DriverInfo FileVer=\"1.0\"><Driver" } } }),
          Calls({ { { "cmd", "driverList" }, { "text", nullptr } } }) },
    };
    return modes;
}

const std::map<std::string, std::string>& Expected()
{
    static const std::map<std::string, std::string> expected {
#include "FailureModeExpected.inc"
    };
    return expected;
}

// One program's share of the modes in one family.
struct ModeCase {
    Family family;
    Shares shares;
};

// A program's budget in row weights (see GridShares): a mode's row also takes it up and drops it again.
constexpr size_t kProgramBudget = 120;

std::vector<ModeCase> ModeCases()
{
    std::vector<ModeCase> cases;
    for (const Family family : { Family::Modbus, Family::Command })
        for (const Shares& shares : GridShares(Modes().size(), kProgramBudget))
            cases.push_back({ family, shares });
    return cases;
}

class FailureModeMatrix : public MatrixTest, public testing::WithParamInterface<ModeCase> {
protected:
    void Calls(const json& calls)
    {
        for (const json& call : calls) {
            const json answer = kelvor.Call(call);
            ASSERT_TRUE(answer.value("ok", false)) << call.dump() << " " << answer.dump();
        }
    }
};

TEST_P(FailureModeMatrix, EndsReportsAndLeavesACleanState)
{
    const ModeCase& c = GetParam();
    RunShares(c.family, c.shares, false, [&](Op op, size_t m) {
        const Mode& mode = Modes()[m];
        const std::string key = std::string(FamilyName(c.family)) + "/" + OpName(op) + "/" + mode.name;
        SCOPED_TRACE(key);
        Calls(mode.on);
        if (mode.program)
            mode.program(true);
        const Outcome outcome = Run(op);
        if (mode.program)
            mode.program(false);
        Calls(mode.off);
        const std::string actual = outcome.Summary();
        if (std::getenv("VELTRANE_FAULT_SURVEY")) {
            std::cout << "SURVEY { \"" << key << "\", \"" << actual << "\" }," << std::endl;
        } else {
            const auto it = Expected().find(key);
            EXPECT_NE(it, Expected().end()) << "the table has no outcome for " << key << ": it ends in " << actual;
            if (it != Expected().end()) {
                EXPECT_EQ(actual, it->second) << outcome.Describe();
            }
        }
        CheckInvariants(op, outcome);
        CheckCleanRun(op);
    });
}

INSTANTIATE_TEST_SUITE_P(Grid, FailureModeMatrix, testing::ValuesIn(ModeCases()),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                             return SharesName(info.param.family, info.param.shares,
                                               [](size_t m) { return Modes()[m].name; });
                         });

// Every mode kelvor lists has its row here, and every mode here is one kelvor knows.
TEST(FailureModeCompleteness, EveryModeOfTheStandInHasItsRow)
{
    testsupport::KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(MatrixConfig(Family::Modbus)));
    const json kinds = kelvor.Call(json { { "cmd", "fault" }, { "list", true } });
    ASSERT_TRUE(kinds.value("ok", false)) << kinds.dump();
    std::set<std::string> rows;
    for (const Mode& m : Modes())
        rows.insert(m.name);
    std::set<std::string> listed;
    for (const json& mode : kinds["modes"])
        listed.insert(mode.get<std::string>());
    for (const std::string& mode : listed)
        EXPECT_TRUE(rows.count(mode)) << "no row for the mode " << mode;
    for (const std::string& row : rows)
        EXPECT_TRUE(listed.count(row)) << "a row for " << row << ", which kelvor does not list";
    // Every pair of the grid has its outcome, and a program takes it.
    for (const ModeCase& c : ModeCases())
        for (const Share& share : c.shares)
            for (const size_t m : share.rows) {
                const std::string key = std::string(FamilyName(c.family)) + "/" + OpName(share.op) + "/" + Modes()[m].name;
                EXPECT_TRUE(Expected().count(key)) << "no outcome for " << key;
            }
    ExpectEveryRowAndOperationTaken(GridShares(Modes().size(), kProgramBudget), Modes().size(),
                                    [](size_t m) { return Modes()[m].name; });
    EXPECT_TRUE(kelvor.Stop());
}

} // namespace
