// CEdsText: one text file as the reader sees it (text mode: CR LF read as LF, data ended by a Ctrl-Z), split into
// lines, with the indexes that let the reader answer without scanning the whole file: the [Device] values and,
// for every line holding "=", its keyword (the first token before "=").
#pragma once

#include "afx/String.h"

#include <atomic>
#include <cstdint>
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
    // reads as LF), so the bytes are not copied once more to drop the CRs.
    CEdsText(std::unique_ptr<char[]> bytes, size_t size);
    CEdsText(const CEdsText&) = delete;
    CEdsText& operator=(const CEdsText&) = delete;

    size_t GetLineCount() const { return m_lines.size(); }
    std::string_view GetLine(size_t index) const { return m_lines[index]; }
    // About what the text and its indexes hold in memory, for the cache's bound.
    size_t GetMemorySize() const;

    // The value of keyword in the first [Device] section, as its first line there gives it; false when absent.
    bool FindDeviceValue(std::string_view keyword, std::string& value) const;
    // The lines whose keyword is keyword, in file order (empty when none).
    const std::vector<uint32_t>& GetKeywordLines(std::string_view keyword) const;
    // The index of the line after the first [IO_Info] header, or the line count when there is none. Found once:
    // a device drop asks for several [IO_Info] entries, and a file without the section would be scanned each time.
    size_t GetIoInfoStart() const;

    // What the reader gives for one entry: its joined lines and the fields of their stripped form, worked out once
    // for the text (so they go with it when the file changes). The parameter grid asks for the same entries and
    // fields over and over.
    struct EntryParts {
        std::string keyword;
        CString entry;
        std::vector<CString> fields; // up to the field the entry's ";" ends
    };
    // The parts of keyword's entry, computed by compute on first use. The reference lives as long as this text, or
    // as long as spill where the bound below left the parts unkept.
    const EntryParts& Entry(std::string_view keyword, const std::function<void(EntryParts&)>& compute,
        EntryParts& spill) const;
    static constexpr size_t kMaxDerived = 16384;
    static constexpr size_t kMaxDerivedBytes = 4u << 20;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    template <class Value>
    using Index = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

    static constexpr size_t kIndexEntryOverhead = 64; // of an index entry, in the memory bound

    void SplitLines();
    // Built at the first keyword question: a catalogue build asks only for [Device] values.
    void IndexKeywords() const;
    void IndexDeviceSection();

    std::unique_ptr<char[]> m_bytes;
    size_t m_size = 0;
    std::vector<std::string_view> m_lines;
    // Found as the lines are split, so no later pass looks at every line again: the lines holding "[" (the only
    // ones that can be section headers), in order, and the memory bound of the keyword index.
    std::vector<uint32_t> m_bracketLines;
    size_t m_keywordIndexBound = 0;
    std::vector<uint32_t> m_equalsLines; // the lines holding an equals sign, for the keyword index
    // Built once, at the first question that needs them (a file is shared between threads). Not std::call_once,
    // whose completion wakes waiters with a system call every time.
    mutable std::mutex m_lazyMutex;
    mutable std::atomic<bool> m_keywordsIndexed { false };
    mutable std::atomic<bool> m_ioInfoFound { false };
    mutable size_t m_ioInfoStart = 0;
    mutable Index<std::vector<uint32_t>> m_keywordLines;
    Index<std::string> m_deviceValues;
    mutable std::mutex m_derivedMutex;
    mutable Index<EntryParts> m_derived;
    mutable size_t m_derivedBytes = 0;
    // The entry asked for last: a grid asks for an entry's fields one after another. Entries are never removed, so
    // the pointer stays good while the text lives.
    mutable std::atomic<const EntryParts*> m_lastEntry { nullptr };
};
