// The tree view's state, shared by its files: items (TreeViewItems.cpp), geometry and painting
// (TreeViewLayout.cpp, TreeViewPaint.cpp), mouse and keyboard (TreeViewInput.cpp), the window procedure
// (TreeView.cpp).
#pragma once

#include "win/commctrl.h"
#include "win/treeview.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace win::treeview {

// An item; siblings are linked so navigation and insertion never scan.
struct Item {
    HTREEITEM handle = nullptr;
    Item* parent = nullptr; // the invisible root for top-level items
    Item* prev = nullptr;
    Item* next = nullptr;
    Item* firstChild = nullptr;
    Item* lastChild = nullptr;
    std::string text;
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    int children = kChildrenAuto; // cChildren as given: 0, 1, I_CHILDRENCALLBACK, or taken from the child items
    UINT state = 0;
    LPARAM param = 0;
    int integral = 1;
    int depth = 0; // 0 for top-level items
    int row = -1;  // index in Tree::rows when shown (checked against it)

    static constexpr int kChildrenAuto = -2;
};

struct Tree {
    HWND hwnd = nullptr;
    Item root; // its children are the top-level items
    std::unordered_map<HTREEITEM, std::unique_ptr<Item>> items;
    Item* caret = nullptr;
    Item* drop = nullptr;
    HIMAGELIST normalImages = nullptr;
    HIMAGELIST stateImages = nullptr;
    HFONT font = nullptr;
    int customHeight = 0; // TVM_SETITEMHEIGHT; 0 for the font's and images' height
    int indent = 19;
    COLORREF bkColor = CLR_NONE;   // CLR_NONE: the system window colour
    COLORREF textColor = CLR_NONE; // CLR_NONE: the system text colour
    int topRow = 0;                // first visible row (vertical scroll position)
    int scrollX = 0;               // pixels scrolled to the right
    int contentWidth = 0;          // the widest shown row's right end when not scrolled
    bool focused = false;
    bool redraw = true;
    bool invalidated = false; // the whole client area waits for WM_PAINT already

    // The rows shown when scrolled to the top: expanded items in order. Rebuilt when dirty.
    std::vector<Item*> rows;
    bool rowsDirty = true;
    bool scrollDirty = true;
    bool widthDirty = true; // contentWidth is to be measured again
    bool inScrollUpdate = false;
    int textHeight = 0; // of the font, measured when it changes (0: not yet)

    // Mouse tracking between button down and up.
    HTREEITEM pressed = nullptr;
    POINT pressPoint { 0, 0 };
    bool rightPress = false;
    HTREEITEM savedDrop = nullptr; // the drop highlight a right press replaced
    bool tracking = false;

    // Incremental search by typed letters.
    std::string search;
    DWORD searchTime = 0;
};

constexpr size_t kMaxItems = 1u << 20;
constexpr size_t kMaxText = 65535;
constexpr int kMaxDepth = 1000; // nesting deeper than this is refused: the tree walks recursively

Tree* TreeOf(HWND hwnd);
Item* Lookup(Tree& t, HTREEITEM handle);
// The parent given by a message: NULL and TVI_ROOT mean the root.
Item* ParentOf(Tree& t, HTREEITEM handle);
bool HasChildren(Tree& t, Item& item);
bool IsShown(const Item& item); // every ancestor expanded
int ItemCount(const Tree& t);

// Notifications to the parent; the return value of the parent's WM_NOTIFY.
LRESULT Notify(Tree& t, UINT code, NMHDR& hdr);
LRESULT NotifySimple(Tree& t, UINT code);
LRESULT NotifyTreeView(Tree& t, UINT code, UINT action, Item* oldItem, Item* newItem, POINT pt = POINT { 0, 0 });
// The window is gone, or the state behind it changed, after a notification.
bool Gone(HWND hwnd, const Tree* t);

// Items (TreeViewItems.cpp).
HTREEITEM InsertItem(Tree& t, const TVINSERTSTRUCT& is);
BOOL DeleteItem(Tree& t, HTREEITEM handle);
void DeleteAll(Tree& t);
BOOL GetItem(Tree& t, TVITEM& out, bool extended);
BOOL SetItem(Tree& t, const TVITEM& in, bool extended);
HTREEITEM NextItem(Tree& t, HTREEITEM from, UINT code);
BOOL SortChildren(Tree& t, HTREEITEM parent, bool recurse, PFNTVCOMPARE compare, LPARAM sortParam);
// The item's text and images as drawn: callbacks answered by the parent (TVN_GETDISPINFO).
std::string DisplayText(Tree& t, Item& item);
int DisplayImage(Tree& t, Item& item, bool selected);

// Expansion and selection, with their notifications. byUser: always notify (mouse and keys); otherwise the
// expanding notifications come only until TVIS_EXPANDEDONCE is set.
BOOL Expand(Tree& t, HTREEITEM handle, UINT code, bool byUser);
BOOL SelectCaret(Tree& t, HTREEITEM handle, UINT action);
BOOL SelectDrop(Tree& t, HTREEITEM handle);

// Geometry (TreeViewLayout.cpp).
const std::vector<Item*>& Rows(Tree& t);
int RowOf(Tree& t, const Item& item); // -1 when not shown
int ItemHeight(Tree& t);
int VisibleRowCount(Tree& t); // whole rows in the client area
RECT RowRect(Tree& t, int row); // client coordinates
struct RowParts {
    RECT row;     // the whole row
    RECT button;  // the indent column holding the button (empty for top-level items without root lines)
    RECT state;   // state image (empty without a state list)
    RECT icon;    // image (empty without a normal list)
    RECT label;   // text
};
// dc measures the text (NULL: the control's own); text receives the text shown (callbacks answered).
RowParts PartsOf(Tree& t, int row, HDC dc = nullptr, std::string* text = nullptr);
// The item's row shown in the client area, starting at y = 0 for the top row.
int RowTop(Tree& t, int row);
HTREEITEM HitTest(Tree& t, POINT pt, UINT* flags);
BOOL ItemRect(Tree& t, HTREEITEM handle, bool textOnly, RECT& out);
int ClientWidth(Tree& t);
// contentWidth: the right end of the widest shown label when not scrolled.
void MeasureContent(Tree& t);
// Shows, hides and sets both scroll bars; the horizontal one covers contentWidth unless TVS_NOHSCROLL.
void UpdateScrollBars(Tree& t);
void ScrollToRow(Tree& t, int row);
void ScrollToX(Tree& t, int x);
// Scrolls (expanding collapsed ancestors first) so the item is in view, its image and label sideways too; true
// when it had to scroll.
bool EnsureVisible(Tree& t, Item& item, bool* expanded = nullptr);
// Scrolls sideways so the row's pictures and label are in view; true when it scrolled.
bool ScrollIntoViewSideways(Tree& t, int row);
void Changed(Tree& t); // rows may have changed: layout and repaint
void Repaint(Tree& t);

// Painting (TreeViewPaint.cpp).
void Paint(Tree& t, HDC dc, const RECT& area);
HIMAGELIST CreateDragImage(Tree& t, HTREEITEM handle);

// Input (TreeViewInput.cpp).
LRESULT OnMouse(Tree& t, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnKeyDown(Tree& t, WPARAM vk);
LRESULT OnChar(Tree& t, WPARAM ch);

} // namespace win::treeview
