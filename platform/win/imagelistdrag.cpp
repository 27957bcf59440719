// The drag image: one per process, a copy of the image being dragged, drawn by the desktop over its composition so
// the windows under it keep exactly what they drew. Each move marks the old and new screen rectangles for
// composing again.
#include "win/desktopoverlay.h"
#include "win/errors.h"
#include "win/imagelistimpl.h"
#include "win/window.h"
#include "win/windowcore.h"

#include <mutex>

using namespace win::imagelist;

namespace {

struct DragState {
    std::mutex mutex;
    HIMAGELIST list = nullptr; // our copy; destroyed by EndDrag
    display::Raster image;     // what the overlay draws (alpha: coverage)
    POINT hotspot { 0, 0 };
    bool entered = false;
    bool shown = false;
    HWND lock = nullptr;
    POINT position { 0, 0 }; // in the lock window's coordinates (its top-left corner)
    RECT onScreen { 0, 0, 0, 0 }; // where the overlay lies now (empty when hidden)
};

DragState& Drag()
{
    static DragState state;
    return state;
}

POINT LockOrigin(HWND lock)
{
    RECT r {};
    if (lock != nullptr && GetWindowRect(lock, &r))
        return POINT { r.left, r.top };
    return POINT { 0, 0 };
}

void DrawOverlay(display::Raster& desktop, const RECT& area)
{
    DragState& d = Drag();
    std::lock_guard guard(d.mutex);
    if (IsRectEmpty(&d.onScreen) || d.image.IsEmpty())
        return;
    RECT r {};
    if (!IntersectRect(&r, &area, &d.onScreen))
        return;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (!desktop.Contains(x, y))
                continue;
            const uint32_t s = d.image.At(x - d.onScreen.left, y - d.onScreen.top);
            const uint32_t a = display::AlphaOf(s);
            if (a == 0)
                continue;
            const uint32_t p = desktop.At(x, y), na = 255 - a;
            const uint32_t red = (display::RedOf(s) * a + display::RedOf(p) * na + 127) / 255;
            const uint32_t green = (display::GreenOf(s) * a + display::GreenOf(p) * na + 127) / 255;
            const uint32_t blue = (display::BlueOf(s) * a + display::BlueOf(p) * na + 127) / 255;
            desktop.At(x, y) = display::Argb(255, red, green, blue);
        }
    }
}

// Recomputes where the image lies and marks both the old and the new place for composing (mutex held).
void Relocate(DragState& d)
{
    const RECT old = d.onScreen;
    d.onScreen = RECT {};
    if (d.entered && d.shown && !d.image.IsEmpty()) {
        const POINT origin = LockOrigin(d.lock);
        const int x = origin.x + d.position.x - d.hotspot.x, y = origin.y + d.position.y - d.hotspot.y;
        d.onScreen = RECT { x, y, x + d.image.width, y + d.image.height };
    }
    if (!IsRectEmpty(&old))
        win::NoteWindowAreaChanged(old);
    if (!IsRectEmpty(&d.onScreen))
        win::NoteWindowAreaChanged(d.onScreen);
}

void Reset(DragState& d)
{
    d.entered = false;
    d.shown = false;
    Relocate(d);
    if (d.list)
        ImageList_Destroy(d.list);
    d.list = nullptr;
    d.image = display::Raster();
    d.lock = nullptr;
}

void TakeImage(DragState& d, HIMAGELIST list, POINT hotspot)
{
    if (d.list)
        ImageList_Destroy(d.list);
    d.list = list;
    d.hotspot = hotspot;
    const auto record = Find(list);
    d.image = record && record->Valid(0) ? Render(*record, 0, ILD_TRANSPARENT, CLR_NONE, CLR_NONE) : display::Raster();
}

} // namespace

BOOL ImageList_BeginDrag(HIMAGELIST himlTrack, int iTrack, int dxHotspot, int dyHotspot)
{
    const auto source = Find(himlTrack);
    if (!source || !source->Valid(iTrack))
        return FALSE;
    HIMAGELIST copy = ImageList_Merge(himlTrack, iTrack, himlTrack, iTrack, 0, 0);
    if (!copy)
        return FALSE;
    DragState& d = Drag();
    std::lock_guard guard(d.mutex);
    Reset(d);
    TakeImage(d, copy, POINT { dxHotspot, dyHotspot });
    win::SetDesktopOverlay(&DrawOverlay);
    return TRUE;
}

BOOL ImageList_DragEnter(HWND hwndLock, int x, int y)
{
    if (hwndLock != nullptr && !IsWindow(hwndLock))
        return FALSE;
    DragState& d = Drag();
    std::lock_guard guard(d.mutex);
    if (!d.list)
        return FALSE;
    d.entered = true;
    d.shown = true;
    d.lock = hwndLock;
    d.position = POINT { x, y };
    Relocate(d);
    return TRUE;
}

BOOL ImageList_DragMove(int x, int y)
{
    DragState& d = Drag();
    std::lock_guard guard(d.mutex);
    if (!d.list)
        return FALSE;
    d.position = POINT { x, y };
    Relocate(d);
    return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show)
{
    DragState& d = Drag();
    std::lock_guard guard(d.mutex);
    if (!d.list)
        return FALSE;
    d.shown = show != FALSE;
    Relocate(d);
    return TRUE;
}

BOOL ImageList_DragLeave(HWND)
{
    DragState& d = Drag();
    std::lock_guard guard(d.mutex);
    if (!d.list)
        return FALSE;
    d.entered = false;
    d.lock = nullptr;
    Relocate(d);
    return TRUE;
}

void ImageList_EndDrag()
{
    DragState& d = Drag();
    std::lock_guard guard(d.mutex);
    Reset(d);
}

HIMAGELIST ImageList_GetDragImage(POINT* ppt, POINT* pptHotspot)
{
    DragState& d = Drag();
    std::lock_guard guard(d.mutex);
    if (!d.list)
        return nullptr;
    if (ppt)
        *ppt = d.position;
    if (pptHotspot)
        *pptHotspot = d.hotspot;
    return d.list;
}

BOOL ImageList_SetDragCursorImage(HIMAGELIST himlDrag, int iDrag, int dxHotspot, int dyHotspot)
{
    DragState& d = Drag();
    std::lock_guard guard(d.mutex);
    if (!d.list || !Find(himlDrag))
        return FALSE;
    // The cursor image goes at the drag hot spot, less its own hot spot; the merged image may grow left or up.
    const int dx = d.hotspot.x - dxHotspot, dy = d.hotspot.y - dyHotspot;
    HIMAGELIST merged = ImageList_Merge(d.list, 0, himlDrag, iDrag, dx, dy);
    if (!merged)
        return FALSE;
    const POINT hotspot { d.hotspot.x - std::min(0, dx), d.hotspot.y - std::min(0, dy) };
    TakeImage(d, merged, hotspot);
    Relocate(d);
    return TRUE;
}
