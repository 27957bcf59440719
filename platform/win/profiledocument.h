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
#include <unordered_map>
#include <vector>

namespace win::detail {

struct CaseInsensitiveHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const;
};
struct CaseInsensitiveEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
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

struct IniSection {
    std::string_view name;
    size_t header = 0;      // line index of "[name]"
    size_t lastKey = 0;     // last key line, the header when the section has none
    size_t lastContent = 0; // last line that is neither blank nor a comment, the header when none
    std::vector<size_t> entries; // key lines and other lines, in file order
    std::unordered_map<std::string_view, size_t, CaseInsensitiveHash, CaseInsensitiveEqual> keys; // first wins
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
    std::unordered_map<std::string_view, size_t, CaseInsensitiveHash, CaseInsensitiveEqual> sectionIndex_;
};

} // namespace win::detail
