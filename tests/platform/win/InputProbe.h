// A window class for the input, non-client and desktop tests: its procedure records the messages a test asks for
// and runs per-window handlers before the default processing.
#pragma once

#include "support/Input.h"
#include "support/Pump.h"
#include "win/win32.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace inputtest {

struct Msg {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

struct Probe {
    std::vector<Msg> log;
    std::set<UINT> record;
    // A missing window, an empty function or a handler that returns nullopt all lead to
    // DefWindowProc; a returned value, even 0, ends the processing there.
    std::map<HWND, Handler> handlers;

    // Swapping leaves the log empty, so two calls in a row split the messages by when they
    // arrived. The set of recorded messages and the handlers stay as they are.
    std::vector<Msg> Take()
    {
        std::vector<Msg> out;
        out.swap(log);
        return out;
    }
};

inline Probe& P()
{
    static Probe probe;
    return probe;
}

inline LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Probe& p = P();
    // Logged before the handler runs, so a message shows up even when its handler answers it, and
    // ahead of anything the handler itself sets off.
    if (p.record.count(msg))
        p.log.push_back(Msg { hwnd, msg, wParam, lParam });
    // The handler is called in place inside the map, so it must not erase or replace its own entry
    // while it runs.
    if (const auto it = p.handlers.find(hwnd); it != p.handlers.end() && it->second)
        if (const std::optional<LRESULT> result = it->second(hwnd, msg, wParam, lParam))
            return *result;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// "ProbeDbl" has CS_DBLCLKS, "ProbePlain" has not; both have a white background and the arrow cursor.
inline const char* ProbeClass(bool doubleClicks)
{
    static bool registered = false;
    if (!registered) {
        for (const bool dbl : { true, false }) {
            WNDCLASS wc {};
            wc.style = dbl ? CS_DBLCLKS : 0;
            wc.lpfnWndProc = ProbeProc;
            wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
            wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
            wc.lpszClassName = dbl ? "ProbeDbl" : "ProbePlain";
            RegisterClass(&wc);
        }
        registered = true;
    }
    return doubleClicks ? "ProbeDbl" : "ProbePlain";
}

inline HWND Make(DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr, bool doubleClicks = true,
    DWORD exStyle = 0, int id = 0)
{
    // The id travels in the menu parameter, which Windows reads as a control id only for WS_CHILD
    // windows.
    HWND hwnd = CreateWindowEx(exStyle, ProbeClass(doubleClicks), "probe", style, x, y, cx, cy, parent,
        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
}

// A null hwnd keeps the messages of all windows, in arrival order.
inline std::vector<UINT> MessagesOf(const std::vector<Msg>& log, HWND hwnd = nullptr)
{
    std::vector<UINT> out;
    for (const Msg& m : log)
        if (!hwnd || m.hwnd == hwnd)
            out.push_back(m.message);
    return out;
}

inline std::string Names(const std::vector<UINT>& messages)
{
    std::string out;
    for (const UINT m : messages)
        out += (out.empty() ? "" : " ") + testsupport::MessageName(m);
    return out;
}

// The assertion returns from this helper only: the calling test is marked failed but carries on
// with its next line.
inline void Pump() { ASSERT_TRUE(testsupport::Pump()) << testsupport::TraceTail(); }

} // namespace inputtest
