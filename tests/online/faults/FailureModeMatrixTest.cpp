// kelvor's configured failure modes against going online, browse, download and upload in both request families.
// A mode that lives in kelvor's configuration starts with it; one the manager can take up while it runs (its
// listener, its connections, the routing of the driver) is switched on just before the operation and off after it.
// The handshake's own modes break only a connection's start: their rows run Network > Online on a program started
// against them, then the same manager put right.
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

json& ScannerOf(json& config, Family family)
{
    json& plc = config["drivers"][0]["plcs"][0];
    return (family == Family::Modbus ? plc["units"] : plc["moduleTable"])[0]["scanner"];
}

struct Mode {
    std::string name; // kelvor's name of the mode
    std::function<void(json&, Family)> config;
    json on;  // control calls before the operation
    json off; // control calls that put it right after
    // The program's side of a mode: a station the manager does not route (true before, false after).
    std::function<void(bool)> program;
};

json DriverSet(const json& values)
{
    json call { { "cmd", "driver" }, { "driver", 2 }, { "action", "set" } };
    call.update(values);
    return call;
}

const std::vector<Mode>& Modes()
{
    static const std::vector<Mode> modes {
        { "window.create", {}, json::array({ { { "cmd", "window" }, { "action", "destroy" } } }),
          json::array({ { { "cmd", "window" }, { "action", "create" } } }) },
        { "listener.close", {},
          json::array({ { { "cmd", "listener" }, { "action", "close" } }, { { "cmd", "connections" } } }),
          json::array({ { { "cmd", "listener" }, { "action", "open" } } }) },
        { "connections.close", {}, json::array({ { { "cmd", "connections" } } }), json::array() },
        { "route.unknownDriver", {}, json::array({ DriverSet({ { "id", 9 } }) }),
          json::array({ { { "cmd", "driver" }, { "driver", 9 }, { "action", "set" }, { "id", 2 } } }) },
        { "route.driverStopped", {}, json::array({ DriverSet({ { "status", 0 } }) }),
          json::array({ DriverSet({ { "status", 1 } }) }) },
        { "route.driverError", {}, json::array({ DriverSet({ { "error", true } }) }),
          json::array({ DriverSet({ { "error", false } }) }) },
        { "route.unknownTarget", {}, json::array({ DriverSet({ { "hideTargets", true } }) }),
          json::array({ DriverSet({ { "hideTargets", false } }) }) },
        { "route.unknownStation", {}, json::array(), json::array(),
          [](bool on) { Doc()->m_comm.m_nStation = on ? 3 : 1; } },
        { "scanner.cannotGoOnline", [](json& c, Family f) { ScannerOf(c, f)["cannotGoOnline"] = 0x3C; }, json::array(),
          json::array() },
        { "reply.pad", [](json& c, Family) { c["reply"] = { { "pad", false } }; }, json::array(), json::array() },
        { "latency.staleWindow.previous",
          [](json& c, Family f) { ScannerOf(c, f)["latency"] = { { "blockPolls", 2 }, { "staleWindow", "previous" } }; },
          json::array(), json::array() },
        { "latency.staleWindow.zero",
          [](json& c, Family f) { ScannerOf(c, f)["latency"] = { { "blockPolls", 2 }, { "staleWindow", "zero" } }; },
          json::array(), json::array() },
        { "plc.refuseInRun", [](json& c, Family) { c["drivers"][0]["plcs"][0]["refuseInRun"] = true; }, json::array(),
          json::array() },
        { "scanner.checkRequestCrc.reject", [](json& c, Family f) { ScannerOf(c, f)["checkRequestCrc"] = "reject"; },
          json::array(), json::array() },
        { "scanner.validateEntries", [](json& c, Family f) { ScannerOf(c, f)["validateEntries"] = true; },
          json::array(), json::array() },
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
    std::string mode;
};

std::vector<ModeCase> ModeCases()
{
    std::vector<ModeCase> cases;
    for (const Family family : { Family::Modbus, Family::Command })
        for (const Op op : { Op::Online, Op::Browse, Op::Download, Op::Upload })
            for (const Mode& mode : Modes())
                cases.push_back({ family, op, mode.name });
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
    const Mode* mode = nullptr;
    for (const Mode& m : Modes())
        if (m.name == c.mode)
            mode = &m;
    ASSERT_NE(mode, nullptr);
    const std::string key = std::string(FamilyName(c.family)) + "/" + OpName(c.op) + "/" + c.mode;
    SCOPED_TRACE(key);
    StartFamily(c.family, c.op, [&](json& config) {
        if (mode->config)
            mode->config(config, c.family);
    });
    if (HasFatalFailure())
        return;
    Calls(mode->on);
    if (mode->program)
        mode->program(true);
    const Outcome outcome = Run(c.op);
    if (mode->program)
        mode->program(false);
    Calls(mode->off);
    std::string actual = std::string(outcome.failed ? "F" : "ok") + (outcome.online ? " on" : " off") + " boxes=";
    for (size_t i = 0; i < outcome.boxes.size(); ++i)
        actual += (i ? "|" : "") + ShortName(outcome.boxes[i]);
    if (std::getenv("VELTRANE_FAULT_SURVEY")) {
        std::cout << "SURVEY { \"" << key << "\", \"" << actual << "\" }," << std::endl;
    } else {
        const auto it = Expected().find(key);
        ASSERT_NE(it, Expected().end()) << "the table has no outcome for " << key << ": it ends in " << actual;
        EXPECT_EQ(actual, it->second) << outcome.Describe();
    }
    CheckInvariants(c.op, outcome);
    // A mode of the configuration stays: the clean run is the same operation with the mode taken back where the
    // manager can take it back.
    if (mode->config)
        return;
    CheckCleanRun(c.op);
}

INSTANTIATE_TEST_SUITE_P(Grid, FailureModeMatrix, testing::ValuesIn(ModeCases()),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                             return std::string(FamilyName(info.param.family)) + OpName(info.param.op) + "_" +
                                 Clean(info.param.mode);
                         });

// The modes of a connection's start: the program starts against a manager in the mode; Network > Online ends with
// the table's outcome; then the manager, started again without the mode, takes the program online.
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
