// Top-level windows across the processes of a group: the peer program (tests/support/xproc) runs as another process
// of the test's group, is found by title, greeted with the frame's handle and answers it; sends return results in
// both directions; dead peers, other groups, pointer-carrying messages and hostile datagrams are handled soundly.
#include "WindowTestSupport.h"

#include "support/ChildProcess.h"
#include "support/Harness.h"
#include "support/xproc/PeerMessages.h"
#include "win/crossprocessinternal.h"
#include "win/windowimpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace wintest;
using testsupport::ChildProcess;
using testsupport::PumpUntil;

namespace {

class CrossProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_ = Make("frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
        Rec().handlers["frame"] = [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
            if (msg == xproc::kAnswer || msg == xproc::kEchoed || msg == WM_USER + 300)
                received_.push_back({ msg, wParam, lParam });
            if (msg == xproc::kBack)
                *result = static_cast<LRESULT>(wParam * 10);
            return msg == xproc::kAnswer || msg == xproc::kEchoed || msg == xproc::kBack || msg == WM_USER + 300;
        };
    }

    // Starts a peer (in the test's group, or in the group of another home) and returns its window.
    HWND StartPeer(ChildProcess& peer, const std::vector<std::string>& args = {}, const std::string& home = "")
    {
        std::vector<std::string> env { "VELTRANE_DISPLAY=none" };
        if (!home.empty())
            env.push_back("VELTRANE_HOME=" + home);
        if (!peer.Start(testsupport::XprocPeerPath(), args, env))
            return nullptr;
        const std::string line = peer.ReadLine();
        if (line.rfind("ready ", 0) != 0)
            return nullptr;
        return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoul(line.substr(6), nullptr, 16)));
    }

    void Greet(HWND peerWindow)
    {
        ASSERT_TRUE(PostMessage(peerWindow, xproc::kGreet, reinterpret_cast<WPARAM>(frame_), 0));
        ASSERT_TRUE(PumpUntil([&] { return Count(xproc::kAnswer) == 1; }));
    }

    size_t Count(UINT msg) const
    {
        size_t n = 0;
        for (const Received& r : received_)
            n += r.msg == msg;
        return n;
    }

    struct Received {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    HWND frame_ = nullptr;
    std::vector<Received> received_;
};

TEST_F(CrossProcess, PeerIsFoundGreetedWithTheFrameHandleAndAnswers)
{
    ChildProcess peer;
    const HWND kelvor = StartPeer(peer, { "--port", "4711" });
    ASSERT_NE(kelvor, nullptr);
    EXPECT_EQ(FindWindow(nullptr, "kelvor"), kelvor) << "title compared without case";
    EXPECT_EQ(FindWindow("XPROCPEER", nullptr), kelvor);
    EXPECT_EQ(FindWindowEx(nullptr, nullptr, "xprocpeer", "KeLvOr"), kelvor);
    EXPECT_EQ(FindWindow(nullptr, "frame"), frame_) << "this process is searched first";
    EXPECT_EQ(FindWindowEx(nullptr, kelvor, nullptr, "KELVOR"), nullptr) << "nothing after the last window";
    EXPECT_TRUE(IsWindow(kelvor));
    char title[16] = {};
    EXPECT_EQ(GetWindowText(kelvor, title, sizeof title), 6);
    EXPECT_STREQ(title, "KELVOR");
    EXPECT_EQ(GetWindowText(kelvor, title, 4), 3);
    EXPECT_STREQ(title, "KEL");
    EXPECT_EQ(GetWindowTextLength(kelvor), 6);
    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(kelvor, &pid), 0u);
    EXPECT_EQ(pid, static_cast<DWORD>(peer.Pid()));

    Greet(kelvor);
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].wParam, 4711u) << "the peer's port";
    EXPECT_EQ(received_[0].lParam, reinterpret_cast<LPARAM>(kelvor));
}

TEST_F(CrossProcess, SendsReturnResultsInBothDirections)
{
    ChildProcess peer;
    const HWND kelvor = StartPeer(peer);
    ASSERT_NE(kelvor, nullptr);
    EXPECT_EQ(SendMessage(kelvor, xproc::kProbe, 5, 2), 17);
    DWORD_PTR result = 0;
    EXPECT_EQ(SendMessageTimeout(kelvor, xproc::kProbe, 1, -4, SMTO_NORMAL, 5000, &result), 1);
    EXPECT_EQ(static_cast<LRESULT>(result), -1) << "lParam keeps its sign";
    Greet(kelvor);
    // The peer sends back to the frame while the frame's thread waits for it.
    EXPECT_EQ(SendMessage(kelvor, xproc::kSendBack, 7, 0), 71);
}

TEST_F(CrossProcess, PostsArriveInTheOrderSent)
{
    ChildProcess peer;
    const HWND kelvor = StartPeer(peer);
    ASSERT_NE(kelvor, nullptr);
    Greet(kelvor);
    constexpr int kCount = 300; // far more than a local socket queues before the peer reads
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(PostMessage(kelvor, xproc::kEcho, static_cast<WPARAM>(i), -i));
    ASSERT_TRUE(PumpUntil([&] { return Count(xproc::kEchoed) == kCount; }));
    int expected = 0;
    for (const Received& r : received_) {
        if (r.msg != xproc::kEchoed)
            continue;
        EXPECT_EQ(r.wParam, static_cast<WPARAM>(expected));
        EXPECT_EQ(r.lParam, -expected);
        ++expected;
    }
}

TEST_F(CrossProcess, RenameAndDestructionAreSeenByTheGroup)
{
    ChildProcess peer;
    const HWND kelvor = StartPeer(peer);
    ASSERT_NE(kelvor, nullptr);
    EXPECT_EQ(SendMessage(kelvor, xproc::kRename, 0, 0), TRUE);
    EXPECT_EQ(FindWindow(nullptr, "KELVOR"), nullptr);
    EXPECT_EQ(FindWindow(nullptr, "kelvor-renamed"), kelvor);
    ASSERT_TRUE(PostMessage(kelvor, xproc::kQuit, 0, 0));
    EXPECT_EQ(peer.ReadLine(), "") << "the peer ends once its window is gone";
    EXPECT_FALSE(IsWindow(kelvor));
    EXPECT_EQ(FindWindow(nullptr, "kelvor-renamed"), nullptr);
}

TEST_F(CrossProcess, KilledPeerIsGoneAndItsEntriesCleaned)
{
    ChildProcess peer;
    const HWND kelvor = StartPeer(peer);
    ASSERT_NE(kelvor, nullptr);
    const std::string list = win::SlotPath(win::GroupFolder(), win::SlotOfHandle(kelvor), ".windows");
    ASSERT_TRUE(std::filesystem::exists(list));
    peer.Kill();
    SetLastError(0);
    EXPECT_EQ(SendMessage(kelvor, xproc::kProbe, 1, 1), 0) << "at once, not after a wait";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(FindWindow(nullptr, "KELVOR"), nullptr);
    EXPECT_FALSE(IsWindow(kelvor));
    EXPECT_FALSE(PostMessage(kelvor, xproc::kEcho, 0, 0));
    char title[8] = "x";
    EXPECT_EQ(GetWindowText(kelvor, title, sizeof title), 0);
    EXPECT_FALSE(std::filesystem::exists(list)) << "the dead process's list is removed";
}

TEST_F(CrossProcess, EntriesOfADeadProcessAreIgnored)
{
    // A slot whose holder died without cleaning up: its lock is free, its list still names a window.
    const std::string folder = win::GroupFolder();
    const unsigned slot = 40;
    const uintptr_t value = win::kWindowValueBase | (uintptr_t(slot) << win::kSlotShift) | (7u << 2);
    { std::ofstream(win::SlotPath(folder, slot, ".lock")) << "9\n"; }
    {
        std::ofstream(win::SlotPath(folder, slot, ".windows"))
            << "veltrane-windows 1\n99999\n" << std::hex << value << "\t5\tXprocPeer\tKELVOR\n";
    }
    EXPECT_EQ(FindWindow(nullptr, "KELVOR"), nullptr);
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(value)));
    EXPECT_FALSE(std::filesystem::exists(win::SlotPath(folder, slot, ".windows")));
}

TEST_F(CrossProcess, TwoGroupsDoNotSeeEachOther)
{
    const std::string otherHome = testsupport::Folders().root + "/other-home";
    std::filesystem::create_directories(otherHome);
    ChildProcess stranger;
    const HWND strangerWindow = StartPeer(stranger, { "--title", "KELVOR" }, otherHome);
    ASSERT_NE(strangerWindow, nullptr);
    // Its handle means nothing here: the other group numbers its slots and windows on its own.
    EXPECT_EQ(FindWindow(nullptr, "KELVOR"), nullptr);
    EXPECT_EQ(FindWindow(xproc::kPeerClass, nullptr), nullptr);

    ChildProcess member;
    const HWND memberWindow = StartPeer(member);
    ASSERT_NE(memberWindow, nullptr);
    EXPECT_EQ(FindWindow(nullptr, "KELVOR"), memberWindow);
}

// A process that moves to another group keeps its windows from the first one, under values that carry the slot it
// held there. When a member of the new group holds that slot and its serials run where the kept ones ran, the
// member's window and a kept one share a value: the value names the member's window.
TEST_F(CrossProcess, AWindowKeptFromAnEarlierGroupNeverNamesAPeersWindow)
{
    std::vector<HWND> kept;
    for (int i = 0; i < 4; ++i)
        kept.push_back(Make("kept", WS_OVERLAPPED, 0, 0, 40, 40));
    const unsigned slot = win::SlotOfHandle(frame_);
    ASSERT_NE(slot, 0u);
    for (HWND w : kept)
        ASSERT_EQ(win::SlotOfHandle(w), slot);
    const uintptr_t firstSerial = (reinterpret_cast<uintptr_t>(kept[0]) >> 2) & (win::kSerialLimit - 1);

    // The next group: its lower slots held, so the peer takes this process's slot, whose serials start at the
    // first kept window's.
    const std::string home = testsupport::Folders().root + "/next-home";
    const std::string folder = home + "/run";
    std::filesystem::create_directories(folder);
    // Holds the slots of a folder other than those from..to (as a live member would), for the next joins.
    std::vector<int> held;
    const auto holdSlotsBut = [&held](const std::string& where, unsigned from, unsigned to) {
        for (unsigned s = 1; s <= win::kMaxSlot; ++s) {
            if (s >= from && s <= to)
                continue;
            const int fd = open(win::SlotPath(where, s, ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0)
                held.push_back(fd);
            else if (fd >= 0)
                close(fd);
        }
    };
    const auto release = [&held] {
        for (int fd : held)
            close(fd);
        held.clear();
    };
    holdSlotsBut(folder, slot, win::kMaxSlot);
    { std::ofstream(win::SlotPath(folder, slot, ".lock")) << firstSerial << "\n"; }
    const std::string previousHome = std::getenv("VELTRANE_HOME");
    setenv("VELTRANE_HOME", home.c_str(), 1);
    ChildProcess peer;
    const HWND kelvor = StartPeer(peer, {}, home);
    ASSERT_NE(kelvor, nullptr);
    EXPECT_NE(std::find(kept.begin(), kept.end(), kelvor), kept.end()) << "the values meet";

    // This process joins the next group with a window of its own; the shared value reaches the peer alone.
    const HWND frame = Make("frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
    EXPECT_NE(win::SlotOfHandle(frame), slot);
    EXPECT_EQ(FindWindow(nullptr, "KELVOR"), kelvor);
    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(kelvor, &pid), 0u);
    EXPECT_EQ(pid, static_cast<DWORD>(peer.Pid()));
    EXPECT_EQ(SendMessage(kelvor, xproc::kProbe, 5, 2), 17);
    ASSERT_TRUE(PostMessage(kelvor, xproc::kGreet, reinterpret_cast<WPARAM>(frame), 0));
    ASSERT_TRUE(PumpUntil([&] { return Count(xproc::kAnswer) == 1; }));
    EXPECT_EQ(received_.back().lParam, reinterpret_cast<LPARAM>(kelvor));
    for (HWND w : kept)
        EXPECT_EQ(win::FindWindowRecord(w), nullptr) << "a kept window's value is a peer's slot now";
    EXPECT_TRUE(DestroyWindow(frame));

    ASSERT_TRUE(PostMessage(kelvor, xproc::kQuit, 0, 0));
    EXPECT_EQ(peer.ReadLine(), "");
    release();

    // Back in the first group, in the slot the kept windows carry, they are this process's own again.
    setenv("VELTRANE_HOME", previousHome.c_str(), 1);
    holdSlotsBut(win::GroupFolder(), slot, slot);
    const HWND back = Make("back", WS_OVERLAPPED, 0, 0, 40, 40);
    release();
    EXPECT_EQ(win::SlotOfHandle(back), slot);
    for (HWND w : kept)
        EXPECT_TRUE(DestroyWindow(w));
}

TEST_F(CrossProcess, PointerCarryingMessagesAreRefused)
{
    ChildProcess peer;
    const HWND kelvor = StartPeer(peer);
    ASSERT_NE(kelvor, nullptr);
    char buffer[16] = "new title";
    for (const UINT msg : { UINT(WM_SETTEXT), UINT(WM_GETTEXT), UINT(WM_COPYDATA), UINT(WM_NOTIFY),
                            UINT(WM_WINDOWPOSCHANGED), UINT(WM_DRAWITEM) }) {
        SetLastError(0);
        EXPECT_EQ(SendMessage(kelvor, msg, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 0) << msg;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << msg;
        SetLastError(0);
        EXPECT_FALSE(PostMessage(kelvor, msg, sizeof buffer, reinterpret_cast<LPARAM>(buffer))) << msg;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << msg;
        DWORD_PTR result = 0;
        EXPECT_EQ(SendMessageTimeout(kelvor, msg, 0, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL, 1000, &result), 0);
    }
    char title[16] = {};
    GetWindowText(kelvor, title, sizeof title);
    EXPECT_STREQ(title, "KELVOR");
    EXPECT_EQ(SendMessage(kelvor, WM_NULL, 0, 0), 0) << "integer-only system messages do cross";
    EXPECT_EQ(SendMessage(kelvor, xproc::kProbe, 1, 0), 3);
}

int DatagramSocket() { return socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0); }

void SendRaw(int fd, const std::string& path, const void* bytes, size_t size)
{
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    for (;;) {
        const ssize_t n = sendto(fd, bytes, size, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        if (n >= 0 || errno != EAGAIN) {
            EXPECT_EQ(n, static_cast<ssize_t>(size));
            return;
        }
        win::WaitForOtherThreads(10); // the queue is full: let this thread read its own socket
    }
}

win::CrossProcessDatagram Datagram(HWND target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    win::CrossProcessDatagram d;
    d.magic = win::kDatagramMagic;
    d.version = win::kDatagramVersion;
    d.kind = static_cast<uint16_t>(win::DatagramKind::Post);
    d.token = win::GroupToken(win::GroupFolder());
    d.targetSlot = win::SlotOfHandle(target);
    d.hwnd = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(target));
    d.message = msg;
    d.wParam = wParam;
    d.lParam = lParam;
    return d;
}

TEST_F(CrossProcess, MalformedAndForeignDatagramsAreDropped)
{
    ChildProcess peer;
    const HWND kelvor = StartPeer(peer);
    ASSERT_NE(kelvor, nullptr);
    Greet(kelvor);
    const int fd = DatagramSocket();
    ASSERT_GE(fd, 0);
    // Each of these, sent to the peer's socket and to ours, must be dropped unread.
    std::vector<std::pair<std::string, std::string>> bad;
    auto add = [&](const std::string& name, win::CrossProcessDatagram d) {
        bad.emplace_back(name, std::string(reinterpret_cast<const char*>(&d), sizeof d));
    };
    bad.emplace_back("short", std::string("abc"));
    bad.emplace_back("oversize", std::string(200, 'x'));
    for (HWND target : { kelvor, frame_ }) {
        const UINT probe = WM_USER + 300;
        auto wrongMagic = Datagram(target, probe, 1, 0);
        wrongMagic.magic ^= 1;
        add("magic", wrongMagic);
        auto otherGroup = Datagram(target, probe, 2, 0);
        otherGroup.token ^= 0x10;
        add("token", otherGroup);
        auto answer = Datagram(target, probe, 3, 0);
        answer.kind = static_cast<uint16_t>(win::DatagramKind::Answer);
        add("answer", answer);
        auto unknownKind = Datagram(target, probe, 4, 0);
        unknownKind.kind = 99;
        add("kind", unknownKind);
        auto wrongSlot = Datagram(target, probe, 5, 0);
        wrongSlot.targetSlot ^= 1;
        add("slot", wrongSlot);
        add("pointer", Datagram(target, WM_SETTEXT, 0, 0x1234)); // would crash the receiver if delivered
        add("desktop", Datagram(reinterpret_cast<HWND>(uintptr_t(target) + 4000), probe, 6, 0));
    }
    const std::string folder = win::GroupFolder();
    for (HWND target : { kelvor, frame_ }) {
        const std::string path = win::SlotPath(folder, win::SlotOfHandle(target), ".sock");
        for (const auto& [name, bytes] : bad)
            SendRaw(fd, path, bytes.data(), bytes.size());
        // A well-formed one after them still arrives: the drops above are the checks, not a broken format.
        auto good = Datagram(target, target == frame_ ? WM_USER + 300 : xproc::kEcho, 42, 0);
        SendRaw(fd, path, &good, sizeof good);
    }
    close(fd);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_USER + 300) >= 1 && Count(xproc::kEchoed) >= 1; }));
    EXPECT_EQ(SendMessage(kelvor, xproc::kProbe, 2, 0), 6) << "the peer lives and still answers";
    testsupport::Pump();
    ASSERT_EQ(Count(WM_USER + 300), 1u);
    ASSERT_EQ(Count(xproc::kEchoed), 1u);
    for (const Received& r : received_) {
        if (r.msg != xproc::kAnswer) {
            EXPECT_EQ(r.wParam, 42u);
        }
    }
    char title[16] = {};
    GetWindowText(kelvor, title, sizeof title);
    EXPECT_STREQ(title, "KELVOR");
}

TEST_F(CrossProcess, SendTimeoutToAPeerThatHoldsFailsAndLaterSendsWork)
{
    ChildProcess peer;
    const HWND kelvor = StartPeer(peer);
    ASSERT_NE(kelvor, nullptr);
    DWORD_PTR result = 7;
    SetLastError(0);
    EXPECT_EQ(SendMessageTimeout(kelvor, xproc::kHold, 0, 0, SMTO_NORMAL, 30, &result), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    ASSERT_TRUE(peer.WriteLine("go"));
    EXPECT_EQ(SendMessage(kelvor, xproc::kProbe, 3, 1), 10) << "the late answer of the held send is not taken for this one";
}

} // namespace
