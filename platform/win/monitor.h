// Monitors: the screen as one or more rectangles of the virtual desktop. The layer has one monitor, the desktop
// itself, with the work area SPI_GETWORKAREA gives; a test may lay out more to see how callers pick one.
#pragma once

#include "win/wintypes.h"

#include <vector>

VELTRANE_DECLARE_HANDLE(HMONITOR);

#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
typedef MONITORINFO* LPMONITORINFO;

// The monitor a rectangle overlaps most; without any overlap, dwFlags decides: null, the primary monitor or the
// monitor nearest to it. An empty rectangle is taken as its top-left point.
HMONITOR MonitorFromRect(const RECT* lprc, DWORD dwFlags);
HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
HMONITOR MonitorFromWindow(HWND hWnd, DWORD dwFlags);
// FALSE (ERROR_INVALID_PARAMETER) for an unknown monitor, a null block or a block smaller than MONITORINFO.
BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi);

namespace win {
// Lays out the monitors as given, the first primary, each with its work area equal to its rectangle. Empty
// rectangles are dropped; an empty list goes back to the one monitor of the desktop.
void SetMonitorsForTesting(const std::vector<RECT>& monitors);
} // namespace win
