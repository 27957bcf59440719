/*
 * Copies pixels out of the composed desktop raster and compares rasters. Window grabs work out a
 * screen rectangle and go through GrabDesktop, so they show whatever covers the window as well.
 * When there is no desktop or no window rectangle, the grabs return a default raster.
 */
#include "support/PixelGrab.h"

#include "win/windowimpl.h"

#include <cstdio>

namespace testsupport {

display::Raster GrabDesktop(const RECT* area)
{
    const auto desktop = win::DesktopRaster();
    if (!desktop)
        return {};
    if (!area)
        return *desktop;
    // Pixel (0, 0) of the result is the clipped corner: on a desktop starting at 0, an area from x
    // -10 to 50 gives 50 columns starting at screen x 0.
    const display::RasterRect r = display::Intersect(display::RasterRect { area->left, area->top, area->right, area->bottom },
        desktop->Bounds());
    display::Raster out(r.Width(), r.Height());
    if (!r.IsEmpty())
        display::CopyRect(out, 0, 0, *desktop, r.left, r.top, r.Width(), r.Height());
    return out;
}

display::Raster GrabWindow(HWND hwnd, bool clientOnly)
{
    RECT r {};
    if (clientOnly) {
        if (!GetClientRect(hwnd, &r))
            return {};
        // A RECT is laid out as two POINTs, so both corners are mapped to the screen in one call.
        MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    } else if (!GetWindowRect(hwnd, &r)) {
        return {};
    }
    return GrabDesktop(&r);
}

COLORREF PixelOf(const display::Raster& raster, int x, int y)
{
    if (!raster.Contains(x, y))
        return 0xFFFFFFFF;
    const uint32_t p = raster.At(x, y);
    return RGB(static_cast<BYTE>(display::RedOf(p)), static_cast<BYTE>(display::GreenOf(p)),
        static_cast<BYTE>(display::BlueOf(p)));
}

COLORREF DesktopPixel(POINT screen)
{
    const auto desktop = win::DesktopRaster();
    return desktop ? PixelOf(*desktop, screen.x, screen.y) : 0xFFFFFFFF;
}

COLORREF ClientPixel(HWND hwnd, int x, int y)
{
    POINT p { x, y };
    ClientToScreen(hwnd, &p);
    return DesktopPixel(p);
}

// The mask leaves out alpha, so 0xFF102030 equals 0x00102030. The scan goes row by row and stops
// at the first mismatch; difference is left untouched when the rasters match.
bool SamePixels(const display::Raster& a, const display::Raster& b, std::string* difference)
{
    char text[160];
    if (a.width != b.width || a.height != b.height) {
        if (difference) {
            std::snprintf(text, sizeof text, "sizes differ: %dx%d against %dx%d", a.width, a.height, b.width, b.height);
            *difference = text;
        }
        return false;
    }
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if ((a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF)) {
                if (difference) {
                    std::snprintf(text, sizeof text, "first difference at (%d, %d): %06X against %06X", x, y,
                        a.At(x, y) & 0xFFFFFF, b.At(x, y) & 0xFFFFFF);
                    *difference = text;
                }
                return false;
            }
    return true;
}

} // namespace testsupport
