// Pixels as the desktop shows them, for exact comparisons: the composed desktop, or a window's part of it.
#pragma once

#include "display/Raster.h"
#include "win/window.h"

#include <string>

namespace testsupport {

// The composed desktop, or the area of it given in screen coordinates (clipped to the desktop).
display::Raster GrabDesktop(const RECT* area = nullptr);
// What hwnd shows on the desktop: its client area, or its whole window rectangle.
display::Raster GrabWindow(HWND hwnd, bool clientOnly = true);

// A pixel as a COLORREF (0x00BBGGRR); CLR_INVALID-like 0xFFFFFFFF outside.
COLORREF PixelOf(const display::Raster& raster, int x, int y);
COLORREF DesktopPixel(POINT screen);
// A client pixel of hwnd as the desktop shows it.
COLORREF ClientPixel(HWND hwnd, int x, int y);

// Exact comparison; on a difference, where and what (for the failure message).
bool SamePixels(const display::Raster& a, const display::Raster& b, std::string* difference = nullptr);

} // namespace testsupport
