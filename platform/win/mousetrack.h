// Mouse-leave tracking (TrackMouseEvent): WM_MOUSELEAVE is posted once when the pointer leaves the tracked window's
// client area, or at once when it is not there when asked; after it the window asks again.
#pragma once

#include "win/window.h"

#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_NONCLIENT 0x00000010
#define TME_QUERY 0x40000000
#define TME_CANCEL 0x80000000
#define HOVER_DEFAULT 0xFFFFFFFF

struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
typedef TRACKMOUSEEVENT* LPTRACKMOUSEEVENT;

// TME_LEAVE (with TME_CANCEL to stop, TME_QUERY to read the request back); FALSE for a bad size or window.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);
inline BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) { return TrackMouseEvent(lpEventTrack); }

namespace win {

// The input layer calls this for every pointer movement (also while a window holds the capture).
void CheckMouseLeave(POINT screen);

} // namespace win
