// PNG through the host toolkit's codec. The size in the header is checked before anything is decoded.
#include "display/ImageCodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace display {

bool DecodePng(const uint8_t* data, size_t size, Raster& out)
{
    // 33 bytes are the 8-byte signature and the complete IHDR chunk, so the reads up to byte 23
    // stay inside the data.
    if (!data || size < 33 || size > kMaxImageFileBytes)
        return false;
    auto be32 = [&](size_t at) { return (uint32_t(data[at]) << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3]; };
    if (std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    // PNG stores its numbers with the highest byte first, unlike the DIB fields.
    const uint32_t width = be32(16), height = be32(20);
    if (width == 0 || height == 0 || width > uint32_t(kMaxImageSide) || height > uint32_t(kMaxImageSide))
        return false;
    // The array refers to data without copying it, so data must stay alive until the reader is
    // done, which is within this call.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "png");
    QImage image;
    // The decoded size must equal the one checked above, so the limit holds for the image that is
    // copied.
    if (!reader.read(&image) || image.isNull() || image.width() != int(width) || image.height() != int(height))
        return false;
    // This format has 32-bit pixels with alpha on top and colours not premultiplied, so rows can
    // be copied whole.
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (!out.Reset(image.width(), image.height()))
        return false;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(out.Row(y), image.constScanLine(y), static_cast<size_t>(image.width()) * 4);
    return true;
}

bool EncodePng(const Raster& raster, std::vector<unsigned char>& out)
{
    // Cleared first, so a failure leaves out empty.
    out.clear();
    if (raster.IsEmpty())
        return false;
    // Wraps the pixels without copying them.
    const QImage image(reinterpret_cast<const uchar*>(raster.pixels.data()), raster.width, raster.height,
        raster.width * 4, QImage::Format_ARGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace display
