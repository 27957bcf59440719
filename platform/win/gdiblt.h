// The one block-transfer routine behind BitBlt, StretchBlt, the DIB calls and icon drawing.
#pragma once

#include "win/gdipaint.h"

namespace win::gdi {

struct BlitSource {
    const display::Raster* raster = nullptr; // null for pattern-only operations
    RECT rect { 0, 0, 0, 0 };                // in the raster; a negative extent mirrors
    bool mono = false;                       // monochrome source: white takes the destination's background colour
    COLORREF bkColor = 0;                    // colour source onto a monochrome destination: this colour turns white
};

// Draws source onto the logical rectangle of dest with a ternary raster operation, stretching with nearest pixels.
BOOL BlitRaster(DeviceContext& dest, const RECT& destLogical, const BlitSource& source, DWORD rop);

} // namespace win::gdi
