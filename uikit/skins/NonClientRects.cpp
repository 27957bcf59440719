/*
 * Takes both rectangles in screen coordinates, then shifts them so that the window's top-left
 * corner becomes the origin.
 */
#include "uikit/skins/NonClientRects.h"

#include "afx/Wnd.h"

NonClientRects GetNonClientRects(const CWnd& wnd)
{
    NonClientRects rects;
    wnd.GetWindowRect(&rects.window);
    wnd.GetClientRect(&rects.client);
    wnd.ClientToScreen(&rects.client);
    rects.client.OffsetRect(-rects.window.left, -rects.window.top);
    // Must come last: it zeroes the corner that the client rectangle is shifted by.
    rects.window.OffsetRect(-rects.window.left, -rects.window.top);
    return rects;
}
