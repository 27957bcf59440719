// CAsyncSocket notifications: their order, FD_READ again while data remains, FD_CLOSE after the data, accept
// without waiting, Close twice, and notifications of a socket closed meanwhile.
#include "afx/AsyncSocket.h"
#include "support/Pump.h"
#include "support/Sockets.h"
#include "win/windowimpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ConnectedPair;
using testsupport::PumpUntil;

// Writes each notification into a log as "name.event". Several sockets can share one log, which
// keeps the order between them. The log pointer has to be set before the first notification, since
// Note uses it unchecked.
class RecordingSocket : public CAsyncSocket {
public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::string received;
    // Must not exceed 64, the size of the buffer in OnReceive.
    int readSize = 4;
    std::function<void()> onAccept;

    void Note(const char* what, int error)
    {
        // An error is appended only when it is not zero: "client.connect" on success,
        // "client.connect:10061" for error 10061. Tests that look for the plain entry therefore
        // also require success.
        log->push_back(name + "." + what + (error ? ":" + std::to_string(error) : ""));
    }
    void OnConnect(int e) override { Note("connect", e); }
    void OnSend(int e) override { Note("send", e); }
    void OnAccept(int e) override
    {
        Note("accept", e);
        if (onAccept)
            onAccept();
    }
    void OnClose(int e) override { Note("close", e); }
    void OnOutOfBandData(int e) override
    {
        Note("oob", e);
        char byte;
        Receive(&byte, 1, MSG_OOB);
    }
    void OnReceive(int e) override
    {
        Note("receive", e);
        char buffer[64];
        // Reads once per notification and does not loop until empty, so that data left behind has
        // to cause another FD_READ.
        const int n = Receive(buffer, readSize);
        if (n > 0)
            received.append(buffer, static_cast<size_t>(n));
    }
};

bool Contains(const std::vector<std::string>& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

TEST(AsyncSocketTest, NotificationOrderFromConnectThroughRepeatedReadsToClose)
{
    ASSERT_TRUE(AfxSocketInit());
    std::vector<std::string> log;
    RecordingSocket listener;
    listener.log = &log;
    listener.name = "listener";
    // Port 0 lets the system choose a free port; GetSockName below finds out which one the client
    // must use.
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, FD_ACCEPT, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    CString address;
    UINT port = 0;
    ASSERT_TRUE(listener.GetSockName(address, port));
    EXPECT_EQ(address, CString("127.0.0.1"));

    // Nothing is waiting yet: accept does not block.
    CAsyncSocket nobody;
    EXPECT_FALSE(listener.Accept(nobody));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);

    RecordingSocket server;
    server.log = &log;
    server.name = "server";
    // Accepting inside the notification is the usual way to use it. The server's log and name are
    // set beforehand, because its own notifications may follow at once.
    listener.onAccept = [&] { ASSERT_TRUE(listener.Accept(server)); };

    RecordingSocket client;
    client.log = &log;
    client.name = "client";
    ASSERT_TRUE(client.Create());
    // A false return with WSAEWOULDBLOCK means the connection is under way; the outcome arrives
    // later through OnConnect.
    EXPECT_FALSE(client.Connect("127.0.0.1", port));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    // The client may hear of the connection before the listener has accepted it, so both sides are
    // waited for.
    ASSERT_TRUE(PumpUntil([&] { return Contains(log, "client.connect") && server.m_hSocket != INVALID_SOCKET; }));
    EXPECT_TRUE(Contains(log, "listener.accept"));

    // Ten bytes read four at a time: FD_READ comes again while data remains, and FD_CLOSE only after the data.
    const std::string payload = "0123456789";
    ASSERT_EQ(server.Send(payload.data(), static_cast<int>(payload.size())), 10);
    // Closing straight after the send puts the end of the stream right behind the ten bytes, the
    // situation in which FD_CLOSE could overtake unread data.
    server.Close();
    ASSERT_TRUE(PumpUntil([&] { return Contains(log, "client.close"); }));
    EXPECT_EQ(client.received, payload);

    std::vector<std::string> clientLog;
    // How the client's entries mix with the listener's is not fixed, so only the client's own
    // order is compared. Ten bytes read as 4, 4 and 2 make three receive entries.
    for (const std::string& entry : log)
        if (entry.rfind("client.", 0) == 0)
            clientLog.push_back(entry);
    const std::vector<std::string> expected { "client.connect", "client.send", "client.receive", "client.receive",
                                              "client.receive", "client.close" };
    EXPECT_EQ(clientLog, expected);

    client.Close();
    client.Close(); // harmless on a socket that is not open
    EXPECT_EQ(client.m_hSocket, INVALID_SOCKET);
}

TEST(AsyncSocketTest, FdWriteReturnsAfterAWouldBlockSend)
{
    ASSERT_TRUE(AfxSocketInit());
    std::vector<std::string> log;
    RecordingSocket client;
    client.log = &log;
    client.name = "client";
    ASSERT_TRUE(client.Create(0, SOCK_STREAM, FD_CONNECT | FD_WRITE));
    // A small send buffer makes the sends below block sooner.
    int size = 4096;
    client.SetSockOpt(SO_SNDBUF, &size, sizeof size);
    CAsyncSocket server;
    ASSERT_NO_FATAL_FAILURE(ConnectedPair(client, server, [&] { return Contains(log, "client.send"); }));

    // A send that succeeds owes no FD_WRITE; one that would block owes exactly one, once there is room again.
    log.clear();
    ASSERT_EQ(client.Send("x", 1), 1);
    // Several rounds of waiting and pumping give an unwanted notification time to show up before
    // the log is checked.
    for (int i = 0; i < 5; ++i) {
        win::WaitForOtherThreads(0);
        testsupport::Pump();
    }
    EXPECT_TRUE(log.empty());
    const std::string chunk(4096, 'z');
    // Starts at 1 for the "x" already sent, as the peer has to drain that byte too.
    int total = 1;
    // The bound only keeps the loop finite. A send may take part of a chunk, so the returned count
    // is added and not the chunk size.
    for (int i = 0; i < 10000; ++i) {
        const int n = client.Send(chunk.data(), static_cast<int>(chunk.size()));
        if (n == SOCKET_ERROR)
            break;
        total += n;
    }
    ASSERT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    DWORD nonBlocking = 1;
    // Makes Receive return at once when nothing has arrived, so the loop below can wait briefly
    // and try again.
    server.IOCtl(FIONBIO, &nonBlocking);
    std::string sink(65536, '\0');
    for (int drained = 0; drained < total;) {
        const int n = server.Receive(sink.data(), static_cast<int>(sink.size()));
        if (n > 0) {
            drained += n;
            continue;
        }
        win::WaitForOtherThreads(10);
    }
    EXPECT_TRUE(PumpUntil([&] { return Contains(log, "client.send"); }));
    // The notification has come; further rounds would reveal a second one, which the exact count
    // of 1 rules out.
    for (int i = 0; i < 5; ++i) {
        win::WaitForOtherThreads(0);
        testsupport::Pump();
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "client.send"), 1);
}

TEST(AsyncSocketTest, UrgentDataIsToldAsOutOfBand)
{
    ASSERT_TRUE(AfxSocketInit());
    std::vector<std::string> log;
    RecordingSocket client;
    client.log = &log;
    client.name = "client";
    ASSERT_TRUE(client.Create(0, SOCK_STREAM, FD_CONNECT | FD_OOB));
    CAsyncSocket server;
    ASSERT_NO_FATAL_FAILURE(ConnectedPair(client, server, [&] { return Contains(log, "client.connect"); }));
    ASSERT_EQ(server.Send("!", 1, MSG_OOB), 1);
    EXPECT_TRUE(PumpUntil([&] { return Contains(log, "client.oob"); }));
}

TEST(AsyncSocketTest, NotificationsOfAClosedSocketAreDropped)
{
    ASSERT_TRUE(AfxSocketInit());
    std::vector<std::string> log;
    RecordingSocket socket;
    socket.log = &log;
    socket.name = "s";
    ASSERT_TRUE(socket.Create(0, SOCK_DGRAM, FD_READ, "127.0.0.1"));
    // Close resets m_hSocket, so the handle is kept to play the part of a message that was still
    // queued when the socket closed.
    const SOCKET stale = socket.m_hSocket;
    socket.Close();
    // Calls the dispatcher directly, as the message window would. The handle no longer maps to an
    // object, so nothing may be logged.
    CAsyncSocket::DoCallBack(static_cast<WPARAM>(stale), WSAMAKESELECTREPLY(FD_READ, 0));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(CAsyncSocket::FromHandle(stale), nullptr);
}

TEST(AsyncSocketTest, ADatagramFloodIsToldOnceUntilRead)
{
    ASSERT_TRUE(AfxSocketInit());
    std::vector<std::string> log;
    RecordingSocket receiver;
    receiver.log = &log;
    receiver.name = "r";
    receiver.readSize = 64;
    ASSERT_TRUE(receiver.Create(0, SOCK_DGRAM, FD_READ, "127.0.0.1"));
    CString address;
    UINT port = 0;
    ASSERT_TRUE(receiver.GetSockName(address, port));
    CAsyncSocket sender;
    ASSERT_TRUE(sender.Create(0, SOCK_DGRAM, 0, "127.0.0.1"));
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(sender.SendTo("d", 1, port, "127.0.0.1"), 1);
    // Waiting on the descriptors posts one FD_READ, however many datagrams wait.
    for (int i = 0; i < 5; ++i)
        win::WaitForOtherThreads(0);
    MSG msg;
    int notifications = 0;
    // Messages are taken off the queue without being dispatched, so OnReceive does not run and the
    // datagrams stay unread. With no read in between, the 50 datagrams must have given a single
    // message.
    while (PeekMessage(&msg, nullptr, WM_SOCKET_NOTIFY, WM_SOCKET_NOTIFY, PM_REMOVE))
        ++notifications;
    EXPECT_EQ(notifications, 1);
}

} // namespace
