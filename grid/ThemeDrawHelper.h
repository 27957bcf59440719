// ThemeDrawHelper: draws grid parts with the system's visual styles when they are on, and answers false when it did
// not draw, so that the caller draws the classic way. The style library is loaded on demand and reached by name, so
// the grid runs where it is missing. Process-wide state, user-interface thread only.
#pragma once

#include "win/nls.h"
#include "win/uxtheme.h"
#include "win/wintypes.h"

// One drawable part: the theme class, its part and its state.
struct ThemePartInfo {
    LPCWSTR className = nullptr;
    int part = 0;
    int state = 0;
};

// Part kinds, combined with the state bits of ThemeHelperStateFromFlags (and 8, 0x10) into a table key.
enum : DWORD {
    THK_TAB = 0x10,
    THK_EDGE1 = 0x20,
    THK_EDGE2 = 0x40,
    THK_FRAME = 0x80,
    THK_DROPDOWN = 0x100,
    THK_CHECK = 0x200,
    THK_CHECKED = 0x400,
    THK_MIXED = 0x800,
    THK_RADIO = 0x1000,
    THK_RADIOCHECKED = 0x2000,
    THK_RADIOCHECKED2 = 0x4000,
    THK_BUTTON = 0x8000,
    THK_UP = 0x10000,
    THK_DOWN = 0x20000,
    THK_CHUNK = 0x40000,
    THK_PROGRESS = 0x80000,
};

BOOL ThemeHelperIsThemed();
BOOL ThemeHelperDrawFrameControl(HWND hwnd, HDC dc, DWORD kind, DWORD state, RECT* rect, RECT* clip);
BOOL ThemeHelperDrawText(HWND hwnd, HDC dc, DWORD kind, DWORD state, LPCSTR text, int count, DWORD flags, RECT* rect);
BOOL ThemeHelperDrawEdge(HWND hwnd, HDC dc, DWORD kind, DWORD state, RECT* rect, UINT edge, UINT flags, RECT* content);
DWORD ThemeHelperStateFromFlags(BOOL pressed, BOOL hot);
// Back to the empty start: tables, cached themes and the library all go (WM_THEMECHANGED, a grid destroyed).
void ThemeHelperCleanup();
BOOL ThemeHelperLoadLibrary();
const ThemePartInfo* ThemeHelperLookupPart(DWORD kind, DWORD state);
HTHEME ThemeHelperOpenTheme(HWND hwnd, LPCWSTR className, BOOL cached);

// The switch (off at start) and the table selector (1: the second table). Nothing in the program sets them; they
// exist for a program that wants the styled look.
void ThemeHelperEnable(BOOL on);
void ThemeHelperSelectTable(int selector);
// Between tests in one process: as at start (switch off, first table, nothing cached or loaded).
void ThemeHelperResetForTesting();
