// The cross-process peer: a small program on the layer that the cross-process tests (as xproc_peer) and the
// benchmarks (as their own executable, started with --xproc-peer) run as another process. It owns one hidden
// top-level window (titled by --title, "KELVOR" by default), prints "ready <handle>" once that exists, and answers
// the messages of PeerMessages.h. With --echo-datagrams <path> it is instead a plain datagram echo on a local
// socket, for the benchmarks' baseline.
#pragma once

#include "PeerMessages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace xproc {

namespace peer {

inline HWND g_greeter = nullptr;
inline WPARAM g_port = 2345;

inline LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case kGreet:
        g_greeter = reinterpret_cast<HWND>(wParam);
        PostMessage(g_greeter, kAnswer, g_port, reinterpret_cast<LPARAM>(hwnd));
        return 0;
    case kProbe:
        return static_cast<LRESULT>(wParam * 3) + lParam;
    case kEcho:
        PostMessage(g_greeter, kEchoed, wParam, lParam);
        return 0;
    case kSendBack:
        return SendMessage(g_greeter, kBack, wParam, 0) + 1;
    case kRename:
        return SetWindowText(hwnd, kRenamedTitle);
    case kHold: {
        char line[64];
        return std::fgets(line, sizeof line, stdin) ? 1 : 0;
    }
    case kQuit:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

inline int EchoDatagrams(const char* path)
{
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    if (fd < 0 || std::strlen(path) >= sizeof addr.sun_path)
        return 2;
    std::strcpy(addr.sun_path, path);
    unlink(path);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        char buffer[256];
        sockaddr_un from {};
        socklen_t length = sizeof from;
        const ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 0)
            return 1;
        sendto(fd, buffer, static_cast<size_t>(n), 0, reinterpret_cast<const sockaddr*>(&from), length);
    }
}

} // namespace peer


inline int RunXprocPeer(int argc, char** argv)
{
    // Never outlive the test that started us.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::string title = "KELVOR";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--echo-datagrams")
            return peer::EchoDatagrams(argv[i + 1]);
        if (option == "--title")
            title = argv[i + 1];
        else if (option == "--port")
            peer::g_port = static_cast<WPARAM>(std::strtoul(argv[i + 1], nullptr, 10));
    }
    WNDCLASS wc {};
    wc.lpfnWndProc = peer::PeerProc;
    wc.lpszClassName = kPeerClass;
    if (!RegisterClass(&wc))
        return 2;
    const HWND hwnd = CreateWindowEx(0, kPeerClass, title.c_str(), WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                     nullptr, nullptr, nullptr);
    if (!hwnd)
        return 2;
    std::printf("ready %lx\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd)));
    std::fflush(stdout);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0)
        DispatchMessage(&msg);
    return 0;
}

} // namespace xproc
