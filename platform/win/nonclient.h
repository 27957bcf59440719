// The non-client area in the classic look: one description of where the frame, caption, buttons, menu bar, edges
// and scroll bars lie, which sizing, hit testing and painting all use, so they never disagree.
#pragma once

#include "win/window.h"

#include <functional>

namespace win::nc {

// Every rectangle is in window coordinates (0, 0 is the window rectangle's top-left corner); an absent part is an
// empty rectangle.
struct Geometry {
    RECT window {};
    int frame = 0;        // width of the frame or border on each side
    bool thickFrame = false;
    bool smallCaption = false; // tool windows
    RECT caption {};      // the caption bar, without the line under it
    RECT sysIcon {};
    RECT closeButton {};
    RECT maxButton {};
    RECT minButton {};
    RECT helpButton {};
    RECT menuBar {};
    RECT edgeOuter {};    // inside the frame, caption and menu bar: where a client or static edge is drawn
    int edge = 0;         // 2 for a client edge, 1 for a static edge
    RECT vscroll {};
    RECT hscroll {};
    RECT sizeBox {};      // the square where both scroll bars meet
    RECT client {};
};

// The layout of a window of the given style at the given size. iconic: the caption bar of a minimised window.
// menuHeight: the menu bar's height when it wraps to several rows (0: one row, SM_CYMENU).
Geometry Layout(DWORD style, DWORD exStyle, bool hasMenu, int width, int height, bool iconic, int menuHeight = 0);
// The layout of a live window at another size, its menu bar's rows counted (WM_NCCALCSIZE).
bool LayoutAt(HWND hwnd, int width, int height, Geometry& out);
// The layout of a live window (false for a stale handle).
bool LayoutOf(HWND hwnd, Geometry& out);

// WM_NCHITTEST's answer for a point in window coordinates.
LRESULT HitTest(HWND hwnd, const Geometry& g, POINT windowPoint);
// A screen point in the coordinates of hwnd's window rectangle, whose x a mirrored window measures from its right edge.
POINT WindowPoint(HWND hwnd, POINT screen);

// Whether the caption shows the active look (set by WM_NCACTIVATE).
bool CaptionActive(HWND hwnd);
void SetCaptionActive(HWND hwnd, bool active);

// A caption that flashes to draw the eye (a press on a window its modal popup keeps disabled): it shows the other
// look now and turns back and forth on a system timer, ending in the look of the window's activation.
void StartCaptionFlash(HWND hwnd);
// WM_SYSTIMER (DefWindowProc): true when the timer was the flash's.
bool OnCaptionFlashTimer(HWND hwnd, WPARAM id);

// Paints the non-client area through a window DC (WM_NCPAINT), or only the caption (WM_NCACTIVATE, buttons).
void PaintNonClient(HWND hwnd);
void PaintCaption(HWND hwnd, HDC dc, const Geometry& g);
// Draws one caption button pushed or released.
void PaintCaptionButton(HWND hwnd, LRESULT hit, bool pushed);

// The menu bar is drawn and tracked by the menus; until they register, it is a plain strip.
using MenuBarPainter = std::function<void(HWND hwnd, HDC dc, const RECT& bar)>;
void SetMenuBarPainter(MenuBarPainter painter);
MenuBarPainter CurrentMenuBarPainter();
// WM_SYSCOMMAND SC_KEYMENU / SC_MOUSEMENU go to the menus once they register; true when handled.
using MenuCommandHandler = std::function<bool(HWND hwnd, WPARAM command, LPARAM lParam)>;
void SetMenuCommandHandler(MenuCommandHandler handler);
bool RunMenuCommand(HWND hwnd, WPARAM command, LPARAM lParam);
// Menus: the height of a window's menu bar at a bar width, its rows wrapped; one row until the menus register.
using MenuBarHeightFunction = std::function<int(HWND hwnd, int barWidth)>;
void SetMenuBarHeightFunction(MenuBarHeightFunction function);

// The modal loops of the non-client area (nonclientloop.cpp).
// A press on a caption button: tracks the mouse until release and returns true when released over the button.
bool TrackCaptionButton(HWND hwnd, LRESULT hit);
// SC_MOVE / SC_SIZE: moves or sizes the window with the mouse until release (Esc restores, Enter keeps). hit is
// the frame part grabbed (HTCAPTION for a move, HTLEFT ... for sizing); by the keyboard when mouse is false.
void MoveSizeLoop(HWND hwnd, LRESULT hit, POINT start, bool mouse);

} // namespace win::nc
