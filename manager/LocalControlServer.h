// The control channel on a Unix-domain socket (--control unix:<path>): JSON lines from any number of clients,
// each line answered on its own connection; events go to every connected client. It runs on the window thread
// through socket notifications, so the simulation is still touched by one thread only.
#pragma once

#include "win/win32.h"
#include "win/winsock.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kelvor {

class LocalControlServer {
public:
    using Handler = std::function<nlohmann::json(const std::string& line)>;
    explicit LocalControlServer(Handler handler);
    ~LocalControlServer();
    LocalControlServer(const LocalControlServer&) = delete;
    LocalControlServer& operator=(const LocalControlServer&) = delete;

    // Binds path (a file left by an earlier run is replaced) and listens.
    bool Open(const std::string& path, std::string& error);
    void Broadcast(const nlohmann::json& line);

    static LRESULT CALLBACK ControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    struct Client {
        std::string input;
        std::string output;
    };
    void OnEvent(SOCKET s, WORD event);
    void Queue(SOCKET s, const nlohmann::json& line);
    void Flush(SOCKET s);
    void Drop(SOCKET s);

    Handler handler_;
    std::string path_;
    HWND window_ = nullptr;
    SOCKET listener_ = INVALID_SOCKET;
    std::map<SOCKET, Client> clients_;
};

} // namespace kelvor
