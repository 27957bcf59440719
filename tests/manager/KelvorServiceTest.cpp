// kelvor's TCP service: framing from content, padding to the program's expected lengths, routing to manager errors,
// and the Modbus-code PLC's register map, through a scripted client.
#include "ManagerTestSupport.h"

#include "manager/FrameCodec.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace managertest;
using nlohmann::json;
using testsupport::KelvorFixture;

namespace {

// Driver 2 holds a Modbus-code PLC at station 1 with a unit table of (0x4132, 0, A master, C slave, 0, 0, 0, 0).
json ServiceConfig()
{
    // The config is returned by value, so a test can add its own "reply", "routing" or
    // "connections" section without touching another test's copy. Only the first driver's PLC list
    // is replaced here; the other drivers stay as BasicConfig gives them.
    json config = BasicConfig();
    config["drivers"][0]["plcs"] = json::parse(R"([{ "station": 1, "family": "modbus", "run": true,
        "units": [ 16690, 0, { "scanner": { "mode": 0 } }, { "scanner": { "mode": 1 } }, 0, 0, 0, 0 ] }])");
    return config;
}

// GoogleTest builds a new fixture object for each test and SetUp starts the service anew, so the
// request and violation totals checked below count one test's traffic only.
class KelvorService : public KelvorClientTest {
protected:
    void SetUp() override { Start(ServiceConfig()); }
};

TEST_F(KelvorService, RequestSplitAtEveryByteBoundaryIsOneRequest)
{
    // A register request is 16 bytes: two fixed bytes, the driver in bytes 2 and 3, six more
    // header bytes, the station at 10, the function at 11, then the address and the count, high
    // byte first.
    const Bytes request = RegisterRequest(2, 1, 103, 18, 3);
    // Cuts run from 1 to size - 1, so both parts always hold at least one byte. For 16 bytes that
    // makes 15 rounds on the same connection, and a framing error in one round would shift all
    // later ones.
    for (size_t cut = 1; cut < request.size(); ++cut) {
        ASSERT_TRUE(client_->Send(Bytes(request.begin(), request.begin() + static_cast<long>(cut))));
        // The first part alone gets nothing; the request event comes only with the whole request.
        ASSERT_TRUE(client_->Send(Bytes(request.begin() + static_cast<long>(cut), request.end())));
        const Bytes reply = client_->Receive(17);
        ASSERT_EQ(reply.size(), 17u) << "cut at " << cut;
        EXPECT_EQ(reply[3], 103);
    }
    // One whole request was sent for each cut, so 16 bytes must give a count of 15. A part counted
    // as a request of its own would raise it.
    EXPECT_EQ(kelvor_.Command("status").value("requests", 0), static_cast<int>(request.size() - 1));
}

TEST_F(KelvorService, TwoRequestsInOneSegmentGetTwoRepliesInOrder)
{
    Bytes both = RegisterRequest(2, 1, 1, 3120, 1);
    const Bytes second = RegisterRequest(2, 1, 103, 18, 3);
    both.insert(both.end(), second.begin(), second.end());
    // The lengths are 12 for one coil and 17 for three registers, 29 together; the second reply
    // therefore starts at offset 12.
    const Bytes replies = Exchange(both, 12 + 17);
    ASSERT_EQ(replies.size(), 29u);
    EXPECT_EQ(Bytes(replies.begin(), replies.begin() + 6), (Bytes { 0, 0, 1, 1, 1, 1 })) << "RUN coil on";
    EXPECT_EQ(Bytes(replies.begin() + 12, replies.begin() + 23),
              (Bytes { 0, 0, 1, 103, 6, 0, 1, 0x3C, 0x01, 0, 0 }));
    EXPECT_EQ(client_->Pending(), 0u) << "nothing beyond the two padded replies";
}

TEST_F(KelvorService, MalformedRequestsCloseTheConnectionWithALogLine)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Two registers need a byte count of 4, which stands at byte 16 after the address and the
    // register count. Setting it to 3 makes the two counts disagree.
    Bytes badCount = WriteMultiple(2, 1, 39246, { 1, 2 });
    badCount[16] = 3;
    Bytes huge = CommandRequest(2, 1, 0x4254, {});
    // Bytes 13 and 14 together announce 0x1001, or 4097, bytes of data, although none follow. The
    // request must be refused on its announced length, not kept waiting for the rest.
    huge[13] = 0x10;
    huge[14] = 0x01;
    const Case cases[] = {
        { "byte 0", Bytes { 0x02, 0x00, 0x00 } },
        { "byte 1", Bytes { 0x01, 0x05 } },
        { "byte count", badCount },
        { "data length", huge },
    };
    for (const Case& c : cases) {
        // A refused request costs the sender its connection, so each case opens its own. The
        // fixture's client_ stays idle and open meanwhile, to be tried after the loop.
        Client client(kelvor_.Port());
        ASSERT_TRUE(client.Send(c.bytes));
        EXPECT_TRUE(client.ClosedByPeer()) << c.what;
        const auto violation = kelvor_.WaitEvent("violation");
        ASSERT_TRUE(violation) << c.what;
        EXPECT_NE(violation->value("what", "").find("malformed request"), std::string::npos);
    }
    // One violation for each of the four cases: a bad request is counted once, however many bytes
    // came with it.
    EXPECT_EQ(kelvor_.Command("status").value("violations", 0), 4);
    // Other connections were never disturbed.
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 1, 3120, 1), 12).size(), 12u);
}

TEST_F(KelvorService, HalfARequestIsDroppedAfterTwoSeconds)
{
    const Bytes request = RegisterRequest(2, 1, 3, 5482, 8);
    // Seven of the 16 bytes are a valid beginning that stops before the station and function, so
    // nothing in them is malformed and only the time limit can end the wait.
    ASSERT_TRUE(client_->Send(Bytes(request.begin(), request.begin() + 7)));
    // The wait is given far more room than the service's 2000 ms, so a slow machine does not fail
    // the test.
    EXPECT_TRUE(client_->ClosedByPeer(10000));
    const auto violation = kelvor_.WaitEvent("violation");
    ASSERT_TRUE(violation);
    EXPECT_NE(violation->value("what", "").find("2000 ms"), std::string::npos);
}

TEST_F(KelvorService, EveryReplyHasTheExpectedLength)
{
    struct Case {
        Bytes request;
        // The length follows from what was asked, not from how it went. A read gives 11 bytes plus
        // its data: 20 registers make 11 + 40 = 51, and nine coils need two data bytes, so 13.
        // Exceptions and manager errors are filled up to the length a success would have had.
        size_t expected;
    };
    const Case cases[] = {
        { RegisterRequest(2, 1, 1, 3120, 1), 12 },            // one coil
        { RegisterRequest(2, 1, 1, 3120, 9), 13 },            // nine coils: exception 2, padded
        { RegisterRequest(2, 1, 3, 38996 + 500, 20), 51 },    // reply window of scanner A (s = 1)
        { RegisterRequest(2, 1, 103, 18, 3), 17 },
        { RegisterRequest(2, 1, 5, 3120, 0xFF00), 14 },
        { RegisterRequest(2, 1, 6, 39245 + 500, 1), 14 },
        { WriteMultiple(2, 1, 39246 + 500, { 0x0168, 0 }), 14 },
        { RegisterRequest(2, 1, 2, 0, 4), 12 },               // fc 2: exception 1
        { RegisterRequest(9, 1, 3, 5482, 8), 27 },            // manager error, padded
        { CommandRequest(2, 1, 0x4224, { 1, 2 }), 106 },
        { CommandRequest(2, 1, 0x4254, { 1, 1, 0, 5, 0, 0, 0, 1, 0, 5 }), 27 }, // five words
        { CommandRequest(2, 1, 0x4253, { 1, 1, 0, 5, 0, 0, 0, 1, 0, 1, 0x11, 0x68 }), 15 },
    };
    for (const Case& c : cases) {
        const Bytes reply = Exchange(c.request, c.expected);
        EXPECT_EQ(reply.size(), c.expected) << kelvor::Hex(c.request.data(), c.request.size());
        // Exchange is told how many bytes to expect, so the size check finds a reply that is too
        // short; only the look at pending bytes finds one that is too long.
        EXPECT_EQ(client_->Pending(), 0u) << "no byte beyond the expected length";
    }
}

TEST_F(KelvorService, RoutingAnswersManagerErrorsBeforeAnyPlc)
{
    struct Case {
        Bytes request;
        // The manager error code expected in the reply's fourth byte.
        uint8_t code;
    };
    Bytes unknownTarget = RegisterRequest(3, 1, 3, 5482, 8);
    // These six bytes take the place of the zeros that RegisterRequest leaves after the driver
    // number. The PLC part is appended by hand: function 3, address 0x156A = 5482, count 8. It is
    // thus the same read as unknownTarget, and only the target makes the code 4 instead of 7.
    Bytes knownTarget = Header(3, 1, Bytes { 192, 168, 1, 5, 0x01, 0xF6 });
    knownTarget.insert(knownTarget.end(), { 3, 0x15, 0x6A, 0, 8 });
    const Case cases[] = {
        { RegisterRequest(77, 1, 3, 5482, 8), 2 },
        { RegisterRequest(4, 1, 3, 5482, 8), 9 },
        { RegisterRequest(5, 1, 3, 5482, 8), 10 },
        { unknownTarget, 7 },
        { knownTarget, 4 },                       // a known target, but no PLC at its station
        { RegisterRequest(2, 7, 3, 5482, 8), 4 },
    };
    for (const Case& c : cases) {
        const Bytes reply = Exchange(c.request, 27);
        ASSERT_EQ(reply.size(), 27u);
        // A manager error is 0x80, 0, the station and the code. Byte 10 of the request is its
        // station, so the row for station 7 must get 7 back, not 1.
        EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 4), (Bytes { 0x80, 0x00, c.request[10], c.code }));
    }
}

TEST_F(KelvorService, RegisterMapOfTheModbusPlc)
{
    // The byte count 16 covers eight unit words. The id 0x4132 comes back as configured, the
    // scanner with mode 0 reads as 0x4131 and the one with mode 1 as 0x4130. The last six bytes
    // are padding: 5 + 16 + 6 = 27.
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 3, 5482, 8), 27),
              (Bytes { 0, 0, 1, 3, 16, 0x41, 0x32, 0, 0, 0x41, 0x31, 0x41, 0x30, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 0, 0, 0, 0 }));
    // Scanner windows follow the position among recognised ids: A at s = 1, C at s = 2, nothing at s = 3.
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 6, 39245 + 500, 7), 14)[3], 6);
    // Reads back the 7 just written. Data starts at byte 5, high byte first, so byte 6 is the low
    // byte of the register.
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 3, 39245 + 500, 1), 13)[6], 7);
    // The windows lie 500 apart, so s = 2 is at 40245. The empty slot between the first unit and
    // scanner A does not count as a position; otherwise A would be at s = 2.
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 3, 39245 + 1000, 1), 13)[3], 3);
    // Where no scanner window lies the address is a plain D register (0x8000 + D), holding zero.
    EXPECT_EQ(kelvor::Word(&Exchange(RegisterRequest(2, 1, 3, 39245 + 1500, 1), 13)[5]), 0);
    EXPECT_EQ(kelvor::Word(&Exchange(RegisterRequest(2, 1, 3, 39245, 1), 13)[5]), 0) << "s = 0 is a unit, not a scanner";
    // RUN coil: STOP, read back, a bad value is exception 3.
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 5, 3120, 0), 14)[3], 5);
    // Byte 5 is the coil data after the byte count; 0 shows that the write above really stopped
    // the PLC.
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 1, 3120, 1), 12)[5], 0);
    // Modbus allows only 0xFF00 and 0x0000 as values for a single coil. In an exception reply byte
    // 4 holds the exception code.
    EXPECT_EQ(Bytes(Exchange(RegisterRequest(2, 1, 5, 3120, 0x1234), 14)).at(4), 3);
    // Unknown function and address.
    const Bytes fc2 = Exchange(RegisterRequest(2, 1, 2, 0, 4), 12);
    // An exception sets the top bit of the function code, so 2 comes back as 0x82 and, below, 3 as
    // 0x83, each followed by the exception code.
    EXPECT_EQ(Bytes(fc2.begin(), fc2.begin() + 5), (Bytes { 0, 0, 1, 0x82, 1 }));
    const Bytes address = Exchange(RegisterRequest(2, 1, 3, 1234, 2), 15);
    EXPECT_EQ(Bytes(address.begin(), address.begin() + 5), (Bytes { 0, 0, 1, 0x83, 2 }));
    const Bytes identity = Exchange(RegisterRequest(2, 1, 103, 18, 3), 17);
    EXPECT_EQ(Bytes(identity.begin(), identity.begin() + 11), (Bytes { 0, 0, 1, 103, 6, 0, 1, 0x3C, 1, 0, 0 }));
}

TEST(KelvorReplyForm, UnpaddedRepliesAndErrorStatus)
{
    json config = ServiceConfig();
    // The two status values replace the first byte of a reply: 0x81 instead of 0x80 for manager
    // errors, and 2 instead of 0 for answers from a PLC.
    config["reply"] = { { "pad", false }, { "errorStatus", 0x81 }, { "normalStatus", 2 } };
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(config));
    Client client(kelvor.Port());
    ASSERT_TRUE(client.Send(RegisterRequest(77, 1, 3, 5482, 8)));
    // Without padding a manager error is just its four bytes, where the same request would
    // otherwise get 27.
    EXPECT_EQ(client.Receive(4), (Bytes { 0x81, 0, 1, 2 }));
    ASSERT_TRUE(client.Send(RegisterRequest(2, 1, 6, 39745, 1)));
    // A single write echoes address and value: 39745 is 0x9B41. The reply ends after 8 bytes
    // instead of being filled up to 14.
    EXPECT_EQ(client.Receive(8), (Bytes { 2, 0, 1, 6, 0x9B, 0x41, 0, 1 }));
    EXPECT_EQ(client.Pending(), 0u);
}

TEST(KelvorConnections, SingleConnectionClosesTheOlderAndControlClosesAll)
{
    json config = ServiceConfig();
    config["connections"] = { { "single", true } };
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(config));
    Client first(kelvor.Port());
    ASSERT_TRUE(first.Send(RegisterRequest(2, 1, 1, 3120, 1)));
    // The first client gets a full reply before the second connects, so the service has surely
    // accepted it and the order of the two is certain.
    ASSERT_EQ(first.Receive(12).size(), 12u);
    Client second(kelvor.Port());
    ASSERT_TRUE(second.Send(RegisterRequest(2, 1, 1, 3120, 1)));
    ASSERT_EQ(second.Receive(12).size(), 12u);
    EXPECT_TRUE(first.ClosedByPeer());
    EXPECT_TRUE(kelvor.Command("connections").value("ok", false));
    EXPECT_TRUE(second.ClosedByPeer());
    // The fallback of -1 makes a missing field fail the check instead of passing for zero
    // connections.
    EXPECT_EQ(kelvor.Command("status").value("connections", -1), 0);
}

TEST(KelvorLog, RequestsAreLoggedDecodedAndClearable)
{
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(ServiceConfig(), { "--request-events", "all" }));
    Client client(kelvor.Port());
    ASSERT_TRUE(client.Send(RegisterRequest(2, 1, 3, 5482, 8)));
    ASSERT_EQ(client.Receive(27).size(), 27u);
    ASSERT_TRUE(kelvor.WaitEvent("request"));
    const json log = kelvor.Call(json { { "cmd", "log" }, { "since", 0 } });
    ASSERT_EQ(log["entries"].size(), 1u);
    const json& e = log["entries"][0];
    EXPECT_EQ(e["request"], "01 00 00 02 00 00 00 00 00 00 01 03 15 6A 00 08");
    // Twenty characters are seven bytes in hex with spaces between: the four leading bytes, the
    // byte count 0x10 = 16 and the first unit id.
    EXPECT_EQ(e["reply"].get<std::string>().substr(0, 20), "00 00 01 03 10 41 32");
    EXPECT_EQ(e["decoded"]["fc"], 3);
    EXPECT_EQ(e["decoded"]["address"], 5482);
    EXPECT_EQ(e["decoded"]["station"], 1);
    EXPECT_EQ(e["decoded"]["driver"], 2);
    EXPECT_TRUE(kelvor.Call(json { { "cmd", "log" }, { "clear", true } }).value("ok", false));
    const json after = kelvor.Call(json { { "cmd", "log" }, { "since", 0 } });
    EXPECT_TRUE(after["entries"].empty());
    // Clearing removes the entries but does not restart the numbering, so a caller that polls with
    // "since" keeps a valid position.
    EXPECT_EQ(after["next"], 1);
}

// The log in memory holds the last --log-keep entries, numbered on; the log command's "keep" changes the bound;
// the --log file has every entry. A bound that is no count of entries is refused at start.
TEST(KelvorLog, MemoryHoldsTheLastEntriesAndTheFileHoldsAll)
{
    const std::string file = testsupport::Folders().temp + "/kelvor-keep.log";
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(ServiceConfig(), { "--log-keep", "3", "--log", file }));
    Client client(kelvor.Port());
    // Each request told apart by its count of registers.
    const auto request = [&](unsigned count) {
        ASSERT_TRUE(client.Send(RegisterRequest(2, 1, 3, 5482, count)));
        ASSERT_EQ(client.Receive(11 + 2 * count).size(), 11 + 2 * count);
    };
    for (unsigned count = 1; count <= 5; ++count)
        request(count);
    json log = kelvor.Call(json { { "cmd", "log" }, { "since", 0 } });
    ASSERT_EQ(log["entries"].size(), 3u) << log.dump();
    // With five requests and a bound of 3, the entries left are those with counts 3, 4 and 5. They
    // are the three numbers just below "next", which names the entry still to come.
    const long long next = log["next"];
    EXPECT_EQ(log["first"], next - 3);
    EXPECT_EQ(log["keep"], 3);
    EXPECT_EQ(log["entries"][0]["n"], next - 3);
    EXPECT_EQ(log["entries"][2]["decoded"]["count"], 5) << "the last request is held";
    EXPECT_EQ(log["entries"][0]["decoded"]["count"], 3);

    // A larger bound holds more from then on; a smaller one drops the oldest at once.
    EXPECT_TRUE(kelvor.Call(json { { "cmd", "log" }, { "keep", 10 } }).value("ok", false));
    request(6);
    request(7);
    log = kelvor.Call(json { { "cmd", "log" }, { "since", 0 } });
    // Three entries were held and two were added. The first two requests stay lost, since raising
    // the bound brings nothing back.
    EXPECT_EQ(log["entries"].size(), 5u);
    log = kelvor.Call(json { { "cmd", "log" }, { "keep", 1 } });
    ASSERT_EQ(log["entries"].size(), 1u);
    EXPECT_EQ(log["entries"][0]["decoded"]["count"], 7);
    // The fallback is true here, so an answer without "ok" fails the check too.
    EXPECT_FALSE(kelvor.Call(json { { "cmd", "log" }, { "keep", 0 } }).value("ok", true));
    // The program is stopped before its file is read, so no entry is still on its way to the file.
    ASSERT_TRUE(kelvor.Stop());

    std::ifstream lines(file);
    int requests = 0;
    for (std::string line; std::getline(lines, line);)
        requests += line.find("\"request\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(requests, 7) << "the file keeps every request";

    for (const char* bad : { "0", "-1", "ten", "" }) {
        const auto refused = KelvorFixture::RunToEnd({ "--config", testsupport::WriteProgramFile("k.json", "{}"),
                                                       "--log-keep", bad });
        EXPECT_NE(refused.status, 0) << bad;
        EXPECT_NE(refused.errors.find("--log-keep"), std::string::npos) << bad << ": " << refused.errors;
    }
}

TEST(KelvorRoutingOptions, DelayedNoPlcRepliesKeepTheirOrderAndOptionsChangeRefusals)
{
    json config = ServiceConfig();
    config["routing"] = { { "noPlcDelayMs", 30 }, { "unsupportedAsManagerError", true } };
    config["drivers"][0]["plcs"][0]["strictAddresses"] = false;
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(config));
    Client client(kelvor.Port());
    // Station 7 has no PLC, so its answer is held back for 30 ms, while the request behind it
    // could be answered at once. Replies carry no request number, so a client can match them only
    // by order.
    Bytes both = RegisterRequest(2, 7, 3, 5482, 8);
    const Bytes second = RegisterRequest(2, 1, 103, 18, 3);
    both.insert(both.end(), second.begin(), second.end());
    ASSERT_TRUE(client.Send(both));
    const Bytes replies = client.Receive(27 + 17);
    ASSERT_EQ(replies.size(), 44u);
    EXPECT_EQ(Bytes(replies.begin(), replies.begin() + 4), (Bytes { 0x80, 0, 7, 4 })) << "the delayed one first";
    EXPECT_EQ(replies[27 + 3], 103);
    ASSERT_TRUE(client.Send(RegisterRequest(2, 1, 2, 0, 4)));
    const Bytes refused = client.Receive(12);
    // Without the option this request gets the PLC's exception, 0x82 with code 1. Here the same
    // code 1 arrives in the manager's form, still filled up to 12 bytes.
    EXPECT_EQ(Bytes(refused.begin(), refused.begin() + 4), (Bytes { 0x80, 0, 1, 1 }))
        << "an unknown function as manager error 1";
    ASSERT_TRUE(client.Send(RegisterRequest(2, 1, 3, 1234, 2)));
    const Bytes zeros = client.Receive(15);
    // By default address 1234 gives exception 2; now the read succeeds with byte count 4 and two
    // zero registers.
    EXPECT_EQ(Bytes(zeros.begin(), zeros.begin() + 9), (Bytes { 0, 0, 1, 3, 4, 0, 0, 0, 0 }))
        << "strictAddresses false: zeros";
}

TEST(KelvorHostileClients, AClientThatLeavesMidRequestDisturbsNoOther)
{
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(ServiceConfig()));
    Client steady(kelvor.Port());
    for (int i = 0; i < 20; ++i) {
        Client leaving(kelvor.Port());
        // The client goes out of scope without reading its 51-byte reply, so the service may be
        // left with an answer for a connection that is gone.
        ASSERT_TRUE(leaving.Send(RegisterRequest(2, 1, 3, 38996 + 500, 20)));
    }
    {
        Client garbage(kelvor.Port());
        // The first 0x01 is a valid byte 0, but the next one is wrong as byte 1, so the stream is
        // refused at its second byte with thousands still unread.
        ASSERT_TRUE(garbage.Send(Bytes(5000, 0x01)));
        EXPECT_TRUE(garbage.ClosedByPeer());
    }
    ASSERT_TRUE(steady.Send(RegisterRequest(2, 1, 103, 18, 3)));
    const Bytes reply = steady.Receive(17);
    ASSERT_EQ(reply.size(), 17u);
    EXPECT_EQ(reply[3], 103);
    EXPECT_EQ(steady.Pending(), 0u) << "no reply meant for another connection";
}

TEST(KelvorHostileClients, FloodBehindADelayedReplyIsCutOff)
{
    json config = ServiceConfig();
    // The delay of three seconds keeps the first reply open long enough for the whole flood to
    // pile up behind it.
    config["routing"] = { { "noPlcDelayMs", 3000 } };
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(config));
    Client flood(kelvor.Port());
    ASSERT_TRUE(flood.Send(RegisterRequest(2, 7, 3, 5482, 8)));
    Bytes many;
    // 5000 requests of 16 bytes are 80000 bytes, well over the 65536 of the limit. Fewer than 4097
    // would not exceed it.
    for (int i = 0; i < 5000; ++i) {
        const Bytes one = RegisterRequest(2, 1, 1, 3120, 1);
        many.insert(many.end(), one.begin(), one.end());
    }
    // The result is left unchecked on purpose: the service may close the connection while the
    // flood is still being sent, and then the send can fail.
    flood.Send(many);
    EXPECT_TRUE(flood.ClosedByPeer());
    const auto violation = kelvor.WaitEvent("violation");
    ASSERT_TRUE(violation);
    EXPECT_NE(violation->value("what", "").find("64 KiB"), std::string::npos);
}

} // namespace
