#include "devices/EdsText.h"

#include "devices/EdsTextRules.h"
#include "win/shorttext.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kIndexEntryOverhead = 64; // of an index entry, in the memory bound

const char* FindByte(const char* from, const char* end, char c)
{
    return from < end ? static_cast<const char*>(std::memchr(from, c, static_cast<size_t>(end - from))) : nullptr;
}

const char* FindLastByte(const char* from, const char* end, char c)
{
    return from < end ? static_cast<const char*>(::memrchr(from, c, static_cast<size_t>(end - from))) : nullptr;
}

// What an entry's line needs of the line from at, in one pass: its end (its LF, or the end of the data), where its
// comment starts (its first "$", or its end) and whether a ";" comes before that.
struct LineMarks {
    size_t end;
    size_t comment;
    bool semicolon;
};

LineMarks MarkLine(const char* text, size_t at, size_t size)
{
    bool semicolon = false;
    size_t i = at;
#ifdef __SSE2__
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const auto lf = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))));
        const auto dollar = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('$'))));
        const auto semi = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(';'))));
        const unsigned stop = lf | dollar;
        if (stop == 0) {
            semicolon = semicolon || semi != 0;
            continue;
        }
        const int bit = std::countr_zero(stop);
        semicolon = semicolon || (semi & ((1u << bit) - 1)) != 0;
        const size_t found = i + static_cast<size_t>(bit);
        if ((lf >> bit) & 1)
            return { found, found, semicolon };
        // A comment: the line's end is the first LF after it, most often in this block or the next.
        if (const unsigned after = lf >> bit; after != 0)
            return { found + static_cast<size_t>(std::countr_zero(after)), found, semicolon };
        for (i += 16; i + 16 <= size; i += 16) {
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            if (const auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(next, _mm_set1_epi8('\n')))))
                return { i + static_cast<size_t>(std::countr_zero(ends)), found, semicolon };
        }
        const char* const end = FindByte(text + i, text + size, '\n');
        return { end ? static_cast<size_t>(end - text) : size, found, semicolon };
    }
#endif
    for (; i < size; ++i) {
        if (text[i] == '\n')
            return { i, i, semicolon };
        if (text[i] == '$') {
            const char* const end = FindByte(text + i, text + size, '\n');
            return { end ? static_cast<size_t>(end - text) : size, i, semicolon };
        }
        semicolon = semicolon || text[i] == ';';
    }
    return { size, size, semicolon };
}

// The keyword of a line, by eds::TrimToken's rule, from the text before its "=": without quotes it is the run of
// characters after the leading blanks up to a blank, "$" or ";", a view of the line; otherwise it is made in own.
std::string_view KeywordOf(std::string_view before, std::deque<std::string>& own)
{
    size_t first = 0;
    while (first < before.size() && eds::IsSpaceOrTab(before[first]))
        ++first;
    size_t last = first;
    for (; last < before.size(); ++last) {
        const char c = before[last];
        if (c == ' ' || c == '\t' || c == '$' || c == ';')
            break;
        if (c == '"')
            return own.emplace_back(eds::TrimToken(before));
    }
    return before.substr(first, last - first);
}

#ifdef __SSE2__
// The bytes of the 64 at p equal to c, as bits.
uint64_t Bytes64(const char* p, char c)
{
    const __m128i wanted = _mm_set1_epi8(c);
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)))) << (16 * i);
    }
    return bits;
}
#else
uint64_t Bytes64(const char* p, char c)
{
    uint64_t bits = 0;
    for (int i = 0; i < 64; ++i)
        bits |= static_cast<uint64_t>(p[i] == c) << i;
    return bits;
}
#endif

// Each bit the parity of the set bits up to it: with quotes as bits, whether a byte is inside quotes.
uint64_t PrefixParity(uint64_t bits)
{
    for (int shift = 1; shift < 64; shift *= 2)
        bits ^= bits << shift;
    return bits;
}

// The fields of an entry's stripped form (eds::StripBlanks: blanks and tabs outside quotes dropped), appended to
// fields: fields end at "," or at the entry's ";", quotes are dropped from a field's text (they do not protect a
// comma), and a field after the ";" is not there. The joined entry holds no "$": its comments were dropped line by
// line. Its first size bytes are the entry, and 64 more can be read after them.
//
// The bytes are classed 64 at a time: the separators, and the bytes a field keeps. A field whose kept bytes are one
// run (a quoted text, a number) is that run of the entry; others gather their kept bytes one by one into gathered,
// whose characters count from offset size (they follow the entry's).
void SplitFields(const char* joined, size_t size, std::vector<CEdsText::FieldSpan>& fields, std::string& gathered,
    std::vector<uint64_t>& classes)
{
    const size_t words = (size + 63) / 64;
    classes.resize(2 * words + 2);
    uint64_t* const separators = classes.data();
    uint64_t* const kept = separators + words + 1;
    uint64_t quoted = 0;
    for (size_t w = 0; w < words; ++w) {
        const char* const p = joined + 64 * w;
        const uint64_t separator = Bytes64(p, ',') | Bytes64(p, ';');
        const uint64_t quote = Bytes64(p, '"');
        const uint64_t blank = Bytes64(p, ' ') | Bytes64(p, '\t');
        const uint64_t inside = PrefixParity(quote) ^ quoted;
        quoted = 0 - (inside >> 63);
        separators[w] = separator;
        kept[w] = ~quote & ~separator & (inside | ~blank);
    }
    kept[words] = 0;
    // The end of the entry stands as a separator.
    if (size % 64 != 0)
        separators[words - 1] = (separators[words - 1] & ((uint64_t { 1 } << (size % 64)) - 1)) | (uint64_t { 1 } << (size % 64));
    else
        separators[words] = 1;
    gathered.clear();
    size_t from = 0;
    for (size_t count = 0; count < CEdsText::kMaxEntryFields; ++count) {
        size_t w = from / 64;
        uint64_t bits = separators[w] & (~uint64_t { 0 } << (from % 64));
        while (bits == 0)
            bits = separators[++w];
        const size_t to = 64 * w + static_cast<size_t>(std::countr_zero(bits));
        // The field is the kept bytes of [from, to).
        const size_t length = to - from;
        uint64_t run = 0;
        if (length > 0 && length <= 64) {
            // The field's kept bits, which may straddle two words.
            const size_t shift = from % 64;
            run = kept[from / 64] >> shift;
            if (shift != 0)
                run |= kept[from / 64 + 1] << (64 - shift);
            if (length < 64)
                run &= (uint64_t { 1 } << length) - 1;
        }
        if (length == 0 || (run == 0 && length <= 64)) {
            fields.push_back({ 0, 0 });
        } else if (run != 0 && ((run >> std::countr_zero(run)) & ((run >> std::countr_zero(run)) + 1)) == 0) {
            const int first = std::countr_zero(run);
            fields.push_back({ static_cast<uint32_t>(from + static_cast<size_t>(first)),
                static_cast<uint32_t>(std::countr_one(run >> first)) });
        } else {
            const size_t start = gathered.size();
            for (size_t i = from; i < to; ++i)
                if ((kept[i / 64] >> (i % 64)) & 1)
                    gathered.push_back(joined[i]);
            fields.push_back({ static_cast<uint32_t>(size + start), static_cast<uint32_t>(gathered.size() - start) });
        }
        if (to >= size || joined[to] == ';')
            break;
        from = to + 1;
    }
}

} // namespace

CEdsText::CEdsText(std::unique_ptr<char[]> bytes, size_t size)
    : m_bytes(std::move(bytes))
    , m_size(size)
{
    if (const void* end = m_size ? std::memchr(m_bytes.get(), 0x1A, m_size) : nullptr)
        m_size = static_cast<size_t>(static_cast<const char*>(end) - m_bytes.get());
    IndexDeviceSection();
}

std::string_view CEdsText::LineAt(size_t at, size_t& next) const
{
    const char* const text = m_bytes.get();
    const char* const lf = FindByte(text + at, text + m_size, '\n');
    if (lf == nullptr) {
        // The last line, without a line end: a CR at the end of the data stays, as text mode reads it.
        next = m_size;
        return std::string_view(text + at, m_size - at);
    }
    size_t end = static_cast<size_t>(lf - text);
    next = end + 1;
    // A line ended by LF drops the CR before it.
    if (end > at && text[end - 1] == '\r')
        --end;
    return std::string_view(text + at, end - at);
}

const std::vector<uint32_t>& CEdsText::LineStarts() const
{
    if (!m_linesSplit.load(std::memory_order_acquire)) {
        std::lock_guard lock(m_lazyMutex);
        if (!m_linesSplit.load(std::memory_order_relaxed)) {
            // Each line's start, then one past the end of the last line (past its LF, or past the data).
            const char* const text = m_bytes.get();
            size_t at = 0;
            while (at < m_size) {
                m_lineStarts.push_back(static_cast<uint32_t>(at));
                const char* const lf = FindByte(text + at, text + m_size, '\n');
                at = lf ? static_cast<size_t>(lf - text) + 1 : m_size + 1;
            }
            m_lineStarts.push_back(static_cast<uint32_t>(at));
            m_linesSplit.store(true, std::memory_order_release);
        }
    }
    return m_lineStarts;
}

std::string_view CEdsText::GetLine(size_t index) const
{
    const std::vector<uint32_t>& starts = LineStarts();
    const size_t start = starts[index];
    size_t end = starts[index + 1] - 1;
    if (end < m_size && end > start && m_bytes[end - 1] == '\r')
        --end;
    return std::string_view(m_bytes.get() + start, end - start);
}

size_t CEdsText::FindHeader(size_t from, std::string_view header) const
{
    // A header holds "[", which most lines do not: the search goes from one "[" to the next.
    const char* const text = m_bytes.get();
    while (from < m_size) {
        const char* const bracket = FindByte(text + from, text + m_size, '[');
        if (bracket == nullptr)
            break;
        const char* const lf = FindLastByte(text + from, bracket, '\n');
        size_t next = 0;
        const std::string_view line = LineAt(lf ? static_cast<size_t>(lf - text) + 1 : from, next);
        if (!eds::IsCommentLine(line) && eds::StripBlanks(line) == header)
            return next;
        from = next;
    }
    return m_size;
}

// The values GetDeviceValue would find: from the first [Device] header up to the next other known header, skipping
// empty and comment lines; the first line of a keyword wins.
void CEdsText::IndexDeviceSection()
{
    for (size_t at = FindHeader(0, "[Device]"), next = 0; at < m_size; at = next) {
        const std::string_view line = LineAt(at, next);
        if (line.empty() || eds::IsCommentLine(line))
            continue;
        if (eds::MayBeHeader(line)) {
            const std::string stripped = eds::StripBlanks(line);
            if (stripped != "[Device]" && eds::IsKnownHeader(stripped))
                return;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string keyword = eds::TrimToken(line.substr(0, equals));
        if (m_deviceValues.find(keyword) == m_deviceValues.end())
            m_deviceValues.emplace(std::move(keyword), eds::TrimToken(line.substr(equals + 1)));
    }
}

size_t CEdsText::GetMemorySize() const
{
    // What is built later (the line table, the keyword index) is counted as the text's size once more: an entry
    // of those indexes serves a line of some length. The kept entries have their own bound.
    size_t size = 2 * m_size;
    for (const auto& [keyword, value] : m_deviceValues)
        size += kIndexEntryOverhead + keyword.size() + value.size();
    return size;
}

bool CEdsText::FindDeviceValue(std::string_view keyword, std::string& value) const
{
    const auto it = m_deviceValues.find(keyword);
    if (it == m_deviceValues.end())
        return false;
    value = it->second;
    return true;
}

size_t CEdsText::GetIoInfoStart() const
{
    if (m_ioInfoFound.load(std::memory_order_acquire))
        return m_ioInfoStart;
    std::lock_guard lock(m_lazyMutex);
    if (!m_ioInfoFound.load(std::memory_order_relaxed)) {
        m_ioInfoStart = FindHeader(0, "[IO_Info]");
        m_ioInfoFound.store(true, std::memory_order_release);
    }
    return m_ioInfoStart;
}

void CEdsText::IndexKeywords() const
{
    // Every line holding "=", found from one "=" to the next, with its keyword.
    struct KeywordLine {
        std::string_view name;
        uint32_t start;
    };
    std::vector<KeywordLine> lines;
    const char* const text = m_bytes.get();
    const char* const end = text + m_size;
    for (const char* from = text; from < end;) {
        const char* const equals = FindByte(from, end, '=');
        if (equals == nullptr)
            break;
        const char* const lf = FindLastByte(from, equals, '\n');
        const char* const start = lf ? lf + 1 : from;
        const char* const next = FindByte(equals, end, '\n');
        from = next ? next + 1 : end;
        const std::string_view name = KeywordOf(std::string_view(start, static_cast<size_t>(equals - start)), m_ownNames);
        if (!name.empty())
            lines.push_back({ name, static_cast<uint32_t>(start - text) });
    }
    m_keywords.reserve(lines.size());
    m_keywordSlots.assign(std::bit_ceil(2 * lines.size() + 2), 0);
    const size_t mask = m_keywordSlots.size() - 1;
    for (const KeywordLine& line : lines) {
        for (size_t slot = win::HashShortText(line.name) & mask;; slot = (slot + 1) & mask) {
            uint32_t& index = m_keywordSlots[slot];
            if (index == 0) {
                m_keywords.push_back({ line.name, line.start, kNone, kNone });
                index = static_cast<uint32_t>(m_keywords.size());
                break;
            }
            Keyword& keyword = m_keywords[index - 1];
            if (win::SameShortText(keyword.name, line.name)) {
                if (keyword.second == kNone)
                    keyword.second = line.start;
                break;
            }
        }
    }
}

const CEdsText::Keyword* CEdsText::FindKeyword(std::string_view name) const
{
    const size_t mask = m_keywordSlots.size() - 1;
    for (size_t slot = win::HashShortText(name) & mask;; slot = (slot + 1) & mask) {
        const uint32_t index = m_keywordSlots[slot];
        if (index == 0)
            return nullptr;
        const Keyword& keyword = m_keywords[index - 1];
        if (win::SameShortText(keyword.name, name))
            return &keyword;
    }
}

// The entry of a keyword is its second line's text after "=" joined with the lines after it (trimmed, empty ones
// skipped) up to the line holding the entry's ";", comments dropped; without a ";" it runs to the end of the file.
// Its fields are appended to fields; joined and classes are the caller's, kept between entries.
void CEdsText::MakeEntry(size_t at, std::string& chars, std::vector<FieldSpan>& fields, std::string& joined,
    std::vector<uint64_t>& classes) const
{
    joined.clear();
    size_t next = 0;
    std::string_view first = LineAt(at, next);
    first = first.substr(first.find('=') + 1);
    bool ended = false;
    if (!first.empty()) {
        const std::string_view part = eds::BeforeComment(first);
        joined.append(part);
        ended = part.find(';') != std::string_view::npos;
    }
    const char* const text = m_bytes.get();
    for (at = next; !ended && at < m_size; at = next) {
        // The line trimmed of white space, up to its comment.
        const LineMarks marks = MarkLine(text, at, m_size);
        next = marks.end < m_size ? marks.end + 1 : m_size;
        size_t first = at;
        // Lines of an entry are most often indented by spaces, eight at a time.
        for (uint64_t word; first + 8 <= marks.end; first += 8) {
            std::memcpy(&word, text + first, 8);
            if (word != 0x2020202020202020ull)
                break;
        }
        while (first < marks.end && eds::IsCSpace(text[first]))
            ++first;
        if (first == marks.end)
            continue;
        size_t last = marks.comment;
        if (last == marks.end)
            while (eds::IsCSpace(text[last - 1]))
                --last;
        joined.append(text + first, last - first);
        ended = marks.semicolon;
    }
    const size_t size = joined.size();
    joined.append(64, '\0');
    std::string gathered;
    SplitFields(joined.data(), size, fields, gathered, classes);
    chars.append(joined.data(), size);
    chars.append(gathered);
}

// Every entry is made at once, in the order of the keywords, while the bounds allow: callers ask for the keywords of
// the file, and a file of runaway entries (no ";") must not grow the memory or the time without end.
void CEdsText::KeepEntries() const
{
    size_t bytes = 0;
    std::string joined;
    std::vector<uint64_t> classes;
    for (Keyword& keyword : m_keywords) {
        if (keyword.second == kNone)
            continue;
        if (m_entries.size() >= kMaxDerived || bytes >= kMaxDerivedBytes)
            break;
        const size_t firstField = m_fields.size();
        const size_t at = m_entryChars.size();
        MakeEntry(keyword.second, m_entryChars, m_fields, joined, classes);
        const size_t length = joined.size() - 64;
        const size_t size = keyword.name.size() + (m_entryChars.size() - at)
            + (m_fields.size() - firstField) * sizeof(FieldSpan);
        if (bytes + size > kMaxDerivedBytes) {
            m_fields.resize(firstField);
            m_entryChars.resize(at);
            break;
        }
        bytes += size;
        keyword.entry = static_cast<uint32_t>(m_entries.size());
        m_entries.push_back({ static_cast<uint32_t>(at), static_cast<uint32_t>(length),
            static_cast<uint32_t>(firstField), static_cast<uint32_t>(m_fields.size() - firstField) });
    }
}

CEdsText::EntryView CEdsText::Entry(std::string_view keyword, EntryScratch& scratch) const
{
    if (!m_keywordsIndexed.load(std::memory_order_acquire)) {
        std::lock_guard lock(m_lazyMutex);
        if (!m_keywordsIndexed.load(std::memory_order_relaxed)) {
            IndexKeywords();
            KeepEntries();
            m_keywordsIndexed.store(true, std::memory_order_release);
        }
    }
    // A keyword on one line only has an empty entry, whose stripped form is one empty field.
    static const FieldSpan noFields[1];
    const Keyword* found = FindKeyword(keyword);
    if (found == nullptr || found->second == kNone)
        return { std::string_view(), "", noFields, 1 };
    if (found->entry != kNone) {
        const KeptEntry& kept = m_entries[found->entry];
        const char* const base = m_entryChars.data() + kept.at;
        return { std::string_view(base, kept.length), base, m_fields.data() + kept.firstField, kept.fieldCount };
    }
    scratch.text.clear();
    scratch.fields.clear();
    std::string joined;
    std::vector<uint64_t> classes;
    MakeEntry(found->second, scratch.text, scratch.fields, joined, classes);
    const size_t length = joined.size() - 64;
    return { std::string_view(scratch.text.data(), length), scratch.text.data(), scratch.fields.data(),
        scratch.fields.size() };
}
