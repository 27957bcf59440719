// The network canvas's geometry and the node-name layout, shared by the drawing, the hit tests and printing.
// Canvas units are 1/96 inch (one pixel on a 96-dpi screen).
#pragma once

#include "afx/Geometry.h"
#include "afx/String.h"

#include <vector>

struct CanvasLayout {
    static constexpr int kPositions = 64;
    static constexpr int kMinWidth = 200;

    int width = kMinWidth;       // the client width, raised to kMinWidth
    int lastRow = 0;             // row of the last position
    POINT anchors[kPositions]{}; // node anchor of each canvas position (top of its drop line)
    int rows[kPositions]{};      // row of each canvas position

    // Positions fill rows of floor((W - 50) / 100) columns from x = 100, rows 200 apart from y = 100.
    static CanvasLayout Compute(int clientWidth);
    // y of the trunk of a row.
    static int TrunkY(int row) { return 200 * row + 100; }
    // A node paints only in its row's band, whatever its name: from its anchor (its row's trunk) to the next trunk.
    static constexpr int kRowHeight = 200;
    static bool BandReaches(POINT anchor, int top, int bottom) { return anchor.y < bottom && anchor.y + kRowHeight > top; }
    // x of the connector that leads from a row down to the next: on the right after even rows, on the left after odd.
    int ConnectorX(int row) const { return (row % 2) ? 20 : width - 20; }
    // The canvas's total scroll size: 200 wide, the connector after the last row 200 below it, plus a margin.
    static CSize ScrollSize(int lastRow) { return CSize(200, 200 * (lastRow + 1) + 100); }
};

// The lines (one to three) a node's name is drawn in: words split at the first four blanks, lines of at most 10
// characters (code points of the UTF-8 text), a longer piece cut to 8 characters and "...".
std::vector<CString> LayoutNodeName(const CString& name);
