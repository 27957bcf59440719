// Dialog templates built in code: a dialog in the dialog font ("MS Shell Dlg", 8 points) and its items.
#pragma once

#include "win/dialog.h"
#include "win/dialogtemplate.h"
#include "win/window.h"

#include <utility>
#include <vector>

namespace testsupport {

inline win::DialogItemTemplate Item(const char* cls, const char* text, int id, DWORD style, short x, short y, short cx,
    short cy)
{
    win::DialogItemTemplate item;
    item.className = cls;
    item.text = text;
    item.id = static_cast<DWORD>(id);
    item.style = WS_CHILD | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

inline win::DialogTemplate Dialog(DWORD style, short cx, short cy, std::vector<win::DialogItemTemplate> items)
{
    win::DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | style;
    d.caption = "Test";
    d.pointSize = 8;
    d.face = "MS Shell Dlg";
    d.cx = cx;
    d.cy = cy;
    d.items = std::move(items);
    return d;
}

} // namespace testsupport
