// kelvor's configured failure modes against going online, browse, download, upload and an explicit message in both
// request families. Each mode is taken up through kelvor's control calls just before the operation and dropped
// after it, so one program meets them all in turn. The handshake's own modes break only a connection's start: their
// rows run Network > Online on a program started against them, then against the manager started again as it should be.
#include "FaultMatrixSupport.h"

#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/VirtualClock.h"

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

json Calls(std::initializer_list<json> calls)
{
    json out = json::array();
    for (const json& call : calls)
        out.push_back(call);
    return out;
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

struct ModeCase {
    Family family;
    Op op;
};

std::vector<ModeCase> ModeCases()
{
    std::vector<ModeCase> cases;
    for (const Family family : { Family::Modbus, Family::Command })
        for (const Op op : { Op::Online, Op::Browse, Op::Download, Op::Upload, Op::Explicit })
            cases.push_back({ family, op });
    return cases;
}

std::string Clean(std::string name)
{
    for (char& c : name)
        if (c == '.')
            c = '_';
    return name;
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
    StartFamily(c.family, c.op);
    if (HasFatalFailure())
        return;
    for (const Mode& mode : Modes()) {
        const std::string key = std::string(FamilyName(c.family)) + "/" + OpName(c.op) + "/" + mode.name;
        SCOPED_TRACE(key);
        Calls(mode.on);
        if (mode.program)
            mode.program(true);
        const Outcome outcome = Run(c.op);
        if (mode.program)
            mode.program(false);
        Calls(mode.off);
        std::string actual = std::string(outcome.failed ? "F" : "ok") + (outcome.online ? " on" : " off") + " boxes=";
        for (size_t i = 0; i < outcome.boxes.size(); ++i)
            actual += (i ? "|" : "") + ShortName(outcome.boxes[i]);
        if (std::getenv("VELTRANE_FAULT_SURVEY")) {
            std::cout << "SURVEY { \"" << key << "\", \"" << actual << "\" }," << std::endl;
        } else {
            const auto it = Expected().find(key);
            EXPECT_NE(it, Expected().end()) << "the table has no outcome for " << key << ": it ends in " << actual;
            if (it != Expected().end()) {
                EXPECT_EQ(actual, it->second) << outcome.Describe();
            }
        }
        CheckInvariants(c.op, outcome);
        CheckCleanRun(c.op);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Grid, FailureModeMatrix, testing::ValuesIn(ModeCases()),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                             return std::string(FamilyName(info.param.family)) + OpName(info.param.op);
                         });

struct ConnectMode {
    std::string name;
    json config;
    std::string outcome;
};

const std::vector<ConnectMode>& ConnectModes()
{
    static const std::vector<ConnectMode> modes {
        { "handshake.announce", { { "handshake", { { "announce", false } } } }, "F off boxes=CANNOT_CONNECT_MANAGER" },
        { "handshake.answerAfterGreetings", { { "handshake", { { "answerAfterGreetings", 3 } } } }, "ok on boxes=" },
        { "handshake.delayMs", { { "handshake", { { "delayMs", 300 } } } }, "ok on boxes=" },
        { "handshake.portOverride", { { "handshake", { { "portOverride", 1 } } } }, "F off boxes=CANNOT_CONNECT_MANAGER" },
        { "driverListText", { { "driverListText", "<DriverInfo FileVer=\"1.0\"><Driver DriverID=\"2\" DriverName=\"SIM" } },
          "F off boxes=" },
    };
    return modes;
}

class ConnectModeMatrix : public MatrixTest, public testing::WithParamInterface<ConnectMode> {
protected:
    // Setup > Communication Setting as the user picks the driver (the driver list is read again); a driver list
    // kelvor spoiled offers none, and the dialog is cancelled.
    void ChooseDriver()
    {
        Frame()->SendMessage(WM_COMMAND, ID_SETUP_COMMUNICATION, 0);
        testsupport::DialogScript::Expect("Communication Setting", [](testsupport::DialogScript& d) {
            if (SendMessage(d.Item(IDC_DRIVER_COMBO), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>("SIM-SYS-1")) < 0) {
                d.Cancel();
                return;
            }
            d.Pick(IDC_DRIVER_COMBO, "SIM-SYS-1");
            d.Type(IDC_STATION_EDIT, "1");
            d.Ok();
        });
        testsupport::VirtualClock::Advance(100);
    }
};

TEST_P(ConnectModeMatrix, OnlineEndsReportsAndWorksOnceTheManagerIsRight)
{
    const ConnectMode& mode = GetParam();
    json config = MatrixConfig(Family::Modbus);
    config.update(mode.config);
    ASSERT_TRUE(kelvor.Start(config, { "--register-app-path", "--write-driver-list", "--write-eds",
                                       testsupport::Folders().program }));
    ASSERT_TRUE(StartProgram());
    testsupport::Pump();
    testsupport::VirtualClock::Advance(3000);
    view = DYNAMIC_DOWNCAST(CTessarinView, Frame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    ChooseDriver();
    testsupport::VirtualClock::Advance(100);
    const Outcome outcome = Run(Op::Online);
    std::string actual = std::string(outcome.failed ? "F" : "ok") + (outcome.online ? " on" : " off") + " boxes=";
    for (size_t i = 0; i < outcome.boxes.size(); ++i)
        actual += (i ? "|" : "") + ShortName(outcome.boxes[i]);
    EXPECT_EQ(actual, mode.outcome) << outcome.Describe();
    CheckInvariants(Op::Online, outcome);

    // The manager quit and started again as it should be: the program, still running, goes online with it.
    ASSERT_TRUE(kelvor.Stop());
    ASSERT_TRUE(kelvor.Start(MatrixConfig(Family::Modbus), { "--register-app-path", "--write-driver-list", "--write-eds",
                                                             testsupport::Folders().program }));
    ChooseDriver();
    const Outcome again = Run(Op::Online);
    CheckInvariants(Op::Online, again);
    EXPECT_FALSE(again.failed) << again.Describe();
    EXPECT_TRUE(again.boxes.empty()) << again.Describe();
}

INSTANTIATE_TEST_SUITE_P(Start, ConnectModeMatrix, testing::ValuesIn(ConnectModes()),
                         [](const testing::TestParamInfo<ConnectMode>& info) { return Clean(info.param.name); });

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
    for (const ConnectMode& m : ConnectModes())
        rows.insert(m.name);
    std::set<std::string> listed;
    for (const json& mode : kinds["modes"])
        listed.insert(mode.get<std::string>());
    for (const std::string& mode : listed)
        EXPECT_TRUE(rows.count(mode)) << "no row for the mode " << mode;
    for (const std::string& row : rows)
        EXPECT_TRUE(listed.count(row)) << "a row for " << row << ", which kelvor does not list";
    EXPECT_TRUE(kelvor.Stop());
}

} // namespace
