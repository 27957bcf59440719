/*
 * Holds the gallery's list of pages and makes the windows they show. Page files add themselves
 * through RegisterPage while static objects are being initialised, and each addition sorts the
 * list again, so Pages() gives one order however the files were linked.
 */
#include "support/gallery/GalleryPages.h"

#include "win/win32.h"

#include <algorithm>
#include <set>
#include <string>

namespace gallery {

namespace {
std::vector<Page>& Registry()
{
    // Made on the first call, so a page in another file can register before this file's own
    // statics would exist.
    static std::vector<Page> pages;
    return pages;
}
} // namespace

bool RegisterPage(const Page& page)
{
    auto& pages = Registry();
    pages.push_back(page);
    // Plain keys come first, then shifted ones, each by rising key code: F6, F11, Shift+F4,
    // Shift+F5.
    std::sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.shift != b.shift ? b.shift : a.key < b.key; });
    return true;
}

const std::vector<Page>& Pages()
{
    return Registry();
}

HWND CreatePageWindow(const char* className, WNDPROC proc, const char* title, DWORD style, int x, int y, int cx, int cy,
                      HWND owner)
{
    static std::set<std::string> registered;
    // The insert succeeds once per class name, so later windows of that name keep the first proc.
    if (registered.insert(className).second) {
        WNDCLASS wc {};
        wc.lpfnWndProc = proc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = className;
        RegisterClass(&wc);
    }
    return CreateWindowEx(0, className, title, style, x, y, cx, cy, owner, nullptr, nullptr, nullptr);
}

HWND CreatePageChild(HWND page, const char* className, const char* text, DWORD style, int x, int y, int cx, int cy,
                     int id)
{
    return CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, page,
        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

} // namespace gallery
