// Byte strings as the GDI reads them: UTF-8, and Windows-1252 for any byte that does not start a well-formed
// sequence, so no byte of a text made on another system disappears.
#include "display/Text.h"

namespace display {
namespace {

constexpr char32_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D,
    0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
    0x0153, 0x009D, 0x017E, 0x0178,
};

// The length of the well-formed UTF-8 sequence at p (0 when there is none) and its character.
int DecodeUtf8(const unsigned char* p, int available, char32_t& code)
{
    const unsigned char lead = p[0];
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (length > available)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    code = value;
    return length;
}

} // namespace

char32_t Windows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh1252[byte - 0x80];
    return byte;
}

void DecodeText(const char* bytes, int length, std::vector<TextChar>& out)
{
    out.clear();
    if (!bytes || length <= 0)
        return;
    out.reserve(static_cast<size_t>(length));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    int i = 0;
    while (i < length) {
        if (p[i] < 0x80) {
            out.push_back({ p[i], i, 1 });
            ++i;
            continue;
        }
        char32_t code = 0;
        const int n = DecodeUtf8(p + i, length - i, code);
        if (n > 0) {
            out.push_back({ code, i, n });
            i += n;
        } else {
            out.push_back({ Windows1252(p[i]), i, 1 });
            ++i;
        }
    }
}

} // namespace display
