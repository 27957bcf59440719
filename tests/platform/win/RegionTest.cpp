// Regions: banded rectangles under union, intersection, difference and xor.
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

TEST(Region, OperationsMatchPixelSets)
{
    const Region a = Region::FromRect(1, 1, 5, 4);
    const Region b = Region::FromRect(3, 2, 7, 6);
    struct Case {
        const char* name;
        Region result;
        bool (*pixel)(bool, bool);
    };
    const Case cases[] = {
        { "union", Region(a).Union(b), [](bool p, bool q) { return p || q; } },
        { "intersect", Region(a).Intersect(b), [](bool p, bool q) { return p && q; } },
        { "subtract", Region(a).Subtract(b), [](bool p, bool q) { return p && !q; } },
        { "xor", Region(a).Xor(b), [](bool p, bool q) { return p != q; } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (int y = -1; y < 8; ++y)
            for (int x = -1; x < 9; ++x)
                EXPECT_EQ(k.result.Contains(x, y), k.pixel(a.Contains(x, y), b.Contains(x, y))) << x << "," << y;
        // Bands never overlap.
        const auto& rects = k.result.Rects();
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const bool overlap = rects[i].left < rects[j].right && rects[j].left < rects[i].right
                    && rects[i].top < rects[j].bottom && rects[j].top < rects[i].bottom;
                EXPECT_FALSE(overlap);
            }
    }
    EXPECT_EQ(Picture(Region(a).Union(b), 8, 7), "........\n"
                                                 ".####...\n"
                                                 ".######.\n"
                                                 ".######.\n"
                                                 "...####.\n"
                                                 "...####.\n"
                                                 "........\n");
}

TEST(Region, NormalFormMergesAndCompares)
{
    Region r = Region::FromRect(0, 0, 10, 5);
    r.Union(Region::FromRect(0, 5, 10, 10)); // stacks into one rectangle
    EXPECT_EQ(r.Rects().size(), 1u);
    EXPECT_EQ(r, Region::FromRect(0, 0, 10, 10));
    r.Subtract(Region::FromRect(0, 0, 10, 10));
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.Kind(), NULLREGION);
    Region hole = Region::FromRect(0, 0, 30, 30);
    hole.Subtract(Region::FromRect(10, 10, 20, 20));
    EXPECT_EQ(hole.Kind(), COMPLEXREGION);
    EXPECT_EQ(hole.Rects().size(), 4u);
    EXPECT_TRUE(hole.Intersects(RECT { 5, 5, 11, 11 }));
    EXPECT_FALSE(hole.Intersects(RECT { 11, 11, 19, 19 }));
    hole.Offset(100, 50);
    EXPECT_EQ(hole.Bounds().left, 100);
    EXPECT_EQ(hole.Bounds().bottom, 80);
    EXPECT_TRUE(Region(RECT { 5, 5, 5, 9 }).IsEmpty());
}

TEST(Region, HandlesCombineAsGdiDoes)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(out, 14, 14));
    EXPECT_FALSE(PtInRegion(out, 14, 2));
    EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), SIMPLEREGION);
    RECT box {};
    EXPECT_EQ(GetRgnBox(out, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(CombineRgn(out, a, a, RGN_DIFF), NULLREGION);
    EXPECT_EQ(CombineRgn(out, b, nullptr, RGN_COPY), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(out, b));
    EXPECT_EQ(OffsetRgn(out, -5, -5), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(out, a));
    EXPECT_EQ(CombineRgn(out, a, b, 99), ERROR);
    // Reversed corners are normalised.
    HRGN reversed = CreateRectRgn(10, 10, 0, 0);
    EXPECT_TRUE(EqualRgn(reversed, a));
    for (HRGN r : { a, b, out, reversed })
        DeleteObject(r);
}

} // namespace
