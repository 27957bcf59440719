/*
 * Builds small symbols out of filled pixel rectangles, without antialiasing. DrawMarlett takes its
 * sizes from the cell's height and its position from the cell's centre, then picks the shape by
 * code; arrows go on to Triangle. Both draw through one Pen, which cuts each rectangle to the clip
 * list and the raster and widens the bounds as it goes. Those bounds are the return value, so a
 * shape drawn around the Pen would be missing from them.
 */
#include "display/Marlett.h"

#include <algorithm>
#include <cmath>

namespace display {
namespace {

// Sets pixels of one symbol, clipped, and keeps the bounds of what it set.
class Pen {
public:
    Pen(Raster& raster, uint32_t color, const std::vector<RasterRect>& clip) : raster_(raster), color_(color), clip_(clip) {}

    void Fill(int left, int top, int right, int bottom)
    {
        const RasterRect box { left, top, right, bottom };
        for (const RasterRect& c : clip_) {
            // Clip rectangles are filled one by one; where two overlap, the pixels are simply
            // written twice with the same colour.
            const RasterRect r = Intersect(Intersect(box, c), raster_.Bounds());
            if (r.IsEmpty())
                continue;
            FillRect(raster_, r, color_);
            // The first piece is taken as it is, because a union with the empty starting rectangle
            // would stretch the bounds to that rectangle's own coordinates.
            touched_ = touched_.IsEmpty() ? r
                                          : RasterRect { std::min(touched_.left, r.left), std::min(touched_.top, r.top),
                                                std::max(touched_.right, r.right), std::max(touched_.bottom, r.bottom) };
        }
    }
    void Dot(int x, int y) { Fill(x, y, x + 1, y + 1); }
    RasterRect touched() const { return touched_; }

private:
    // Raster and clip are held by reference, so both must outlive the Pen.
    Raster& raster_;
    uint32_t color_;
    const std::vector<RasterRect>& clip_;
    RasterRect touched_ {};
};

// Sizes are given for a cell 13 pixels high and rounded for others: 7 stays 7 at 13 and becomes 9
// at 16 (8.6). The floor of 1 keeps strokes visible in tiny cells.
int Scale(int nominal, int cell) { return std::max(1, static_cast<int>(std::lround(nominal * cell / 13.0))); }

// A filled triangle pointing in one direction, base b pixels, centred in the cell.
void Triangle(Pen& pen, const RasterRect& cell, char32_t dir, int base)
{
    // Each row is two pixels wider than the one before, so base 7 gives 4 rows of 1, 3, 5 and 7
    // pixels.
    const int height = (base + 1) / 2;
    const int cx = cell.left + cell.Width() / 2;
    const int cy = cell.top + cell.Height() / 2;
    for (int i = 0; i < height; ++i) {
        const int half = i; // row i of the triangle, from the tip
        switch (dir) {
        case U'5': pen.Fill(cx - half, cy - height / 2 + i, cx + half + 1, cy - height / 2 + i + 1); break; // up
        case U'6': pen.Fill(cx - half, cy + height / 2 - i, cx + half + 1, cy + height / 2 - i + 1); break; // down
        case U'3': pen.Fill(cx - height / 2 + i, cy - half, cx - height / 2 + i + 1, cy + half + 1); break; // left
        default: pen.Fill(cx + height / 2 - i, cy - half, cx + height / 2 - i + 1, cy + half + 1); break;   // right
        }
    }
}

} // namespace

RasterRect DrawMarlett(Raster& raster, const RasterRect& cell, char32_t code, uint32_t color,
    const std::vector<RasterRect>& clip)
{
    Pen pen(raster, color, clip);
    const int s = std::max(1, cell.Height());
    const int cx = cell.left + cell.Width() / 2;
    const int cy = cell.top + cell.Height() / 2;
    switch (code) {
    case U'r': { // close: an X with strokes two pixels wide
        const int w = Scale(8, s), h = Scale(7, s), t = Scale(2, s);
        const int left = cx - w / 2, top = cy - h / 2;
        for (int i = 0; i < h; ++i) {
            // x runs from 0 to w - t over the rows; at 13 pixels that is 0 to 6, and the two
            // strokes meet in row 3. The max keeps a one-row symbol from dividing by zero.
            const int x = (w - t) * i / std::max(1, h - 1);
            pen.Fill(left + x, top + i, left + x + t, top + i + 1);
            pen.Fill(left + w - t - x, top + i, left + w - x, top + i + 1);
        }
        break;
    }
    case U'0': { // minimise: a bar at the bottom
        const int w = Scale(6, s), t = Scale(2, s), h = Scale(7, s);
        // h is the height of the close symbol, so the bar ends on the same row as the X.
        pen.Fill(cx - w / 2 - 1, cy - h / 2 + h - t, cx - w / 2 - 1 + w, cy - h / 2 + h);
        break;
    }
    case U'1': { // maximise: a window with a thick title bar
        const int w = Scale(9, s), h = Scale(9, s), t = Scale(2, s);
        const int left = cx - w / 2, top = cy - h / 2;
        pen.Fill(left, top, left + w, top + t);
        pen.Fill(left, top, left + 1, top + h);
        pen.Fill(left + w - 1, top, left + w, top + h);
        pen.Fill(left, top + h - 1, left + w, top + h);
        break;
    }
    case U'2': { // restore: two overlapping windows
        const int w = Scale(6, s), h = Scale(6, s), t = Scale(2, s), d = Scale(3, s);
        // The pair is centred as one box of w + d by h + d, 9 by 9 in a 13-pixel cell.
        const int left = cx - (w + d) / 2, top = cy - (h + d) / 2;
        auto window = [&](int x, int y) {
            pen.Fill(x, y, x + w, y + t);
            pen.Fill(x, y, x + 1, y + h);
            pen.Fill(x + w - 1, y, x + w, y + h);
            pen.Fill(x, y + h - 1, x + w, y + h);
        };
        window(left + d, top);
        // The front window hides the back one where they overlap.
        window(left, top + d);
        break;
    }
    case U'3':
    case U'4':
    case U'5':
    // The low bit makes the base odd, so the tip is a single centred pixel: a 15-pixel cell gives
    // 8, raised to 9.
    case U'6': Triangle(pen, cell, code, Scale(7, s) | 1); break;
    case U'7': Triangle(pen, cell, U'3', Scale(7, s) | 1); break;
    case U'8': Triangle(pen, cell, U'4', Scale(7, s) | 1); break;
    case U'a':
    case U'b': { // check mark
        const int w = Scale(7, s), h = Scale(7, s);
        const int left = cx - w / 2, top = cy - h / 2;
        const int low = w * 2 / 7; // the corner of the tick
        for (int x = 0; x < w; ++x) {
            // The tick goes down to column low, then up. With w and h of 7, low is 2 and the
            // columns start at rows 2, 3, 4, 3, 2, 1, 0, each three pixels tall.
            const int base = x <= low ? top + h / 2 - 1 + x : top + h / 2 - 1 + low - (x - low);
            pen.Fill(left + x, base, left + x + 1, base + 3);
        }
        break;
    }
    case U'h':
    case U'i':
    case U'n': { // bullet
        const int r = std::max(1, Scale(3, s) / 2 + (code == U'n' ? 0 : 1));
        for (int y = -r; y <= r; ++y) {
            // The 0.3 rounds the disc out: with r = 2, the rows next to the middle have a half
            // width of 1.73, which becomes 2 instead of 1.
            const int half = static_cast<int>(std::floor(std::sqrt(double(r * r - y * y)) + 0.3));
            pen.Fill(cx - half, cy + y, cx + half + 1, cy + y + 1);
        }
        break;
    }
    case U's': { // help: a question mark
        const int w = Scale(6, s), h = Scale(9, s);
        const int left = cx - w / 2, top = cy - h / 2;
        pen.Fill(left + 1, top, left + w - 1, top + 1);
        pen.Fill(left, top + 1, left + 2, top + 3);
        pen.Fill(left + w - 2, top + 1, left + w, top + 4);
        pen.Fill(left + w / 2, top + 4, left + w - 1, top + 5);
        pen.Fill(left + w / 2 - 1, top + 5, left + w / 2 + 1, top + h - 3);
        pen.Fill(left + w / 2 - 1, top + h - 2, left + w / 2 + 1, top + h);
        break;
    }
    case U'o':
    case U'p':
    case U'x': { // size grip: three diagonal lines at the bottom right
        for (int k = 0; k < 3; ++k) {
            // In a 13-pixel cell the lines start 4, 8 and 12 pixels from the right edge and climb
            // to it. A line that would start left of the cell is left out whole.
            const int start = cell.right - 1 - (k * 4 + 3) * s / 13;
            for (int i = 0; cell.left <= start + i && start + i < cell.right; ++i)
                pen.Dot(start + i, cell.bottom - 1 - i);
        }
        break;
    }
    default: break;
    }
    return pen.touched();
}

} // namespace display
