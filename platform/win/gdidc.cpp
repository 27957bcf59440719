// Device contexts: memory and surface DCs, SelectObject, SaveDC/RestoreDC, GetDeviceCaps, and the canvas every
// drawing call draws through.
#include "win/gdidc.h"

#include "win/errors.h"
#include "win/gdiinternal.h"
#include "win/gdirecord.h"
#include "win/handles.h"
#include "win/printerinternal.h" // printer DCs

#include <atomic>
#include <cmath>

namespace win {
// Defined by the window core; weak so the GDI also links into programs and tests without windows.
[[gnu::weak]] void NoteRasterChanged(const display::Raster* raster, const RECT& area);
} // namespace win

namespace win::gdi {
namespace {

// Keeps device contexts behind HDC handles and answers the calls that create, configure and query
// them. A handle resolves through FindDC to a shared DeviceContext, whose DcState holds the
// selections, mapping mode and clip that SaveDC copies and RestoreDC brings back. Drawing code
// builds a Canvas on that object: it takes the target raster, pulls DIB bits in, collects the
// touched area and, on destruction, records it, pushes it back and reports it. Clip rectangles are
// cached, so code that replaces the clip or the bitmap must call InvalidateClip. The screen size
// kept here feeds GetDeviceCaps.
std::atomic<int> g_screenWidth { 1280 };
std::atomic<int> g_screenHeight { 800 };

DcState DefaultState()
{
    // The bitmap slot stays empty, which suits surface DCs; CreateCompatibleDC fills it for memory
    // DCs.
    DcState s;
    s.pen = Selection(StockObject(BLACK_PEN), FindObject(StockObject(BLACK_PEN)));
    s.brush = Selection(StockObject(WHITE_BRUSH), FindObject(StockObject(WHITE_BRUSH)));
    s.font = Selection(StockObject(SYSTEM_FONT), FindObject(StockObject(SYSTEM_FONT)));
    return s;
}

// (v * num) / den rounded half away from zero, in 64 bits.
long long MulDivRound(long long v, long long num, long long den)
{
    // A zero extent gives 0 here, so MapCoord puts the coordinate on the target origin instead of
    // dividing by zero.
    if (den == 0)
        return 0;
    const long long p = v * num;
    const long long half = (den > 0 ? den : -den) / 2;
    // C++ division truncates toward zero, so half the divisor is first added in the direction of
    // the quotient's sign: 5 / 2 becomes (5 + 1) / 2 = 3, and -5 / 2 becomes (-5 - 1) / 2 = -3.
    if ((p >= 0) == (den > 0))
        return (p + (den > 0 ? half : -half)) / den;
    return (p - (den > 0 ? half : -half)) / den;
}

// One coordinate from one space to the other: moved between the origins, and under a scaling mapping mode scaled
// by the extents' ratio.
LONG MapCoord(LONG v, LONG fromOrg, LONG fromExt, LONG toOrg, LONG toExt, bool scaled)
{
    if (!scaled)
        return ClampCoord(static_cast<long long>(v) - fromOrg + toOrg);
    // From window origin 10 and extent 100 to viewport origin 0 and extent 200, v = 25 gives 15 *
    // 200 / 100 + 0 = 30. ClampCoord bounds the 64-bit result before it narrows to LONG.
    return ClampCoord(MulDivRound(static_cast<long long>(v) - fromOrg, toExt, fromExt) + toOrg);
}

} // namespace

void SetScreenSize(int width, int height)
{
    if (width > 0 && height > 0) {
        g_screenWidth = width;
        g_screenHeight = height;
    }
}

SIZE ScreenSize() { return SIZE { g_screenWidth.load(), g_screenHeight.load() }; }

// Leaves the last error alone, so internal callers can probe a handle; FindDCOrFail is the variant
// that reports. The returned shared_ptr keeps the object alive even if the handle is removed
// meanwhile.
std::shared_ptr<DeviceContext> FindDC(HDC dc)
{
    if (!dc)
        return nullptr;
    return LookupHandle<DeviceContext>(dc, HandleKind::DeviceContext);
}

std::shared_ptr<DeviceContext> FindDCOrFail(HDC dc)
{
    std::shared_ptr<DeviceContext> found = FindDC(dc);
    if (!found)
        SetLastError(ERROR_INVALID_HANDLE);
    return found;
}

// The pointer is borrowed from the surface or the selected bitmap. It is null when there is no
// surface, no bitmap or no raster in the bitmap, and callers test for that.
display::Raster* DeviceContext::Target() const
{
    if (!memory)
        return surface.get();
    const Bitmap* bitmap = state.bitmap.as<Bitmap>();
    return bitmap ? bitmap->raster.get() : nullptr;
}

bool DeviceContext::IsMono() const
{
    const Bitmap* bitmap = SelectedBitmap();
    return bitmap && bitmap->IsMono();
}

const std::vector<display::RasterRect>& DeviceContext::Clip()
{
    if (clipValid_)
        return clip_;
    clip_.clear();
    // Marked valid before the target is known: without a raster the empty list is itself the
    // cached answer, until InvalidateClip.
    clipValid_ = true;
    const display::Raster* raster = Target();
    if (!raster)
        return clip_;
    // Starts from the raster's bounds, so no rectangle can reach outside the pixels, then narrows
    // by the window's clip and by the user's.
    Region area(RECT { 0, 0, raster->width, raster->height });
    if (!memory)
        area.Intersect(surfaceClip);
    if (state.hasClip) {
        // Works on a copy: the stored clip must stay in device coordinates, while surfaceClip and
        // the raster bounds are raster coordinates, hence the shift by the origin.
        Region user = state.clip;
        user.Offset(origin.x, origin.y);
        area.Intersect(user);
    }
    for (const RECT& r : area.Rects())
        clip_.push_back({ r.left, r.top, r.right, r.bottom });
    return clip_;
}

LONG DeviceContext::MirrorWidth() const
{
    if (!memory)
        return surfaceWidth;
    const display::Raster* raster = Target();
    return raster ? raster->width : 0;
}

POINT DeviceContext::ToDevice(LONG x, LONG y) const
{
    POINT p = ToDeviceEdge(x, y);
    // Edge to pixel: at width 100 device x 0 reflects to edge 100, and the pixel to its left is
    // 99.
    if (Mirrored())
        p.x -= 1;
    return p;
}

POINT DeviceContext::ToDeviceEdge(LONG x, LONG y) const
{
    POINT p = Unmirrored(x, y);
    if (Mirrored())
        p.x = ClampCoord(static_cast<long long>(MirrorWidth()) - p.x);
    return p;
}

POINT DeviceContext::Unmirrored(LONG x, LONG y) const
{
    const DcState& s = state;
    const bool scaled = s.mapMode != MM_TEXT;
    return POINT { MapCoord(x, s.windowOrg.x, s.windowExt.cx, s.viewportOrg.x, s.viewportExt.cx, scaled),
        MapCoord(y, s.windowOrg.y, s.windowExt.cy, s.viewportOrg.y, s.viewportExt.cy, scaled) };
}

POINT DeviceContext::ToLogical(LONG x, LONG y) const
{
    // Undoes the reflection of ToDevice: at width 100 device pixel 99 becomes 0 before the mapping
    // is reversed.
    if (Mirrored())
        x = ClampCoord(static_cast<long long>(MirrorWidth()) - 1 - x);
    return UnmirroredToLogical(x, y);
}

POINT DeviceContext::UnmirroredToLogical(LONG x, LONG y) const
{
    const DcState& s = state;
    const bool scaled = s.mapMode != MM_TEXT;
    return POINT { MapCoord(x, s.viewportOrg.x, s.viewportExt.cx, s.windowOrg.x, s.windowExt.cx, scaled),
        MapCoord(y, s.viewportOrg.y, s.viewportExt.cy, s.windowOrg.y, s.windowExt.cy, scaled) };
}

double DeviceContext::ScaleX() const
{
    // The result is negative when the two extents differ in sign, so callers wanting a size take
    // its magnitude. A zero window extent yields 1 rather than a division by zero.
    if (state.mapMode == MM_TEXT || state.windowExt.cx == 0)
        return 1.0;
    return static_cast<double>(state.viewportExt.cx) / state.windowExt.cx;
}

double DeviceContext::ScaleY() const
{
    if (state.mapMode == MM_TEXT || state.windowExt.cy == 0)
        return 1.0;
    return static_cast<double>(state.viewportExt.cy) / state.windowExt.cy;
}

RECT DeviceContext::ToDeviceRect(const RECT& logical) const
{
    const POINT a = ToDeviceEdge(logical.left, logical.top);
    const POINT b = ToDeviceEdge(logical.right, logical.bottom);
    // Mirroring or a negative extent swaps the corners: at width 100 in MM_TEXT, 10..30 has edges
    // 90 and 70, sorted to 70..90.
    return RECT { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y) };
}

RECT DeviceContext::ToLogicalRect(const RECT& device) const
{
    RECT d = device;
    if (Mirrored()) {
        // Edges back to pixels: the rectangle's last pixel column maps to its first logical one.
        const LONG w = MirrorWidth();
        // Device 70..90 at width 100 becomes 10..30: the far edge yields the near one, so left is
        // computed from right. UnmirroredToLogical follows because ToLogical would reflect a
        // second time.
        d.left = ClampCoord(static_cast<long long>(w) - device.right);
        d.right = ClampCoord(static_cast<long long>(w) - device.left);
    }
    const POINT a = UnmirroredToLogical(d.left, d.top);
    const POINT b = UnmirroredToLogical(d.right, d.bottom);
    return RECT { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y) };
}

Region DeviceContext::ToLogicalRegion(const Region& device) const
{
    Region out;
    for (const RECT& r : device.Rects())
        out.Union(ToLogicalRect(r));
    return out;
}

Region DeviceContext::MirrorRegion(const Region& region) const
{
    if (!Mirrored())
        return region;
    return Region(region).MirrorX(MirrorWidth());
}

Canvas::Canvas(DeviceContext& dc)
    : dc_(dc)
{
    raster_ = dc.Target();
    // Without pixels raster_ stays null, which makes Ok false and turns the destructor into a
    // no-op; callers must check Ok before using raster().
    if (!raster_ || raster_->IsEmpty()) {
        raster_ = nullptr;
        return;
    }
    mono_ = dc.IsMono();
    if (Bitmap* bitmap = dc.SelectedBitmap())
        PullDibBits(*bitmap);
}

Canvas::~Canvas()
{
    if (!raster_ || touched_.IsEmpty())
        return;
    if (dc_.record && (needsImage_ || !recorded_))
        RecordArea(*dc_.record, *raster_, touched_);
    if (Bitmap* bitmap = dc_.SelectedBitmap())
        PushDibBits(*bitmap, touched_);
    // The weak symbol's address is null when no window core is linked, so it is tested before the
    // call. Memory DCs have no window to report to.
    if (!dc_.memory && &win::NoteRasterChanged)
        win::NoteRasterChanged(raster_, RECT { touched_.left, touched_.top, touched_.right, touched_.bottom });
}

void Canvas::Touch(const display::RasterRect& r)
{
    if (r.IsEmpty())
        return;
    // The initial all-zero rectangle must be replaced, not merged, or the box would stretch to (0,
    // 0). Later calls grow one bounding box: 10,10..20,20 with 50,5..60,12 gives 10,5..60,20, so
    // untouched pixels in between count as changed too.
    if (touched_.IsEmpty()) {
        touched_ = r;
        return;
    }
    touched_ = { std::min(touched_.left, r.left), std::min(touched_.top, r.top), std::max(touched_.right, r.right),
        std::max(touched_.bottom, r.bottom) };
}

HDC CreateSurfaceDC(HWND hwnd, std::shared_ptr<display::Raster> raster, POINT origin, const Region& clip)
{
    if (!raster)
        return nullptr;
    auto dc = std::make_shared<DeviceContext>();
    dc->hwnd = hwnd;
    dc->surface = std::move(raster);
    dc->origin = origin;
    dc->surfaceClip = clip;
    dc->state = DefaultState();
    return IssueHandle<HDC>(HandleKind::DeviceContext, dc);
}

void SetSurfaceLayout(HDC dc, DWORD layout, LONG width)
{
    if (const std::shared_ptr<DeviceContext> found = FindDC(dc); found && !found->memory) {
        found->layout = layout;
        found->surfaceWidth = width;
    }
}

void SetPageRecord(HDC dc, std::shared_ptr<display::PageRecord> record)
{
    if (const std::shared_ptr<DeviceContext> found = FindDC(dc); found && !found->memory)
        found->record = std::move(record);
}

void ReleaseSurfaceDC(HDC dc)
{
    std::shared_ptr<DeviceContext> found = FindDC(dc);
    if (!found || found->memory)
        return;
    HandleTable::Instance().Remove(reinterpret_cast<uintptr_t>(dc), HandleKind::DeviceContext);
}

HWND SurfaceDCWindow(HDC dc)
{
    std::shared_ptr<DeviceContext> found = FindDC(dc);
    return found ? found->hwnd : nullptr;
}

BOOL IsLiveDC(HDC dc) { return FindDC(dc) ? TRUE : FALSE; }

} // namespace win::gdi

using namespace win::gdi;

HDC CreateCompatibleDC(HDC dc)
{
    // A null dc is allowed and yields the defaults; a stale one fails. From a valid dc just the
    // layout is taken over, not its pens, colours or mapping.
    if (dc && !FindDC(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto memory = std::make_shared<DeviceContext>();
    memory->memory = true;
    memory->state = DefaultState();
    if (const auto reference = FindDC(dc))
        memory->layout = reference->layout;
    memory->state.bitmap = Selection(StockBitmapHandle(), StockBitmap());
    HDC handle = win::IssueHandle<HDC>(win::HandleKind::DeviceContext, memory);
    if (!handle)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

DWORD GetLayout(HDC dc)
{
    const std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    return found ? found->layout : GDI_ERROR;
}

DWORD SetLayout(HDC dc, DWORD layout)
{
    const std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return GDI_ERROR;
    const DWORD previous = found->layout;
    found->layout = layout & (LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED);
    return previous;
}

BOOL DeleteDC(HDC dc)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return FALSE;
    win::printer::ForgetDC(dc); // printer DCs: an open document is abandoned
    win::HandleTable::Instance().Remove(reinterpret_cast<uintptr_t>(dc), win::HandleKind::DeviceContext);
    return TRUE;
}

int SaveDC(HDC dc)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    // Caps the stack at 4096 levels; 0 reports failure and cannot be mistaken for a level, because
    // these count from 1.
    if (!found || found->saved.size() >= 4096)
        return 0;
    // Copies DcState alone: layout, origin and the page record lie outside it and are not rolled
    // back by RestoreDC.
    found->saved.push_back(found->state);
    return static_cast<int>(found->saved.size());
}

BOOL RestoreDC(HDC dc, int savedDC)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return FALSE;
    const int depth = static_cast<int>(found->saved.size());
    // Negative values count back from the newest: at depth 3, -1 means level 3, -3 means level 1,
    // and -4 gives 0, which is refused.
    const int target = savedDC < 0 ? depth + savedDC + 1 : savedDC;
    if (target <= 0 || target > depth)
        return FALSE;
    found->state = found->saved[static_cast<size_t>(target - 1)];
    // Drops the restored level along with the newer ones: restoring level 2 of 3 leaves one.
    found->saved.resize(static_cast<size_t>(target - 1));
    found->InvalidateClip();
    return TRUE;
}

HWND WindowFromDC(HDC dc) { return SurfaceDCWindow(dc); }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    std::shared_ptr<DeviceContext> found = FindDC(dc);
    std::shared_ptr<GdiObject> obj = FindObject(object);
    if (!found || !obj) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DcState& s = found->state;
    auto swap = [&](Selection& slot) {
        HGDIOBJ previous = slot.handle();
        slot = Selection(object, obj);
        return previous;
    };
    switch (obj->type) {
    case ObjectType::Pen: return swap(s.pen);
    case ObjectType::Brush: return swap(s.brush);
    case ObjectType::Font: return swap(s.font);
    case ObjectType::Bitmap: {
        if (!found->memory)
            return nullptr;
        auto* bitmap = static_cast<Bitmap*>(obj.get());
        // A bitmap lives in one DC at a time (the stock 1 x 1 bitmap excepted).
        if (!bitmap->stock && bitmap->selections.load() > 0 && s.bitmap.handle() != object)
            return nullptr;
        HGDIOBJ previous = swap(s.bitmap);
        // The cached clip starts from the raster's bounds, which changed with the bitmap.
        found->InvalidateClip();
        return previous;
    }
    case ObjectType::Region: {
        // A region does not become a selection: the result is the clip kind cast to a handle, so
        // callers must not treat it as an object.
        const int kind = SelectClipRgn(dc, static_cast<HRGN>(object));
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
    }
    case ObjectType::Icon: break;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return nullptr;
    switch (type) {
    case OBJ_PEN: return found->state.pen.handle();
    case OBJ_BRUSH: return found->state.brush.handle();
    case OBJ_FONT: return found->state.font.handle();
    case OBJ_BITMAP: return found->memory ? found->state.bitmap.handle() : nullptr;
    default: break;
    }
    return nullptr;
}

int GetDeviceCaps(HDC dc, int index)
{
    std::shared_ptr<DeviceContext> found = dc ? FindDC(dc) : nullptr;
    if (dc && !found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // printer DCs answer the page and resolution questions themselves
    if (int value = 0; dc && win::printer::DeviceCaps(dc, index, value))
        return value;
    const SIZE screen = ScreenSize();
    const bool mono = found && found->IsMono();
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return screen.cx;
    case VERTRES: return screen.cy;
    case DESKTOPHORZRES: return screen.cx;
    case DESKTOPVERTRES: return screen.cy;
    // Millimetres at the fixed 96 dots per inch: 1280 pixels give 1280 * 25.4 / 96 = 338.7,
    // rounded to 339.
    case HORZSIZE: return static_cast<int>(std::lround(screen.cx * 25.4 / 96.0));
    case VERTSIZE: return static_cast<int>(std::lround(screen.cy * 25.4 / 96.0));
    case BITSPIXEL: return mono ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 20;
    case COLORRES: return 24;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case CURVECAPS: return 0xFF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7800;
    case CLIPCAPS: return 1;
    case VREFRESH: return 60;
    case BLTALIGNMENT: return 0;
    case SCALINGFACTORX:
    case SCALINGFACTORY:
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    default: break;
    }
    return 0;
}
