// The scans of EdsByteClasses against plain loops over the same bytes.
#include "devices/EdsByteClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each line's start and first "=", one byte at a time.
std::vector<std::pair<uint32_t, uint32_t>> KeywordLinesByBytes(const std::string& text, size_t size)
{
    std::vector<std::pair<uint32_t, uint32_t>> lines;
    for (size_t start = 0; start < size;) {
        size_t end = start;
        while (end < size && text[end] != '\n')
            ++end;
        for (size_t i = start; i < end; ++i)
            if (text[i] == '=') {
                lines.emplace_back(static_cast<uint32_t>(start), static_cast<uint32_t>(i));
                break;
            }
        start = end + 1;
    }
    return lines;
}

std::vector<std::pair<uint32_t, uint32_t>> Pairs(const std::vector<eds::KeywordLine>& lines)
{
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (const eds::KeywordLine& line : lines)
        pairs.emplace_back(line.start, line.equals);
    return pairs;
}

// Texts of every length up to a few blocks, of bytes drawn from line ends, "=" and others, each followed by bytes
// that read as lines with "=" but lie past the text's end: both scans find the lines a byte-by-byte walk finds, and
// none past the end.
TEST(EdsByteClasses, KeywordLinesAsAByteByByteWalkFindsThem)
{
    const char kBytes[] = { 'a', ' ', '=', '\n', '\r', '$', '\t', 'P' };
    unsigned seed = 7;
    for (size_t size = 0; size <= 260; ++size)
        for (int round = 0; round < 4; ++round) {
            std::string text;
            for (size_t i = 0; i < size; ++i) {
                seed = seed * 1103515245u + 12345u;
                // Long runs without a line end in some rounds, so lines cross the blocks.
                const unsigned pick = (seed >> 16) % (round % 2 == 0 ? 8u : 40u);
                text += pick < 8 ? kBytes[pick] : 'x';
            }
            text += std::string(64, '=') + "\n=\n" + std::string(64, '=');
            const auto expected = KeywordLinesByBytes(text, size);
            std::vector<eds::KeywordLine> fast, plain;
            eds::FindKeywordLines(text.data(), size, fast);
            eds::detail::FindKeywordLinesPlain(text.data(), size, plain);
            EXPECT_EQ(Pairs(fast), expected) << "size " << size << ", round " << round;
            EXPECT_EQ(Pairs(plain), expected) << "size " << size << ", round " << round;
        }
}

} // namespace
