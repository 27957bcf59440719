/*
 * Rectangle arithmetic with the results of the Windows calls. Right and bottom edges lie outside
 * the rectangle, so one whose right is not beyond its left, or bottom not beyond its top, is
 * empty. Calls given a null pointer return FALSE and write nothing, except IsRectEmpty, which
 * returns TRUE. The combining calls read their sources before writing, so the destination may be
 * one of them.
 */
#include "win/rect.h"

#include <algorithm>

namespace {

// Two's-complement addition without the undefined behaviour of signed overflow.
LONG Wrap(LONG a, LONG b)
{
    // 2147483647 plus 1 gives -2147483648.
    return static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

LONG Sub(LONG a, LONG b)
{
    return static_cast<LONG>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Moves left and top by (dl, dt) and right and bottom by (dr, db), wrapping as Windows' 32-bit arithmetic does.
BOOL MoveEdges(LPRECT lprc, LONG dl, LONG dt, LONG dr, LONG db)
{
    if (!lprc)
        return FALSE;
    lprc->left = Wrap(lprc->left, dl);
    lprc->top = Wrap(lprc->top, dt);
    lprc->right = Wrap(lprc->right, dr);
    lprc->bottom = Wrap(lprc->bottom, db);
    return TRUE;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

} // namespace

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom)
{
    if (!lprc)
        return FALSE;
    *lprc = RECT { xLeft, yTop, xRight, yBottom };
    return TRUE;
}

BOOL SetRectEmpty(LPRECT lprc)
{
    return SetRect(lprc, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT lprcDst, LPCRECT lprcSrc)
{
    if (!lprcDst || !lprcSrc)
        return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

BOOL IsRectEmpty(LPCRECT lprc)
{
    return !lprc || Empty(*lprc);
}

BOOL EqualRect(LPCRECT lprc1, LPCRECT lprc2)
{
    if (!lprc1 || !lprc2)
        return FALSE;
    return lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right
        && lprc1->bottom == lprc2->bottom;
}

BOOL PtInRect(LPCRECT lprc, POINT pt)
{
    if (!lprc)
        return FALSE;
    // Left and top are inside, right and bottom are not: in {0, 0, 10, 10} the point (0, 0) is in
    // and (10, 5) is out.
    return pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL OffsetRect(LPRECT lprc, int dx, int dy) { return MoveEdges(lprc, dx, dy, dx, dy); }

// {10, 10, 20, 20} by (2, 3) becomes {8, 7, 22, 23}; negative amounts shrink it. Sub negates
// without overflow for the lowest int.
BOOL InflateRect(LPRECT lprc, int dx, int dy) { return MoveEdges(lprc, Sub(0, dx), Sub(0, dy), dx, dy); }

BOOL IntersectRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2)
{
    if (!lprcDst || !lprcSrc1 || !lprcSrc2)
        return FALSE;
    // The inner edges of both: {0, 0, 10, 10} and {5, 5, 20, 20} give {5, 5, 10, 10}. Rectangles
    // that merely touch give zero width or height and count as not meeting.
    const RECT r { std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
        std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom) };
    if (Empty(*lprcSrc1) || Empty(*lprcSrc2) || Empty(r)) {
        *lprcDst = RECT {};
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2)
{
    if (!lprcDst || !lprcSrc1 || !lprcSrc2)
        return FALSE;
    const bool empty1 = Empty(*lprcSrc1);
    const bool empty2 = Empty(*lprcSrc2);
    if (empty1 && empty2) {
        *lprcDst = RECT {};
        return FALSE;
    }
    // An empty rectangle adds nothing, wherever its edges lie; taking them in would stretch the
    // union towards it.
    if (empty1 || empty2) {
        *lprcDst = empty1 ? *lprcSrc2 : *lprcSrc1;
        return TRUE;
    }
    *lprcDst = RECT { std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
        std::max(lprcSrc1->right, lprcSrc2->right), std::max(lprcSrc1->bottom, lprcSrc2->bottom) };
    return TRUE;
}

BOOL SubtractRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2)
{
    if (!lprcDst || !lprcSrc1 || !lprcSrc2)
        return FALSE;
    if (Empty(*lprcSrc1)) {
        *lprcDst = RECT {};
        return FALSE;
    }
    RECT result = *lprcSrc1;
    RECT cut;
    // cut lies within the first rectangle, so reaching an edge means being equal to it.
    if (IntersectRect(&cut, lprcSrc1, lprcSrc2)) {
        const bool spansWidth = cut.left <= result.left && cut.right >= result.right;
        const bool spansHeight = cut.top <= result.top && cut.bottom >= result.bottom;
        if (spansWidth && spansHeight) {
            result = RECT {};
        } else if (spansWidth) {
            if (cut.top <= result.top)
                result.top = cut.bottom;
            else if (cut.bottom >= result.bottom)
                result.bottom = cut.top;
        } else if (spansHeight) {
            if (cut.left <= result.left)
                result.left = cut.right;
            else if (cut.right >= result.right)
                result.right = cut.left;
        }
    }
    *lprcDst = result;
    return !Empty(result);
}
