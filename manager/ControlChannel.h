// The control channel: JSON lines on standard input, each answered by one line on standard output. The reader runs
// on a thread of its own and hands each line to the window thread, waiting for the answer, so the simulation is
// touched by one thread only.
#pragma once

#include "win/win32.h"

#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace kelvor {

// Posted to the window thread with lParam a ControlCall*; hwnd null.
constexpr UINT kControlMessage = WM_APP + 1;

struct ControlCall {
    std::string line;
    nlohmann::json answer;
    bool done = false;
    std::mutex mutex;
    std::condition_variable cv;

    void Answer(nlohmann::json a)
    {
        std::lock_guard lock(mutex);
        answer = std::move(a);
        done = true;
        cv.notify_all();
    }
};

// Starts the reader of standard input for the thread windowThread; at the end of input it posts WM_QUIT.
void StartStdinReader(DWORD windowThread);
// SIGTERM ends the loop of windowThread as "quit" does.
void StartTerminationWatch(DWORD windowThread);

} // namespace kelvor
