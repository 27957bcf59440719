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

// Draws a measured line with its cell's top-left at raster (x, y), in the DC's text colour, filling the cell with
// the background colour when opaque. clip narrows the canvas's clip (raster coordinates) when given.
void DrawTextLine(Canvas& canvas, display::Font& font, const TextLine& line, int x, int y, bool opaque,
    const display::RasterRect* clip);

} // namespace win::gdi
