// What drawing calls add to a printer page's record. Lines run through pixel centres, filled areas along pixel
// edges, so the page plays back where the raster has it; a one-pixel pen becomes the thinnest line of the device.
#include "win/gdirecord.h"

#include <algorithm>

namespace win::gdi {
namespace {

void Add(Canvas& canvas, display::PageItem item)
{
    if (!item.clip.empty())
        canvas.Record()->items.push_back(std::move(item));
    canvas.Recorded();
}

// The block from of image (inside it), copied, drawn into dest: the bitmap may change or go before the page is
// written.
display::PageItem ImageItem(const display::Raster& image, const display::RasterRect& from,
    const display::RasterRect& dest, bool opaque, std::vector<display::RasterRect> clip)
{
    auto block = std::make_shared<display::Raster>(from.Width(), from.Height(), 0u);
    display::CopyRect(*block, 0, 0, image, from.left, from.top, from.Width(), from.Height());
    if (opaque)
        for (uint32_t& p : block->pixels)
            p |= 0xFF000000u;
    display::PageImage item { std::move(block), display::RasterRect { 0, 0, from.Width(), from.Height() },
        static_cast<double>(dest.left), static_cast<double>(dest.top), static_cast<double>(dest.right),
        static_cast<double>(dest.bottom) };
    return display::PageItem { std::move(item), std::move(clip) };
}

} // namespace

void RecordFill(Canvas& canvas, const display::PageShape& shape, const PatternSource& brush, bool copy)
{
    if (!Recording(canvas) || brush.IsNull())
        return;
    if (!copy || !brush.IsSolid()) {
        canvas.NeedsImage();
        return;
    }
    RecordFillColor(canvas, shape, brush.color());
}

void RecordFillColor(Canvas& canvas, const display::PageShape& shape, uint32_t color,
    const std::vector<display::RasterRect>* clip)
{
    if (!Recording(canvas))
        return;
    Add(canvas, display::PageItem { display::PageFill { shape, color | 0xFF000000u }, clip ? *clip : canvas.clip() });
}

void RecordStroke(Canvas& canvas, const display::PageShape& shape, bool nullPen, uint32_t color, int width, int style)
{
    if (!Recording(canvas) || nullPen)
        return;
    if (canvas.dc().state.rop2 != R2_COPYPEN || (width <= 1 && style != PS_SOLID)) {
        canvas.NeedsImage();
        return;
    }
    const double w = width <= 1 ? 0.0 : static_cast<double>(width);
    Add(canvas, display::PageItem { display::PageStroke { shape, color | 0xFF000000u, w }, canvas.clip() });
}

void RecordText(Canvas& canvas, display::Font& font, const TextLine& line, int x, int y, uint32_t color,
    const std::vector<display::RasterRect>& clip)
{
    if (!Recording(canvas))
        return;
    if (font.Metrics().symbol) {
        canvas.NeedsImage(); // the layer's own symbols have no font to write
        return;
    }
    display::PageText text { font.shared_from_this(), line.codes, line.advances, x, y, color | 0xFF000000u };
    Add(canvas, display::PageItem { std::move(text), clip });
}

void RecordImage(Canvas& canvas, const display::Raster& image, const display::RasterRect& source,
    const display::RasterRect& dest, bool opaque)
{
    if (!Recording(canvas))
        return;
    const display::RasterRect from = display::Intersect(source, image.Bounds());
    if (from.IsEmpty() || dest.IsEmpty())
        return;
    if (from.left != source.left || from.top != source.top || from.right != source.right
        || from.bottom != source.bottom) {
        canvas.NeedsImage(); // a block partly outside its bitmap draws only its inside part
        return;
    }
    Add(canvas, ImageItem(image, from, dest, opaque, canvas.clip()));
}

void RecordArea(display::PageRecord& record, const display::Raster& raster, const display::RasterRect& area)
{
    const display::RasterRect r = display::Intersect(area, raster.Bounds());
    if (r.IsEmpty())
        return;
    record.items.push_back(ImageItem(raster, r, r, true, { r }));
}

RecordPause::RecordPause(DeviceContext& dc)
    : dc_(dc)
    , record_(std::move(dc.record))
{
    dc_.record = nullptr;
}

RecordPause::~RecordPause() { dc_.record = std::move(record_); }

} // namespace win::gdi
