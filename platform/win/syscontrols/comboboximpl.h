// The combo box's state and what its files share: the window procedure, field and drop (ComboBox.cpp), geometry
// (ComboBoxLayout.cpp), painting (ComboBoxPaint.cpp), and focus, keys and the mouse (ComboBoxInput.cpp).
#pragma once

#include "win/syscontrols/controlcommon.h"
#include "win/syscontrols/listcontrols.h"

#include <optional>
#include <string>

namespace win::combo {

constexpr int kEditId = 1001; // the embedded edit's id, as programs find it
constexpr int kListId = 1000; // the list of a CBS_SIMPLE combo box
constexpr int kBorder = 3;    // the sunken edge and the field's inner margin, each side

struct Combo {
    HWND hwnd = nullptr;
    HWND list = nullptr;
    HWND edit = nullptr;
    WNDPROC editProc = nullptr;
    HFONT font = nullptr;
    int fieldHeight = 15;   // CB_GETITEMHEIGHT(-1)
    int droppedHeight = 100; // the height given at creation or by later sizing
    int droppedWidth = 0;
    int committed = -1;      // the selection the field shows
    bool dropped = false;
    bool focused = false;
    bool extendedUI = false;
    bool settingEdit = false; // the combo box sets its edit's text: no CBN_EDITCHANGE
    HWND editKillTo = nullptr;
    bool listScroll = false; // created with WS_VSCROLL, which the list takes over
};

inline Combo* StateOf(HWND hwnd) { return reinterpret_cast<Combo*>(GetWindowLongPtr(hwnd, 0)); }
inline DWORD StyleOf(const Combo& c) { return static_cast<DWORD>(GetWindowLong(c.hwnd, GWL_STYLE)); }
inline int ClosedHeight(const Combo& c) { return c.fieldHeight + 2 * kBorder; }
inline bool Simple(const Combo& c) { return (StyleOf(c) & 0x3) == CBS_SIMPLE; }

inline LRESULT ToList(const Combo& c, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendMessage(c.list, msg, wParam, lParam);
}

enum class CloseHow { Accept, Cancel, Quiet };

// ---- ComboBox.cpp: the field and the drop ----
// False when the parent destroyed the combo box while handling it: the state is gone then.
bool Notify(const Combo& c, int code);
// The text of the list's item index.
std::string ItemText(const Combo& c, int index);
// The field shows index: the list's selection, the edit's text, a repaint.
void Commit(Combo& c, int index);
void Drop(Combo& c);
void CloseUp(Combo& c, CloseHow how);
void ToggleDrop(Combo& c);

// ---- ComboBoxLayout.cpp: geometry (painting and the mouse use the same rectangles) ----
RECT ClientOf(const Combo& c);
// The drop-down arrow button at the right (empty for CBS_SIMPLE).
RECT ButtonRect(const Combo& c);
// The selection field, where the text or the edit goes.
RECT FieldRect(const Combo& c);
// CBS_SIMPLE: the list fills the window below the field.
void PlaceList(const Combo& c);
// The window takes its closed height (CBS_SIMPLE: the list is placed instead).
void ResizeClosed(const Combo& c);
void PlaceEdit(const Combo& c);
// The closed height follows the font; any other height asked for is the dropped height.
void OnPosChanging(Combo& c, WINDOWPOS& pos);

// ---- ComboBoxPaint.cpp ----
void Paint(Combo& c, HDC dc);

// ---- ComboBoxInput.cpp: focus, keys and the mouse ----
// The window procedure of the embedded edit: the combo box's keys go to the combo box first.
LRESULT CALLBACK EditSubclass(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam);
// Focus, the mouse, the keys and what the list and the edit report (WM_COMMAND); none when msg is not one of them.
std::optional<LRESULT> OnInputMessage(Combo& c, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace win::combo
