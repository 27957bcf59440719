// Device contexts inside the GDI: the state a DC carries, its target raster and clipping, and the canvas through
// which every drawing call reaches pixels (raster coordinates, clipped, with the changed area reported).
#pragma once

#include "display/Raster.h"
#include "win/gdiobjects.h"

#include <memory>
#include <vector>

namespace display {
struct PageRecord;
}

namespace win::gdi {

struct DcState {
    Selection pen;
    Selection brush;
    Selection font;
    Selection bitmap; // memory DCs
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int charExtra = 0;
    int graphicsMode = GM_COMPATIBLE;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    int mapMode = MM_TEXT;
    POINT windowOrg { 0, 0 };
    SIZE windowExt { 1, 1 };
    POINT viewportOrg { 0, 0 };
    SIZE viewportExt { 1, 1 };
    POINT position { 0, 0 };
    POINT brushOrg { 0, 0 };
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0x000000;
    bool hasClip = false;
    Region clip; // device coordinates
};

struct DeviceContext {
    HWND hwnd = nullptr;
    bool memory = false;
    std::shared_ptr<display::Raster> surface; // surface DCs
    POINT origin { 0, 0 };                   // device (0,0) in the raster
    Region surfaceClip;                      // raster coordinates (surface DCs)
    DcState state;
    std::vector<DcState> saved;
    // Mirrored layout (SetLayout): LAYOUT_RTL measures x from the right edge of the device area, whose width is
    // surfaceWidth for a window DC and the selected bitmap's width for a memory DC.
    DWORD layout = 0;
    LONG surfaceWidth = 0;
    // A printer DC inside a page: the record of what is drawn on the page (gdirecord.h).
    std::shared_ptr<display::PageRecord> record;

    // The raster drawn on: the surface, or the bitmap selected into a memory DC.
    display::Raster* Target() const;
    Bitmap* SelectedBitmap() const { return memory ? state.bitmap.as<Bitmap>() : nullptr; }
    bool IsMono() const;
    // Where drawing may go, in raster coordinates (cached until the clip, origin or bitmap changes).
    const std::vector<display::RasterRect>& Clip();
    void InvalidateClip() { clipValid_ = false; }

    bool Mirrored() const { return (layout & LAYOUT_RTL) != 0; }
    // Width of the device area a mirrored DC reflects x about.
    LONG MirrorWidth() const;
    // Logical to device coordinates and back, with Windows' rounding. These map pixels: in a mirrored DC logical
    // pixel x is device pixel (width - 1 - x).
    POINT ToDevice(LONG x, LONG y) const;
    POINT ToLogical(LONG x, LONG y) const;
    // A rectangle's edge (between pixels) in device coordinates: in a mirrored DC edge x is device edge (width - x),
    // so a rectangle covers the mirror image of the pixels it covers unmirrored. Unnormalised, so a caller sees the
    // reflection as a negative extent.
    POINT ToDeviceEdge(LONG x, LONG y) const;
    // Scale factors of the mapping (device units per logical unit).
    double ScaleX() const;
    double ScaleY() const;
    // A logical rectangle in device coordinates, normalised.
    RECT ToDeviceRect(const RECT& logical) const;
    // A device rectangle in logical coordinates, normalised; and a device region (DC coordinates) likewise.
    RECT ToLogicalRect(const RECT& device) const;
    Region ToLogicalRegion(const Region& device) const;
    // A region given in device units to a mirrored DC (clip regions) is reflected about its width.
    Region MirrorRegion(const Region& region) const;

private:
    // The mapping mode's transform alone.
    POINT Unmirrored(LONG x, LONG y) const;
    POINT UnmirroredToLogical(LONG x, LONG y) const;

    bool clipValid_ = false;
    std::vector<display::RasterRect> clip_;
};

std::shared_ptr<DeviceContext> FindDC(HDC dc);
// FindDC for an API call: a stale or foreign handle sets ERROR_INVALID_HANDLE.
std::shared_ptr<DeviceContext> FindDCOrFail(HDC dc);

// A drawing call's access to pixels. Construct one per call: it brings a DIB section's bits in, and on
// destruction sends them back and reports the changed area of a window's raster.
class Canvas {
public:
    explicit Canvas(DeviceContext& dc);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool Ok() const { return raster_ != nullptr; }
    display::Raster& raster() { return *raster_; }
    const std::vector<display::RasterRect>& clip() { return dc_.Clip(); }
    DeviceContext& dc() { return dc_; }
    bool mono() const { return mono_; }
    // Device point to raster point.
    int X(LONG deviceX) const { return deviceX + dc_.origin.x; }
    int Y(LONG deviceY) const { return deviceY + dc_.origin.y; }
    // The colour stored for a COLORREF on this target.
    uint32_t Pixel(COLORREF c) const { return mono_ ? ToMonoPixel(ToPixel(c)) : ToPixel(c); }
    void Touch(const display::RasterRect& r);

    // The page record of a printer DC inside a page, else null. A call that added its items (gdirecord.h) says
    // Recorded; what a call touched without saying so, or after NeedsImage, reaches the page as an image of the
    // touched area when the canvas goes.
    display::PageRecord* Record() const { return dc_.record.get(); }
    void Recorded() { recorded_ = true; }
    void NeedsImage() { needsImage_ = true; }

private:
    DeviceContext& dc_;
    display::Raster* raster_ = nullptr;
    bool mono_ = false;
    display::RasterRect touched_ {};
    bool recorded_ = false;
    bool needsImage_ = false;
};

// Clamps a coordinate to a range any arithmetic of the GDI can carry without overflow.
inline LONG ClampCoord(long long v)
{
    constexpr long long limit = 1 << 27;
    return static_cast<LONG>(v < -limit ? -limit : (v > limit ? limit : v));
}

} // namespace win::gdi
