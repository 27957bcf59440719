// DIB layouts, BMP files and icons: plain code over byte buffers, every read checked against the bytes given.
#include "display/ImageCodec.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace display {
namespace {

// The compression values of a DIB header. ParseDibHeader refuses larger ones, so the decoder has
// just these four to tell apart.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The bytes are joined one by one, so p needs no alignment and the host's byte order does not
// matter. The cast keeps a top byte of 0x80 or more from being shifted into the sign bit of an
// int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// Counts the zero bits below the mask: 0x7C00 gives 10. An empty mask has to leave early, because
// the loop would never find a set bit.
int Shift(uint32_t mask)
{
    if (!mask)
        return 0;
    int s = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// A channel under a mask scaled to 0..255, the mask's shift and largest value worked out once for a whole image.
class Channel {
public:
    explicit Channel(uint32_t mask)
        : m_mask(mask)
        , m_shift(Shift(mask))
        , m_max(mask >> m_shift)
    {
    }
    uint32_t operator()(uint32_t value) const
    {
        // An empty mask also makes m_max 0, so this return keeps the division below from dividing
        // by zero.
        if (!m_mask)
            return 0;
        // With mask 0x7C00 the largest value is 31, and a stored 16 becomes 16 * 255 / 31 = 131.
        const uint32_t v = (value & m_mask) >> m_shift;
        return m_max == 255u ? v : v * 255u / m_max; // a whole byte is itself
    }

private:
    // The order of these members matters: they are initialised as declared, and m_max is computed
    // from m_shift.
    uint32_t m_mask;
    int m_shift;
    uint32_t m_max;
};

bool IsPng(const uint8_t* data, size_t size)
{
    static const uint8_t signature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

// RLE-compressed rows (bottom-up) into indices; false on data that runs out or points outside the image.
bool DecodeRle(const DibFormat& f, const uint8_t* bits, size_t size, std::vector<uint8_t>& indices)
{
    // Pixels that the data skips or never reaches keep index 0.
    indices.assign(static_cast<size_t>(f.width) * f.height, 0);
    const bool four = f.compression == kRle4;
    int x = 0, y = 0; // y counts from the bottom row
    size_t i = 0;
    auto put = [&](uint8_t v) {
        // Pixels beyond the right edge or past the last row are dropped, while x still advances,
        // so an overlong run does not fail the image. The row is flipped here, which leaves
        // indices top-down.
        if (x < f.width && y < f.height)
            indices[static_cast<size_t>(f.height - 1 - y) * f.width + x] = v;
        ++x;
    };
    // Codes come in pairs of bytes. Data that stops without an end marker leaves the loop and
    // still counts as success.
    while (i + 1 < size) {
        const uint8_t count = bits[i], value = bits[i + 1];
        i += 2;
        if (count > 0) {
            // A 4-bit run alternates the two halves of its value, high half first: count 3 with
            // 0x5A gives 5, 10, 5.
            for (int k = 0; k < count; ++k)
                put(four ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        // A count of 0 marks an escape, and the second byte says which one.
        if (value == 0) { // end of line
            x = 0;
            ++y;
            if (y >= f.height)
                return true;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // delta
            if (i + 1 >= size)
                return false;
            // The offsets are unsigned bytes, so the position moves only right and up; the pixels
            // jumped over stay at index 0.
            x += bits[i];
            y += bits[i + 1];
            i += 2;
            if (y >= f.height)
                return true;
        } else { // absolute run, padded to a word
            // In 4-bit data a run of 5 pixels takes 3 bytes, and the step at the end of this
            // branch moves on by 4.
            const size_t bytes = four ? (value + 1) / 2 : value;
            // Only the bytes in use must be present. If the padding byte is cut off at the end of
            // the data, i passes size and the loop ends.
            if (i + bytes > size)
                return false;
            for (int k = 0; k < value; ++k)
                put(four ? ((k & 1) ? (bits[i + k / 2] & 0x0F) : (bits[i + k / 2] >> 4)) : bits[i + k]);
            i += (bytes + 1) & ~size_t(1);
        }
    }
    return true;
}

} // namespace

// Works in order: the header fields, their checks, the masks, then the colour table, with pos
// marking where the next part begins. out is reset first and filled on the way, so after a false
// return it may hold a partly read format.
bool ParseDibHeader(const uint8_t* data, size_t available, DibFormat& out, int maxSide)
{
    out = DibFormat {};
    if (!data || available < 12)
        return false;
    const uint32_t headerSize = U32(data);
    int32_t width = 0, height = 0;
    uint16_t planes = 0;
    uint32_t clrUsed = 0;
    size_t entrySize = 4;
    // The 12-byte core header has 16-bit sizes, no compression field and colour entries of 3 bytes
    // instead of 4.
    if (headerSize == 12) {
        width = U16(data + 4);
        height = static_cast<int16_t>(U16(data + 6));
        planes = U16(data + 8);
        out.bitCount = U16(data + 10);
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 4096 && available >= 40) {
        width = I32(data + 4);
        height = I32(data + 8);
        planes = U16(data + 12);
        out.bitCount = U16(data + 14);
        out.compression = U32(data + 16);
        clrUsed = U32(data + 32);
    } else {
        return false;
    }
    // INT32_MIN is refused because it has no positive counterpart, and the negation below would
    // overflow.
    if (planes != 1 || width <= 0 || height == 0 || height == INT32_MIN)
        return false;
    // A negative height marks rows stored from the top: -100 becomes 100 rows with topDown set.
    out.topDown = height < 0;
    height = height < 0 ? -height : height;
    if (width > maxSide || height > maxSide)
        return false;
    out.width = width;
    out.height = height;
    switch (out.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: return false;
    }
    if (out.compression == kRle8 && out.bitCount != 8)
        return false;
    if (out.compression == kRle4 && out.bitCount != 4)
        return false;
    // DecodeRle places its rows from the bottom up, so a top-down RLE image cannot be decoded
    // here.
    if ((out.compression == kRle8 || out.compression == kRle4) && out.topDown)
        return false;
    if (out.compression == kBitfields && out.bitCount != 16 && out.bitCount != 32)
        return false;
    if (out.compression > kBitfields)
        return false;

    size_t pos = headerSize;
    if (out.compression == kBitfields) {
        if (headerSize >= 52) {
            for (int k = 0; k < 3; ++k)
                out.masks[k] = U32(data + 40 + 4 * k);
        } else {
            if (available < pos + 12)
                return false;
            // A short header is followed by its three masks, so pos moves 12 bytes on and the
            // colour table is looked for behind them.
            for (int k = 0; k < 3; ++k)
                out.masks[k] = U32(data + pos + 4 * k);
            pos += 12;
        }
    } else if (out.bitCount == 16) {
        // Without masks of its own a 16-bit pixel holds five bits per channel, and its top bit is
        // unused.
        out.masks[0] = 0x7C00;
        out.masks[1] = 0x03E0;
        out.masks[2] = 0x001F;
    } else if (out.bitCount == 32 || out.bitCount == 24) {
        out.masks[0] = 0xFF0000;
        out.masks[1] = 0x00FF00;
        out.masks[2] = 0x0000FF;
    }
    size_t entries = 0;
    if (out.bitCount <= 8) {
        // A count of 0 means the full table, and a larger count is cut to what the depth can
        // index: with 4 bits, both 0 and 20 give 16 entries.
        const size_t most = size_t(1) << out.bitCount;
        entries = clrUsed == 0 ? most : std::min<size_t>(clrUsed, most);
    } else {
        entries = std::min<size_t>(clrUsed, 256); // an optional table the pixels do not use
    }
    for (size_t k = 0; k < entries; ++k) {
        const size_t at = pos + k * entrySize;
        if (at + entrySize > available) {
            // A black entry stands in for the missing one, so the palette keeps its length and
            // later indices keep their meaning.
            if (out.bitCount <= 8)
                out.palette.push_back(0xFF000000u);
            continue;
        }
        // Entries are stored blue, green, red. A fourth byte is ignored, and alpha is set to
        // opaque.
        out.palette.push_back(0xFF000000u | (data[at + 2] << 16) | (data[at + 1] << 8) | data[at]);
    }
    if (out.bitCount > 8)
        out.palette.clear();
    // This counts the whole table even where the data was cut short, so it can exceed available.
    // Callers compare it with their buffer before using it as an offset.
    out.headerBytes = pos + entries * entrySize;
    return true;
}

// RLE data goes through DecodeRle to palette indices; other formats are unpacked row by row into a
// top-down raster. out is resized before the data is checked, so a false return may leave it
// changed.
bool DecodeDibPixels(const DibFormat& f, const uint8_t* bits, size_t bitsSize, Raster& out, bool keepAlpha)
{
    if (!bits || !out.Reset(f.width, f.height) || out.IsEmpty())
        return false;
    // The palette can be shorter than the depth allows, for example 10 entries in an 8-bit image;
    // an index beyond it gives opaque black.
    auto color = [&](uint32_t index) { return index < f.palette.size() ? f.palette[index] : 0xFF000000u; };
    if (f.compression == kRle8 || f.compression == kRle4) {
        std::vector<uint8_t> indices;
        if (!DecodeRle(f, bits, bitsSize, indices))
            return false;
        for (size_t k = 0; k < indices.size(); ++k)
            out.pixels[k] = color(indices[k]);
        return true;
    }
    const size_t stride = f.Stride();
    // This single check covers the row loops below, which read without testing bounds again. It
    // counts full strides, so the padding of the last row must be there too.
    if (bitsSize < f.ImageBytes())
        return false;
    bool anyAlpha = false;
    const Channel red(f.masks[0]), green(f.masks[1]), blue(f.masks[2]);
    // The common 32-bit layout (alpha, red, green, blue from the top byte down) is each pixel's value itself.
    const bool plainArgb = f.bitCount == 32 && f.compression != kBitfields && f.masks[0] == 0xFF0000u
        && f.masks[1] == 0x00FF00u && f.masks[2] == 0x0000FFu;
    // One loop per depth, each over a whole row: the depth is decided once per row, not once per pixel.
    const auto eachPixel = [&](uint32_t* dst, auto pixel) {
        for (int x = 0; x < f.width; ++x)
            dst[x] = pixel(x);
    };
    for (int row = 0; row < f.height; ++row) {
        // In a bottom-up image of 3 rows, output row 0 is read from stored row 2.
        const uint8_t* src = bits + stride * static_cast<size_t>(f.topDown ? row : f.height - 1 - row);
        uint32_t* dst = out.Row(row);
        switch (f.bitCount) {
        // The leftmost pixel sits in the highest bit: x = 10 is bit 5 of byte 1.
        case 1: eachPixel(dst, [&](int x) { return color((src[x >> 3] >> (7 - (x & 7))) & 1); }); break;
        case 4: eachPixel(dst, [&](int x) { return color((x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4)); }); break;
        case 8: eachPixel(dst, [&](int x) { return color(src[x]); }); break;
        case 16:
            eachPixel(dst, [&](int x) {
                const uint32_t v = U16(src + 2 * x);
                return Argb(255, red(v), green(v), blue(v));
            });
            break;
        case 24: eachPixel(dst, [&](int x) { return Argb(255, src[3 * x + 2], src[3 * x + 1], src[3 * x]); }); break;
        default:
            if (plainArgb) {
                // Joining the pixels of a row with OR lets one test after the row tell whether one
                // of them had a nonzero alpha.
                uint32_t alphas = 0;
                eachPixel(dst, [&](int x) {
                    const uint32_t v = U32(src + 4 * x);
                    alphas |= v;
                    return v;
                });
                anyAlpha |= (alphas >> 24) != 0;
                break;
            }
            eachPixel(dst, [&](int x) {
                const uint32_t v = U32(src + 4 * x);
                // Only three masks are kept, none for alpha, so pixels with bit fields count as
                // opaque.
                const uint32_t a = f.compression == kBitfields ? 255u : (v >> 24);
                anyAlpha |= a != 0;
                return Argb(a, red(v), green(v), blue(v));
            });
            break;
        }
    }
    // When the top byte is 0 in the whole image it is taken as unused rather than as alpha;
    // keeping it would make the image invisible.
    if (f.bitCount == 32 && (!keepAlpha || !anyAlpha))
        for (uint32_t& p : out.pixels)
            p |= 0xFF000000u;
    return true;
}

// The inverse of DecodeDibPixels for uncompressed formats. Nothing is scaled: the raster must have
// exactly the size of the format, and the caller must provide ImageBytes bytes at bits.
bool EncodeDibPixels(const Raster& raster, const DibFormat& f, uint8_t* bits)
{
    if (!bits || raster.width != f.width || raster.height != f.height || f.compression == kRle8
        || f.compression == kRle4)
        return false;
    const size_t stride = f.Stride();
    // Remembers the palette index found for each colour, so the search through the palette runs
    // once per distinct pixel value.
    std::unordered_map<uint32_t, uint8_t> nearest;
    auto index = [&](uint32_t p) -> uint8_t {
        auto it = nearest.find(p);
        if (it != nearest.end())
            return it->second;
        uint8_t best = 0;
        long bestDistance = -1;
        for (size_t k = 0; k < f.palette.size(); ++k) {
            const long dr = long(RedOf(p)) - long(RedOf(f.palette[k]));
            const long dg = long(GreenOf(p)) - long(GreenOf(f.palette[k]));
            const long db = long(BlueOf(p)) - long(BlueOf(f.palette[k]));
            const long d = dr * dr + dg * dg + db * db;
            // The strict comparison keeps the first of equally near entries. With an empty palette
            // best stays 0.
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = static_cast<uint8_t>(k);
            }
        }
        nearest.emplace(p, best);
        return best;
    };
    auto pack = [](uint32_t v, uint32_t mask) -> uint32_t {
        if (!mask)
            return 0;
        const int shift = Shift(mask);
        const uint32_t max = mask >> shift;
        // Adding 127 rounds to the nearest step, which undoes the scaling of Channel: 131 under
        // mask 0x7C00 gives (131 * 31 + 127) / 255 = 16, where plain division would give 15.
        return ((v * max + 127) / 255) << shift;
    };
    for (int row = 0; row < f.height; ++row) {
        uint8_t* dst = bits + stride * static_cast<size_t>(f.topDown ? row : f.height - 1 - row);
        const uint32_t* src = raster.Row(row);
        // The 1-bit and 4-bit cases add their pixels with OR, so the row must start out as zero.
        // This also clears the padding.
        std::memset(dst, 0, stride);
        for (int x = 0; x < f.width; ++x) {
            const uint32_t p = src[x];
            switch (f.bitCount) {
            case 1: dst[x >> 3] |= static_cast<uint8_t>((index(p) & 1) << (7 - (x & 7))); break;
            case 4: dst[x >> 1] |= static_cast<uint8_t>((index(p) & 0x0F) << ((x & 1) ? 0 : 4)); break;
            case 8: dst[x] = index(p); break;
            case 16: {
                const uint32_t v = pack(RedOf(p), f.masks[0]) | pack(GreenOf(p), f.masks[1]) | pack(BlueOf(p), f.masks[2]);
                dst[2 * x] = static_cast<uint8_t>(v);
                dst[2 * x + 1] = static_cast<uint8_t>(v >> 8);
                break;
            }
            case 24:
                dst[3 * x] = static_cast<uint8_t>(BlueOf(p));
                dst[3 * x + 1] = static_cast<uint8_t>(GreenOf(p));
                dst[3 * x + 2] = static_cast<uint8_t>(RedOf(p));
                break;
            default: {
                uint32_t v = pack(RedOf(p), f.masks[0]) | pack(GreenOf(p), f.masks[1]) | pack(BlueOf(p), f.masks[2]);
                // Without bit fields the top byte carries the alpha, where DecodeDibPixels looks
                // for it.
                if (f.compression != kBitfields)
                    v |= p & 0xFF000000u;
                std::memcpy(dst + 4 * x, &v, 4);
                break;
            }
            }
        }
    }
    return true;
}

bool DecodeBmp(const uint8_t* data, size_t size, Raster& out)
{
    // 14 bytes of file header plus 12 for the smallest DIB header, so the fixed fields read below
    // are present.
    if (!data || size < 14 + 12 || size > kMaxImageFileBytes || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t offBits = U32(data + 10);
    DibFormat f;
    if (!ParseDibHeader(data + 14, size - 14, f))
        return false;
    // The offset in the file is used only if it lies behind the header and table and inside the
    // file. Otherwise the pixels are taken to follow directly, at 14 + 40 = 54 for a plain 24-bit
    // file.
    const size_t bitsAt = offBits >= 14 + f.headerBytes && offBits < size ? offBits : 14 + f.headerBytes;
    if (bitsAt >= size)
        return false;
    return DecodeDibPixels(f, data + bitsAt, size - bitsAt, out, true);
}

bool ParseIconDirectory(const uint8_t* data, size_t size, std::vector<IconFrame>& frames, bool* cursor)
{
    frames.clear();
    if (!data || size < 6 || size > kMaxImageFileBytes || U16(data) != 0)
        return false;
    const uint16_t type = U16(data + 2);
    const uint16_t count = U16(data + 4);
    // The directory must fit as a whole before its entries are read: two frames need 6 + 2 * 16 =
    // 38 bytes.
    if ((type != 1 && type != 2) || count == 0 || 6 + size_t(count) * 16 > size)
        return false;
    if (cursor)
        *cursor = type == 2;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* e = data + 6 + i * 16;
        IconFrame frame;
        // One byte cannot hold 256, so 0 stands for it.
        frame.width = e[0] ? e[0] : 256;
        frame.height = e[1] ? e[1] : 256;
        // Cursors keep their hotspot in the fields where icons have planes and bit count, so a
        // cursor frame's bitCount stays 0.
        frame.bitCount = type == 1 ? U16(e + 6) : 0;
        if (type == 2) {
            frame.hotspotX = U16(e + 4);
            frame.hotspotY = U16(e + 6);
        }
        frame.size = U32(e + 8);
        frame.offset = U32(e + 12);
        // Testing the offset first keeps size - frame.offset from wrapping around. One bad entry
        // fails the directory, though frames still holds those read before it.
        if (frame.offset >= size || frame.size > size - frame.offset || frame.size < 12)
            return false;
        frames.push_back(frame);
    }
    return true;
}

// Keeps the best candidate of three classes in one pass. With frames of 16, 32 and 48 pixels a
// side, a request for 24 picks 32 and one for 64 picks 48. The result is -1 only for an empty
// list.
int NearestIconFrame(const std::vector<IconFrame>& frames, int width, int height)
{
    if (frames.empty())
        return -1;
    auto area = [](const IconFrame& f) { return long(f.width) * f.height; };
    int exact = -1, larger = -1, smaller = -1;
    for (size_t i = 0; i < frames.size(); ++i) {
        const IconFrame& f = frames[i];
        const int k = static_cast<int>(i);
        if (f.width == width && f.height == height) {
            // Of several frames with the exact size the deepest wins, and the first among equals.
            if (exact < 0 || f.bitCount > frames[exact].bitCount)
                exact = k;
        } else if (f.width >= width && f.height >= height) {
            // A frame that is wide enough but too low, or the reverse, is not larger in this sense
            // and competes among the smaller ones by area.
            if (larger < 0 || area(f) < area(frames[larger]))
                larger = k;
        } else if (smaller < 0 || area(f) > area(frames[smaller])) {
            smaller = k;
        }
    }
    return exact >= 0 ? exact : (larger >= 0 ? larger : smaller);
}

bool DecodeIconImage(const uint8_t* data, size_t size, Raster& color, Raster* mask)
{
    if (!data || size == 0)
        return false;
    if (IsPng(data, size)) {
        if (!DecodePng(data, size, color))
            return false;
        if (mask) {
            mask->Reset(color.width, color.height);
            // A mask has no partial transparency, so alpha is cut at the middle: 127 becomes
            // white, 128 black.
            for (size_t k = 0; k < color.pixels.size(); ++k)
                mask->pixels[k] = AlphaOf(color.pixels[k]) < 128 ? 0xFFFFFFFFu : 0xFF000000u;
        }
        return true;
    }
    DibFormat f;
    // The stated height covers both halves, so twice the usual side is allowed here and the real
    // height is checked after halving. A height of 1 would halve to 0.
    if (!ParseDibHeader(data, size, f, kMaxImageSide * 2) || f.topDown || f.compression != kRgb || f.height < 2)
        return false;
    // The header counts the XOR image and the AND mask together.
    const int height = f.height / 2;
    if (height > kMaxImageSide)
        return false;
    // Has to be set before ImageBytes is called, so that it measures the colour half alone.
    f.height = height;
    // headerBytes may count table entries beyond the data; without this test the subtraction below
    // could wrap around.
    if (f.headerBytes > size)
        return false;
    const uint8_t* xorBits = data + f.headerBytes;
    const size_t xorBytes = f.ImageBytes();
    if (xorBytes > size - f.headerBytes)
        return false;
    if (!DecodeDibPixels(f, xorBits, xorBytes, color, true))
        return false;
    bool anyAlpha = false;
    // DecodeDibPixels has made the pixels opaque if no alpha was set, so a value other than 255
    // here means the image really carries alpha.
    if (f.bitCount == 32)
        for (uint32_t p : color.pixels)
            anyAlpha |= AlphaOf(p) != 255;

    // The mask shares width, height and row order with the colour half but has its own 1-bit
    // stride: a 32 x 32 mask takes 4 * 32 = 128 bytes.
    DibFormat m = f;
    m.bitCount = 1;
    m.palette = { 0xFF000000u, 0xFFFFFFFFu };
    Raster andMask;
    const size_t maskAt = f.headerBytes + xorBytes;
    const bool haveMask = maskAt <= size && DecodeDibPixels(m, data + maskAt, size - maskAt, andMask);
    // The failed decode may have left the raster resized or empty, so it is set up again; the loop
    // below needs one mask pixel per colour pixel.
    if (!haveMask)
        andMask.Reset(f.width, height, 0xFF000000u); // no mask: all opaque
    for (size_t k = 0; k < color.pixels.size(); ++k) {
        const bool transparent = andMask.pixels[k] == 0xFFFFFFFFu;
        // The AND mask decides only when the image has no alpha of its own. Transparent pixels
        // lose their alpha but keep their colour bits.
        if (!anyAlpha)
            color.pixels[k] = transparent ? (color.pixels[k] & 0x00FFFFFFu) : (color.pixels[k] | 0xFF000000u);
    }
    if (mask) {
        // With alpha but no stored mask, the mask is derived from the alpha, as for PNG frames,
        // instead of being returned all opaque.
        if (anyAlpha && !haveMask) {
            mask->Reset(f.width, height);
            for (size_t k = 0; k < color.pixels.size(); ++k)
                mask->pixels[k] = AlphaOf(color.pixels[k]) < 128 ? 0xFFFFFFFFu : 0xFF000000u;
        } else {
            *mask = std::move(andMask);
        }
    }
    return true;
}

bool DecodeIconFrame(const uint8_t* data, size_t size, const IconFrame& frame, Raster& color, Raster* mask)
{
    // The range is tested again because the frame comes from the caller and need not have been
    // parsed from this buffer.
    if (!data || frame.offset >= size || frame.size > size - frame.offset)
        return false;
    return DecodeIconImage(data + frame.offset, frame.size, color, mask);
}

bool DecodeImage(const uint8_t* data, size_t size, Raster& out, int width, int height)
{
    if (!data || size < 4 || size > kMaxImageFileBytes)
        return false;
    if (IsPng(data, size))
        return DecodePng(data, size, out);
    if (data[0] == 'B' && data[1] == 'M')
        return DecodeBmp(data, size, out);
    // An icon file has no letters to recognise it by, so it is tried last and ParseIconDirectory
    // decides.
    std::vector<IconFrame> frames;
    if (!ParseIconDirectory(data, size, frames))
        return false;
    // Frame 0 exists, since the parser refuses a directory with a count of 0.
    const int k = width > 0 && height > 0 ? NearestIconFrame(frames, width, height) : 0;
    if (k < 0 || !DecodeIconFrame(data, size, frames[k], out, nullptr))
        return false;
    // Only icons are brought to the requested size; BMP and PNG images have returned above at
    // their own.
    if (width > 0 && height > 0 && (out.width != width || out.height != height))
        out = ScaleNearest(out, width, height);
    return !out.IsEmpty();
}

Raster ScaleNearest(const Raster& source, int width, int height)
{
    Raster out;
    if (source.IsEmpty() || width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return out;
    out.Reset(width, height);
    for (int y = 0; y < height; ++y) {
        // The product is formed in 64 bits and rounded down, so the result stays below the source
        // height. From 32 rows to 16, row 5 reads row 10.
        const int sy = static_cast<int>(static_cast<long long>(y) * source.height / height);
        const uint32_t* src = source.Row(sy);
        uint32_t* dst = out.Row(y);
        for (int x = 0; x < width; ++x)
            dst[x] = src[static_cast<long long>(x) * source.width / width];
    }
    return out;
}

} // namespace display
