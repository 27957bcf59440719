// Texts repeat across a project (parameter values, names, icons): a short text read again shares the string read
// before it instead of taking memory of its own, and from its second read on that string is a lasting one, so that
// the many copies of it cost no count each. The table is what a project file's reader keeps for that.
#pragma once

#include "afx/afx.h"

#include <cstdint>
#include <memory>

class CProjectTextTable {
public:
    static constexpr DWORD kMaxCachedText = 32; // longer texts are made anew each time
    // The table may read this many bytes from the start of a text, whatever its length: a buffer of texts has room
    // for that after its last one.
    static constexpr DWORD kOverRead = kMaxCachedText;
    static constexpr int kTextPlaces = 1024;

    // The text of length bytes at bytes (1..kMaxCachedText), shared with the same text read before.
    CString Shared(const BYTE* bytes, DWORD length);
    // The text of length bytes at bytes, read at place 0..kTextPlaces-1 (parameter k across the nodes of a project,
    // where a text often repeats): that place's text is tried first, then the shared texts. Any length.
    void AssignAt(const BYTE* bytes, DWORD length, int place, CString& text);
    // Where the table holds the text as a lasting string (it was read more than once), text becomes that string.
    void TakeLasting(CString& text) const;

private:
    // The cache starts small and grows with the texts it meets, so that reading a small file (a block, a few
    // records) costs no table made for a whole project.
    static constexpr int kTextCacheSlots = 4096;
    static constexpr int kFirstCacheSlots = 64;
    static constexpr int kFirstPlaces = 64;
    static constexpr int kWays = 4;
    static constexpr DWORD kKeyWords = kMaxCachedText / 8;
    struct TextSlot {
        uint64_t key[kKeyWords] {}; // the text's bytes, zero past its end
        DWORD length = 0;
        bool lasting = false; // the text was made lasting (or tried to be)
        CString text;
    };
    // The text's bytes as whole words, zero past its end (kMaxCachedText bytes readable from bytes).
    static void TextKey(const BYTE* bytes, DWORD length, uint64_t (&key)[kKeyWords]);
    // Whether the text of length bytes at bytes (kMaxCachedText readable) is the one whose key is given.
    static bool IsKeyOf(const BYTE* bytes, DWORD length, const uint64_t (&key)[kKeyWords]);
    // The set of slots where the text of the key is kept.
    TextSlot* SetOf(const uint64_t (&key)[kKeyWords], DWORD length) const;
    static bool Holds(const TextSlot& slot, const uint64_t (&key)[kKeyWords], DWORD length)
    {
        return ((slot.key[0] ^ key[0]) | (slot.key[1] ^ key[1]) | (slot.key[2] ^ key[2]) | (slot.key[3] ^ key[3])) == 0
            && slot.length == length;
    }

    // Makes the cache, or makes it four times larger with the texts it holds.
    void GrowCache();

    std::unique_ptr<TextSlot[]> m_textCache; // made at the first text
    int m_nCacheSlots = 0;
    int m_nCacheMisses = 0;                  // texts put into the cache since it was made or last grew
    std::unique_ptr<TextSlot[]> m_placed;    // made at the first text read at a place, grown to the places read
    int m_nPlaces = 0;
};
