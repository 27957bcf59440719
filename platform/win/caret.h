// The caret: one per thread, an inverted block in its window's client area that blinks on the tick clock.
#pragma once

#include "win/wintypes.h"

// bitmap NULL: a solid caret; (HBITMAP)1: a grey one. width or height 0: the system's border width / font height.
BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
BOOL DestroyCaret();
// Show and hide nest: a caret shows once ShowCaret has been called once more than HideCaret (CreateCaret starts it
// hidden). hWnd NULL means the caret's own window.
BOOL ShowCaret(HWND hWnd);
BOOL HideCaret(HWND hWnd);
BOOL SetCaretPos(int X, int Y);
BOOL GetCaretPos(LPPOINT lpPoint);
UINT GetCaretBlinkTime(); // 530 ms
BOOL SetCaretBlinkTime(UINT uMSeconds);
