// The Ethernet module search's other side: modules that answer a search datagram from their own loop-back
// addresses. A datagram on the listener makes every module answer; one on a module's own address only that module.
// Replies go only to the request's source, and only inside 127.0.0.0/8; nothing is ever broadcast.
#pragma once

#include "manager/FrameCodec.h"
#include "manager/KelvorConfig.h"
#include "win/win32.h"
#include "win/winsock.h"

#include <map>
#include <string>
#include <vector>

namespace kelvor {

class Kelvor;

class UdpResponder {
public:
    UdpResponder(Kelvor& owner, const UdpConfig& config);
    ~UdpResponder();
    UdpResponder(const UdpResponder&) = delete;
    UdpResponder& operator=(const UdpResponder&) = delete;

    bool Open(std::string& error);
    // Sends the replies held by a fault rule; how many.
    int Release();
    long long Datagrams() const { return datagrams_; }
    // The port the modules answer from and the listener's (a port configured as 0 is the free one taken).
    int Port() const { return port_; }
    int ListenPort() const { return listenPort_; }

    static LRESULT CALLBACK UdpWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    struct Endpoint {
        SOCKET socket = INVALID_SOCKET;
        std::string address; // "ip:port"
        int module = -1;     // the module that answers from it, -1 for the listener alone
        bool listener = false;
    };
    struct Pending {
        SOCKET from = INVALID_SOCKET;
        sockaddr_in to {};
        Bytes bytes;
    };

    // Binds ip:port (port 0: a free one, returned in port).
    SOCKET Bind(const std::string& ip, int& port, std::string& error);
    bool BindAll(std::string& error);
    void CloseAll();
    void OnDatagram(SOCKET s);
    Bytes Reply(const UdpModuleConfig& module, uint32_t sequence, const nlohmann::json& override) const;
    void Send(const Pending& p);
    SOCKET SocketOfModule(int module) const;

    Kelvor& owner_;
    UdpConfig config_;
    HWND window_ = nullptr;
    std::vector<Endpoint> endpoints_;
    std::map<UINT_PTR, Pending> delayed_;
    std::vector<Pending> held_;
    UINT_PTR nextTimer_ = 1;
    long long datagrams_ = 0;
    int port_ = 0;
    int listenPort_ = 0;
};

} // namespace kelvor
