/*
 * Gives the menu tests a single shared owner record, a window that reports to it and a sample bar
 * to open. A message first goes through the logger, then to the test's own handler if one is set,
 * and last to the fixed answers or DefWindowProc. Menu handles differ from run to run, so log
 * lines use the names that MakeBar stores in the record. A test normally builds the bar, passes it
 * to MakeOwner, which leaves the log empty, and then drives input and reads the log.
 */
#include "MenuTestSupport.h"

#include "support/Harness.h"

#include <cstdio>

namespace menutest {
namespace {

std::string Hex(UINT value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

void Log(const std::string& line) { TheOwner().log.push_back(line); }

void LogMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    Owner& o = TheOwner();
    // Depending on the message, the menu handle travels in wParam or in lParam. Both casts are
    // made up front, and each case uses the one that applies.
    const auto menuW = reinterpret_cast<HMENU>(wp);
    const auto menuL = reinterpret_cast<HMENU>(lp);
    switch (msg) {
    case WM_ENTERMENULOOP: Log("ENTER " + std::to_string(wp)); break;
    case WM_EXITMENULOOP: Log("EXIT " + std::to_string(wp)); break;
    case WM_INITMENU: Log("INIT " + o.Name(menuW)); break;
    case WM_INITMENUPOPUP:
        // The low word is the item's position in the parent menu and the high word the window menu
        // flag. Separators count, so opening Recent from MakeBar's File menu logs position 3.
        Log("INITPOPUP " + o.Name(menuW) + " " + std::to_string(LOWORD(lp)) + " " + std::to_string(HIWORD(lp)));
        break;
    case WM_UNINITMENUPOPUP: Log("UNINIT " + o.Name(menuW)); break;
    case WM_MENUSELECT:
        // Flags of 0xFFFF with a null menu are how Windows says the menu has closed. Both are
        // tested, since neither alone means that.
        if (HIWORD(wp) == 0xFFFF && !lp)
            Log("SELECT close");
        else
            Log("SELECT " + std::to_string(LOWORD(wp)) + " " + Hex(HIWORD(wp)) + " " + o.Name(menuL));
        break;
    case WM_MENUCHAR:
        Log(std::string("CHAR ") + static_cast<char>(LOWORD(wp)) + " " + Hex(HIWORD(wp)) + " " + o.Name(menuL));
        break;
    case WM_MEASUREITEM: {
        const auto* mis = reinterpret_cast<const MEASUREITEMSTRUCT*>(lp);
        Log("MEASURE " + std::to_string(mis->itemID));
        break;
    }
    case WM_DRAWITEM:
        if (o.logDraw) {
            const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            Log("DRAW " + std::to_string(dis->itemID) + " " + Hex(dis->itemState));
        }
        break;
    case WM_COMMAND: Log("COMMAND " + std::to_string(LOWORD(wp)) + " " + std::to_string(HIWORD(wp))); break;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam itself, so they are masked before comparing:
        // 0xF063 still counts as SC_CLOSE, 0xF060. The logged value keeps those bits.
        if ((wp & 0xFFF0) != SC_KEYMENU && (wp & 0xFFF0) != SC_MOUSEMENU)
            Log("SYSCOMMAND " + Hex(static_cast<UINT>(wp)));
        break;
    case WM_TIMER: Log("TIMER " + std::to_string(wp)); break;
    default: break;
    }
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Owner& o = TheOwner();
    LogMessage(msg, wp, lp);
    // A handler returning false falls through to the answers below, and whatever it wrote to
    // result is dropped. Logging has already happened, so messages the handler takes over still
    // appear in the log.
    if (o.handler) {
        LRESULT result = 0;
        if (o.handler(msg, wp, lp, &result))
            return result;
    }
    switch (msg) {
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        mis->itemWidth = static_cast<UINT>(o.measure.cx);
        mis->itemHeight = static_cast<UINT>(o.measure.cy);
        return TRUE;
    }
    case WM_DRAWITEM:
        return TRUE;
    case WM_MENUCHAR:
        return o.menuChar;
    case WM_COMMAND:
    case WM_TIMER:
        return 0;
    case WM_SYSCOMMAND:
        if ((wp & 0xFFF0) == SC_CLOSE)
            return 0; // logged, the window stays
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

const char* OwnerClass()
{
    // The static's initialiser runs once, on the first call, so later windows reuse the class
    // instead of registering it again.
    static const bool registered = [] {
        WNDCLASS wc {};
        wc.lpfnWndProc = OwnerProc;
        // A system colour used as a class brush must be passed as its index plus one.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = "MenuOwner";
        RegisterClass(&wc);
        return true;
    }();
    (void)registered;
    return "MenuOwner";
}

// Replacing the whole record also drops the handler, so captures from one test cannot be reached
// by the next.
const testsupport::PerTestHook reset([] { TheOwner() = Owner {}; }, [] { TheOwner() = Owner {}; });

} // namespace

std::string Owner::Name(HMENU menu) const
{
    const auto it = names.find(menu);
    return it == names.end() ? (menu ? "?" : "null") : it->second;
}

Owner& TheOwner()
{
    static Owner owner;
    return owner;
}

HWND MakeOwner(HMENU bar, DWORD style)
{
    Owner& o = TheOwner();
    o.hwnd = CreateWindowEx(0, OwnerClass(), "owner", style | WS_VISIBLE, 100, 100, 400, 300, nullptr, bar, nullptr,
        nullptr);
    SetActiveWindow(o.hwnd);
    SetFocus(o.hwnd);
    // Messages posted by creation and activation are dispatched before the log is cleared;
    // otherwise they would show up among the lines a test expects.
    Drain();
    o.log.clear();
    return o.hwnd;
}

HMENU MakeBar()
{
    Owner& o = TheOwner();
    o.names.clear();
    const HMENU bar = CreateMenu();
    const HMENU file = CreatePopupMenu();
    const HMENU recent = CreatePopupMenu();
    const HMENU edit = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 101, "&Open...\tCtrl+O");
    AppendMenu(file, MF_STRING, 102, "&Save");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(recent, MF_STRING, 111, "&One");
    AppendMenu(recent, MF_STRING, 112, "&Two");
    // Attaching a popup hands it to its parent menu, so destroying the bar also destroys File,
    // Recent and Edit.
    AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
    AppendMenu(file, MF_STRING, 103, "E&xit");
    AppendMenu(edit, MF_STRING | MF_GRAYED, 201, "Cu&t");
    AppendMenu(edit, MF_STRING | MF_CHECKED, 202, "&Copy");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    o.names[bar] = "bar";
    o.names[file] = "file";
    o.names[recent] = "recent";
    o.names[edit] = "edit";
    return bar;
}

void Drain()
{
    MSG msg {};
    // The limit ends the loop even when a handler posts a new message for each one it receives.
    for (int i = 0; i < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

} // namespace menutest
