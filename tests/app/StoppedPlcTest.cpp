// A PLC that a download of this program stopped and left in STOP, in both request families against kelvor: the next
// download that completes offers RUN at its end as if it had stopped the PLC itself, a PLC that was in STOP before
// stays silent, and a link lost while "Do you want to go back to the running state?" is open closes the question
// and says what is true.
#include "OnlineFixture.h"

#include "model/NetworkConfig.h"
#include "online/OnlineOperationState.h"
#include "support/CommandState.h"
#include "support/DialogScript.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::DialogScript;
using testsupport::MessageBoxScript;

constexpr const char* kRunModeQuestion = "Cannot perform this operation when PLC is in RUN mode!";
constexpr const char* kBackToRunQuestion = "Do you want to go back to the running state?";

struct StoppedPlcCase {
    const char* name;
    bool commandFamily;
    bool runningAtStart;
    // The first download: the link lost while the closing question is open, or else cut at its second entry.
    bool linkLostAtQuestion;
    // The second download, with the PLC as the first left it, offers RUN at its end.
    bool askedAfter;
};

const StoppedPlcCase kCases[] = {
    { "ModbusCutAfterStop", false, true, false, true },
    { "ModbusCutAlreadyStopped", false, false, false, false },
    { "ModbusLinkLostAtQuestion", false, true, true, true },
    { "CommandCutAfterStop", true, true, false, true },
    { "CommandCutAlreadyStopped", true, false, false, false },
    { "CommandLinkLostAtQuestion", true, true, true, true },
};

class StoppedPlcTest : public OnlineTest, public ::testing::WithParamInterface<StoppedPlcCase> {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        const StoppedPlcCase& c = GetParam();
        json config = c.commandFamily ? CommandPlcConfig(json { ModuleScanner(0, 0), 0, 0, 0, 0, 0 })
                                      : Config(json { Scanner(0, 0), 0, 0, 0, 0, 0, 0, 0 });
        config["drivers"][0]["plcs"][0]["run"] = c.runningAtStart;
        Start(config);
        GoOnline();
        ASSERT_EQ(Doc()->m_bOnline, 1);
        ASSERT_EQ(Doc()->m_bCommandFamily, c.commandFamily ? 1 : 0);
        ASSERT_EQ(Doc()->m_networks.size(), 1u);
        g_selectedNetwork = 0;
        for (int mac : { 4, 6, 8 })
            AddScanListEntry(*Doc()->m_networks[0], mac, 0, 2, 1);
    }
    bool PlcRunning()
    {
        return kelvor.Call(json { { "cmd", "plc" }, { "driver", 2 }, { "station", 1 } }).value("run", false);
    }
    static void Answer(const std::string& line1)
    {
        DialogScript::Expect([line1](DialogScript& d) {
            EXPECT_EQ(d.Text(IDC_LINE1), line1);
            d.Ok();
        });
    }
    // PROJECT > Download under its progress dialog (its questions scripted before), then the ticks of its end.
    void Download()
    {
        Frame()->SendMessage(WM_COMMAND, ID_PROJECT_DOWNLOAD, 0);
        for (int i = 0; i < 20; ++i)
            Tick();
    }
};

TEST_P(StoppedPlcTest, TheNextDownloadOffersRunForAPlcADownloadLeftStopped)
{
    const StoppedPlcCase& c = GetParam();
    ExpectProgress();
    if (c.runningAtStart)
        Answer(kRunModeQuestion);
    bool questionClosed = false;
    if (c.linkLostAtQuestion) {
        DialogScript::Expect([&](DialogScript& d) {
            EXPECT_EQ(d.Text(IDC_LINE1), kBackToRunQuestion);
            kelvor.Command("connections");
            questionClosed = testsupport::PumpUntil([&] { return !::IsWindowVisible(d.Dialog()); });
        });
        MessageBoxScript::Expect(IDS_NO_MPU_RESPONSE_BOX);
    } else {
        // The second entry's block write gets no reply: the link gives up part-way.
        ASSERT_NE(kelvor.Fault(json { { "match", { { "part", "blockWrite" }, { "blockType", 0x64 } } },
                                      { "action", { { "noReply", true } } }, { "times", 5 }, { "skip", 1 } }),
                  0);
        MessageBoxScript::Expect(IDS_EXPLICIT_LINK_FAILED);
    }
    Download();
    kelvor.ClearFaults();
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u) << "one box";
    if (c.linkLostAtQuestion) {
        EXPECT_TRUE(questionClosed) << "the question closes with the link";
    }
    const std::vector<std::string> lines = OutputLines();
    ASSERT_FALSE(lines.empty());
    const std::string stop = " The PLC is in STOP.";
    if (c.linkLostAtQuestion) {
        EXPECT_EQ(lines.back(), "109 " + LeftLine("the scanner holds all 3 scan-list entries. The return to RUN was "
                                                  "not done." + stop, "Download completed"));
    } else {
        // Which entry the scanner holds is the cut's own matter; whether the PLC was stopped by us is this one's.
        EXPECT_EQ(lines.back().rfind("109 " + LeftLine(""), 0), 0u) << lines.back();
        EXPECT_EQ(lines.back().size() > stop.size() && lines.back().compare(lines.back().size() - stop.size(),
                                                                            stop.size(), stop) == 0,
                  c.runningAtStart) << lines.back();
    }
    EXPECT_EQ(Doc()->m_bOnline, 0);
    EXPECT_FALSE(PlcRunning());

    // Nothing of the download is left on screen: Network > Online is there at once.
    EXPECT_TRUE(::IsWindowEnabled(Frame()->GetSafeHwnd()));
    EXPECT_TRUE(testsupport::QueryCommandState(ID_NETWORK_ONLINE).enabled);
    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);

    ExpectProgress();
    if (c.askedAfter)
        Answer(kBackToRunQuestion);
    Download();
    EXPECT_EQ(OnlineOperationState.failed, 0);
    EXPECT_EQ(PlcRunning(), c.askedAfter);
    MessageBoxScript::CheckAllAnswered();
}

INSTANTIATE_TEST_SUITE_P(Downloads, StoppedPlcTest, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<StoppedPlcCase>& info) { return std::string(info.param.name); });

} // namespace
