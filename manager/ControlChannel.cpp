#include "manager/ControlChannel.h"

#include "manager/LineOutput.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

namespace kelvor {
namespace {

DWORD g_windowThread = 0;
std::atomic<bool> g_terminate { false };

DWORD WINAPI ReadStdin(LPVOID)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty() || line == "\r")
            continue;
        ControlCall call;
        call.line = line;
        if (!PostThreadMessage(g_windowThread, kControlMessage, 0, reinterpret_cast<LPARAM>(&call)))
            return 0;
        std::unique_lock lock(call.mutex);
        call.cv.wait(lock, [&] { return call.done; });
        WriteLine(call.answer);
    }
    PostThreadMessage(g_windowThread, WM_QUIT, 0, 0);
    return 0;
}

void OnTerminate(int) { g_terminate = true; }

DWORD WINAPI WatchTermination(LPVOID)
{
    // A signal handler may only set a flag; this thread turns it into a message for the window thread.
    while (!g_terminate)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostThreadMessage(g_windowThread, WM_QUIT, 0, 0);
    return 0;
}

} // namespace

void StartStdinReader(DWORD windowThread)
{
    g_windowThread = windowThread;
    const HANDLE h = CreateThread(nullptr, 0, ReadStdin, nullptr, 0, nullptr);
    if (h)
        CloseHandle(h);
}

void StartTerminationWatch(DWORD windowThread)
{
    g_windowThread = windowThread;
    std::signal(SIGTERM, OnTerminate);
    const HANDLE h = CreateThread(nullptr, 0, WatchTermination, nullptr, 0, nullptr);
    if (h)
        CloseHandle(h);
}

} // namespace kelvor
