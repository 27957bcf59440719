// Hashing and comparing short texts (keywords, names, values) a word at a time, inline: for look-ups made so often
// that a call into the C library per comparison shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace win {

// One multiplication's full product, its high half folded into its low one: every bit of the result depends on
// every bit of x.
inline uint64_t FoldMultiply(uint64_t x, uint64_t k)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(x) * k;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

// The text's bytes eight at a time, each word folded in with one multiplication (the last eight overlap the word
// before them). Short in latency, for a look-up per call; not meant for hostile keys.
inline uint64_t HashShortText(std::string_view text)
{
    constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;
    constexpr uint64_t kLast = 0xFF51AFD7ED558CCDull;
    const char* p = text.data();
    size_t n = text.size();
    uint64_t h = n;
    uint64_t word = 0;
    if (n >= 8) {
        for (; n > 8; p += 8, n -= 8) {
            std::memcpy(&word, p, 8);
            h = FoldMultiply(h ^ word, kOdd);
        }
        std::memcpy(&word, p + n - 8, 8);
    } else if (n >= 4) {
        uint32_t low = 0, high = 0;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        word = (uint64_t { high } << 32) | low;
    } else {
        for (size_t i = 0; i < n; ++i)
            word = (word << 8) | static_cast<unsigned char>(p[i]);
    }
    return FoldMultiply(h ^ word, kLast);
}

// Whether a and b hold the same bytes.
inline bool SameShortText(std::string_view a, std::string_view b)
{
    const size_t n = a.size();
    if (n != b.size())
        return false;
    if (n > 16)
        return std::memcmp(a.data(), b.data(), n) == 0;
    uint64_t x = 0, y = 0, u = 0, v = 0;
    if (n >= 8) {
        std::memcpy(&x, a.data(), 8);
        std::memcpy(&y, b.data(), 8);
        std::memcpy(&u, a.data() + n - 8, 8);
        std::memcpy(&v, b.data() + n - 8, 8);
        return ((x ^ y) | (u ^ v)) == 0;
    }
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// A text of at most 16 bytes as two words (read overlapping where it is longer than 8): with its length they tell it
// from every other such text, so a look-up that keeps them compares words and reads no kept characters.
struct ShortKey {
    uint64_t low = 0;
    uint64_t high = 0;
    bool operator==(const ShortKey&) const = default;
};

inline ShortKey ShortKeyOf(std::string_view text)
{
    const char* p = text.data();
    const size_t n = text.size();
    ShortKey key;
    if (n >= 8) {
        std::memcpy(&key.low, p, 8);
        std::memcpy(&key.high, p + n - 8, 8);
    } else if (n >= 4) {
        uint32_t low = 0, high = 0;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        key.low = low;
        key.high = high;
    } else {
        for (size_t i = 0; i < n; ++i)
            key.low = (key.low << 8) | static_cast<unsigned char>(p[i]);
    }
    return key;
}

} // namespace win
