// Tools > Send Explicit Message: the parsing of its hexadecimal fields, the response texts, and the dialog as a user
// drives it against kelvor (defaults, field errors, offline, a link failure while waiting).
#include "OnlineFixture.h"

#include "online/ExplicitMessageDlg.h"
#include "online/ExplicitRequestBlock.h"
#include "support/CommandState.h"
#include "support/DialogScript.h"
#include "support/MessageBoxScript.h"
#include "support/VirtualClock.h"

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::DialogScript;
using testsupport::MessageBoxScript;
using testsupport::VirtualClock;

// Each byte takes one or two hexadecimal digits, with a single blank between bytes; a second blank
// in a row, a third digit or an empty text is refused.
TEST(ExplicitMessageParseTest, ServiceDataAndHexFields)
{
    const struct {
        const char* text;
        bool ok;
        const char* bytes; // the first three bytes when ok
    } cases[] = {
        { "05 1 2 3", true, "05 01 02" }, { "1  2", false, "" }, { "ABC", false, "" }, { "A", true, "0A 00 00" },
        { "1 ", true, "01 00 00" },       { "", false, "" },     { "7 123", false, "" }, { "ff 0e", true, "FF 0E 00" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        BYTE out[51] = {};
        // No case expects 0xEE in the first byte, so a success that wrote nothing would show.
        // Bytes 1 and 2 are cleared because a one-byte text such as A is compared as 0A 00 00.
        std::fill(out, out + 51, BYTE(0xEE));
        out[1] = out[2] = 0;
        out[0] = 0xEE; // every parsed byte is written, a trailing blank's last one as 0
        ASSERT_EQ(CExplicitMessageDlg::ParseServiceData(c.text, out), c.ok ? TRUE : FALSE);
        if (c.ok) {
            EXPECT_EQ(HexBytes(out, 3), c.bytes);
        }
    }
    // pop_back drops the loop's last blank, which leaves 50 groups; the longer text adds one group
    // to it, so the two differ only in crossing the limit.
    std::string fifty, fiftyOne;
    for (int i = 0; i < 51; ++i)
        (i < 50 ? fifty : fiftyOne) += "1 ";
    fifty.pop_back();
    fiftyOne = fifty + " 1";
    BYTE out[51] = {};
    EXPECT_TRUE(CExplicitMessageDlg::ParseServiceData(fifty.c_str(), out));
    EXPECT_FALSE(CExplicitMessageDlg::ParseServiceData(fiftyOne.c_str(), out)) << "51 bytes";

    // The second argument is the most digits allowed. Blanks and tabs are not counted, while 100
    // has three digits for two and gives -1, as an empty field does.
    EXPECT_EQ(CExplicitMessageDlg::ParseHexField("E", 2), 0x0E);
    EXPECT_EQ(CExplicitMessageDlg::ParseHexField(" 1 0\t", 2), 0x10);
    EXPECT_EQ(CExplicitMessageDlg::ParseHexField("100", 2), -1);
    EXPECT_EQ(CExplicitMessageDlg::ParseHexField("12345", 4), -1);
    EXPECT_EQ(CExplicitMessageDlg::ParseHexField("", 4), -1);
    EXPECT_EQ(CExplicitMessageDlg::ParseHexField("FFFF", 4), 0xFFFF);
}

// 0x94 selects the error text. Otherwise the data decides: none gives the finished text, some
// gives the bytes in hexadecimal and then as characters, each followed by a blank.
TEST(ExplicitMessageParseTest, ResponseTexts)
{
    const BYTE error[] = { 0x08, 0xFF };
    EXPECT_EQ(CExplicitMessageDlg::FormatResponse(0x94, error, 2), CString("*** Error Code: 08 FF"));
    EXPECT_EQ(CExplicitMessageDlg::FormatResponse(0x90, nullptr, 0), CString("Operation finished!"));
    const BYTE ab[] = { 0x41, 0x42 };
    EXPECT_EQ(CExplicitMessageDlg::FormatResponse(0x8E, ab, 2), CString("41 42 [A B ]"));
}

class ExplicitMessageDlgTest : public OnlineTest {
protected:
    // Both blocks are globals that outlive the test, so a pending request or an unread reply would
    // reach the next one.
    void TearDown() override
    {
        ExplicitRequestBlock = {};
        ExplicitReplyBlock = {};
        OnlineTest::TearDown();
    }
    void Online()
    {
        Start(Config(json { 0x4132,
                            Scanner(0, 0, json::array({ Node(5, 1001, 1, "Block"), Node(6, 1001, 2, "Named") })),
                            0, 0, 0, 0, 0, 0 }));
        GoOnline();
        ASSERT_EQ(Doc()->m_bOnline, 1);
        g_selectedNetwork = 0;
        // Hands over and drops the frames of going online, so later calls return only what was
        // sent since.
        Requests();
    }
    // Inside the dialog: virtual time on until the response field shows a text (at most maxMs).
    static std::string AwaitResponse(DialogScript& d, int maxMs = 30000)
    {
        // Returns at once if the field already holds a text, so a second wait in one dialog relies
        // on Send having emptied it. On a timeout the result is empty.
        for (int ms = 0; ms < maxMs && d.Text(IDC_EXPLICIT_RESPONSE).empty(); ms += 10)
            VirtualClock::Advance(10);
        return d.Text(IDC_EXPLICIT_RESPONSE);
    }
};

TEST_F(ExplicitMessageDlgTest, TheDefaultsReadTheVendorIdOfMacZeroAndAnEmptyMacShowsTheErrorCode)
{
    Online();
    EXPECT_TRUE(testsupport::QueryCommandState(ID_TOOLS_EXPLICIT_MESSAGE).enabled);
    std::string first, second;
    bool sendAgain = false;
    // The steps are queued first, because SendMessage returns only when the modal dialog has
    // closed. The effect of a click is looked at in the step after it.
    DialogScript::Expect("Send Explicit Message", [](DialogScript& d) { d.Click(IDC_EXPLICIT_SEND); });
    DialogScript::Expect([&](DialogScript& d) {
        EXPECT_FALSE(d.Enabled(IDC_EXPLICIT_SEND)) << "while waiting";
        first = AwaitResponse(d);
        sendAgain = d.Enabled(IDC_EXPLICIT_SEND);
        d.Type(IDC_EXPLICIT_MAC_ID, "9");
        d.Click(IDC_EXPLICIT_SEND);
    });
    DialogScript::Expect([&](DialogScript& d) {
        second = AwaitResponse(d);
        d.Ok();
    });
    Frame()->SendMessage(WM_COMMAND, ID_TOOLS_EXPLICIT_MESSAGE, 0);
    // The scanner answers for its own MAC ID 0: vendor 3855.
    EXPECT_EQ(first, "0F 0F [\x0F \x0F ]");
    EXPECT_TRUE(sendAgain);
    EXPECT_EQ(second, "*** Error Code: 20 00");
    // Service 0x0E to MAC ID 0, class 1, instance 1, one data byte: the attribute 1.
    int defaults = 0;
    // The second request carries 09 as its MAC byte and does not match, so the count is 1 only if
    // the default request was sent once.
    for (const json& r : Requests())
        defaults += r.value("request", "").find("70 0E 00 00 01 00 01 01 01") != std::string::npos;
    EXPECT_EQ(defaults, 1);
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kIdle);
}

TEST_F(ExplicitMessageDlgTest, FieldErrorsAreShownAndNothingIsSent)
{
    Online();
    // 100 has three digits where a service takes two, 12345 has five where a class takes four, and
    // an instance of one blank counts as empty.
    const struct {
        int id;
        const char* text;
        UINT message;
    } cases[] = {
        { IDC_EXPLICIT_MAC_ID, "64", IDS_MAC_ID_INVALID },       { IDC_EXPLICIT_SERVICE, "100", IDS_SERVICE_CODE_INVALID },
        { IDC_EXPLICIT_CLASS, "12345", IDS_CLASS_ID_INVALID },   { IDC_EXPLICIT_INSTANCE, " ", IDS_INSTANCE_ID_INVALID },
        { IDC_EXPLICIT_DATA, "ABC", IDS_SERVICE_DATA_INVALID },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DialogScript::Expect([&](DialogScript& d) {
            d.Type(c.id, c.text);
            d.Click(IDC_EXPLICIT_SEND);
        });
        MessageBoxScript::Expect(c.message);
        DialogScript::Expect([&](DialogScript& d) {
            EXPECT_TRUE(d.Enabled(IDC_EXPLICIT_SEND));
            d.Ok();
        });
        Frame()->SendMessage(WM_COMMAND, ID_TOOLS_EXPLICIT_MESSAGE, 0);
        EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
        EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kIdle);
    }
    // Attribute off and no data.
    DialogScript::Expect([&](DialogScript& d) {
        // By default the attribute ID is the only data byte, so without it none is left to send.
        d.Tick(IDC_EXPLICIT_ATTRIBUTE, BST_UNCHECKED);
        d.Click(IDC_EXPLICIT_SEND);
    });
    MessageBoxScript::Expect(IDS_SERVICE_DATA_INVALID);
    DialogScript::Expect([&](DialogScript& d) {
        EXPECT_FALSE(d.Enabled(IDC_EXPLICIT_ATTRIBUTE_ID));
        d.Ok();
    });
    Frame()->SendMessage(WM_COMMAND, ID_TOOLS_EXPLICIT_MESSAGE, 0);
    // The ticks would send anything left in the mailbox. The log was last read in Online(), so the
    // check covers the cases above too.
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_TRUE(Requests().empty());
    // Another requester holds the mailbox: Send says so and leaves the other request alone.
    const BYTE other[] = { 0x01 };
    DialogScript::Expect([&](DialogScript& d) {
        // Posted with the dialog already open, so the mailbox is occupied when Send is clicked.
        // MAC ID 6 differs from the dialog's default 0 and would show an overwritten block.
        ASSERT_TRUE(ExplicitMailbox::Post(0x0E, 6, 1, 1, other, 1));
        d.Click(IDC_EXPLICIT_SEND);
    });
    MessageBoxScript::Expect(IDS_EXPLICIT_MAILBOX_BUSY);
    DialogScript::Expect([&](DialogScript& d) {
        EXPECT_TRUE(d.Enabled(IDC_EXPLICIT_SEND));
        EXPECT_EQ(ExplicitRequestBlock.macId, 6);
        d.Ok();
    });
    Frame()->SendMessage(WM_COMMAND, ID_TOOLS_EXPLICIT_MESSAGE, 0);
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
}

TEST_F(ExplicitMessageDlgTest, TheTypedSizeDecidesTheBytesSent)
{
    Online();
    DialogScript::Expect([&](DialogScript& d) {
        d.Type(IDC_EXPLICIT_MAC_ID, "6");
        d.Type(IDC_EXPLICIT_SERVICE, "10");
        d.Type(IDC_EXPLICIT_CLASS, "64");
        d.Type(IDC_EXPLICIT_ATTRIBUTE_ID, "5");
        d.Type(IDC_EXPLICIT_DATA, "1 2 3");
        // The size leaves out the attribute: 2 keeps 01 02 of the three typed bytes, and the
        // attribute 05 in front makes the length byte 3.
        d.Type(IDC_EXPLICIT_DATA_SIZE, "2");
        d.Click(IDC_EXPLICIT_SEND);
    });
    std::string response;
    DialogScript::Expect([&](DialogScript& d) {
        response = AwaitResponse(d);
        d.Ok();
    });
    Frame()->SendMessage(WM_COMMAND, ID_TOOLS_EXPLICIT_MESSAGE, 0);
    EXPECT_EQ(response, "Operation finished!");
    std::string block;
    for (const json& r : Requests())
        if (r["decoded"].value("fc", 0) == 16)
            block = r.value("request", "");
    // seq, 0x70, service 0x10, MAC 6, class 0x0064, instance 1, n = 3: attribute 5, then 01 02.
    ASSERT_GE(block.size(), 33u + 3u * 15u);
    EXPECT_NE(block.find("70 10 06 00 64 00 01 03 05 01 02"), std::string::npos) << block;
}

TEST_F(ExplicitMessageDlgTest, OpenedOfflineSendIsDisabledAndALinkFailureWhileWaitingEndsTheWait)
{
    Start(Config(json { 0x4132, Scanner(0, 0), 0, 0, 0, 0, 0, 0 }));
    bool enabled = true;
    DialogScript::Expect([&](DialogScript& d) {
        enabled = d.Enabled(IDC_EXPLICIT_SEND);
        d.Ok();
    });
    Frame()->SendMessage(WM_COMMAND, ID_TOOLS_EXPLICIT_MESSAGE, 0);
    EXPECT_FALSE(enabled);

    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    g_selectedNetwork = 0;
    // A single manager error on the coil write, the first frame of the exchange, is enough to lose
    // the link.
    Fault({ { "fc", 5 } }, { { "managerError", 4 } }, 1);
    std::string response;
    DialogScript::Expect([](DialogScript& d) { d.Click(IDC_EXPLICIT_SEND); });
    MessageBoxScript::ExpectText(CString(MAKEINTRESOURCE(IDS_MGR_COMM_TIMEOUT)).GetString());
    DialogScript::Expect([&](DialogScript& d) {
        response = AwaitResponse(d, 2000);
        // enabled is false from the offline part above, so the later check passes only if Send
        // came back, even though the document is then offline.
        enabled = d.Enabled(IDC_EXPLICIT_SEND);
        d.Ok();
    });
    Frame()->SendMessage(WM_COMMAND, ID_TOOLS_EXPLICIT_MESSAGE, 0);
    EXPECT_EQ(response, "*** Error: Communication failed.");
    EXPECT_TRUE(enabled);
    EXPECT_EQ(Doc()->m_bOnline, 0);
}

TEST_F(ExplicitMessageDlgTest, ClosingWhileARequestIsPendingWithdrawsIt)
{
    Online();
    Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
    ASSERT_EQ(Doc()->m_bOnline, 0);
    DialogScript::Expect([](DialogScript& d) { d.Click(IDC_EXPLICIT_SEND); });
    DialogScript::Expect([](DialogScript& d) { d.Ok(); });
    // Opened while online, then the document went offline: the request stays pending until the dialog closes.
    CExplicitMessageDlg dlg(view);
    // Set by hand, because Send is disabled in a dialog opened offline. The engine does not serve
    // the mailbox offline, so the request is still pending when the second step closes the dialog.
    dlg.m_bDocOnline = 1;
    dlg.DoModal();
    EXPECT_EQ(ExplicitMailbox::Poll(), ExplicitRequestRecord::kIdle);
    GoOnline();
    ASSERT_EQ(Doc()->m_bOnline, 1);
    Requests();
    // A request still in the mailbox would be taken within these ticks, since the document is
    // online again.
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_TRUE(Requests().empty()) << "the withdrawn request never left";
}

} // namespace
