// The desktop: one raster where the top-level windows' rasters are composed in z-order on the desktop colour, and
// shown on the host window when there is one. Composition is lazy and limited to what changed.
#include "win/desktopoverlay.h"
#include "win/errors.h"
#include "win/gdiinternal.h"
#include "win/windowcore.h"

#include "display/Host.h"

#include <algorithm>

namespace win {
namespace {

constexpr uint32_t kDesktopColour = 0xFF3A6EA5u; // 58,110,165
constexpr int kMinDesktopSide = 64;

struct Desktop {
    SIZE size { 1280, 800 };
    std::shared_ptr<display::Raster> raster;
    Region stale;     // screen areas to compose again
    Region unshown;   // composed areas the host window has not shown yet
    bool started = false;
    DesktopOverlay overlay = nullptr; // the drag image
};

Desktop& State()
{
    static Desktop desktop;
    return desktop;
}

RECT ScreenRect() { return RECT { 0, 0, State().size.cx, State().size.cy }; }

display::Raster& Surface()
{
    Desktop& d = State();
    if (!d.raster) {
        d.raster = std::make_shared<display::Raster>(d.size.cx, d.size.cy, kDesktopColour);
        d.stale = Region(ScreenRect());
    }
    return *d.raster;
}

void Compose()
{
    Desktop& d = State();
    display::Raster& out = Surface();
    if (d.stale.IsEmpty())
        return;
    Region remaining = d.stale;
    remaining.Intersect(ScreenRect());
    d.unshown.Union(remaining);
    d.stale.Clear();
    const Region composed = d.overlay ? remaining : Region(); // the drag image goes over all composed now
    const WindowPtr root = DesktopWindow();
    for (const WindowPtr& w : ChildrenOf(*root)) {
        if (remaining.IsEmpty())
            break;
        if (!w->raster || !IsShownOnScreen(*w))
            continue;
        const RECT wr = w->rect;
        Region part = remaining;
        part.Intersect(wr);
        for (const RECT& r : part.Rects())
            display::CopyRect(out, r.left, r.top, *w->raster, r.left - wr.left, r.top - wr.top, r.right - r.left,
                              r.bottom - r.top);
        remaining.Subtract(wr);
    }
    for (const RECT& r : remaining.Rects())
        display::FillRect(out, display::RasterRect { r.left, r.top, r.right, r.bottom }, kDesktopColour);
    if (d.overlay)
        for (const RECT& r : composed.Rects())
            d.overlay(out, r);
}

void Present()
{
    Desktop& d = State();
    if (d.unshown.IsEmpty())
        return;
    for (const RECT& r : d.unshown.Rects())
        display::PresentDesktop(*d.raster, display::RasterRect { r.left, r.top, r.right, r.bottom });
    d.unshown.Clear();
}

} // namespace

void EnsureDesktop()
{
    Desktop& d = State();
    if (d.started)
        return;
    d.started = true;
    int width = d.size.cx;
    int height = d.size.cy;
    display::StartHost(width, height);
    if (width != d.size.cx || height != d.size.cy)
        SetDesktopSize(width, height);
    gdi::SetScreenSize(d.size.cx, d.size.cy);
}

void SetDesktopOverlay(DesktopOverlay overlay) { State().overlay = overlay; }

SIZE DesktopSize() { return State().size; }

uint32_t DesktopBackgroundPixel() { return kDesktopColour; }

std::shared_ptr<display::Raster> DesktopDrawingRaster()
{
    Surface();
    Compose();
    return State().raster;
}

std::shared_ptr<const display::Raster> DesktopRaster()
{
    EnsureDesktop();
    Surface();
    Compose();
    return State().raster;
}

void FlushDesktop()
{
    if (!State().started)
        return;
    // Without a host window nothing is shown: the desktop is composed when it is read (DesktopRaster).
    if (!display::HostShowsDesktop()) {
        State().unshown.Clear();
        return;
    }
    Surface();
    Compose();
    Present();
}

// Adds a screen rectangle to an area waiting for the next composition or presentation. Drawing pixel by pixel would
// make the area thousands of rectangles, each union costlier than the one before (and without a host window nothing
// composes until the desktop is read): past a few dozen the area becomes its bounding box, which composes a little
// more, in one piece.
namespace {
void AddToPending(Region& pending, const RECT& rect)
{
    constexpr size_t kMostRects = 32;
    Region r(rect);
    r.Intersect(ScreenRect());
    pending.Union(r);
    if (pending.Rects().size() > kMostRects)
        pending = Region(pending.Bounds());
}
} // namespace

void NoteWindowAreaChanged(const RECT& screenRect)
{
    AddToPending(State().stale, screenRect);
}

void NoteRasterChanged(const display::Raster* raster, const RECT& area)
{
    if (raster == nullptr)
        return;
    Desktop& d = State();
    if (raster == d.raster.get()) {
        // Drawn straight on the desktop (GetDC(NULL)): only the host needs to see it.
        AddToPending(d.unshown, area);
        return;
    }
    for (const WindowPtr& w : ChildrenOf(*DesktopWindow())) {
        if (w->raster.get() != raster)
            continue;
        if (IsShownOnScreen(*w)) {
            RECT r = area;
            OffsetRect(&r, w->rect.left, w->rect.top);
            NoteWindowAreaChanged(r);
        }
        return;
    }
}

void SetDesktopSize(int width, int height)
{
    if (width < kMinDesktopSide || height < kMinDesktopSide || width > display::kMaxRasterSide
        || height > display::kMaxRasterSide)
        return;
    Desktop& d = State();
    if (d.size.cx == width && d.size.cy == height && d.raster)
        return;
    d.size = SIZE { width, height };
    if (d.raster)
        d.raster->Reset(width, height, kDesktopColour);
    d.stale = Region(ScreenRect());
    gdi::SetScreenSize(width, height);
    const WindowPtr root = DesktopWindow();
    root->rect = ScreenRect();
    root->client = root->rect;
    for (const WindowPtr& w : ChildrenOf(*root)) {
        if (!(w->style & WS_MAXIMIZE) || !IsCurrentThread(*w))
            continue;
        MINMAXINFO info = DefaultMinMaxInfo(*w);
        SendTo(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        if (!Gone(w))
            SetWindowPos(w->handle, nullptr, info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxSize.x,
                         info.ptMaxSize.y, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (const WindowPtr& w : ChildrenOf(*root))
        SendTo(w, WM_DISPLAYCHANGE, 32, MAKELPARAM(width, height));
}

} // namespace win
