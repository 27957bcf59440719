#include "manager/ControlChannel.h"

#include "manager/LineOutput.h"

#include <cerrno>
#include <csignal>
#include <iostream>
#include <semaphore.h>

namespace kelvor {
namespace {

DWORD g_windowThread = 0;
// Posted by the SIGTERM handler (sem_post is safe in a handler); the watch thread sleeps on it.
sem_t g_terminate;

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

void OnTerminate(int) { sem_post(&g_terminate); }

DWORD WINAPI WatchTermination(LPVOID)
{
    // A signal handler may only post; this thread turns that into a message for the window thread.
    while (sem_wait(&g_terminate) != 0 && errno == EINTR) {
    }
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
    sem_init(&g_terminate, 0, 0);
    std::signal(SIGTERM, OnTerminate);
    const HANDLE h = CreateThread(nullptr, 0, WatchTermination, nullptr, 0, nullptr);
    if (h)
        CloseHandle(h);
}

} // namespace kelvor
