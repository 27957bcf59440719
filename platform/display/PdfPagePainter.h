// Plays page records on a painter of the toolkit's PDF writer: shapes as paths, text as glyph runs of the fonts the
// GDI drew with, images once per document however often a page shows them. Only platform/display includes this.
#pragma once

#include "display/PageRecord.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace display {

class PdfPagePainter {
public:
    // Draws the record's sheet, in its pixels, onto target (in the painter's coordinates).
    void Play(QPainter& painter, const PageRecord& page, const QRectF& target);

private:
    void Item(QPainter& painter, const PageItem& item);
    void Fill(QPainter& painter, const PageFill& fill);
    void Stroke(QPainter& painter, const PageStroke& stroke);
    void Text(QPainter& painter, const PageText& text);
    void Image(QPainter& painter, const PageImage& image);
    // One QImage per distinct picture: the writer stores an image once per QImage it is given.
    const QImage& Cached(const PageImage& image);

    std::unordered_map<uint64_t, std::vector<QImage>> images_;
};

} // namespace display
