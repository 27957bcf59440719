// The window tree as the program queries it: parents, owners, z-order, enumeration, search and hit testing.
#include "win/crossprocess.h" // cross-process windows
#include "win/errors.h"
#include "win/windowcore.h"

#include <algorithm>
#include <utility>
#include <unistd.h>

namespace win {
namespace {

// Answers questions about the window tree from the window records, and with SetParent also
// rearranges it. A record's children run from front to back, so the first match in a list is the
// topmost window, which searches, hit tests and GetWindow rely on. Parent links lead up to the
// desktop or the message root, while owner links join top-level windows separately. FindWindowEx
// and GetWindowThreadProcessId also look at windows of the group's other processes. Enumeration
// works on copied handle lists, because callbacks may change the tree.
WindowPtr Root() { return DesktopWindow(); }

// A null class or title matches anything. Names compare without regard to case, and a class may
// also be given as its atom in decimal: "#49200" matches a class whose atom is 49200.
bool Matches(const Window& w, const std::string* cls, LPCSTR title)
{
    if (cls && !EqualNoCase(w.cls->name, *cls) && !(cls->size() > 1 && (*cls)[0] == '#' && w.cls->atom != 0
                                                     && *cls == "#" + std::to_string(w.cls->atom)))
        return false;
    return title == nullptr || EqualNoCase(w.text, title);
}

// Lists each child directly before its own descendants: for children A and B where A contains A1,
// the order is A, A1, B.
void Descendants(const Window& w, std::vector<HWND>& out)
{
    for (const WindowPtr& c : ChildrenOf(w)) {
        out.push_back(c->handle);
        Descendants(*c, out);
    }
}

bool Transparent(const WindowPtr& w, POINT screen)
{
    // Asking means calling the window procedure, so a window of another thread is not asked and
    // counts as opaque.
    if (!IsCurrentThread(*w))
        return false;
    return SendTo(w, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)))
        == HTTRANSPARENT;
}

// The deepest visible, enabled window under a screen point inside w (w itself when no child takes it).
HWND ChildFromScreenPoint(const WindowPtr& w, POINT screen)
{
    if (w->style & WS_MINIMIZE)
        return w->handle;
    // A point on the frame belongs to w itself; children are searched only inside the client area.
    const RECT client = ClientRectOnScreen(*w);
    if (!PtInRect(&client, screen))
        return w->handle;
    for (const WindowPtr& c : ChildrenOf(*w)) {
        if (!c->IsVisibleStyle())
            continue;
        const RECT r = WindowRectOnScreen(*c);
        if (!PtInRect(&r, screen))
            continue;
        // A disabled child still blocks what lies behind it: the search ends and the parent takes
        // the point. It is also checked before Transparent, so it gets no WM_NCHITTEST.
        if (!c->IsEnabledStyle())
            return w->handle;
        if (Transparent(c, screen))
            continue;
        // The first child that accepts the point is final, and siblings further back are not tried
        // even if nothing deeper is found in it.
        return ChildFromScreenPoint(c, screen);
    }
    return w->handle;
}

// Cross-process windows: the top-level windows of the group's other processes, after `after` when that is one
// of theirs (null: from the first).
HWND FindForeignWindow(HWND after, LPCSTR cls, LPCSTR title)
{
    const std::vector<ForeignWindow> list = ForeignTopLevelWindows();
    auto it = list.begin();
    // A starting handle missing from the list ends the search with null; otherwise it resumes just
    // after that window.
    if (after != nullptr) {
        it = std::find_if(list.begin(), list.end(), [after](const ForeignWindow& w) { return w.hwnd == after; });
        if (it == list.end())
            return nullptr;
        ++it;
    }
    for (; it != list.end(); ++it) {
        if (cls && !EqualNoCase(it->className, ClassNameOf(cls)))
            continue;
        if (title == nullptr || EqualNoCase(it->title, title))
            return it->hwnd;
    }
    return nullptr;
}

} // namespace
} // namespace win

using namespace win;

HWND GetDesktopWindow() { return DesktopHandle(); }

// The desktop is not reported as a parent, so a child-style window directly under it gets null. A
// window with neither child nor pop-up style gets null even if it has an owner.
HWND win::ParentOf(const Window& w)
{
    if (w.IsChild())
        return IsDesktop(w.parent) ? nullptr : w.parent;
    // A pop-up's "parent" is its owner.
    return (w.style & WS_POPUP) ? w.owner : nullptr;
}

int win::ControlIdOf(const Window& w) { return w.IsChild() ? static_cast<int>(w.id) : 0; }

HWND GetParent(HWND hWnd)
{
    const WindowRef w = WindowForCallOrFail(hWnd);
    return w ? ParentOf(*w) : nullptr;
}

// Moves a window in the tree in a fixed order: hide, unlink, link on top of the new parent's
// children, fix the raster, show again. The result is the former parent, or null on failure.
HWND SetParent(HWND hWndChild, HWND hWndNewParent)
{
    const WindowPtr w = WindowOrFail(hWndChild);
    if (!w)
        return nullptr;
    const HWND target = hWndNewParent ? hWndNewParent : DesktopHandle();
    const WindowPtr parent = WindowOrFail(target);
    // A window cannot go under itself or one of its descendants, as the parent chain would become
    // a loop. The error is set here only if the parent was found; otherwise the failed lookup's
    // error stays.
    if (!parent || IsDesktop(hWndChild) || SameOrAncestor(hWndChild, target)) {
        if (parent)
            SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HWND old = w->parent;
    const bool wasVisible = w->IsVisibleStyle();
    // Hiding happens while the window still hangs under its old parent, so the area it covered is
    // refreshed there. The handlers this runs may destroy the window, hence the check that
    // follows.
    if (wasVisible)
        ShowWindow(hWndChild, SW_HIDE);
    if (Gone(w))
        return nullptr;
    UnlinkFromParent(*w);
    // A window that was top-level gives up its owner as it is relinked.
    if (IsDesktop(old))
        w->owner = nullptr;
    LinkToParent(*w, target, HWND_TOP);
    // Directly under the desktop a window needs a raster of its own size; under another parent its
    // raster is released.
    if (IsDesktop(target))
        ResizeRaster(*w);
    else
        w->raster.reset();
    // SW_SHOWNA brings it back without activating it.
    if (wasVisible)
        ShowWindow(hWndChild, SW_SHOWNA);
    return IsDesktop(old) ? DesktopHandle() : old;
}

BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    const WindowPtr w = FindWindowRecord(hWnd);
    if (!w || !FindWindowRecord(hWndParent))
        return FALSE;
    // Climbs until a window without child style is met, so a pop-up ends the chain. The test looks
    // at parents, which means a window is not its own child.
    for (WindowPtr cur = w; cur && cur->IsChild(); cur = FindWindowRecord(cur->parent))
        if (cur->parent == hWndParent)
            return TRUE;
    return FALSE;
}

HWND GetWindow(HWND hWnd, UINT uCmd)
{
    const WindowPtr w = WindowOrFail(hWnd);
    if (!w)
        return nullptr;
    // A window without a parent record gets the empty list, so the four sibling queries return
    // null for it.
    const WindowPtr parent = FindWindowRecord(w->parent);
    const std::vector<HWND> empty;
    const std::vector<HWND>& siblings = parent ? parent->children : empty;
    const auto self = std::find(siblings.begin(), siblings.end(), hWnd);
    switch (uCmd) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT: return self == siblings.end() || self + 1 == siblings.end() ? nullptr : *(self + 1);
    case GW_HWNDPREV: return self == siblings.end() || self == siblings.begin() ? nullptr : *(self - 1);
    case GW_OWNER: return w->owner;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front();
    // Looks through the top-level windows from the front for a visible, enabled one owned directly
    // by hWnd; pop-ups owned by those pop-ups are not followed.
    case GW_ENABLEDPOPUP:
        for (const WindowPtr& other : ChildrenOf(*Root()))
            if (other->owner == hWnd && other->IsVisibleStyle() && other->IsEnabledStyle())
                return other->handle;
        return nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetNextWindow(HWND hWnd, UINT wCmd) { return GetWindow(hWnd, wCmd); }

HWND GetTopWindow(HWND hWnd)
{
    const WindowPtr w = hWnd ? WindowOrFail(hWnd) : Root();
    if (!w)
        return nullptr;
    return w->children.empty() ? nullptr : w->children.front();
}

HWND GetAncestor(HWND hwnd, UINT gaFlags)
{
    const WindowPtr w = WindowOrFail(hwnd);
    if (!w || IsDesktop(hwnd))
        return nullptr;
    switch (gaFlags) {
    // The message root is internal, so a window under it reports no parent.
    case GA_PARENT: return w->parent == MessageRoot()->handle ? nullptr : w->parent;
    case GA_ROOT: {
        WindowPtr cur = w;
        while (cur->IsChild()) {
            const WindowPtr p = FindWindowRecord(cur->parent);
            // Stops below the desktop, so a child-style window placed directly on it is its own
            // root.
            if (!p || IsDesktop(p->handle))
                break;
            cur = p;
        }
        return cur->handle;
    }
    case GA_ROOTOWNER: {
        HWND root = GetAncestor(hwnd, GA_ROOT);
        // Starts from the root and follows owners upwards: a dialog owned by a dialog owned by a
        // main window yields the main window.
        for (WindowPtr cur = FindWindowRecord(root); cur && cur->owner; cur = FindWindowRecord(cur->owner))
            root = cur->owner;
        return root;
    }
    default: return nullptr;
    }
}

HWND GetLastActivePopup(HWND hWnd)
{
    const WindowPtr w = WindowOrFail(hWnd);
    if (!w)
        return nullptr;
    // The remembered pop-up may have been destroyed or hidden since, and then hWnd itself is the
    // answer.
    const WindowPtr popup = FindWindowRecord(w->lastActivePopup);
    return popup && popup->IsVisibleStyle() ? popup->handle : hWnd;
}

namespace {

// Calls the callback for each window of a list copied before the first call (the callback may create or destroy
// windows), skipping the ones gone since; FALSE as soon as it returns FALSE.
BOOL EnumList(std::vector<HWND> list, WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    for (HWND h : list)
        if (IsWindow(h) && !lpEnumFunc(h, lParam))
            return FALSE;
    return TRUE;
}

} // namespace

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    if (lpEnumFunc == nullptr)
        return FALSE;
    // EnumList takes its list by value, and that copy is what lets the callback change the
    // desktop's children during the walk.
    return EnumList(Root()->children, lpEnumFunc, lParam);
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    if (lpEnumFunc == nullptr)
        return FALSE;
    const WindowPtr w = hWndParent ? WindowOrFail(hWndParent) : Root();
    if (!w)
        return FALSE;
    // The whole subtree is gathered before the first callback, so windows created by the callback
    // are not visited.
    std::vector<HWND> list;
    Descendants(*w, list);
    return EnumList(std::move(list), lpEnumFunc, lParam);
}

BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam)
{
    if (lpfn == nullptr)
        return FALSE;
    std::vector<HWND> list;
    for (const WindowPtr& w : ChildrenOf(*Root()))
        if (w->threadId == dwThreadId)
            list.push_back(w->handle);
    return EnumList(std::move(list), lpfn, lParam);
}

HWND FindWindowEx(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR lpszWindow)
{
    WindowPtr parent;
    if (hWndParent == HWND_MESSAGE)
        parent = MessageRoot();
    else
        parent = hWndParent ? WindowOrFail(hWndParent) : Root();
    if (!parent)
        return nullptr;
    // cls is empty when no class was given; the search below tests lpszClass itself, so a null
    // class means any class.
    const std::string cls = lpszClass ? ClassNameOf(lpszClass) : std::string();
    const std::vector<HWND> list = parent->children;
    // Cross-process windows: top-level searches go on into the group's other processes.
    const bool acrossGroup = parent == Root();
    auto it = list.begin();
    if (hWndChildAfter != nullptr) {
        it = std::find(list.begin(), list.end(), hWndChildAfter);
        // An unknown starting window fails the search. One from another process is accepted for a
        // top-level search and leaves the iterator at the end, so the local list is skipped.
        if (it == list.end() && !(acrossGroup && IsForeignWindowHandle(hWndChildAfter)))
            return nullptr;
        if (it != list.end())
            ++it;
    }
    for (; it != list.end(); ++it) {
        const WindowPtr w = FindWindowRecord(*it);
        if (w && Matches(*w, lpszClass ? &cls : nullptr, lpszWindow))
            return w->handle;
    }
    if (acrossGroup) {
        // After a local starting window, or none, the other processes are searched from their
        // first window; after a foreign one the search resumes behind it. A caller can thus feed
        // each result back in and walk through all matches.
        const HWND after = hWndChildAfter && IsForeignWindowHandle(hWndChildAfter) ? hWndChildAfter : nullptr;
        if (const HWND foreign = FindForeignWindow(after, lpszClass, lpszWindow))
            return foreign;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

HWND FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName) { return FindWindowEx(nullptr, nullptr, lpClassName, lpWindowName); }

HWND WindowFromPoint(POINT Point)
{
    for (const WindowPtr& w : ChildrenOf(*Root())) {
        if (!w->IsVisibleStyle())
            continue;
        // A top-level window's rect is already in screen coordinates, so it is compared with the
        // point directly.
        const RECT r = w->rect;
        if (!PtInRect(&r, Point))
            continue;
        // A window that answers HTTRANSPARENT lets the search go on to the windows behind it.
        if (Transparent(w, Point))
            continue;
        return ChildFromScreenPoint(w, Point);
    }
    return nullptr;
}

HWND ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags)
{
    const WindowPtr w = WindowOrFail(hwnd);
    if (!w)
        return nullptr;
    // pt is in client coordinates, so the client area is tested from zero. Children's rectangles
    // use the same origin and need no conversion below.
    const RECT client { 0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top };
    if (!PtInRect(&client, pt))
        return nullptr;
    // Looks at direct children without descending, from the front. Transparency here means the
    // WS_EX_TRANSPARENT style, and no message is sent.
    for (const WindowPtr& c : ChildrenOf(*w)) {
        if (!PtInRect(&c->rect, pt))
            continue;
        if ((flags & CWP_SKIPINVISIBLE) && !c->IsVisibleStyle())
            continue;
        if ((flags & CWP_SKIPDISABLED) && !c->IsEnabledStyle())
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT))
            continue;
        return c->handle;
    }
    // Inside the client area but on no accepted child, the point belongs to the window itself;
    // outside it the result was null.
    return hwnd;
}

HWND ChildWindowFromPoint(HWND hWndParent, POINT Point) { return ChildWindowFromPointEx(hWndParent, Point, CWP_ALL); }

HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    const WindowPtr w = WindowOrFail(hDlg);
    if (!w)
        return nullptr;
    // Searches direct children only, and when several share an id the frontmost one is returned.
    for (const WindowPtr& c : ChildrenOf(*w))
        if (static_cast<int>(c->id) == nIDDlgItem)
            return c->handle;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd)
{
    const WindowRef w = WindowForCallOrFail(hWnd);
    return w ? ControlIdOf(*w) : 0;
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId)
{
    // A local record takes precedence; another process is consulted only if the handle is unknown
    // here. If that lookup fails too, the normal path below handles the failure and returns 0.
    if (ForeignWindow foreign; !FindWindowRecord(hWnd) && IsForeignWindowHandle(hWnd)
                                && LookUpForeignWindow(hWnd, foreign)) {
        if (lpdwProcessId) // cross-process windows
            *lpdwProcessId = foreign.processId;
        return foreign.threadId;
    }
    const WindowPtr w = WindowOrFail(hWnd);
    if (!w)
        return 0;
    if (lpdwProcessId)
        *lpdwProcessId = static_cast<DWORD>(getpid());
    return w->threadId;
}
