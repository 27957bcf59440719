// The program's blocking socket wait against kelvor on virtual time: a reply kelvor withholds times out at the
// program's 5000 ms at once in real terms; a reply that comes is read before any virtual time passes.
#include "afx/Socket.h"
#include "support/KelvorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using nlohmann::json;
using testsupport::KelvorFixture;

namespace {

using Bytes = std::vector<unsigned char>;

// Driver 2, station 1, identification: fc 103 at 18, three registers.
const Bytes kIdentify { 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 103, 0, 18, 0, 3 };

// The program's blocking exchange: a CSocket whose wait cancels itself once the layer's clock passed timeoutMs.
class TimedSocket : public CSocket {
public:
    ULONGLONG deadline = 0;
    BOOL OnMessagePending() override
    {
        CSocket::OnMessagePending();
        if (deadline != 0 && GetTickCount64() >= deadline)
            CancelBlockingCall();
        return FALSE;
    }
};

TEST(KelvorVirtualWait, AWithheldReplyTimesOutOnVirtualTimeAndAPromptOneIsReadAtOnce)
{
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(json::parse(R"({ "drivers": [ { "id": 2, "name": "SIM-SYS-1",
        "plcs": [ { "station": 1, "run": true } ] } ] })")));
    kelvor.Fault(json { { "match", { { "fc", 103 } } }, { "action", "noReply" } });
    ASSERT_TRUE(AfxSocketInit());
    TimedSocket socket;
    ASSERT_TRUE(socket.Create());
    ASSERT_TRUE(socket.Connect("127.0.0.1", static_cast<UINT>(kelvor.Port())));

    const auto realStart = std::chrono::steady_clock::now();
    const ULONGLONG start = GetTickCount64();
    socket.deadline = start + 5000;
    ASSERT_EQ(socket.Send(kIdentify.data(), static_cast<int>(kIdentify.size())), 16);
    char buffer[64];
    EXPECT_EQ(socket.Receive(buffer, 17), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINTR);
    EXPECT_GE(GetTickCount64() - start, 5000u);
    EXPECT_LT(GetTickCount64() - start, 5100u) << "the time-out came within one slice";
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::milliseconds(1900))
        << "no real five seconds, nor the two of the harness's patience";

    const Bytes coil { 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0x0C, 0x30, 0, 1 }; // read coil 3120
    const ULONGLONG before = GetTickCount64();
    socket.deadline = before + 5000;
    ASSERT_EQ(socket.Send(coil.data(), static_cast<int>(coil.size())), 16);
    int got = 0;
    while (got < 12) {
        const int n = socket.Receive(buffer + got, 12 - got);
        ASSERT_GT(n, 0);
        got += n;
    }
    EXPECT_EQ(buffer[3], 1);
    EXPECT_EQ(GetTickCount64(), before) << "a reply that comes is read before any virtual time passes";
}

} // namespace
