/*
 * Checks the geometry layer at two levels: the plain functions on RECT, and the CRect, CPoint and
 * CSize classes with their operators. A table drives intersection, union and subtraction, a second
 * test pushes coordinates past the range of int, and the last one works through the classes. There
 * several objects are changed step by step, so an expectation often depends on the lines before
 * it. The two operators at the top let gtest compare and print plain RECT values.
 */
#include "afx/Geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

// Readable failures.
static std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
static bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

TEST(Geometry, RectangleHelpersFollowTheSystemRules)
{
    // Two inputs, then the return value and output rectangle expected of each operation. Where an
    // operation returns FALSE, the output must be all zeros, not left as it was.
    struct Case {
        const char* name;
        RECT a;
        RECT b;
        BOOL intersects;
        RECT intersection;
        BOOL unites;
        RECT unionRect;
        BOOL subtracted;
        RECT difference;
    };
    // Intersection takes the larger left and top and the smaller right and bottom: for "overlap",
    // 5,5 and 10,10. Subtraction trims only when b spans a completely in one direction: in "b cuts
    // the top band", b covers a's full width down to 4, so rows 4 to 10 remain.
    const Case cases[] = {
        { "overlap", { 0, 0, 10, 10 }, { 5, 5, 15, 15 }, TRUE, { 5, 5, 10, 10 }, TRUE, { 0, 0, 15, 15 }, TRUE,
            { 0, 0, 10, 10 } }, // a corner off: not a rectangle, so a stays whole
        { "apart", { 0, 0, 10, 10 }, { 20, 0, 30, 10 }, FALSE, { 0, 0, 0, 0 }, TRUE, { 0, 0, 30, 10 }, TRUE,
            { 0, 0, 10, 10 } },
        { "touching edges do not intersect", { 0, 0, 10, 10 }, { 10, 0, 20, 10 }, FALSE, { 0, 0, 0, 0 }, TRUE,
            { 0, 0, 20, 10 }, TRUE, { 0, 0, 10, 10 } },
        { "b cuts the top band", { 0, 0, 10, 10 }, { -5, -5, 15, 4 }, TRUE, { 0, 0, 10, 4 }, TRUE,
            { -5, -5, 15, 10 }, TRUE, { 0, 4, 10, 10 } },
        { "b cuts the right band", { 0, 0, 10, 10 }, { 6, -1, 11, 11 }, TRUE, { 6, 0, 10, 10 }, TRUE,
            { 0, -1, 11, 11 }, TRUE, { 0, 0, 6, 10 } },
        { "b covers a", { 2, 2, 4, 4 }, { 0, 0, 10, 10 }, TRUE, { 2, 2, 4, 4 }, TRUE, { 0, 0, 10, 10 }, FALSE,
            { 0, 0, 0, 0 } },
        { "empty b is ignored by the union", { 1, 1, 3, 3 }, { 5, 5, 5, 9 }, FALSE, { 0, 0, 0, 0 }, TRUE,
            { 1, 1, 3, 3 }, TRUE, { 1, 1, 3, 3 } },
        { "both empty", { 3, 3, 3, 3 }, { 4, 4, 2, 2 }, FALSE, { 0, 0, 0, 0 }, FALSE, { 0, 0, 0, 0 }, FALSE,
            { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects 9s, so an intersection that failed to write its output would show.
        RECT out { 9, 9, 9, 9 };
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.intersects);
        EXPECT_EQ(out, c.intersection);
        EXPECT_EQ(UnionRect(&out, &c.a, &c.b), c.unites);
        EXPECT_EQ(out, c.unionRect);
        EXPECT_EQ(SubtractRect(&out, &c.a, &c.b), c.subtracted);
        EXPECT_EQ(out, c.difference);
    }

    RECT r { 0, 0, 10, 10 };
    EXPECT_TRUE(PtInRect(&r, POINT { 0, 0 }));
    EXPECT_FALSE(PtInRect(&r, POINT { 10, 5 })); // right and bottom are outside
    EXPECT_FALSE(PtInRect(&r, POINT { 5, 10 }));
    // Null pointers are tolerated: a null rectangle counts as empty, and the functions that write
    // return FALSE.
    EXPECT_TRUE(IsRectEmpty(nullptr));
    EXPECT_FALSE(IntersectRect(nullptr, &r, &r));
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
}

TEST(Geometry, ExtremeCoordinatesWrapInsteadOfMisbehaving)
{
    RECT r { INT_MAX - 1, 0, INT_MAX, 1 };
    EXPECT_TRUE(OffsetRect(&r, 5, 0));
    // INT_MAX - 1 + 5 is four past INT_MAX, which wraps to INT_MIN + 3.
    EXPECT_EQ(r.left, INT_MIN + 3);
    CRect huge(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(huge.Width(), -1); // 2^32 - 1 wraps, as on Windows
    // Inflating moves top to INT_MIN - 10, which wraps to INT_MAX - 9; the shift by 1 below then
    // gives INT_MAX - 8.
    huge.InflateRect(10, 10);
    CRect moved = huge + CPoint(INT_MAX, 1);
    EXPECT_EQ(moved.top, INT_MAX - 8); // top was INT_MIN - 10, wrapped
    // MulDiv answers -1 for a zero divisor, here once for each coordinate.
    EXPECT_EQ(CRect(0, 0, 10, 10).MulDiv(1, 0), CRect(-1, -1, -1, -1));
    EXPECT_EQ(CRect(-3, 3, 5, 7).MulDiv(1, 2), CRect(-2, 2, 3, 4)); // halves round away from zero
}

TEST(Geometry, FrameworkValueTypes)
{
    CRect rect(10, 20, 110, 70);
    EXPECT_EQ(rect.Width(), 100);
    EXPECT_EQ(rect.Height(), 50);
    EXPECT_EQ(rect.Size(), CSize(100, 50));
    EXPECT_EQ(rect.CenterPoint(), CPoint(60, 45));
    rect.TopLeft() += CSize(5, 5); // the corner lives inside the rectangle
    EXPECT_EQ(rect, CRect(15, 25, 110, 70));
    rect.BottomRight() = CPoint(20, 30);
    EXPECT_EQ(rect, CRect(15, 25, 20, 30));

    CRect a(0, 0, 10, 10);
    CRect b(5, 5, 20, 20);
    EXPECT_EQ(a & b, CRect(5, 5, 10, 10));
    EXPECT_EQ(a | b, CRect(0, 0, 20, 20));
    EXPECT_EQ(a + CPoint(1, 2), CRect(1, 2, 11, 12));
    EXPECT_EQ(a - CSize(1, 2), CRect(-1, -2, 9, 8));
    const RECT margins { 1, 2, 3, 4 };
    // A rectangle pointer is read as margins, not as a shift: plus moves the sides outward (0 - 1,
    // 0 - 2, 10 + 3, 10 + 4), minus moves them inward.
    EXPECT_EQ(a + &margins, CRect(-1, -2, 13, 14));
    EXPECT_EQ(a - &margins, CRect(1, 2, 7, 6));
    CRect c = a;
    c &= b;
    EXPECT_EQ(c, CRect(5, 5, 10, 10));
    // The union is the bounding box, so it also takes in area that neither rectangle covers.
    c |= CRect(0, 0, 1, 1);
    EXPECT_EQ(c, CRect(0, 0, 10, 10));
    c += CPoint(2, 3);
    c -= CSize(1, 1);
    EXPECT_EQ(c, CRect(1, 2, 11, 12));
    c.DeflateRect(1, 2);
    EXPECT_EQ(c, CRect(2, 4, 10, 10));
    c.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(c, CRect(1, 2, 13, 14));
    c.OffsetRect(-1, -2);
    EXPECT_EQ(c, CRect(0, 0, 12, 12));
    // Moves to an absolute position and keeps the size: 12 by 12 from (5, 6) ends at (17, 18).
    c.MoveToXY(5, 6);
    EXPECT_EQ(c, CRect(5, 6, 17, 18));

    CRect inverted(10, 10, 0, 0);
    // Empty means no positive width or height; null means all four coordinates are zero. An
    // inverted rectangle is the first but not the second.
    EXPECT_TRUE(inverted.IsRectEmpty());
    EXPECT_FALSE(inverted.IsRectNull());
    inverted.NormalizeRect();
    EXPECT_EQ(inverted, CRect(0, 0, 10, 10));
    inverted.SetRectEmpty();
    EXPECT_TRUE(inverted.IsRectNull());
    EXPECT_TRUE(a.PtInRect(CPoint(9, 9)));
    EXPECT_FALSE(a.PtInRect(CPoint(10, 9)));
    CRect sub;
    EXPECT_TRUE(sub.SubtractRect(CRect(0, 0, 10, 10), CRect(0, 0, 10, 3)));
    EXPECT_EQ(sub, CRect(0, 3, 10, 10));

    LPCRECT asPointer = a;
    EXPECT_EQ(asPointer, static_cast<const RECT*>(&a));

    CPoint p(3, 4);
    EXPECT_EQ(p + CSize(1, 1), CPoint(4, 5));
    // The difference of two points is a size, while a point plus a size is a point again.
    EXPECT_EQ(p - CPoint(1, 1), CSize(2, 3));
    EXPECT_EQ(-p, CPoint(-3, -4));
    p.Offset(1, -1);
    EXPECT_EQ(p, CPoint(4, 3));
    EXPECT_EQ(CPoint(static_cast<LPARAM>(MAKELONG(-2, -3))), CPoint(-2, -3)); // signed words, as in lParam
    EXPECT_EQ(CSize(static_cast<DWORD>(MAKELONG(7, -1))), CSize(7, -1));
    EXPECT_EQ(CSize(2, 3) + CSize(1, 1), CSize(3, 4));
    EXPECT_EQ(-CSize(2, 3), CSize(-2, -3));
    // Adding a rectangle pointer to a point yields that rectangle shifted by the point.
    EXPECT_EQ(CPoint(1, 1) + &a, CRect(1, 1, 11, 11));
}

} // namespace
