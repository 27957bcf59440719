// Pages of the gallery beyond its main window: each opens with a function key (F5 and up, then Shift with F5 and up
// once those run out). A page lives in a file of its own and registers itself with a static object; the gallery lists
// the pages in its echo pane at start.
#pragma once

#include "win/wintypes.h"
#include "win/window.h"

#include <vector>

namespace gallery {

struct Page {
    UINT key = 0;             // VK_F5 ...
    const char* title = "";   // shown in the echo pane
    void (*open)(HWND owner) = nullptr;
    bool shift = false;       // opened with Shift and the key
};

// Call from a static initialiser of the page's file: `const bool registered = gallery::RegisterPage({...});`.
bool RegisterPage(const Page& page);
const std::vector<Page>& Pages();

// A page's top-level window, not yet shown; its class (face-coloured background) is registered on first use.
HWND CreatePageWindow(const char* className, WNDPROC proc, const char* title, DWORD style, int x, int y, int cx, int cy,
                      HWND owner);
// A visible child control of a page, with its control id.
HWND CreatePageChild(HWND page, const char* className, const char* text, DWORD style, int x, int y, int cx, int cy,
                     int id);

} // namespace gallery
