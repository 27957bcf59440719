// ICO files made on the spot for tests and benchmarks: square 32-bit frames of one opaque colour inside a transparent
// ring of border pixels. Header only, so the benchmarks can use it without the test harness.
#pragma once

#include "win/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Builds the images first and the file around them afterwards, because each directory entry needs
// its image's byte count and offset. An image is a 40-byte header, the colour rows and a one-bit
// mask, both stored bottom-up. A border of half the size or more leaves a frame fully transparent.
inline std::string IconFileBytes(const std::vector<int>& sizes, COLORREF colour, int border = 0)
{
    // Little-endian, low byte first, whatever the host's byte order.
    const auto put16 = [](std::string& s, uint32_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    const auto put32 = [&](std::string& s, uint32_t v) {
        put16(s, v & 0xFFFF);
        put16(s, v >> 16);
    };
    std::vector<std::string> images;
    for (const int n : sizes) {
        std::string image;
        put32(image, 40);
        put32(image, static_cast<uint32_t>(n));
        put32(image, static_cast<uint32_t>(2 * n)); // colour and mask rows
        put16(image, 1);
        put16(image, 32);
        for (int i = 0; i < 6; ++i)
            put32(image, 0);
        const auto inside = [&](int x, int y) { return x >= border && y >= border && x < n - border && y < n - border; };
        for (int y = n - 1; y >= 0; --y) { // bottom-up
            for (int x = 0; x < n; ++x) {
                const bool on = inside(x, y);
                // Bytes go in blue, green, red, alpha order; border pixels are zero in all four.
                image += static_cast<char>(on ? GetBValue(colour) : 0);
                image += static_cast<char>(on ? GetGValue(colour) : 0);
                image += static_cast<char>(on ? GetRValue(colour) : 0);
                image += static_cast<char>(on ? 0xFF : 0);
            }
        }
        // Mask rows are padded to 4 bytes: 16 pixels take 4 bytes, 48 pixels take 8.
        const int maskStride = ((n + 31) / 32) * 4;
        for (int y = n - 1; y >= 0; --y) {
            std::string row(static_cast<size_t>(maskStride), '\0');
            // A set mask bit means transparent, with the leftmost pixel in the high bit: x = 10
            // sets 0x20 in byte 1.
            for (int x = 0; x < n; ++x)
                if (!inside(x, y))
                    row[static_cast<size_t>(x / 8)] = static_cast<char>(row[static_cast<size_t>(x / 8)] | (0x80 >> (x % 8)));
            image += row;
        }
        images.push_back(image);
    }
    std::string file;
    put16(file, 0);
    put16(file, 1);
    put16(file, static_cast<uint32_t>(sizes.size()));
    // Images follow the 6-byte header and the 16-byte entries, so with two sizes the first starts
    // at 38.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        // One byte holds the side, and 256 is written as 0, as the ICO format has it.
        file += static_cast<char>(sizes[i] % 256);
        file += static_cast<char>(sizes[i] % 256);
        file += '\0';
        file += '\0';
        put16(file, 1);
        put16(file, 32);
        put32(file, static_cast<uint32_t>(images[i].size()));
        put32(file, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const std::string& image : images)
        file += image;
    return file;
}

} // namespace testsupport
