// The host window's events into the layer: input through the same entry points the tests use, desktop resizes,
// the close button, dropped files and screenshot requests; and the cursor shown on the host window.
#include "win/inputinternal.h"
#include "win/inputstate.h"

#include "display/Host.h"
#include "win/crt.h"
#include "win/handles.h"
#include "win/hostfs.h"
#include "win/image.h"
#include "win/imageinternal.h"
#include "win/input.h"
#include "win/windowimpl.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <cstdio>
#include <set>

namespace win {
namespace {

// Text the host says a key typed, passed on when it is printable (control characters come from the layout, so
// Ctrl chords type what they type on Windows).
std::string PrintableText(const std::string& text)
{
    // One control byte rejects the whole string rather than being cut out: the text "\x03" for a
    // Ctrl chord becomes empty, and an empty string makes the key fall back to the layout in
    // TranslateKeyMessage. Bytes from 0x80 up pass, so UTF-8 sequences survive.
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return {};
    return text;
}

// Mouse, key and text events only join the raw queue here and become messages when the program
// retrieves input. Resize, close and drop act at once, so they can overtake keys and clicks that
// arrived before them.
void HandleHostEvent(const display::HostEvent& e)
{
    using Kind = display::HostEvent::Kind;
    const POINT pt { e.x, e.y };
    switch (e.kind) {
    case Kind::MouseMove:
        input::MouseMove(pt);
        break;
    case Kind::MouseDown:
    case Kind::MouseUp:
        // The number is cast to input::Button and later indexes four-entry tables in the mouse
        // code, so anything outside 1 to 3 has to stop here.
        if (e.button < 1 || e.button > 3)
            break;
        if (e.kind == Kind::MouseDown)
            input::MouseDown(pt, static_cast<input::Button>(e.button));
        else
            input::MouseUp(pt, static_cast<input::Button>(e.button));
        break;
    case Kind::Wheel:
        input::MouseWheel(pt, e.delta, e.horizontal);
        break;
    case Kind::KeyDown:
        // Enter on the keypad has the same virtual key and scan code as the main Enter; only the
        // extended bit tells them apart, hence the second argument.
        input::KeyDown(e.key, e.keypad && e.key == VK_RETURN, e.autoRepeat, PrintableText(e.text), e.keypad);
        break;
    case Kind::KeyUp:
        input::KeyUp(e.key, e.keypad && e.key == VK_RETURN, e.keypad);
        break;
    case Kind::Text:
        input::TypeText(e.text);
        break;
    case Kind::Resize:
        input::HostResized(e.width, e.height);
        break;
    case Kind::Close:
        input::HostCloseRequested();
        break;
    case Kind::Drop:
        input::FilesDropped(pt, e.files);
        break;
    case Kind::FocusOut:
        // Releases that happen while another host window has the keyboard are not seen here;
        // without this a held Ctrl would stay down.
        input::ReleaseAllKeys();
        break;
    case Kind::Screenshot:
        if (const auto desktop = DesktopRaster())
            if (display::SaveDesktopScreenshot(*desktop).empty())
                std::fprintf(stderr, "screenshot: the desktop could not be saved\n");
        break;
    }
}

// Ids 32640 and 32646 share one shape, and an id without a case shows as the arrow.
display::HostCursor HostShape(HCURSOR cursor)
{
    using display::HostCursor;
    switch (StandardCursorId(cursor)) {
    case 32513: return HostCursor::IBeam;
    case 32514: return HostCursor::Wait;
    case 32515: return HostCursor::Cross;
    case 32516: return HostCursor::UpArrow;
    case 32640:
    case 32646: return HostCursor::SizeAll;
    case 32642: return HostCursor::SizeNWSE;
    case 32643: return HostCursor::SizeNESW;
    case 32644: return HostCursor::SizeWE;
    case 32645: return HostCursor::SizeNS;
    case 32648: return HostCursor::No;
    case 32649: return HostCursor::Hand;
    case 32650: return HostCursor::AppStarting;
    case 32651: return HostCursor::Help;
    default: return HostCursor::Arrow;
    }
}

void ShowHostCursor()
{
    const input::MouseState& mouse = input::Mouse();
    // The count is tested before the cursor: below zero hides whatever cursor is set, while a null
    // cursor at zero or above shows the arrow.
    if (mouse.showCount < 0 || !mouse.cursor)
        display::SetHostCursor(mouse.showCount < 0 ? display::HostCursor::Hidden : display::HostCursor::Arrow);
    else
        display::SetHostCursor(HostShape(mouse.cursor));
}

struct DropRecord {
    std::vector<std::string> files; // as the program sees them
    POINT point {};                 // client coordinates of the window dropped on
    // Becomes the return value of DragQueryPoint.
    bool inClient = false;
};

// HDROPs share the handle kind "Other" with other objects: only values issued here are taken for drop records.
std::set<uintptr_t>& LiveDrops()
{
    static std::set<uintptr_t> drops;
    return drops;
}

std::shared_ptr<DropRecord> FindDrop(HDROP drop)
{
    // Membership is checked before the lookup, so a finished drop, or a handle of the same kind
    // issued elsewhere, gives null and is not read as a DropRecord. The shared pointer keeps the
    // record alive while a caller reads it.
    const auto value = reinterpret_cast<uintptr_t>(drop);
    if (!LiveDrops().count(value))
        return nullptr;
    return LookupHandle<DropRecord>(drop, HandleKind::Other);
}

} // namespace

void PumpHostEvents()
{
    std::vector<display::HostEvent> events;
    display::TakeHostEvents(events);
    for (const display::HostEvent& e : events)
        HandleHostEvent(e);
}

namespace input {

void HostResized(int width, int height) { SetDesktopSize(width, height); }

void HostCloseRequested()
{
    // Goes down the z-order to the first window without an owner. With an owned dialog above its
    // main window, the dialog is passed over and the main window gets WM_CLOSE.
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (GetWindow(w, GW_OWNER) == nullptr) {
            PostMessage(w, WM_CLOSE, 0, 0);
            return;
        }
    }
    PostQuitMessage(0); // an empty desktop just ends
}

void FilesDropped(POINT screen, const std::vector<std::string>& hostPaths)
{
    // Starts at the window under the point and climbs through parents until one accepts files. The
    // climb ends at the first window that is not a child, so an owner is not asked.
    HWND target = WindowFromPoint(screen);
    while (target && !(GetWindowLongPtr(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        target = (GetWindowLongPtr(target, GWL_STYLE) & WS_CHILD) ? GetParent(target) : nullptr;
    if (!target || hostPaths.empty())
        return;
    auto record = std::make_shared<DropRecord>();
    for (const std::string& path : hostPaths)
        record->files.push_back(hostfs::ToWindowsPath(path));
    record->point = screen;
    ScreenToClient(target, &record->point);
    RECT client {};
    GetClientRect(target, &client);
    // The client rectangle starts at 0,0, so right and bottom are its size and lie just outside:
    // in a client area 200 wide, x = 199 is inside and x = 200 is not.
    record->inClient = record->point.x >= 0 && record->point.y >= 0 && record->point.x < client.right
        && record->point.y < client.bottom;
    HDROP drop = IssueHandle<HDROP>(HandleKind::Other, record);
    if (!drop)
        return;
    // Has to precede the post: both FindDrop and the DragFinish below ignore a handle that is not
    // in the set.
    LiveDrops().insert(reinterpret_cast<uintptr_t>(drop));
    // If the post fails, no window will receive the handle to finish it, so the record is released
    // here.
    if (!PostMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0))
        DragFinish(drop);
}

} // namespace input
} // namespace win

HCURSOR SetCursor(HCURSOR hCursor)
{
    auto& mouse = win::input::Mouse();
    HCURSOR previous = mouse.cursor;
    mouse.cursor = hCursor;
    // WM_SETCURSOR goes out for mouse moves too, so the same cursor is often set again; the host
    // is told only of a change.
    if (previous != hCursor)
        win::ShowHostCursor();
    return previous;
}

HCURSOR GetCursor() { return win::input::Mouse().cursor; }

int ShowCursor(BOOL bShow)
{
    auto& mouse = win::input::Mouse();
    // Calls nest: from 0, two hides give -2, and a single show then gives -1, which is still
    // hidden.
    mouse.showCount += bShow ? 1 : -1;
    win::ShowHostCursor();
    return mouse.showCount;
}

namespace {

struct BeepRecord {
    std::mutex mutex;
    std::vector<UINT> beeps;
};

BeepRecord& Beeps()
{
    // Allocated once and not deleted, so a beep during static destruction still finds a live mutex
    // and list.
    static BeepRecord* const record = new BeepRecord;
    return *record;
}

} // namespace

BOOL MessageBeep(UINT uType)
{
    BeepRecord& r = Beeps();
    std::lock_guard lock(r.mutex);
    // Drops the oldest entry before adding, so the 257th beep pushes out the first.
    if (r.beeps.size() >= 256)
        r.beeps.erase(r.beeps.begin());
    r.beeps.push_back(uType);
    return TRUE;
}

std::vector<UINT> win::TakeMessageBeeps()
{
    BeepRecord& r = Beeps();
    std::lock_guard lock(r.mutex);
    // Taking and emptying happen under one lock, so a beep from another thread lands either in
    // this result or in the next.
    return std::exchange(r.beeps, {});
}

void DragAcceptFiles(HWND hWnd, BOOL fAccept)
{
    if (!IsWindow(hWnd))
        return;
    const LONG_PTR ex = GetWindowLongPtr(hWnd, GWL_EXSTYLE);
    // Only this bit changes. The cast widens the mask before it is inverted, which keeps the upper
    // bits when LONG_PTR is wider than the constant.
    SetWindowLongPtr(hWnd, GWL_EXSTYLE, fAccept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES)));
}

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch)
{
    const auto record = win::FindDrop(hDrop);
    if (!record)
        return 0;
    // Must come before the range check, which would reject 0xFFFFFFFF as an index past the end.
    if (iFile == 0xFFFFFFFF)
        return static_cast<UINT>(record->files.size());
    if (iFile >= record->files.size())
        return 0;
    const std::string& file = record->files[iFile];
    if (!lpszFile)
        return static_cast<UINT>(file.size());
    return static_cast<UINT>(win::CopyTextTruncated(file, lpszFile, cch));
}

BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt)
{
    const auto record = win::FindDrop(hDrop);
    if (!record || !lppt)
        return FALSE;
    *lppt = record->point;
    return record->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP hDrop)
{
    // Only a handle still in the set is removed, so finishing twice does nothing and another
    // object of the kind Other is left alone.
    const auto value = reinterpret_cast<uintptr_t>(hDrop);
    if (win::LiveDrops().erase(value))
        win::HandleTable::Instance().Remove(value, win::HandleKind::Other);
}
