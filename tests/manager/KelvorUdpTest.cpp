// The module-search responder, and the demo, which answers a search too. The protocol's ports (20005, 20006) may be
// held by a demo running on the same machine, so kelvor takes a free port here and the search socket any port.
// Every datagram goes to 127.0.0.0/8 only.
#include "ManagerTestSupport.h"

#include "support/Harness.h"
#include "win/registry.h"
#include "win/xmldoc.h"

#include <gtest/gtest.h>

using namespace managertest;
using nlohmann::json;
using testsupport::KelvorFixture;

namespace {

const std::string kLongName(32, 'N'); // fills the name field: no terminator

// Adds two modules to the basic configuration. Port 0 asks for a free port, so a test has to read
// the actual one from the status. One short name and one of full length cover both forms of the
// name field.
json UdpConfig()
{
    json config = BasicConfig();
    config["udp"] = { { "port", 0 },
                      { "modules", json::array({ json { { "ip", "127.0.0.2" }, { "name", "MOD-A" }, { "code", 0x0720 } },
                                                 json { { "ip", "127.0.0.3" }, { "name", kLongName }, { "code", 0x0721 },
                                                        { "seqOffset", 0 } } }) } };
    return config;
}

struct Datagram {
    // Address and port in one text, so that a reply's origin can be compared and sorted as a plain
    // string.
    std::string from; // "a.b.c.d:port"
    Bytes bytes;
};

// The port kelvor's responder answers on (its listener's and its modules'), from its status.
int UdpPort(KelvorFixture& kelvor)
{
    // The checks are EXPECTs because the function returns a value, which an ASSERT does not allow.
    // A missing member gives 0, and that is caught by the check for a nonzero port.
    const json status = kelvor.Command("status");
    EXPECT_TRUE(status["udp"].is_object()) << status.dump();
    const int port = status["udp"].value("port", 0);
    EXPECT_EQ(status["udp"].value("listen", 0), port);
    EXPECT_NE(port, 0);
    return port;
}

// The program's side of the search: a datagram socket on a free local port of 127.0.0.1.
class SearchSocket {
public:
    // The port given is the destination of later sends and not the socket's own. The local
    // sin_port stays 0, so the system picks a free one. SOCK_CLOEXEC keeps the descriptor out of
    // programs that the test process executes.
    explicit SearchSocket(int port) : port_(port)
    {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The result is kept for Bound() because a constructor cannot use ASSERT. The test has to
        // check it before sending.
        bound_ = bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    }
    ~SearchSocket() { close(fd_); }
    bool Bound() const { return bound_; }
    void Send(const std::string& ip, const Bytes& bytes)
    {
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
        ASSERT_EQ((ntohl(a.sin_addr.s_addr) >> 24), 127u) << "loop-back only";
        sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    }
    // Datagrams arriving within timeoutMs of real time after the last one.
    std::vector<Datagram> Receive(int timeoutMs = 500)
    {
        std::vector<Datagram> out;
        for (;;) {
            pollfd p { fd_, POLLIN, 0 };
            // The timeout starts again after each datagram, so the call returns after a quiet
            // spell and not after a fixed total. It follows that a call always lasts at least
            // timeoutMs when poll does not fail, even if the replies came at once.
            if (poll(&p, 1, timeoutMs) <= 0)
                return out;
            uint8_t buffer[2048];
            sockaddr_in from {};
            socklen_t length = sizeof from;
            // One call takes one whole datagram, so the byte count is the reply's true length up
            // to the buffer's 2048. A failed read gives a negative count, which is turned into an
            // empty datagram below.
            const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            char ip[32];
            inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
            out.push_back(Datagram { std::string(ip) + ":" + std::to_string(ntohs(from.sin_port)),
                                     Bytes(buffer, buffer + std::max<ssize_t>(n, 0)) });
        }
    }

private:
    int port_ = 0;
    int fd_ = -1;
    bool bound_ = false;
};

// The search request of a sequence number: 04 05 00 01, the sequence, zeros to 36 bytes.
Bytes Search(uint32_t sequence)
{
    Bytes b { 0x04, 0x05, 0x00, 0x01 };
    // The high half of the sequence goes first. Four fixed bytes and four of sequence make 8, and
    // the resize adds 28 zeros.
    Put16(b, sequence >> 16);
    Put16(b, sequence & 0xFFFF);
    b.resize(36, 0);
    return b;
}

// Reads bytes 4 to 7 with the highest first, so 0, 0, 0, 8 gives 8. The reply must have at least
// eight bytes, which the caller has to make sure of.
uint32_t SequenceOf(const Bytes& r) { return static_cast<uint32_t>(r[4] << 24 | r[5] << 16 | r[6] << 8 | r[7]); }

class KelvorUdp : public ::testing::Test {
protected:
    // The order matters: the responder's port is known only once kelvor runs, and the search
    // socket needs that port when it is built.
    void SetUp() override
    {
        ASSERT_TRUE(kelvor_.Start(UdpConfig()));
        port_ = UdpPort(kelvor_);
        search_ = std::make_unique<SearchSocket>(port_);
        ASSERT_TRUE(search_->Bound());
    }
    std::string From(const char* ip) const { return std::string(ip) + ":" + std::to_string(port_); }

    KelvorFixture kelvor_;
    int port_ = 0;
    // Held by pointer because it can be built only in SetUp, after the port has been read.
    std::unique_ptr<SearchSocket> search_;
};

TEST_F(KelvorUdp, EveryModuleAnswersASearchOnTheListenerFromItsOwnAddress)
{
    search_->Send("127.0.0.1", Search(1));
    auto replies = search_->Receive();
    ASSERT_EQ(replies.size(), 2u);
    // The two replies may arrive in either order. Sorting by text is enough, since the addresses
    // differ in a single digit and share the port.
    std::sort(replies.begin(), replies.end(), [](const Datagram& a, const Datagram& b) { return a.from < b.from; });
    EXPECT_EQ(replies[0].from, From("127.0.0.2"));
    EXPECT_EQ(replies[1].from, From("127.0.0.3"));
    const Bytes& a = replies[0].bytes;
    ASSERT_EQ(a.size(), 72u);
    // Code 0x0720, two zero bytes, the request's sequence 1 in bytes 4 to 7, and status 1 in bytes
    // 8 and 9.
    EXPECT_EQ(Bytes(a.begin(), a.begin() + 10), (Bytes { 0x07, 0x20, 0, 0, 0, 0, 0, 1, 0, 1 }));
    EXPECT_EQ(Bytes(a.begin() + 10, a.begin() + 40), Bytes(30, 0));
    // The explicit length of 6 brings the terminating zero into the comparison. The name field
    // starts at byte 40 and its 32 bytes end the reply at 72.
    EXPECT_EQ(std::string(a.begin() + 40, a.begin() + 46), std::string("MOD-A\0", 6));
    const Bytes& b = replies[1].bytes;
    EXPECT_EQ(std::string(b.begin() + 40, b.begin() + 72), kLongName) << "32 characters, no terminator";

    // On a module's own address only that module answers.
    search_->Send("127.0.0.3", Search(2));
    replies = search_->Receive();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].from, From("127.0.0.3"));
    EXPECT_EQ(SequenceOf(replies[0].bytes), 2u);
    // Counts the requests received and not the replies: two searches brought three replies.
    EXPECT_EQ(kelvor_.Command("status").value("datagrams", 0), 2);
}

TEST_F(KelvorUdp, FaultsChangeStatusSequenceLengthAndTiming)
{
    struct Case {
        json udp;
        // Expected length of the reply, followed by the status and sequence expected in it when it
        // is long enough to hold them.
        size_t length;
        uint16_t status;
        uint32_t sequence;
    };
    // Each request carries sequence 3, so an offset of 5 must come back as 8. The second case
    // expects status 1 again right after 0x8001, so a fault must not carry over to the next
    // search. Lengths 20, 36 and 50 cut the reply in different places but leave its first ten
    // bytes intact.
    const Case cases[] = {
        { { { "status", 0x8001 } }, 72, 0x8001, 3 },
        { { { "seqOffset", 5 } }, 72, 1, 8 },
        { { { "replyLength", 7 } }, 7, 0, 0 },
        { { { "replyLength", 20 } }, 20, 1, 3 },
        { { { "replyLength", 36 } }, 36, 1, 3 },
        { { { "replyLength", 50 } }, 50, 1, 3 },
    };
    for (const Case& c : cases) {
        kelvor_.Fault(json { { "action", { { "udp", c.udp } } } });
        search_->Send("127.0.0.2", Search(3));
        const auto replies = search_->Receive();
        ASSERT_EQ(replies.size(), 1u) << c.udp.dump();
        EXPECT_EQ(replies[0].bytes.size(), c.length) << c.udp.dump();
        // Sequence and status end at byte 9, so a reply under ten bytes is judged by length alone.
        // The zeros in the 7-byte case are therefore not compared.
        if (c.length >= 10) {
            EXPECT_EQ(SequenceOf(replies[0].bytes), c.sequence) << c.udp.dump();
            EXPECT_EQ(replies[0].bytes[8] << 8 | replies[0].bytes[9], c.status) << c.udp.dump();
        }
    }
    kelvor_.Fault(json { { "action", { { "udp", { { "delayMs", 300 } } } } } });
    search_->Send("127.0.0.2", Search(4));
    // Quiet for 100 ms of the 300 shows that the delay is kept, and the longer wait that follows
    // leaves ample room for the reply to arrive.
    EXPECT_TRUE(search_->Receive(100).empty()) << "not before its delay";
    EXPECT_EQ(search_->Receive(2000).size(), 1u);

    kelvor_.Fault(json { { "action", { { "udp", { { "hold", true } } } } } });
    // Sent to the listener, so both modules have a reply to hold. Release must report those two,
    // and they must then really arrive.
    search_->Send("127.0.0.1", Search(5));
    EXPECT_TRUE(search_->Receive(200).empty());
    EXPECT_EQ(kelvor_.Release(), 2);
    EXPECT_EQ(search_->Receive().size(), 2u);
}

TEST_F(KelvorUdp, GarbageShortAndOversizedDatagramsAreIgnoredAndLogged)
{
    Bytes garbage = Search(1);
    garbage[0] = 0x12;
    // Starts as a correct search and differs only in being 600 bytes long, so the length alone has
    // to cause its refusal. The garbage has the right length but a wrong first byte.
    Bytes oversized = Search(1);
    oversized.resize(600, 0);
    for (const Bytes& bad : { garbage, Bytes { 0x04, 0x05, 0, 1, 0 }, oversized }) {
        search_->Send("127.0.0.1", bad);
        EXPECT_TRUE(search_->Receive(200).empty());
        // Silence alone could also mean that the datagram was lost. The logged event proves that
        // it arrived and was dropped on purpose, with a reason given as text.
        const auto event = kelvor_.WaitEvent("datagram");
        ASSERT_TRUE(event);
        EXPECT_FALSE(event->value("ignored", "").empty());
    }
    search_->Send("127.0.0.1", Search(9));
    EXPECT_EQ(search_->Receive().size(), 2u) << "still answering after bad input";
}

// The demo answers the search on its protocol's port; --udp-port moves it, so the test runs beside a demo.
TEST(KelvorDemoTest, DemoServesBothFamiliesAndAnswersASearch)
{
    KelvorFixture kelvor;
    // Neither --write-driver-list nor --register-app-path is passed, yet the list and the registry
    // key are both expected below: --demo has to bring them along.
    ASSERT_TRUE(kelvor.Start(json(), { "--demo", "--udp-port", "0" }));
    win::XmlDocument doc;
    ASSERT_TRUE(doc.Load((kelvor.Folder() + "/DriverInfo.dri").c_str()));
    std::vector<std::string> names;
    for (const win::XmlNode& d : doc.SelectSingleNode("/DriverInfo").ChildElements()) {
        std::string name, interface;
        d.GetAttribute("DriverName", name);
        d.GetAttribute("CommInterface", interface);
        // Joins name and interface so that one comparison covers both, the number of drivers and
        // their order.
        names.push_back(name + "/" + interface);
    }
    EXPECT_EQ(names, (std::vector<std::string> { "SIM-SYS-1/1", "SIM-ETH-1/3", "SIM-LKB/5" }));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KELVOR.exe",
                           0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    Greeter greeter;
    ASSERT_TRUE(greeter.Greet(kelvor.Window()));
    ASSERT_TRUE(kelvor.WaitAnnouncementProcessed(greeter.Handle()));

    // The PLC of SIM-SYS-1 holds a master and a slave scanner.
    Client client(kelvor.Port());
    ASSERT_TRUE(client.Send(RegisterRequest(1, 0, 3, 5482, 8)));
    const Bytes units = client.Receive(27);
    ASSERT_EQ(units.size(), 27u);
    // Two-byte values are put together by hand with the high byte first, as in the other replies
    // checked here.
    EXPECT_EQ(units[7] << 8 | units[8], 0x4131);
    EXPECT_EQ(units[9] << 8 | units[10], 0x4130);
    // Its master holds a scan list of its five nodes, so an upload places them (the adapter at 5 among them).
    const json master = kelvor.Call(json { { "cmd", "scanner" }, { "driver", 1 }, { "station", 0 }, { "slot", 1 } });
    std::vector<int> macs;
    // An entry without a mac becomes -1, so it fails the comparison below instead of being left
    // out unnoticed. The list must also be in this order.
    for (const json& e : master.value("entries", json::array()))
        macs.push_back(e.value("mac", -1));
    EXPECT_EQ(macs, (std::vector<int> { 2, 3, 5, 6, 7 })) << master.dump();
    EXPECT_EQ(master.value("mode", -1), 0);
    // SIM-ETH-1 reaches a command-code PLC at 127.0.0.11:502 with scanner modules in slots 0 and 3.
    const Bytes target { 127, 0, 0, 11, 0x01, 0xF6 };
    // The target is the four address bytes followed by the port, high byte first: 0x01F6 is 502.
    Bytes identify = Header(2, 1, target);
    identify.insert(identify.end(), { 103, 0, 18, 0, 3 });
    ASSERT_TRUE(client.Send(identify));
    const Bytes identity = client.Receive(17);
    ASSERT_EQ(identity.size(), 17u);
    EXPECT_EQ(identity[7], 0xE0);
    Bytes table = Header(2, 1, target);
    Put16(table, 0x4255);
    Put16(table, 4);
    table.insert(table.end(), { 1, 1, 0, 0 });
    ASSERT_TRUE(client.Send(table));
    const Bytes modules = client.Receive(2006);
    ASSERT_EQ(modules.size(), 2006u);
    // The entries for slots 0 and 3 begin 30 bytes apart, at 19 and 49, which makes ten bytes for
    // each slot.
    EXPECT_EQ(modules[19] << 8 | modules[20], 0x58C1);
    EXPECT_EQ(modules[49] << 8 | modules[50], 0x58C2);

    const int port = UdpPort(kelvor);
    // Proves that --udp-port took effect, since 20006 would be the protocol's port and might
    // belong to another demo.
    EXPECT_NE(port, 20006);
    SearchSocket search(port);
    ASSERT_TRUE(search.Bound());
    search.Send("127.0.0.1", Search(1));
    const auto replies = search.Receive();
    EXPECT_EQ(replies.size(), 2u) << "two demo modules answer a search typed as 127.0.0.1";
    // The replies come in no fixed order, so each one may be from either module's address, but it
    // must use the responder's port.
    for (const Datagram& d : replies)
        EXPECT_TRUE(d.from == "127.0.0.11:" + std::to_string(port) || d.from == "127.0.0.12:" + std::to_string(port))
            << d.from;
    EXPECT_EQ(kelvor.Command("status").value("datagrams", 0), 1) << "this kelvor answered, not another demo";
}

} // namespace
