/*
 * Turns the text of a hive into a tree of RegKey nodes and back, without touching the disk.
 * Reading goes line by line: a header line picks the current key through OpenHeader, and the value
 * lines after it are stored there through ParseValueLine. Writing recurses from the root with
 * AppendKey and emits the same grammar, so a change to an Append function needs a matching change
 * in its reader. Both directions share the magic line and the escape table. Lookups fold ASCII
 * case, while stored names keep their spelling.
 */
#include "win/registryhive.h"

#include "win/crt.h"
#include "win/registry.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>

namespace win::detail {
namespace {

// Compared as a whole line, so a hive that starts with anything else reads as damaged.
constexpr std::string_view kMagic = "veltrane-hive 1";

// The escapes of a quoted string, one table for writing and reading: the byte and the letter after the backslash.
struct Escape {
    char byte;
    char letter;
};
// The writer searches by byte and the reader by letter, so both columns must stay free of
// duplicates. The letter x is taken: TakeQuoted treats it as the start of a hex escape before it
// looks here.
constexpr Escape kEscapes[] = { { '\\', '\\' }, { '"', '"' }, { '\0', '0' }, { '\n', 'n' }, { '\r', 'r' }, { '\t', 't' } };

// The byte written as two hex digits at s[at] and s[at + 1].
std::optional<char> HexByteAt(std::string_view s, size_t at)
{
    if (at + 1 >= s.size())
        return std::nullopt;
    const int hi = HexDigitValue(s[at]);
    const int lo = HexDigitValue(s[at + 1]);
    if (hi < 0 || lo < 0)
        return std::nullopt;
    return static_cast<char>(hi * 16 + lo);
}

void AppendHexByte(std::string& out, unsigned char b)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
}

// ---- writing ----

void AppendQuoted(std::string& out, std::string_view s)
{
    out += '"';
    for (const char c : s) {
        // Unsigned, because where char is signed a byte from 0x80 up would be negative, pass the
        // test below 0x20 and be escaped needlessly.
        const auto b = static_cast<unsigned char>(c);
        // The table comes before the hex form, so a newline becomes \n and not \x0a. Escaping NUL
        // matters most: ParseHive refuses text with a raw NUL in it.
        const auto escape = std::ranges::find(kEscapes, c, &Escape::byte);
        if (escape != std::end(kEscapes)) {
            out += '\\';
            out += escape->letter;
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            AppendHexByte(out, b);
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendKeyName(std::string& out, std::string_view name)
{
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        // A bare % would read as an escape, brackets delimit the header and a newline would end
        // it. A backslash is written as it is and reads back as a path separator, so a key name
        // must not contain one.
        if (b < 0x20 || b == 0x7F || c == '%' || c == '[' || c == ']') {
            out += '%';
            AppendHexByte(out, b);
        } else {
            out += c;
        }
    }
}

uint64_t LittleEndian(std::string_view data)
{
    uint64_t v = 0;
    // Runs from the last byte, the most significant, to the first: 2a 00 00 00 gives 0x2a. Holds
    // at most eight bytes.
    for (size_t i = data.size(); i-- > 0;)
        v = (v << 8) | static_cast<unsigned char>(data[i]);
    return v;
}

void AppendValue(std::string& out, const RegValue& value)
{
    // The unnamed value needs its own sign, since ParseValueLine rejects a quoted empty name.
    if (value.name.empty())
        out += '@';
    else
        AppendQuoted(out, value.name);
    out += '=';
    const std::string_view data = value.data;
    char number[32];
    // The quoted form leaves out the final NUL and the reader puts one back, so it fits only data
    // that ends in NUL. REG_SZ bytes "abc" without a terminator go out as hex(1):616263, and empty
    // data as hex(1): with nothing after it.
    if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) && !data.empty() && data.back() == '\0') {
        out += value.type == REG_SZ ? "sz:" : "expand_sz:";
        AppendQuoted(out, data.substr(0, data.size() - 1));
    } else if (value.type == REG_MULTI_SZ) {
        // Nothing is stripped here: all terminators stay in the quoted text as \0, so any data
        // survives the round trip.
        out += "multi_sz:";
        AppendQuoted(out, data);
    } else if (value.type == REG_DWORD && data.size() == 4) {
        std::snprintf(number, sizeof number, "dword:0x%08x", static_cast<unsigned>(LittleEndian(data)));
        out += number;
    } else if (value.type == REG_QWORD && data.size() == 8) {
        std::snprintf(number, sizeof number, "qword:0x%016llx", static_cast<unsigned long long>(LittleEndian(data)));
        out += number;
    } else {
        if (value.type == REG_BINARY) {
            out += "binary:";
        } else {
            std::snprintf(number, sizeof number, "hex(%u):", static_cast<unsigned>(value.type));
            out += number;
        }
        for (const char c : data)
            AppendHexByte(out, static_cast<unsigned char>(c));
    }
    out += '\n';
}

void AppendKey(std::string& out, const RegKey& key, const std::string& path)
{
    // A root without values needs no header. With values it gets [], which OpenHeader resolves to
    // the root again.
    if (!path.empty() || !key.values.empty()) {
        out += '[';
        out += path;
        out += "]\n";
    }
    // Values must precede the subkeys, because a value line belongs to the latest header above it.
    for (const RegValue& value : key.values)
        AppendValue(out, value);
    for (const auto& [upper, sub] : key.subkeys) {
        std::string subPath = path;
        if (!subPath.empty())
            subPath += '\\';
        AppendKeyName(subPath, sub->name);
        AppendKey(out, *sub, subPath);
    }
}

// ---- reading ----

std::optional<std::string> UnescapeKeyName(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        const std::optional<char> byte = HexByteAt(s, i + 1);
        if (!byte)
            return std::nullopt;
        out += *byte;
        // Skips the two digits; the loop's own increment steps past the percent sign, so %5b
        // yields one bracket.
        i += 2;
    }
    // The limit counts decoded bytes. An empty name, as between two adjacent backslashes, is
    // refused.
    if (out.empty() || out.size() > kMaxKeyNameLength)
        return std::nullopt;
    return out;
}

// Reads a quoted string at the front of s and removes it from s.
std::optional<std::string> TakeQuoted(std::string_view& s)
{
    if (s.empty() || s.front() != '"')
        return std::nullopt;
    std::string out;
    size_t i = 1;
    for (; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i >= s.size())
            return std::nullopt;
        if (s[i] == 'x') {
            const std::optional<char> byte = HexByteAt(s, i + 1);
            if (!byte)
                return std::nullopt;
            out += *byte;
            i += 2;
            continue;
        }
        const auto escape = std::ranges::find(kEscapes, s[i], &Escape::letter);
        if (escape == std::end(kEscapes))
            return std::nullopt;
        out += escape->byte;
    }
    // The loop ran off the end without meeting a closing quote. On this and the other failures s
    // is left as it was.
    if (i >= s.size())
        return std::nullopt;
    // Drops the closing quote too, so after a value's name the caller sees the text from the
    // equals sign on.
    s.remove_prefix(i + 1);
    return out;
}

std::optional<std::string> ParseHex(std::string_view s)
{
    // Digits come in pairs. Empty input passes and gives zero bytes, so binary: alone is a valid
    // empty value.
    if (s.size() % 2)
        return std::nullopt;
    std::string out;
    out.reserve(s.size() / 2);
    for (size_t i = 0; i < s.size(); i += 2) {
        const std::optional<char> byte = HexByteAt(s, i);
        if (!byte)
            return std::nullopt;
        out += *byte;
    }
    return out;
}

// "0x" and exactly digits hex digits, stored little-endian in digits/2 bytes.
std::optional<std::string> ParseNumber(std::string_view s, size_t digits)
{
    if (s.size() != digits + 2 || s.substr(0, 2) != "0x")
        return std::nullopt;
    std::optional<std::string> bigEndian = ParseHex(s.substr(2));
    if (!bigEndian)
        return std::nullopt;
    // The text has the high byte first and the data the low byte first: 0x0000002a parses to 00 00
    // 00 2a and is returned as 2a 00 00 00.
    return std::string(bigEndian->rbegin(), bigEndian->rend());
}

std::optional<RegValue> ParseValueLine(std::string_view line)
{
    RegValue value;
    if (!line.empty() && line.front() == '@') {
        line.remove_prefix(1);
    } else {
        std::optional<std::string> name = TakeQuoted(line);
        if (!name || name->empty() || name->size() > kMaxValueNameLength)
            return std::nullopt;
        value.name = std::move(*name);
    }
    if (line.empty() || line.front() != '=')
        return std::nullopt;
    line.remove_prefix(1);
    // The name is already consumed and the type comes first, so colons inside a name or quoted
    // data cannot be mistaken for this one.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view type = line.substr(0, colon);
    std::string_view data = line.substr(colon + 1);
    std::optional<std::string> bytes;
    if (type == "sz" || type == "expand_sz" || type == "multi_sz") {
        bytes = TakeQuoted(data);
        // Anything after the closing quote makes the line invalid. A failed TakeQuoted is caught
        // here or at the check on bytes below.
        if (!data.empty())
            return std::nullopt;
        value.type = type == "sz" ? REG_SZ : type == "expand_sz" ? REG_EXPAND_SZ : REG_MULTI_SZ;
        // Restores the terminator that AppendValue left out; multi_sz text already carries its
        // own.
        if (bytes && value.type != REG_MULTI_SZ)
            *bytes += '\0';
    } else if (type == "dword") {
        bytes = ParseNumber(data, 8);
        value.type = REG_DWORD;
    } else if (type == "qword") {
        bytes = ParseNumber(data, 16);
        value.type = REG_QWORD;
    } else if (type == "binary") {
        bytes = ParseHex(data);
        value.type = REG_BINARY;
    } else if (type.size() > 5 && type.substr(0, 4) == "hex(" && type.back() == ')') {
        const std::string_view digits = type.substr(4, type.size() - 5);
        // Digits only, and at most ten of them, keep stoull from throwing. Ten digits can still
        // exceed a DWORD, as 4294967296 does, hence the range check after it.
        if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        const uint64_t number = std::stoull(std::string(digits));
        if (number > 0xFFFFFFFFull)
            return std::nullopt;
        value.type = static_cast<DWORD>(number);
        bytes = ParseHex(data);
    }
    // Also reached with an unknown type name, for which bytes was never set.
    if (!bytes)
        return std::nullopt;
    value.data = std::move(*bytes);
    return value;
}

// Creates missing keys along the path, so a header may name a key whose parents have no header of
// their own. An empty path is the root.
RegKey* OpenHeader(RegKey& root, std::string_view path)
{
    RegKey* key = &root;
    size_t depth = 0;
    while (!path.empty()) {
        const size_t sep = path.find('\\');
        const std::optional<std::string> name = UnescapeKeyName(path.substr(0, sep));
        // 512 names are accepted and the 513th is refused, which bounds the recursion in AppendKey
        // for a tree read from text.
        if (!name || ++depth > kMaxKeyDepth)
            return nullptr;
        key = key->AddSubkey(*name);
        if (sep == std::string_view::npos)
            break;
        // After a separator another name must follow, so a path ending in a backslash is refused.
        path.remove_prefix(sep + 1);
        if (path.empty())
            return nullptr;
    }
    return key;
}

bool ParseInto(RegKey& root, std::string_view text)
{
    RegKey* current = nullptr;
    bool first = true;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline is still parsed; text is then emptied to end the loop.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            if (line != kMagic)
                return false;
            first = false;
            continue;
        }
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // Also rejects a lone opening bracket, so the size minus 2 below cannot wrap.
            if (line.back() != ']')
                return false;
            current = OpenHeader(root, line.substr(1, line.size() - 2));
            if (!current)
                return false;
            continue;
        }
        std::optional<RegValue> value = ParseValueLine(line);
        // A value line before the first header has no key to go to and fails the parse.
        if (!current || !value)
            return false;
        // For a repeated name the later line wins, spelling included, but keeps the position of
        // the first.
        if (RegValue* existing = current->FindValue(value->name))
            *existing = std::move(*value);
        else
            current->values.push_back(std::move(*value));
    }
    return true;
}

} // namespace

std::string UpperAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = AsciiUpper(c);
    return out;
}

RegKey* RegKey::FindSubkey(std::string_view subName) const
{
    const auto it = subkeys.find(UpperAscii(subName));
    return it == subkeys.end() ? nullptr : it->second.get();
}

RegKey* RegKey::AddSubkey(std::string_view subName)
{
    // The lookup inserts an empty slot when the name is new. An existing key is returned with its
    // first spelling; the pointer stays valid until that key or a parent is removed.
    std::unique_ptr<RegKey>& slot = subkeys[UpperAscii(subName)];
    if (!slot) {
        slot = std::make_unique<RegKey>();
        slot->name = subName;
    }
    return slot.get();
}

// Erasing frees the whole subtree, so pointers into it dangle afterwards.
bool RegKey::RemoveSubkey(std::string_view subName) { return subkeys.erase(UpperAscii(subName)) > 0; }

// A linear search, since values stay in creation order. The result points into the vector and is
// invalid once values are added or removed.
const RegValue* RegKey::FindValue(std::string_view valueName) const
{
    const auto same = [&](const std::string& name) {
        if (name.size() != valueName.size())
            return false;
        for (size_t i = 0; i < name.size(); ++i)
            if (AsciiUpper(name[i]) != AsciiUpper(valueName[i]))
                return false;
        return true;
    };
    for (const RegValue& value : values)
        if (same(value.name))
            return &value;
    return nullptr;
}

RegValue* RegKey::FindValue(std::string_view valueName)
{
    return const_cast<RegValue*>(static_cast<const RegKey*>(this)->FindValue(valueName));
}

ParsedHive ParseHive(std::string_view bytes)
{
    ParsedHive parsed;
    parsed.root = std::make_unique<RegKey>();
    // An empty file is an empty hive, not a damaged one.
    if (bytes.empty())
        return parsed;
    if (bytes.find('\0') != std::string_view::npos || !ParseInto(*parsed.root, bytes)) {
        // ParseInto may have filled part of the tree before it failed, so a fresh root replaces
        // it.
        parsed.root = std::make_unique<RegKey>();
        parsed.damaged = true;
    }
    return parsed;
}

std::string SerializeHive(const RegKey& root, std::string_view hiveName)
{
    std::string out(kMagic);
    // The hive name is a comment for human readers; ParseInto skips the line.
    out += "\n; ";
    out += hiveName;
    out += '\n';
    AppendKey(out, root, std::string());
    return out;
}

} // namespace win::detail
