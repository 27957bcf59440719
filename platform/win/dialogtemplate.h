// Dialog templates in the layer's binary form: the extended template's layout with UTF-8 strings and no padding.
// A name-or-ordinal is either 0xFF and a WORD ordinal or a NUL-terminated UTF-8 string. tools/rcgen.py writes the
// same bytes from DIALOG and DIALOGEX statements.
#pragma once

#include "win/window.h"
#include "win/wintypes.h"

#include <string>
#include <vector>

namespace win {

struct DialogItemTemplate {
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    std::string className;   // class ordinals 0x80.. are turned into their names ("Button" ...)
    std::string text;        // "#<n>" when the template gives a resource ordinal (icon and bitmap statics)
    std::vector<BYTE> extra; // creation data, handed to WM_CREATE
};

// A visible child item, as templates built in code list them.
inline DialogItemTemplate MakeDialogItem(const char* className, int id, const char* text, DWORD style, short x,
    short y, short cx, short cy)
{
    DialogItemTemplate item;
    item.className = className;
    item.id = static_cast<DWORD>(id);
    item.text = text;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

struct DialogTemplate {
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;      // empty, a name, or "#<n>"
    std::string className; // empty for the dialog class
    std::string caption;
    WORD pointSize = 0;    // with DS_SETFONT
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::string face;
    std::vector<DialogItemTemplate> items;
};

// Reads a template of at most size bytes; false for a damaged one (truncated, absurd counts).
bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate& out);
// The bytes of a template, for CreateDialogIndirectParam and DialogBoxIndirectParam.
std::vector<BYTE> BuildDialogTemplate(const DialogTemplate& dialog);

// Dialog-init data (RT_DLGINIT 240): rows of control id, message, byte length and bytes, ended by a zero id.
struct DialogInitEntry {
    WORD controlId = 0;
    WORD message = 0;
    std::string text;
};
bool ParseDialogInit(const void* data, size_t size, std::vector<DialogInitEntry>& out);

} // namespace win
