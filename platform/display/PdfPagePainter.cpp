// Page records on a PDF painter. A one-pixel pen becomes a zero-width line, the thinnest the viewer can show at any
// zoom, as a cosmetic pen is on a printer; text keeps the GDI's whole-pixel advances, so lines break and align where
// the page's raster has them.
#include "display/PdfPagePainter.h"

#include "display/TextHost.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>

namespace display {
namespace {

// The alpha byte is dropped; fills, strokes and text come out opaque.
QColor ColorOf(uint32_t argb) { return QColor(RedOf(argb), GreenOf(argb), BlueOf(argb)); }

QPainterPath PathOf(const PageShape& shape)
{
    QPainterPath path;
    path.setFillRule(shape.winding ? Qt::WindingFill : Qt::OddEvenFill);
    const QRectF box(QPointF(shape.left, shape.top), QPointF(shape.right, shape.bottom));
    switch (shape.kind) {
    case PageShape::Kind::Ellipse: path.addEllipse(box); return path;
    case PageShape::Kind::RoundBox: path.addRoundedRect(box, shape.radiusX, shape.radiusY); return path;
    case PageShape::Kind::Pie:
        // Starting at the centre makes arcTo add the first straight side, and closing the subpath
        // adds the second. Angles pass through unchanged, as Qt also counts degrees
        // counter-clockwise.
        path.moveTo(box.center());
        path.arcTo(box, shape.start, shape.sweep);
        path.closeSubpath();
        return path;
    case PageShape::Kind::Arc:
    case PageShape::Kind::Chord:
        // Moves to the arc's first point, since arcTo would otherwise draw a line to it from the
        // path's origin.
        path.arcMoveTo(box, shape.start);
        path.arcTo(box, shape.start, shape.sweep);
        if (shape.kind == PageShape::Kind::Chord)
            path.closeSubpath();
        return path;
    case PageShape::Kind::Lines: break;
    }
    for (const std::vector<PagePoint>& figure : shape.figures) {
        if (figure.empty())
            continue;
        path.moveTo(figure.front().x, figure.front().y);
        for (size_t i = 1; i < figure.size(); ++i)
            path.lineTo(figure[i].x, figure[i].y);
        if (shape.closed)
            path.closeSubpath();
    }
    return path;
}

// Where an item may draw, in sheet pixels (generous: a glyph may reach past its cell).
QRectF BoundsOf(const PageItem& item)
{
    if (const auto* fill = std::get_if<PageFill>(&item.what))
        return PathOf(fill->shape).boundingRect();
    if (const auto* stroke = std::get_if<PageStroke>(&item.what)) {
        // Half the pen lies outside the path, plus a pixel for hairlines: width 5 pads by 3.5. The
        // padding also gives a level line, whose path has no height, a box with an area to test
        // against the clip.
        const double pad = stroke->width / 2 + 1;
        return PathOf(stroke->shape).boundingRect().adjusted(-pad, -pad, pad, pad);
    }
    if (const auto* text = std::get_if<PageText>(&item.what)) {
        const int height = text->font ? text->font->Metrics().height : 0;
        int width = 0;
        for (const int advance : text->advances)
            width += advance;
        // Leaves one cell height free above, below and to the left, and two to the right. With
        // height 16, x 100 and advances adding up to 40, the box runs from 84 to 172.
        return QRectF(text->x - height, text->y - height, width + 3.0 * height, 3.0 * height);
    }
    // std::get throws for any other type, so a new kind of item needs its own branch above.
    const auto& image = std::get<PageImage>(item.what);
    return QRectF(QPointF(image.left, image.top), QPointF(image.right, image.bottom));
}

uint64_t HashOf(const Raster& raster, const RasterRect& r)
{
    // The size goes into the seed, so blocks with the same pixels in the same order but other
    // proportions start apart. Different pictures can still share a hash; Cached compares them.
    uint64_t h = 1469598103934665603ull ^ (static_cast<uint64_t>(r.Width()) << 32) ^ static_cast<uint64_t>(r.Height());
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            h = (h ^ raster.At(x, y)) * 1099511628211ull;
    return h;
}

} // namespace

void PdfPagePainter::Play(QPainter& painter, const PageRecord& page, const QRectF& target)
{
    if (page.width <= 0 || page.height <= 0)
        return;
    painter.save();
    painter.translate(target.topLeft());
    // From here on items draw in sheet pixels: 4960 pixels on a 595.2-point target give a factor
    // of 0.12.
    painter.scale(target.width() / page.width, target.height() / page.height);
    for (const PageItem& item : page.items)
        Item(painter, item);
    painter.restore();
}

void PdfPagePainter::Item(QPainter& painter, const PageItem& item)
{
    const QRectF bounds = BoundsOf(item);
    // Most items lie inside one rectangle of their clip and need no clip of their own.
    const bool inside = std::any_of(item.clip.begin(), item.clip.end(), [&](const RasterRect& c) {
        // An item that spans two neighbouring rectangles lies inside neither alone and so takes
        // the region below. An empty clip list also ends there, and the item is not drawn.
        return QRectF(c.left, c.top, c.Width(), c.Height()).contains(bounds);
    });
    painter.save();
    if (!inside) {
        QRegion region;
        for (const RasterRect& c : item.clip)
            if (!c.IsEmpty() && QRectF(c.left, c.top, c.Width(), c.Height()).intersects(bounds))
                region += QRect(c.left, c.top, c.Width(), c.Height());
        // Returning early still has to undo the save() above, or the painter's state stack would
        // grow with each hidden item.
        if (region.isEmpty()) {
            painter.restore();
            return;
        }
        painter.setClipRegion(region);
    }
    std::visit(
        [&](const auto& what) {
            using T = std::decay_t<decltype(what)>;
            if constexpr (std::is_same_v<T, PageFill>)
                Fill(painter, what);
            else if constexpr (std::is_same_v<T, PageStroke>)
                Stroke(painter, what);
            else if constexpr (std::is_same_v<T, PageText>)
                Text(painter, what);
            else
                Image(painter, what);
        },
        item.what);
    painter.restore();
}

void PdfPagePainter::Fill(QPainter& painter, const PageFill& fill)
{
    const PageShape& s = fill.shape;
    if (s.kind == PageShape::Kind::Lines && s.closed && s.figures.size() == 1 && s.figures.front().size() == 4) {
        const std::vector<PagePoint>& f = s.figures.front();
        // Matches corners that go along, down, back and up, as PageShape::Box lists them. A
        // rectangle listed in the other direction still draws correctly, as a path.
        if (f[0].y == f[1].y && f[1].x == f[2].x && f[2].y == f[3].y && f[3].x == f[0].x) {
            // Opposite corners are enough; normalized() handles boxes given right to left or
            // bottom to top.
            painter.fillRect(QRectF(QPointF(f[0].x, f[0].y), QPointF(f[2].x, f[2].y)).normalized(), ColorOf(fill.color));
            return;
        }
    }
    painter.fillPath(PathOf(s), ColorOf(fill.color));
}

void PdfPagePainter::Stroke(QPainter& painter, const PageStroke& stroke)
{
    QPen pen(ColorOf(stroke.color));
    pen.setWidthF(stroke.width);
    // A cosmetic pen ignores the painter's scale. Other widths follow it: 10 pixels at a factor of
    // 0.12 are 1.2 points.
    pen.setCosmetic(stroke.width == 0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // drawPath also fills with the current brush, so there must be none.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(PathOf(stroke.shape));
}

void PdfPagePainter::Text(QPainter& painter, const PageText& text)
{
    HostFaces faces;
    if (!text.font || !HostFacesOf(*text.font, faces) || faces.raws.empty())
        return;
    painter.setPen(ColorOf(text.color));
    // y is the top of the cell, while glyphs are placed from the baseline.
    const QPointF baseline(text.x, text.y + faces.ascent);
    // A run per stretch of characters drawn from the same file, each glyph at the GDI's pen position.
    size_t current = faces.raws.size();
    QList<quint32> glyphs;
    QList<QPointF> positions;
    // Both lists are cleared together because the run pairs them by index.
    auto flush = [&] {
        if (!glyphs.isEmpty() && current < faces.raws.size()) {
            QGlyphRun run;
            run.setRawFont(faces.raws[current]);
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            painter.drawGlyphRun(baseline, run);
        }
        glyphs.clear();
        positions.clear();
    };
    int pen = 0;
    for (size_t i = 0; i < text.codes.size(); ++i) {
        const char32_t code = text.codes[i];
        const int advance = i < text.advances.size() ? text.advances[i] : 0;
        // Control characters get no glyph, but their advance still counts below, so the text after
        // them keeps its place.
        if (code >= 0x20 && code != 0x7F) {
            size_t face = 0;
            while (face < faces.raws.size() && !faces.raws[face].supportsCharacter(code))
                ++face;
            // When no face has the character, the first one supplies whatever glyph it gives for
            // it.
            if (face == faces.raws.size())
                face = 0;
            const QList<quint32> found = faces.raws[face].glyphIndexesForString(QString::fromUcs4(&code, 1));
            if (!found.isEmpty()) {
                // current starts one past the last face, so the first glyph always lands here and
                // its flush draws nothing.
                if (face != current) {
                    flush();
                    current = face;
                }
                // Characters are looked up singly and one glyph is kept for each, which keeps
                // glyphs and advances in step.
                glyphs.append(found.front());
                positions.append(QPointF(pen, 0));
            }
        }
        // Advances of 7, 3 and 8 put glyphs at 0, 7 and 10 and leave 18, the length of the
        // underline and strike-out.
        pen += advance;
    }
    flush();
    const QColor color = ColorOf(text.color);
    if (faces.underline)
        painter.fillRect(QRectF(text.x, text.y + faces.ascent + faces.underlinePos, pen, faces.lineWidth), color);
    if (faces.strikeOut)
        painter.fillRect(QRectF(text.x, text.y + faces.ascent - faces.strikePos, pen, faces.lineWidth), color);
}

void PdfPagePainter::Image(QPainter& painter, const PageImage& image)
{
    if (!image.image || image.source.IsEmpty())
        return;
    painter.drawImage(QRectF(QPointF(image.left, image.top), QPointF(image.right, image.bottom)), Cached(image));
}

const QImage& PdfPagePainter::Cached(const PageImage& image)
{
    const Raster& raster = *image.image;
    const RasterRect& r = image.source;
    bool opaque = true;
    QImage picture(r.Width(), r.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < r.Height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < r.Width(); ++x) {
            row[x] = raster.At(r.left + x, r.top + y);
            opaque = opaque && AlphaOf(row[x]) == 255;
        }
    }
    // Without an alpha channel the writer has no transparency to store for the picture.
    if (opaque)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    // The hash only finds the candidates; the full comparison decides. Returning the kept QImage,
    // not the equal new one, is what lets the writer recognise it.
    std::vector<QImage>& same = images_[HashOf(raster, r)];
    for (const QImage& kept : same)
        if (kept == picture)
            return kept;
    same.push_back(picture);
    // The reference holds only until another picture joins the same list, so the caller must use
    // it at once.
    return same.back();
}

} // namespace display
