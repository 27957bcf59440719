// kelvor's start-up, refusals, handshake, window and installation files, seen from another process of the same home.
#include "ManagerTestSupport.h"

#include "support/Harness.h"
#include "support/WindowsPath.h"
#include "win/registry.h"
#include "win/xmldoc.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using managertest::Greeter;
using nlohmann::json;
using testsupport::KelvorFixture;

namespace {

// A full run under an empty configuration: start, greet, stop, then look at the shared home from
// outside. Start returning true is the precondition for the rest, so it is an ASSERT, while
// findings that do not block later steps are EXPECTs and let the test go on.
TEST(KelvorFixtureTest, StartsGreetsAndStopsLeavingNothingOfItsOwn)
{
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(json::object()));
    EXPECT_GT(kelvor.Port(), 0);
    EXPECT_EQ(kelvor.Folder(), testsupport::Folders().home + "/kelvor");
    EXPECT_TRUE(std::filesystem::is_directory(kelvor.Folder()));
    const HWND window = kelvor.Window();
    // A null window would make the greeting below meaningless, so the test ends here rather than
    // fail later for a less clear reason.
    ASSERT_NE(window, nullptr);

    Greeter greeter;
    ASSERT_TRUE(greeter.Greet(window));
    ASSERT_TRUE(kelvor.WaitAnnouncementProcessed(greeter.Handle()));
    // The size is asserted first because the next line indexes element 0. Exactly one port is
    // expected for one greeting.
    ASSERT_EQ(Greeter::Ports().size(), 1u);
    EXPECT_EQ(Greeter::Ports()[0], static_cast<WPARAM>(kelvor.Port()));

    // The path is copied while kelvor runs, because the check that the folder has gone comes after
    // Stop.
    const std::string folder = kelvor.Folder();
    EXPECT_TRUE(kelvor.Stop()) << "quit ends kelvor with status 0";
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(FindWindow(nullptr, "KELVOR"), nullptr) << "its window went with it";
    // The whole home is walked, so a file left under an unexpected name fails the test too, not
    // just a surviving kelvor folder.
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::Folders().home))
        EXPECT_EQ(entry.path().filename(), "run") << "only the group folder of the windows remains";
}

// A fixture that goes leaves its kelvor in standby: nothing of the run remains, and the next start runs in the same
// process as a new process would, with its own arguments; a start that a new process would refuse ends it the same way.
TEST(KelvorFixtureTest, StandbyKeepsTheProcessForTheNextStart)
{
    // Both values are declared outside the block so that they outlive the first fixture and can be
    // compared with what its end leaves behind.
    pid_t pid = -1;
    std::string folder;
    {
        // Stop is not called on this fixture. The end of the block destroys it, and that is the
        // path into standby that this test follows.
        KelvorFixture first;
        ASSERT_TRUE(first.Start(json::object()));
        pid = first.Pid();
        folder = first.Folder();
        Greeter greeter;
        ASSERT_TRUE(greeter.Greet(first.Window()));
        ASSERT_TRUE(first.WaitAnnouncementProcessed(greeter.Handle()));
    }
    EXPECT_EQ(FindWindow(nullptr, "KELVOR"), nullptr) << "the run's window went with it";
    EXPECT_FALSE(std::filesystem::exists(folder));
    // Signal 0 delivers nothing and only asks whether the process can be signalled, so a result of
    // 0 means the pid still exists.
    EXPECT_EQ(kill(pid, 0), 0) << "the process waits in standby";

    {
        KelvorFixture second;
        // The title and argument differ from the first run's. Finding OTHER but no KELVOR below
        // shows that the second run took its own configuration instead of keeping the old one.
        ASSERT_TRUE(second.Start(json { { "window", { { "title", "OTHER" } } } }, { "--write-driver-list" }));
        EXPECT_EQ(second.Pid(), pid);
        EXPECT_EQ(FindWindow(nullptr, "KELVOR"), nullptr);
        EXPECT_NE(FindWindow(nullptr, "OTHER"), nullptr);
        const json status = second.Command("status");
        // The first run counted a greeting, so 0 here proves that the count was reset. The default
        // of -1 makes a status without the key fail instead of passing as zero.
        EXPECT_EQ(status.value("greetings", -1), 0) << status.dump();
        EXPECT_EQ(status.value("port", -1), second.Port());
        EXPECT_EQ(status.value("folder", ""), second.Folder());
        EXPECT_TRUE(second.Command("log").value("entries", json::array()).empty()) << "a new run's log is empty";
        // The default is true, so an answer without "ok" fails this check as well. A refusal must
        // say so explicitly.
        EXPECT_FALSE(second.Call(json { { "cmd", "start" }, { "args", json::array() } }).value("ok", true))
            << "a running kelvor refuses start";
    }

    KelvorFixture refused;
    // 70000 is above 65535, the highest port number. The start is made while the process from the
    // earlier runs is in standby, so the refusal must come from that process.
    EXPECT_FALSE(refused.Start(json { { "listen", { { "port", 70000 } } } }));
    // Stop reports success for an end with status 0. This kelvor has ended with 3, so false is the
    // expected answer.
    EXPECT_FALSE(refused.Stop());
    EXPECT_EQ(refused.ExitStatus(), 3) << "refused as a new process refuses the value";
    // A process that has ended but has not been waited for still accepts signal 0. A failure here
    // therefore means that the standby process has ended and has also been collected.
    EXPECT_NE(kill(pid, 0), 0);
}

// A call that gave up waiting must not hand its late answer to the next call: kelvor answers in order.
TEST(KelvorFixtureTest, ALateAnswerIsNotTheNextCallsAnswer)
{
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(json::object()));
    // A wait of 0 gives up at once, so up to three log answers can still be on their way when the
    // status is asked for. The status call has to pass over them to reach its own.
    for (int i = 0; i < 3; ++i)
        kelvor.Call(json { { "cmd", "log" }, { "since", 0 } }, 0);
    const json status = kelvor.Command("status");
    EXPECT_EQ(status.value("port", -1), kelvor.Port()) << status.dump();
    // The "entries" member marks a log's answer, so finding it here would show that the answers
    // had slipped by one or more calls.
    EXPECT_FALSE(status.contains("entries")) << "a log's answer taken for the status";
}

TEST(KelvorFixtureTest, EndOfInputEndsKelvor)
{
    // An empty object is a valid configuration, so nothing but the end of input is left to finish
    // the run, and that must count as a normal end with status 0.
    const auto outcome = KelvorFixture::RunToEnd({ "--config", testsupport::WriteProgramFile("k.json", "{}") });
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    // The ready event must be in the output even though the input ends without a command, which
    // shows that the start was completed and not cut short.
    EXPECT_NE(outcome.output.find("\"event\":\"ready\""), std::string::npos);
}

// Runs a new process to its end for each bad text and looks for the file's path and the offending
// value in its error output. The checks are EXPECTs, so one wrong message does not hide the
// results of later cases.
TEST(KelvorStartTest, BadConfigurationsAreRefusedAtStartByName)
{
    struct Case {
        const char* text;
        // A piece of text the error output must contain: the parser's own words for broken JSON,
        // otherwise the path of the refused member or its tail.
        const char* named;
    };
    // The first three texts fail in the parser: an unclosed array, a second value after the first,
    // and 1e999, which no double can hold. The others parse and fail on a value. Several sit just
    // past a limit, such as a ninth unit, mac 64 or a module name of 33 characters. The duplicate
    // id is reported at drivers[1], the second of the pair.
    const Case cases[] = {
        { "{\"drivers\": [", "parse error" },
        { "{} {}", "expected end of input" },
        { "{\"listen\": {\"port\": 1e999}}", "number overflow" },
        { "{\"listen\": {\"address\": \"192.168.1.2\"}}", "listen.address" },
        { "{\"listen\": {\"address\": \"localhost\"}}", "listen.address" },
        { "{\"listen\": {\"port\": 70000}}", "listen.port" },
        { "{\"drivers\": [{\"id\": 2, \"plcs\": [{\"family\": \"other\"}]}]}", "drivers[0].plcs[0].family" },
        { "{\"drivers\": [{\"id\": 2}, {\"id\": 2}]}", "drivers[1].id" },
        { "{\"handshake\": {\"delayMs\": -1}}", "handshake.delayMs" },
        { "[1, 2]", "(root)" },
        { R"({"drivers": [{"id": 2, "plcs": [{"units": [{"scanner": {"nodes": [{"mac": 64}]}}]}]}]})",
          "drivers[0].plcs[0].units[0].scanner.nodes[0].mac" },
        { R"({"drivers": [{"id": 2, "plcs": [{"units": [{"scanner": {"macId": 64}}]}]}]})", "scanner.macId" },
        { R"({"drivers": [{"id": 2, "plcs": [{"units": [1, 2, 3, 4, 5, 6, 7, 8, 9]}]}]})", "units" },
        { R"({"drivers": [{"id": 2, "plcs": [{"family": "command", "cpuWord": 15361}]}]})", "cpuWord" },
        { R"({"drivers": [{"id": 2, "plcs": [{"family": "command", "units": []}]}]})", "plcs[0].units" },
        { R"({"udp": {"modules": [{"ip": "10.0.0.1"}]}})", "udp.modules[0].ip" },
        { R"({"udp": {"listen": "192.168.0.1:20006"}})", "udp.listen" },
        { R"({"udp": {"modules": [{"ip": "127.0.0.2", "name": "123456789012345678901234567890123"}]}})",
          "udp.modules[0].name" },
        { R"({"faults": [{"action": {"explode": true}}]})", "explode" },
    };
    for (const Case& c : cases) {
        const std::string path = testsupport::WriteProgramFile("bad.json", c.text);
        const auto outcome = KelvorFixture::RunToEnd({ "--config", path });
        EXPECT_NE(outcome.status, 0) << c.text;
        // Naming the member is not enough: the message must also say which file it was found in.
        EXPECT_NE(outcome.errors.find(path), std::string::npos) << outcome.errors;
        EXPECT_NE(outcome.errors.find(c.named), std::string::npos) << outcome.errors;
        // A refused configuration must not get as far as the ready event, or a caller waiting for
        // it would take the start as good.
        EXPECT_EQ(outcome.output.find("ready"), std::string::npos) << c.text;
    }
    // This path is not written by the test, so the failure is in opening the file and not in its
    // content. The message must still name it.
    const auto missing = KelvorFixture::RunToEnd({ "--config", testsupport::Folders().temp + "/none.json" });
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.errors.find("none.json"), std::string::npos);
}

// Each configuration is refused with exit status 3 and a message naming the file and the value; none may abort.
struct BadValue {
    std::string text;
    // The member's path, or the start of the message, exactly as it follows the file's path and a
    // colon.
    std::string named;
};

// Stricter than the loop in the test above. The status must be exactly 3, so an end for some other
// reason does not pass, and the file and the value must stand together in one message, as in
// "bad.json: drivers[0].commType". The search is for a piece of text, so whatever follows the name
// is left open.
void ExpectRefused(const std::vector<BadValue>& cases)
{
    for (const BadValue& c : cases) {
        const std::string path = testsupport::WriteProgramFile("bad.json", c.text);
        const auto outcome = KelvorFixture::RunToEnd({ "--config", path });
        EXPECT_EQ(outcome.status, 3) << c.text << "\n" << outcome.errors;
        EXPECT_NE(outcome.errors.find(path + ": " + c.named), std::string::npos)
            << c.named << " in " << outcome.errors;
        EXPECT_EQ(outcome.output.find("ready"), std::string::npos) << c.text;
    }
}

// A configuration with one scanner whose members are given, and a node of its network with members given.
std::string ScannerWith(const std::string& scanner, const std::string& node = "")
{
    // The two arguments are joined differently. The scanner text must end with its own comma
    // because "nodes" follows it, while the node text comes without one because the comma is added
    // here when it is not empty. With both empty the result is a scanner holding one node at mac
    // 5.
    return R"({"drivers": [{"id": 2, "plcs": [{"units": [{"scanner": {)" + scanner + R"( "nodes": [{"mac": 5)"
        + (node.empty() ? "" : ", " + node) + "}]}}]}]}]}";
}

// These prefixes match the single driver, PLC, unit and node that ScannerWith builds, so every
// index is 0. They end in a dot, so a member's name can be appended directly.
constexpr const char* kScannerAt = "drivers[0].plcs[0].units[0].scanner.";
constexpr const char* kNodeAt = "drivers[0].plcs[0].units[0].scanner.nodes[0].";

TEST(KelvorStartTest, WrongTypesInAScannerAreRefusedByName)
{
    const std::string s = kScannerAt;
    // Each case spoils one member and expects its full path. A wrong container is named itself, as
    // with "latency": 3, while a wrong member inside a good one is named below it, as
    // latency.presentPolls. The value 77e10 is a number, but it is written as a float and far
    // exceeds 32 bits, so being numeric is not enough.
    ExpectRefused({
        { ScannerWith(R"("identity": {"vendor": "ACME"},)"), s + "identity.vendor" },
        { ScannerWith(R"("identity": {"vendor": 77e10},)"), s + "identity.vendor" },
        { ScannerWith(R"("identity": {"name": ["Scanner"]},)"), s + "identity.name" },
        { ScannerWith(R"("identity": 7,)"), s + "identity" },
        { ScannerWith(R"("crcSupport": "yes",)"), s + "crcSupport" },
        { ScannerWith(R"("latency": 3,)"), s + "latency" },
        { ScannerWith(R"("latency": {"presentPolls": "2"},)"), s + "latency.presentPolls" },
        { ScannerWith(R"("requireCoil": 1,)"), s + "requireCoil" },
        { ScannerWith(R"("validateEntries": "no",)"), s + "validateEntries" },
        { ScannerWith(R"("cannotGoOnline": 2.5,)"), s + "cannotGoOnline" },
    });
}

TEST(KelvorStartTest, WrongTypesInANodeAreRefusedByName)
{
    const std::string n = kNodeAt;
    // Array elements are named by index: in [1, 256] the 1 is accepted and 256, too large for a
    // byte, is reported as revision[1]. The serial 18446744073709551615 is the largest unsigned
    // 64-bit value, so it parses as an integer and must be refused by range. The "mac": null case
    // puts a second "mac" after the 5 from ScannerWith, and the later one has to be the one
    // judged.
    ExpectRefused({
        { ScannerWith("", R"("revision": "1.1")"), n + "revision" },
        { ScannerWith("", R"("revision": [1, 256])"), n + "revision[1]" },
        { ScannerWith("", R"("status": "ok")"), n + "status" },
        { ScannerWith("", R"("serial": -1)"), n + "serial" },
        { ScannerWith("", R"("serial": 18446744073709551615)"), n + "serial" },
        { ScannerWith("", R"("name": 5)"), n + "name" },
        { ScannerWith("", R"("polls": "3")"), n + "polls" },
        { ScannerWith("", R"("attributes": [1, 2])"), n + "attributes" },
        { ScannerWith("", R"("attributes": {"1/1/9": "ab"})"), n + "attributes.1/1/9" },
        { ScannerWith("", R"("attributes": {"1/1/9": [1, -1]})"), n + "attributes.1/1/9[1]" },
        { ScannerWith("", R"("vendor": 77e10)"), n + "vendor" },
        { ScannerWith("", R"("mac": null)"), n + "mac" },
        { ScannerWith("", R"("icon": "7")"), n + "icon" },
    });
}

TEST(KelvorStartTest, WrongTypesInADriverAreRefusedByName)
{
    // Closes the driver, the array and the document itself, so a case supplies just the members
    // that follow the id, without a trailing comma.
    const auto driver = [](const std::string& members) { return R"({"drivers": [{"id": 2, )" + members + "}]}"; };
    // 5000000000 is a whole number but exceeds 4294967295, the largest unsigned 32-bit value, so
    // timeOutInterval fails on range while 3.5 fails on kind. An address given as four numbers is
    // refused too: LocalIPAddr has to be text.
    ExpectRefused({
        { driver(R"("commType": "serial")"), "drivers[0].commType" },
        { driver(R"("timeOutRetryTime": 3.5)"), "drivers[0].timeOutRetryTime" },
        { driver(R"("timeOutInterval": 5000000000)"), "drivers[0].timeOutInterval" },
        { driver(R"("commInterface": 3, "netInfo": {"MACAddr": 2})"), "drivers[0].netInfo.MACAddr" },
        { driver(R"("commInterface": 3, "netInfo": {"EthCardName": false})"), "drivers[0].netInfo.EthCardName" },
        { driver(R"("commInterface": 3, "netInfo": {"LocalIPAddr": [127, 0, 0, 1]})"),
          "drivers[0].netInfo.LocalIPAddr" },
        { driver(R"("netInfo": "eth0")"), "drivers[0].netInfo" },
        { driver(R"("comInfo": 7)"), "drivers[0].comInfo" },
        { driver(R"("comInfo": {"BaudRate": true})"), "drivers[0].comInfo.BaudRate" },
        { driver(R"("plcs": {"station": 1})"), "drivers[0].plcs" },
        { driver(R"("plcs": [{"units": [4.5e9]}])"), "drivers[0].plcs[0].units[0]" },
    });
}

// The nesting is bounded before anything is built from the text, so a deep document cannot exhaust the stack.
TEST(KelvorStartTest, DeepNestingIsRefused)
{
    // Far beyond the bound, to show that depth alone ends in an orderly refusal with status 3. A
    // stack overflow would end the process by a signal instead.
    const size_t depth = 20000;
    // The outer object counts as a level. With 64 arrays inside it the depth is 65, the smallest
    // that is refused; the accepted text below has 63 arrays and so reaches exactly 64.
    ExpectRefused({
        { "{\"x\": " + std::string(depth, '[') + std::string(depth, ']') + "}", "nested deeper than 64 levels" },
        { "{\"x\": " + std::string(64, '[') + std::string(64, ']') + "}", "nested deeper than 64 levels" },
    });
    // Nesting within the bound is only JSON: members kelvor does not know are left alone.
    const std::string path = testsupport::WriteProgramFile(
        "deep.json", "{\"x\": " + std::string(63, '[') + std::string(63, ']') + "}");
    // An accepted configuration runs until its input ends and then gives status 0, so 0 here means
    // that the text was loaded.
    const auto outcome = KelvorFixture::RunToEnd({ "--config", path });
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
}

// Shared base of the handshake tests. A test calls StartWith first, since window_ is null until
// then, and after that sends greetings and reads the counters. The greeter belongs to the test's
// own process, so kelvor's answers arrive as they would at a real client.
class KelvorHandshake : public ::testing::Test {
protected:
    // An ASSERT in a helper returns from the helper alone. The failure is recorded, but the
    // calling test carries on with its next line.
    void StartWith(const json& handshake)
    {
        ASSERT_TRUE(kelvor_.Start(json { { "handshake", handshake } }));
        window_ = kelvor_.Window();
        ASSERT_NE(window_, nullptr);
    }
    // Waits for the greeting's event, after which kelvor has decided whether to answer it.
    void Greet(LPARAM lParam = 1)
    {
        // For the usual lParam of 1 the call returns once the greeting has been handled, so
        // counters can be read straight afterwards. With another value it returns right after
        // sending, and the test must synchronise in some other way.
        ASSERT_TRUE(greeter_.Greet(window_, lParam));
        if (lParam == 1) {
            ASSERT_TRUE(kelvor_.WaitEvent("greeting"));
        }
    }
    // Gives -1 for a key that is not in the status, so a misspelt or dropped counter cannot pass
    // for 0.
    long long Status(const char* key) { return kelvor_.Command("status").value(key, -1LL); }

    // Members are destroyed in reverse order, so the greeter goes before the kelvor that posts to
    // it.
    KelvorFixture kelvor_;
    Greeter greeter_;
    HWND window_ = nullptr;
};

TEST_F(KelvorHandshake, EveryGreetingIsAnsweredWithAPostToTheGreeter)
{
    StartWith(json::object());
    for (int i = 0; i < 3; ++i)
        Greet();
    // Greet waits for kelvor's side only. The posts reach the greeter separately, so the test
    // waits for all three before it reads the ports.
    ASSERT_TRUE(greeter_.WaitAnnouncements(3));
    for (WPARAM port : Greeter::Ports())
        EXPECT_EQ(port, static_cast<WPARAM>(kelvor_.Port()));
    EXPECT_EQ(Status("greetings"), 3);
}

TEST_F(KelvorHandshake, AGreetingWithAnotherLParamIsLoggedAndIgnored)
{
    StartWith(json::object());
    // The odd greeting goes first and is not waited for. The normal one after it does wait, and
    // once that has been handled the earlier one has been too, so a single announcement shows that
    // the first went unanswered.
    Greet(2);
    Greet(1);
    ASSERT_TRUE(greeter_.WaitAnnouncements(1));
    EXPECT_EQ(Status("announcements"), 1);
    // Asking since 0 returns the log from its beginning, where the first entry must be the ignored
    // greeting with lParam 2.
    const json log = kelvor_.Call(json { { "cmd", "log" }, { "since", 0 } });
    ASSERT_GE(log["entries"].size(), 1u);
    EXPECT_EQ(log["entries"][0].value("lParam", 0), 2);
    EXPECT_TRUE(log["entries"][0].value("ignored", false));
}

TEST_F(KelvorHandshake, OptionsWithholdDelayOrFalsifyTheAnswer)
{
    StartWith(json { { "announce", false } });
    Greet();
    // No wait is needed to prove the absence: Greet returned after the decision was made, so 0 is
    // final. The greeting itself must still be counted.
    EXPECT_EQ(Status("announcements"), 0);
    EXPECT_EQ(Status("greetings"), 1);
}

TEST_F(KelvorHandshake, AnswersOnlyFromTheNthGreeting)
{
    // With 3, the first two greetings get no answer. The third does, and so does the fourth, which
    // shows that the value is a threshold and not a single turn. WaitAnnouncements takes the total
    // so far, hence 1 and then 2.
    StartWith(json { { "answerAfterGreetings", 3 } });
    Greet();
    Greet();
    EXPECT_EQ(Status("announcements"), 0);
    Greet();
    ASSERT_TRUE(greeter_.WaitAnnouncements(1));
    Greet();
    ASSERT_TRUE(greeter_.WaitAnnouncements(2));
}

TEST_F(KelvorHandshake, PortOverrideAndDelayAreAnnounced)
{
    // The announced port is replaced while kelvor goes on listening on its real one, so the
    // greeter must see 9 and not Port(). The answer also comes 30 ms late, so the test waits for
    // it before it looks.
    StartWith(json { { "portOverride", 9 }, { "delayMs", 30 } });
    Greet();
    ASSERT_TRUE(kelvor_.WaitAnnouncementProcessed(greeter_.Handle()));
    ASSERT_EQ(Greeter::Ports().size(), 1u);
    EXPECT_EQ(Greeter::Ports()[0], 9u);
}

TEST_F(KelvorHandshake, AnnounceCommandPostsToTheLastGreeter)
{
    StartWith(json::object());
    // Without a greeting there is no window to post to, so the command has to fail. The default of
    // true makes an answer without "ok" count as a failure of the test.
    EXPECT_FALSE(kelvor_.Command("announce").value("ok", true)) << "nobody greeted yet";
    Greet();
    ASSERT_TRUE(greeter_.WaitAnnouncements(1));
    // No second greeting is sent, so the second announcement can come only from this command.
    EXPECT_TRUE(kelvor_.Command("announce").value("ok", false));
    ASSERT_TRUE(greeter_.WaitAnnouncements(2));
}

TEST_F(KelvorHandshake, ListenerReopensOnANewPortNamedByTheNextAnnouncement)
{
    StartWith(json::object());
    // Read before the listener is reopened, because both the comparison and the connection attempt
    // below need the former port.
    const int old = kelvor_.Port();
    // Opening while a listener is already open replaces it: the answer carries the new port, and
    // the old one must stop accepting connections.
    const json opened = kelvor_.Call(json { { "cmd", "listener" }, { "action", "open" } });
    ASSERT_TRUE(opened.value("ok", false)) << opened.dump();
    const int fresh = opened.value("port", 0);
    EXPECT_NE(fresh, old);
    EXPECT_FALSE(managertest::Client(old).Connected()) << "the old port is given up";
    EXPECT_TRUE(managertest::Client(fresh).Connected());
    Greet();
    ASSERT_TRUE(greeter_.WaitAnnouncements(1));
    // The greeting came after the reopening, so the first port announced must already be the new
    // one.
    EXPECT_EQ(Greeter::Ports()[0], static_cast<WPARAM>(fresh));
}

TEST(KelvorWindowTest, WindowCanBeAbsentDestroyedAndCreated)
{
    KelvorFixture kelvor;
    // The process must start and obey commands without a window, since the next steps create one
    // through the command channel.
    ASSERT_TRUE(kelvor.Start(json { { "window", { { "create", false } } } }));
    EXPECT_EQ(FindWindow(nullptr, "KELVOR"), nullptr);
    EXPECT_TRUE(kelvor.Call(json { { "cmd", "window" }, { "action", "create" } }).value("ok", false));
    const HWND window = FindWindow(nullptr, "KELVOR");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(kelvor.Call(json { { "cmd", "window" }, { "action", "destroy" } }).value("ok", false));
    EXPECT_EQ(FindWindow(nullptr, "KELVOR"), nullptr);
    // The title search above would also miss a window that had merely been renamed. Testing the
    // old handle proves that this window itself is gone.
    EXPECT_FALSE(IsWindow(window));
    // "open" is an action of the listener command and not of this one, so it must be refused and
    // not silently ignored. The same holds for an unknown command.
    EXPECT_FALSE(kelvor.Call(json { { "cmd", "window" }, { "action", "open" } }).value("ok", true));
    EXPECT_FALSE(kelvor.Command("no-such-command").value("ok", true));
}

TEST(KelvorWindowTest, TitleIsConfigurable)
{
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(json { { "window", { { "title", "OTHER" } } } }));
    EXPECT_EQ(FindWindow(nullptr, "KELVOR"), nullptr);
    EXPECT_NE(FindWindow(nullptr, "OTHER"), nullptr);
}

// ---- Installation files

std::string Attr(const win::XmlNode& node, const char* name)
{
    // A missing attribute becomes "(none)", which keeps it apart from one that is present but
    // empty and shows plainly in a failed comparison.
    std::string value;
    return node.GetAttribute(name, value) ? value : "(none)";
}

TEST(KelvorFilesTest, DriverListReadsBackAsConfigured)
{
    KelvorFixture kelvor;
    // The driver list is written because of the argument. It is then read back with the XML
    // reader, so the test judges content and not layout.
    ASSERT_TRUE(kelvor.Start(managertest::BasicConfig(), { "--write-driver-list" }));
    const std::string path = kelvor.Folder() + "/DriverInfo.dri";
    win::XmlDocument doc;
    ASSERT_TRUE(doc.Load(path.c_str())) << doc.LastError().reason;
    const win::XmlNode root = doc.SelectSingleNode("/DriverInfo");
    ASSERT_FALSE(root.IsNull());
    EXPECT_EQ(Attr(root, "FileVer"), "1.0");
    const auto drivers = root.ChildElements();
    ASSERT_EQ(drivers.size(), 4u);
    // Columns are DriverID, DriverName, CommInterface and DriverStatus, in the order of the
    // configured drivers. The loop compares by position, so a changed order fails too.
    const char* const expected[][4] = {
        { "2", "SIM-SYS-1", "1", "1" }, { "3", "SIM-ETH-1", "3", "1" }, { "4", "STOPPED", "1", "0" },
        { "5", "BROKEN", "1", "1" },
    };
    for (size_t i = 0; i < drivers.size(); ++i) {
        EXPECT_EQ(Attr(drivers[i], "DriverID"), expected[i][0]);
        EXPECT_EQ(Attr(drivers[i], "DriverName"), expected[i][1]);
        EXPECT_EQ(Attr(drivers[i], "CommInterface"), expected[i][2]);
        EXPECT_EQ(Attr(drivers[i], "DriverStatus"), expected[i][3]);
        // Asserted because the next line takes element 0. Each driver must hold one child, NetInfo
        // for the network driver at index 1 and ComInfo for the others.
        ASSERT_EQ(drivers[i].ChildElements().size(), 1u);
        EXPECT_EQ(drivers[i].ChildElements()[0].Name(), i == 1 ? "NetInfo" : "ComInfo");
    }
    const auto remotes = drivers[1].ChildElements()[0].ChildElements();
    ASSERT_EQ(remotes.size(), 1u);
    EXPECT_EQ(Attr(remotes[0], "RemoteIPAddr"), "192.168.1.5");
    EXPECT_EQ(Attr(remotes[0], "RemotePort"), "502");
    EXPECT_EQ(Attr(drivers[0].ChildElements()[0], "BaudRate"), "19200");
}

TEST(KelvorFilesTest, DriverListTextIsWrittenVerbatim)
{
    // Deliberately not well-formed XML, with a tag cut off in an attribute. It can survive only if
    // the text is written as it stands, so it is compared as raw text and not loaded.
    const std::string raw = "<DriverInfo FileVer=\"2.5\">\n  <Broken attr=\n";
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(json { { "driverListText", raw } }, { "--write-driver-list" }));
    EXPECT_EQ(testsupport::ReadHostFile(kelvor.Folder() + "/DriverInfo.dri"), raw);
}

TEST(KelvorFilesTest, AppPathNamesTheFolderForAnotherProcess)
{
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(json::object(), { "--register-app-path" }));
    HKEY key = nullptr;
    // The key is read from the test's process although kelvor wrote it, which shows that the
    // registration is shared within the home and is not private to the writer.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KELVOR.exe",
                           0, KEY_READ, &key),
              ERROR_SUCCESS);
    // Zero-filled, so the value ends in a zero when it is turned into a string below, provided it
    // is shorter than the buffer.
    char value[512] = {};
    DWORD size = sizeof value;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Path", nullptr, &type, reinterpret_cast<BYTE*>(value), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The registry holds the folder in Windows form while Folder() gives the host's form, so the
    // expected value is converted before comparing.
    const std::string expected = testsupport::WindowsPath(kelvor.Folder());
    EXPECT_EQ(std::string(value), expected);
    // The program opens the file under that folder through its own file functions.
    EXPECT_NE(GetFileAttributes((expected).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(KelvorFilesTest, EdsFilesAndIconLinesForConfiguredNodes)
{
    json config = managertest::BasicConfig();
    // Replaces the first driver's PLCs with three nodes that differ in what should be written: a
    // file and an icon line for mac 1, neither for mac 2, and a file without an icon line for mac
    // 3.
    config["drivers"][0]["plcs"] = json::parse(R"([{ "station": 0, "units": [ { "scanner": { "nodes": [
        { "mac": 1, "vendor": 4660, "deviceType": 7, "productCode": 3, "revision": [2, 1], "name": "Own Block",
          "icon": 42 },
        { "mac": 2, "vendor": 1, "deviceType": 2, "productCode": 3, "eds": false },
        { "mac": 3, "vendor": 5, "deviceType": 6, "productCode": 7, "name": "No Icon", "icon": null } ] } } ] }])");
    const std::string program = testsupport::Folders().program;
    // Written before the start so that there is already an icon line to preserve. Kelvor must add
    // to this file and not replace it.
    testsupport::WriteProgramFile("SYS/deviceicon.cfg", "0044000C004200010001     00017\r\n");
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(config, { "--write-eds", program }));
    // The name joins five fields of four hex digits: vendor 4660 is 1234, then device type 0007,
    // product code 0003 and revision 2.1 as 0002 and 0001.
    const std::string eds = testsupport::ReadHostFile(program + "/EDS/12340007000300020001.eds");
    EXPECT_NE(eds.find("[Device]"), std::string::npos);
    EXPECT_NE(eds.find("ProdName = \"Own Block\";"), std::string::npos);
    for (const char* entry : { "[IO_Info]", "Default = ", "PollInfo = ", "Input1 = ", "Output1 = " })
        EXPECT_NE(eds.find(entry), std::string::npos) << entry;
    EXPECT_FALSE(std::filesystem::exists(program + "/EDS/00010002000300010001.eds")) << "\"eds\": false";
    // This node gives no revision, and the name ends in 00010001, so 1.1 is the value expected in
    // its place.
    EXPECT_TRUE(std::filesystem::exists(program + "/EDS/00050006000700010001.eds"));
    // The old line stays first and one line is added, with the same 20 digits as the EDS file's
    // name and the icon padded to 00042. Comparing the whole file also proves that the other two
    // nodes added nothing.
    EXPECT_EQ(testsupport::ReadHostFile(program + "/SYS/deviceicon.cfg"),
              "0044000C004200010001     00017\r\n12340007000300020001     00042\r\n");
}

} // namespace
