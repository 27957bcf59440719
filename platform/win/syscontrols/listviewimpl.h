// The list view's state and what its files share: the window procedure (ListView.cpp), items and columns
// (ListViewModel.cpp, ListViewColumns.cpp), geometry and hit testing (ListViewLayout.cpp), painting (ListViewPaint.cpp) and the mouse
// and keyboard (ListViewInput.cpp). Report view and icon view (LVS_ICON: items in lines at the icon spacing).
#pragma once

#include "win/header.h"
#include "win/listview.h"
#include "win/imagelist.h"
#include "win/input.h"
#include "win/sysparams.h"
#include "win/windowimpl.h"

#include <string>
#include <vector>

namespace win::listview {

struct Cell {
    std::string text;
    bool textCallback = false;
    int image = I_IMAGENONE;
};

struct Row {
    std::vector<Cell> cells; // by sub-item number, grown on demand; cells[0] is the item's own label
    UINT state = 0;
    LPARAM lParam = 0;
    int image = I_IMAGENONE;
    int indent = 0;
};

// What the list keeps of a column; its title and width live in the header item of the same index.
struct Column {
    int fmt = LVCFMT_LEFT;
    int subItem = 0;
    int image = I_IMAGENONE;
    int width = 0; // mirrors the header item, so painting needs no message per cell
};

struct ListView {
    HWND hwnd = nullptr;
    HWND header = nullptr;
    std::vector<Column> columns;
    std::vector<Row> rows;
    HIMAGELIST normalImages = nullptr;
    HIMAGELIST smallImages = nullptr;
    HIMAGELIST stateImages = nullptr;
    bool ownStateImages = false; // the check boxes' list, made by the control
    COLORREF bkColor = 0;
    COLORREF textColor = 0;
    COLORREF textBkColor = 0;
    DWORD exStyle = 0;
    UINT callbackMask = 0;
    HFONT font = nullptr;
    HFONT measuredFont = nullptr; // the font whose line height the list last measured, and that height
    int measuredFontHeight = 0;
    int rowHeight = 16;
    int ownerRowHeight = 0; // an owner-drawn list's height from WM_MEASUREITEM; 0 before the owner answers
    int top = 0;     // first visible row (icon view: first visible line of icons)
    SIZE iconSpacing {}; // icon view: each item's cell; {0, 0} until set (the system's spacing)
    int scrollX = 0; // pixels scrolled to the right
    int mark = -1;   // selection mark: the anchor of Shift selections
    int hot = -1;
    bool focused = false;
    // The left or right button went down on the list and it holds the capture.
    bool pressed = false;
    bool rightPressed = false;
    bool dragStarted = false;
    int pressItem = -1;
    int busy = 0;      // calls of the window procedure running
    bool dead = false; // the window is gone; deleted when busy drops to 0
    bool deferSelect = false; // select only the pressed row when the button is up
    POINT pressPoint {};
    // WM_SETREDRAW turned drawing off: changes invalidate nothing until it is back on, which repaints the whole list.
    bool redrawOff = false;
};

// GetWindowLongPtr(hwnd, 0) and GetWindowLong(hwnd, GWL_STYLE), read from the record: the procedure asks for its
// state with every message, and an insertion for the style.
inline ListView* StateOf(HWND hwnd)
{
    const WindowRef w = WindowForCallOrFail(hwnd);
    return w ? reinterpret_cast<ListView*>(ExtraLongPtr(*w, 0)) : nullptr;
}
inline DWORD StyleOf(const ListView& lv)
{
    const WindowRef w = WindowForCallOrFail(lv.hwnd);
    return w ? w->style : 0;
}
inline int Count(const ListView& lv) { return static_cast<int>(lv.rows.size()); }
inline bool ValidItem(const ListView& lv, intptr_t i) { return i >= 0 && i < Count(lv); }
inline bool FullRow(const ListView& lv) { return (lv.exStyle & LVS_EX_FULLROWSELECT) != 0; }
inline bool CheckBoxes(const ListView& lv) { return (lv.exStyle & LVS_EX_CHECKBOXES) != 0; }
inline UINT StateImageOf(UINT state) { return (state & LVIS_STATEIMAGEMASK) >> 12; }
inline bool IconView(const ListView& lv) { return (StyleOf(lv) & LVS_TYPEMASK) == LVS_ICON; }

// ---- ListView.cpp: notifications, scrolling and the header ----
LRESULT Notify(const ListView& lv, UINT code, NMHDR* hdr);
// LVN_* with NMLISTVIEW; returns the parent's answer.
LRESULT NotifyListView(const ListView& lv, UINT code, int item, int subItem = 0, UINT newState = 0,
                       UINT oldState = 0, UINT changed = 0, POINT action = {});
// NM_CLICK and friends with NMITEMACTIVATE.
LRESULT NotifyActivate(const ListView& lv, UINT code, int item, int subItem, POINT action);
void UpdateScrollBars(ListView& lv);
void SetTop(ListView& lv, int top);
void SetScrollX(ListView& lv, int x);
bool EnsureVisible(ListView& lv, int item, bool partialOk);
void InvalidateRow(const ListView& lv, int item);
void InvalidateAll(const ListView& lv);
// The header's place and the row height after a font, style or size change.
void Relayout(ListView& lv);
// An LVS_OWNERDRAWFIXED report list asks its parent for the row height (WM_MEASUREITEM) and lays out again.
bool OwnerDrawn(const ListView& lv);
void MeasureOwnerRows(ListView& lv);
int MeasureText(const ListView& lv, const std::string& text);

// ---- ListViewModel.cpp: items, columns and their messages ----
// Changes the state bits in mask of item; sends LVN_ITEMCHANGING (which may refuse) and LVN_ITEMCHANGED.
bool SetState(ListView& lv, int item, UINT state, UINT mask);
// Selects exactly item (or none with -1), focusing it: the click and arrow-key selection.
void SelectOnly(ListView& lv, int item);
void SelectRange(ListView& lv, int first, int last, bool keepOthers);
int FocusedItem(const ListView& lv);
// The text of a cell as shown: asks the parent for callback texts.
std::string CellText(const ListView& lv, int item, int subItem);
// The image of an item or cell, asking the parent for I_IMAGECALLBACK; I_IMAGENONE when none is drawn.
int CellImage(const ListView& lv, int item, int subItem);
void EnableCheckBoxes(ListView& lv, bool on);
void DestroyImageLists(ListView& lv);
// LVM_* items and columns; false when msg is not one of them.
bool OnModelMessage(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

// ---- ListViewColumns.cpp: LVM_* of the columns; false when msg is not one of them ----
bool OnColumnMessage(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

// ---- ListViewLayout.cpp: geometry and hit testing (painting and the mouse use the same functions) ----
int HeaderHeight(const ListView& lv);
int CountPerPage(const ListView& lv);
// Scrolling counts lines: a line is a row in report view and a line of icons in icon view.
int LineCount(const ListView& lv);
int LinesPerPage(const ListView& lv);
int LineOf(const ListView& lv, int item);
// Icon view: the item's cell at the icon spacing, the spacing itself and the items per line.
SIZE IconSpacing(const ListView& lv);
int IconsPerLine(const ListView& lv);
RECT IconCell(const ListView& lv, int item);
int TotalWidth(const ListView& lv);
// Client x range of a column (display order from the header).
void ColumnSpan(const ListView& lv, int column, int& left, int& right);
// The row's rectangle over every column, in client coordinates.
RECT RowBounds(const ListView& lv, int item);
RECT StateIconRect(const ListView& lv, int item);
RECT IconRect(const ListView& lv, int item);
RECT LabelRect(const ListView& lv, int item); // column 0 after the icons
RECT CellRect(const ListView& lv, int item, int column);
bool ItemRect(const ListView& lv, int item, int code, RECT& out);
bool SubItemRect(const ListView& lv, int item, int subItem, int code, RECT& out);
// LVM_HITTEST (subItems false) and LVM_SUBITEMHITTEST.
int HitTest(const ListView& lv, LVHITTESTINFO& info, bool subItems);
int StateIconWidth(const ListView& lv);
int SmallIconWidth(const ListView& lv);
// The column index of a sub-item number, -1 when no column shows it.
int ColumnOfSubItem(const ListView& lv, int subItem);

// ---- ListViewPaint.cpp ----
// Into dc, the rows that meet area (client coordinates).
void Paint(ListView& lv, HDC dc, const RECT& area);

// ---- ListViewInput.cpp ----
bool OnInputMessage(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

} // namespace win::listview
