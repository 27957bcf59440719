// The tool bar's state and what its files share: the window procedure, buttons and notifications (Toolbar.cpp),
// geometry and hit testing (ToolbarLayout.cpp), painting (ToolbarPaint.cpp) and the mouse (ToolbarInput.cpp).
#pragma once

#include "win/commctrl.h"
#include "win/syscontrols/controlcommon.h"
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
    TBINSERTMARK insertMark {-1, 0}; // TB_SETINSERTMARK
    int maxTextRows = 1;             // TB_SETMAXTEXTROWS
    int minButtonWidth = 0;          // TB_SETBUTTONWIDTH
    int maxButtonWidth = 0;
};

// A drop-down button of a bar with TBSTYLE_EX_DRAWDDARROWS has its arrow in a part of its own, this wide, at its
// right end.
constexpr int kSplitArrowWidth = 14;

// ---- Toolbar.cpp: the buttons and notifications ----
State* StateOf(HWND hwnd);
HWND NotifyWindow(HWND hwnd);
LRESULT SendNotify(HWND hwnd, UINT code, NMHDR* hdr);
// The image list drawn from: the one set by TB_SETIMAGELIST, else the bitmaps added to the control.
HIMAGELIST NormalImages(const State& s);
int IndexOf(const State& s, int id); // -1 when no button has the command id
bool Clickable(const Button& b);
void Redraw(HWND hwnd);
void RedrawButton(HWND hwnd, const State& s, int index);
void ToTbButton(const Button& b, TBBUTTON& tb);
// Checks a button of a check group and clears the others of its group (the run of CHECKGROUP buttons around it).
void CheckInGroup(HWND hwnd, State& s, int index);

// ---- ToolbarLayout.cpp: geometry and hit testing ----
// Button positions: one row from the indent, a new row after a TBSTATE_WRAP button; hidden buttons take no room.
void Layout(HWND hwnd);
SIZE ButtonExtent(HWND hwnd, const State& s);
int SeparatorWidth(const Button& b);
int RowGap(HWND hwnd, const Button& b); // the gap below a separator that ends a row
int HitTest(const State& s, POINT pt); // index of the button under pt; -1 - index of a separator; -1 - count when none
bool ListStyle(HWND hwnd);             // TBSTYLE_LIST: the text beside the image, not below it
bool HasSplitArrow(const State& s, const Button& b);

// ---- ToolbarCustomize.cpp ----
// The customise dialog, between TBN_BEGINADJUST and TBN_ENDADJUST.
void Customize(HWND hwnd);

// ---- ToolbarPaint.cpp ----
void Paint(HWND hwnd, HDC dc);

// ---- ToolbarInput.cpp: the mouse and hot tracking ----
// Makes index (-1: none) the hot button, with TBN_HOTITEMCHANGE, which the parent may refuse.
void SetHot(HWND hwnd, State& s, int index, DWORD flags);
// Mouse messages and the hot-tracking timer; false when msg is not one of them.
bool OnInputMessage(HWND hwnd, State& s, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace win::toolbar
