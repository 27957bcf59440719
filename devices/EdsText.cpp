#include "devices/EdsText.h"

#include "devices/EdsTextRules.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

CEdsText::CEdsText(std::unique_ptr<char[]> bytes, size_t size)
    : m_bytes(std::move(bytes))
    , m_size(size)
{
    if (const void* end = m_size ? std::memchr(m_bytes.get(), 0x1A, m_size) : nullptr)
        m_size = static_cast<size_t>(static_cast<const char*>(end) - m_bytes.get());
    SplitLines();
    IndexDeviceSection();
}

void CEdsText::SplitLines()
{
    const char* const text = m_bytes.get();
    const size_t size = m_size;
    size_t start = 0;
    bool bracket = false;
    size_t equals = std::string::npos; // the first "=" of the line being split, from its start
    const auto endLine = [&](size_t end) {
        if (bracket)
            m_bracketLines.push_back(static_cast<uint32_t>(m_lines.size()));
        if (equals != std::string::npos) {
            m_keywordIndexBound += kIndexEntryOverhead + equals + sizeof(uint32_t);
            m_equalsLines.push_back(static_cast<uint32_t>(m_lines.size()));
        }
        // A line ended by LF drops the CR before it; a CR at the end of the data stays, as text mode reads it.
        const bool cr = end < size && end > start && text[end - 1] == '\r';
        m_lines.emplace_back(text + start, end - start - (cr ? 1 : 0));
        start = end + 1;
        bracket = false;
        equals = std::string::npos;
    };
    size_t i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time, as masks of line ends, "[" and "=": the bits before each line end belong to its line.
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))));
        auto brackets = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('['))));
        auto equalses = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('='))));
        for (; ends != 0; ends &= ends - 1) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(ends));
            const unsigned before = (1u << at) - 1;
            bracket |= (brackets & before) != 0;
            if (equals == std::string::npos && (equalses & before) != 0)
                equals = i + static_cast<size_t>(__builtin_ctz(equalses & before)) - start;
            endLine(i + at);
            brackets &= ~before;
            equalses &= ~before;
        }
        bracket |= brackets != 0;
        if (equals == std::string::npos && equalses != 0)
            equals = i + static_cast<size_t>(__builtin_ctz(equalses)) - start;
    }
#endif
    for (; i < size; ++i) {
        if (text[i] == '\n')
            endLine(i);
        else if (text[i] == '[')
            bracket = true;
        else if (text[i] == '=' && equals == std::string::npos)
            equals = i - start;
    }
    if (start < size)
        endLine(size); // the last line, without a line end
}

void CEdsText::IndexKeywords() const
{
    m_keywordLines.reserve(m_equalsLines.size());
    for (const uint32_t i : m_equalsLines) {
        const std::string_view line = m_lines[i];
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string keyword = eds::TrimToken(line.substr(0, equals));
        if (keyword.empty())
            continue;
        m_keywordLines[std::move(keyword)].push_back(i);
    }
}

// The values GetDeviceValue would find: from the first [Device] header up to the next other known header, skipping
// empty and comment lines; the first line of a keyword wins.
void CEdsText::IndexDeviceSection()
{
    // The header is one of the lines holding "[".
    size_t first = m_lines.size();
    for (const uint32_t i : m_bracketLines) {
        const std::string_view line = m_lines[i];
        if (!eds::IsCommentLine(line) && eds::StripBlanks(line) == "[Device]") {
            first = i + 1;
            break;
        }
    }
    for (size_t i = first; i < m_lines.size(); ++i) {
        const std::string_view line = m_lines[i];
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
    // The keyword index as it is or will be: at most an entry per line holding "=", its keyword no longer than
    // the text before the "=".
    size_t size = m_size + m_lines.size() * sizeof(std::string_view) + m_equalsLines.size() * sizeof(uint32_t)
        + m_keywordIndexBound;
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

const std::vector<uint32_t>& CEdsText::GetKeywordLines(std::string_view keyword) const
{
    static const std::vector<uint32_t> none;
    if (!m_keywordsIndexed.load(std::memory_order_acquire)) {
        std::lock_guard lock(m_lazyMutex);
        if (!m_keywordsIndexed.load(std::memory_order_relaxed)) {
            IndexKeywords();
            m_keywordsIndexed.store(true, std::memory_order_release);
        }
    }
    const auto it = m_keywordLines.find(keyword);
    return it == m_keywordLines.end() ? none : it->second;
}

size_t CEdsText::GetIoInfoStart() const
{
    if (m_ioInfoFound.load(std::memory_order_acquire))
        return m_ioInfoStart;
    std::lock_guard lock(m_lazyMutex);
    if (!m_ioInfoFound.load(std::memory_order_relaxed)) {
        m_ioInfoStart = m_lines.size();
        for (const uint32_t i : m_bracketLines) {
            const std::string_view line = m_lines[i];
            if (!eds::IsCommentLine(line) && eds::StripBlanks(line) == "[IO_Info]") {
                m_ioInfoStart = i + 1;
                break;
            }
        }
        m_ioInfoFound.store(true, std::memory_order_release);
    }
    return m_ioInfoStart;
}

const CEdsText::EntryParts& CEdsText::Entry(std::string_view keyword,
    const std::function<void(EntryParts&)>& compute, EntryParts& spill) const
{
    const EntryParts* last = m_lastEntry.load(std::memory_order_acquire);
    if (last && last->keyword == keyword)
        return *last;
    {
        std::lock_guard lock(m_derivedMutex);
        const auto it = m_derived.find(keyword);
        if (it != m_derived.end()) {
            m_lastEntry.store(&it->second, std::memory_order_release);
            return it->second;
        }
    }
    EntryParts parts;
    parts.keyword = std::string(keyword);
    compute(parts);
    size_t bytes = parts.keyword.size() + static_cast<size_t>(parts.entry.GetLength());
    for (const CString& field : parts.fields)
        bytes += sizeof(CString) + static_cast<size_t>(field.GetLength());
    std::lock_guard lock(m_derivedMutex);
    const auto it = m_derived.find(keyword);
    if (it != m_derived.end())
        return it->second;
    // Callers ask for the keywords of the file; a runaway caller must not grow the memory without end.
    if (m_derived.size() >= kMaxDerived || m_derivedBytes + bytes > kMaxDerivedBytes) {
        spill = std::move(parts);
        return spill;
    }
    m_derivedBytes += bytes;
    const EntryParts& kept = m_derived.emplace(std::string(keyword), std::move(parts)).first->second;
    m_lastEntry.store(&kept, std::memory_order_release);
    return kept;
}
