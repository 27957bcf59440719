#include "devices/EdsText.h"

#include "devices/EdsByteClasses.h"
#include "devices/EdsTextRules.h"
#include "win/shorttext.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>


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
    // 64 bytes at a time: the text is followed by kPadding bytes that may be read.
    bool semicolon = false;
    for (size_t i = at; i < size; i += 64) {
        const eds::LineClasses bytes = eds::ClassifyLine(text + i);
        const uint64_t inText = eds::LowBits(size - i);
        const uint64_t stop = (bytes.lf | bytes.dollar) & inText;
        if (stop == 0) {
            semicolon = semicolon || (bytes.semicolon & inText) != 0;
            continue;
        }
        const int bit = std::countr_zero(stop);
        semicolon = semicolon || (bytes.semicolon & eds::LowBits(static_cast<size_t>(bit))) != 0;
        const size_t found = i + static_cast<size_t>(bit);
        if ((bytes.lf >> bit) & 1)
            return { found, found, semicolon };
        // A comment: the line's end is the first LF after it.
        const char* const end = FindByte(text + found, text + size, '\n');
        return { end ? static_cast<size_t>(end - text) : size, found, semicolon };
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
        const eds::FieldClasses classes64 = eds::ClassifyFields(joined + 64 * w);
        const uint64_t separator = classes64.comma | classes64.semicolon;
        const uint64_t quote = classes64.quote;
        const uint64_t blank = classes64.blank;
        const uint64_t inside = eds::PrefixParity(quote) ^ quoted;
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

// The scratch buffers of the entries this thread makes, kept between them.
// An entry's joined text, with room for 64 bytes more than it holds, so a part of a line is copied as one block of
// 64 bytes whatever its length, and the text can be read 64 bytes at a time past its end.
class JoinBuffer {
public:
    void Clear() { m_size = 0; }
    size_t Size() const { return m_size; }
    size_t Capacity() const { return m_capacity; }
    const char* Data() const { return m_data.get(); }
    void Append(const char* p, size_t n)
    {
        Reserve(n);
        std::memcpy(m_data.get() + m_size, p, n);
        m_size += n;
    }
    // n is at most 64, and the 64 bytes from p can be read.
    void AppendShort(const char* p, size_t n)
    {
        Reserve(64);
        std::memcpy(m_data.get() + m_size, p, 64);
        m_size += n;
    }
    void ZeroAfter()
    {
        Reserve(64);
        std::memset(m_data.get() + m_size, 0, 64);
    }

private:
    void Reserve(size_t n)
    {
        if (m_size + n + 64 <= m_capacity)
            return;
        const size_t capacity = std::max<size_t>(2 * m_capacity, m_size + n + 64 + 1024);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_size != 0)
            std::memcpy(grown.get(), m_data.get(), m_size);
        m_data = std::move(grown);
        m_capacity = capacity;
    }

    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

struct EntryBuffers {
    JoinBuffer joined;
    std::vector<uint64_t> classes;
    std::string gathered;
    std::vector<CEdsText::FieldSpan> fields;
    std::string unkeptChars; // an entry past the bounds, given to the caller
    std::vector<CEdsText::FieldSpan> unkeptFields;

    // A thread keeps its buffers between entries, but not the room a runaway entry took.
    static constexpr size_t kKeptRoom = 1u << 20;
    void LetGoOfLargeRoom()
    {
        if (joined.Capacity() > kKeptRoom)
            joined = JoinBuffer();
        if (classes.capacity() * sizeof(uint64_t) > kKeptRoom / 8)
            classes = {};
        if (gathered.capacity() > kKeptRoom)
            gathered = {};
        if (fields.capacity() * sizeof(CEdsText::FieldSpan) > kKeptRoom)
            fields = {};
    }
};

EntryBuffers& Buffers()
{
    thread_local EntryBuffers buffers;
    return buffers;
}

constexpr size_t kArenaBlock = 64u << 10;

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

// The values GetDeviceValue would find: from the first [Device] header up to the next other header, skipping
// empty and comment lines; the first line of a keyword wins.
void CEdsText::IndexDeviceSection()
{
    for (size_t at = FindHeader(0, "[Device]"), next = 0; at < m_size; at = next) {
        const std::string_view line = LineAt(at, next);
        if (line.empty() || eds::IsCommentLine(line))
            continue;
        if (eds::MayBeHeader(line)) {
            const std::string stripped = eds::StripBlanks(line);
            if (stripped != "[Device]" && eds::IsSectionHeader(stripped))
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

// Every line holding "=", with its keyword: the lines are found in one pass over the text, which leaves its end (where
// an EDS keeps [EnumPar]) in the processor's caches; then each keyword's entry is made where its second line is met.
void CEdsText::IndexKeywords() const
{
    const char* const text = m_bytes.get();
    std::vector<eds::KeywordLine> lines;
    eds::FindKeywordLines(text, m_size, lines);
    size_t slots = 1024;
    while (slots < 2 * (lines.size() + 1))
        slots *= 2;
    m_keywordSlots.assign(slots, 0);
    m_keywords.reserve(lines.size());
    const size_t mask = slots - 1;
    for (const eds::KeywordLine& line : lines) {
        const std::string_view name = KeywordOf(std::string_view(text + line.start, line.equals - line.start), m_ownNames);
        if (name.empty())
            continue;
        const KeywordKey key = KeyOf(name);
        for (size_t slot = key.hash & mask;; slot = (slot + 1) & mask) {
            uint32_t& index = m_keywordSlots[slot];
            if (index == 0) {
                m_keywords.push_back({ name, key.words, line.start, kNone, nullptr });
                index = static_cast<uint32_t>(m_keywords.size());
                break;
            }
            Keyword& keyword = m_keywords[index - 1];
            if (keyword.Is(name, key.words)) {
                if (keyword.second == kNone) {
                    keyword.second = line.start;
                    KeepEntry(keyword);
                }
                break;
            }
        }
    }
    Buffers().LetGoOfLargeRoom();
}

CEdsText::KeywordKey CEdsText::KeyOf(std::string_view name)
{
    KeywordKey key;
    if (name.size() <= 16) {
        key.words = win::ShortKeyOf(name);
        key.hash = win::FoldMultiply(key.words.low ^ std::rotl(key.words.high, 29), 0xFF51AFD7ED558CCDull) ^ name.size();
    } else {
        key.hash = win::HashShortText(name);
        key.words.low = key.hash;
    }
    return key;
}

const CEdsText::Keyword* CEdsText::FindKeyword(std::string_view name) const
{
    const KeywordKey key = KeyOf(name);
    const size_t mask = m_keywordSlots.size() - 1;
    for (size_t slot = key.hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t index = m_keywordSlots[slot];
        if (index == 0)
            return nullptr;
        const Keyword& keyword = m_keywords[index - 1];
        if (keyword.Is(name, key.words))
            return &keyword;
    }
}

// The entry of a keyword is its second line's text after "=" joined with the lines after it (trimmed, empty ones
// skipped) up to the line holding the entry's ";", comments dropped; without a ";" it runs to the end of the file.
// Made in this thread's buffers: the joined entry in joined, its fields in fields, the gathered characters of the
// fields that are not a run of it in gathered. Gives the entry's length.
size_t CEdsText::MakeEntry(size_t at) const
{
    EntryBuffers& buffers = Buffers();
    JoinBuffer& joined = buffers.joined;
    joined.Clear();
    buffers.fields.clear();
    size_t next = 0;
    std::string_view first = LineAt(at, next);
    first = first.substr(first.find('=') + 1);
    bool ended = false;
    if (!first.empty()) {
        const std::string_view part = eds::BeforeComment(first);
        joined.Append(part.data(), part.size());
        ended = part.find(';') != std::string_view::npos;
    }
    const char* const text = m_bytes.get();
    for (at = next; !ended && at < m_size; at = next) {
        // The line trimmed of white space, up to its comment: most lines are found in the 64 bytes from their start
        // (the text is followed by kPadding bytes that may be read).
        const eds::LineClasses bytes = eds::ClassifyLine(text + at);
        const uint64_t lf = bytes.lf & eds::LowBits(m_size - at);
        if (lf == 0 && m_size - at >= 64) {
            const LineMarks marks = MarkLine(text, at, m_size);
            next = marks.end < m_size ? marks.end + 1 : m_size;
            size_t first = at;
            while (first < marks.end && eds::IsCSpace(text[first]))
                ++first;
            if (first == marks.end)
                continue;
            size_t last = marks.comment;
            if (last == marks.end)
                while (eds::IsCSpace(text[last - 1]))
                    --last;
            joined.Append(text + first, last - first);
            ended = marks.semicolon;
            continue;
        }
        const size_t end = lf != 0 ? static_cast<size_t>(std::countr_zero(lf)) : m_size - at;
        next = lf != 0 ? at + end + 1 : m_size;
        const uint64_t line = eds::LowBits(end);
        const uint64_t solid = ~bytes.space & line;
        if (solid == 0)
            continue;
        const uint64_t dollar = bytes.dollar & line;
        const size_t comment = dollar != 0 ? static_cast<size_t>(std::countr_zero(dollar)) : end;
        const size_t first = static_cast<size_t>(std::countr_zero(solid));
        const size_t last = dollar != 0 ? comment : 64 - static_cast<size_t>(std::countl_zero(solid));
        // The part is within the line's 64 bytes, and 64 bytes from it can be read (kPadding).
        joined.AppendShort(text + at + first, last - first);
        ended = (bytes.semicolon & eds::LowBits(comment)) != 0;
    }
    const size_t size = joined.Size();
    joined.ZeroAfter();
    SplitFields(joined.Data(), size, buffers.fields, buffers.gathered, buffers.classes);
    return size;
}

// An entry is kept while the bounds allow: a file of runaway entries (no ";") must not grow the memory or the time
// without end. Entries past the bounds are made again at each question.
void CEdsText::KeepEntry(Keyword& keyword) const
{
    if (m_keptCount >= kMaxDerived || m_keptBytes >= kMaxDerivedBytes)
        return;
    const size_t length = MakeEntry(keyword.second);
    EntryBuffers& buffers = Buffers();
    const size_t chars = length + buffers.gathered.size();
    const size_t fields = buffers.fields.size();
    const size_t bytes = keyword.name.size() + chars + fields * sizeof(FieldSpan);
    if (m_keptBytes + bytes > kMaxDerivedBytes) {
        m_keptBytes = kMaxDerivedBytes;
        return;
    }
    const size_t size = (sizeof(KeptEntry) + fields * sizeof(FieldSpan) + chars + alignof(KeptEntry) - 1)
        & ~(alignof(KeptEntry) - 1);
    if (m_arenaSize - m_arenaUsed < size) {
        const size_t block = std::max(size, kArenaBlock);
        m_arena.push_back(std::make_unique_for_overwrite<char[]>(block));
        m_arenaUsed = 0;
        m_arenaSize = block;
    }
    char* const place = m_arena.back().get() + m_arenaUsed;
    m_arenaUsed += size;
    auto* const kept = new (place) KeptEntry { static_cast<uint32_t>(length), static_cast<uint32_t>(fields) };
    std::memcpy(const_cast<FieldSpan*>(kept->Fields()), buffers.fields.data(), fields * sizeof(FieldSpan));
    char* const out = const_cast<char*>(kept->Chars());
    std::memcpy(out, buffers.joined.Data(), length);
    std::memcpy(out + length, buffers.gathered.data(), buffers.gathered.size());
    ++m_keptCount;
    m_keptBytes += bytes;
    keyword.entry = kept;
}

CEdsText::EntryView CEdsText::Entry(std::string_view keyword) const
{
    if (!m_keywordsIndexed.load(std::memory_order_acquire)) {
        std::lock_guard lock(m_lazyMutex);
        if (!m_keywordsIndexed.load(std::memory_order_relaxed)) {
            IndexKeywords();
            m_keywordsIndexed.store(true, std::memory_order_release);
        }
    }
    // A keyword on one line only has an empty entry, whose stripped form is one empty field.
    static const FieldSpan noFields[1];
    const Keyword* found = FindKeyword(keyword);
    if (found == nullptr || found->second == kNone)
        return { std::string_view(), "", noFields, 1 };
    if (const KeptEntry* const kept = found->entry)
        return { std::string_view(kept->Chars(), kept->length), kept->Chars(), kept->Fields(), kept->fieldCount };
    // Past the bounds: made in this thread's scratch.
    const size_t length = MakeEntry(found->second);
    EntryBuffers& scratch = Buffers();
    if (scratch.unkeptChars.capacity() > EntryBuffers::kKeptRoom)
        scratch.unkeptChars = std::string();
    scratch.unkeptChars.assign(scratch.joined.Data(), length);
    scratch.unkeptChars += scratch.gathered;
    scratch.unkeptFields = scratch.fields;
    scratch.LetGoOfLargeRoom();
    return { std::string_view(scratch.unkeptChars.data(), length), scratch.unkeptChars.data(),
        scratch.unkeptFields.data(), scratch.unkeptFields.size() };
}
