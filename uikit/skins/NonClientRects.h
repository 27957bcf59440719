// The rectangles a non-client painter works with, in window coordinates (the window's top-left at 0, 0): the whole
// window and its client area.
#pragma once

#include "afx/Geometry.h"

class CWnd;

struct NonClientRects {
    CRect window;
    CRect client;
};

NonClientRects GetNonClientRects(const CWnd& wnd);
