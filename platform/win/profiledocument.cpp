/*
 * Turns the bytes of an ini file into text, lines, sections and name tables, and turns edited text
 * back into the file's encoding. Parse runs Decode, SplitLines and IndexSections in that order, as
 * each works on what the one before it left. Names and values are views into text_, and the tables
 * hold line and section numbers, so text_ must not change once the lines are split. The tables
 * share the one vector nameSlots_, and look-ups ignore the case of ASCII letters only.
 */
#include "win/profiledocument.h"

#include <algorithm>
#include <cstring>

namespace win::detail {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// White space of a profile line: all of the C locale's but the line feed, which ends the line.
bool IsSpaceButLineFeed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Writes one to four bytes by the size of the code point: U+20AC takes the three-byte branch and
// becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Lone surrogates are kept in the same three-byte form, so a damaged file survives a round trip.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Next code point of UTF-8 text; an invalid byte becomes U+FFFD and is skipped alone.
uint32_t NextCodePoint(std::string_view s, size_t& i)
{
    // Needs i below the size of the text, and moves it on by at least one byte on every path, so a
    // loop over damaged text still ends.
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(i);
    size_t length = 0;
    uint32_t cp = 0;
    // The smallest value that needs this length. It refuses overlong forms: C0 80 decodes to 0,
    // which is below 0x80.
    uint32_t minimum = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    }
    // Length is still 0 for a stray continuation byte or a byte from F8 up; the other test catches
    // a sequence cut off by the end of the text.
    if (length == 0 || i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Surrogate values are let through, since AppendUtf8 writes lone ones in three bytes and
    // EncodeUtf16 has to turn them back into the same unit.
    if (cp < minimum || cp > 0x10FFFF) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return cp;
}

void AppendUnit(std::string& out, uint32_t unit, bool bigEndian)
{
    const char lo = static_cast<char>(unit & 0xFF);
    const char hi = static_cast<char>((unit >> 8) & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

std::string EncodeUtf16(std::string_view text, bool bigEndian)
{
    std::string out;
    // An upper bound: one byte of text gives at most two bytes of output, and the mark adds two.
    out.reserve(text.size() * 2 + 2);
    AppendUnit(out, 0xFEFF, bigEndian);
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodePoint(text, i);
        if (cp < 0x10000) {
            AppendUnit(out, cp, bigEndian);
            continue;
        }
        // Above U+FFFF the value is split into a surrogate pair: U+1F600 leaves 0xF600, which
        // gives D83D and DE00.
        const uint32_t v = cp - 0x10000;
        AppendUnit(out, 0xD800 | (v >> 10), bigEndian);
        AppendUnit(out, 0xDC00 | (v & 0x3FF), bigEndian);
    }
    return out;
}

} // namespace

namespace {

// Multiplying a byte value by this repeats it in all eight bytes of a word.
constexpr uint64_t kBytes = 0x0101010101010101ull;
// Odd, so multiplying by it modulo 2^64 never maps two different words to the same one.
constexpr uint64_t kHashFactor = 0x9E3779B97F4A7C15ull;

// Eight bytes with their ASCII capitals made small; bytes from 0x80 up stay as they are.
uint64_t LowerAscii8(uint64_t bytes)
{
    // With the top bits cleared, the sums below stay within their bytes: the largest is 0x7F +
    // 0x3F = 0xBE, so nothing carries into a neighbour.
    const uint64_t low7 = bytes & (0x7F * kBytes);
    const uint64_t atLeastA = low7 + (0x80 - 'A') * kBytes; // top bit set from 'A' on
    const uint64_t pastZ = low7 + (0x7F - 'Z') * kBytes;    // top bit set past 'Z'
    // 'A' (0x41) reaches 0x80 in the first sum but only 0x66 in the second, so it counts; '['
    // (0x5B) reaches 0x80 in the second and drops out. ~bytes drops bytes such as 0xC1, whose low
    // seven bits look like a capital.
    const uint64_t capitals = atLeastA & ~pastZ & ~bytes & (0x80 * kBytes);
    // Shifting 0x80 right by two gives 0x20, the bit that separates a capital from its small
    // letter.
    return bytes | (capitals >> 2);
}

// The bytes of s from at, at most eight, as one word padded with zeros.
uint64_t Word(std::string_view s, size_t at)
{
    // Must not be called with at beyond the end, as the subtraction would wrap. The padding makes
    // "a" and "a" plus a NUL the same word, so users of it must take the length into account.
    uint64_t word = 0;
    std::memcpy(&word, s.data() + at, std::min<size_t>(8, s.size() - at));
    return word;
}

} // namespace

bool NamesEqual(std::string_view a, std::string_view b)
{
    // Besides telling padded words apart, equal lengths keep the reads from b within its bounds.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i += 8)
        if (LowerAscii8(Word(a, i)) != LowerAscii8(Word(b, i)))
            return false;
    return true;
}

// Adds a table for the given number of names at the end of the shared slots. It refers to its
// place by index, so it stays valid when the vector grows and moves.
NameTable NameTable::Append(std::vector<NameSlot>& slots, size_t names)
{
    size_t size = 1;
    // The size is a power of two, so that size - 1 works as a mask, and at most three quarters are
    // filled: 3 names take 4 slots, 4 names take 8. At least one slot stays free, even for no
    // names.
    while (size * 3 / 4 < names)
        size *= 2;
    NameTable table;
    table.first_ = static_cast<uint32_t>(slots.size());
    table.mask_ = static_cast<uint32_t>(size - 1);
    slots.resize(slots.size() + size);
    return table;
}

uint64_t NameTable::Hash(std::string_view name)
{
    // Starts from the length because the last word is padded with zeros. The words are lowered as
    // in NamesEqual, so names that compare equal also hash equal.
    uint64_t hash = name.size() * kHashFactor;
    for (size_t i = 0; i < name.size(); i += 8) {
        hash = (hash ^ LowerAscii8(Word(name, i))) * kHashFactor;
        // Multiplication carries bits only upwards; the shift brings the high ones down into the
        // low half again.
        hash ^= hash >> 29;
    }
    hash *= kHashFactor;
    return hash ^ (hash >> 32);
}

// Returns a view into the argument, so the text behind it must outlive the result. Blanks inside
// the text stay.
std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsSpaceButLineFeed(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpaceButLineFeed(s.back()))
        s.remove_suffix(1);
    return s;
}

std::shared_ptr<const IniDocument> IniDocument::Parse(std::string_view bytes)
{
    auto doc = std::make_shared<IniDocument>();
    doc->Decode(bytes);
    doc->SplitLines();
    doc->IndexSections();
    return doc;
}

void IniDocument::Decode(std::string_view bytes)
{
    const bool le = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    const bool be = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
    // Without a UTF-16 mark the bytes become the text unchanged, whatever their code page; only a
    // UTF-8 mark is taken off, for Encode to put back.
    if (!le && !be) {
        encoding_ = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom ? Encoding::Utf8Bom : Encoding::Bytes;
        text_ = bytes.substr(encoding_ == Encoding::Utf8Bom ? kUtf8Bom.size() : 0);
        return;
    }
    encoding_ = le ? Encoding::Utf16Le : Encoding::Utf16Be;
    // An odd last byte cannot form a unit: 7 bytes are the mark, two units and one byte, which
    // trailer_ keeps so that Encode can append it.
    const size_t units = (bytes.size() - 2) / 2;
    if ((bytes.size() - 2) % 2)
        trailer_ = bytes.substr(bytes.size() - 1);
    const auto unitAt = [&](size_t k) -> uint32_t {
        const auto b0 = static_cast<uint8_t>(bytes[2 + 2 * k]);
        const auto b1 = static_cast<uint8_t>(bytes[3 + 2 * k]);
        return le ? (b0 | (b1 << 8)) : ((b0 << 8) | b1);
    };
    text_.reserve(units * 3 / 2);
    for (size_t k = 0; k < units; ++k) {
        const uint32_t u = unitAt(k);
        // Joins a high and a low surrogate: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
        // A surrogate without its partner falls through and is stored alone.
        if (u >= 0xD800 && u < 0xDC00 && k + 1 < units) {
            const uint32_t next = unitAt(k + 1);
            if (next >= 0xDC00 && next < 0xE000) {
                AppendUtf8(text_, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
                ++k;
                continue;
            }
        }
        AppendUtf8(text_, u);
    }
}

// Expects text in the form of text_, without a mark. Both UTF-16 cases get their mark from
// EncodeUtf16.
std::string IniDocument::Encode(std::string_view newText) const
{
    switch (encoding_) {
    case Encoding::Bytes:
        return std::string(newText);
    case Encoding::Utf8Bom:
        return std::string(kUtf8Bom) + std::string(newText);
    case Encoding::Utf16Le:
        return EncodeUtf16(newText, false) + trailer_;
    case Encoding::Utf16Be:
        return EncodeUtf16(newText, true) + trailer_;
    }
    return std::string(newText);
}

void IniDocument::SplitLines()
{
    const std::string_view text = text_;
    const size_t firstBreak = text.find('\n');
    // The first break decides for the whole document, even if later lines end differently; without
    // one lineBreak_ keeps its initial value.
    if (firstBreak != std::string_view::npos)
        lineBreak_ = (firstBreak > 0 && text[firstBreak - 1] == '\r') ? "\r\n" : "\n";

    for (size_t pos = 0; pos < text.size();) {
        IniLine line;
        line.begin = pos;
        const size_t nl = text.find('\n', pos);
        // The end takes in the line break and contentEnd stops before it: "a=1\r\n" at 0 has end 5
        // and contentEnd 3. Each line begins where the last one ended, so together they cover the
        // whole text.
        line.end = nl == std::string_view::npos ? text.size() : nl + 1;
        line.contentEnd = nl == std::string_view::npos ? text.size() : nl;
        if (nl != std::string_view::npos && line.contentEnd > line.begin && text[line.contentEnd - 1] == '\r')
            --line.contentEnd;
        pos = line.end;

        const std::string_view raw = text.substr(line.begin, line.contentEnd - line.begin);
        const std::string_view content = TrimBlanks(raw);
        if (raw.find('\0') != std::string_view::npos) {
            // A damaged line is neither a section nor a key: it must not yield a value cut at the NUL.
            line.kind = IniLine::Kind::Damaged;
        } else if (content.empty()) {
            line.kind = IniLine::Kind::Blank;
        } else if (content.front() == ';') {
            line.kind = IniLine::Kind::Comment;
        } else if (content.front() == '[') {
            line.kind = IniLine::Kind::Section;
            const std::string_view inner = content.substr(1);
            // Without a ']' the rest of the line is the name, so "[abc" opens section abc; text
            // after the bracket is ignored.
            line.name = TrimBlanks(inner.substr(0, inner.find(']')));
        } else if (const size_t eq = content.find('='); eq != std::string_view::npos) {
            // The first '=' divides the line: "a=b=c" is key a with value "b=c". Quotes stay in
            // the value here and are taken off by Value.
            line.kind = IniLine::Kind::Key;
            line.name = TrimBlanks(content.substr(0, eq));
            line.value = TrimBlanks(content.substr(eq + 1));
        } else {
            line.kind = IniLine::Kind::Other;
            line.name = content;
        }
        lines_.push_back(line);
    }
}

void IniDocument::IndexSections()
{
    IniSection* current = nullptr;
    size_t keyLines = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const IniLine& line = lines_[i];
        switch (line.kind) {
        case IniLine::Kind::Section:
            sections_.emplace_back();
            // Taken anew after every emplace_back, which may move the sections and leave the old
            // pointer dangling.
            current = &sections_.back();
            current->name = line.name;
            // A section without entries thus has its own header line as its last key and last
            // content.
            current->header = current->lastKey = current->lastContent = i;
            break;
        case IniLine::Kind::Key:
            // Keys above the first header belong to no section, so no look-up finds them.
            if (!current)
                break;
            current->entries.push_back(i);
            current->lastKey = current->lastContent = i;
            ++keyLines;
            break;
        case IniLine::Kind::Other:
            if (current)
                current->entries.push_back(i);
            [[fallthrough]];
        case IniLine::Kind::Damaged:
            if (current)
                current->lastContent = i;
            break;
        // These do not move lastContent, so blank lines and comments after a section's last entry
        // lie outside its content.
        case IniLine::Kind::Blank:
        case IniLine::Kind::Comment:
            break;
        }
    }

    const auto sectionName = [this](uint32_t s) { return sections_[s].name; };
    const auto keyName = [this](uint32_t i) { return lines_[i].name; };
    // A filled table takes less than three slots per name (7 names take 16) and an empty one takes
    // one. The sum covers the section table and one table per section, so the vector is not moved
    // while they are built.
    nameSlots_.reserve(3 * (sections_.size() + keyLines) + sections_.size() + 1);
    sectionIndex_ = NameTable::Append(nameSlots_, sections_.size());
    for (size_t s = 0; s < sections_.size(); ++s) {
        IniSection& section = sections_[s];
        // Names go in by file order, so a repeated one meets the earlier one already in the table.
        sectionIndex_.Insert(nameSlots_, section.name, static_cast<uint32_t>(s), sectionName);
        // Counted beforehand because a table's size is fixed when it is appended; entries without
        // '=' get no slot.
        const size_t keys = static_cast<size_t>(std::count_if(section.entries.begin(), section.entries.end(),
            [this](size_t i) { return lines_[i].kind == IniLine::Kind::Key; }));
        section.keys = NameTable::Append(nameSlots_, keys);
        for (const size_t i : section.entries)
            if (lines_[i].kind == IniLine::Kind::Key)
                section.keys.Insert(nameSlots_, lines_[i].name, static_cast<uint32_t>(i), keyName);
    }
}

const IniSection* IniDocument::FindSection(std::string_view name) const
{
    const uint32_t s = sectionIndex_.Find(nameSlots_, TrimBlanks(name), [this](uint32_t i) { return sections_[i].name; });
    return s == NameTable::kNone ? nullptr : &sections_[s];
}

// The section must come from this document, as its table holds positions in this document's slots
// and lines.
const IniLine* IniDocument::FindKey(const IniSection& section, std::string_view key) const
{
    const uint32_t i = section.keys.Find(nameSlots_, TrimBlanks(key), [this](uint32_t k) { return lines_[k].name; });
    return i == NameTable::kNone ? nullptr : &lines_[i];
}

std::string_view IniDocument::Value(const IniLine& line)
{
    std::string_view v = line.value;
    // Takes off one matching pair and keeps blanks inside it. The size test leaves a lone quote as
    // it is, while two quotes alone give an empty value.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

} // namespace win::detail
