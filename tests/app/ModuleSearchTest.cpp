// Setup > Ethernet Setting: the search datagram's codec, and the dialog as a user drives it against kelvor's modules
// on loop-back addresses (listener 127.0.0.1 on a free port). The program's profile gives the search that port and a
// free one of its own, so these tests run beside a demo that holds the protocol's ports 20005 and 20006; every
// datagram stays inside 127.0.0.0/8.
#include "OnlineFixture.h"

#include "afx/AsyncSocket.h"
#include "app/EthernetSettingDlg.h"
#include "app/ModuleSearchPacket.h"
#include "support/CommandState.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/Input.h"
#include "support/ListDump.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "win/ipaddress.h"
#include "win/listview.h"
#include "win/loopbackguard.h"

#include <sys/stat.h>

namespace {

using namespace apptest;
using onlinetest::HexBytes;
using nlohmann::json;
using testsupport::DialogScript;
using testsupport::Input;
using testsupport::MessageBoxScript;
using testsupport::VirtualClock;

// The request of a sequence number as it must appear on the wire: 04 05 00 01, the sequence, zeros to 36 bytes.
std::string RequestHex(DWORD sequence)
{
    // The sequence goes out high byte first: 0x12345678 becomes 12 34 56 78. The initializer names
    // eight bytes, and the language sets the other 28 to zero.
    BYTE b[36] = { 0x04, 0x05, 0x00, 0x01, BYTE(sequence >> 24), BYTE(sequence >> 16), BYTE(sequence >> 8),
                   BYTE(sequence) };
    return HexBytes(b, 36);
}

TEST(ModuleSearchPacketTest, RequestBytesSequenceWrapAndReplyLayout)
{
    // Four bytes more than a request needs, filled with a value that the request does not contain,
    // so a write past byte 35 shows up in out[36].
    BYTE out[40];
    std::fill(std::begin(out), std::end(out), BYTE(0xEE));
    ASSERT_EQ(CModuleSearchPacket::BuildSearchRequest(CModuleSearchPacket::SearchRequest(1), out), 36);
    EXPECT_EQ(HexBytes(out, 36), RequestHex(1));
    EXPECT_EQ(HexBytes(out, 10), "04 05 00 01 00 00 00 01 00 00");
    EXPECT_EQ(out[36], 0xEE) << "36 bytes, no more";
    CModuleSearchPacket::BuildSearchRequest(CModuleSearchPacket::SearchRequest(0x12345678), out);
    EXPECT_EQ(HexBytes(out, 10), "04 05 00 01 12 34 56 78 00 00");

    // The sequence runs from 1 to 65536 and starts again at 1. It does not wrap at 16 bits: 65535
    // is followed by 65536, and 0 is a starting value that is not returned here.
    EXPECT_EQ(CEthernetSettingDlg::NextSearchSequence(0), 1u);
    EXPECT_EQ(CEthernetSettingDlg::NextSearchSequence(1), 2u);
    EXPECT_EQ(CEthernetSettingDlg::NextSearchSequence(65535), 65536u);
    EXPECT_EQ(CEthernetSettingDlg::NextSearchSequence(65536), 1u);

    // Multi-byte fields are read high byte first: 07 21 gives code 0x0721, AA BB gives version
    // 0xAABB, the next four bytes sequence 9, and 80 01 status 0x8001.
    BYTE reply[72] = { 0x07, 0x21, 0xAA, 0xBB, 0, 0, 0, 9, 0x80, 0x01 };
    reply[40] = 'X';
    ModuleSearchDatagram parsed;
    ASSERT_EQ(CModuleSearchPacket::ParseSearchReply(reply, parsed), 1);
    EXPECT_EQ(parsed.nCode, 0x0721);
    EXPECT_EQ(parsed.nVersion, 0xAABB);
    EXPECT_EQ(parsed.dwSequence, 9u);
    EXPECT_EQ(parsed.nStatus, 0x8001);
}

constexpr const char* kNameA = "ZR720-ETH Demo A";
constexpr const char* kNameB = "ZR720-ETH Demo B";

json UdpModule(const std::string& ip, const std::string& name, int code, const json& extra = json::object())
{
    // The keys of extra are merged last, so they add to the three basic ones and would replace one
    // of the same name. The default empty object changes nothing.
    json m { { "ip", ip }, { "name", name }, { "code", code } };
    m.update(extra);
    return m;
}

json TwoModules()
{
    return json::array({ UdpModule("127.0.0.2", kNameA, 0x0720), UdpModule("127.0.0.3", kNameB, 0x0721) });
}

// A list row as ListRows shows it, neither selected nor focused.
std::string Row(const std::string& id, const std::string& name, const std::string& code, const std::string& ip)
{
    return "  " + id + " | " + name + " | " + code + " | " + ip;
}

std::string ProgramFile(const std::string& relative) { return testsupport::Folders().program + "/" + relative; }

// Fixture for driving the modal dialog. A test calls StartSearch first, queues its dialog steps,
// and then sends the menu command, which does not return until a step closes the dialog. Ticks
// pass by the virtual clock while kelvor answers in real time, so a step that needs replies calls
// AwaitRequest between the tick that sends and the ticks that read.
class ModuleSearchTest : public onlinetest::OnlineTest {
protected:
    // kelvor answering the search on a free port with the modules given, the program started, its broadcast
    // setting on the loop-back address and its search ports on kelvor's and a free one.
    void StartSearch(const json& modules = TwoModules())
    {
        json config = onlinetest::Config(json::array({ 0, 0, 0, 0, 0, 0, 0, 0 }));
        // Port 0 lets the system pick a free port. The number is known once kelvor runs, which is
        // why the program's search ports are set after both have started.
        config["udp"] = { { "port", 0 }, { "listen", "127.0.0.1:0" }, { "modules", modules } };
        ASSERT_TRUE(kelvor.Start(config));
        ASSERT_TRUE(StartProgram());
        testsupport::Pump();
        // The process's first click does not reach a dialog opened after it (seen in these tests): one on the
        // status bar goes first.
        RECT r {};
        ::GetClientRect(Frame()->m_hWnd, &r);
        Input::Click(Input::At(Frame()->m_hWnd, r.right / 2, r.bottom - 4));
        testsupport::Pump();
        // Without this entry a broadcast search would have no loop-back destination. It is written
        // before a test opens the dialog.
        ASSERT_TRUE(AfxGetApp()->WriteProfileString("Online", "BroadcastAddress", "127.0.0.1"));
        // The order matters: the profile gets its ports here, and ModulePort() and LocalPort()
        // then read back what the dialog will use.
        localPort = GiveSearchPorts();
        modulePort = CEthernetSettingDlg::ModulePort();
        ASSERT_NE(modulePort, CEthernetSettingDlg::kModulePort) << "not the protocol's port a demo holds";
        ASSERT_EQ(CEthernetSettingDlg::LocalPort(), localPort);
        // Drops what starting the program may have recorded, so a test that compares the record
        // sees entries of its own search.
        win::ClearLoopbackGuardRecord();
    }
    // Where the search's datagrams go and come from.
    std::string ModuleEndpoint() const { return "127.0.0.1:" + std::to_string(modulePort); }
    std::string LocalEndpoint() const { return "127.0.0.1:" + std::to_string(localPort); }
    // Both ports are 0 until StartSearch has run, so the endpoint strings mean nothing before
    // that.
    UINT localPort = 0;
    UINT modulePort = 0;
    static CEthernetSettingDlg& Dialog(DialogScript& d)
    {
        // FromHandlePermanent finds the C++ object attached to the window and makes no temporary
        // wrapper, which the downcast to the dialog class could not use.
        auto* dlg = DYNAMIC_DOWNCAST(CEthernetSettingDlg, CWnd::FromHandlePermanent(d.Dialog()));
        EXPECT_NE(dlg, nullptr);
        return *dlg;
    }
    // The search's timer on until tick (400 ends the search).
    static void RunTo(DialogScript& d, int tick)
    {
        CEthernetSettingDlg& dlg = Dialog(d);
        // The count starts at the dialog's own tick, so successive calls continue: RunTo(100)
        // followed by RunTo(101) advances one interval. A target already reached advances nothing,
        // and the loop stops as soon as the dialog ends its search, since its tick would no longer
        // follow the clock.
        for (int now = dlg.m_nTicks; dlg.m_bSearching && now < tick; ++now)
            VirtualClock::Advance(CEthernetSettingDlg::kSearchMs);
    }
    // Clears the IP address control and types an address from its first field on, as a user does.
    static void TypeAddress(DialogScript& d, const std::string& text)
    {
        const HWND ip = d.Item(IDC_ETHERNET_IP);
        ::SendMessage(ip, IPM_CLEARADDRESS, 0, 0);
        RECT r {};
        ::GetClientRect(ip, &r);
        // Six pixels from the left edge lies in the first of the four fields. The typed dots then
        // move the caret from field to field.
        Input::Click(Input::At(ip, 6, (r.top + r.bottom) / 2));
        Input::Text(text);
    }
    // Types an address and starts a search there; the next step runs once the click arrived.
    static void Search(DialogScript& d, const std::string& address)
    {
        TypeAddress(d, address);
        d.Click(IDC_ETHERNET_SEARCH);
    }
    // The datagrams kelvor received since the last call.
    std::vector<json> Datagrams()
    {
        // The log is read from where the last call stopped. If the answer carries no "next", the
        // old position stays, so entries are read again rather than lost.
        const json answer = kelvor.Call(json { { "cmd", "log" }, { "since", logNext_ } });
        logNext_ = answer.value("next", logNext_);
        std::vector<json> out;
        for (const json& entry : answer.value("entries", json::array()))
            if (entry.contains("udp"))
                out.push_back(entry);
        return out;
    }
    // The request of tick 101 reached kelvor, which answered (or held the answers of) that many modules. kelvor
    // sends before it reports, so the answers wait in the search's socket.
    void AwaitRequest(size_t answers)
    {
        // This waits in real time while the virtual clock stands still. Advancing the ticks
        // without it could carry the search past its reading time before the replies have arrived.
        const auto event = kelvor.WaitEvent("datagram");
        ASSERT_TRUE(event);
        EXPECT_EQ(event->value("answers", size_t(0)), answers);
    }
    static std::vector<std::string> Rows(DialogScript& d) { return testsupport::ListRows(d.Item(IDC_ETHERNET_LIST)); }
    static void ClickRow(DialogScript& d, int row)
    {
        const HWND list = d.Item(IDC_ETHERNET_LIST);
        RECT r {};
        // The rectangle is asked for at the moment of the click, so the row must already be
        // listed; a test therefore runs the ticks that read the replies first.
        ListView_GetItemRect(list, row, &r, LVIR_BOUNDS);
        Input::Click(Input::At(list, r.left + 20, (r.top + r.bottom) / 2));
    }
    // A whole search at an address, from its click to its end at tick 400 (the box when nothing was found
    // expected); the rows it listed.
    std::vector<std::string> SearchToEnd(DialogScript& d, size_t answers)
    {
        // The request leaves at tick 101, so there is nothing to wait for before it.
        RunTo(d, 101);
        AwaitRequest(answers);
        RunTo(d, 110);
        const std::vector<std::string> rows = Rows(d);
        // The box opens while the clock advances to tick 400, so it has to be expected before that
        // call. The rows were copied at tick 110, when the replies had been read.
        if (rows.empty())
            MessageBoxScript::Expect(IDS_NO_MODULE_FOUND);
        RunTo(d, 400);
        return rows;
    }
};

// Two searches in one opening of the dialog: the first finds both modules and runs to its end, the
// second is cancelled on the way. Together they show that the sequence goes on from 1 to 2 while
// the list starts over.
TEST_F(ModuleSearchTest, ATypedAddressListsItsModulesOnceAfterTheRequestOfTick101)
{
    StartSearch();
    EXPECT_TRUE(testsupport::QueryCommandState(ID_SETUP_ETHERNET).enabled);
    EXPECT_FALSE(testsupport::QueryCommandState(ID_SETUP_ETHERNET).checked);
    DialogScript::Expect("Ethernet Setting...", [&](DialogScript& d) {
        EXPECT_FALSE(d.Visible(IDC_ETHERNET_PROGRESS));
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_EQ(d.Text(IDC_ETHERNET_MODBUS_ADDRESS), "1");
        EXPECT_EQ(testsupport::ListColumns(d.Item(IDC_ETHERNET_LIST)),
                  (std::vector<std::string> { "ID:50:left", "Name:150:left", "Code:50:left", "IP Address:150:left" }));
        // This comes last in the step because the click takes effect after the step returns. What
        // the search does is checked in the step queued next.
        Search(d, "127.0.0.1");
    });
    DialogScript::Expect([&](DialogScript& d) {
        EXPECT_TRUE(d.Visible(IDC_ETHERNET_PROGRESS));
        // Ticks 100 and 101 are run separately to pin the moment of sending: the log is still
        // empty after the first and holds the request after the second.
        RunTo(d, 100);
        EXPECT_TRUE(Datagrams().empty()) << "nothing before tick 101";
        RunTo(d, 101);
        AwaitRequest(2);
        RunTo(d, 103);
        EXPECT_EQ(Rows(d), (std::vector<std::string> { Row("1", kNameA, "0720", "127.0.0.2"),
                                                       Row("2", kNameB, "0721", "127.0.0.3") }));
        // The log is read at the last tick before the end, so a request repeated during the search
        // would be counted here.
        RunTo(d, 399);
        const std::vector<json> sent = Datagrams();
        ASSERT_EQ(sent.size(), 1u) << "one request a search";
        EXPECT_EQ(sent[0].value("udp", ""), ModuleEndpoint());
        EXPECT_EQ(sent[0].value("from", ""), LocalEndpoint());
        EXPECT_EQ(sent[0].value("datagram", ""), RequestHex(1));
        RunTo(d, 400);
        EXPECT_FALSE(d.Visible(IDC_ETHERNET_PROGRESS));
        EXPECT_EQ(Rows(d).size(), 2u) << "modules found: no box, the list stays";
        // The next search, at one module's own address: sequence 2, that module alone.
        Search(d, "127.0.0.3");
    });
    DialogScript::Expect([&](DialogScript& d) {
        EXPECT_TRUE(Rows(d).empty()) << "a search empties the list";
        RunTo(d, 101);
        AwaitRequest(1);
        RunTo(d, 110);
        // Row numbers belong to the search, not to the module: Demo B was row 2 before and is row
        // 1 now that it answers alone.
        EXPECT_EQ(Rows(d), (std::vector<std::string> { Row("1", kNameB, "0721", "127.0.0.3") }));
        const std::vector<json> sent = Datagrams();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value("datagram", ""), RequestHex(2));
        d.Cancel();
    });
    // The dialog is modal, so this returns after the last step has cancelled it. The steps hold
    // references to local variables, which stay valid for that reason.
    Frame()->SendMessage(WM_COMMAND, ID_SETUP_ETHERNET, 0);
    EXPECT_EQ(Doc()->m_comm.m_bHasPath, 0) << "Cancel changes nothing";
    EXPECT_NE(Doc()->m_nInterfaceType, 2);
    // A search at a typed address leaves no entry, not even the broadcast request that a broadcast
    // search records.
    EXPECT_TRUE(win::LoopbackGuardRecord().empty());
}

TEST_F(ModuleSearchTest, RepliesCountFromTick101UntilTick399AndAnEmptySearchSaysSoAtTick400)
{
    StartSearch();
    // The cases sit at the edges of the reading time. Replies held back until tick 102 are listed.
    // Those let go after tick 399 has been handled reach the socket too late: no row appears, and
    // tick 400 reports an empty search just as it does when no module exists.
    const struct {
        const char* name;
        int releaseAt; // 0: nothing listens at the address
        size_t rows;
    } cases[] = { { "released at tick 102", 102, 2 }, { "released at tick 399", 399, 0 }, { "no module", 0, 0 } };
    size_t next = 0;
    // The lambda queues itself again after each case, so it needs a named std::function to refer
    // to. It starts a search with the current index; the inner step takes the case and moves the
    // index on, and the closing call finds it at the end and cancels.
    std::function<void(DialogScript&)> search = [&](DialogScript& d) {
        if (next == std::size(cases)) {
            d.Cancel();
            return;
        }
        // The hold must be in place before the search starts, because kelvor applies it when the
        // request arrives.
        if (cases[next].releaseAt > 0)
            kelvor.Fault(json { { "action", { { "udp", { { "hold", true } } } } } });
        Search(d, cases[next].releaseAt > 0 ? "127.0.0.1" : "127.0.0.9");
        DialogScript::Expect([&](DialogScript& d2) {
            const auto& c = cases[next++];
            SCOPED_TRACE(c.name);
            RunTo(d2, 101);
            // With no module at the address no datagram event would come, so waiting for one is
            // limited to the cases that have modules.
            if (c.releaseAt > 0) {
                AwaitRequest(2);
                RunTo(d2, c.releaseAt);
                EXPECT_EQ(kelvor.Release(), 2);
            }
            // For the release at tick 399 this advances nothing, so the rows are checked with the
            // replies sent but no further tick run. For the others it runs up to the last tick of
            // the search.
            RunTo(d2, 399);
            EXPECT_EQ(Rows(d2).size(), c.rows);
            EXPECT_TRUE(d2.Visible(IDC_ETHERNET_PROGRESS));
            // Expected only now, after tick 399 has passed with the progress still visible, so the
            // box is tied to the one tick that follows.
            if (c.rows == 0)
                MessageBoxScript::Expect(IDS_NO_MODULE_FOUND);
            RunTo(d2, 400);
            EXPECT_EQ(MessageBoxScript::PendingCount(), 0u) << "the box at tick 400";
            EXPECT_FALSE(d2.Visible(IDC_ETHERNET_PROGRESS));
            EXPECT_EQ(Dialog(d2).m_bSearching, 0);
            DialogScript::Expect(search);
        });
    };
    DialogScript::Expect("Ethernet Setting...", search);
    Frame()->SendMessage(WM_COMMAND, ID_SETUP_ETHERNET, 0);
    // A script that stopped early would leave its remaining cases unchecked; this shows that the
    // last one was reached.
    EXPECT_EQ(next, std::size(cases));
    EXPECT_EQ(MessageBoxScript::Shown().size(), 2u);
}

TEST_F(ModuleSearchTest, OnlyWholeRepliesOfThisSearchWithStatusOneAreListed)
{
    // Each module answers from its own address; the short ones follow a full reply, whose bytes a receive buffer
    // that is not cleared would still hold.
    const std::string longName(32, 'N');
    // Each address has one module, so a search there tests one reply length or name. The code
    // given to a module is shown in its row as four hexadecimal digits, for example 10 as 000A.
    StartSearch(json::array({ UdpModule("127.0.0.2", kNameA, 0x0720), UdpModule("127.0.0.4", "SEVEN", 4, { { "replyLength", 7 } }),
                              UdpModule("127.0.0.5", "TWENTY", 5, { { "replyLength", 20 } }),
                              UdpModule("127.0.0.6", "THIRTYFIVE", 6, { { "replyLength", 35 } }),
                              UdpModule("127.0.0.7", "0123456789ABCDEF", 7, { { "replyLength", 50 } }),
                              UdpModule("127.0.0.8", "SHORT", 8), UdpModule("127.0.0.10", longName, 10) }));
    // Replies of 7, 20 and 35 bytes list nothing. One of 50 bytes is listed with a shortened name:
    // the name starts at byte 40, so 50 - 40 = 10 of its 16 characters arrive. The name of 32
    // characters fills bytes 40 to 71 and leaves no room for a closing zero, so the reader has to
    // stop at the field's length.
    const struct {
        const char* address;
        json fault; // for the whole answer, or null
        std::vector<std::string> rows;
    } cases[] = {
        { "127.0.0.2", nullptr, { Row("1", kNameA, "0720", "127.0.0.2") } },
        { "127.0.0.5", nullptr, {} },
        { "127.0.0.6", nullptr, {} },
        { "127.0.0.4", nullptr, {} },
        { "127.0.0.7", nullptr, { Row("1", "0123456789", "0007", "127.0.0.7") } },
        { "127.0.0.8", nullptr, { Row("1", "SHORT", "0008", "127.0.0.8") } },
        { "127.0.0.10", nullptr, { Row("1", longName, "000A", "127.0.0.10") } },
        { "127.0.0.2", json { { "status", 0x8001 } }, {} },
        { "127.0.0.2", json { { "status", 2 } }, {} },
        { "127.0.0.2", json { { "seqOffset", 1 } }, {} },
    };
    size_t next = 0;
    std::function<void(DialogScript&)> search = [&](DialogScript& d) {
        if (next == std::size(cases)) {
            d.Cancel();
            return;
        }
        if (!cases[next].fault.is_null())
            kelvor.Fault(json { { "action", { { "udp", cases[next].fault } } } });
        Search(d, cases[next].address);
        DialogScript::Expect([&](DialogScript& d2) {
            const auto& c = cases[next++];
            SCOPED_TRACE(std::string(c.address) + " " + c.fault.dump());
            // One answer is awaited even where no row is expected: kelvor counts what it sent, not
            // what the program accepted.
            EXPECT_EQ(SearchToEnd(d2, 1), c.rows);
            DialogScript::Expect(search);
        });
    };
    DialogScript::Expect("Ethernet Setting...", search);
    Frame()->SendMessage(WM_COMMAND, ID_SETUP_ETHERNET, 0);
    EXPECT_EQ(next, std::size(cases));
}

TEST_F(ModuleSearchTest, TheBroadcastSearchGoesToTheBroadcastSettingWithBroadcastsAllowed)
{
    StartSearch();
    // No address is typed. The destination comes from the BroadcastAddress entry that StartSearch
    // wrote, and both modules answer to it.
    DialogScript::Expect("Ethernet Setting...", [&](DialogScript& d) { d.Click(IDC_ETHERNET_BROADCAST); });
    DialogScript::Expect([&](DialogScript& d) {
        RunTo(d, 101);
        AwaitRequest(2);
        RunTo(d, 103);
        EXPECT_EQ(Rows(d), (std::vector<std::string> { Row("1", kNameA, "0720", "127.0.0.2"),
                                                       Row("2", kNameB, "0721", "127.0.0.3") }));
        d.Cancel();
    });
    Frame()->SendMessage(WM_COMMAND, ID_SETUP_ETHERNET, 0);
    // Read after the dialog has closed, so the single entry covers its whole life, the cancelling
    // during the search included.
    const std::vector<json> sent = Datagrams();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("udp", ""), ModuleEndpoint());
    EXPECT_EQ(sent[0].value("datagram", ""), RequestHex(1));
    EXPECT_EQ(win::LoopbackGuardRecord(), std::vector<std::string> { "setsockopt SO_BROADCAST requested" })
        << "asked for, and nothing refused";
}

TEST_F(ModuleSearchTest, APortInUseOrAnIncompleteAddressShowsItsBoxAndSendsNothing)
{
    StartSearch();
    // This socket occupies the port that the dialog wants for itself, so the dialog's own bind
    // fails.
    CAsyncSocket holder;
    ASSERT_TRUE(holder.Create(localPort, SOCK_DGRAM, 0));
    DialogScript::Expect("Ethernet Setting...", [&](DialogScript& d) {
        // The expectation comes before the click, because the click itself raises the box.
        MessageBoxScript::ExpectText("The module search cannot use UDP port " + std::to_string(localPort)
                                     + ". Close the program that uses it and try again.");
        Search(d, "127.0.0.1");
    });
    DialogScript::Expect([&](DialogScript& d) {
        EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
        EXPECT_EQ(Dialog(d).m_bSearching, 0);
        EXPECT_FALSE(d.Visible(IDC_ETHERNET_PROGRESS));
        // The clock is advanced directly because RunTo stops at once when no search runs. 120
        // intervals go past tick 101, where a search running unnoticed would have sent its
        // request.
        for (int i = 0; i < 120; ++i)
            VirtualClock::Advance(CEthernetSettingDlg::kSearchMs);
        // With the port free again, the second failure can come from the address alone.
        holder.Close();
        MessageBoxScript::Expect(IDS_IP_ADDRESS_INVALID);
        // Three numbers leave the fourth field blank, which makes the address incomplete.
        Search(d, "127.0.0");
    });
    DialogScript::Expect([&](DialogScript& d) {
        EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
        EXPECT_TRUE(::SendMessage(d.Item(IDC_ETHERNET_IP), IPM_ISBLANK, 0, 0)) << "the field is cleared";
        EXPECT_EQ(Dialog(d).m_bSearching, 0);
        for (int i = 0; i < 120; ++i)
            VirtualClock::Advance(CEthernetSettingDlg::kSearchMs);
        d.Cancel();
    });
    Frame()->SendMessage(WM_COMMAND, ID_SETUP_ETHERNET, 0);
    // The log is read once at the end and so covers both refused searches.
    EXPECT_TRUE(Datagrams().empty());
}

TEST_F(ModuleSearchTest, OkStoresTheChosenModuleAndWritesTheSixKeys)
{
    // A settings file of the installation's kind: the program adds its Ethernet part.
    testsupport::WriteProgramFile("SYS/comcfg.ini", "[com config info]\r\ncomPortNur=0\r\n");
    StartSearch();
    DialogScript::Expect("Ethernet Setting...", [&](DialogScript& d) { Search(d, "127.0.0.1"); });
    DialogScript::Expect([&](DialogScript& d) {
        RunTo(d, 101);
        AwaitRequest(2);
        RunTo(d, 103);
        ClickRow(d, 0);
        d.Type(IDC_ETHERNET_MODBUS_ADDRESS, "5");
    });
    // The row click and the typed address are checked in a step of their own, after that input has
    // been handled.
    DialogScript::Expect([&](DialogScript& d) {
        EXPECT_TRUE(d.Enabled(IDOK)) << "a row is chosen";
        EXPECT_TRUE(d.Visible(IDC_ETHERNET_PROGRESS)) << "OK during the search";
        // The search is at tick 103 here, so OK closes the dialog without waiting for tick 400.
        d.Ok();
    });
    Frame()->SendMessage(WM_COMMAND, ID_SETUP_ETHERNET, 0);
    // The section that was there stays byte for byte, and the new ones follow it. The code is
    // written as four hexadecimal digits, the Modbus address as a decimal number.
    EXPECT_EQ(testsupport::ReadHostFile(ProgramFile("SYS/comcfg.ini")),
              "[com config info]\r\ncomPortNur=0\r\n[com type]\r\ncomType=2\r\n[com ethernet info]\r\nisHavepath=1\r\n"
              "devName=ZR720-ETH Demo A\r\ncode=0720\r\nipAddr=127.0.0.2\r\nmodAddr=5\r\n");
    EXPECT_EQ(Doc()->m_nInterfaceType, 2);
    EXPECT_TRUE(testsupport::QueryCommandState(ID_SETUP_ETHERNET).checked);

    // A new document reads the path back; the dialog lists it as row 1 with its Modbus TCP address.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    // The reference is taken after File New, so these values come from the file. It is read once
    // more after the next dialog to show that Cancel kept them.
    const CCommSettings& comm = Doc()->m_comm;
    EXPECT_EQ(comm.m_bHasPath, 1);
    EXPECT_EQ(comm.m_strIpAddress, CString("127.0.0.2"));
    EXPECT_EQ(comm.m_strDeviceName, CString(kNameA));
    EXPECT_EQ(comm.m_nCode, 0x0720);
    EXPECT_EQ(comm.m_nModuleAddress, 5);
    DialogScript::Expect("Ethernet Setting...", [&](DialogScript& d) {
        EXPECT_EQ(Rows(d), (std::vector<std::string> { Row("1", kNameA, "0720", "127.0.0.2") }));
        EXPECT_EQ(d.Text(IDC_ETHERNET_MODBUS_ADDRESS), "5");
        // The stored module is listed but not chosen; OK waits for a click on its row.
        EXPECT_FALSE(d.Enabled(IDOK));
        ClickRow(d, 0);
    });
    DialogScript::Expect([&](DialogScript& d) {
        EXPECT_TRUE(d.Enabled(IDOK));
        // The framework's range messages: below the range, and beyond a byte.
        MessageBoxScript::ExpectText("Please enter an integer between 1 and 255.");
        d.Type(IDC_ETHERNET_MODBUS_ADDRESS, "0");
        d.Ok();
    });
    DialogScript::Expect([&](DialogScript& d) {
        // The two messages come from different checks. 0 fits a byte and fails against the range 1
        // to 255; 256 does not fit a byte at all, so the message names the range 0 to 255. A
        // refused OK leaves the dialog open for the next step.
        MessageBoxScript::ExpectText("Please enter an integer between 0 and 255.");
        d.Type(IDC_ETHERNET_MODBUS_ADDRESS, "256");
        d.Ok();
    });
    DialogScript::Expect([&](DialogScript& d) {
        EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
        // A new search empties the list: nothing chosen, OK disabled.
        Search(d, "127.0.0.3");
    });
    DialogScript::Expect([&](DialogScript& d) {
        EXPECT_TRUE(Rows(d).empty());
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Cancel();
    });
    Frame()->SendMessage(WM_COMMAND, ID_SETUP_ETHERNET, 0);
    EXPECT_EQ(comm.m_nModuleAddress, 5);
    // Online, the setting cannot change: grey and unchecked.
    Doc()->m_bOnline = 1;
    EXPECT_FALSE(testsupport::QueryCommandState(ID_SETUP_ETHERNET).enabled);
    EXPECT_FALSE(testsupport::QueryCommandState(ID_SETUP_ETHERNET).checked);
    Doc()->m_bOnline = 0;
}

TEST_F(ModuleSearchTest, ASettingsFileThatCannotBeWrittenIsReportedAndThePathKeptForThisRun)
{
    StartSearch();
    const std::string ini = testsupport::WriteProgramFile("SYS/comcfg.ini", "[com config info]\r\ncomPortNur=0\r\n");
    const std::string before = testsupport::ReadHostFile(ini);
    // The file stays readable, so the failure is limited to writing, and its content can still be
    // compared afterwards.
    ASSERT_EQ(chmod(ini.c_str(), 0444), 0);
    DialogScript::Expect("Ethernet Setting...", [&](DialogScript& d) { Search(d, "127.0.0.3"); });
    DialogScript::Expect([&](DialogScript& d) {
        RunTo(d, 101);
        AwaitRequest(1);
        RunTo(d, 103);
        ClickRow(d, 0);
    });
    DialogScript::Expect([&](DialogScript& d) {
        // Expected in the step that presses OK, since storing the choice is what tries to write
        // the file.
        MessageBoxScript::ExpectContaining("could not be written");
        d.Ok();
    });
    Frame()->SendMessage(WM_COMMAND, ID_SETUP_ETHERNET, 0);
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(testsupport::ReadHostFile(ini), before);
    // The document takes the choice even though the file kept its old content, so the path holds
    // until the program ends.
    EXPECT_EQ(Doc()->m_comm.m_strDeviceName, CString(kNameB));
    EXPECT_EQ(Doc()->m_comm.m_bHasPath, 1);
    EXPECT_EQ(Doc()->m_nInterfaceType, 2);
}

} // namespace
