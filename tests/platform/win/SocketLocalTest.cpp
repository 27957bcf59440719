// Unix-domain stream sockets: a path as the address, in the program's form or the host's, with the Winsock calls and
// notifications of the Internet sockets, and the refusals Windows gives.
#include "support/Harness.h"
#include "support/Pump.h"
#include "support/Sockets.h"
#include "support/WindowsPath.h"
#include "win/errors.h"
#include "win/fileapi.h"
#include "win/loopbackguard.h"
#include "win/window.h"
#include "win/windowimpl.h"
#include "win/winsock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using testsupport::PumpUntil;
using testsupport::WindowsPath;

// Takes AF_UNIX stream sockets from bind to close over files in the test's temporary folder.
// Address builds the sockaddr_un that bind and connect take, and Listener uses it to return a
// socket already listening; a test then connects a second socket and accepts a third from the
// listener. For notifications, NoteProc appends a word for each event to the string behind Notes,
// and the test pumps messages until the awaited word is there.
sockaddr_un Address(const std::string& path)
{
    sockaddr_un a {};
    a.sun_family = AF_UNIX;
    // Copies at most the size less one; the structure was zeroed, so the last byte stays the
    // terminator. A longer path is cut short without an error.
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    return a;
}

class SocketLocalTest : public testsupport::WinsockTest {
protected:
    // The bind comes before the listen and makes the file, so the path must not exist yet.
    // Failures are recorded but the socket is still returned; the caller closes it.
    SOCKET Listener(const std::string& path)
    {
        const SOCKET s = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un a = Address(path);
        EXPECT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0) << WSAGetLastError();
        EXPECT_EQ(listen(s, SOMAXCONN), 0);
        return s;
    }
};

TEST_F(SocketLocalTest, PathInTheProgramsFormConnectsAcceptsAndCarriesBytesBothWays)
{
    const std::string host = testsupport::Folders().temp + "/control.sock";
    const std::string path = WindowsPath(host);
    const SOCKET listener = Listener(path);
    EXPECT_TRUE(std::filesystem::exists(host)) << "binding makes the file";

    sockaddr_un name {};
    int length = sizeof name;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&name), &length), 0);
    EXPECT_EQ(name.sun_family, AF_UNIX);
    // The name comes back in the form it was bound with, not in the host's.
    EXPECT_STREQ(name.sun_path, path.c_str());

    const SOCKET client = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un target = Address(host); // the host's form reaches the same file
    // The listener's backlog takes the connection, so connect can return before accept is called
    // on this same thread.
    ASSERT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&target), sizeof target), 0) << WSAGetLastError();
    sockaddr_un peer {};
    // getsockname has written to the length, so it is set to the full size again for accept.
    length = sizeof peer;
    const SOCKET server = accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
    ASSERT_NE(server, INVALID_SOCKET);
    EXPECT_EQ(peer.sun_family, AF_UNIX);
    EXPECT_EQ(peer.sun_path[0], '\0') << "the client is unnamed";

    EXPECT_EQ(send(client, "ping\n", 5, 0), 5);
    // Zeroed, so the five bytes received are followed by a terminator for the string comparison.
    char buffer[16] {};
    EXPECT_EQ(recv(server, buffer, sizeof buffer, 0), 5);
    EXPECT_STREQ(buffer, "ping\n");
    EXPECT_EQ(send(server, "pong", 4, 0), 4);
    EXPECT_EQ(recv(client, buffer, sizeof buffer, 0), 4);
    EXPECT_EQ(closesocket(server), 0);
    EXPECT_EQ(recv(client, buffer, sizeof buffer, 0), 0) << "end of stream after the peer closed";
    closesocket(client);
    closesocket(listener);
    EXPECT_TRUE(std::filesystem::exists(host)) << "closing leaves the file";
    EXPECT_TRUE(DeleteFile(path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(host));
    EXPECT_TRUE(win::LoopbackGuardRecord().empty()) << "a local socket is nothing for the loop-back guard";
}

// A window that records the socket notifications it is posted.
std::string& Notes()
{
    // A static, because NoteProc is a plain function with no test object to reach. It outlives the
    // test, so a test clears it before use.
    static std::string notes;
    return notes;
}

// Handles the one message number the tests pass to WSAAsyncSelect and leaves the rest to
// DefWindowProc. An unexpected event is noted as "other ", so it upsets the exact comparison
// instead of passing unseen.
LRESULT CALLBACK NoteProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER + 5) {
        const WORD event = WSAGETSELECTEVENT(lParam);
        Notes() += event == FD_ACCEPT ? "accept " : event == FD_READ ? "read " : event == FD_CLOSE ? "close " : "other ";
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(SocketLocalTest, NotificationsReachTheWindowAsForInternetSockets)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = NoteProc;
    wc.lpszClassName = "LocalSocketNotes";
    RegisterClass(&wc);
    const HWND hwnd = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    Notes().clear();
    const std::string path = testsupport::Folders().temp + "/notes.sock";
    const SOCKET listener = Listener(path);
    // Asked for before the client connects, so the connection arrives as a posted FD_ACCEPT.
    ASSERT_EQ(WSAAsyncSelect(listener, hwnd, WM_USER + 5, FD_ACCEPT), 0);
    const SOCKET client = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a = Address(path);
    ASSERT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    PumpUntil([] { return !Notes().empty(); });
    EXPECT_EQ(Notes(), "accept ");
    const SOCKET server = accept(listener, nullptr, nullptr);
    ASSERT_NE(server, INVALID_SOCKET);
    // The listener asked for FD_ACCEPT alone; the accepted socket needs its own request to hear of
    // data and closing.
    ASSERT_EQ(WSAAsyncSelect(server, hwnd, WM_USER + 5, FD_READ | FD_CLOSE), 0);
    send(client, "x", 1, 0);
    // Looks for the word itself, since "accept " already makes the string non-empty.
    PumpUntil([] { return Notes().find("read") != std::string::npos; });
    EXPECT_EQ(Notes(), "accept read ");
    closesocket(client);
    closesocket(server);
    closesocket(listener);
    DestroyWindow(hwnd);
}

TEST_F(SocketLocalTest, RefusalsAsWindowsGivesThem)
{
    const std::string path = testsupport::Folders().temp + "/taken.sock";
    const SOCKET first = Listener(path);
    // This socket stays unbound and unconnected: each call below is refused, and the same socket
    // serves for the next.
    const SOCKET second = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a = Address(path);
    EXPECT_EQ(bind(second, reinterpret_cast<const sockaddr*>(&a), sizeof a), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE) << "an existing file is in use";

    // No file has this name, yet the error is a refused connection rather than a missing file.
    a = Address(testsupport::Folders().temp + "/nobody.sock");
    EXPECT_EQ(connect(second, reinterpret_cast<const sockaddr*>(&a), sizeof a), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);

    // A relative name fits the field but not once it names the current folder too.
    a = Address(std::string(100, 'n'));
    // sun_path has room for 107 characters and a terminator; with 100 used by the name, a folder
    // prefix of eight or more is too long.
    EXPECT_EQ(bind(second, reinterpret_cast<const sockaddr*>(&a), sizeof a), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENAMETOOLONG);

    a = Address("");
    EXPECT_EQ(bind(second, reinterpret_cast<const sockaddr*>(&a), sizeof a), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    sockaddr_in inet {};
    inet.sin_family = AF_INET;
    // The address family must match the socket's own, so an Internet address is refused on a
    // Unix-domain socket.
    EXPECT_EQ(bind(second, reinterpret_cast<const sockaddr*>(&inet), sizeof inet), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);

    EXPECT_EQ(socket(AF_UNIX, SOCK_DGRAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAESOCKTNOSUPPORT);
    // The stream type is right this time, so the refusal is for the protocol: the family takes 0
    // here, not TCP.
    EXPECT_EQ(socket(AF_UNIX, SOCK_STREAM, IPPROTO_TCP), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAEPROTONOSUPPORT);
    closesocket(second);
    closesocket(first);
}

} // namespace
