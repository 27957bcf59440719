/*
 * Answers line-based commands on a Unix domain socket, driven by window messages instead of a
 * thread of its own. Open creates the message window and the listener; ControlWndProc passes
 * socket notices to OnEvent, which accepts clients, cuts their input into lines and queues the
 * handler's JSON answers. Output waits in the client's buffer until Flush can send it. A failed
 * send drops the client and erases its entry, so entries are looked up afresh after a call that
 * may send.
 */
#include "manager/LocalControlServer.h"

#include "manager/MessageWindow.h"
#include "win/fileapi.h"

#include <cstring>

namespace kelvor {
namespace {

constexpr UINT kControlSocketMessage = WM_USER + 3;
constexpr const char* kControlClass = "KelvorLocalControl";
constexpr size_t kMaxLine = 1 << 20;

} // namespace

LocalControlServer::LocalControlServer(Handler handler) : handler_(std::move(handler)) { }

LocalControlServer::~LocalControlServer()
{
    for (const auto& [s, client] : clients_)
        closesocket(s);
    if (listener_ != INVALID_SOCKET) {
        closesocket(listener_);
        DeleteFile(path_.c_str()); // closing leaves the socket's file behind
    }
    if (window_)
        DestroyWindow(window_);
}

bool LocalControlServer::Open(const std::string& path, std::string& error)
{
    window_ = CreateMessageWindow(kControlClass, ControlWndProc, this);
    if (!window_) {
        error = "cannot create the control window";
        return false;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The test is >= because the copy below includes the terminating zero: a path buffer of 108
    // bytes takes 107 characters.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error = "--control unix:" + path + ": the path is empty or longer than " +
            std::to_string(sizeof address.sun_path - 1) + " characters";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    DeleteFile(path.c_str()); // a socket left by a run that crashed
    const SOCKET s = socket(AF_UNIX, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET || bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || listen(s, SOMAXCONN) != 0) {
        // The error code is fetched before closesocket, which could overwrite it.
        error = "cannot listen on the control socket " + path + " (error " + std::to_string(WSAGetLastError()) + ")";
        if (s != INVALID_SOCKET)
            closesocket(s);
        return false;
    }
    listener_ = s;
    path_ = path;
    WSAAsyncSelect(listener_, window_, kControlSocketMessage, FD_ACCEPT);
    return true;
}

LRESULT CALLBACK LocalControlServer::ControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = MessageWindowOwner<LocalControlServer>(hwnd);
    if (self && msg == kControlSocketMessage) {
        self->OnEvent(static_cast<SOCKET>(wParam), WSAGETSELECTEVENT(lParam));
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void LocalControlServer::OnEvent(SOCKET s, WORD event)
{
    if (s == listener_) {
        const SOCKET client = accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        clients_[client] = Client {};
        // An accepted socket inherits the listener's selection of FD_ACCEPT, so it needs its own
        // call to get read, write and close notices.
        WSAAsyncSelect(client, window_, kControlSocketMessage, FD_READ | FD_WRITE | FD_CLOSE);
        return;
    }
    // A notice posted before a client was dropped can still arrive afterwards.
    if (clients_.find(s) == clients_.end())
        return;
    if (event == FD_WRITE) {
        Flush(s);
        return;
    }
    char buffer[4096];
    const int n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) {
        // 0 is the client's orderly close; WSAEWOULDBLOCK only means that nothing is waiting, so
        // the client stays.
        if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK)
            Drop(s);
        return;
    }
    clients_[s].input.append(buffer, static_cast<size_t>(n));
    for (;;) {
        // Looked up on each pass because the answer to the previous line may have dropped the
        // client, which would leave the reference to its input dangling.
        const auto it = clients_.find(s);
        if (it == clients_.end())
            return;
        std::string& input = it->second.input;
        const size_t newline = input.find('\n');
        // An unfinished line stays in the buffer, and the next read appends to it.
        if (newline == std::string::npos) {
            if (input.size() > kMaxLine)
                Drop(s); // no line that long is a command
            return;
        }
        std::string line = input.substr(0, newline);
        input.erase(0, newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        Queue(s, handler_(line));
    }
}

void LocalControlServer::Queue(SOCKET s, const nlohmann::json& line)
{
    const auto it = clients_.find(s);
    if (it == clients_.end())
        return;
    it->second.output += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    Flush(s);
}

void LocalControlServer::Flush(SOCKET s)
{
    const auto it = clients_.find(s);
    if (it == clients_.end())
        return;
    std::string& output = it->second.output;
    while (!output.empty()) {
        const int n = send(s, output.data(), static_cast<int>(output.size()), 0);
        if (n <= 0) {
            // The rest goes at the next FD_WRITE; a failed client goes.
            if (WSAGetLastError() != WSAEWOULDBLOCK)
                Drop(s);
            return;
        }
        // send may take only a part: 10 of 25 bytes sent leaves 15 for the next pass.
        output.erase(0, static_cast<size_t>(n));
    }
}

void LocalControlServer::Broadcast(const nlohmann::json& line)
{
    // The sockets are copied first, since Queue can drop a client and erase it from the map being
    // walked.
    std::vector<SOCKET> sockets;
    for (const auto& [s, client] : clients_)
        sockets.push_back(s);
    for (const SOCKET s : sockets)
        Queue(s, line);
}

void LocalControlServer::Drop(SOCKET s)
{
    closesocket(s);
    clients_.erase(s);
}

} // namespace kelvor
