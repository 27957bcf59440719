// What the rest of the layer needs from the GDI beyond the public API: device contexts on a window's raster, and the
// note the GDI sends after drawing on one so the desktop is recomposed.
#pragma once

#include "win/region.h"
#include "win/wintypes.h"

#include <memory>

namespace display {
struct PageRecord;
struct Raster;
}

namespace win {

// Defined by the window core: area (raster coordinates) of raster was drawn on through a window DC.
void NoteRasterChanged(const display::Raster* raster, const RECT& area);

namespace gdi {

// A DC drawing on raster. origin is where the DC's (0,0) lies in the raster; clip (raster coordinates) limits every
// drawing call; SelectClipRgn and friends narrow it further, in DC coordinates as usual. The DC reports what it
// draws through NoteRasterChanged. NULL when the raster is null or the handle table is full.
HDC CreateSurfaceDC(HWND hwnd, std::shared_ptr<display::Raster> raster, POINT origin, const Region& clip);
// Gives a surface DC a layout (LAYOUT_RTL for a mirrored window) and the width of the area it mirrors about.
void SetSurfaceLayout(HDC dc, DWORD layout, LONG width);
// Makes a surface DC record what is drawn on it into record (a printer's page), or stop when record is null.
void SetPageRecord(HDC dc, std::shared_ptr<display::PageRecord> record);
// Frees a surface DC (the objects selected into it stay alive with their own handles). Stale handles are ignored.
void ReleaseSurfaceDC(HDC dc);

// The window a surface DC was made for (NULL for memory DCs and stale handles): WindowFromDC.
HWND SurfaceDCWindow(HDC dc);

// TRUE when dc is a live surface DC or memory DC.
BOOL IsLiveDC(HDC dc);

// The desktop's size, for GetDeviceCaps (HORZRES, VERTRES) and GetSystemMetrics (SM_CXSCREEN ...). The window core
// sets it when the desktop is made or resized; 1280 x 800 until then.
void SetScreenSize(int width, int height);
SIZE ScreenSize();

} // namespace gdi
} // namespace win
