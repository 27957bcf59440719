// The canvas's geometry and the node-name layout as pure functions.
#include "app/CanvasLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CanvasLayout, RowsColumnsConnectorsAndScrollSize)
{
    struct Case {
        int clientWidth;
        int width;
        int perRow;
    };
    for (const Case c : { Case { 1000, 1000, 9 }, Case { 150, 200, 1 }, Case { 200, 200, 1 }, Case { 249, 249, 1 },
             Case { 250, 250, 2 }, Case { 1280, 1280, 12 } }) {
        SCOPED_TRACE(c.clientWidth);
        const CanvasLayout layout = CanvasLayout::Compute(c.clientWidth);
        EXPECT_EQ(layout.width, c.width);
        for (int i = 0; i < CanvasLayout::kPositions; ++i) {
            EXPECT_EQ(layout.anchors[i].x, 100 * (i % c.perRow + 1)) << i;
            EXPECT_EQ(layout.anchors[i].y, 200 * (i / c.perRow) + 100) << i;
        }
        EXPECT_EQ(layout.lastRow, 63 / c.perRow);
        EXPECT_EQ(CanvasLayout::ScrollSize(layout.lastRow), CSize(200, 200 * (layout.lastRow + 1) + 100));
        // The trunk turns on the right after even rows, on the left after odd rows.
        EXPECT_EQ(layout.ConnectorX(0), c.width - 20);
        EXPECT_EQ(layout.ConnectorX(1), 20);
        EXPECT_EQ(layout.ConnectorX(2), c.width - 20);
    }
    const CanvasLayout wide = CanvasLayout::Compute(1000);
    EXPECT_EQ(wide.anchors[9].x, 100);
    EXPECT_EQ(wide.anchors[9].y, 300);
    EXPECT_EQ(CanvasLayout::ScrollSize(0), CSize(200, 300)); // no network: no rows walked
}

TEST(CanvasLayout, NodeNameLines)
{
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        Lines lines;
    };
    const Case cases[] = {
        { "", { "" } },
        { "ABCDEFGHIJ", { "ABCDEFGHIJ" } },               // exactly 10 characters
        { "ABCDEFGHIJKLMN", { "ABCDEFGH..." } },           // 14 without a blank
        { "Photoelectric Sensor", { "Photoelect", "Sensor" } }, // n = 1: head of W1
        { "Photo SensorUnitLong", { "Photo ", "SensorUn..." } },
        { "Valve Block Six", { "Valve ", "Block Six" } },       // n = 2: W1 + W2 does not fit, W2 + W3 does
        { "AB CD EFGHIJKLMNO", { "AB CD ", "EFGHIJKL..." } },   // n = 2: W1 + W2 fits
        { "Discrete Input Module", { "Discrete ", "Input ", "Module" } },
        { "Analog Input Module X", { "Analog ", "Input ", "Module X" } },
        { "AB CD EF GH", { "AB CD ", "EF GH" } },               // n = 3, W1 + W2 fits, W3 + W4 fits
        { "AB CD EFGHIJK LMNOPQRSTUV", { "AB CD ", "EFGHIJK ", "LMNOPQRS..." } },
        { "Analog ABCDEFGHIJKLM X", { "Analog ", "ABCDEFGH..." } }, // W2 does not fit
        { "Analog Input Out Extra", { "Analog ", "Input Out ", "Extra" } },
        { "Analog Input Module Extended", { "Analog ", "Input ", "Module E..." } },
        { "AB CD EF GH IJ KL MN", { "AB CD ", "EF GH " } },     // text after the fourth blank dropped
        { "Drive  Unit 24V", { "Drive  ", "Unit 24V" } },       // double blanks: an empty word
        { " Leading blank", { " Leading ", "blank" } },         // a leading blank belongs to the first word
        { " ABCDEFGHIJKL", { " ABCDEFG..." } },
        { "Ölventil Ausgang 24V", { "Ölventil ", "Ausgang ", "24V" } },
        { "ÄÖÜäöüßÄÖÜ", { "ÄÖÜäöüßÄÖÜ" } },                 // ten characters, twenty bytes
        { "ÄÖÜäöüßÄÖÜé", { "ÄÖÜäöüßÄ..." } },
    };
    for (const Case& c : cases) {
        Lines got;
        for (const CString& line : LayoutNodeName(c.name))
            got.emplace_back(static_cast<LPCTSTR>(line));
        EXPECT_EQ(got, c.lines) << c.name;
    }
}

} // namespace
