// CPoint, CSize and CRect: the framework's value types over POINT, SIZE and RECT. Each derives from its Win32
// structure and adds nothing to it, so a CRect* is a LPRECT and an array of CPoint is an array of POINT.
#pragma once

#include "win/rect.h"
#include "win/wintypes.h"

// CPoint's operators name both types before they are defined, so those bodies stand at the end of
// the header.
class CSize;
class CRect;

namespace afx_detail {
// Sums and differences as 32-bit wrapping arithmetic, as Windows computes them: hostile coordinates give odd
// rectangles, never undefined behaviour.
constexpr LONG Add(LONG a, LONG b) { return static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
// Unsigned arithmetic is what makes the wrap defined. Negation is written Sub(0, n) throughout for
// the same reason: the lowest LONG gives itself back instead of overflowing.
constexpr LONG Sub(LONG a, LONG b) { return static_cast<LONG>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
} // namespace afx_detail

// The operators keep positions and distances apart: a point plus or minus a size is a point, while
// a point minus a point is a size.
class CPoint : public POINT {
public:
    CPoint() : POINT { 0, 0 } { }
    CPoint(int initX, int initY) : POINT { initX, initY } { }
    CPoint(POINT initPt) : POINT(initPt) { }
    // Implicit, as is the CSize constructor from a POINT, so either type can be passed where the
    // other is expected.
    CPoint(SIZE initSize) : POINT { initSize.cx, initSize.cy } { }
    // A point packed as in a mouse message's lParam: signed x in the low word, signed y in the high word.
    explicit CPoint(LPARAM dwPoint)
        : POINT { static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(dwPoint))),
              static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(dwPoint))) }
    {
    }

    // The other Offset overloads and the compound operators all end here, which keeps the wrapping
    // in one place.
    void Offset(int xOffset, int yOffset)
    {
        x = afx_detail::Add(x, xOffset);
        y = afx_detail::Add(y, yOffset);
    }
    void Offset(POINT point) { Offset(point.x, point.y); }
    void Offset(SIZE size) { Offset(size.cx, size.cy); }
    void SetPoint(int X, int Y)
    {
        x = X;
        y = Y;
    }

    BOOL operator==(POINT point) const { return x == point.x && y == point.y; }
    BOOL operator!=(POINT point) const { return !(*this == point); }
    // Two of this class compare without converting either: C++20 would also try the reversed comparison.
    BOOL operator==(const CPoint& point) const { return x == point.x && y == point.y; }
    BOOL operator!=(const CPoint& point) const { return !(*this == point); }
    void operator+=(SIZE size) { Offset(size); }
    // Adding the wrapped negation equals subtracting, even for the lowest LONG, because both wrap
    // modulo 2^32.
    void operator-=(SIZE size) { Offset(afx_detail::Sub(0, size.cx), afx_detail::Sub(0, size.cy)); }
    void operator+=(POINT point) { Offset(point); }
    void operator-=(POINT point) { Offset(afx_detail::Sub(0, point.x), afx_detail::Sub(0, point.y)); }

    CPoint operator+(SIZE size) const { return CPoint(afx_detail::Add(x, size.cx), afx_detail::Add(y, size.cy)); }
    CPoint operator-(SIZE size) const { return CPoint(afx_detail::Sub(x, size.cx), afx_detail::Sub(y, size.cy)); }
    CPoint operator-() const { return CPoint(afx_detail::Sub(0, x), afx_detail::Sub(0, y)); }
    CPoint operator+(POINT point) const { return CPoint(afx_detail::Add(x, point.x), afx_detail::Add(y, point.y)); }
    CSize operator-(POINT point) const;
    CRect operator+(const RECT* lpRect) const;
    CRect operator-(const RECT* lpRect) const;
};

// A width and height, or a displacement. Components may be negative, and nothing here normalises
// them.
class CSize : public SIZE {
public:
    CSize() : SIZE { 0, 0 } { }
    CSize(int initCX, int initCY) : SIZE { initCX, initCY } { }
    CSize(SIZE initSize) : SIZE(initSize) { }
    CSize(POINT initPt) : SIZE { initPt.x, initPt.y } { }
    // Unpacks two signed words: 0xFFFF0005 gives cx 5 and cy -1. Being explicit, it keeps a plain
    // number from turning into a size unnoticed.
    explicit CSize(DWORD dwSize)
        : SIZE { static_cast<SHORT>(LOWORD(dwSize)), static_cast<SHORT>(HIWORD(dwSize)) }
    {
    }

    BOOL operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    BOOL operator!=(SIZE size) const { return !(*this == size); }
    BOOL operator==(const CSize& size) const { return cx == size.cx && cy == size.cy; }
    BOOL operator!=(const CSize& size) const { return !(*this == size); }
    void operator+=(SIZE size)
    {
        cx = afx_detail::Add(cx, size.cx);
        cy = afx_detail::Add(cy, size.cy);
    }
    void operator-=(SIZE size)
    {
        cx = afx_detail::Sub(cx, size.cx);
        cy = afx_detail::Sub(cy, size.cy);
    }
    void SetSize(int CX, int CY)
    {
        cx = CX;
        cy = CY;
    }

    CSize operator+(SIZE size) const { return CSize(afx_detail::Add(cx, size.cx), afx_detail::Add(cy, size.cy)); }
    CSize operator-(SIZE size) const { return CSize(afx_detail::Sub(cx, size.cx), afx_detail::Sub(cy, size.cy)); }
    CSize operator-() const { return CSize(afx_detail::Sub(0, cx), afx_detail::Sub(0, cy)); }
    // With a point on the right the size acts as a displacement, and the result is a point.
    CPoint operator+(POINT point) const { return CPoint(afx_detail::Add(cx, point.x), afx_detail::Add(cy, point.y)); }
    CPoint operator-(POINT point) const { return CPoint(afx_detail::Sub(cx, point.x), afx_detail::Sub(cy, point.y)); }
    CRect operator+(const RECT* lpRect) const;
    CRect operator-(const RECT* lpRect) const;
};

// Right and bottom lie just outside the area, as in Win32. Constructors store the edges as given,
// so a rectangle may be inverted until NormalizeRect is called.
class CRect : public RECT {
public:
    CRect() : RECT { 0, 0, 0, 0 } { }
    CRect(int l, int t, int r, int b) : RECT { l, t, r, b } { }
    CRect(const RECT& srcRect) : RECT(srcRect) { }
    // Dereferences the pointer at once, so it must not be null.
    CRect(LPCRECT lpSrcRect) : RECT(*lpSrcRect) { }
    // Takes a corner and an extent: (10, 20) with size (30, 40) gives right 40 and bottom 60. The
    // overload with two points takes opposite corners instead.
    CRect(POINT point, SIZE size)
        : RECT { point.x, point.y, afx_detail::Add(point.x, size.cx), afx_detail::Add(point.y, size.cy) }
    {
    }
    CRect(POINT topLeft, POINT bottomRight) : RECT { topLeft.x, topLeft.y, bottomRight.x, bottomRight.y } { }

    // Negative when the edges are inverted.
    int Width() const { return afx_detail::Sub(right, left); }
    int Height() const { return afx_detail::Sub(bottom, top); }
    CSize Size() const { return CSize(Width(), Height()); }
    // The corners as points inside the rectangle itself, so ClientToScreen(&rect.TopLeft()) converts in place.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    // Relies on right and bottom lying next to each other like x and y, and on CPoint having no
    // members beyond POINT's. Writing through the reference changes the rectangle.
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    CPoint CenterPoint() const
    {
        // The 64-bit sum cannot overflow. Division truncates toward zero: edges 0 and 5 give 2,
        // edges -3 and 0 give -1.
        return CPoint(static_cast<int>((int64_t(left) + right) / 2), static_cast<int>((int64_t(top) + bottom) / 2));
    }
    void SwapLeftRight()
    {
        const LONG l = left;
        left = right;
        right = l;
    }

    // Points at this object, not at a copy, so a Win32 call that fills a RECT writes straight into
    // it, and the pointer is valid only while the rectangle lives.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Empty means no area, so inverted edges count too. (5, 5, 5, 5) is empty but not null, since
    // IsRectNull wants four zeros.
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    // Points on the left and top edges are inside, those on the right and bottom edges are not. An
    // inverted rectangle contains no point.
    BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }

    void SetRect(int x1, int y1, int x2, int y2) { ::SetRect(this, x1, y1, x2, y2); }
    void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(LPCRECT lpSrcRect) { ::CopyRect(this, lpSrcRect); }
    BOOL EqualRect(LPCRECT lpRect) const { return ::EqualRect(this, lpRect); }

    // Moves both opposite edges, so the width grows by twice x: (10, 10, 20, 20) inflated by (2,
    // 3) becomes (8, 7, 22, 23).
    void InflateRect(int x, int y) { ::InflateRect(this, x, y); }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    // The fields of lpRect are four separate amounts, one for each side, not coordinates.
    void InflateRect(LPCRECT lpRect) { InflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    void InflateRect(int l, int t, int r, int b);
    // Deflating by more than half the width carries the edges past each other and leaves the
    // rectangle inverted.
    void DeflateRect(int x, int y) { InflateRect(afx_detail::Sub(0, x), afx_detail::Sub(0, y)); }
    void DeflateRect(SIZE size) { DeflateRect(size.cx, size.cy); }
    void DeflateRect(LPCRECT lpRect) { DeflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    void DeflateRect(int l, int t, int r, int b);
    void OffsetRect(int x, int y) { ::OffsetRect(this, x, y); }
    void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    void MoveToY(int y);
    void MoveToX(int x);
    void MoveToXY(int x, int y);
    void MoveToXY(POINT point) { MoveToXY(point.x, point.y); }
    void NormalizeRect();

    // Without an overlap the result is set to all zeros and FALSE is returned.
    BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) { return ::IntersectRect(this, lpRect1, lpRect2); }
    // An empty source is ignored, so the union with it is the other rectangle.
    BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) { return ::UnionRect(this, lpRect1, lpRect2); }
    // Cuts only where the remainder is still a rectangle, that is, where the second covers the
    // first fully in one direction; otherwise the first is kept whole.
    BOOL SubtractRect(LPCRECT lpRectSrc1, LPCRECT lpRectSrc2) { return ::SubtractRect(this, lpRectSrc1, lpRectSrc2); }

    // Returns nothing, so assignments cannot be chained.
    void operator=(const RECT& srcRect) { ::CopyRect(this, &srcRect); }
    BOOL operator==(const RECT& rect) const { return ::EqualRect(this, &rect); }
    BOOL operator!=(const RECT& rect) const { return !::EqualRect(this, &rect); }
    BOOL operator==(const CRect& rect) const { return ::EqualRect(this, &rect); }
    BOOL operator!=(const CRect& rect) const { return !::EqualRect(this, &rect); }
    void operator+=(POINT point) { OffsetRect(point); }
    void operator+=(SIZE size) { OffsetRect(size); }
    // A rectangle on the right changes the size by its four fields, whereas a point or a size
    // moves the rectangle.
    void operator+=(LPCRECT lpRect) { InflateRect(lpRect); }
    void operator-=(POINT point) { OffsetRect(afx_detail::Sub(0, point.x), afx_detail::Sub(0, point.y)); }
    void operator-=(SIZE size) { OffsetRect(afx_detail::Sub(0, size.cx), afx_detail::Sub(0, size.cy)); }
    void operator-=(LPCRECT lpRect) { DeflateRect(lpRect); }
    // The destination is also a source, which IntersectRect and UnionRect allow.
    void operator&=(const RECT& rect) { ::IntersectRect(this, this, &rect); }
    void operator|=(const RECT& rect) { ::UnionRect(this, this, &rect); }

    CRect operator+(POINT point) const { return Moved(point.x, point.y); }
    CRect operator-(POINT point) const { return Moved(afx_detail::Sub(0, point.x), afx_detail::Sub(0, point.y)); }
    CRect operator+(SIZE size) const { return Moved(size.cx, size.cy); }
    CRect operator-(SIZE size) const { return Moved(afx_detail::Sub(0, size.cx), afx_detail::Sub(0, size.cy)); }
    // Inflates a copy, unlike CPoint and CSize plus a rectangle, which move it.
    CRect operator+(LPCRECT lpRect) const
    {
        CRect rect(*this);
        rect.InflateRect(lpRect);
        return rect;
    }
    CRect operator-(LPCRECT lpRect) const
    {
        CRect rect(*this);
        rect.DeflateRect(lpRect);
        return rect;
    }
    CRect operator&(const RECT& rect2) const
    {
        CRect rect;
        ::IntersectRect(&rect, this, &rect2);
        return rect;
    }
    CRect operator|(const RECT& rect2) const
    {
        CRect rect;
        ::UnionRect(&rect, this, &rect2);
        return rect;
    }

    // Scales each edge on its own, so position scales as well as size, and rounding can alter the
    // width: edges 1 and 2 times 1/2 both become 1. A zero divisor sets all four edges to -1.
    CRect MulDiv(int nMultiplier, int nDivisor) const;

private:
    // Shared by the + and - operators that take a point or a size; the original stays put.
    CRect Moved(int dx, int dy) const
    {
        CRect rect(*this);
        rect.OffsetRect(dx, dy);
        return rect;
    }
};

inline CSize CPoint::operator-(POINT point) const
{
    return CSize(afx_detail::Sub(x, point.x), afx_detail::Sub(y, point.y));
}
// Uses the point's coordinates as a displacement, so the rectangle moves by them and keeps its
// size.
inline CRect CPoint::operator+(const RECT* lpRect) const { return CSize(x, y) + lpRect; }
inline CRect CPoint::operator-(const RECT* lpRect) const { return CSize(x, y) - lpRect; }
inline CRect CSize::operator+(const RECT* lpRect) const
{
    CRect rect(lpRect);
    rect.OffsetRect(cx, cy);
    return rect;
}
// Despite the order of the operands, the rectangle moves by the negated size: (10, 5) minus (20,
// 20, 30, 30) gives (10, 15, 20, 25).
inline CRect CSize::operator-(const RECT* lpRect) const
{
    CRect rect(lpRect);
    rect.OffsetRect(afx_detail::Sub(0, cx), afx_detail::Sub(0, cy));
    return rect;
}
