#include "win/mousetrack.h"

#include "win/errors.h"
#include "win/input.h"

namespace {

// One tracked window, as the pointer is in one place.
struct LeaveTrack {
    HWND hwnd = nullptr;
};

LeaveTrack& Track()
{
    static LeaveTrack* const track = new LeaveTrack;
    return *track;
}

bool InClient(HWND hwnd, POINT screen)
{
    RECT client {};
    if (!IsWindowVisible(hwnd) || !GetClientRect(hwnd, &client))
        return false;
    ScreenToClient(hwnd, &screen);
    return PtInRect(&client, screen) != FALSE;
}

// The pointer is over the window itself (not a window above it, nor a child of it).
bool Over(HWND hwnd, POINT screen)
{
    return InClient(hwnd, screen) && WindowFromPoint(screen) == hwnd;
}

void Leave(LeaveTrack& track)
{
    const HWND hwnd = track.hwnd;
    track.hwnd = nullptr;
    if (IsWindow(hwnd))
        PostMessage(hwnd, WM_MOUSELEAVE, 0, 0);
}

} // namespace

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack)
{
    if (!lpEventTrack || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LeaveTrack& track = Track();
    if (lpEventTrack->dwFlags & TME_QUERY) {
        lpEventTrack->dwFlags = track.hwnd ? TME_LEAVE : 0;
        lpEventTrack->hwndTrack = track.hwnd;
        return TRUE;
    }
    if (!IsWindow(lpEventTrack->hwndTrack)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!(lpEventTrack->dwFlags & TME_LEAVE))
        return TRUE;
    if (lpEventTrack->dwFlags & TME_CANCEL) {
        if (track.hwnd == lpEventTrack->hwndTrack)
            track.hwnd = nullptr;
        return TRUE;
    }
    POINT pt {};
    GetCursorPos(&pt);
    track.hwnd = lpEventTrack->hwndTrack;
    // Not over the window now: it has left already.
    if (!Over(track.hwnd, pt))
        Leave(track);
    return TRUE;
}

namespace win {

void CheckMouseLeave(POINT screen)
{
    LeaveTrack& track = Track();
    if (track.hwnd && (!IsWindow(track.hwnd) || !Over(track.hwnd, screen)))
        Leave(track);
}

} // namespace win
