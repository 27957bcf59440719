/*
 * Writes a window and its descendants as indented lines of text. DumpWindowTree picks the starting
 * windows, either the given root or the top-level ones, and DumpOne writes a line and recurses
 * into the children. Siblings follow the z-order from the top down, so a change in z-order changes
 * the dump.
 */
#include "support/WindowDump.h"

#include "support/Pump.h"
#include "win/windowimpl.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace testsupport {
namespace {

void DumpOne(std::ostringstream& out, HWND hwnd, int depth)
{
    char cls[128] = "";
    char text[256] = "";
    GetClassName(hwnd, cls, sizeof cls);
    // The record's text, not WM_GETTEXT: a dump must not run the program's handlers.
    if (const win::WindowPtr w = win::FindWindowRecord(hwnd))
        std::snprintf(text, sizeof text, "%s", w->text.c_str());
    RECT wr {};
    RECT cr {};
    GetWindowRect(hwnd, &wr);
    GetClientRect(hwnd, &cr);
    // GetClientRect reports a rectangle starting at 0,0, so the client area is moved to its screen
    // origin: origin (108,130) with a 200 by 100 client prints (108,130,308,230).
    POINT origin { 0, 0 };
    ClientToScreen(hwnd, &origin);
    char line[768];
    std::snprintf(line, sizeof line,
                  "%*s%s id=%d \"%s\" style=0x%08X ex=0x%08X window=(%d,%d,%d,%d) client=(%d,%d,%d,%d)%s%s%s%s\n",
                  depth * 2, "", cls, GetDlgCtrlID(hwnd), text, static_cast<unsigned>(GetWindowLong(hwnd, GWL_STYLE)),
                  static_cast<unsigned>(GetWindowLong(hwnd, GWL_EXSTYLE)), wr.left, wr.top, wr.right, wr.bottom,
                  origin.x, origin.y, origin.x + cr.right, origin.y + cr.bottom,
                  IsWindowVisible(hwnd) ? " visible" : " hidden", IsWindowEnabled(hwnd) ? "" : " disabled",
                  GetFocus() == hwnd ? " focus" : "", GetActiveWindow() == hwnd ? " active" : "");
    out << line;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        DumpOne(out, child, depth + 1);
}

} // namespace

std::string DumpWindowTree(HWND root)
{
    std::ostringstream out;
    if (root != nullptr) {
        // A handle to a destroyed window gives a fixed line instead of an empty dump.
        if (!IsWindow(root))
            return "(stale window)\n";
        DumpOne(out, root, 0);
        return out.str();
    }
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT))
        DumpOne(out, top, 0);
    return out.str();
}

} // namespace testsupport
