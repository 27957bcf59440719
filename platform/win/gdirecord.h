// Printer pages as records: what a drawing call on a printer DC adds to the page record (Canvas::Record), in raster
// coordinates and under the canvas's clip. A call whose DC state has no vector form (raster operations other than
// copying, hatched and pattern brushes, styled pens, turned or symbol text) marks its canvas instead, and the page
// then gets an image of the area the call touched.
#pragma once

#include "display/PageRecord.h"
#include "win/gdipaint.h"
#include "win/gditext.h"

#include <memory>

namespace win::gdi {

// True when the canvas's DC is a printer DC inside a page.
inline bool Recording(Canvas& canvas) { return canvas.Record() != nullptr; }

// The shape filled with the brush; copy false (another raster operation) asks for an image. A null brush adds
// nothing.
void RecordFill(Canvas& canvas, const display::PageShape& shape, const PatternSource& brush, bool copy = true);
// The shape filled with one colour (a raster pixel), inside clip when given, else the canvas's clip.
void RecordFillColor(Canvas& canvas, const display::PageShape& shape, uint32_t color,
    const std::vector<display::RasterRect>* clip = nullptr);
// The shape's outline with the DC's pen as the GDI resolved it: colour (a raster pixel), width in device pixels
// and PS_* style; a null pen adds nothing.
void RecordStroke(Canvas& canvas, const display::PageShape& shape, bool nullPen, uint32_t color, int width, int style);
// A line of text in the DC's text colour, the cell's top-left at raster (x, y).
void RecordText(Canvas& canvas, display::Font& font, const TextLine& line, int x, int y, uint32_t color,
    const std::vector<display::RasterRect>& clip);
// The block source of image, drawn into the raster rectangle dest over what lies there where its alpha covers;
// opaque makes every pixel cover.
void RecordImage(Canvas& canvas, const display::Raster& image, const display::RasterRect& source,
    const display::RasterRect& dest, bool opaque);
// The area of raster as it is now, for a call that could not be recorded otherwise.
void RecordArea(display::PageRecord& record, const display::Raster& raster, const display::RasterRect& area);

// Drawing while paused goes to the raster only: a call that has recorded itself whole and then draws through other
// calls keeps their images out of the page.
class RecordPause {
public:
    explicit RecordPause(DeviceContext& dc);
    ~RecordPause();
    RecordPause(const RecordPause&) = delete;
    RecordPause& operator=(const RecordPause&) = delete;

private:
    DeviceContext& dc_;
    std::shared_ptr<display::PageRecord> record_;
};

} // namespace win::gdi
