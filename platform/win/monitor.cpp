/*
 * Answers which monitor a point, rectangle or window belongs to, and what area that monitor
 * covers. Each query builds a fresh monitor list, either from the test layout or from the desktop
 * size and work area. The three lookups end in Pick, which tries overlap first and then the
 * caller's flag. A handle is only a position in that list, so GetMonitorInfo checks it against the
 * list as it stands at that moment.
 */
#include "win/monitor.h"

#include "win/errors.h"
#include "win/rect.h"
#include "win/sysparamsinfo.h"
#include "win/window.h"
#include "win/windowimpl.h"

#include <climits>
#include <cstdint>
#include <mutex>

namespace {

std::mutex g_lock;
std::vector<RECT> g_testMonitors; // empty: the desktop is the one monitor

struct Monitor {
    RECT rcMonitor;
    RECT rcWork;
};

// Never returns an empty list, which Pick relies on when it falls back to the first or nearest
// monitor. The layout is copied under the lock, and the lock is released before the desktop is
// queried.
std::vector<Monitor> Monitors()
{
    std::vector<RECT> layout;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        layout = g_testMonitors;
    }
    std::vector<Monitor> monitors;
    if (layout.empty()) {
        const SIZE size = win::DesktopSize();
        RECT work { 0, 0, size.cx, size.cy };
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        monitors.push_back({ RECT { 0, 0, size.cx, size.cy }, work });
    } else {
        for (const RECT& r : layout)
            monitors.push_back({ r, r });
    }
    return monitors;
}

// Handles are the monitor's index plus one.
HMONITOR HandleOf(size_t index) { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index + 1)); }

// Gives the squared gap, which orders monitors as the true distance would. Right and bottom edges
// are exclusive, hence the + 1: a target ending at 90 beside a monitor starting at 100 has dx 11,
// and one that merely touches has dx 1, not 0.
long long Distance(const RECT& r, const RECT& target)
{
    // The gap between two rectangles along each axis (0 where they overlap along it).
    const long long dx = target.right <= r.left ? r.left - target.right + 1 : target.left >= r.right ? target.left - r.right + 1 : 0;
    const long long dy = target.bottom <= r.top ? r.top - target.bottom + 1 : target.top >= r.bottom ? target.top - r.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

HMONITOR Pick(RECT target, DWORD dwFlags)
{
    if (target.right <= target.left || target.bottom <= target.top) {
        target.right = target.left + 1;
        target.bottom = target.top + 1;
    }
    const std::vector<Monitor> monitors = Monitors();
    long long bestArea = 0;
    size_t best = SIZE_MAX;
    for (size_t i = 0; i < monitors.size(); ++i) {
        RECT overlap {};
        if (::IntersectRect(&overlap, &monitors[i].rcMonitor, &target)) {
            const long long area = static_cast<long long>(overlap.right - overlap.left) * (overlap.bottom - overlap.top);
            // The strict comparison leaves a tie with the monitor listed first.
            if (area > bestArea) {
                bestArea = area;
                best = i;
            }
        }
    }
    if (best != SIZE_MAX)
        return HandleOf(best);
    if (dwFlags == MONITOR_DEFAULTTOPRIMARY)
        return HandleOf(0);
    if (dwFlags != MONITOR_DEFAULTTONEAREST)
        return nullptr;
    long long bestDistance = LLONG_MAX;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const long long d = Distance(monitors[i].rcMonitor, target);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return HandleOf(best);
}

} // namespace

HMONITOR MonitorFromRect(const RECT* lprc, DWORD dwFlags)
{
    if (lprc == nullptr) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Pick(*lprc, dwFlags);
}

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags) { return Pick(RECT { pt.x, pt.y, pt.x + 1, pt.y + 1 }, dwFlags); }

// A window whose rectangle cannot be read gets the primary monitor, even for
// MONITOR_DEFAULTTONEAREST, as there is no position to measure from.
HMONITOR MonitorFromWindow(HWND hWnd, DWORD dwFlags)
{
    RECT rect {};
    if (!::GetWindowRect(hWnd, &rect))
        return dwFlags == MONITOR_DEFAULTTONULL ? nullptr : HandleOf(0);
    return Pick(rect, dwFlags);
}

BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi)
{
    const std::vector<Monitor> monitors = Monitors();
    const auto index = reinterpret_cast<uintptr_t>(hMonitor);
    if (lpmi == nullptr || lpmi->cbSize < sizeof(MONITORINFO) || index == 0 || index > monitors.size()) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    lpmi->rcMonitor = monitors[index - 1].rcMonitor;
    lpmi->rcWork = monitors[index - 1].rcWork;
    lpmi->dwFlags = index == 1 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

namespace win {

// Handles obtained before this call may name another monitor afterwards, or none, because they are
// positions in the list.
void SetMonitorsForTesting(const std::vector<RECT>& monitors)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_testMonitors.clear();
    for (const RECT& r : monitors)
        if (r.right > r.left && r.bottom > r.top)
            g_testMonitors.push_back(r);
}

} // namespace win
