// One parsed ini file. The text is kept whole and every line remembers where it lies in it, so a write can change
// one line and keep every other byte. UTF-16 files (with a byte-order mark) are held as UTF-8 text and encoded
// back on writing.
#pragma once

#include "win/crt.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win::detail {

// Names compared as the profile calls compare them: ASCII letters without regard to case, other bytes as they are.
bool NamesEqual(std::string_view a, std::string_view b);
std::string_view TrimBlanks(std::string_view s);

struct IniLine {
    enum class Kind : uint8_t { Blank, Comment, Section, Key, Other, Damaged };
    size_t begin = 0;
    size_t contentEnd = 0; // before the line break
    size_t end = 0;        // after the line break
    Kind kind = Kind::Blank;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // trimmed, quotes kept
};

// Open-addressed tables of case-insensitive names, each the first item of its name, every table a slice of one
// array. A document lays out a table per section in file order, so reading a file's keys in their order reads the
// array in its order too.
struct NameSlot {
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t hash = 0;
    uint32_t item = kNone;
};

class NameTable {
public:
    static constexpr uint32_t kNone = NameSlot::kNone;

    // A table for at most names insertions, at the end of slots.
    static NameTable Append(std::vector<NameSlot>& slots, size_t names);
    // Adds item under name unless the table already has the name (the first stays).
    template <class NameOf>
    void Insert(std::vector<NameSlot>& slots, std::string_view name, uint32_t item, NameOf nameOf) const;
    // The item of the name, or kNone.
    template <class NameOf>
    uint32_t Find(const std::vector<NameSlot>& slots, std::string_view name, NameOf nameOf) const;

private:
    static uint64_t Hash(std::string_view name);
    // The index of the slot holding the name, or of the empty slot where it would go.
    template <class NameOf>
    size_t Probe(const std::vector<NameSlot>& slots, uint64_t hash, std::string_view name, NameOf nameOf) const;

    uint32_t first_ = 0;
    uint32_t mask_ = 0; // the size, a power of two at least a quarter empty, less one
};

struct IniSection {
    std::string_view name;
    size_t header = 0;      // line index of "[name]"
    size_t lastKey = 0;     // last key line, the header when the section has none
    size_t lastContent = 0; // last line that is neither blank nor a comment, the header when none
    std::vector<size_t> entries; // key lines and other lines, in file order
    NameTable keys;              // key lines by name, the first of each
};

class IniDocument {
public:
    enum class Encoding : uint8_t { Bytes, Utf8Bom, Utf16Le, Utf16Be };

    static std::shared_ptr<const IniDocument> Parse(std::string_view bytes);

    const IniSection* FindSection(std::string_view name) const;
    const IniLine* FindKey(const IniSection& section, std::string_view key) const;
    // A key's value as read: trimmed, one pair of matching quotes removed.
    static std::string_view Value(const IniLine& line);

    const std::string& text() const { return text_; }
    const std::vector<IniLine>& lines() const { return lines_; }
    const std::vector<IniSection>& sections() const { return sections_; }
    // The break new lines get: the file's first one, CR LF for a file without any.
    std::string_view LineBreak() const { return lineBreak_; }
    // The bytes of the file after its text was edited to newText, in the file's own encoding.
    std::string Encode(std::string_view newText) const;

private:
    void Decode(std::string_view bytes);
    void SplitLines();
    void IndexSections();

    Encoding encoding_ = Encoding::Bytes;
    std::string text_;
    std::string trailer_; // an odd last byte of a UTF-16 file, kept as it was
    std::string_view lineBreak_ = "\r\n";
    std::vector<IniLine> lines_;
    std::vector<IniSection> sections_;
    std::vector<NameSlot> nameSlots_; // the tables of sections and keys
    NameTable sectionIndex_;
};

template <class NameOf>
size_t NameTable::Probe(const std::vector<NameSlot>& slots, uint64_t hash, std::string_view name, NameOf nameOf) const
{
    const auto tag = static_cast<uint32_t>(hash >> 32);
    for (size_t i = hash;; ++i) {
        const NameSlot& slot = slots[first_ + (i & mask_)];
        if (slot.item == kNone || (slot.hash == tag && NamesEqual(nameOf(slot.item), name)))
            return first_ + (i & mask_);
    }
}

template <class NameOf>
void NameTable::Insert(std::vector<NameSlot>& slots, std::string_view name, uint32_t item, NameOf nameOf) const
{
    const uint64_t hash = Hash(name);
    NameSlot& slot = slots[Probe(slots, hash, name, nameOf)];
    if (slot.item == kNone)
        slot = NameSlot { static_cast<uint32_t>(hash >> 32), item };
}

template <class NameOf>
uint32_t NameTable::Find(const std::vector<NameSlot>& slots, std::string_view name, NameOf nameOf) const
{
    return slots[Probe(slots, Hash(name), name, nameOf)].item;
}

} // namespace win::detail
