// Regions: banded rectangles under union, intersection, difference and xor.
#include "GdiTestSupport.h"

#include "win/errors.h"
#include "win/gdi.h"
#include "win/region.h"

#include <gtest/gtest.h>

namespace {

using win::Region;

// Every pixel of a small area, as the region holds it.
std::string Picture(const Region& r, int w, int h)
{
    std::string s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            s += r.Contains(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Applies the four operations to two overlapping rectangles and checks the results pixel by pixel
// against plain boolean logic, so the expected values don't depend on the banding code. It then
// checks the rectangle lists themselves and one literal picture.
TEST(Region, OperationsMatchPixelSets)
{
    // Right and bottom are exclusive: a holds x 1..4 and y 1..3, b holds x 3..6 and y 2..5, so
    // they share x 3..4 and y 2..3.
    const Region a = Region::FromRect(1, 1, 5, 4);
    const Region b = Region::FromRect(3, 2, 7, 6);
    struct Case {
        const char* name;
        Region result;
        // Takes "in a" and "in b" for one pixel and says whether the result must hold it.
        bool (*pixel)(bool, bool);
    };
    // The operations run on copies, because they change the region they are called on and the loop
    // below still reads a and b as they were.
    const Case cases[] = {
        { "union", Region(a).Union(b), [](bool p, bool q) { return p || q; } },
        { "intersect", Region(a).Intersect(b), [](bool p, bool q) { return p && q; } },
        { "subtract", Region(a).Subtract(b), [](bool p, bool q) { return p && !q; } },
        { "xor", Region(a).Xor(b), [](bool p, bool q) { return p != q; } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The scan starts at -1 and runs past both rectangles, so stray coverage just outside
        // them, or at negative coordinates, would show too.
        for (int y = -1; y < 8; ++y)
            for (int x = -1; x < 9; ++x)
                EXPECT_EQ(k.result.Contains(x, y), k.pixel(a.Contains(x, y), b.Contains(x, y))) << x << "," << y;
        // Bands never overlap.
        const auto& rects = k.result.Rects();
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // Strict comparisons let neighbours touch: a rectangle ending at right = 5 and one
                // starting at left = 5 share no pixel.
                const bool overlap = rects[i].left < rects[j].right && rects[j].left < rects[i].right
                    && rects[i].top < rects[j].bottom && rects[j].top < rects[i].bottom;
                EXPECT_FALSE(overlap);
            }
    }
    // Row 1 holds a alone (x 1..4), rows 2 and 3 hold both joined (x 1..6), and rows 4 and 5 hold
    // b alone (x 3..6).
    EXPECT_EQ(Picture(Region(a).Union(b), 8, 7), "........\n"
                                                 ".####...\n"
                                                 ".######.\n"
                                                 ".######.\n"
                                                 "...####.\n"
                                                 "...####.\n"
                                                 "........\n");
}

// Regions that cover the same pixels must end up with the same rectangle list, whichever way they
// were built; the comparisons here rest on that.
TEST(Region, NormalFormMergesAndCompares)
{
    Region r = Region::FromRect(0, 0, 10, 5);
    r.Union(Region::FromRect(0, 5, 10, 10)); // stacks into one rectangle
    EXPECT_EQ(r.Rects().size(), 1u);
    EXPECT_EQ(r, Region::FromRect(0, 0, 10, 10));
    r.Subtract(Region::FromRect(0, 0, 10, 10));
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.Kind(), NULLREGION);
    // Cutting the middle out of a 30 by 30 square leaves four rectangles: a full band above, a
    // left and a right piece beside the hole, and a full band below.
    Region hole = Region::FromRect(0, 0, 30, 30);
    hole.Subtract(Region::FromRect(10, 10, 20, 20));
    EXPECT_EQ(hole.Kind(), COMPLEXREGION);
    EXPECT_EQ(hole.Rects().size(), 4u);
    EXPECT_TRUE(hole.Intersects(RECT { 5, 5, 11, 11 }));
    // This rectangle lies inside the region's bounds but wholly in the hole, so Intersects has to
    // look at the rectangles, not at the bounds alone.
    EXPECT_FALSE(hole.Intersects(RECT { 11, 11, 19, 19 }));
    // Offset moves the region in place: left goes from 0 to 100 and bottom from 30 to 80.
    hole.Offset(100, 50);
    EXPECT_EQ(hole.Bounds().left, 100);
    EXPECT_EQ(hole.Bounds().bottom, 80);
    EXPECT_TRUE(Region(RECT { 5, 5, 5, 9 }).IsEmpty());
}

// Runs the same operations through GDI handles. CombineRgn returns the kind of the result, and out
// is an existing region that it overwrites on each successful call.
TEST(Region, HandlesCombineAsGdiDoes)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(out, 14, 14));
    // The point (14, 2) is inside the bounding box of the union but in neither square, which is
    // why the union counts as complex.
    EXPECT_FALSE(PtInRegion(out, 14, 2));
    // The shared part is the single square from (5, 5) to (10, 10), exclusive.
    EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), SIMPLEREGION);
    RECT box {};
    EXPECT_EQ(GetRgnBox(out, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(CombineRgn(out, a, a, RGN_DIFF), NULLREGION);
    // RGN_COPY reads just the first source, so the second may be null.
    EXPECT_EQ(CombineRgn(out, b, nullptr, RGN_COPY), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(out, b));
    // Moving the copy of b by (-5, -5) turns its corners (5, 5) and (15, 15) into (0, 0) and (10,
    // 10), which is a.
    EXPECT_EQ(OffsetRgn(out, -5, -5), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(out, a));
    EXPECT_EQ(CombineRgn(out, a, b, 99), ERROR);
    // Reversed corners are normalised.
    HRGN reversed = CreateRectRgn(10, 10, 0, 0);
    EXPECT_TRUE(EqualRgn(reversed, a));
    for (HRGN r : { a, b, out, reversed })
        DeleteObject(r);
}

// Every pixel of a small area as PtInRegion sees it.
std::string Picture(HRGN r, int w, int h)
{
    std::string s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            s += PtInRegion(r, x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Pins down which pixels on an edge belong to a polygon: row y of the triangle keeps the pixels
// with x + y < 6, so row 0 has six and row 5 has one. Neighbouring shapes can then share an edge
// without sharing pixels.
TEST(PolygonRegion, ATriangleKeepsItsTopAndLeftEdgesAndARectangleIsItsRectangle)
{
    const POINT triangle[] = { { 0, 0 }, { 6, 0 }, { 0, 6 } };
    HRGN r = CreatePolygonRgn(triangle, 3, ALTERNATE);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Picture(r, 7, 7), "######.\n"
                                "#####..\n"
                                "####...\n"
                                "###....\n"
                                "##.....\n"
                                "#......\n"
                                ".......\n");
    const POINT box[] = { { 2, 3 }, { 9, 3 }, { 9, 8 }, { 2, 8 } };
    HRGN fromPolygon = CreatePolygonRgn(box, 4, WINDING);
    HRGN rect = CreateRectRgn(2, 3, 9, 8);
    EXPECT_TRUE(EqualRgn(fromPolygon, rect));
    RECT bounds {};
    EXPECT_EQ(GetRgnBox(fromPolygon, &bounds), SIMPLEREGION);
    // The polygon's corner values come back as exclusive bounds, just as CreateRectRgn treats its
    // own right and bottom.
    EXPECT_EQ(bounds.right, 9);
    EXPECT_EQ(bounds.bottom, 8);
    for (HRGN h : { r, fromPolygon, rect })
        DeleteObject(h);
}

// Checks both fill modes on overlapping squares and on a star that crosses itself. Alternate fills
// where a ray crosses an odd number of edges; winding fills where the signed crossings don't sum
// to zero.
TEST(PolygonRegion, FillModesDecideWhatOverlapsAndCrossingsHold)
{
    // Two squares overlapping in [3, 6) x [3, 6); the second one either way round.
    const POINT clockwise[] = { { 0, 0 }, { 6, 0 }, { 6, 6 }, { 0, 6 }, { 3, 3 }, { 9, 3 }, { 9, 9 }, { 3, 9 } };
    // The second square runs the other way, so in the overlap its turn cancels the first one's: 1
    // - 1 = 0, and winding leaves a hole. With equal directions the sum is 2 and the overlap is
    // filled.
    const POINT opposite[] = { { 0, 0 }, { 6, 0 }, { 6, 6 }, { 0, 6 }, { 3, 3 }, { 3, 9 }, { 9, 9 }, { 9, 3 } };
    // Splits the eight points into two closed polygons of four.
    const INT counts[] = { 4, 4 };
    HRGN a = CreateRectRgn(0, 0, 6, 6);
    HRGN b = CreateRectRgn(3, 3, 9, 9);
    HRGN both = CreateRectRgn(0, 0, 0, 0);
    HRGN either = CreateRectRgn(0, 0, 0, 0);
    // The expected shapes come from rectangle operations, which keeps them independent of the
    // polygon code under test.
    CombineRgn(both, a, b, RGN_OR);
    CombineRgn(either, a, b, RGN_XOR);
    struct Case {
        const char* name;
        const POINT* points;
        int mode;
        HRGN expected;
    };
    const Case cases[] = {
        { "alternate", clockwise, ALTERNATE, either },
        { "alternate, one square turned", opposite, ALTERNATE, either },
        { "winding", clockwise, WINDING, both },
        { "winding, one square turned", opposite, WINDING, either },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HRGN r = CreatePolyPolygonRgn(c.points, counts, 2, c.mode);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(EqualRgn(r, c.expected)) << Picture(r, 10, 10);
        DeleteObject(r);
    }

    // A five-pointed star drawn in one stroke: its centre is a hole only when filled alternately.
    const POINT star[] = { { 10, 0 }, { 16, 19 }, { 0, 7 }, { 20, 7 }, { 4, 19 } };
    HRGN alternate = CreatePolygonRgn(star, 5, ALTERNATE);
    HRGN winding = CreatePolygonRgn(star, 5, WINDING);
    // The outline goes round the centre twice: two is even, so alternate leaves it out, but it
    // isn't zero, so winding fills it. The tips tested below are enclosed once and belong to both.
    EXPECT_FALSE(PtInRegion(alternate, 10, 10));
    EXPECT_TRUE(PtInRegion(winding, 10, 10));
    for (const POINT p : { POINT { 10, 3 }, POINT { 3, 8 }, POINT { 17, 8 } }) {
        EXPECT_TRUE(PtInRegion(alternate, p.x, p.y)) << p.x << "," << p.y;
        EXPECT_TRUE(PtInRegion(winding, p.x, p.y)) << p.x << "," << p.y;
    }
    // The regions combine like any other: the hole is what the two modes differ by.
    HRGN hole = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(hole, winding, alternate, RGN_DIFF), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(hole, 10, 10));
    EXPECT_FALSE(PtInRegion(hole, 10, 3));
    for (HRGN h : { a, b, both, either, alternate, winding, hole })
        DeleteObject(h);
}

// Polygon and FillRgn must agree on each pixel, or a shape drawn one way and clipped or filled the
// other way would show seams.
TEST(PolygonRegion, FillingTheRegionPaintsWhatPolygonPaints)
{
    const POINT triangle[] = { { 3, 2 }, { 27, 9 }, { 8, 25 } };
    const POINT star[] = { { 15, 1 }, { 24, 28 }, { 1, 11 }, { 29, 11 }, { 6, 28 } };
    struct Case {
        const POINT* points;
        int count;
        int mode;
    };
    for (const Case& c : { Case { triangle, 3, ALTERNATE }, Case { star, 5, ALTERNATE }, Case { star, 5, WINDING } }) {
        // Gives each case its own number in a failure message: 31, 51 and 52, as ALTERNATE is 1
        // and WINDING is 2.
        SCOPED_TRACE(c.count * 10 + c.mode);
        gditest::MemoryCanvas polygon(32, 32), region(32, 32);
        HBRUSH red = CreateSolidBrush(gditest::kRed);
        // An outline would paint pixels beyond the fill, and the region has none to match them.
        SelectObject(polygon.dc(), GetStockObject(NULL_PEN));
        HGDIOBJ oldBrush = SelectObject(polygon.dc(), red);
        // Polygon takes its fill mode from the device context, while CreatePolygonRgn gets it as
        // an argument; both must be the same for the comparison to mean something.
        SetPolyFillMode(polygon.dc(), c.mode);
        Polygon(polygon.dc(), c.points, c.count);
        // The brush has to leave the device context before it is deleted below, since GDI objects
        // must not be deleted while selected.
        SelectObject(polygon.dc(), oldBrush);
        HRGN r = CreatePolygonRgn(c.points, c.count, c.mode);
        FillRgn(region.dc(), r, red);
        // Without this, two blank canvases would count as a match.
        EXPECT_GT(region.Count(gditest::kRed), 100);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(region.At(x, y), polygon.At(x, y)) << x << "," << y;
        DeleteObject(r);
        DeleteObject(red);
    }
}

// Separates failure from emptiness: bad arguments return a null handle, while a valid outline
// without area returns a real region that holds nothing and still has to be deleted.
TEST(PolygonRegion, BadArgumentsGiveNoRegionAndALineGivesAnEmptyOne)
{
    const POINT line[] = { { 0, 0 }, { 10, 10 } };
    EXPECT_EQ(CreatePolygonRgn(nullptr, 3, ALTERNATE), nullptr);
    EXPECT_EQ(CreatePolygonRgn(line, 0, ALTERNATE), nullptr);
    // The points are fine here; 7 is neither of the two fill modes.
    EXPECT_EQ(CreatePolygonRgn(line, 2, 7), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    const INT negative[] = { 2, -1 };
    EXPECT_EQ(CreatePolyPolygonRgn(line, negative, 2, WINDING), nullptr);
    HRGN flat = CreatePolygonRgn(line, 2, WINDING);
    ASSERT_NE(flat, nullptr);
    RECT bounds { 1, 1, 1, 1 };
    EXPECT_EQ(GetRgnBox(flat, &bounds), NULLREGION);
    DeleteObject(flat);
}

} // namespace
