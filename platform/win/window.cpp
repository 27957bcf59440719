// Window records: look-ups, geometry, the tree, creation and destruction.
#include "win/crossprocess.h" // cross-process windows
#include "win/errors.h"
#include "win/handles.h"
#include "win/menu.h" // menus: the class menu
#include "win/synch.h"
#include "win/windowcore.h"

#include <algorithm>

namespace win {
namespace {

LRESULT CALLBACK RootProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CoreDefWindowProc(hwnd, msg, wParam, lParam);
}

WindowPtr MakeRoot(const char* className, DWORD style)
{
    auto cls = std::make_shared<WindowClass>();
    cls->name = className;
    cls->wndProc = RootProc;
    cls->layerClass = true;
    auto w = std::make_shared<Window>();
    w->cls = cls;
    w->wndProc = RootProc;
    w->style = style;
    w->created = true;
    w->handle = IssueProcessWindowHandle(w); // never reached from another process: no group slot
    return w;
}

const WindowPtr& DesktopRecord()
{
    static const WindowPtr desktop = [] {
        WindowPtr w = MakeRoot("#32769", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
        const SIZE size = DesktopSize();
        w->rect = RECT { 0, 0, size.cx, size.cy };
        w->client = w->rect;
        return w;
    }();
    return desktop;
}

void SendParentNotify(const WindowPtr& child, UINT event)
{
    // To the parent and on up through every ancestor, as long as the windows on the way are children that have
    // not asked to be left out.
    WindowPtr w = child;
    while (w && w->IsChild() && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
        const WindowPtr parent = FindWindowRecord(w->parent);
        if (!parent || IsDesktop(parent->handle))
            return;
        SendTo(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, static_cast<WORD>(child->id)),
               reinterpret_cast<LPARAM>(child->handle));
        w = parent;
    }
}

void SendDestroyMessages(const WindowPtr& w)
{
    w->destroying = true;
    SendTo(w, WM_DESTROY, 0, 0);
    for (const WindowPtr& child : ChildrenOf(*w)) {
        if (child->destroying)
            continue;
        SendDestroyMessages(child);
    }
}

void FreeWindow(const WindowPtr& w)
{
    for (const WindowPtr& child : ChildrenOf(*w)) {
        if (child->destroyed)
            continue;
        FreeWindow(child);
    }
    if (w->destroyed)
        return;
    SendTo(w, WM_NCDESTROY, 0, 0);
    if (w->destroyed)
        return;
    const auto q = QueueOfThread(w->threadId);
    if (q) {
        KillWindowTimers(*q, w->handle);
        if (q->focus == w->handle)
            q->focus = nullptr;
        if (q->capture == w->handle)
            q->capture = nullptr;
        if (q->active == w->handle)
            q->active = nullptr;
    }
    DropQueuedMessages(w->handle);
    ClearPaintState(*w);
    if (!w->IsChild() && w->menu) // menus: the bar goes with its window, as documented
        DestroyMenu(std::exchange(w->menu, nullptr));
    const bool shown = IsShownOnScreen(*w);
    const RECT area = WindowRectOnScreen(*w);
    UnlinkFromParent(*w);
    w->destroyed = true;
    UnregisterTopLevelWindow(w->handle); // cross-process windows
    HandleTable::Instance().Remove(reinterpret_cast<uintptr_t>(w->handle), HandleKind::Window);
    if (!IsCurrentThread(*w)) // a child of another thread's window: its thread may be borrowing the record
        RetireOnOwnerThread(w);
    CountClassWindow(*w->cls, -1);
    w->props.clear();
    w->raster.reset();
    if (shown)
        NoteWindowAreaChanged(area);
}

POINT DefaultPosition()
{
    // Cascade new overlapped windows, as the shell does, wrapping before they leave the desktop.
    static int step = 0;
    const int offset = 26 * (step++ % 8);
    return POINT { offset, offset };
}

} // namespace

WindowPtr FindWindowRecord(HWND hwnd)
{
    if (hwnd == nullptr || NamesAnotherProcess(hwnd))
        return nullptr;
    return LookupHandle<Window>(hwnd, HandleKind::Window);
}

WindowPtr WindowOrFail(HWND hwnd)
{
    WindowPtr w = FindWindowRecord(hwnd);
    if (!w)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

WindowRef FindWindowForCall(HWND hwnd)
{
    if (hwnd == nullptr || NamesAnotherProcess(hwnd))
        return WindowRef();
    const uintptr_t value = reinterpret_cast<uintptr_t>(hwnd);
    if (void* own = HandleTable::Instance().Borrow(value, HandleKind::Window, GetCurrentThreadId()))
        return WindowRef(static_cast<Window*>(own));
    return WindowRef(FindWindowRecord(hwnd));
}

WindowRef WindowForCallOrFail(HWND hwnd)
{
    WindowRef w = FindWindowForCall(hwnd);
    if (!w)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

HWND DesktopHandle() { return DesktopRecord()->handle; }

const WindowPtr& DesktopWindow() { return DesktopRecord(); }

bool IsDesktop(HWND hwnd) { return hwnd != nullptr && hwnd == DesktopHandle(); }

WindowPtr MessageRoot()
{
    static const WindowPtr root = MakeRoot("Message", WS_POPUP | WS_VISIBLE);
    return root;
}

bool IsTopLevel(const Window& w) { return IsDesktop(w.parent); }

WindowPtr TopLevelOf(const Window& w)
{
    if (IsDesktop(w.handle) || w.parent == nullptr)
        return nullptr;
    WindowPtr cur = FindWindowRecord(w.handle);
    while (cur && !IsTopLevel(*cur)) {
        cur = FindWindowRecord(cur->parent);
        if (cur && cur == MessageRoot())
            return nullptr;
    }
    return cur;
}

POINT ClientOriginOnScreen(const Window& w)
{
    if (IsDesktop(w.handle))
        return POINT { 0, 0 };
    // The client rectangle's offsets are in the window's own coordinates, measured from the right in a mirrored one.
    const RECT r = WindowRectOnScreen(w);
    if (IsMirrored(w))
        return POINT { r.right - w.client.right, r.top + w.client.top };
    return POINT { r.left + w.client.left, r.top + w.client.top };
}

RECT WindowRectOnScreen(const Window& w)
{
    if (IsDesktop(w.handle))
        return w.rect;
    const WindowPtr parent = FindWindowRecord(w.parent);
    if (!parent || IsDesktop(parent->handle) || parent == MessageRoot())
        return w.rect;
    // A mirrored parent places its children from the right edge of its client area.
    const RECT c = ClientRectOnScreen(*parent);
    if (IsMirrored(*parent))
        return RECT { c.right - w.rect.right, c.top + w.rect.top, c.right - w.rect.left, c.top + w.rect.bottom };
    return RECT { c.left + w.rect.left, c.top + w.rect.top, c.left + w.rect.right, c.top + w.rect.bottom };
}

bool IsMirrored(const Window& w) { return (w.exStyle & WS_EX_LAYOUTRTL) != 0 && !IsDesktop(w.handle); }

LONG ClientWidth(const Window& w) { return w.client.right - w.client.left; }

RECT ClientRectInParent(const Window& w)
{
    RECT c = ClientRectOnScreen(w);
    const WindowPtr parent = FindWindowRecord(w.parent);
    if (!parent || IsDesktop(parent->handle) || parent == MessageRoot())
        return c;
    const RECT p = ClientRectOnScreen(*parent);
    if (IsMirrored(*parent))
        return RECT { p.right - c.right, c.top - p.top, p.right - c.left, c.bottom - p.top };
    OffsetRect(&c, -p.left, -p.top);
    return c;
}

POINT ClientPointToScreen(const Window& w, POINT p)
{
    const POINT o = ClientOriginOnScreen(w);
    if (IsMirrored(w))
        return POINT { o.x + ClientWidth(w) - 1 - p.x, o.y + p.y };
    return POINT { o.x + p.x, o.y + p.y };
}

POINT ScreenPointToClient(const Window& w, POINT p)
{
    const POINT o = ClientOriginOnScreen(w);
    if (IsMirrored(w))
        return POINT { o.x + ClientWidth(w) - 1 - p.x, p.y - o.y };
    return POINT { p.x - o.x, p.y - o.y };
}

Region ClientRegionToRaster(const Window& w, const Region& client, bool whole)
{
    Region r = client;
    if (IsMirrored(w))
        r.MirrorX(whole ? w.Width() : ClientWidth(w));
    const RECT frame = whole ? WindowRectInRaster(w) : ClientRectInRaster(w);
    r.Offset(frame.left, frame.top);
    return r;
}

Region RasterRegionToClient(const Window& w, const Region& raster)
{
    Region r = raster;
    const RECT frame = ClientRectInRaster(w);
    r.Offset(-frame.left, -frame.top);
    if (IsMirrored(w))
        r.MirrorX(ClientWidth(w));
    return r;
}

RECT ClientRectOnScreen(const Window& w)
{
    const POINT o = ClientOriginOnScreen(w);
    return RECT { o.x, o.y, o.x + (w.client.right - w.client.left), o.y + (w.client.bottom - w.client.top) };
}

namespace {

// A screen rectangle of w in its top-level window's raster.
RECT InTopLevelRaster(const Window& w, RECT r)
{
    if (const WindowPtr top = TopLevelOf(w))
        OffsetRect(&r, -top->rect.left, -top->rect.top);
    return r;
}

} // namespace

RECT WindowRectInRaster(const Window& w) { return InTopLevelRaster(w, WindowRectOnScreen(w)); }

RECT ClientRectInRaster(const Window& w) { return InTopLevelRaster(w, ClientRectOnScreen(w)); }

bool IsShownOnScreen(const Window& w)
{
    if (!w.IsVisibleStyle() || w.destroyed)
        return false;
    WindowPtr cur = FindWindowRecord(w.parent);
    while (cur && !IsDesktop(cur->handle)) {
        if (!cur->IsVisibleStyle() || (cur->style & WS_MINIMIZE) || cur == MessageRoot())
            return false;
        cur = FindWindowRecord(cur->parent);
    }
    return cur != nullptr;
}

Region VisibleRegion(const Window& w, bool clientOnly, bool clipChildren)
{
    if (!IsShownOnScreen(w) || !TopLevelOf(w))
        return Region();
    Region region(clientOnly ? ClientRectInRaster(w) : WindowRectInRaster(w));
    const Window* cur = &w;
    WindowPtr holder;
    while (!IsTopLevel(*cur)) {
        const WindowPtr parent = FindWindowRecord(cur->parent);
        if (!parent)
            return Region();
        region.Intersect(ClientRectInRaster(*parent));
        if (cur->style & WS_CLIPSIBLINGS) {
            for (HWND sibling : parent->children) {
                if (sibling == cur->handle)
                    break;
                const WindowPtr s = FindWindowRecord(sibling);
                if (s && s->IsVisibleStyle())
                    region.Subtract(WindowRectInRaster(*s));
            }
        }
        holder = parent;
        cur = holder.get();
    }
    if (clipChildren) {
        for (HWND child : w.children) {
            const WindowPtr c = FindWindowRecord(child);
            if (c && c->IsVisibleStyle())
                region.Subtract(WindowRectInRaster(*c));
        }
    }
    return region;
}

std::vector<WindowPtr> ChildrenOf(const Window& w)
{
    std::vector<WindowPtr> out;
    out.reserve(w.children.size());
    for (HWND h : w.children)
        if (WindowPtr c = FindWindowRecord(h))
            out.push_back(std::move(c));
    return out;
}

bool SameOrAncestor(HWND ancestor, HWND hwnd)
{
    for (WindowPtr cur = FindWindowRecord(hwnd); cur; cur = FindWindowRecord(cur->parent)) {
        if (cur->handle == ancestor)
            return true;
        if (IsDesktop(cur->handle))
            break;
    }
    return false;
}

void UnlinkFromParent(Window& w)
{
    const WindowPtr parent = FindWindowRecord(w.parent);
    if (!parent)
        return;
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
}

namespace {

bool SameBand(const Window& a, const Window& b)
{
    return (a.exStyle & WS_EX_TOPMOST) == (b.exStyle & WS_EX_TOPMOST);
}

// Whether owner is in hwnd's chain of owners (hwnd itself excluded); a chain made circular through
// GWLP_HWNDPARENT ends the walk.
bool OwnedBy(HWND hwnd, HWND owner)
{
    const WindowPtr w = FindWindowRecord(hwnd);
    WindowPtr cur = w ? FindWindowRecord(w->owner) : nullptr;
    for (int depth = 0; cur && depth < 64; ++depth, cur = FindWindowRecord(cur->owner)) {
        if (cur->handle == owner)
            return true;
    }
    return false;
}

void NoteStackingChanged(HWND hwnd)
{
    const WindowPtr w = FindWindowRecord(hwnd);
    if (w && IsShownOnScreen(*w))
        NoteWindowAreaChanged(WindowRectOnScreen(*w));
}

// Moves the windows w owns, directly or through others, that lie below w to just above it, keeping their order.
void RaiseOwnedAbove(const Window& w, std::vector<HWND>& list)
{
    const auto self = std::find(list.begin(), list.end(), w.handle);
    std::vector<HWND> owned;
    for (auto it = self; it != list.end(); ++it) {
        const WindowPtr s = FindWindowRecord(*it);
        if (s && SameBand(*s, w) && OwnedBy(*it, w.handle))
            owned.push_back(*it);
    }
    if (owned.empty())
        return;
    for (const HWND h : owned)
        list.erase(std::find(list.begin(), list.end(), h));
    list.insert(std::find(list.begin(), list.end(), w.handle), owned.begin(), owned.end());
    for (const HWND h : owned)
        NoteStackingChanged(h);
}

} // namespace

void ApplyZOrder(Window& w, HWND insertAfter, bool bringOwners)
{
    const WindowPtr parent = FindWindowRecord(w.parent);
    if (!parent)
        return;
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    const bool desktop = IsDesktop(parent->handle);
    const bool toTop = insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST;
    // An owned window at the top of its band brings its owners along, each just below what it owns, as the
    // window manager moves an owner and its owned windows as one group.
    const WindowPtr owner = desktop ? FindWindowRecord(w.owner) : nullptr;
    const bool ownerInBand = owner && owner->parent == parent->handle && SameBand(*owner, w) && !owner->destroyed;
    if (bringOwners && toTop && ownerInBand && !OwnedBy(owner->handle, w.handle)) {
        ApplyZOrder(*owner, HWND_TOP, true);
        NoteStackingChanged(owner->handle);
    }
    const bool topmost = (w.exStyle & WS_EX_TOPMOST) != 0;
    // The first position w may take: below every topmost window unless it is topmost itself.
    auto firstAllowed = list.begin();
    if (!topmost && desktop) {
        while (firstAllowed != list.end()) {
            const WindowPtr s = FindWindowRecord(*firstAllowed);
            if (!s || !(s->exStyle & WS_EX_TOPMOST))
                break;
            ++firstAllowed;
        }
    }
    auto lastAllowed = list.end();
    if (topmost && desktop)
        lastAllowed = std::find_if(list.begin(), list.end(), [](HWND h) {
            const WindowPtr s = FindWindowRecord(h);
            return s && !(s->exStyle & WS_EX_TOPMOST);
        });
    // An owned window never goes below its owner.
    if (ownerInBand) {
        const auto at = std::find(list.begin(), list.end(), owner->handle);
        if (at != list.end() && at >= firstAllowed && at < lastAllowed)
            lastAllowed = at;
    }
    auto pos = firstAllowed;
    if (insertAfter == HWND_BOTTOM) {
        pos = lastAllowed;
    } else if (!toTop) {
        auto it = std::find(list.begin(), list.end(), insertAfter);
        if (it != list.end())
            pos = std::clamp(it + 1, firstAllowed, lastAllowed);
    }
    list.insert(pos, w.handle);

    // Owned top-level windows stay above their owner.
    if (desktop)
        RaiseOwnedAbove(w, list);
}

void LinkToParent(Window& w, HWND parent, HWND insertAfter)
{
    w.parent = parent;
    const WindowPtr p = FindWindowRecord(parent);
    if (!p)
        return;
    // A new window takes its place without moving its owner: at the top it is above the owner already.
    ApplyZOrder(w, insertAfter, false);
}

LRESULT SendTo(const WindowPtr& w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (Gone(w))
        return 0;
    if (!IsCurrentThread(*w))
        return SendMessage(w->handle, msg, wParam, lParam);
    return CallWindowProcedure(*w, msg, wParam, lParam);
}

namespace {

// The parent and owner of a new window: a child's parent, an owned top-level window's owner (the root of the window
// given); false, the error set, for a parent that is no window or a child without one.
bool ResolveParent(HWND parentHandle, DWORD& style, HWND& parent, HWND& owner)
{
    parent = DesktopHandle();
    owner = nullptr;
    if (parentHandle == HWND_MESSAGE) {
        parent = MessageRoot()->handle;
        style &= ~WS_CHILD;
    } else if (style & WS_CHILD) {
        const WindowPtr p = FindWindowRecord(parentHandle);
        if (!p) {
            SetLastError(parentHandle ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
            return false;
        }
        parent = p->handle;
    } else if (parentHandle != nullptr && !IsDesktop(parentHandle)) {
        if (!FindWindowRecord(parentHandle)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        owner = GetAncestor(parentHandle, GA_ROOT);
    }
    return true;
}

void AddTopLevelStyles(DWORD& style, DWORD& exStyle)
{
    style |= WS_CLIPSIBLINGS;
    // An overlapped window always has a caption; a child of the desktop window (WS_CHILD given with the desktop as
    // its parent) keeps the frame it asked for.
    if (!(style & (WS_POPUP | WS_CHILD)))
        style |= WS_CAPTION;
    if ((style & (WS_DLGFRAME | WS_THICKFRAME)) || (exStyle & WS_EX_DLGMODALFRAME))
        exStyle |= WS_EX_WINDOWEDGE;
}

// CW_USEDEFAULT places an overlapped window at the next default position with three quarters of the desktop, any
// other window at 0, 0 with no size.
void ApplyDefaultPlacement(bool overlapped, int& x, int& y, int& cx, int& cy)
{
    if (x == CW_USEDEFAULT) {
        const POINT p = overlapped ? DefaultPosition() : POINT { 0, 0 };
        x = p.x;
        y = p.y;
    }
    if (cx == CW_USEDEFAULT) {
        const SIZE desk = DesktopSize();
        cx = overlapped ? desk.cx * 3 / 4 : 0;
        cy = overlapped ? desk.cy * 3 / 4 : 0;
    }
    // Hostile sizes: negative sizes are empty, and nothing grows past the raster limit.
    cx = std::clamp(cx, 0, display::kMaxRasterSide);
    cy = std::clamp(cy, 0, display::kMaxRasterSide);
}

// The record of a new window with its handle; a window without a menu gets its class menu, loaded for it (menu
// tells which). Null, the error set, when no handle is left.
WindowPtr NewWindowRecord(const std::shared_ptr<WindowClass>& cls, DWORD style, DWORD exStyle, HINSTANCE instance,
                          HMENU& menu, HWND owner)
{
    auto w = std::make_shared<Window>();
    w->cls = cls;
    w->wndProc = cls->wndProc;
    w->threadId = GetCurrentThreadId();
    w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    w->exStyle = exStyle;
    w->instance = instance;
    if (style & WS_CHILD)
        w->id = static_cast<LONG_PTR>(reinterpret_cast<intptr_t>(menu));
    else if (!menu && !cls->menuName.empty())
        w->menu = menu = LoadMenu(cls->instance, cls->menuName.c_str());
    else
        w->menu = menu;
    w->owner = owner;
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    w->handle = IssueWindowHandle(w); // cross-process windows: the value carries the group slot
    if (!w->handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return w;
}

// A sizable or overlapped window's size bounded by WM_GETMINMAXINFO, then its rectangles and raster; false when the
// window went meanwhile.
bool SizeNewWindow(const WindowPtr& w, DWORD style, CREATESTRUCT& cs)
{
    if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
        MINMAXINFO info = DefaultMinMaxInfo(*w);
        SendTo(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        if (Gone(w))
            return false;
        cs.cx = std::clamp<int>(cs.cx, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
        cs.cy = std::clamp<int>(cs.cy, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
    }
    w->rect = RECT { cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy };
    w->normalRect = w->rect;
    w->client = RECT { 0, 0, cs.cx, cs.cy };
    ResizeRaster(*w);
    return true;
}

// WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE in Windows' order; false when one refuses (the window freed or
// destroyed, the error set) or the window went meanwhile.
bool SendCreateMessages(const WindowPtr& w, CREATESTRUCT& cs, bool topLevel)
{
    if (!SendTo(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (!Gone(w))
            FreeWindow(w);
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (Gone(w))
        return false;
    w->created = true;
    // The handle is valid from here on: a window that greets another process while it handles WM_CREATE gets the
    // answer posted back to it.
    if (topLevel)
        RegisterTopLevelWindow(*w);

    RECT calc = w->rect;
    SendTo(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
    if (Gone(w))
        return false;
    if (calc.right < calc.left)
        calc.right = calc.left;
    if (calc.bottom < calc.top)
        calc.bottom = calc.top;
    w->client = RECT { calc.left - w->rect.left, calc.top - w->rect.top, calc.right - w->rect.left,
                       calc.bottom - w->rect.top };

    if (SendTo(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (!Gone(w))
            DestroyWindow(w->handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return !Gone(w);
}

// WM_SIZE and WM_MOVE with the first rectangles, then the parent told; false when the window went meanwhile.
bool AnnounceNewWindow(const WindowPtr& w, bool topLevel)
{
    const LONG cw = w->client.right - w->client.left;
    const LONG ch = w->client.bottom - w->client.top;
    SendTo(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
    if (Gone(w))
        return false;
    SendTo(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
    if (Gone(w))
        return false;

    w->parentNotified = true;
    SendParentNotify(w, WM_CREATE);
    if (Gone(w))
        return false;
    if (topLevel) // cross-process windows: a title set while it was created reaches the group
        RegisterTopLevelWindow(*w);
    return true;
}

// WS_VISIBLE, WS_MAXIMIZE and WS_MINIMIZE asked at creation, applied through ShowWindow.
void ShowAsRequested(const WindowPtr& w, DWORD style, DWORD exStyle)
{
    const HWND hwnd = w->handle;
    const DWORD requested = style;
    if (requested & WS_VISIBLE) {
        int cmd = SW_SHOW;
        if (requested & WS_MAXIMIZE)
            cmd = SW_SHOWMAXIMIZED;
        else if (requested & WS_MINIMIZE)
            cmd = SW_SHOWMINIMIZED;
        else if ((exStyle & WS_EX_NOACTIVATE) || (style & WS_CHILD))
            cmd = SW_SHOWNA;
        ShowWindow(hwnd, cmd);
    } else if (requested & (WS_MAXIMIZE | WS_MINIMIZE)) {
        ShowWindow(hwnd, (requested & WS_MAXIMIZE) ? SW_MAXIMIZE : SW_MINIMIZE);
        if (!Gone(w))
            ShowWindow(hwnd, SW_HIDE);
    }
}

} // namespace

HWND CreateWindowInternal(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx,
                          int cy, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param)
{
    const std::shared_ptr<WindowClass> cls = FindWindowClass(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    HWND parent = nullptr;
    HWND owner = nullptr;
    if (!ResolveParent(parentHandle, style, parent, owner))
        return nullptr;
    const bool topLevel = IsDesktop(parent);
    if (topLevel) {
        EnsureDesktop();
        AddTopLevelStyles(style, exStyle);
    }
    ApplyDefaultPlacement(topLevel && !(style & WS_POPUP), x, y, cx, cy);

    const WindowPtr w = NewWindowRecord(cls, style, exStyle, instance, menu, owner);
    if (!w)
        return nullptr;
    CountClassWindow(*cls, 1);
    const HWND hwnd = w->handle;
    LinkToParent(*w, parent, topLevel ? HWND_TOP : HWND_BOTTOM);
    CurrentQueue(); // the thread's queue exists before the first message

    CREATESTRUCT cs { param, instance, menu, topLevel ? owner : parent, cy, cx, y, x, static_cast<LONG>(style),
        windowName, className, exStyle };
    CBT_CREATEWND cbt { &cs, topLevel ? HWND_TOP : HWND_BOTTOM };
    if (AnyHook(WH_CBT) && CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt))) {
        FreeWindow(w);
        return nullptr;
    }
    if (!SizeNewWindow(w, style, cs) || !SendCreateMessages(w, cs, topLevel) || !AnnounceNewWindow(w, topLevel))
        return nullptr;
    ShowAsRequested(w, style, exStyle);
    if (Gone(w))
        return nullptr;
    return hwnd;
}

} // namespace win

HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    if (win::IsWorkerThread()) // windows belong to the user-interface thread
        return win::RefuseOnWorker("CreateWindowEx"), nullptr;
    return win::CreateWindowInternal(dwExStyle, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight,
                                     hWndParent, hMenu, hInstance, lpParam);
}

BOOL DestroyWindow(HWND hWnd)
{
    const win::WindowPtr w = win::WindowOrFail(hWnd);
    if (!w)
        return FALSE;
    if (win::IsDesktop(hWnd) || w == win::MessageRoot() || !win::IsCurrentThread(*w)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (w->destroying)
        return TRUE;
    if (win::AnyHook(WH_CBT) && win::CallHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hWnd), 0))
        return FALSE;
    w->destroying = true;
    if (w->parentNotified)
        win::SendParentNotify(w, WM_DESTROY);
    if (win::Gone(w))
        return TRUE;

    if (w->IsVisibleStyle()) {
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        if (win::Gone(w))
            return TRUE;
    }
    // Owned windows go first.
    if (win::IsTopLevel(*w)) {
        for (const win::WindowPtr& other : win::ChildrenOf(*win::DesktopWindow())) {
            if (other->owner == hWnd && !other->destroying && win::IsCurrentThread(*other))
                DestroyWindow(other->handle);
        }
        if (win::Gone(w))
            return TRUE;
    }
    win::FocusLeaving(hWnd);
    win::CaptureLeaving(hWnd);
    if (win::IsTopLevel(*w))
        win::DeactivateFor(hWnd);
    if (win::Gone(w))
        return TRUE;
    win::SendDestroyMessages(w);
    win::FreeWindow(w);
    return TRUE;
}

BOOL IsWindow(HWND hWnd)
{
    if (win::FindWindowForCall(hWnd))
        return TRUE;
    // Cross-process windows: a top-level window of another live process of the group.
    win::ForeignWindow foreign;
    return win::IsForeignWindowHandle(hWnd) && win::LookUpForeignWindow(hWnd, foreign) ? TRUE : FALSE;
}
