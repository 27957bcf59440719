/*
 * Runs a scripted TCP server on one thread, so that a test decides when and how each reply
 * arrives. The test's thread queues actions and calls Release; the peer thread accepts a client in
 * Run and stays in Serve until that connection ends, taking one action a request. The mutex guards
 * the script, counters and flags the two threads share, and changed_ signals both new requests and
 * releases. A pipe wakes the thread out of poll when the peer is destroyed.
 */
#include "support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <atomic>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

// One flag for the whole process, not a count for each peer; atomic because peer threads and the
// test's thread both set it.
std::atomic<int> g_withholding { 0 };

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a closed connection into
// an error instead of a SIGPIPE that would end the test process; the rest of the reply is then
// dropped.
void SendAll(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::send(fd, bytes, length, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

} // namespace

bool PeerWithholding() { return g_withholding.load() > 0; }
void SetPeerWithholding(bool withholding) { g_withholding = withholding ? 1 : 0; }

LoopbackPeer::LoopbackPeer(const std::string& address, size_t requestSize) : requestSize_(requestSize)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1 || (ntohl(a.sin_addr.s_addr) >> 24) != 127)
        throw std::invalid_argument("a loopback peer listens on 127.x only");
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 8) != 0)
        throw std::runtime_error("loopback peer cannot listen");
    // The port was left 0 in bind, so the system chose one; it is read back here.
    socklen_t length = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0)
        throw std::runtime_error("loopback peer pipe");
    // Started last, because Run uses the listener and the pipe at once.
    thread_ = std::thread([this] { Run(); });
}

LoopbackPeer::~LoopbackPeer()
{
    {
        // The thread may be blocked in either of two places: the notification ends a wait in
        // WaitForRelease, the byte in the pipe ends a poll in Run or Serve.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    (void)!::write(stopPipe_[1], "x", 1);
    // Joined before the descriptors are closed, since the thread polls them until it returns.
    thread_.join();
    ::close(listener_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
    // A Silent action may still be in force at this point, and the flag outlives the peer.
    SetPeerWithholding(false);
}

void LoopbackPeer::Script(Action action)
{
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(action));
}

void LoopbackPeer::Release()
{
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

bool LoopbackPeer::WaitForRequests(size_t count)
{
    std::unique_lock lock(mutex_);
    // Counts from the peer's construction, not from the last call. A request is counted before its
    // reply is sent, so a true result does not mean that the reply went out.
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return requests_ >= count; });
}

std::string LoopbackPeer::Received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

size_t LoopbackPeer::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t LoopbackPeer::Accepted() const
{
    std::lock_guard lock(mutex_);
    return accepted_;
}

// True when a release came, false when only the destructor ended the wait. A Release made before
// the wait is remembered and ends it at once; several made before it count as one.
bool LoopbackPeer::WaitForRelease()
{
    SetPeerWithholding(true);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return released_ || stopping_; });
    const bool released = released_;
    // Used up here, so the next held action needs a Release of its own.
    released_ = false;
    lock.unlock();
    SetPeerWithholding(false);
    return released;
}

void LoopbackPeer::Run()
{
    for (;;) {
        pollfd fds[2] { { listener_, POLLIN, 0 }, { stopPipe_[0], POLLIN, 0 } };
        if (::poll(fds, 2, -1) < 0)
            continue;
        // The stop byte is never read, so the pipe stays readable: after Serve has returned
        // because of it, this poll sees it too.
        if (fds[1].revents != 0)
            return;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        {
            std::lock_guard lock(mutex_);
            ++accepted_;
        }
        Serve(client);
    }
}

void LoopbackPeer::Serve(int client)
{
    bool open = true;
    while (open) {
        std::string request;
        char buffer[4096];
        while (request.empty() || request.size() < requestSize_) {
            pollfd fds[2] { { client, POLLIN, 0 }, { stopPipe_[0], POLLIN, 0 } };
            if (::poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents != 0) {
                ::close(client);
                return;
            }
            // Never asks for more than the current request lacks, so bytes of a following one stay
            // in the socket. With a request size of 10000 the receives ask for at most 4096, 4096
            // and 1808 bytes when each is filled.
            const size_t want = requestSize_ > 0 ? requestSize_ - request.size() : sizeof buffer;
            const ssize_t n = ::recv(client, buffer, want < sizeof buffer ? want : sizeof buffer, 0);
            if (n <= 0) {
                ::close(client);
                return;
            }
            request.append(buffer, static_cast<size_t>(n));
        }
        // A new request ends the silence kept over the last one.
        SetPeerWithholding(false);
        Action action;
        // Needed because a default Action is itself a valid one, an empty Reply, and so cannot
        // show that the script was empty.
        bool scripted = false;
        {
            std::lock_guard lock(mutex_);
            received_ += request;
            ++requests_;
            if (!script_.empty()) {
                action = std::move(script_.front());
                script_.pop_front();
                scripted = true;
            }
        }
        changed_.notify_all();
        if (!scripted)
            action = Reply("ok:" + request);
        switch (action.kind) {
        case Action::Kind::Reply: SendAll(client, action.bytes.data(), action.bytes.size()); break;
        case Action::Kind::Split:
            SendAll(client, action.bytes.data(), std::min(action.at, action.bytes.size()));
            // The wait comes first in the condition, so a release is awaited and used up even when
            // the first part was the whole reply. "abcdef" split at 2 sends "ab", then "cdef".
            if (WaitForRelease() && action.at < action.bytes.size())
                SendAll(client, action.bytes.data() + action.at, action.bytes.size() - action.at);
            break;
        case Action::Kind::Held:
            if (WaitForRelease())
                SendAll(client, action.bytes.data(), action.bytes.size());
            break;
        case Action::Kind::Silent:
            SetPeerWithholding(true);
            break;
        case Action::Kind::CutThenClose:
            SendAll(client, action.bytes.data(), std::min(action.at, action.bytes.size()));
            open = false;
            break;
        case Action::Kind::Close: open = false; break;
        case Action::Kind::Reset: {
            // Lingering on with a time of zero makes the close below send a reset instead of an
            // orderly end.
            const linger abortive { 1, 0 };
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
            open = false;
            break;
        }
        }
    }
    SetPeerWithholding(false);
    ::close(client);
}

} // namespace testsupport
