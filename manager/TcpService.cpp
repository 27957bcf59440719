/*
 * Accepts TCP clients, cuts their byte streams into requests and sends the replies in order, all
 * from the messages of one window. Received bytes gather in a connection's input; Process takes
 * one whole request at a time, Answer applies the fault rules and queues Delivery pieces, and
 * Flush sends them until one is held or delayed. No further request is taken while output waits,
 * so a timer or Release must flush and then call Process again to get the queue moving. Drop
 * destroys the Connection, so callers look it up again or stop when Flush returns false.
 */
#include "manager/TcpService.h"

#include "manager/Kelvor.h"
#include "manager/MessageWindow.h"
#include "manager/FaultRules.h"
#include "manager/Simulation.h"

#include <optional>

namespace kelvor {
namespace {

constexpr UINT kSocketMessage = WM_USER + 1;
// Shares its window with the delay timers, whose ids start at 100, so the two do not meet.
constexpr UINT_PTR kStaleTimer = 1;
// The violation text in CheckStale spells this figure out, so the two change together.
constexpr DWORD kStaleMs = 2000;
constexpr size_t kMaxQueuedBytes = 64 * 1024;
constexpr const char* kServiceClass = "KelvorService";

} // namespace

TcpService::TcpService(Kelvor& owner, Simulation& simulation) : owner_(owner), simulation_(simulation) { }

TcpService::~TcpService()
{
    CloseConnections();
    CloseListener();
    if (window_)
        DestroyWindow(window_);
}

bool TcpService::Open(std::string& error)
{
    WSADATA data {};
    if (WSAStartup(0x0202, &data) != 0) {
        error = "sockets are not available";
        return false;
    }
    window_ = CreateMessageWindow(kServiceClass, ServiceWndProc, this);
    if (!window_) {
        error = "cannot create the service window";
        return false;
    }
    SetTimer(window_, kStaleTimer, 250, nullptr);
    return OpenListener(error);
}

bool TcpService::OpenListener(std::string& error)
{
    // With an ephemeral port the new listener is bound before the old one closes, so its port is a new one.
    const KelvorConfig& config = owner_.Config();
    // With a fixed port the old listener must go first, and a failure below then leaves none; with
    // port 0 a failure keeps the old one.
    if (config.listenPort != 0)
        CloseListener();
    const SOCKET fresh = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<u_short>(config.listenPort));
    addr.sin_addr.s_addr = inet_addr(config.listenAddress.c_str());
    const BOOL reuse = TRUE;
    if (fresh != INVALID_SOCKET)
        setsockopt(fresh, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
    if (fresh == INVALID_SOCKET || bind(fresh, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0
        || listen(fresh, SOMAXCONN) != 0) {
        error = "cannot listen on " + config.listenAddress + ":" + std::to_string(config.listenPort) + " (error "
            + std::to_string(WSAGetLastError()) + ")";
        if (fresh != INVALID_SOCKET)
            closesocket(fresh);
        return false;
    }
    CloseListener();
    listener_ = fresh;
    int length = sizeof addr;
    // For port 0 this is where the port chosen by the system becomes known.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ntohs(addr.sin_port);
    WSAAsyncSelect(listener_, window_, kSocketMessage, FD_ACCEPT);
    return true;
}

void TcpService::CloseListener()
{
    if (listener_ != INVALID_SOCKET)
        closesocket(listener_);
    listener_ = INVALID_SOCKET;
}

void TcpService::CloseConnections()
{
    while (!connections_.empty())
        Drop(connections_.begin()->first, "closed by the control channel");
}

LRESULT CALLBACK TcpService::ServiceWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = MessageWindowOwner<TcpService>(hwnd);
    if (self && msg == kSocketMessage) {
        const SOCKET s = static_cast<SOCKET>(wParam);
        if (s == self->listener_)
            self->OnListenerEvent();
        else
            self->OnConnectionEvent(s, WSAGETSELECTEVENT(lParam));
        return 0;
    }
    if (self && msg == WM_TIMER) {
        self->OnTimer(wParam);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void TcpService::OnListenerEvent()
{
    const SOCKET s = accept(listener_, nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return;
    // The new client wins: with a single connection allowed, the earlier ones are closed before it
    // is registered.
    if (owner_.Config().singleConnection)
        CloseConnections();
    auto c = std::make_unique<Connection>();
    c->id = nextConnection_++;
    c->socket = s;
    sockaddr_in peer {};
    int length = sizeof peer;
    if (getpeername(s, reinterpret_cast<sockaddr*>(&peer), &length) == 0)
        c->peerPort = ntohs(peer.sin_port);
    connections_[s] = std::move(c);
    // An accepted socket inherits the listener's event selection, so it needs its own for reads
    // and closing.
    WSAAsyncSelect(s, window_, kSocketMessage, FD_READ | FD_CLOSE);
}

void TcpService::OnConnectionEvent(SOCKET s, WORD event)
{
    const auto it = connections_.find(s);
    // A message may still be queued for a socket already dropped.
    if (it == connections_.end())
        return;
    Connection& c = *it->second;
    char buffer[8192];
    // One recv per message is enough: Winsock posts FD_READ again when data remains after it.
    const int n = recv(s, buffer, sizeof buffer, 0);
    if (n > 0) {
        // The age runs from the first byte, so a client trickling single bytes does not renew it.
        if (c.input.empty())
            c.partialSince = GetTickCount();
        c.bytesRead += n;
        c.input.insert(c.input.end(), buffer, buffer + n);
        // Requests queue behind a delayed reply; a client that floods meanwhile is cut off, not buffered for ever.
        if (c.input.size() > kMaxQueuedBytes) {
            owner_.Violation(c.id, "more than 64 KiB of requests queued", "");
            Drop(s, "");
            return;
        }
        Process(c);
        // Requests that queue behind a held reply get no answer before the release either: said as for the held one.
        const auto still = connections_.find(s);
        if (still != connections_.end() && !still->second->output.empty() && still->second->output.front().held)
            EventWithheld(*still->second, still->second->output.front().logged, "queued", 0);
        return;
    }
    // When no bytes came, only "no data yet" keeps the connection; an orderly close (0 bytes),
    // FD_CLOSE or another error drops it.
    if (n == 0 || (event & FD_CLOSE) || WSAGetLastError() != WSAEWOULDBLOCK)
        Drop(s, "");
}

void TcpService::Process(Connection& c)
{
    const SOCKET s = c.socket;
    while (c.output.empty() && !c.input.empty()) {
        // The driver sits in bytes 2 and 3 and the station in byte 10, so the family is looked up
        // only once the header is whole; until then Modbus is assumed.
        const bool modbus = c.input.size() < kHeaderLength
            || simulation_.IsModbusFamily(Word(&c.input[2]), c.input[10]);
        size_t length = 0;
        std::string why;
        const FrameCheck check = MeasureRequest(c.input.data(), c.input.size(), modbus, length, why);
        if (check == FrameCheck::Incomplete)
            return;
        // Without a length prefix there is no telling where the next request begins, so the
        // connection cannot go on.
        if (check == FrameCheck::Malformed) {
            owner_.Violation(c.id, "malformed request: " + why, Hex(c.input.data(), std::min<size_t>(c.input.size(), 64)));
            Drop(s, "");
            return;
        }
        const Bytes raw(c.input.begin(), c.input.begin() + static_cast<std::ptrdiff_t>(length));
        c.input.erase(c.input.begin(), c.input.begin() + static_cast<std::ptrdiff_t>(length));
        // Bytes left over belong to a later request, whose age starts now.
        c.partialSince = GetTickCount();
        ++requests_;
        Answer(c, raw);
        // True also when the output is held or delayed; the loop condition then ends the loop and
        // leaves the rest in input.
        if (!Flush(s))
            return;
    }
}

void TcpService::Answer(Connection& c, const Bytes& raw)
{
    const Request request = DecodeRequest(raw);
    const nlohmann::json classified = simulation_.Classify(request);
    nlohmann::json entry { { "connection", c.id }, { "request", Hex(raw) }, { "decoded", DescribeRequest(request) } };
    const std::optional<FaultHit> hit = owner_.Faults().MatchRequest(request, classified);
    const nlohmann::json action = hit ? hit->action : nlohmann::json::object();
    nlohmann::json applied = nlohmann::json::object();
    if (hit) {
        applied = { { "rule", hit->rule }, { "action", action } };
        if (action.contains("crash")) {
            entry["fault"] = applied;
            owner_.Log(std::move(entry));
            owner_.Crash();
        }
    }
    // A refusal in the PLC's or the manager's place: the request never reaches the PLC.
    const std::optional<Bytes> refusal = FaultRefusal(action, request, simulation_.Form());
    Outcome outcome = refusal ? Outcome(*refusal) : simulation_.Answer(request);
    if (!outcome.notes.empty())
        entry["decoded"].update(outcome.notes);
    if (outcome.notes.contains("rtuReset"))
        owner_.Event(nlohmann::json { { "event", "rtuReset" }, { "mac", outcome.notes["rtuReset"] } });
    if (!outcome.violation.empty())
        owner_.Violation(c.id, outcome.violation, Hex(raw));
    Bytes reply = std::move(outcome.reply);
    FaultCorruptReply(action, request, classified, reply, applied);
    // Stored only now because FaultCorruptReply may add to applied, such as the cutFrom tested
    // below.
    if (hit)
        entry["fault"] = applied;
    const bool withheld = action.contains("noReply") || action.contains("hold");
    entry["reply"] = action.contains("noReply") ? "" : Hex(reply);
    if (withheld)
        entry[action.contains("hold") ? "held" : "withheld"] = true;
    // A reply shorter than the request's answer (cut by a rule, or unpadded) leaves the program waiting for bytes
    // that are not coming, as a withheld one does.
    const bool cut = applied.contains("cutFrom") || reply.size() < ExpectedReplyLength(request);
    // The log number ties later events to this request; entry is moved from here and must not be
    // used again.
    const long long logged = owner_.Log(std::move(entry));
    // The test's clock may now run to the program's time-out: no reply comes until a release, if ever.
    if (withheld)
        EventWithheld(c, logged, action.contains("hold") ? "hold" : "noReply", 0);
    if (action.contains("noReply"))
        return;

    // A delay in the rule replaces the simulation's, even when it is 0.
    const int delay = action.value("delayMs", outcome.delayMs);
    const bool hold = action.contains("hold");
    if (action.contains("close")) {
        const nlohmann::json& close = action["close"];
        // With close given as an object, afterBytes 8 and a 20-byte reply send 8 bytes and then
        // close; any other value sends none.
        const size_t keep = close.is_object() ? std::min(reply.size(), close["afterBytes"].get<size_t>()) : 0;
        c.output.push_back(Delivery { Bytes(reply.begin(), reply.begin() + static_cast<long>(keep)), delay, hold,
                                      false, true, false });
        return;
    }
    std::vector<Bytes> pieces;
    std::vector<int> gaps;
    if (action.contains("split")) {
        size_t at = 0;
        for (const auto& size : action["split"]["sizes"]) {
            // For a 20-byte reply, sizes 4 and 6 give pieces of 4, 6 and, from the remainder
            // below, 10; a size beyond the end is cut to what is left.
            const size_t take = std::min(reply.size() - at, size.get<size_t>());
            pieces.emplace_back(reply.begin() + static_cast<long>(at), reply.begin() + static_cast<long>(at + take));
            at += take;
        }
        if (at < reply.size())
            pieces.emplace_back(reply.begin() + static_cast<long>(at), reply.end());
    } else {
        pieces.push_back(reply);
    }
    const int gap = action.contains("split") ? action["split"].value("gapMs", 0) : 0;
    const int copies = action.contains("duplicate") ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            Delivery d;
            d.bytes = pieces[i];
            // The reply's delay falls on the very first piece only; the gap precedes each later
            // piece of a copy, and a duplicate starts without a delay.
            d.delayMs = copy == 0 && i == 0 ? delay : i > 0 ? gap : 0;
            // Holding the first piece is enough, since Flush stops at a held one and the rest wait
            // behind it.
            d.held = hold && copy == 0 && i == 0;
            d.endsReply = i + 1 == pieces.size();
            d.endsCut = cut && copy == 0 && d.endsReply;
            d.logged = logged;
            c.output.push_back(std::move(d));
        }
    }
}

void TcpService::EventWithheld(const Connection& c, long long n, const char* action, size_t skip)
{
    // Nothing goes out behind a held reply, and no request is answered before its output went.
    const bool quiet = skip < c.output.size() ? c.output[skip].held : c.input.empty();
    owner_.Event(nlohmann::json { { "event", "withheld" }, { "connection", c.id }, { "n", n }, { "action", action },
                                  { "port", c.peerPort }, { "read", c.bytesRead }, { "sent", c.bytesSent },
                                  { "quiet", quiet } });
}

bool TcpService::Flush(SOCKET s)
{
    for (;;) {
        const auto it = connections_.find(s);
        if (it == connections_.end())
            return false;
        Connection& c = *it->second;
        if (c.output.empty()) {
            // The wait behind a delayed reply does not count towards the age of a request already
            // received in part.
            c.partialSince = GetTickCount();
            return true;
        }
        Delivery& d = c.output.front();
        if (d.held)
            return true;
        if (d.delayMs > 0) {
            // Flush may run again while the delay is pending, and must not start a second timer.
            if (!d.timerArmed) {
                const UINT_PTR timer = nextTimer_++;
                delays_[timer] = s;
                SetTimer(window_, timer, static_cast<UINT>(d.delayMs), nullptr);
                d.timerArmed = true;
            }
            return true;
        }
        // An empty piece, as from a close with nothing kept, skips the send; a partial send counts
        // as a failure, as no remainder is kept.
        if (!d.bytes.empty()
            && send(s, reinterpret_cast<const char*>(d.bytes.data()), static_cast<int>(d.bytes.size()), 0)
                != static_cast<int>(d.bytes.size())) {
            owner_.Log(nlohmann::json { { "connection", c.id }, { "error", "reply not sent" } });
            Drop(s, "");
            return false;
        }
        c.bytesSent += static_cast<long long>(d.bytes.size());
        if (d.endsReply)
            ++replies_;
        // Sent first: the cut reply is on its way before the test's clock may run to the program's time-out.
        if (d.endsCut)
            EventWithheld(c, d.logged, "truncate", 1);
        // Drop frees c and d, so neither may be touched after it.
        if (d.closeAfter) {
            Drop(s, "");
            return false;
        }
        c.output.pop_front();
    }
}

int TcpService::Release()
{
    int released = 0;
    std::vector<SOCKET> sockets;
    // Holds are cleared and sockets collected first, because Flush and Process can erase entries
    // from connections_.
    for (auto& [s, c] : connections_) {
        for (Delivery& d : c->output)
            if (d.held) {
                d.held = false;
                ++released;
            }
        sockets.push_back(s);
    }
    for (const SOCKET s : sockets)
        if (Flush(s))
            Process(*connections_[s]);
    return released;
}

void TcpService::OnTimer(UINT_PTR id)
{
    if (id == kStaleTimer) {
        CheckStale();
        return;
    }
    // SetTimer repeats, so each delay timer is stopped at its first tick.
    KillTimer(window_, id);
    const auto it = delays_.find(id);
    if (it == delays_.end())
        return;
    const SOCKET s = it->second;
    delays_.erase(it);
    const auto c = connections_.find(s);
    if (c == connections_.end() || c->second->output.empty())
        return;
    // A zero delay lets Flush pass the piece; Process then takes up requests that queued behind
    // it.
    c->second->output.front().delayMs = 0;
    if (Flush(s))
        Process(*connections_[s]);
}

void TcpService::CheckStale()
{
    const DWORD now = GetTickCount();
    std::vector<std::pair<SOCKET, int>> stale;
    // Unsigned subtraction survives the tick count's wrap: from 0xFFFFFF00 to 0x700 is 2048 ms,
    // which is stale. A connection with output waiting is exempt, since its input may hold whole
    // requests not yet taken.
    for (const auto& [s, c] : connections_)
        if (c->output.empty() && !c->input.empty() && now - c->partialSince >= kStaleMs)
            stale.emplace_back(s, c->id);
    for (const auto& [s, id] : stale) {
        owner_.Violation(id, "incomplete request older than 2000 ms", Hex(connections_[s]->input));
        Drop(s, "");
    }
}

void TcpService::Drop(SOCKET s, const std::string&)
{
    const auto it = connections_.find(s);
    if (it == connections_.end())
        return;
    closesocket(s);
    connections_.erase(it);
}

} // namespace kelvor
