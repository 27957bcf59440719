// Explicit messages carried through the mailbox against kelvor, Modbus-code family: the frames of each step, the
// node's response, the scanner-side failures, link give-ups, when the mailbox is served, and withdrawing.
#include "OnlineFixture.h"

#include "model/NetworkConfig.h"
#include "online/ExplicitRequestBlock.h"
#include "online/OnlineOperationState.h"
#include "support/MessageBoxScript.h"

#include <thread>

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::MessageBoxScript;

constexpr int kNode = 5;
constexpr int kAbsent = 9;
// Eleven bytes that stand in front of the compared frames, 33 characters with the closing blank.
// The tests that cut a frame with substr(33) rely on that length.
constexpr const char* kHeader = "01 00 00 02 00 00 00 00 00 00 01 ";

// A master scanner at unit position 1 (MAC ID 0, CRC blocks) with one node at MAC ID 5, vendor 1001.
json ScannerWithNode(bool crc = true)
{
    return Config(json { 0x4132, Scanner(0, 0, json::array({ Node(kNode, 1001, 1, "Block") }), crc), 0, 0, 0, 0, 0,
                         0 });
}

class ExplicitMessageTest : public OnlineTest {
protected:
    void TearDown() override
    {
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
        OnlineTest::TearDown();
    }
    void Online(const json& config = ScannerWithNode())
    {
        Start(config);
        GoOnline();
        ASSERT_EQ(Doc()->m_bOnline, 1);
        g_selectedNetwork = 0;
        Requests();
    }
    // Service 0x0E on class 1, instance 1, with the attribute as its only data byte. Attribute 1
    // is the vendor ID, so node 5 answers E9 03. The result is false while another request is
    // pending or taken.
    static bool PostGet(int mac, int attribute = 1)
    {
        const BYTE data[] = { static_cast<BYTE>(attribute) };
        return ExplicitMailbox::Post(0x0E, static_cast<BYTE>(mac), 1, 1, data, 1);
    }
    // Ticks while the request is pending or taken (at most maxTicks); the ticks run.
    int RunMailbox(int maxTicks = 3000)
    {
        int ticks = 0;
        // Idle, a ready reply and a failure all end the loop, and so does maxTicks, so a caller
        // has to poll the state afterwards to learn what happened.
        while (ticks < maxTicks
               && (ExplicitMailbox::Poll() == ExplicitRequestRecord::kPending
                   || ExplicitMailbox::Poll() == ExplicitRequestRecord::kTaken)) {
            Tick();
            ++ticks;
        }
        return ticks;
    }
    // A request to the MAC ID where no node is: the node's error response, "no device" with no additional code.
    void ExpectAbsentNodeAnswer()
    {
        // The mailbox must not hold a pending or taken request here, or Post refuses. The reply is
        // left unconsumed at the end.
        ASSERT_TRUE(PostGet(kAbsent));
        RunMailbox();
        ASSERT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kReplyReady);
        EXPECT_EQ(ExplicitReplyBlock.service, 0x94);
        EXPECT_EQ(ReplyData(), "20 00");
    }
    static std::vector<std::string> Frames(const std::vector<json>& requests)
    {
        std::vector<std::string> out;
        for (const json& r : requests)
            out.push_back(r.value("request", ""));
        return out;
    }
    static std::string ReplyData()
    {
        std::string out;
        char hex[4];
        for (int i = 0; i < ExplicitReplyBlock.dataLength; ++i) {
            std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", ExplicitReplyBlock.data[i]);
            out += hex;
        }
        return out;
    }
};

TEST_F(ExplicitMessageTest, AGetAttributeGoesCoilBlockTriggerPollsReadAndReturnsTheVendorId)
{
    Online();
    // Fixed so that the expected bytes are known: the exchange goes out with the next number, 07.
    Doc()->m_nRequestSeq = 6;
    ASSERT_TRUE(PostGet(kNode));
    RunMailbox();
    ASSERT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kReplyReady);
    // The reply's service is the requested one with the top bit set, 0x0E + 0x80. The data is the
    // vendor 1001 = 0x03E9, low byte first.
    EXPECT_EQ(ExplicitReplyBlock.service, 0x8E);
    EXPECT_EQ(ReplyData(), "E9 03");
    const std::vector<std::string> frames = Frames(Requests());
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(frames[0], std::string(kHeader) + "05 B0 11 FF 00");
    // The block is sequence 07, 70, service 0E, MAC 05, class 00 01, instance 00 01, length 01 and
    // attribute 01: ten bytes. The CRC C3 DC makes twelve, so the write announces 6 registers and
    // 0C bytes.
    EXPECT_EQ(frames[1], std::string(kHeader) + "10 9B 42 00 06 0C 07 70 0E 05 00 01 00 01 01 01 C3 DC");
    EXPECT_EQ(frames[2], std::string(kHeader) + "06 9B 41 00 01");
    // The number of polls depends on when the scanner is ready, so each frame between the trigger
    // and the last one is held to the same one-register read. The last reads 0x14 = 20 registers
    // from the same address.
    for (size_t i = 3; i + 1 < frames.size(); ++i)
        EXPECT_EQ(frames[i], std::string(kHeader) + "03 9A 48 00 01") << i;
    EXPECT_EQ(frames.back(), std::string(kHeader) + "03 9A 48 00 14");
    EXPECT_EQ(Doc()->m_bOnline, 1);
    ExplicitMailbox::Consume();
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kIdle);
    Tick();
    EXPECT_TRUE(Requests().empty()) << "nothing after the reply";
}

TEST_F(ExplicitMessageTest, BlocksOfOddLengthArePaddedAndAnAbsentNodeAnswersWithItsErrorCode)
{
    Online();
    Doc()->m_nRequestSeq = 6;
    const BYTE data[] = { 0x07, 0x00 };
    ASSERT_TRUE(ExplicitMailbox::Post(0x0E, kNode, 1, 1, data, 2));
    RunMailbox();
    const std::vector<std::string> frames = Frames(Requests());
    ASSERT_GE(frames.size(), 2u);
    // Eleven block bytes and the CRC 39 31 make thirteen; registers hold two bytes each, so a 00
    // after the CRC fills the seventh, and the byte count 0E includes it.
    EXPECT_EQ(frames[1], std::string(kHeader) + "10 9B 42 00 07 0E 07 70 0E 05 00 01 00 01 02 07 00 39 31 00");

    ExplicitMailbox::Consume();
    ExpectAbsentNodeAnswer();
}

TEST_F(ExplicitMessageTest, AnExceptionAtAnyStepFailsTheRequestAndTheDocumentStaysOnline)
{
    Online();
    // The polls and the reply read use the same function code and address, so only the part tells
    // them apart in a match.
    const json steps[] = { { { "fc", 5 } }, { { "fc", 16 } }, { { "part", "trigger" } }, { { "part", "statusPoll" } },
                           { { "part", "replyRead" } } };
    for (const json& match : steps) {
        SCOPED_TRACE(match.dump());
        kelvor.ClearFaults();
        // Modbus exception 1 means an illegal function, which the failure text puts in words. One
        // is enough: the request fails without another try, unlike the damaged responses in the
        // next test.
        Fault(match, { { "modbusException", 1 } }, 1);
        ASSERT_TRUE(PostGet(kNode));
        RunMailbox();
        EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kFailed);
        EXPECT_EQ(ExplicitReplyBlock.failureText, CString("MPU does not support this function."));
        EXPECT_EQ(Doc()->m_bOnline, 1);
        ExplicitMailbox::Consume();
        Requests();
    }
}

TEST_F(ExplicitMessageTest, ADamagedResponseIsAskedForAgainUntilTheSixthFails)
{
    Online();
    // Each damaged read starts the exchange over from the block, so the six faults show as six
    // writes with function code 16. The sixth ends it instead of starting a seventh.
    Fault({ { "part", "replyRead" } }, { { "badCrc", true } }, 6);
    ASSERT_TRUE(PostGet(kNode));
    RunMailbox();
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kFailed);
    EXPECT_EQ(ExplicitReplyBlock.failureText, CString("Communication error!"));
    EXPECT_EQ(view->m_engine.nStep, 1);
    int blocks = 0;
    for (const json& r : Requests())
        blocks += r["decoded"].value("fc", 0) == 16;
    EXPECT_EQ(blocks, 6);

    // Five damaged responses, then a sound one: the reply arrives.
    ExplicitMailbox::Consume();
    // One fault fewer: the fifth damaged read is still followed by another try, and the sixth read
    // delivers the reply. The count starts afresh with the new request.
    Fault({ { "part", "replyRead" } }, { { "badCrc", true } }, 5);
    ASSERT_TRUE(PostGet(kNode));
    RunMailbox();
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kReplyReady);
    EXPECT_EQ(ReplyData(), "E9 03");
}

TEST_F(ExplicitMessageTest, AScannerThatNeverAnswersFailsAfterTheSecondRestart)
{
    Online();
    // A count of 0 keeps the fault in place until it is cleared. The limit of 5000 ticks below
    // leaves room for the polls of each round to run out.
    Fault({ { "part", "statusPoll" } }, { { "statusNeverReady", true } }, 0);
    ASSERT_TRUE(PostGet(kNode));
    RunMailbox(5000);
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kFailed);
    EXPECT_EQ(ExplicitReplyBlock.failureText,
              CString("*** Error: Communication failed. Cannot get response from scanner."));
    EXPECT_EQ(view->m_engine.nStep, 1);
    int blocks = 0;
    for (const json& r : Requests())
        blocks += r["decoded"].value("fc", 0) == 16;
    EXPECT_EQ(blocks, 2) << "the block, and again at the first restart";
    // The MPU answered and only the scanner was not ready, so the request fails but the link stays
    // up.
    EXPECT_EQ(Doc()->m_bOnline, 1);
}

TEST_F(ExplicitMessageTest, LinkGiveUpsDropTheRequestWithoutAReplyAndTakeTheDocumentOffline)
{
    Online();
    // Five unanswered coil writes are enough to give up the link. The mailbox then goes to idle
    // and not to failed, so a waiting requester has to read an idle mailbox as the end of its
    // request.
    Fault({ { "fc", 5 } }, { { "noReply", true } }, 5);
    ASSERT_TRUE(PostGet(kNode));
    MessageBoxScript::Expect(IDS_NO_MPU_RESPONSE_BOX);
    RunMailbox(20);
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kIdle);
    EXPECT_EQ(Doc()->m_bOnline, 0);
    EXPECT_EQ(OnlineOperationState.failed, 1);
    EXPECT_EQ(OutputLines(), (std::vector<std::string> { "104 Cannot get response from MPU. " }));

    // Only the flag is put back, which is enough for the mailbox to be served again without the
    // frames of going online. The manager error that follows needs one occurrence, where silence
    // took five.
    Doc()->m_bOnline = 1;
    Requests();
    Fault({ { "fc", 16 } }, { { "managerError", 4 } }, 1);
    ASSERT_TRUE(PostGet(kNode));
    MessageBoxScript::ExpectText(CString(MAKEINTRESOURCE(IDS_MGR_COMM_TIMEOUT)).GetString());
    RunMailbox(20);
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kIdle);
    EXPECT_EQ(Doc()->m_bOnline, 0);
}

TEST_F(ExplicitMessageTest, TheMailboxIsServedOnlyOnlineOverTheLinkAndOneRequestAtATime)
{
    Online();
    Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
    ASSERT_EQ(Doc()->m_bOnline, 0);
    Requests();
    ASSERT_TRUE(PostGet(kNode));
    EXPECT_FALSE(PostGet(kAbsent)) << "a second request while one is pending";
    // Offline the ticks run but leave the request where it is: pending, not failed, so that it can
    // still be served later.
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kPending);
    EXPECT_TRUE(Requests().empty());

    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    RunMailbox();
    ASSERT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kReplyReady) << "served once online";
    EXPECT_EQ(ReplyData(), "E9 03");
    ExplicitMailbox::Consume();

    ASSERT_TRUE(PostGet(kNode));
    // One tick takes the request and starts the exchange, which leaves the mailbox taken before
    // the reply is there.
    Tick();
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kTaken);
    EXPECT_FALSE(PostGet(kAbsent)) << "a second request while one is taken";
    RunMailbox();
    ASSERT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kReplyReady);
    EXPECT_EQ(ReplyData(), "E9 03") << "the first request's reply";
    ExplicitMailbox::Consume();

    Requests();
    // The document stays online and a network is selected, so the interface type alone keeps the
    // request waiting. It is still in the mailbox at the end and is cleared in TearDown.
    Doc()->m_nInterfaceType = 3;
    ASSERT_TRUE(PostGet(kNode));
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_TRUE(Requests().empty()) << "the interface unit never serves the mailbox";
    Doc()->m_nInterfaceType = 1;
}

TEST_F(ExplicitMessageTest, AWithdrawnRequestNeverLeavesAndATakenOneEndsWithoutItsReply)
{
    Online();
    ASSERT_TRUE(PostGet(kNode));
    ExplicitMailbox::Withdraw();
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kIdle);

    // Taken: the exchange runs to its end (the reply read included), then the mailbox is idle without a reply.
    ASSERT_TRUE(PostGet(kNode));
    Tick();
    ASSERT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kTaken);
    // Withdrawing a taken request does not free the mailbox at once: if it did, RunMailbox would
    // not tick and the reply read checked below would not be the last frame.
    ExplicitMailbox::Withdraw();
    // Zero is a mark: a delivered reply would replace it with 0x8E.
    ExplicitReplyBlock.service = 0;
    RunMailbox();
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kIdle);
    EXPECT_EQ(ExplicitReplyBlock.service, 0) << "the withdrawn request's reply is dropped";
    const std::vector<json> requests = Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().value("request", "").substr(33), "03 9A 48 00 14") << "the cycle was completed";

    // The next requester gets its own reply only.
    ASSERT_TRUE(PostGet(kAbsent));
    RunMailbox();
    ASSERT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kReplyReady);
    // 0x94 is the absent node's error response; a late reply to the withdrawn request would show
    // 0x8E.
    EXPECT_EQ(ExplicitReplyBlock.service, 0x94);
}

TEST_F(ExplicitMessageTest, WithdrawnWhileItsReplyIsHeldTheReadIsCompletedAndTheReplyDropped)
{
    Online();
    Fault({ { "part", "replyRead" } }, { { "hold", true } }, 1);
    ASSERT_TRUE(PostGet(kNode));
    // The requester closes while the engine waits for the held reply of the read, then the reply comes.
    bool withdrawn = false;
    // The main thread is inside a tick while the reply is held, so the withdrawal has to come from
    // another thread. If nothing is held, it returns with withdrawn still false, and the test
    // fails after the join.
    std::thread requester([&] {
        if (!kelvor.WaitWithheld())
            return;
        // Step 13 is the reply read here. The state is noted before Withdraw, and Release comes
        // last, so the reply cannot arrive ahead of the withdrawal.
        withdrawn = ExplicitMailbox::Poll() == ExplicitRequestRecord::kTaken && view->m_engine.nStep == 13;
        ExplicitMailbox::Withdraw();
        kelvor.Release();
    });
    ExplicitReplyBlock.service = 0;
    RunMailbox();
    // withdrawn is written by the other thread and may be read only after the join.
    requester.join();
    ASSERT_TRUE(withdrawn) << "withdrawn while the read was held";
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kIdle);
    EXPECT_EQ(ExplicitReplyBlock.service, 0) << "the withdrawn request's reply is dropped";
    EXPECT_EQ(Doc()->m_bOnline, 1);
    const std::vector<json> requests = Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().value("request", "").substr(33), "03 9A 48 00 14") << "the read was completed";

    // The next requester gets its own reply only.
    ExpectAbsentNodeAnswer();
}

TEST_F(ExplicitMessageTest, WithoutASelectedNetworkOrWithDataTooLongForAFrameNothingIsSent)
{
    Online();
    g_selectedNetwork = -1;
    ASSERT_TRUE(PostGet(kNode));
    // One tick is enough: with no network selected the request fails before any frame, with the
    // same text as a scanner that does not answer.
    Tick();
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kFailed);
    EXPECT_EQ(ExplicitReplyBlock.failureText,
              CString("*** Error: Communication failed. Cannot get response from scanner."));
    EXPECT_TRUE(Requests().empty());
    ExplicitMailbox::Consume();

    g_selectedNetwork = 0;
    // 255 still fits the length byte of the block, but its nine leading bytes bring it to 264,
    // more than the one-byte count of a register write can state. This comes out at the block
    // step, when the coil has already been sent.
    std::vector<BYTE> data(255, 1);
    ASSERT_TRUE(ExplicitMailbox::Post(0x10, kNode, 1, 1, data.data(), 255));
    RunMailbox();
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kFailed);
    EXPECT_EQ(ExplicitReplyBlock.failureText, CString("*** Error:  Service data is invalid."));
    const std::vector<json> requests = Requests();
    ASSERT_EQ(requests.size(), 1u) << "the coil only";
    EXPECT_EQ(requests[0]["decoded"].value("fc", 0), 5);
}

// A command-code PLC (CPU type 2) with a master at table position 0 (MAC ID 0) whose node 5 also holds a 6-byte
// attribute of class 100.
json CommandConfig()
{
    json node = Node(kNode, 1001, 1, "Block");
    // The key is class, instance and attribute. Six bytes are two more than a reply of this family
    // can carry, which the cut-off case below needs.
    node["attributes"] = { { "100/1/1", { 1, 2, 3, 4, 5, 6 } } };
    json scanner = Scanner(0, 0, json::array({ node }));
    scanner["scanner"]["moduleId"] = 0x58C1;
    scanner["scanner"].erase("crcSupport");
    return json { { "drivers",
                    { { { "id", 2 },
                        { "name", "SIM-SYS-1" },
                        { "commInterface", 1 },
                        { "plcs",
                          { { { "station", 1 }, { "family", "command" }, { "run", true }, { "cpuType", 2 },
                              { "tableStatus", 1 }, { "moduleTable", json { scanner, 0, 0, 0, 0, 0 } } } } } } } } };
}

class CommandExplicitTest : public ExplicitMessageTest {
protected:
    void OnlineCommand()
    {
        Online(CommandConfig());
        ASSERT_EQ(Doc()->m_bCommandFamily, 1);
    }
    static int Command(const json& r) { return r["decoded"].value("command", 0); }
    // Rack, slot + 1 and data area 5 of the selected network, as the frames carry them.
    std::string Target()
    {
        const CNetworkConfig& network = *Doc()->m_networks[0];
        char text[16];
        std::snprintf(text, sizeof text, "%02X %02X 00 05", network.m_nRack, network.m_nSlot + 1);
        return text;
    }
};

TEST_F(CommandExplicitTest, TheBlockIsWrittenTheStatusPolledAndFiveWordsRead)
{
    OnlineCommand();
    // This family counts in the engine and not in the document: 0x10 here makes the first block 11
    // and the next one 12.
    view->m_engine.nSequence = 0x10;
    ASSERT_TRUE(PostGet(kNode));
    RunMailbox();
    ASSERT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kReplyReady);
    EXPECT_EQ(ExplicitReplyBlock.service, 0x8E);
    EXPECT_EQ(ReplyData(), "E9 03");
    const std::vector<std::string> frames = Frames(Requests());
    ASSERT_GE(frames.size(), 3u);
    // No coil or trigger is sent in this family. The length 00 14 counts what follows it: four
    // target bytes, six that end in the word count 5, and the ten block bytes that fill those
    // words without a CRC.
    EXPECT_EQ(frames[0], std::string(kHeader) + "42 53 00 14 " + Target() + " 00 00 00 01 00 05 11 70 0E 05 00 01 00 01 01 01");
    for (size_t i = 1; i + 1 < frames.size(); ++i)
        EXPECT_EQ(frames[i], std::string(kHeader) + "42 54 00 0A " + Target() + " 00 00 00 00 00 01") << i;
    EXPECT_EQ(frames.back(), std::string(kHeader) + "42 54 00 0A " + Target() + " 00 00 00 01 00 05");
    ExplicitMailbox::Consume();

    // Two data bytes: 11 block bytes and a pad, six words.
    const BYTE two[] = { 0x07, 0x00 };
    ASSERT_TRUE(ExplicitMailbox::Post(0x0E, kNode, 1, 1, two, 2));
    RunMailbox();
    const std::vector<std::string> padded = Frames(Requests());
    ASSERT_FALSE(padded.empty());
    EXPECT_EQ(padded[0], std::string(kHeader) + "42 53 00 16 " + Target() + " 00 00 00 01 00 06 12 70 0E 05 00 01 00 01 02 07 00 00");
    ExplicitMailbox::Consume();

    // Five words hold at most four data bytes: a longer answer shows its first four, and the Output window tells
    // how many the device answered.
    const BYTE attribute[] = { 1 };
    const size_t linesBefore = OutputLines().size();
    ASSERT_TRUE(ExplicitMailbox::Post(0x0E, kNode, 100, 1, attribute, 1));
    RunMailbox();
    ASSERT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kReplyReady);
    EXPECT_EQ(ExplicitReplyBlock.service, 0x8E);
    EXPECT_EQ(ReplyData(), "01 02 03 04");
    const std::vector<std::string> lines = OutputLines();
    ASSERT_EQ(lines.size(), linesBefore + 1);
    EXPECT_EQ(lines.back(), "121 The device answered 6 data bytes; this PLC family carries only the first 4, shown in "
                            "the response.");
    ExplicitMailbox::Consume();

    // A read cut short whose length says more than arrived is still refused as short: padding must not pass for
    // data.
    Fault({ { "command", 0x4254 }, { "part", "replyRead" } }, { { "truncate", 19 } }, 1);
    ASSERT_TRUE(ExplicitMailbox::Post(0x0E, kNode, 100, 1, attribute, 1));
    RunMailbox();
    ASSERT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kFailed);
    EXPECT_EQ(ExplicitReplyBlock.failureText, CString("The packet is shorter than the min length."));
    EXPECT_EQ(OutputLines().size(), linesBefore + 1) << "no line for a short read";
    ExplicitMailbox::Consume();

    // An absent node answers with its error code.
    ExpectAbsentNodeAnswer();
}

TEST_F(CommandExplicitTest, ThePlcsRefusalIsSentAgainTenTimesTheEleventhFailsWithItsText)
{
    OnlineCommand();
    // Ten refusals are the limit: the eleventh write is accepted here, and in the second half the
    // eleventh refusal ends the request. A Modbus exception, by contrast, fails it at the first.
    Fault({ { "command", 0x4253 } }, { { "plcError", 0x7402 } }, 10);
    ASSERT_TRUE(PostGet(kNode));
    RunMailbox();
    ASSERT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kReplyReady) << "ten refusals, then the reply";
    EXPECT_EQ(ReplyData(), "E9 03");
    ExplicitMailbox::Consume();
    Requests();

    Fault({ { "command", 0x4253 } }, { { "plcError", 0x7402 } }, 11);
    ASSERT_TRUE(PostGet(kNode));
    RunMailbox();
    ASSERT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kFailed);
    EXPECT_EQ(ExplicitReplyBlock.failureText, CString(MAKEINTRESOURCE(IDS_PLC_PACKET_TOO_LONG)));
    EXPECT_EQ(view->m_engine.nStep, 0);
    EXPECT_EQ(Doc()->m_bOnline, 1);
    int writes = 0;
    for (const json& r : Requests())
        writes += Command(r) == 0x4253;
    EXPECT_EQ(writes, 11);
}

TEST_F(CommandExplicitTest, AStatusNeverReadyGivesUpAfterTheSecondRestart)
{
    OnlineCommand();
    Fault({ { "part", "statusPoll" } }, { { "statusNeverReady", true } }, 0);
    ASSERT_TRUE(PostGet(kNode));
    RunMailbox(5000);
    ASSERT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kFailed);
    EXPECT_EQ(ExplicitReplyBlock.failureText,
              CString("*** Error: Communication failed. Cannot get response from scanner."));
    EXPECT_EQ(OutputLines().back(), "103 Cannot get response from network. ");
    int writes = 0;
    for (const json& r : Requests())
        writes += Command(r) == 0x4253;
    EXPECT_EQ(writes, 2) << "the block, and again at the first restart";
    EXPECT_EQ(Doc()->m_bOnline, 1);
}

TEST_F(CommandExplicitTest, AWrongBlockIsSentAgainFiveTimesAnotherCommandSeven)
{
    OnlineCommand();
    // The reply block carries 71 where the request sent 70. The fault has no limit, so the count
    // shows where the engine stops: five writes in all, the first included.
    Fault({ { "part", "replyRead" } }, { { "wrongType", 0x71 } }, 0);
    ASSERT_TRUE(PostGet(kNode));
    RunMailbox();
    ASSERT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kFailed);
    EXPECT_EQ(ExplicitReplyBlock.failureText, CString("Communication error!"));
    int writes = 0;
    for (const json& r : Requests())
        writes += Command(r) == 0x4253;
    EXPECT_EQ(writes, 5);
    ExplicitMailbox::Consume();
    kelvor.ClearFaults();

    // The read is answered with the write's command. Such a reply gets two more tries than a wrong
    // block, seven writes in all.
    Fault({ { "part", "replyRead" } }, { { "wrongCommand", 0x4253 } }, 0);
    ASSERT_TRUE(PostGet(kNode));
    RunMailbox();
    ASSERT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kFailed);
    writes = 0;
    for (const json& r : Requests())
        writes += Command(r) == 0x4253;
    EXPECT_EQ(writes, 7);
}

} // namespace
