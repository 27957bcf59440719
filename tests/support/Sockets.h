// The socket tests' common ground: Winsock started for each test, loopback addresses, a bound datagram socket and
// connected stream pairs over 127.0.0.1, for the layer's sockets and the framework's.
#pragma once

#include "afx/AsyncSocket.h"
#include "win/winsock.h"

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// A fixture whose tests run between WSAStartup(version) and WSACleanup.
class WinsockTest : public ::testing::Test {
protected:
    explicit WinsockTest(WORD version = MAKEWORD(2, 2)) : version_(version) { }
    void SetUp() override;
    void TearDown() override;

private:
    WORD version_;
};

// ip (dotted) and port as a socket address.
sockaddr_in InetAddress(const char* ip, u_short port);
inline const sockaddr* Raw(const sockaddr_in& a) { return reinterpret_cast<const sockaddr*>(&a); }

// A datagram socket bound to ip and port (0: a free one); the bound port in port.
SOCKET BoundDatagramSocket(const char* ip, u_short& port, bool reuse = false);

// A blocking stream pair over 127.0.0.1: client connected, server accepted; the listener is closed again. Fails the
// test (fatally: wrap the call in ASSERT_NO_FATAL_FAILURE) when the pair cannot be made.
void ConnectedPair(SOCKET& client, SOCKET& server);

// The framework's pair: client (created with the notifications the test wants) connects to a listener on 127.0.0.1;
// once connected() holds, pumping meanwhile, the listener accepts the far end into server. Fails the test (fatally)
// when a step fails.
void ConnectedPair(CAsyncSocket& client, CAsyncSocket& server, const std::function<bool()>& connected);

} // namespace testsupport
