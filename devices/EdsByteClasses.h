// The classes of 64 bytes of text the reader's scans ask for, a bit a byte (bit i for byte i), worked out with the
// widest byte comparisons the processor has: with 64-byte ones a class costs one instruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eds {

struct LineClasses {
    uint64_t lf;
    uint64_t dollar;
    uint64_t semicolon;
    uint64_t space; // IsCSpace
};

struct FieldClasses {
    uint64_t comma;
    uint64_t semicolon;
    uint64_t quote;
    uint64_t blank; // blank or tab
};

// The 64 bytes from p must be readable.
LineClasses ClassifyLine(const char* p);
FieldClasses ClassifyFields(const char* p);
// The n bytes from p (at most 64) with zero bytes after them: for the end of a text that may not be read further.
FieldClasses ClassifyFields(const char* p, size_t n);

// A line holding "=": the position of its first byte and of its first "=".
struct KeywordLine {
    uint32_t start;
    uint32_t equals;
};
// Every line of the size bytes at text that holds "=", in order, appended to lines; 64 bytes past size must be
// readable. One pass over the text, 64 bytes at a time.
void FindKeywordLines(const char* text, size_t size, std::vector<KeywordLine>& lines);
namespace detail {
// The same scan without the 64-byte comparisons, as FindKeywordLines runs it on a processor that lacks them.
void FindKeywordLinesPlain(const char* text, size_t size, std::vector<KeywordLine>& lines);
} // namespace detail

// The bits below n (n at most 64, all of them from 64 on).
inline uint64_t LowBits(size_t n) { return n >= 64 ? ~uint64_t { 0 } : (uint64_t { 1 } << n) - 1; }

// Each bit the parity of the set bits up to it: with quotes as bits, whether a byte is inside quotes.
inline uint64_t PrefixParity(uint64_t bits)
{
    for (int shift = 1; shift < 64; shift *= 2)
        bits ^= bits << shift;
    return bits;
}

} // namespace eds
