// The tool bar's state, shared by its message handling (Toolbar.cpp) and its painting (ToolbarPaint.cpp).
#pragma once

#include "win/commctrl.h"
#include "win/controls/controlcommon.h"
#include "win/imagelist.h"
#include "win/toolbar.h"

#include <string>
#include <vector>

namespace win::toolbar {

struct Button {
    int image = 0;
    int id = 0;
    BYTE state = TBSTATE_ENABLED;
    BYTE style = BTNS_BUTTON;
    DWORD_PTR data = 0;
    std::string text; // empty: no text
    int cx = 0;       // TBIF_SIZE width, 0 for the bar's button width
    RECT rect {};     // laid out by Layout
};

struct State {
    std::vector<Button> buttons;
    std::vector<std::string> strings; // TB_ADDSTRING's pool
    UINT structSize = sizeof(TBBUTTON); // TB_BUTTONSTRUCTSIZE
    SIZE bitmapSize {16, 15};
    SIZE buttonSize {23, 22};
    bool buttonSizeSet = false;
    HIMAGELIST images = nullptr;   // TB_SETIMAGELIST
    HIMAGELIST hotImages = nullptr;
    HIMAGELIST disabledImages = nullptr;
    HIMAGELIST ownImages = nullptr; // made from TB_ADDBITMAP bitmaps; destroyed with the control
    int hot = -1;      // index of the hot-tracked button
    int pressed = -1;  // index of the button the mouse went down on
    bool tracking = false;
    DWORD exStyle = 0;
    HWND notify = nullptr; // TB_SETPARENT; the parent otherwise
    HWND tooltip = nullptr;
    HFONT font = nullptr;
    int indent = 0;
    bool hotTimer = false;
};

State* StateOf(HWND hwnd);
HWND NotifyWindow(HWND hwnd);
// The image list drawn from: the one set by TB_SETIMAGELIST, else the bitmaps added to the control.
HIMAGELIST NormalImages(const State& s);
// Button positions: one row from the indent, a new row after a TBSTATE_WRAP button; hidden buttons take no room.
void Layout(HWND hwnd);
SIZE ButtonExtent(HWND hwnd, const State& s);
int SeparatorWidth(const Button& b);
int HitTest(const State& s, POINT pt); // index of the button under pt; -1 - index of a separator; -1 - count when none

LRESULT SendNotify(HWND hwnd, UINT code, NMHDR* hdr);
void Paint(HWND hwnd, HDC dc);

} // namespace win::toolbar
