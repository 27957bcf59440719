/*
 * Turns blocks of 64 bytes into 64-bit masks, where bit i stands for byte i, and uses such masks
 * to find the first "=" of each line in a text. The public functions pick the AVX-512 variant when
 * the processor has it, and otherwise SSE2 or plain loops; the results are the same.
 * FindKeywordLines walks the text block by block and carries the current line across block borders
 * in a KeywordScan. It loads whole blocks, so the buffer must be readable up to the size rounded
 * up to a multiple of 64.
 */
#include "devices/EdsByteClasses.h"

#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace eds {
namespace {

#ifdef __SSE2__
// The bytes of the 64 at p equal to c, as bits.
uint64_t Bytes64(const char* p, char c)
{
    const __m128i wanted = _mm_set1_epi8(c);
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        // Each chunk gives 16 bits, widened before the shift because the last one moves by 48.
        // Byte 35 is bit 3 of chunk 2 and lands at 3 + 32.
        bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)))) << (16 * i);
    }
    return bits;
}

// The bytes of the 64 at p from first to last, as bits.
uint64_t BytesInRange64(const char* p, char first, char last)
{
    const __m128i low = _mm_set1_epi8(first);
    const __m128i width = _mm_set1_epi8(static_cast<char>(last - first));
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        // Subtracting the lower bound wraps smaller bytes round to large values, so one unsigned
        // comparison with the width tests both ends. For tab to carriage return the width is 4: a
        // line feed gives 1 and is inside, a space gives 23 and byte 8 gives 255, both outside.
        const __m128i chunk = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), low);
        const __m128i inside = _mm_cmpeq_epi8(_mm_min_epu8(chunk, width), chunk);
        bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(inside))) << (16 * i);
    }
    return bits;
}
#else
uint64_t Bytes64(const char* p, char c)
{
    uint64_t bits = 0;
    for (int i = 0; i < 64; ++i)
        bits |= static_cast<uint64_t>(p[i] == c) << i;
    return bits;
}

uint64_t BytesInRange64(const char* p, char first, char last)
{
    uint64_t bits = 0;
    for (int i = 0; i < 64; ++i)
        bits |= static_cast<uint64_t>(p[i] >= first && p[i] <= last) << i;
    return bits;
}
#endif

LineClasses LineBytes(const char* p)
{
    // A line feed sets its bit in both the first mask and the blank mask, as it lies between tab
    // and carriage return.
    return { Bytes64(p, '\n'), Bytes64(p, '$'), Bytes64(p, ';'), Bytes64(p, ' ') | BytesInRange64(p, '\t', '\r') };
}

FieldClasses FieldBytes(const char* p)
{
    return { Bytes64(p, ','), Bytes64(p, ';'), Bytes64(p, '"'), Bytes64(p, ' ') | Bytes64(p, '\t') };
}

// The state of FindKeywordLines between blocks of 64 bytes: where the current line starts, and whether its first
// "=" was seen. Most blocks hold no "=" and need only their last line end.
struct KeywordScan {
    uint32_t lineStart = 0;
    bool seen = false;
    // Blocks must come in ascending order through the same scan, since a line may begin in one
    // block and have its "=" in a later one. Offsets are kept in 32 bits, which limits the text to
    // less than 4 GiB.
    void Take(size_t at, uint64_t lf, uint64_t equals, std::vector<KeywordLine>& lines)
    {
        if (equals == 0) {
            if (lf != 0) {
                // The highest set bit is the last line feed, and the new line starts one byte
                // after it. With at = 64 and that bit at 10, there are 53 leading zeros, and 64 +
                // 64 - 53 = 75.
                lineStart = static_cast<uint32_t>(at + 64 - static_cast<size_t>(std::countl_zero(lf)));
                seen = false;
            }
            return;
        }
        // Takes the events from the lowest bit up, clearing one per round. "a=b=c\nd=e" has "=" at
        // 1, 3 and 7 and a line feed at 5: it adds {0, 1}, skips 3, starts a line at 6 and adds
        // {6, 7}.
        for (uint64_t events = lf | equals; events != 0; events &= events - 1) {
            const int bit = std::countr_zero(events);
            if ((lf >> bit) & 1) {
                lineStart = static_cast<uint32_t>(at + static_cast<size_t>(bit) + 1);
                seen = false;
            } else if (!seen) {
                lines.push_back({ lineStart, static_cast<uint32_t>(at + static_cast<size_t>(bit)) });
                seen = true;
            }
        }
    }
};

#if defined(__x86_64__) && defined(__GNUC__)
// The target attribute lets the compiler use AVX-512 in this function alone, so it may be called
// only after hasAvx512 was found true.
[[gnu::target("avx512bw")]] LineClasses LineBytesAvx512(const char* p)
{
    const __m512i bytes = _mm512_loadu_si512(p);
    const __m512i fromTab = _mm512_sub_epi8(bytes, _mm512_set1_epi8('\t'));
    return { _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n')), _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('$')),
        _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(';')),
        _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(' '))
            | _mm512_cmple_epu8_mask(fromTab, _mm512_set1_epi8('\r' - '\t')) };
}

[[gnu::target("avx512bw")]] FieldClasses FieldBytesAvx512(const char* p, size_t n)
{
    // The masked load does not touch memory past n bytes and puts zeros there, which match none of
    // the classes.
    const __m512i bytes = _mm512_maskz_loadu_epi8(LowBits(n), p);
    return { _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(',')), _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(';')),
        _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('"')),
        _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(' ')) | _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\t')) };
}

[[gnu::target("avx512bw")]] void FindKeywordLinesAvx512(const char* text, size_t size, std::vector<KeywordLine>& lines)
{
    KeywordScan scan;
    const __m512i lf = _mm512_set1_epi8('\n');
    const __m512i equals = _mm512_set1_epi8('=');
    for (size_t at = 0; at < size; at += 64) {
        const __m512i bytes = _mm512_loadu_si512(text + at);
        // Drops matches beyond the end of the text in the last block.
        const uint64_t inText = LowBits(size - at);
        scan.Take(at, _mm512_cmpeq_epi8_mask(bytes, lf) & inText, _mm512_cmpeq_epi8_mask(bytes, equals) & inText,
            lines);
    }
}

// Asked during static initialisation, which may come before the processor's features are otherwise looked up.
const bool hasAvx512 = (__builtin_cpu_init(), __builtin_cpu_supports("avx512bw"));
#endif

} // namespace

#if defined(__x86_64__) && defined(__GNUC__)
// Before this file's static initialisation has run, hasAvx512 reads as false, and the other
// variant answers.
LineClasses ClassifyLine(const char* p) { return hasAvx512 ? LineBytesAvx512(p) : LineBytes(p); }
FieldClasses ClassifyFields(const char* p) { return hasAvx512 ? FieldBytesAvx512(p, 64) : FieldBytes(p); }
#else
LineClasses ClassifyLine(const char* p) { return LineBytes(p); }
FieldClasses ClassifyFields(const char* p) { return FieldBytes(p); }
#endif

void detail::FindKeywordLinesPlain(const char* text, size_t size, std::vector<KeywordLine>& lines)
{
    KeywordScan scan;
    for (size_t at = 0; at < size; at += 64) {
        const uint64_t inText = LowBits(size - at);
        scan.Take(at, Bytes64(text + at, '\n') & inText, Bytes64(text + at, '=') & inText, lines);
    }
}

// Appends to lines without clearing it; a line without "=" adds nothing.
void FindKeywordLines(const char* text, size_t size, std::vector<KeywordLine>& lines)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (hasAvx512)
        return FindKeywordLinesAvx512(text, size, lines);
#endif
    detail::FindKeywordLinesPlain(text, size, lines);
}

FieldClasses ClassifyFields(const char* p, size_t n)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (hasAvx512)
        return FieldBytesAvx512(p, n);
#endif
    if (n >= 64)
        return FieldBytes(p);
    // Copying a short tail into a zeroed block keeps the 64-byte load from reading past p + n.
    char bytes[64] = {};
    std::memcpy(bytes, p, n);
    return FieldBytes(bytes);
}

} // namespace eds
