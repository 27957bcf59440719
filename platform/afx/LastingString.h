// Lasting strings: texts kept for the rest of the process. Copies of one share it without counting, so making and
// dropping a copy costs no atomic operation; a write to a copy makes it a string of its own, as for any shared string.
// Meant for a small set of short texts read over and over (the values a project file repeats): each text is kept
// once, the total kept is bounded, and past the bound the strings made for new texts are ordinary ones.
#pragma once

#include "afx/String.h"
#include "win/shorttext.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <unordered_map>

inline constexpr size_t kLastingStringBytes = 1u << 20;

// The program's own set of lasting strings, bounded at kLastingStringBytes.
CString AfxMakeLastingString(LPCTSTR pch, int nLength);

// A set of lasting strings with a bound of its own, for a part of the program whose texts should neither crowd out
// the program's set nor be crowded out by it. Never destroy one: its strings may be held anywhere.
class CLastingStringPool {
public:
    explicit CLastingStringPool(size_t maxBytes) : m_maxBytes(maxBytes) { }
    CLastingStringPool(const CLastingStringPool&) = delete;
    CLastingStringPool& operator=(const CLastingStringPool&) = delete;

    // The lasting string of the text, kept once in this set; an ordinary string once the set is full. A short text
    // this thread was given lately is found here, inline: callers ask for such texts over and over.
    CString Make(LPCTSTR pch, int nLength)
    {
        if (pch != nullptr && nLength > 0 && nLength <= kShortText) {
            const win::ShortKey words = win::ShortKeyOf(std::string_view(pch, static_cast<size_t>(nLength)));
            const Recent& slot = t_recent[RecentSlot(words, static_cast<size_t>(nLength))];
            if (slot.pool == this && slot.length == static_cast<size_t>(nLength) && slot.low == words.low
                && slot.high == words.high)
                return *slot.text;
        }
        return MakeRecent(pch, nLength);
    }

private:
    // The texts this thread was given last, so a run of the same few texts takes no lock. A kept string is never
    // freed or moved, so what a slot points at stays good. Texts of up to kShortText bytes are known by their words;
    // longer ones by their hash (in low) and their characters.
    struct Recent {
        const CLastingStringPool* pool;
        size_t length;
        uint64_t low;
        uint64_t high;
        const CString* text;
    };
    static constexpr int kShortText = 16;
    static constexpr size_t kRecent = 256;
    static size_t RecentSlot(const win::ShortKey& words, size_t length)
    {
        const uint64_t mixed = win::FoldMultiply(words.low ^ std::rotl(words.high, 29), 0xFF51AFD7ED558CCDull);
        return (mixed ^ length) % kRecent;
    }
    static inline constinit thread_local Recent t_recent[kRecent] = {};

    // Make past the inline look-up: a longer text, or one not among the recent ones.
    CString MakeRecent(LPCTSTR pch, int nLength);
    // The kept string of the text, kept now if the bound allows; null past the bound. With the mutex held.
    const CString* Keep(std::string_view key);
    // The same, taking the mutex.
    const CString* KeepLocking(std::string_view key);

    std::mutex m_mutex;
    std::unordered_map<std::string_view, CString> m_kept; // each key views its own string's characters
    size_t m_bytes = 0;
    const size_t m_maxBytes;
};

// Whether dropping the string has nothing to release: it is empty without a buffer, or lasting.
inline bool AfxIsUncountedString(const CString& text)
{
    const CStringData* data = reinterpret_cast<const CStringData*>(text.GetString()) - 1;
    return text.GetString() == afxEmptyStringData.terminator
        || data->nRefs.load(std::memory_order_relaxed) == CStringData::kLastingRefs;
}
