/*
 * Turns text bytes into strings so that repeated short texts share one. AssignAt first tries the
 * text last kept at the given place, then falls back to Shared, which searches a cache of
 * four-slot sets chosen by a hash of the text. A text enters as an ordinary string and is made
 * lasting when it is found again. Length 0 marks a free slot, so empty texts must never be stored.
 */
#include "model/ProjectTextTable.h"

#include "afx/LastingString.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Copies all 32 bytes, then clears what lies past the end. For length 10, word 0 stays whole, word
// 1 keeps its low 16 bits (the first two bytes in little-endian order) and words 2 and 3 become 0.
void CProjectTextTable::TextKey(const BYTE* bytes, DWORD length, uint64_t (&key)[kKeyWords])
{
    std::memcpy(key, bytes, sizeof key);
    for (DWORD w = 0; w < kKeyWords; ++w) {
        const DWORD first = 8 * w;
        if (length <= first)
            key[w] = 0;
        else if (length < first + 8)
            key[w] &= (uint64_t { 1 } << (8 * (length - first))) - 1;
    }
}

// The caller must compare lengths first: an 8-byte text would also match the key of a longer text
// that starts with it.
bool CProjectTextTable::IsKeyOf(const BYTE* bytes, DWORD length, const uint64_t (&key)[kKeyWords])
{
    // Only the words the text reaches: the key is zero past its end.
    const DWORD whole = length / 8;
    for (DWORD w = 0; w < whole; ++w) {
        uint64_t word;
        std::memcpy(&word, bytes + 8 * w, sizeof word);
        if (word != key[w])
            return false;
    }
    if (const DWORD rest = length % 8) {
        uint64_t word;
        std::memcpy(&word, bytes + 8 * whole, sizeof word);
        if ((word & ((uint64_t { 1 } << (8 * rest)) - 1)) != key[whole])
            return false;
    }
    return true;
}

// Needs a cache already made, as the set count is the divisor. With 64 slots there are 16 sets; a
// remainder of 5 gives slots 20 to 23.
CProjectTextTable::TextSlot* CProjectTextTable::SetOf(const uint64_t (&key)[kKeyWords], DWORD length) const
{
    // Mixed both ways: texts that differ only in their high bytes (numbers counting up) still spread over the sets.
    uint64_t hash = (key[0] ^ std::rotl(key[1], 17) ^ std::rotl(key[2], 31) ^ std::rotl(key[3], 47) ^ length)
        * 0x9E3779B97F4A7C15ull;
    hash = (hash ^ (hash >> 32)) * 0xD6E8FEB86659FD93ull;
    hash ^= hash >> 29;
    return &m_textCache[hash % static_cast<uint64_t>(m_nCacheSlots / kWays) * kWays];
}

void CProjectTextTable::GrowCache()
{
    std::unique_ptr<TextSlot[]> old = std::move(m_textCache);
    const int oldSlots = m_nCacheSlots;
    m_nCacheSlots = old ? std::min(oldSlots * 4, kTextCacheSlots) : kFirstCacheSlots;
    m_textCache = std::make_unique<TextSlot[]>(static_cast<size_t>(m_nCacheSlots));
    m_nCacheMisses = 0;
    // Each text kept goes to the first free way of its set in the larger cache, so a lasting string stays shared.
    for (int i = 0; i < oldSlots; ++i) {
        TextSlot& slot = old[i];
        if (slot.length == 0)
            continue;
        // The set count grows fourfold, so new set 21 of 64 takes texts only from old set 21 % 16
        // = 5. That is at most four, so each finds a free way.
        TextSlot* const set = SetOf(slot.key, slot.length);
        for (int way = 0; way < kWays; ++way)
            if (set[way].length == 0) {
                set[way] = std::move(slot);
                break;
            }
    }
}

CString CProjectTextTable::Shared(const BYTE* bytes, DWORD length)
{
    // Growing has to come before SetOf, since it replaces the array that set points into. At 4096
    // slots the cache stops growing and only evicts.
    if (!m_textCache || (m_nCacheMisses > m_nCacheSlots && m_nCacheSlots < kTextCacheSlots))
        GrowCache();
    uint64_t key[kKeyWords];
    TextKey(bytes, length, key);
    // Four slots a hash, the one used last first, so that texts meeting at one hash do not push each other out (and
    // make a string of their own) on every read.
    TextSlot* const set = SetOf(key, length);
    for (int way = 0; way < kWays; ++way) {
        if (Holds(set[way], key, length)) {
            // A hit at way 2 turns A B C D into C A B D, keeping the set ordered by last use.
            std::rotate(set, set + way, set + way + 1);
            if (!set[0].lasting) {
                set[0].text = AfxMakeLastingString(set[0].text, static_cast<int>(length));
                set[0].lasting = true;
            }
            return set[0].text;
        }
    }
    ++m_nCacheMisses;
    // Brings the last way, free or least recently used, to the front to be overwritten.
    std::rotate(set, set + kWays - 1, set + kWays);
    std::memcpy(set[0].key, key, sizeof key);
    set[0].length = length;
    set[0].lasting = false;
    set[0].text = CString(reinterpret_cast<const char*>(bytes), static_cast<int>(length));
    return set[0].text;
}

void CProjectTextTable::TakeLasting(CString& text) const
{
    const DWORD length = static_cast<DWORD>(text.GetLength());
    if (!m_textCache || length == 0 || length > kMaxCachedText || AfxIsUncountedString(text))
        return;
    // TextKey reads 32 bytes, which the string's own buffer may not have.
    BYTE bytes[kMaxCachedText] {};
    std::memcpy(bytes, text.GetString(), length);
    uint64_t key[kKeyWords];
    TextKey(bytes, length, key);
    const TextSlot* const set = SetOf(key, length);
    for (int way = 0; way < kWays; ++way)
        if (Holds(set[way], key, length)) {
            // The lasting flag may only mean that the conversion was tried, so the string itself
            // is checked too.
            if (set[way].lasting && AfxIsUncountedString(set[way].text))
                text = set[way].text;
            return;
        }
}

void CProjectTextTable::AssignAt(const BYTE* bytes, DWORD length, int place, CString& text)
{
    if (length == 0) {
        text.Empty();
        return;
    }
    if (length > kMaxCachedText || place < 0 || place >= kTextPlaces) {
        text = length > kMaxCachedText ? CString(reinterpret_cast<const char*>(bytes), static_cast<int>(length))
                                       : Shared(bytes, length);
        return;
    }
    if (place >= m_nPlaces) {
        // Doubles until the place fits: place 200 takes 64 to 128 to 256.
        int places = std::max(m_nPlaces, kFirstPlaces);
        while (places <= place)
            places *= 2;
        places = std::min(places, kTextPlaces);
        auto grown = std::make_unique<TextSlot[]>(static_cast<size_t>(places));
        std::move(m_placed.get(), m_placed.get() + m_nPlaces, grown.get());
        m_placed = std::move(grown);
        m_nPlaces = places;
    }
    TextSlot& slot = m_placed[place];
    // An unused slot has length 0 and cannot match, because empty texts returned above.
    if (slot.length == length && IsKeyOf(bytes, length, slot.key)) {
        if (!slot.lasting) {
            slot.text = AfxMakeLastingString(slot.text, static_cast<int>(length));
            slot.lasting = true;
        }
        text = CString(slot.text); // a copy shares, where assigning would first check what text held
        return;
    }
    slot.text = Shared(bytes, length);
    TextKey(bytes, length, slot.key);
    slot.length = length;
    slot.lasting = false;
    text = CString(slot.text);
}
