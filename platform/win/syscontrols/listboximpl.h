// The list box's state and the pieces its window procedure (ListBox.cpp) and its LB_* messages
// (ListBoxMessages.cpp) share.
#pragma once

#include "win/syscontrols/listcontrols.h"

namespace win::listbox {

using controls::ItemList;
using controls::ListItem;

struct ListBox {
    HWND hwnd = nullptr;
    HWND combo = nullptr; // the combo box of a drop-down list
    ItemList items;
    int top = 0;
    int caret = -1;
    int anchor = -1;
    int cursel = -1; // single selection
    int itemHeight = 13;
    int horizontalExtent = 0;
    LCID locale = 0;
    HFONT font = nullptr;
    bool focused = false;
    bool tracking = false;     // the left button went down in the list and it holds the capture
    bool trackChanged = false; // the selection changed while tracking
    bool vscroll = false;      // created with WS_VSCROLL: the style bit comes and goes with the bar
};

inline ListBox* StateOf(HWND hwnd) { return reinterpret_cast<ListBox*>(GetWindowLongPtr(hwnd, 0)); }
inline DWORD StyleOf(const ListBox& lb) { return static_cast<DWORD>(GetWindowLong(lb.hwnd, GWL_STYLE)); }
inline bool MultiSel(const ListBox& lb) { return (StyleOf(lb) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
inline bool ExtendedSel(const ListBox& lb) { return (StyleOf(lb) & LBS_EXTENDEDSEL) != 0; }
inline bool ValidIndex(const ListBox& lb, WPARAM index)
{
    return static_cast<intptr_t>(index) >= 0 && static_cast<intptr_t>(index) < lb.items.Size();
}
inline bool HasStrings(const ListBox& lb)
{
    const DWORD s = StyleOf(lb);
    return (s & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) == 0 || (s & LBS_HASSTRINGS) != 0;
}

// Geometry and scrolling (ListBox.cpp).
int VisibleCount(const ListBox& lb);
int MaxTop(const ListBox& lb);
RECT ItemRect(const ListBox& lb, int index);
// The item nearest a client point, and whether the point lies outside the client area.
int ItemAt(const ListBox& lb, POINT p, bool& outside);
void UpdateScrollBar(const ListBox& lb);
// False between WM_SETREDRAW FALSE and TRUE: filling the list then costs no scroll-bar or paint work.
bool RedrawOn(const ListBox& lb);
void Redraw(const ListBox& lb);
void SetTop(ListBox& lb, int top);
void EnsureVisible(ListBox& lb, int index);
// Sizes the window again, so the height holds whole items.
void Refit(const ListBox& lb);

// Selection (ListBox.cpp).
bool IsSelected(const ListBox& lb, int index);
// Single selection: one item or none. True when it changed.
bool SelectSingle(ListBox& lb, int index);
bool SetItemSelected(ListBox& lb, int index, bool selected);

// The LB_* messages (ListBoxMessages.cpp); anything else goes to DefWindowProc.
LRESULT OnListMessage(ListBox& lb, UINT msg, WPARAM wParam, LPARAM lParam);
// Prefix or whole-text search after start, wrapping; LB_ERR when nothing matches.
LRESULT FindItem(const ListBox& lb, WPARAM start, LPARAM lParam, bool exact);

} // namespace win::listbox
