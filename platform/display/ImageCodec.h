// Image formats: device-independent bitmaps (the GDI's own pixel layouts and BMP files), icons and cursors (ICO,
// CUR), PNG. Every decoder checks sizes against the data it is given; files over 16 MB and images over 4096
// pixels a side are refused.
#pragma once

#include "display/Raster.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace display {

constexpr size_t kMaxImageFileBytes = 16u * 1024u * 1024u;
constexpr int kMaxImageSide = 4096;

// The layout of a DIB: header, colour table or masks, rows.
struct DibFormat {
    int width = 0;
    int height = 0; // rows, always positive
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = 0; // BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS
    uint32_t masks[3] = { 0, 0, 0 };
    std::vector<uint32_t> palette; // 0xFFRRGGBB
    size_t headerBytes = 0;        // header plus colour table / masks
    size_t Stride() const { return ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4; }
    size_t ImageBytes() const { return Stride() * static_cast<size_t>(height); }
};

// Reads a BITMAPINFOHEADER (or core, V4, V5) with what follows it. available bounds the reads; a colour table may
// be cut short by available when the caller gives no more (its missing entries are black). maxSide bounds the
// size (kMaxImageSide for files, larger for bitmaps the program makes).
bool ParseDibHeader(const uint8_t* data, size_t available, DibFormat& out, int maxSide = kMaxImageSide);
// Rows of bits (RLE data for compressed formats, bitsSize bytes) to an opaque raster; with keepAlpha, 32-bit pixels
// keep their alpha when any pixel has one.
bool DecodeDibPixels(const DibFormat& format, const uint8_t* bits, size_t bitsSize, Raster& out, bool keepAlpha = false);
// A raster to uncompressed rows of format (palette formats take the nearest palette entry). bits holds ImageBytes.
bool EncodeDibPixels(const Raster& raster, const DibFormat& format, uint8_t* bits);

// A BMP file.
bool DecodeBmp(const uint8_t* data, size_t size, Raster& out);
// A PNG image (made on first use of the host toolkit's decoder).
bool DecodePng(const uint8_t* data, size_t size, Raster& out);
bool EncodePng(const Raster& raster, std::vector<unsigned char>& out);

// Icons and cursors.
struct IconFrame {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int hotspotX = 0; // cursors
    int hotspotY = 0;
    size_t offset = 0;
    size_t size = 0;
};
// The frames of an ICO or CUR file; false when the directory is damaged.
bool ParseIconDirectory(const uint8_t* data, size_t size, std::vector<IconFrame>& frames, bool* cursor = nullptr);
// The frame nearest width x height (exact first, then the smallest larger, then the largest smaller).
int NearestIconFrame(const std::vector<IconFrame>& frames, int width, int height);
// One frame: colour with its AND mask as alpha (PNG frames keep their own alpha), and the AND mask itself
// (white where transparent) when mask is given.
bool DecodeIconFrame(const uint8_t* data, size_t size, const IconFrame& frame, Raster& color, Raster* mask);
// An icon resource image (a DIB with XOR and AND halves, or PNG), as RT_ICON/RT_CURSOR resources hold them.
bool DecodeIconImage(const uint8_t* data, size_t size, Raster& color, Raster* mask);

// Any of the formats above by its signature: BMP, PNG, or an icon's frame nearest width x height (0: the first).
bool DecodeImage(const uint8_t* data, size_t size, Raster& out, int width = 0, int height = 0);

// Nearest-neighbour scaling; an empty raster for a refused size.
Raster ScaleNearest(const Raster& source, int width, int height);

} // namespace display
