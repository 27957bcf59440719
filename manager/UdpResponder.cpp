/*
 * Answers module-search datagrams on behalf of the configured modules. Open creates the window
 * before BindAll binds the listener and a socket for each module with an address of its own, since
 * Bind attaches every socket to that window. A search on the listener is answered by all modules
 * that have a socket, one on a module's own address by that module alone. OnDatagram builds each
 * reply at once and sends it, keeps it in delayed_ until its timer fires, or keeps it in held_
 * until Release.
 */
#include "manager/UdpResponder.h"

#include "manager/FaultRules.h"
#include "manager/Kelvor.h"
#include "manager/MessageWindow.h"
#include "win/loopbackguard.h"

#include <optional>

namespace kelvor {
namespace {

constexpr UINT kDatagramMessage = WM_USER + 2;
constexpr const char* kUdpClass = "KelvorUdp";
// The sequence number ends at byte 7, so a shorter datagram cannot carry one.
constexpr int kMinRequest = 8;
constexpr int kMaxRequest = 512;
constexpr size_t kReplyBytes = 72;
// The name takes the last 32 of the 72 bytes: 40 + 32 = 72.
constexpr size_t kNameAt = 40;
constexpr size_t kNameBytes = 32;

std::string Describe(const sockaddr_in& a)
{
    const uint32_t ip = ntohl(a.sin_addr.s_addr);
    return std::to_string(ip >> 24) + "." + std::to_string((ip >> 16) & 255) + "." + std::to_string((ip >> 8) & 255)
        + "." + std::to_string(ip & 255) + ":" + std::to_string(ntohs(a.sin_port));
}

} // namespace

UdpResponder::UdpResponder(Kelvor& owner, const UdpConfig& config) : owner_(owner), config_(config) { }

UdpResponder::~UdpResponder()
{
    CloseAll();
    if (window_)
        DestroyWindow(window_);
}

// The port goes both ways: 0 asks the system for a free one and comes back as the port obtained.
SOCKET UdpResponder::Bind(const std::string& ip, int& port, std::string& error)
{
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<u_short>(port));
    a.sin_addr.s_addr = inet_addr(ip.c_str());
    if (s == INVALID_SOCKET || bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        error = "cannot bind the module-search socket " + ip + ":" + std::to_string(port) + " (error "
            + std::to_string(WSAGetLastError()) + ")";
        if (s != INVALID_SOCKET)
            closesocket(s);
        return INVALID_SOCKET;
    }
    int length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    WSAAsyncSelect(s, window_, kDatagramMessage, FD_READ);
    return s;
}

bool UdpResponder::BindAll(std::string& error)
{
    // The listener first: when its port is 0 the one it gets serves every other port given as 0.
    int chosen = 0;
    const auto portOf = [&](int configured) { return configured == 0 ? chosen : configured; };
    Endpoint listener;
    listener.listener = true;
    listenPort_ = config_.listenPort;
    if ((listener.socket = Bind(config_.listenIp, listenPort_, error)) == INVALID_SOCKET)
        return false;
    listener.address = config_.listenIp + ":" + std::to_string(listenPort_);
    if (config_.listenPort == 0)
        chosen = listenPort_;
    // Stored before the modules: front() below relies on it, and after a failure CloseAll finds
    // its socket here.
    endpoints_.push_back(listener);
    // With both ports 0 and the listener on 50000, the modules go to 50000 as well. With only the
    // modules' port 0, port_ stays 0 until the first module is bound, and the others follow its
    // port.
    port_ = portOf(config_.port);
    for (size_t i = 0; i < config_.modules.size(); ++i) {
        const UdpModuleConfig& m = config_.modules[i];
        // A module on the listener's own address answers from the listener's socket.
        if (m.ip == config_.listenIp && port_ == listenPort_) {
            endpoints_.front().module = static_cast<int>(i);
            continue;
        }
        Endpoint e;
        e.module = static_cast<int>(i);
        int port = port_;
        if ((e.socket = Bind(m.ip, port, error)) == INVALID_SOCKET)
            return false;
        if (port_ == 0)
            chosen = port_ = port;
        e.address = m.ip + ":" + std::to_string(port);
        endpoints_.push_back(e);
    }
    return true;
}

void UdpResponder::CloseAll()
{
    for (const Endpoint& e : endpoints_)
        closesocket(e.socket);
    endpoints_.clear();
}

bool UdpResponder::Open(std::string& error)
{
    window_ = CreateMessageWindow(kUdpClass, UdpWndProc, this);
    if (!window_) {
        error = "cannot create the module-search window";
        return false;
    }
    // A free port (given as 0) may be taken on a module's address by another program: another one is tried.
    const bool free = config_.port == 0 || config_.listenPort == 0;
    // Up to 21 attempts, 0 to 20; a fixed pair of ports gets one, as trying again would ask for
    // the same ports.
    for (int attempt = 0;; ++attempt) {
        if (BindAll(error))
            return true;
        // BindAll appends to endpoints_, so what a failed attempt bound is closed before the next.
        CloseAll();
        if (!free || attempt == 20)
            return false;
    }
}

LRESULT CALLBACK UdpResponder::UdpWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = MessageWindowOwner<UdpResponder>(hwnd);
    if (self && msg == kDatagramMessage) {
        self->OnDatagram(static_cast<SOCKET>(wParam));
        return 0;
    }
    if (self && msg == WM_TIMER) {
        KillTimer(hwnd, wParam);
        const auto it = self->delayed_.find(wParam);
        if (it != self->delayed_.end()) {
            self->Send(it->second);
            // Erased before the event, so left counts just those still waiting.
            self->delayed_.erase(it);
            // A test waits for this before it lets the search's time run on.
            self->owner_.Event(nlohmann::json { { "event", "delayedAnswer" }, { "left", self->delayed_.size() } });
        }
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

SOCKET UdpResponder::SocketOfModule(int module) const
{
    for (const Endpoint& e : endpoints_)
        if (e.module == module)
            return e.socket;
    return INVALID_SOCKET;
}

Bytes UdpResponder::Reply(const UdpModuleConfig& module, uint32_t sequence, const nlohmann::json& override) const
{
    const int status = override.value("status", module.status);
    const long long offset = override.value("seqOffset", module.seqOffset);
    const size_t length = static_cast<size_t>(override.value("replyLength", module.replyLength));
    // The sum wraps at 32 bits: sequence 0x0001FFFF with offset 1 gives words 2 and 0, and
    // sequence 0 with offset -1 gives 0xFFFFFFFF.
    const uint32_t echoed = static_cast<uint32_t>(sequence + static_cast<uint32_t>(offset));
    Bytes r;
    PutWord(r, static_cast<uint16_t>(module.code));
    PutWord(r, 0);
    PutWord(r, static_cast<uint16_t>(echoed >> 16));
    PutWord(r, static_cast<uint16_t>(echoed));
    PutWord(r, static_cast<uint16_t>(status));
    r.resize(kReplyBytes, 0);
    // 32 characters fill the field and leave no terminator.
    for (size_t i = 0; i < module.name.size() && i < kNameBytes; ++i)
        r[kNameAt + i] = static_cast<uint8_t>(module.name[i]);
    // The length is applied last: 50 keeps ten bytes of the name field, and above 72 zeros are
    // added.
    r.resize(length, 0);
    return r;
}

void UdpResponder::Send(const Pending& p)
{
    // Sent from the stored socket, so the client sees the address that socket is bound to as the
    // source.
    sendto(p.from, reinterpret_cast<const char*>(p.bytes.data()), static_cast<int>(p.bytes.size()), 0,
           reinterpret_cast<const sockaddr*>(&p.to), sizeof p.to);
}

void UdpResponder::OnDatagram(SOCKET s)
{
    const Endpoint* at = nullptr;
    for (const Endpoint& e : endpoints_)
        if (e.socket == s)
            at = &e;
    uint8_t buffer[2048];
    sockaddr_in from {};
    int fromLength = sizeof from;
    const int n = recvfrom(s, reinterpret_cast<char*>(buffer), sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from),
                           &fromLength);
    // A wake-up with nothing to read, or for a socket no longer listed, is neither counted nor
    // logged.
    if (!at || (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK))
        return;
    ++datagrams_;
    nlohmann::json entry { { "udp", at->address }, { "from", Describe(from) } };
    // A datagram above the 2048-byte buffer fails with WSAEMSGSIZE; one of 513 to 2048 bytes
    // arrives and is caught by its size.
    const bool oversized = n == SOCKET_ERROR ? WSAGetLastError() == WSAEMSGSIZE : n > kMaxRequest;
    if (n >= 0)
        entry["datagram"] = Hex(buffer, static_cast<size_t>(std::min(n, 64)));
    std::string ignored;
    if (oversized)
        ignored = "oversized datagram";
    else if (n < kMinRequest)
        ignored = "short datagram";
    else if (buffer[0] != 0x04 || buffer[1] != 0x05)
        ignored = "not a search request";
    else if (!win::LoopbackGuardAllows(from.sin_addr.s_addr))
        ignored = "source outside 127.0.0.0/8";
    // An ignored datagram gets no reply but still raises the event, with 0 answers.
    if (!ignored.empty()) {
        entry["ignored"] = ignored;
        owner_.Log(std::move(entry));
        owner_.Event(nlohmann::json { { "event", "datagram" }, { "answers", 0 }, { "ignored", ignored } });
        return;
    }
    const uint32_t sequence = static_cast<uint32_t>(Word(&buffer[4])) << 16 | Word(&buffer[6]);
    const std::optional<FaultHit> hit = owner_.Faults().MatchDatagram();
    // With no rule the object is empty, and each value falls back to the module's.
    const nlohmann::json override = hit ? hit->action["udp"] : nlohmann::json::object();
    if (hit)
        entry["fault"] = { { "rule", hit->rule }, { "action", hit->action } };
    nlohmann::json answered = nlohmann::json::array();
    for (size_t i = 0; i < config_.modules.size(); ++i) {
        const int module = static_cast<int>(i);
        if (!at->listener && at->module != module)
            continue;
        // A module without an endpoint has no socket to answer from.
        if (at->listener && at->module != module && SocketOfModule(module) == INVALID_SOCKET)
            continue;
        const UdpModuleConfig& m = config_.modules[i];
        // The reply is built now, so a delayed or held one keeps this request's sequence number
        // and sender.
        const Pending p { SocketOfModule(module), from, Reply(m, sequence, override) };
        answered.push_back(m.ip);
        const int delay = override.value("delayMs", m.delayMs);
        // A hold takes precedence over a delay, and Release then sends without one.
        if (override.value("hold", false))
            held_.push_back(p);
        else if (delay > 0) {
            const UINT_PTR timer = nextTimer_++;
            delayed_[timer] = p;
            SetTimer(window_, timer, static_cast<UINT>(delay), nullptr);
        } else {
            Send(p);
        }
    }
    entry["sequence"] = sequence;
    entry["answered"] = answered;
    owner_.Log(std::move(entry));
    // The count includes delayed and held replies, not just those already sent.
    owner_.Event(nlohmann::json { { "event", "datagram" }, { "answers", answered.size() } });
}

int UdpResponder::Release()
{
    const int released = static_cast<int>(held_.size());
    // Replies go out in the order in which they were held.
    for (const Pending& p : held_)
        Send(p);
    held_.clear();
    return released;
}

} // namespace kelvor
