// The rectangle helpers of the window system. A rectangle includes its left and top edges and excludes its right and
// bottom ones; one with right <= left or bottom <= top is empty. Arithmetic wraps as 32-bit integers do on Windows,
// so absurd values give absurd rectangles, never undefined behaviour.
#pragma once

#include "win/wintypes.h"

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
BOOL SetRectEmpty(LPRECT lprc);
BOOL CopyRect(LPRECT lprcDst, LPCRECT lprcSrc);
BOOL IsRectEmpty(LPCRECT lprc); // TRUE for a null pointer too
BOOL EqualRect(LPCRECT lprc1, LPCRECT lprc2);
BOOL PtInRect(LPCRECT lprc, POINT pt);
BOOL OffsetRect(LPRECT lprc, int dx, int dy);
BOOL InflateRect(LPRECT lprc, int dx, int dy);
// The overlap; an empty result is set to all zeros and returns FALSE.
BOOL IntersectRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2);
// The smallest rectangle holding both; empty sources are ignored, and with both empty the result is all zeros and
// FALSE.
BOOL UnionRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2);
// Src1 less Src2 when the difference is itself a rectangle (Src2 spans Src1 fully in one direction and covers one
// of its ends), otherwise Src1 unchanged. FALSE when the result is empty.
BOOL SubtractRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2);
