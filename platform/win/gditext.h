// Text inside the GDI: the DC's font at device size, measuring, and drawing a run of characters.
#pragma once

#include "display/Text.h"
#include "win/gdidc.h"

#include <memory>
#include <vector>

namespace win::gdi {

// The host font of the DC's selected font at the DC's scale (found on first use and kept with the record).
std::shared_ptr<display::Font> RealizeFont(DeviceContext& dc);

struct TextLine {
    std::vector<char32_t> codes;
    std::vector<int> advances; // device pixels
    std::vector<int> offsets;  // first byte of each character in the caller's text
    int width = 0;
};

// Characters of text with their advances; extra device pixels after each (SetTextCharacterExtra).
void MeasureText(display::Font& font, const char* text, int length, int extra, TextLine& out);

// How a line turns with its font, in tenths of a degree counter-clockwise on the screen: the escapement turns the
// baseline, the orientation each character. In GM_COMPATIBLE the escapement turns both, as Windows has it.
// The line turns about its reference point (raster coordinates).
struct TextTurn {
    int escapement = 0;
    int orientation = 0;
    int pivotX = 0;
    int pivotY = 0;
    bool Upright() const { return escapement % 3600 == 0 && orientation % 3600 == 0; }
};
// The turn of the DC's selected font and graphics mode about a reference point.
TextTurn TurnOf(const DeviceContext& dc, int pivotX, int pivotY);

// Draws a measured line with its cell's top-left at raster (x, y), in the DC's text colour, filling the cell with
// the background colour when opaque. clip narrows the canvas's clip (raster coordinates) when given. marks are
// extra strokes in the text colour (prefix underlines), in coordinates of the cell. A turned line is laid out
// upright about the pivot and then turned; clip and the canvas's clip stay upright.
void DrawTextLine(Canvas& canvas, display::Font& font, const TextLine& line, int x, int y, bool opaque,
    const display::RasterRect* clip, const TextTurn& turn = {}, const std::vector<display::RasterRect>& marks = {});

} // namespace win::gdi
