// Parameters Edit online: link paths, the write data and the reply decoding as tables; Read and Write of one value
// and of every row against kelvor, their error answers, "Stop" with a reply still to come, and going offline.
#include "OnlineFixture.h"

#include "online/ExplicitRequestBlock.h"
#include "resources/resource.h"
#include "scanner/ParamEditDlg.h"
#include "support/DialogScript.h"
#include "support/FixtureFiles.h"
#include "support/MessageBoxScript.h"
#include "support/VirtualClock.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::DialogScript;
using testsupport::MessageBoxScript;
using testsupport::VirtualClock;

TEST(ParamEditOnlineUnitTest, LinkPathsWriteDataAndReplyValues)
{
    const struct {
        const char* path;
        bool ok;
        int classId, instanceId, attribute;
    } paths[] = {
        { "\"20 0F 24 05 30 01\"", true, 0x0F, 5, 1 },
        { "\"20 0F 25 01 02 30 01\"", true, 0x0F, 0x0201, 1 },
        { "20 64 24 0A 30 03", true, 0x64, 10, 3 },
        { "\"20 0F 26 05 30 01\"", false, 0, 0, 0 },
        { "\"\"", false, 0, 0, 0 },
    };
    for (const auto& c : paths) {
        SCOPED_TRACE(c.path);
        int classId = 0, instanceId = 0, attribute = 0;
        ASSERT_EQ(CParamEditDlg::ParseLinkPath(c.path, classId, instanceId, attribute), c.ok);
        if (c.ok) {
            EXPECT_EQ(classId, c.classId);
            EXPECT_EQ(instanceId, c.instanceId);
            EXPECT_EQ(attribute, c.attribute);
        }
    }
    EXPECT_EQ(std::string(CParamEditDlg::GetPathToken("\"20 0F 24 05 30 01\"", 6)), "01");
    EXPECT_EQ(std::string(CParamEditDlg::GetPathToken("\"20 0F 24 05 30 01\"", 7)), "");

    const struct {
        int value, size;
        std::vector<int> data; // empty: not written
    } writes[] = {
        { -2, 2, { 1, 0xFE, 0xFF } },
        { 0x12345678, 4, { 1, 0x78, 0x56, 0x34, 0x12 } },
        { -1, 6, { 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF } },
        { 5, 6, { 1, 5, 0, 0, 0, 0, 0 } },
        { 5, 0, {} },
        { 5, 16, {} },
    };
    for (const auto& c : writes) {
        SCOPED_TRACE(c.value);
        BYTE out[9] = {};
        const int length = CParamEditDlg::MakeWriteData(1, c.value, c.size, out);
        EXPECT_EQ(std::vector<int>(out, out + length), c.data);
    }

    const struct {
        std::vector<BYTE> bytes;
        WORD type;
        bool ok;
        int value;
    } replies[] = {
        { { 0xFF }, 0xC2, true, -1 },
        { { 0xFF }, 0xC6, true, 255 },
        { { 0xFF }, 5, true, -1 },
        { { 0xFE, 0xFF }, 0xC3, true, -2 },
        { { 0xFE, 0xFF }, 0xC7, true, 65534 },
        { { 0xFE, 0xFF, 0xFF, 0xFF }, 0xC4, true, -2 },
        { { 0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB, 0xCC, 0xDD }, 0xC5, true, 0x12345678 },
        { { 1, 2, 3 }, 0xC4, false, 0 },
        { {}, 0xC7, false, 0 },
    };
    for (const auto& c : replies) {
        int value = 0;
        EXPECT_EQ(CParamEditDlg::DecodeReplyValue(c.bytes.data(), static_cast<int>(c.bytes.size()), c.type, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.bytes.size() << " bytes, type " << c.type;
        }
    }
}

constexpr int kNode = 5;
constexpr const char* kEds = "03E9000700010001000A.eds";
constexpr const char* kCaption = "Parameters Edit...";

std::string Param(int n, const char* path, int descriptor, int type, int size, int min, int max)
{
    char line[256];
    std::snprintf(line, sizeof line,
        "Param%d = 0,6,\"%s\",0x%X,0x%X,%d,\"P%d\",\"\",\"\",%d,%d,0,1,1,1,0,0,0,0,0,0;\n", n, path, descriptor, type,
        size, n, min, max);
    return line;
}

// 1 SINT, 2 INT, 3 UINT with a 16-bit instance, 4 read-only USINT, 5 a path of another form, 6 a DINT, 7 a
// parameter of 16 bytes; group 1 holds 6 and 2.
std::string Eds()
{
    return "[Params]\n" + Param(1, "20 0F 24 01 30 01", 0, 0xC2, 1, -128, 127)
        + Param(2, "20 0F 24 02 30 01", 0, 0xC3, 2, -1000, 1000) + Param(3, "20 0F 25 01 02 30 01", 0, 0xC7, 2, 0, 65535)
        + Param(4, "20 0F 24 04 30 01", 0x10, 0xC6, 1, 0, 255) + Param(5, "20 0F 26 05 30 01", 0, 0xC6, 1, 0, 255)
        + Param(6, "20 0F 24 06 30 01", 0, 0xC4, 4, -100000, 0x7FFFFFFF)
        + Param(7, "20 0F 24 07 30 01", 0, 0xDA, 16, 0, 100) + "[Groups]\nGroup1 = \"Two\",2,6,2;\n";
}

json DriveNode()
{
    json node = Node(kNode, 1001, 1, "Drive", 10);
    node["attributes"] = { { "15/1/1", { 0xFF } }, { "15/2/1", { 0xFE, 0xFF } }, { "15/513/1", { 0x34, 0x12 } },
        { "15/4/1", { 7 } }, { "15/6/1", { 0x78, 0x56, 0x34, 0x12 } }, { "15/7/1", { 1, 2, 3 } } };
    return node;
}

class ParamEditOnlineTest : public OnlineTest {
protected:
    void TearDown() override
    {
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
        OnlineTest::TearDown();
    }
    void Online(bool commandFamily = false)
    {
        if (commandFamily)
            Start(CommandPlcConfig(json { ModuleScanner(0, 0, json::array({ DriveNode() })), 0, 0, 0, 0, 0 }));
        else
            Start(Config(json { 0x4132, Scanner(0, 0, json::array({ DriveNode() })), 0, 0, 0, 0, 0, 0 }));
        testsupport::Install(std::string("EDS/") + kEds, Eds());
        GoOnline();
        ASSERT_EQ(Doc()->m_bOnline, 1);
        g_selectedNetwork = 0;
        Requests();
    }
    void Prepare(CParamEditDlg& dlg, int scope)
    {
        dlg.m_strEdsFile = kEds;
        dlg.m_nNodeMacId = kNode;
        dlg.m_nValueScope = scope;
    }
    // Virtual time on, 10 ms a step, until done() (at most maxMs).
    static bool RunUntil(const std::function<bool()>& done, int maxMs = 60000)
    {
        for (int ms = 0; ms < maxMs; ms += 10) {
            if (done())
                return true;
            VirtualClock::Advance(10);
        }
        return done();
    }
    // The explicit messages kelvor was sent since the last call: "service instance data".
    std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        for (const json& r : Requests()) {
            const json& d = r.value("decoded", json::object());
            // The trigger (a single register written) that follows a block names the block's message again.
            if (!d.contains("data") || d.value("fc", 0) == 6)
                continue;
            // In the command-code family only the block's write carries the message.
            if (d.contains("command") && d.value("command", 0) != 0x4253)
                continue;
            std::string text = std::to_string(d.value("service", 0)) + " " + std::to_string(d.value("instance", 0));
            for (const int b : d["data"])
                text += " " + std::to_string(b);
            out.push_back(text);
        }
        return out;
    }
    static std::vector<std::string> Values(CParamGridCtrl& grid)
    {
        std::vector<std::string> out;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            out.push_back(grid.GetCellText(3, row) ? grid.GetCellText(3, row) : "");
        return out;
    }
};

// All Values: Read walks every row (the path of another form is reported once and skipped, the 3-byte reply
// leaves its value with one message); Write skips the read-only row and the 16-byte parameter; Single Value:
// a write of -3 in two bytes is stored in the node. Error answers to a single read or write are one box each, shown
// with the mailbox already idle, and the operation stays until "Stop"; the engine's failure is one box with its text;
// error answers on two rows of a walk are one box after it. Closed while its request is taken, the dialog leaves the
// next requester its own reply.
TEST_F(ParamEditOnlineTest, ReadAndWriteSingleValuesAndWalks)
{
    Online();
    CParamEditDlg dlg;
    Prepare(dlg, 0);
    CParamGridCtrl& grid = dlg.Grid();
    const auto idle = [&] { return dlg.IsIdle() && ExplicitMailbox::Poll() == ExplicitRequestRecord::kIdle; };
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_TRUE(d.Enabled(IDC_PARAM_READ));
        EXPECT_TRUE(d.Enabled(IDC_PARAM_WRITE));
        MessageBoxScript::ExpectText("The Path on this Parameter instance is invalid");
        MessageBoxScript::ExpectText("The device answered 3 bytes for parameter 7: the value is left as it was.");
        d.Click(IDC_PARAM_READ);
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_PARAM_READ), "Stop");
        EXPECT_FALSE(d.Enabled(IDC_PARAM_WRITE));
        EXPECT_FALSE(d.Enabled(IDC_PARAM_GROUP));
        EXPECT_TRUE(RunUntil(idle));
        EXPECT_EQ(d.Text(IDC_PARAM_READ), "Read");
        EXPECT_TRUE(d.Enabled(IDC_PARAM_WRITE));
        EXPECT_EQ(Values(grid), (std::vector<std::string> { "-1", "-2", "4660", "7", "0", "305419896", "0" }));
        EXPECT_EQ(Messages(),
            (std::vector<std::string> { "14 1 1", "14 2 1", "14 513 1", "14 4 1", "14 6 1", "14 7 1" }));
        // Write every row: neither the read-only one, nor the one of 16 bytes, nor the path of another form.
        MessageBoxScript::ExpectText("The Path on this Parameter instance is invalid");
        MessageBoxScript::ExpectText("Parameter 7 has a data size of 16 bytes and cannot be written.");
        d.Click(IDC_PARAM_WRITE);
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_TRUE(RunUntil(idle));
        EXPECT_EQ(Messages(), (std::vector<std::string> { "16 1 1 255", "16 2 1 254 255", "16 513 1 52 18",
                                  "16 6 1 120 86 52 18" }));
        d.Pick(IDC_PARAM_MODE, "Single Value");
    });
    // Single Value on parameter 2: -3 written as FD FF.
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        grid.SetParamValue(1, -3);
        grid.HighlightRow(1);
        d.Click(IDC_PARAM_WRITE);
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_TRUE(RunUntil(idle));
        EXPECT_EQ(Messages(), std::vector<std::string> { "16 2 1 253 255" });
        EXPECT_EQ(d.Text(IDC_PARAM_WRITE), "Write");
        // A single read answered with an error: one box; the operation stays until "Stop".
        Fault(json { { "part", "replyRead" }, { "service", 0x0E }, { "mac", kNode } },
            json { { "explicitStatus", json::array({ 0x08, 0xFF }) } });
        MessageBoxScript::ExpectText("*** Error Code:08 FF");
        d.Click(IDC_PARAM_READ);
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_TRUE(RunUntil([&] { return MessageBoxScript::Shown().size() == 5u; }));
        // The mailbox was idle before the box: later ticks bring no second one.
        VirtualClock::Advance(500);
        EXPECT_EQ(d.Text(IDC_PARAM_READ), "Stop");
        EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kIdle);
        d.Click(IDC_PARAM_READ);
    });
    // A single write answered with an error: the same box (a failed write is not reported as done).
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_PARAM_READ), "Read");
        Fault(json { { "part", "replyRead" }, { "service", 0x10 }, { "mac", kNode } },
            json { { "explicitStatus", json::array({ 0x0E, 0xFF }) } });
        MessageBoxScript::ExpectText("*** Error Code:0E FF");
        d.Click(IDC_PARAM_WRITE);
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_TRUE(RunUntil([&] { return MessageBoxScript::Shown().size() == 6u; }));
        EXPECT_EQ(d.Text(IDC_PARAM_WRITE), "Stop");
        d.Click(IDC_PARAM_WRITE);
    });
    // The engine's failure: its text in one box.
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        Fault(json { { "part", "replyRead" } }, json { { "modbusException", 1 } });
        MessageBoxScript::ExpectText("MPU does not support this function.");
        d.Click(IDC_PARAM_READ);
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_TRUE(RunUntil([&] { return MessageBoxScript::Shown().size() == 7u; }));
        VirtualClock::Advance(500);
        EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kIdle);
        d.Click(IDC_PARAM_READ);
    });
    // Two rows of a walk answered with errors: no box per row, one after the walk naming the first.
    DialogScript::Expect(kCaption, [&](DialogScript& d) { d.Pick(IDC_PARAM_MODE, "All Values"); });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        Fault(json { { "part", "replyRead" }, { "service", 0x0E }, { "mac", kNode } },
            json { { "explicitStatus", json::array({ 0x08, 0xFF }) } }, 2);
        MessageBoxScript::ExpectText("The Path on this Parameter instance is invalid");
        MessageBoxScript::ExpectText("The device answered 3 bytes for parameter 7: the value is left as it was.");
        MessageBoxScript::ExpectText("*** Error Code:08 FF (parameter 1)");
        d.Click(IDC_PARAM_READ);
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_TRUE(RunUntil([&] { return idle() && MessageBoxScript::Shown().size() == 10u; }));
        EXPECT_EQ(d.Text(IDC_PARAM_READ), "Read");
        d.Click(IDC_PARAM_READ);
    });
    // Closed while the engine holds the next walk's request: the next requester gets its own reply.
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_TRUE(RunUntil([] { return ExplicitMailbox::Poll() == ExplicitRequestRecord::kTaken; }));
        d.Cancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(MessageBoxScript::Shown().size(), 10u);
    // The abandoned exchange runs to its end and leaves no reply behind.
    EXPECT_TRUE(RunUntil([] { return ExplicitMailbox::Poll() == ExplicitRequestRecord::kIdle; }));
    VirtualClock::Advance(1000);
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kIdle);
    std::string response;
    DialogScript::Expect("Send Explicit Message", [](DialogScript& d) { d.Click(IDC_EXPLICIT_SEND); });
    DialogScript::Expect([&](DialogScript& d) {
        RunUntil([&] { return !d.Text(IDC_EXPLICIT_RESPONSE).empty(); });
        response = d.Text(IDC_EXPLICIT_RESPONSE);
        d.Ok();
    });
    Frame()->SendMessage(WM_COMMAND, ID_TOOLS_EXPLICIT_MESSAGE, 0);
    // The scanner's own vendor id (MAC ID 0, class 1, attribute 1), not the drive's parameter.
    EXPECT_EQ(response, "0F 0F [\x0F \x0F ]");
    const json node = kelvor.Call(json { { "cmd", "node" }, { "action", "get" }, { "driver", 2 }, { "station", 1 },
        { "slot", 1 }, { "mac", kNode } });
    EXPECT_EQ(node.dump().find("\"15/2/1\":[253,255]") != std::string::npos, true) << node.dump();
}

// Command-code family. A walk over a group visits its rows in order; "Stop" while the reply is held leaves that reply
// unapplied, and a Read pressed at once goes out only after the held exchange ended, showing its own value; the
// project going offline during a walk stops it, and Read, Write and Default stay grey also online again.
TEST_F(ParamEditOnlineTest, GroupWalkStopWithAHeldReplyAndGoingOffline)
{
    Online(true);
    ASSERT_EQ(Doc()->m_bCommandFamily, 1);
    CParamEditDlg dlg;
    Prepare(dlg, 0);
    CParamGridCtrl& grid = dlg.Grid();
    const auto idle = [&] { return dlg.IsIdle() && ExplicitMailbox::Poll() == ExplicitRequestRecord::kIdle; };
    std::vector<int> highlighted;
    DialogScript::Expect(kCaption, [&](DialogScript& d) { d.Pick(IDC_PARAM_GROUP, "Two"); });
    DialogScript::Expect(kCaption, [&](DialogScript& d) { d.Click(IDC_PARAM_READ); });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_TRUE(RunUntil([&] {
            if (highlighted.empty() || highlighted.back() != grid.GetSelectedRow())
                highlighted.push_back(grid.GetSelectedRow());
            return idle();
        }));
        EXPECT_EQ(highlighted, (std::vector<int> { 0, 1 }));
        EXPECT_EQ(Messages(), (std::vector<std::string> { "14 6 1", "14 2 1" }));
        EXPECT_EQ(Values(grid), (std::vector<std::string> { "305419896", "-2" }));
        d.Pick(IDC_PARAM_GROUP, "All Parameters");
    });
    // Parameter 1 read and stopped before its reply, which kelvor holds; parameter 2 read at once.
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        d.Pick(IDC_PARAM_MODE, "Single Value");
        grid.SetParamValue(0, 42);
        grid.SetParamValue(1, 43);
        Fault(json { { "command", 0x4254 }, { "mac", kNode } }, json { { "hold", true } });
        kelvor.ReleaseWhenHeld();
        d.Click(IDC_PARAM_READ);
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_PARAM_READ), "Stop");
        d.Click(IDC_PARAM_READ);
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_PARAM_READ), "Read");
        EXPECT_NE(ExplicitMailbox::Poll(), ExplicitRequestRecord::kIdle) << "the stopped request is still out";
        grid.HighlightRow(1);
        d.Click(IDC_PARAM_READ);
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_TRUE(RunUntil(idle));
        EXPECT_TRUE(kelvor.AwaitRelease()) << "the held reply was released";
        EXPECT_EQ(Messages(), (std::vector<std::string> { "14 1 1", "14 2 1" }));
        EXPECT_EQ(grid.ParamEntry(0).m_nValue, 42) << "the stopped request's reply is not applied";
        EXPECT_EQ(grid.ParamEntry(1).m_nValue, -2);
        EXPECT_EQ(Values(grid)[1], "-2");
        d.Pick(IDC_PARAM_MODE, "All Values");
    });
    // Offline during a walk.
    DialogScript::Expect(kCaption, [&](DialogScript& d) { d.Click(IDC_PARAM_READ); });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        VirtualClock::Advance(60);
        Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
        ASSERT_EQ(Doc()->m_bOnline, 0);
        VirtualClock::Advance(60);
        EXPECT_EQ(dlg.GetOperation(), CParamEditDlg::kOpNone);
        for (const int id : { IDC_PARAM_READ, IDC_PARAM_WRITE, IDC_PARAM_DEFAULT, IDC_PARAM_GROUP, IDC_PARAM_MODE })
            EXPECT_FALSE(d.Enabled(id)) << id;
        EXPECT_EQ(d.Text(IDC_PARAM_READ), "Read");
        Doc()->m_bOnline = 1;
        VirtualClock::Advance(200);
        for (const int id : { IDC_PARAM_READ, IDC_PARAM_WRITE, IDC_PARAM_DEFAULT })
            EXPECT_FALSE(d.Enabled(id)) << id;
        Doc()->m_bOnline = 0;
        d.Cancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    kelvor.AwaitRelease();
}

} // namespace
