// The self-tests' side of kelvor: a scripted TCP client with its own copy of the frame rules, a greeter window
// that records announcements, and request builders.
#pragma once

#include "support/KelvorFixture.h"
#include "support/Pump.h"
#include "win/win32.h"
#include "win/windowimpl.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace managertest {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

// Header: 01 00, DriverID, target (six bytes), station.
inline Bytes Header(unsigned driver, uint8_t station, const Bytes& target = Bytes(6, 0))
{
    Bytes b { 0x01, 0x00 };
    Put16(b, driver);
    b.insert(b.end(), target.begin(), target.end());
    b.push_back(station);
    return b;
}

inline Bytes RegisterRequest(unsigned driver, uint8_t station, uint8_t fc, unsigned address, unsigned count)
{
    Bytes b = Header(driver, station);
    b.push_back(fc);
    Put16(b, address);
    Put16(b, count);
    return b;
}

inline Bytes WriteMultiple(unsigned driver, uint8_t station, unsigned address, const std::vector<unsigned>& words)
{
    Bytes b = Header(driver, station);
    b.push_back(16);
    Put16(b, address);
    Put16(b, static_cast<unsigned>(words.size()));
    b.push_back(static_cast<uint8_t>(2 * words.size()));
    for (unsigned w : words)
        Put16(b, w);
    return b;
}

inline Bytes CommandRequest(unsigned driver, uint8_t station, unsigned command, const Bytes& data)
{
    Bytes b = Header(driver, station);
    Put16(b, command);
    Put16(b, static_cast<unsigned>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The test's own CRC-16 (Modbus serial line), so a fault in kelvor's is not mirrored.
inline uint16_t Crc(const Bytes& b)
{
    uint16_t crc = 0xFFFF;
    for (uint8_t byte : b) {
        crc ^= byte;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

inline Bytes WithCrc(Bytes b)
{
    const uint16_t crc = Crc(b);
    Put16(b, crc);
    if (b.size() % 2)
        b.push_back(0);
    return b;
}

// The data request of the command family's word commands: rack, slot + 1, area, word address (u32), word count,
// then the words to write.
inline Bytes DataRequest(unsigned rack, unsigned slotPlusOne, unsigned area, uint32_t address, unsigned count,
                         const Bytes& words = {})
{
    Bytes b { static_cast<uint8_t>(rack), static_cast<uint8_t>(slotPlusOne) };
    Put16(b, area);
    Put16(b, address >> 16);
    Put16(b, address & 0xFFFF);
    Put16(b, count);
    b.insert(b.end(), words.begin(), words.end());
    return b;
}

// A blocking client on real loop-back with bounded waits.
class Client {
public:
    explicit Client(int port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    }
    ~Client()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool Connected() const { return connected_; }
    int LocalPort() const
    {
        sockaddr_in a {};
        socklen_t length = sizeof a;
        return getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) == 0 ? ntohs(a.sin_port) : 0;
    }
    bool Send(const Bytes& b) { return send(fd_, b.data(), b.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(b.size()); }
    // Exactly n bytes (fewer when the connection ended or nothing came for timeoutMs of real time).
    Bytes Receive(size_t n, int timeoutMs = 10000)
    {
        Bytes out;
        while (out.size() < n) {
            pollfd p { fd_, POLLIN, 0 };
            if (poll(&p, 1, timeoutMs) <= 0)
                break;
            uint8_t buffer[4096];
            const ssize_t got = recv(fd_, buffer, std::min(sizeof buffer, n - out.size()), 0);
            if (got <= 0)
                break;
            out.insert(out.end(), buffer, buffer + got);
        }
        return out;
    }
    // True when the peer closed the connection (waits up to timeoutMs for it); bytes still arriving are read.
    bool ClosedByPeer(int timeoutMs = 10000)
    {
        for (;;) {
            pollfd p { fd_, POLLIN, 0 };
            if (poll(&p, 1, timeoutMs) <= 0)
                return false;
            uint8_t buffer[256];
            const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0)
                return true;
        }
    }
    // Bytes waiting now (without waiting).
    size_t Pending()
    {
        int n = 0;
        pollfd p { fd_, POLLIN, 0 };
        if (poll(&p, 1, 0) <= 0)
            return 0;
        uint8_t buffer[4096];
        const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_PEEK | MSG_DONTWAIT);
        n = static_cast<int>(got > 0 ? got : 0);
        return static_cast<size_t>(n);
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// A top-level window of the test that greets kelvor and records the announcements it receives.
class Greeter {
public:
    Greeter()
    {
        WNDCLASS wc {};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "KelvorTestGreeter";
        RegisterClass(&wc);
        hwnd_ = CreateWindowEx(0, wc.lpszClassName, "greeter", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
        Ports().clear();
    }
    ~Greeter() { DestroyWindow(hwnd_); }
    HWND Handle() const { return hwnd_; }
    bool Greet(HWND kelvor, LPARAM lParam = 1)
    {
        return PostMessage(kelvor, WM_USER + 200, reinterpret_cast<WPARAM>(hwnd_), lParam) != FALSE;
    }
    // Pumps (real time, bounded) until count announcements arrived.
    bool WaitAnnouncements(size_t count, int timeoutMs = 10000)
    {
        return testsupport::PumpUntil([&] { return Ports().size() >= count; }, std::chrono::milliseconds(timeoutMs));
    }
    static std::vector<WPARAM>& Ports()
    {
        static std::vector<WPARAM> ports;
        return ports;
    }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_USER + 201) {
            Ports().push_back(wParam);
            return 1;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    HWND hwnd_ = nullptr;
};

// A test with kelvor started on a configuration and one client connected to it.
class KelvorClientTest : public ::testing::Test {
protected:
    void Start(const nlohmann::json& config)
    {
        ASSERT_TRUE(kelvor_.Start(config));
        client_ = std::make_unique<Client>(kelvor_.Port());
        ASSERT_TRUE(client_->Connected());
    }
    // Sends the request and reads up to expected bytes (fewer when they do not come within timeoutMs); with exact,
    // the reply must have that length and nothing may follow it.
    Bytes Exchange(const Bytes& request, size_t expected, bool exact = false, int timeoutMs = 10000)
    {
        EXPECT_TRUE(client_->Send(request));
        const Bytes reply = client_->Receive(expected, timeoutMs);
        if (exact) {
            EXPECT_EQ(reply.size(), expected);
            EXPECT_EQ(client_->Pending(), 0u) << "nothing beyond the expected length";
        }
        return reply;
    }

    testsupport::KelvorFixture kelvor_;
    std::unique_ptr<Client> client_;
};

inline nlohmann::json BasicConfig()
{
    return nlohmann::json::parse(R"({
        "drivers": [
            { "id": 2, "name": "SIM-SYS-1", "commInterface": 1 },
            { "id": 3, "name": "SIM-ETH-1", "commInterface": 3,
              "targets": [ { "ip": "192.168.1.5", "port": 502 } ] },
            { "id": 4, "name": "STOPPED", "status": 0 },
            { "id": 5, "name": "BROKEN", "error": true }
        ]
    })");
}

} // namespace managertest
