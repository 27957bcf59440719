// A loopback peer on a thread of its own, for tests of the socket layer: it listens on 127.0.0.1 (or another
// 127.x address), accepts one connection at a time and answers each request with the next scripted action. Its
// replies can be held until the test releases them, split with a held gap, cut short, or answered by a close or a
// reset. Nothing waits for real time: held parts go out when the test says so.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// True while some peer is withholding a reply (a held or silent action): the socket wait's slices then run on
// virtual time.
bool PeerWithholding();
void SetPeerWithholding(bool withholding);

class LoopbackPeer {
public:
    struct Action {
        enum class Kind { Reply, Split, Held, Silent, CutThenClose, Close, Reset };
        Kind kind = Kind::Reply;
        std::string bytes;
        size_t at = 0; // Split: the first part's length; CutThenClose: how much goes out before the close
    };
    static Action Reply(std::string bytes) { return Action { Action::Kind::Reply, std::move(bytes), 0 }; }
    // The first `at` bytes at once, the rest once the test calls Release().
    static Action Split(std::string bytes, size_t at) { return Action { Action::Kind::Split, std::move(bytes), at }; }
    // The whole reply once the test calls Release(); withholding meanwhile.
    static Action Held(std::string bytes) { return Action { Action::Kind::Held, std::move(bytes), 0 }; }
    // No reply at all; withholding until the next request or the end of the connection (a test that goes on
    // with a prompt exchange says the silence is over with SetPeerWithholding(false)).
    static Action Silent() { return Action { Action::Kind::Silent, {}, 0 }; }
    static Action CutThenClose(std::string bytes, size_t at)
    {
        return Action { Action::Kind::CutThenClose, std::move(bytes), at };
    }
    static Action Close() { return Action { Action::Kind::Close, {}, 0 }; }
    static Action Reset() { return Action { Action::Kind::Reset, {}, 0 }; }

    // Listens on address (dotted, inside 127.0.0.0/8) and an ephemeral port. requestSize > 0 reads whole requests
    // of that size; 0 takes what one receive brings as a request.
    explicit LoopbackPeer(const std::string& address = "127.0.0.1", size_t requestSize = 0);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    unsigned short Port() const { return port_; }
    // Actions for the next requests, in order; with none left the peer echoes "ok:" and the request.
    void Script(Action action);
    // Sends what a held or split action keeps back.
    void Release();
    // Waits (for the peer thread, briefly) until count requests arrived; false when they did not in ten seconds.
    bool WaitForRequests(size_t count);
    std::string Received() const;
    size_t Requests() const;
    size_t Accepted() const;

private:
    void Run();
    void Serve(int client);
    bool WaitForRelease();

    int listener_ = -1;
    int stopPipe_[2] { -1, -1 };
    unsigned short port_ = 0;
    size_t requestSize_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Action> script_;
    std::string received_;
    size_t requests_ = 0;
    size_t accepted_ = 0;
    bool released_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace testsupport
