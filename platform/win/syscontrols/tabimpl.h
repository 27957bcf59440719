// The tab control's state and what its files share: the window procedure, items, selection and input (Tab.cpp),
// geometry and hit testing (TabLayout.cpp) and painting (TabPaint.cpp).
#pragma once

#include "win/syscontrols/controlcommon.h"
#include "win/tabctrl.h"

#include <string>
#include <vector>

namespace win::tab {

constexpr int kMargin = 2;     // the selected tab stands this much larger than the others
constexpr int kFrameInset = 4; // from the frame's outside to the display area
constexpr int kButtonGap = 3;

struct TabItem {
    std::string text;
    int image = -1;
    LPARAM lParam = 0;
    DWORD state = 0;
    RECT rect {};  // in client coordinates, after layout
    int row = 0;   // the row it wrapped into
};

struct TabState {
    std::vector<TabItem> items;
    int cur = -1;
    int focus = -1;
    HIMAGELIST images = nullptr;
    HFONT font = nullptr;
    SIZE padding {6, 3};
    SIZE itemSize {0, 0}; // 0: from the text
    int minWidth = -1;    // -1: the default
    int rows = 1;
    int extraBytes = sizeof(LPARAM);
    bool focused = false;
    bool pressed = false; // the left button went down on a tab: NM_CLICK follows on release
    // One row too narrow for its tabs scrolls: `first` is the leftmost tab shown, and an up-down child steps it.
    bool overflow = false;
    int first = 0;
    HWND arrows = nullptr;
};

inline TabState* State(HWND hwnd) { return controls::StateOf<TabState>(hwnd); }
inline bool ValidIndex(const TabState& s, int i) { return i >= 0 && i < static_cast<int>(s.items.size()); }
inline bool IsButtons(HWND hwnd) { return controls::StyleOf(hwnd) & TCS_BUTTONS; }
inline bool IsBottom(HWND hwnd) { return controls::StyleOf(hwnd) & TCS_BOTTOM; }

// ---- TabLayout.cpp: geometry and hit testing (painting and the mouse use the same functions) ----
SIZE ImageSize(const TabState& s);
int RowHeight(HWND hwnd, const TabState& s);
// The narrowest a tab gets: TCM_SETMINTABWIDTH's width, else room for the padding and a little text.
int MinTabWidth(const TabState& s);
// Wraps the items into rows (one row unless TCS_MULTILINE), stretching full rows unless TCS_RAGGEDRIGHT, and
// places the row holding the current tab next to the display area, as the classic control does.
void Layout(HWND hwnd, TabState& s);
// The scroll arrows at the far end of a single row too narrow for its tabs.
RECT ArrowsRect(HWND hwnd, const TabState& s);
// Lays out, then shows, places or hides the scroll arrows.
void UpdateArrows(HWND hwnd, TabState& s);
// Scrolls a single row so that tab index shows whole (as far as the control is wide enough).
void EnsureVisible(HWND hwnd, TabState& s, int index);
// Display rectangle from window rectangle (larger FALSE) or back.
void AdjustRect(HWND hwnd, TabState& s, bool larger, RECT* rc);
// The frame around the display area, below (or above) the tab rows.
RECT FrameRect(HWND hwnd, const TabState& s);
// The tab at pt, -1 when none; flags (optional) says whether pt is on its icon or label.
int HitItem(HWND hwnd, TabState& s, POINT pt, UINT* flags);

// ---- TabPaint.cpp ----
void Paint(HWND hwnd, HDC dc, TabState& s);

} // namespace win::tab
