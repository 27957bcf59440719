// CEdsText: one text file as the reader sees it (text mode: CR LF read as LF, data ended by a Ctrl-Z), with the
// indexes that let the reader answer without scanning the whole file: the [Device] values, the [IO_Info] header and,
// for every line holding "=", its keyword (the first token before "="), with the entries those keywords carry.
//
// The reader's own questions go by a line's position (the offset of its first byte), found with the C library's
// byte searches, so a file is not split into lines before a question needs them: a device drop on a large file
// looks only at its headers and its [Device] section. Lines by number are there for callers that walk a whole
// table; their table is made at the first such call.
#pragma once

#include "afx/String.h"
#include "win/shorttext.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CEdsText {
public:
    // The file's bytes as read in binary: the text-mode rules apply here (the data ends at a Ctrl-Z, a line's CR LF
    // reads as LF), so the bytes are not copied once more to drop the CRs. Their buffer holds kPadding bytes more,
    // which the scans may read (and ignore) past the end.
    CEdsText(std::unique_ptr<char[]> bytes, size_t size);
    static constexpr size_t kPadding = 128;
    CEdsText(const CEdsText&) = delete;
    CEdsText& operator=(const CEdsText&) = delete;

    size_t GetLineCount() const { return LineStarts().size() - 1; }
    std::string_view GetLine(size_t index) const;
    // About what the text and its indexes hold in memory, for the cache's bound.
    size_t GetMemorySize() const;

    // The position after the last line.
    size_t End() const { return m_size; }
    // The line at position at (before End()) as text mode reads it; next becomes the position of the line after it.
    std::string_view LineAt(size_t at, size_t& next) const;

    // The value of keyword in the first [Device] section, as its first line there gives it; false when absent.
    bool FindDeviceValue(std::string_view keyword, std::string& value) const;
    // The position of the line after the first [IO_Info] header, or End() when there is none. Found once: a device
    // drop asks for several [IO_Info] entries, and a file without the section would be scanned each time.
    size_t GetIoInfoStart() const;

    // What the reader gives for one keyword's entry (the second line carrying the keyword, joined with the lines
    // after it up to its ";", comments dropped) and the fields of its stripped form (see EdsText.cpp). Worked out
    // once for the text, all entries together with the keyword index at the first question (the parameter grid asks
    // for every entry and its fields over and over), so they go with the text when the file changes. Entries and
    // fields are kept as characters, not strings: the reader makes the strings it gives.
    static constexpr size_t kMaxEntryFields = 500;
    // A field: its characters at offset from the start of its entry's characters.
    struct FieldSpan {
        uint32_t offset = 0;
        uint32_t length = 0;
    };
    struct EntryView {
        std::string_view entry;
        const char* base = nullptr; // where the field offsets count from
        const FieldSpan* fields = nullptr;
        size_t fieldCount = 0;
        std::string_view Field(size_t index) const { return { base + fields[index].offset, fields[index].length }; }
    };
    // The entry of keyword; its characters live as long as this text, or, where the bounds below left the entry
    // unkept, until this thread's next question for an entry.
    EntryView Entry(std::string_view keyword) const;
    static constexpr size_t kMaxDerived = 16384;
    static constexpr size_t kMaxDerivedBytes = 4u << 20;

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    // An entry worked out and kept: its header, its fields, then its characters, all in one run of m_arena.
    struct KeptEntry {
        uint32_t length = 0; // of the entry's text, which its gathered field characters follow
        uint32_t fieldCount = 0;
        const FieldSpan* Fields() const { return reinterpret_cast<const FieldSpan*>(this + 1); }
        const char* Chars() const { return reinterpret_cast<const char*>(Fields() + fieldCount); }
    };
    // Where a keyword's lines start, and its kept entry where the bounds allowed one. A name of up to 16 bytes is told
    // apart by its words, without reading the text (most of which a look-up leaves cold); a longer one by its hash
    // (in words.low) and its characters.
    struct Keyword {
        std::string_view name;
        win::ShortKey words;
        uint32_t first = 0;
        uint32_t second = kNone;
        const KeptEntry* entry = nullptr; // made with the index
        bool Is(std::string_view other, const win::ShortKey& otherWords) const
        {
            return name.size() == other.size() && words == otherWords
                && (other.size() <= 16 || std::memcmp(name.data(), other.data(), other.size()) == 0);
        }
    };
    struct KeywordKey {
        win::ShortKey words;
        uint64_t hash = 0;
    };
    static KeywordKey KeyOf(std::string_view name);

    // The line starts and one past the end, made at the first call by line number.
    const std::vector<uint32_t>& LineStarts() const;
    // The position of the first line holding "[" that is the header (not a comment, stripping to it), from from on.
    size_t FindHeader(size_t from, std::string_view header) const;
    void IndexDeviceSection();
    // Built at the first keyword question, with the entries: a catalogue build asks only for [Device] values.
    void IndexKeywords() const;
    const Keyword* FindKeyword(std::string_view name) const;
    // The entry whose keyword line (its second one) starts at position at, joined and split, made in this thread's
    // buffers (EdsText.cpp); gives the length of its text.
    size_t MakeEntry(size_t at) const;
    // Makes and keeps the entry of the keyword whose second line was just found, where the bounds allow.
    void KeepEntry(Keyword& keyword) const;
    void GrowKeywordSlots() const;

    std::unique_ptr<char[]> m_bytes;
    size_t m_size = 0;
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> m_deviceValues;

    // Built once, at the first question that needs them (a file is shared between threads). Not std::call_once,
    // whose completion wakes waiters with a system call every time.
    mutable std::mutex m_lazyMutex;
    mutable std::atomic<bool> m_linesSplit { false };
    mutable std::vector<uint32_t> m_lineStarts;
    mutable std::atomic<bool> m_ioInfoFound { false };
    mutable size_t m_ioInfoStart = 0;
    mutable std::atomic<bool> m_keywordsIndexed { false };
    mutable std::vector<Keyword> m_keywords; // in the order of their first lines
    mutable std::vector<uint32_t> m_keywordSlots; // open addressing over m_keywords: its index + 1, 0 for none
    mutable std::deque<std::string> m_ownNames; // keywords that are not a run of their line (quotes dropped)
    // The kept entries, in blocks (filled one after the other, never moved), and what they count against the bounds.
    mutable std::vector<std::unique_ptr<char[]>> m_arena;
    mutable size_t m_arenaUsed = 0;
    mutable size_t m_arenaSize = 0;
    mutable size_t m_keptCount = 0;
    mutable size_t m_keptBytes = 0;
};
