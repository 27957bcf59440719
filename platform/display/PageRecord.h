// A printed page as a record of what was drawn on it, in order, as a spooler keeps a page: fills, strokes, text and
// images in sheet pixels (the coordinates of the printer's page raster, the mapping mode already applied), each with
// the clip it was drawn under. The PDF writer plays it as vector drawing. Plain data, so the GDI can build it.
#pragma once

#include "display/Raster.h"

#include <memory>
#include <variant>
#include <vector>

namespace display {

class Font;

struct PagePoint {
    double x = 0;
    double y = 0;
};

// A path: polylines (each figure closed when closed is set), or an ellipse, a rounded box or a part of an ellipse
// given by its bounds. A part runs counter-clockwise from start over sweep, parametric angles in degrees; a pie is
// closed through the centre, a chord straight back to its start.
struct PageShape {
    enum class Kind { Lines, Ellipse, RoundBox, Arc, Pie, Chord };
    Kind kind = Kind::Lines;
    std::vector<std::vector<PagePoint>> figures;
    bool closed = false;
    bool winding = false; // the fill rule of overlapping figures: nonzero winding, else even-odd
    double left = 0, top = 0, right = 0, bottom = 0;
    double radiusX = 0, radiusY = 0; // RoundBox corners
    double start = 0, sweep = 0;       // Arc, Pie, Chord

    static PageShape Box(double left, double top, double right, double bottom);
};

struct PageFill {
    PageShape shape;
    uint32_t color = 0; // 0xAARRGGBB, opaque
};

// Wide strokes have round ends and joins, as the GDI's geometric pens do; width 0 is the device's thinnest line.
struct PageStroke {
    PageShape shape;
    uint32_t color = 0;
    double width = 0;
};

// A line of text: the characters with their whole-pixel advances, the first cell's top-left at (x, y), in the font
// the GDI drew it with (underline and strike-out included).
struct PageText {
    std::shared_ptr<Font> font;
    std::vector<char32_t> codes;
    std::vector<int> advances;
    int x = 0;
    int y = 0;
    uint32_t color = 0;
};

// The source block of an image drawn into a destination rectangle, covering where its alpha is above zero.
struct PageImage {
    std::shared_ptr<const Raster> image;
    RasterRect source;
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct PageItem {
    std::variant<PageFill, PageStroke, PageText, PageImage> what;
    std::vector<RasterRect> clip; // the item shows only inside these rectangles
};

struct PageRecord {
    int width = 0; // the sheet, pixels
    int height = 0;
    std::vector<PageItem> items;
};

inline PageShape PageShape::Box(double l, double t, double r, double b)
{
    PageShape shape;
    shape.figures.push_back({ { l, t }, { r, t }, { r, b }, { l, b } });
    shape.closed = true;
    return shape;
}

} // namespace display
