// The window scroll bars' geometry, painting and mouse tracking, shared by the scroll-bar files and the
// non-client code.
#pragma once

#include "win/nonclient.h"
#include "win/windowimpl.h"

namespace win::sb {

enum class Part { None, Arrow1, PageUp, Thumb, PageDown, Arrow2 };

// One bar in window coordinates: the arrows, the track between them and the thumb on it.
struct BarLayout {
    RECT bar {};
    RECT arrow1 {}; // up or left
    RECT arrow2 {}; // down or right
    RECT track {};
    RECT thumb {};  // empty when the bar is disabled or too short for a thumb
    bool vertical = true;
    bool disabled1 = false; // arrows disabled
    bool disabled2 = false;
};

BarLayout Layout(const ScrollBarState& state, const RECT& bar, bool vertical);
// The thumb at position pos (for tracking): the same layout with the thumb moved.
RECT ThumbAt(const ScrollBarState& state, const BarLayout& layout, int pos);
// The position the thumb's leading edge at offset (pixels from the track's start) stands for.
int PosFromThumbOffset(const ScrollBarState& state, const BarLayout& layout, int offset);
Part PartAt(const BarLayout& layout, POINT windowPoint);

void PaintBar(HDC dc, const BarLayout& layout, Part pushed);
void PaintWindowScrollBars(HWND hwnd, HDC dc, const nc::Geometry& g);
// Repaints one of a window's bars now (SB_HORZ or SB_VERT).
void RedrawWindowScrollBar(HWND hwnd, int bar);

// The tracking loop of a press on a window scroll bar (SC_HSCROLL / SC_VSCROLL), screen point.
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen);

} // namespace win::sb
