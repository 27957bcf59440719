// The edit control's state and its view: metrics of its font, the formatting rectangle, scrolling, the caret and
// painting. Edit.cpp holds the window procedure and the editing.
#pragma once

#include "win/syscontrols/controlcommon.h"
#include "win/syscontrols/EditModel.h"

#include <string>
#include <unordered_map>

namespace win::controls {

struct EditState {
    HWND hwnd = nullptr;
    DWORD style = 0; // kept from creation and WM_STYLECHANGED: asked for every character measured
    EditModel model;
    HFONT font = nullptr;
    int lineHeight = 16;
    int aveWidth = 7;
    int ascii[128] {};
    int passwordWidth = 7;
    // Where each ASCII character's glyph has ink at the edges of its cell (EditInk bits), and the password
    // character's: the caret stands in a gap between glyphs, never on one.
    BYTE ink[128] {};
    BYTE passwordInk = 0;
    std::unordered_map<uint32_t, int> wide; // widths of characters beyond ASCII, by their UTF-8 bytes
    int limit = 32767;
    bool modified = false;
    char passwordChar = '*';
    int firstLine = 0; // multi-line: the top line shown
    int xOffset = 0;   // pixels scrolled to the left
    int leftMargin = 1;
    int rightMargin = 1;
    bool vscroll = false; // created with WS_VSCROLL / WS_HSCROLL: the bars come and go with the need
    bool hscroll = false;
    RECT client {}; // kept from WM_CREATE and WM_SIZE
    int shownV[3] = {-1, -1, -1}; // the vertical bar's max, page and position as last set
    bool focus = false;
    bool tracking = false;
    std::string pendingChar; // lead and trail bytes of a character arriving as several WM_CHARs
    size_t pendingNeed = 0;
    // A rich edit paints its own background (the window colour, or the one EM_SETBKGNDCOLOR set) and asks its
    // parent for no colours.
    bool rich = false;
    bool ownBackground = false;
    COLORREF background = 0;
};

// Ink of a glyph at the edges of its cell.
enum EditInk : BYTE {
    kInkFirstColumn = 1, // in the cell's first column, or left of it
    kInkLastColumn = 2,  // in the cell's last column, or right of it
};

// The edit control's window procedure, which the rich edit builds on.
LRESULT CALLBACK EditWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

DWORD EditStyle(const EditState& s);
bool IsMultiLine(const EditState& s);
bool IsPassword(const EditState& s);
// Word wrap: a multi-line edit without horizontal scrolling.
bool Wraps(const EditState& s);

void UpdateMetrics(EditState& s);
MeasureFn Measurer(EditState& s);
RECT FormatRect(const EditState& s);
int VisibleLines(const EditState& s);
void LayoutAll(EditState& s);
void LayoutFrom(EditState& s, int pos);

// Pixel x of pos from the start of its line (before alignment and scrolling).
int XInLine(EditState& s, int line, int pos);
int AlignOffset(const EditState& s, int line);
// Client coordinates of the top-left of the character at pos.
POINT PointOf(EditState& s, int pos);
// Client coordinates of the caret's top-left at pos: the gap before the character at pos, which is the column
// before the character's cell when the glyph starts in the cell's first column.
POINT CaretPointOf(EditState& s, int pos);
// The position nearest a client point, and its line.
int PosFromPoint(EditState& s, POINT pt, int* lineOut = nullptr);
int PosInLine(EditState& s, int line, int x);

// Scrolls so the caret shows; true when the view moved (and was invalidated).
bool ScrollCaret(EditState& s);
// Sets the scroll position, clamped; true when it moved.
bool ScrollTo(EditState& s, int firstLine, int xOffset);
void UpdateScrollBars(EditState& s);
void PlaceCaret(EditState& s);
void InvalidateFromLine(EditState& s, int line);

// Into dc, the lines that meet area (client coordinates).
void PaintEdit(EditState& s, HDC dc, const RECT& area);

// EM_GETSEL, WM_GETTEXT, EM_GETLINE, EM_LINELENGTH, EM_POSFROMCHAR and EM_CHARFROMPOS.
LRESULT GetSel(const EditState& s, WPARAM wParam, LPARAM lParam);
LRESULT GetText(const EditState& s, WPARAM size, LPARAM lParam);
LRESULT GetLine(const EditState& s, WPARAM wParam, LPARAM lParam);
LRESULT LineLength(const EditState& s, WPARAM wParam);
LRESULT PosFromChar(EditState& s, WPARAM wParam);
LRESULT CharFromPos(EditState& s, LPARAM lParam);

} // namespace win::controls
