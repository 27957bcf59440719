// Invalid regions, WM_PAINT bookkeeping, BeginPaint/EndPaint and the DCs of windows.
#include "win/errors.h"
#include "win/gdiinternal.h"
#include "win/gdiobjects.h"
#include "win/windowcore.h"

#include <algorithm>
#include <atomic>
#include <optional>

namespace win {
namespace {

// Default leaves the choice to the window's WS_CLIPCHILDREN style; the other two override it.
enum class Children { Default, All, None };

RECT ClientBounds(const Window& w)
{
    // Only the size of the client rectangle matters here: one from (3, 20) to (203, 120) gives (0,
    // 0, 200, 100).
    return RECT { 0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top };
}

// Brings the thread's count of windows due for painting in line with NeedsPaint. It must follow
// every change to update, frameInUpdate or internalPaint, since FindWindowToPaint gives up at once
// when the count is zero.
void Count(Window& w)
{
    const bool dirty = NeedsPaint(w);
    // paintCounted remembers whether the window is already in the count, so repeated invalidations
    // add it once.
    if (dirty == w.paintCounted)
        return;
    w.paintCounted = dirty;
    if (const auto q = QueueOfThread(w.threadId); q && IsCurrentThread(w)) {
        if (dirty)
            ++q->paintPending;
        else if (q->paintPending > 0)
            --q->paintPending;
    }
}

bool Recurse(const Window& w, Children mode)
{
    return mode == Children::All || (mode == Children::Default && !(w.style & WS_CLIPCHILDREN));
}

// A region of parent's client area in the client coordinates of its child c: reflected when one of them is mirrored
// and the other not.
Region ToChildClient(const Window& parent, const Window& c, const Region& region)
{
    const RECT client = ClientRectInParent(c);
    Region part = region;
    // With the child's client area at (10, 20) in the parent, the parent's (15, 25, 30, 40)
    // becomes (5, 5, 20, 20).
    part.Offset(-client.left, -client.top);
    if (IsMirrored(parent) != IsMirrored(c))
        part.MirrorX(client.right - client.left);
    return part;
}

// region: client coordinates of w.
void Invalidate(Window& w, const Region& region, bool erase, bool frame, Children mode, bool internal)
{
    // A window that is not shown collects no invalid area; RepaintAfterMove invalidates it whole
    // once it appears.
    if (!IsShownOnScreen(w))
        return;
    Region area = region;
    area.Intersect(ClientBounds(w));
    // The erase flag belongs to the update region, so it is set only when some client area really
    // became invalid.
    if (!area.IsEmpty()) {
        w.update.Union(area);
        w.eraseNeeded |= erase;
    }
    // frameNeeded says that WM_NCPAINT is owed, frameInUpdate that this alone makes a WM_PAINT
    // due. They are separate so that Validate can withdraw the WM_PAINT and leave the frame owed.
    w.frameNeeded |= frame;
    w.frameInUpdate |= frame;
    w.internalPaint |= internal;
    Count(w);
    // An empty region, as used to set flags alone, concerns just this window and stops here.
    if (!Recurse(w, mode) || region.IsEmpty())
        return;
    for (const WindowPtr& c : ChildrenOf(w)) {
        if (!c->IsVisibleStyle())
            continue;
        // The child's part of the region, in the child's client coordinates (its rect is in w's client ones).
        Region part = region;
        part.Intersect(c->rect);
        if (part.IsEmpty())
            continue;
        // What is left outside the child's client area lies on its frame. For a child at (0, 0,
        // 100, 50) with client area (2, 2, 98, 48), the part (0, 0, 10, 10) touches the frame and
        // (5, 5, 10, 10) does not.
        const bool touchesFrame = !Region(part).Subtract(ClientRectInParent(*c)).IsEmpty();
        // An internal paint request is not handed down: it holds for the window it was made for.
        Invalidate(*c, ToChildClient(w, *c, part), erase, frame || touchesFrame,
                   mode == Children::None ? Children::None : mode, false);
    }
}

// A null region validates everything; otherwise the region is in w's client coordinates and only
// that part is taken off.
void Validate(Window& w, const Region* region, Children mode)
{
    if (region == nullptr) {
        // The whole window is validated: no WM_PAINT is due any more. A WM_NCPAINT owed stays owed to the next
        // BeginPaint (RDW_NOFRAME drops it).
        w.update.Clear();
        w.eraseNeeded = false;
        w.internalPaint = false;
        w.frameInUpdate = false;
    } else {
        // A partial validation leaves frameInUpdate and internalPaint alone, so a WM_PAINT may
        // stay due even when the update region becomes empty.
        w.update.Subtract(*region);
        if (w.update.IsEmpty())
            w.eraseNeeded = false;
    }
    Count(w);
    if (!Recurse(w, mode))
        return;
    for (const WindowPtr& c : ChildrenOf(w)) {
        if (region == nullptr) {
            Validate(*c, nullptr, mode);
            continue;
        }
        // Not cut to the child's rectangle: subtracting what lies outside its update region
        // changes nothing.
        const Region part = ToChildClient(w, *c, *region);
        Validate(*c, &part, mode);
    }
}

// Null for a handle that is no region. The pointer leads into the region object itself, so
// GetUpdateRgn can change the caller's region through it.
Region* RegionOf(HRGN hrgn)
{
    const auto object = gdi::FindObjectOf<gdi::RegionObject>(hrgn, gdi::ObjectType::Region);
    return object ? &object->region : nullptr;
}

// One pixel shared by the DCs of windows that have no raster; MakeWindowDC pairs it with an empty
// clip, so nothing is drawn on it.
std::shared_ptr<display::Raster> ScratchRaster()
{
    static const auto raster = std::make_shared<display::Raster>(1, 1);
    return raster;
}

Children ChildrenMode(UINT flags)
{
    // RDW_ALLCHILDREN wins when both flags are given.
    if (flags & RDW_ALLCHILDREN)
        return Children::All;
    if (flags & RDW_NOCHILDREN)
        return Children::None;
    return Children::Default;
}

// The window LockWindowUpdate holds (one in the whole system), null when none; a destroyed one holds nothing.
std::atomic<HWND>& LockedWindow()
{
    static std::atomic<HWND> locked { nullptr };
    return locked;
}

// Painting of the locked window and everything inside it waits for the unlock; the invalid areas are kept.
bool HeldByLock(const Window& w)
{
    const HWND locked = LockedWindow().load();
    if (locked == nullptr)
        return false;
    if (!IsWindow(locked)) {
        LockedWindow().store(nullptr);
        return false;
    }
    return IsDesktop(locked) || SameOrAncestor(locked, w.handle);
}

// Searches depth first, the window before its children, and stops at the first one due. A hidden
// or held window takes its whole subtree out of the search.
bool FindIn(const WindowPtr& w, ThreadQueue& q, HWND filter, HWND& out)
{
    // A minimized child is passed over entirely, while a minimized top-level window may still
    // paint itself; its children are ruled out further down.
    if (!w->IsVisibleStyle() || (w->style & WS_MINIMIZE && !IsTopLevel(*w)))
        return false;
    if (HeldByLock(*w))
        return false;
    // A window outside the filter is not the end of the search, because the filter may lie deeper
    // in this subtree.
    if (NeedsPaint(*w) && IsCurrentThread(*w) && (filter == nullptr || SameOrAncestor(filter, w->handle))) {
        out = w->handle;
        return true;
    }
    if (w->style & WS_MINIMIZE)
        return false;
    for (const WindowPtr& c : ChildrenOf(*w))
        if (FindIn(c, q, filter, out))
            return true;
    return false;
}

} // namespace

// Any one of the three makes a WM_PAINT due. An owed erase or frameNeeded alone does not.
bool NeedsPaint(const Window& w) { return !w.update.IsEmpty() || w.frameInUpdate || w.internalPaint; }

bool FindWindowToPaint(ThreadQueue& q, HWND filter, HWND& out)
{
    // Spares the walk through the window tree when nothing is due. A count above zero is no
    // promise of a hit, since hidden or held windows may be in it.
    if (q.paintPending == 0)
        return false;
    // Parents before children, so a parent that paints over its children is painted over by them again.
    for (const WindowPtr& top : ChildrenOf(*DesktopWindow()))
        if (IsCurrentThread(*top) && FindIn(top, q, filter, out))
            return true;
    return false;
}

void SetNeedsPaintFlags(Window& w, bool update, bool erase, bool frame, bool internal)
{
    // Without update, the empty region sets only the frame and internal flags; erase has no effect
    // then, as Invalidate ties it to an area.
    if (update)
        Invalidate(w, Region(ClientBounds(w)), erase, frame, Children::None, internal);
    else
        Invalidate(w, Region(), erase, frame, Children::None, internal);
}

// Drops all owed painting of the window and its descendants, the WM_NCPAINT included, which
// Validate would keep.
void ClearPaintState(Window& w)
{
    w.update.Clear();
    w.eraseNeeded = false;
    w.frameNeeded = false;
    w.frameInUpdate = false;
    w.internalPaint = false;
    w.eraseUnhandled = false;
    Count(w);
    for (const WindowPtr& c : ChildrenOf(w))
        ClearPaintState(*c);
}

void InvalidateWindowArea(Window& w, const RECT* clientRect, bool erase, bool frame, bool children)
{
    // Without children the mode is Default, so the children of a window lacking WS_CLIPCHILDREN
    // are still invalidated.
    Invalidate(w, Region(clientRect ? *clientRect : ClientBounds(w)), erase, frame,
               children ? Children::All : Children::Default, false);
}

void RepaintAfterMove(Window& w, const RECT& oldRect, bool sizeChanged, bool wasShown, bool isShown)
{
    const bool moved = oldRect.left != w.rect.left || oldRect.top != w.rect.top;
    if (!isShown)
        ClearPaintState(w);
    if (!IsTopLevel(w) && wasShown && (moved || sizeChanged || !isShown)) {
        // What the window uncovered in its parent, siblings included.
        if (const WindowPtr parent = FindWindowRecord(w.parent)) {
            // A child moved from (0, 0, 100, 100) to (20, 0, 120, 100) uncovers (0, 0, 20, 100); a
            // hidden one uncovers its whole old rectangle.
            Region uncovered(oldRect);
            if (isShown)
                uncovered.Subtract(w.rect);
            Invalidate(*parent, uncovered, true, false, Children::All, false);
        }
    }
    if (!isShown)
        return;
    // A top-level window that only moved keeps its raster; anything else repaints whole.
    if (IsTopLevel(w) && wasShown && !sizeChanged)
        return;
    if (!IsTopLevel(w) && wasShown && !moved && !sizeChanged)
        return;
    Invalidate(w, Region(ClientBounds(w)), true, true, Children::All, false);
}

void MirroringChanged(Window& w)
{
    // Invalidate returns at once for a window that is not shown; the reflected region is then what
    // stays for later.
    w.update.MirrorX(ClientWidth(w));
    Invalidate(w, Region(ClientBounds(w)), true, true, Children::All, false);
}

void EraseNow(Window& w, bool children)
{
    // The messages sent below may destroy the window, so a reference of its own keeps the record
    // alive, and Gone is asked after each message.
    const WindowPtr self = FindWindowRecord(w.handle);
    if (!self)
        return;
    if (self->frameNeeded) {
        // Cleared before the message goes out, so that a request made by its handler is kept and
        // not wiped afterwards.
        self->frameNeeded = false;
        self->frameInUpdate = false;
        Count(*self);
        SendTo(self, WM_NCPAINT, 1, 0);
        if (Gone(self))
            return;
    }
    if (self->eraseNeeded) {
        self->eraseNeeded = false;
        const HWND hwnd = self->handle;
        HideCaretForPaint(hwnd);
        // The DC is clipped to the update region, so only the invalid part is erased. That region
        // itself stays, and the WM_PAINT remains due.
        const HDC dc = GetDCEx(hwnd, nullptr, DCX_CACHE | kDcxUpdateRegion);
        const LRESULT erased = SendTo(self, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(hwnd, dc);
        ShowCaretAfterPaint(hwnd);
        if (Gone(self))
            return;
        // Zero means that the window did not erase its background; the next BeginPaint passes this
        // on in fErase.
        self->eraseUnhandled = erased == 0;
    }
    if (!children)
        return;
    for (const WindowPtr& c : ChildrenOf(*self))
        if (c->IsVisibleStyle())
            EraseNow(*c, true);
}

void UpdateNow(Window& w, bool children)
{
    const WindowPtr self = FindWindowRecord(w.handle);
    // A hidden or held window ends the walk for its children as well.
    if (!self || !IsShownOnScreen(*self) || HeldByLock(*self))
        return;
    if (NeedsPaint(*self) && IsCurrentThread(*self)) {
        // WM_PAINT is sent directly and does not wait for the message loop.
        SendTo(self, WM_PAINT, 0, 0);
        if (Gone(self))
            return;
    }
    if (!children)
        return;
    for (const WindowPtr& c : ChildrenOf(*self))
        UpdateNow(*c, true);
}

void ResizeRaster(Window& w)
{
    // Only top-level windows own a raster; their children draw on it through MakeWindowDC.
    if (!IsTopLevel(w))
        return;
    // A window without width or height still gets a raster of at least one pixel.
    const int width = std::max<LONG>(w.Width(), 1);
    const int height = std::max<LONG>(w.Height(), 1);
    if (w.raster && w.raster->width == width && w.raster->height == height)
        return;
    auto raster = std::make_shared<display::Raster>(width, height, 0xFFFFFFFFu);
    // The part common to both sizes is carried over: from 200 by 100 to 150 by 120, that is 150 by
    // 100 pixels.
    if (w.raster)
        display::CopyRect(*raster, 0, 0, *w.raster, 0, 0, std::min(width, w.raster->width),
                          std::min(height, w.raster->height));
    w.raster = std::move(raster);
}

void CopyBehind(Window& w, const display::Raster& desktop)
{
    if (!w.raster)
        return;
    RECT part = w.rect;
    const RECT screen { 0, 0, desktop.width, desktop.height };
    if (!IntersectRect(&part, &part, &screen))
        return;
    // For a window whose left edge is at -10, the visible part starts at desktop x 0 and lands at
    // x 10 of the raster.
    display::CopyRect(*w.raster, part.left - w.rect.left, part.top - w.rect.top, desktop, part.left, part.top,
                      part.right - part.left, part.bottom - part.top);
}

// A DC on w's raster: the client area (or the whole window), clipped to where w shows.
HDC MakeWindowDC(const WindowPtr& w, bool whole, bool clipChildren, const Region* intersect, const Region* exclude)
{
    if (IsDesktop(w->handle))
        return gdi::CreateSurfaceDC(w->handle, DesktopDrawingRaster(), POINT { 0, 0 },
                                    Region(RECT { 0, 0, DesktopSize().cx, DesktopSize().cy }));
    const WindowPtr top = TopLevelOf(*w);
    // The caller still receives a DC, but its empty clip lets nothing through.
    if (!top || !top->raster)
        return gdi::CreateSurfaceDC(w->handle, ScratchRaster(), POINT { 0, 0 }, Region());
    const RECT frame = whole ? WindowRectInRaster(*w) : ClientRectInRaster(*w);
    const POINT origin { frame.left, frame.top };
    Region clip = VisibleRegion(*w, !whole, clipChildren);
    // The given regions can only narrow the visible part, so a DC cannot draw where the window
    // does not show.
    if (intersect)
        clip.Intersect(ClientRegionToRaster(*w, *intersect, whole));
    if (exclude)
        clip.Subtract(ClientRegionToRaster(*w, *exclude, whole));
    const HDC dc = gdi::CreateSurfaceDC(w->handle, top->raster, origin, clip);
    if (dc && IsMirrored(*w))
        gdi::SetSurfaceLayout(dc, LAYOUT_RTL, frame.right - frame.left);
    return dc;
}

} // namespace win

using namespace win;

HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags)
{
    const WindowPtr w = hWnd == nullptr ? DesktopWindow() : WindowOrFail(hWnd);
    if (!w)
        return nullptr;
    const bool whole = (flags & DCX_WINDOW) != 0;
    const bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
    std::optional<Region> intersect;
    std::optional<Region> exclude;
    if ((flags & DCX_INTERSECTRGN) && hrgnClip) {
        const Region* r = RegionOf(hrgnClip);
        // A handle that is no region counts as empty here and lets nothing be drawn, whereas below
        // a bad exclude handle is ignored.
        intersect = r ? *r : Region();
    }
    if ((flags & DCX_EXCLUDERGN) && hrgnClip) {
        if (const Region* r = RegionOf(hrgnClip))
            exclude = *r;
    }
    if (flags & (DCX_INTERSECTUPDATE | kDcxUpdateRegion)) {
        Region update = w->update;
        // The update region is kept in client coordinates; a whole-window DC counts from the
        // window's corner, so it is shifted by the client offset.
        if (whole)
            update.Offset(w->client.left, w->client.top);
        if (intersect)
            intersect->Intersect(update);
        else
            intersect = update;
        // Validation comes after the update region was copied, so the DC is still clipped to it.
        if ((flags & DCX_INTERSECTUPDATE) && (flags & DCX_VALIDATE))
            ValidateRect(hWnd, nullptr);
    }
    return MakeWindowDC(w, whole, clipChildren, intersect ? &*intersect : nullptr, exclude ? &*exclude : nullptr);
}

HDC GetDC(HWND hWnd) { return GetDCEx(hWnd, nullptr, DCX_CACHE); }

HDC GetWindowDC(HWND hWnd) { return GetDCEx(hWnd, nullptr, DCX_CACHE | DCX_WINDOW); }

int ReleaseDC(HWND hWnd, HDC hDC)
{
    if (hDC == nullptr || !gdi::IsLiveDC(hDC))
        return 0;
    const HWND owner = gdi::SurfaceDCWindow(hDC);
    // A DC that belongs to no window is refused, and so is one of another window; a null hWnd
    // accepts the DC of any window.
    if (owner == nullptr || (hWnd != nullptr && owner != hWnd && !(IsDesktop(owner) && hWnd == nullptr)))
        return 0;
    gdi::ReleaseSurfaceDC(hDC);
    return 1;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    const WindowPtr w = WindowOrFail(hWnd);
    if (!w || lpPaint == nullptr)
        return nullptr;
    HideCaretForPaint(hWnd);
    // Cleared before WM_NCPAINT is sent, so that a new frame request from its handler survives.
    w->frameInUpdate = false;
    if (w->frameNeeded) {
        w->frameNeeded = false;
        SendTo(w, WM_NCPAINT, 1, 0);
        if (Gone(w))
            return nullptr;
    }
    // Taken after WM_NCPAINT, whose handler may have invalidated more, and cut to the client area,
    // which may have shrunk since.
    Region area = w->update;
    area.Intersect(RECT { 0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top });
    const bool erase = w->eraseNeeded;
    const bool eraseUnhandled = w->eraseUnhandled;
    // The state is emptied before WM_ERASEBKGND: whatever that handler invalidates leads to
    // another WM_PAINT.
    w->update.Clear();
    w->eraseNeeded = false;
    w->eraseUnhandled = false;
    w->internalPaint = false;
    Count(*w);

    *lpPaint = PAINTSTRUCT {};
    const HDC dc = MakeWindowDC(w, false, (w->style & WS_CLIPCHILDREN) != 0, &area, nullptr);
    lpPaint->hdc = dc;
    lpPaint->rcPaint = area.Bounds();
    // Reports an erase that EraseNow tried earlier and the window left undone; an erase sent just
    // below overrides it.
    lpPaint->fErase = eraseUnhandled ? TRUE : FALSE;
    if (erase && dc) {
        const LRESULT erased = SendTo(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        lpPaint->fErase = erased == 0 ? TRUE : FALSE;
    }
    // The erase handler may have destroyed the window.
    if (!Gone(w))
        w->inPaint = true;
    return dc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    if (lpPaint == nullptr)
        return FALSE;
    // The DC is released before the window is looked up, so it is given back even if the window
    // was destroyed while painting.
    if (lpPaint->hdc)
        gdi::ReleaseSurfaceDC(lpPaint->hdc);
    const WindowPtr w = FindWindowRecord(hWnd);
    if (w)
        w->inPaint = false;
    ShowCaretAfterPaint(hWnd);
    return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags)
{
    if (hWnd == nullptr) {
        // Without a window, each top-level window of this thread is redrawn whole, with frame and
        // children; the rectangle and region are not used.
        for (const WindowPtr& top : ChildrenOf(*DesktopWindow()))
            if (IsCurrentThread(*top))
                RedrawWindow(top->handle, nullptr, nullptr, flags | RDW_FRAME | RDW_ALLCHILDREN);
        return TRUE;
    }
    const WindowPtr w = WindowOrFail(hWnd);
    if (!w)
        return FALSE;
    if (!IsCurrentThread(*w)) {
        // Another thread's window: its own thread updates its regions and paints it, while this one waits.
        const std::optional<RECT> rect = lprcUpdate ? std::optional<RECT>(*lprcUpdate) : std::nullopt;
        return static_cast<BOOL>(CallOnWindowThread(w, [hWnd, rect, hrgnUpdate, flags] {
            return static_cast<LRESULT>(RedrawWindow(hWnd, rect ? &*rect : nullptr, hrgnUpdate, flags));
        }));
    }
    const Children mode = ChildrenMode(flags);
    // The whole client area unless told otherwise. A region goes before a rectangle, and a handle
    // that is no region counts as empty.
    Region region(RECT { 0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top });
    if (hrgnUpdate != nullptr) {
        const Region* r = RegionOf(hrgnUpdate);
        region = r ? *r : Region();
    } else if (lprcUpdate != nullptr) {
        region = Region(*lprcUpdate);
    }
    if (flags & RDW_INVALIDATE)
        Invalidate(*w, region, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0, mode,
                   (flags & RDW_INTERNALPAINT) != 0);
    else if (flags & RDW_INTERNALPAINT)
        Invalidate(*w, Region(), false, false, Children::None, true);
    if (flags & RDW_VALIDATE) {
        // Null is passed when no part was named, because Validate then withdraws the frame and
        // internal paint requests too.
        Validate(*w, (hrgnUpdate || lprcUpdate) ? &region : nullptr, mode);
        if (flags & RDW_NOFRAME) {
            w->frameNeeded = false;
            w->frameInUpdate = false;
        }
        if (flags & RDW_NOERASE)
            w->eraseNeeded = false;
        if (flags & RDW_NOINTERNALPAINT)
            w->internalPaint = false;
        // The flags may have changed since Validate counted, so the window is counted again.
        Count(*w);
    }
    // With RDW_UPDATENOW alone the erase waits for BeginPaint, inside the paint, as the window expects it.
    if (flags & RDW_ERASENOW)
        EraseNow(*w, mode != Children::None);
    // The messages sent by EraseNow may have destroyed the window.
    if (!Gone(w) && (flags & RDW_UPDATENOW))
        UpdateNow(*w, mode != Children::None);
    return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    // With a null hWnd every window of the thread is also erased at once, without waiting for its
    // paint.
    return RedrawWindow(hWnd, lpRect, nullptr, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0) | (hWnd ? 0 : RDW_ERASENOW));
}

BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase)
{
    // A bad handle fails here, since RedrawWindow would take it for an empty region and return
    // TRUE.
    if (hRgn != nullptr && !RegionOf(hRgn))
        return FALSE;
    return RedrawWindow(hWnd, nullptr, hRgn, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect)
{
    // The children keep their own invalid areas.
    return RedrawWindow(hWnd, lpRect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hWnd, HRGN hRgn)
{
    if (hRgn != nullptr && !RegionOf(hRgn))
        return FALSE;
    return RedrawWindow(hWnd, nullptr, hRgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase)
{
    const WindowPtr w = WindowOrFail(hWnd);
    if (!w)
        return FALSE;
    // The answer and the rectangle are taken before EraseNow, whose messages may change the update
    // region. The region is not validated by this call.
    const bool any = !w->update.IsEmpty();
    if (lpRect)
        *lpRect = w->update.Bounds();
    if (any && bErase)
        EraseNow(*w, false);
    return any ? TRUE : FALSE;
}

int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase)
{
    const WindowPtr w = WindowOrFail(hWnd);
    Region* target = RegionOf(hRgn);
    if (!w || !target)
        return 0; // ERROR
    *target = w->update;
    // Read before EraseNow, because the handlers it calls may alter or delete the caller's region.
    const int kind = target->Kind();
    if (!w->update.IsEmpty() && bErase)
        EraseNow(*w, false);
    return kind;
}

BOOL UpdateWindow(HWND hWnd)
{
    if (!WindowOrFail(hWnd))
        return FALSE;
    // Nothing is invalidated here, so windows without a due paint receive no WM_PAINT.
    return RedrawWindow(hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// One window at a time (FALSE while another is locked): its painting, and that of every window inside it (all of
// them for the desktop), waits until LockWindowUpdate(NULL), which lets the kept invalid areas paint. Drawing through
// a DC of the desktop (GetDCEx with DCX_LOCKWINDOWUPDATE) shows over the held windows meanwhile.
BOOL LockWindowUpdate(HWND hWndLock)
{
    using namespace win;
    if (hWndLock == nullptr) {
        // The held painting follows: the invalid areas were kept.
        const HWND was = LockedWindow().exchange(nullptr);
        return was != nullptr && IsWindow(was);
    }
    if (!WindowOrFail(hWndLock))
        return FALSE;
    HWND expected = LockedWindow().load();
    if (expected != nullptr && IsWindow(expected))
        return FALSE; // one window at a time
    // The exchange succeeds only if the value read above still stands, so of two threads locking
    // at once just one gets TRUE. The handle of a destroyed window is replaced the same way.
    return LockedWindow().compare_exchange_strong(expected, hWndLock) ? TRUE : FALSE;
}
