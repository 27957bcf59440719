// CEdsReader: entries of an EDS file ([EnumPar] texts), the [IO_Info] connection and size entries, and the fields
// of a [Params] entry.
#include "devices/EdsReader.h"

#include "afx/LastingString.h"
#include "devices/EdsByteClasses.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsStrings.h"
#include "devices/EdsText.h"
#include "devices/EdsTextCache.h"
#include "devices/EdsTextRules.h"
#include "win/shorttext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>


namespace {

using eds::ToCString;
using eds::View;

constexpr size_t kMaxSeparators = 20;
constexpr size_t kLastingFieldLength = 64;
constexpr size_t kScalingSeparators = 16;
constexpr size_t kDescriptorSeparators = 4;

bool Contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

std::string WithoutTabs(std::string_view text)
{
    std::string out;
    for (const char c : text)
        if (c != '\t')
            out += c;
    return out;
}

bool EndsSection(std::string_view line)
{
    return eds::MayBeHeader(line) && !eds::IsCommentLine(line) && eds::IsSectionHeader(eds::StripBlanks(line));
}

// The position of the line of [IO_Info] whose keyword is keyword, or the end. Matching whole keywords keeps Input1
// from finding Input10, and the search ends with the section.
size_t FindIoInfoEntry(const CEdsText& text, std::string_view keyword)
{
    for (size_t at = text.GetIoInfoStart(), next = 0; at < text.End(); at = next) {
        const std::string_view line = text.LineAt(at, next);
        if (line.empty() || eds::IsCommentLine(line))
            continue;
        if (EndsSection(line))
            break;
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos && eds::TrimToken(line.substr(0, equals)) == keyword)
            return at;
    }
    return text.End();
}

// The entry's lines from its keyword line, trimmed, without tabs and comments, joined until the accumulated text
// holds one of the terminators; false when the entry is missing or the section ends first.
bool AccumulateIoEntry(const CEdsText& text, std::string_view keyword, std::string_view terminators, std::string& out)
{
    size_t at = FindIoInfoEntry(text, keyword);
    if (at == text.End())
        return false;
    out.clear();
    for (size_t next = 0; at < text.End(); at = next) {
        const std::string_view line = text.LineAt(at, next);
        if (!out.empty() && EndsSection(line))
            return false;
        out += WithoutTabs(eds::BeforeComment(eds::TrimSpace(line)));
        if (out.find_first_of(terminators) != std::string::npos)
            return true;
    }
    return false;
}

std::string_view Between(std::string_view text, size_t from, size_t to)
{
    if (from == std::string_view::npos || to == std::string_view::npos || to <= from)
        return {};
    return text.substr(from + 1, to - from - 1);
}

// Fields of a [Params] entry: the text between separators k and k+1, where a separator not found stands at 0.
template <typename Position, size_t N>
std::string_view Field(std::string_view text, const std::array<Position, N>& positions, size_t k)
{
    const size_t from = positions[k];
    const size_t to = positions[k + 1];
    if (to <= from)
        return {};
    return eds::TrimSpace(text.substr(from + 1, to - from - 1));
}

int FieldNumber(std::string_view field)
{
    if (field.find("0x") != std::string_view::npos || field.find("0X") != std::string_view::npos)
        return eds::ParseHex(field.substr(2));
    return eds::ParseDecimal(field);
}

// Positions of the commas outside double quotes, the first Limit of them; index 0 is unused, and a comma not found
// stands at 0. A quote toggles the state of the bytes after it, so the quoted bytes are the running parity of the
// quotes before them. Positions fit 32 bits (a string is shorter than 2^30 bytes), which keeps the array small
// enough to clear with a few stores.
template <size_t Limit>
std::array<uint32_t, Limit + 1> CommasOutsideQuotes(std::string_view text)
{
    std::array<uint32_t, Limit + 1> positions {};
    size_t count = 0;
    uint64_t quoted = 0;
    for (size_t i = 0; i < text.size() && count < Limit; i += 64) {
        const size_t n = std::min<size_t>(64, text.size() - i);
        const eds::FieldClasses classes = eds::ClassifyFields(text.data() + i, n);
        const uint64_t inside = eds::PrefixParity(classes.quote) ^ quoted;
        quoted = 0 - (inside >> 63);
        for (uint64_t commas = classes.comma & ~inside & eds::LowBits(n); commas != 0 && count < Limit; commas &= commas - 1)
            positions[++count] = static_cast<uint32_t>(i + static_cast<size_t>(std::countr_zero(commas)));
    }
    return positions;
}

// The file and the entry this thread asked for last, for the runs of questions a caller asks: of one file (entry
// after entry) and of one entry (the entry, then its fields one by one). The scopes answer the caller's path string
// the same text while their count and the cache's generation stand (CEdsErrorScope::PeekCount), and keep that text;
// the same keyword then has the same entry, whose view stays good: a kept entry lives as long as its text, an unkept
// one until this thread's next question for an entry, and only this file asks, through AskEntry.
struct LastQuestion {
    static constexpr size_t kMaxKeyword = 40;
    const char* path = nullptr; // the caller's string's characters; null when no text is remembered
    uint64_t generation = 0;
    uint64_t peekCount = 0;
    const CEdsText* text = nullptr;
    bool asked = false; // whether keyword and view hold the text's last entry
    size_t keywordLength = 0;
    char keyword[kMaxKeyword] = {};
    CEdsText::EntryView view;
};
constinit thread_local LastQuestion lastQuestion;

// The text's entry for keyword, remembered for the next question.
[[gnu::noinline]] CEdsText::EntryView AskText(const CEdsText& text, std::string_view keyword)
{
    LastQuestion& last = lastQuestion;
    last.asked = false;
    const CEdsText::EntryView view = text.Entry(keyword);
    if (keyword.size() <= LastQuestion::kMaxKeyword) {
        last.asked = true;
        last.keywordLength = keyword.size();
        std::memcpy(last.keyword, keyword.data(), keyword.size());
        last.view = view;
    }
    return view;
}

// AskEntry for a file other than the last one, or where what the scopes answer may have changed since.
[[gnu::noinline]] bool AskFile(const CString& file, std::string_view keyword, std::shared_ptr<const CEdsText>& keep,
    CEdsText::EntryView& view)
{
    LastQuestion& last = lastQuestion;
    last.path = nullptr;
    const uint64_t generation = CEdsTextCache::Generation();
    const CEdsText* text = CEdsTextCache::Use(file, keep);
    if (!text)
        return false;
    view = AskText(*text, keyword);
    if (CEdsErrorScope::HoldsText(file, generation, text)) {
        last.path = file.GetString();
        last.generation = generation;
        last.peekCount = CEdsErrorScope::PeekCount();
        last.text = text;
    }
    return true;
}

// The entry of keyword in file (see CEdsText::Entry); false when the file cannot be read. The view is good while keep
// lives and until this thread's next question (see CEdsTextCache::Use).
bool AskEntry(const CString& file, const CString& keyword, std::shared_ptr<const CEdsText>& keep,
    CEdsText::EntryView& view)
{
    const LastQuestion& last = lastQuestion;
    if (file.GetString() != last.path || CEdsErrorScope::PeekCount() != last.peekCount
        || CEdsTextCache::Generation() != last.generation)
        return AskFile(file, View(keyword), keep, view);
    if (last.asked && win::SameShortText(std::string_view(last.keyword, last.keywordLength), View(keyword)))
        view = last.view;
    else
        view = AskText(*last.text, View(keyword));
    return true;
}

} // namespace

// The second entry carrying the keyword: [Params] comes before [EnumPar] in an EDS, so that is the parameter's
// enumeration. A file in the other order gives the [Params] entry instead.
CString CEdsReader::GetEntry(const CString& file, const CString& keyword)
{
    std::shared_ptr<const CEdsText> keep;
    CEdsText::EntryView entry;
    if (!AskEntry(file, keyword, keep, entry))
        return CString();
    return ToCString(entry.entry);
}

// A field is most often a short text many entries and files repeat (a number, a unit, an enumeration's value): those
// are given as lasting strings of the reader's own set, which a caller copies and drops without counting.
CString CEdsReader::GetEntryField(const CString& file, const CString& keyword, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= CEdsText::kMaxEntryFields)
        return CString();
    std::shared_ptr<const CEdsText> keep;
    CEdsText::EntryView entry;
    if (!AskEntry(file, keyword, keep, entry) || static_cast<size_t>(index) >= entry.fieldCount)
        return CString();
    const std::string_view field = entry.Field(static_cast<size_t>(index));
    if (field.size() > kLastingFieldLength)
        return ToCString(field);
    static CLastingStringPool* const fields = new CLastingStringPool(kLastingStringBytes); // copies outlive statics
    return fields->Make(field.data(), static_cast<int>(field.size()));
}

// The first field of an [IO_Info] entry. Reading stops at the entry's own ";", so an entry on one line gives its own
// first field, never a field of a later entry.
CString CEdsReader::GetIoInfoValue(const CString& file, const CString& keyword)
{
    const auto text = CEdsTextCache::Load(file);
    if (!text)
        return CString();
    size_t at = FindIoInfoEntry(*text, View(keyword));
    if (at == text->End())
        return CString();
    size_t next = 0;
    const std::string_view line = text->LineAt(at, next);
    const std::string_view after = line.substr(line.find('=') + 1);
    if (!after.empty() && after.back() == ',')
        return ToCString(after.substr(0, after.size() - 1));
    const std::string_view own = eds::TrimSpace(eds::BeforeComment(after));
    if (!own.empty()) {
        const size_t end = own.find_first_of(",;");
        return ToCString(eds::TrimSpace(own.substr(0, end)));
    }
    for (at = next; at < text->End(); at = next) {
        const std::string_view following = text->LineAt(at, next);
        if (EndsSection(following))
            break;
        const std::string token = eds::TrimToken(following);
        if (!token.empty() && token.back() == ',')
            return ToCString(std::string_view(token).substr(0, token.size() - 1));
        if (Contains(eds::BeforeComment(following), ';'))
            return ToCString(token);
    }
    return CString();
}

int CEdsReader::GetDefaultConnections(const CString& file)
{
    const auto text = CEdsTextCache::Load(file);
    std::string entry;
    if (!text || !AccumulateIoEntry(*text, "Default", ";", entry))
        return 0;
    std::string digits;
    for (const char c : Between(entry, entry.find('='), entry.find(';')))
        if (c != ' ' && c != '\t' && c != 'x' && c != 'X')
            digits += c;
    // Read as decimal: the four single-connection masks 0x0001 ... 0x0008 read the same either way.
    return eds::ParseDecimal(digits);
}

int CEdsReader::GetConnectionEntryNames(const CString& file, const CString& connection, CString& inputName, CString& outputName)
{
    const auto text = CEdsTextCache::Load(file);
    std::string entry;
    if (!text || !AccumulateIoEntry(*text, std::string(View(connection)) + "Info", ";", entry))
        return 0;
    const size_t semicolon = entry.find(';');
    const size_t c1 = entry.find(',');
    const size_t c2 = c1 == std::string::npos ? std::string::npos : entry.find(',', c1 + 1);
    inputName = "Input";
    outputName = "Output";
    if (c1 < semicolon && c2 < semicolon) {
        inputName += ToCString(WithoutTabs(eds::TrimSpace(Between(entry, c1, c2))));
        outputName += ToCString(WithoutTabs(eds::TrimSpace(Between(entry, c2, semicolon))));
    }
    return 1;
}

int CEdsReader::GetIoEntrySize(const CString& file, const CString& entryName)
{
    const auto text = CEdsTextCache::Load(file);
    std::string entry;
    if (!text || !AccumulateIoEntry(*text, View(entryName), ",;", entry))
        return 0;
    const std::string_view size = Between(entry, entry.find('='), entry.find_first_of(",;"));
    return eds::ParseDecimal(WithoutTabs(eds::TrimSpace(size)));
}

int CEdsReader::GetParamDescriptor(const CString& text)
{
    // The descriptor precedes every quoted field, so quotes are not considered.
    const std::string_view entry = View(text);
    std::array<size_t, kDescriptorSeparators + 1> positions {};
    size_t count = 0;
    for (size_t i = 0; i < entry.size() && count < kDescriptorSeparators; ++i)
        if (entry[i] == ',')
            positions[++count] = i;
    if (count < kDescriptorSeparators)
        return 0;
    return FieldNumber(Field(entry, positions, 3));
}

void CEdsReader::GetParamScaling(const CString& text, int& multiplier, int& divisor, int& base, int& offset)
{
    const std::string_view entry = View(text);
    const auto positions = CommasOutsideQuotes<kScalingSeparators>(entry);
    const auto orOne = [&](size_t k) {
        const std::string_view field = Field(entry, positions, k);
        return field.empty() ? 1 : FieldNumber(field);
    };
    multiplier = orOne(12);
    divisor = orOne(13);
    base = orOne(14);
    offset = FieldNumber(Field(entry, positions, 15));
}

void CEdsReader::GetParamScalingLinks(const CString& text, int& multiplierLink, int& divisorLink, int& baseLink,
    int& offsetLink)
{
    const std::string_view entry = View(text);
    const auto positions = CommasOutsideQuotes<kMaxSeparators>(entry);
    multiplierLink = FieldNumber(Field(entry, positions, 16));
    divisorLink = FieldNumber(Field(entry, positions, 17));
    baseLink = FieldNumber(Field(entry, positions, 18));
    offsetLink = FieldNumber(Field(entry, positions, 19));
}

int CEdsReader::GetParamPrecision(const CString& text)
{
    const std::string_view entry = View(text);
    const size_t comma = entry.rfind(',');
    const std::string_view last = comma == std::string_view::npos ? entry : entry.substr(comma + 1);
    return last.empty() ? 0 : eds::ParseDecimal(last);
}
