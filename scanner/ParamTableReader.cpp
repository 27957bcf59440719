#include "afx/afx.h"

#include "scanner/ParamTableReader.h"

#include "afx/FileException.h"
#include "afx/File.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "devices/EdsStrings.h"
#include "devices/EdsTextRules.h"
#include "model/NodeConfig.h"
#include "resources/resource.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

using eds::ToCString;
using eds::View;

constexpr std::string_view kPrefix = "Param";

std::string_view StripPrefix(std::string_view text)
{
    if (text.size() <= kPrefix.size() || text.substr(0, kPrefix.size()) != kPrefix)
        return {};
    return text.substr(kPrefix.size());
}

// The fields of an entry text by the rule of GetParamField, split once: the reader takes a dozen of each entry.
class CEntryFields {
public:
    CEntryFields() = default;
    explicit CEntryFields(std::string_view entry) { Split(entry); }

    // Fields past the first `fields` are not looked for: asked for, they read as past the last.
    void Split(std::string_view entry, size_t fields = SIZE_MAX)
    {
        m_entry = entry;
        m_ends.clear();
        m_bEnded = false;
        bool quoted = false;
        for (size_t i = 0; i < entry.size() && m_ends.size() < fields; ++i) {
            const char c = entry[i];
            if (c == ';') {
                m_bEnded = true;
                m_ends.push_back(i);
                return;
            }
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                m_ends.push_back(i);
        }
        if (m_ends.size() < fields)
            m_ends.push_back(entry.size());
    }

    // Field n, from 1; past the last one "" when the entry is ended by a ';', else the last field.
    std::string_view operator[](int n) const
    {
        if (n < 1)
            return {};
        const size_t count = m_ends.size();
        if (static_cast<size_t>(n) > count) {
            if (m_bEnded)
                return {};
            n = static_cast<int>(count);
        }
        const size_t start = n == 1 ? 0 : m_ends[n - 2] + 1;
        return m_entry.substr(start, m_ends[n - 1] - start);
    }
    // The text after field n's separator, to the end of the text; "" when field n is the last.
    std::string_view After(int n) const
    {
        if (n < 1 || static_cast<size_t>(n) >= m_ends.size())
            return {};
        return m_entry.substr(m_ends[n - 1] + 1);
    }

private:
    std::string_view m_entry;
    std::vector<size_t> m_ends; // where each field ends: at a separator, the ';' or the end of the text
    bool m_bEnded = false;
};

// Which of sixteen characters stand inside double quotes, from the bits of their quotes and whether a quote was
// open before them. A quote counts itself inside; only the other characters' bits are asked for. Bit 15 tells
// whether a quote is open after them (no population count: on the base instruction set it is a library call).
inline unsigned InsideQuotes(unsigned quotes, unsigned open)
{
    unsigned inside = quotes;
    inside ^= inside << 1;
    inside ^= inside << 2;
    inside ^= inside << 4;
    inside ^= inside << 8;
    return (open ? ~inside : inside) & 0xFFFF;
}

// The numbers [Params] gives by the device reader's rules (CEdsReader::GetParamDescriptor, GetParamScaling,
// GetParamPrecision), taken from one scan of the entry's text without its ';'s instead of one scan each.
class CParamNumbers {
public:
    explicit CParamNumbers(std::string_view plain) : m_plain(plain)
    {
        m_nLast = plain.rfind(',');
        unsigned quoted = 0;
        size_t i = 0;
#ifdef __SSE2__
        // Sixteen characters at a time: the commas as bits, those inside quotes masked by the running parity of
        // the quotes before them.
        for (; i + 16 <= plain.size() && m_nOutside < kScalingSeparators; i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plain.data() + i));
            const auto quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"'))));
            unsigned commas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(','))));
            for (unsigned any = commas; any && m_nAny < kDescriptorSeparators; any &= any - 1)
                m_any[++m_nAny] = i + static_cast<size_t>(__builtin_ctz(any));
            const unsigned inside = InsideQuotes(quotes, quoted);
            quoted = (inside >> 15) & 1;
            for (commas &= ~inside; commas && m_nOutside < kScalingSeparators; commas &= commas - 1)
                m_outside[++m_nOutside] = i + static_cast<size_t>(__builtin_ctz(commas));
        }
#endif
        for (; i < plain.size() && (m_nAny < kDescriptorSeparators || m_nOutside < kScalingSeparators); ++i) {
            const char c = plain[i];
            if (c == '"') {
                quoted ^= 1;
            } else if (c == ',') {
                // The descriptor precedes every quoted field, so its commas are counted whatever the quotes.
                if (m_nAny < kDescriptorSeparators)
                    m_any[++m_nAny] = i;
                if (!quoted && m_nOutside < kScalingSeparators)
                    m_outside[++m_nOutside] = i;
            }
        }
    }

    // Field n (from 1) of the entry whose text is m_plain and its ';', by the rule of GetParamField; up to field 12.
    std::string_view EntryField(int n) const
    {
        const size_t k = static_cast<size_t>(n);
        if (n < 1 || k > m_nOutside + 1)
            return {};
        const size_t start = k == 1 ? 0 : m_outside[k - 1] + 1;
        return m_plain.substr(start, (k <= m_nOutside ? m_outside[k] : m_plain.size()) - start);
    }
    int Descriptor() const { return m_nAny < kDescriptorSeparators ? 0 : Number(Field(m_any, 3)); }
    void Scaling(int& multiplier, int& divisor, int& base, int& offset) const
    {
        const auto orOne = [&](size_t k) {
            const std::string_view field = Field(m_outside, k);
            return field.empty() ? 1 : Number(field);
        };
        multiplier = orOne(12);
        divisor = orOne(13);
        base = orOne(14);
        offset = Number(Field(m_outside, 15));
    }
    int Decimals() const
    {
        const std::string_view last = m_nLast == std::string_view::npos ? m_plain : m_plain.substr(m_nLast + 1);
        return last.empty() ? 0 : eds::ParseDecimal(last);
    }

private:
    static constexpr size_t kDescriptorSeparators = 4;
    static constexpr size_t kScalingSeparators = 16;

    // The text between separators k and k + 1, blanks trimmed; a separator not found stands at 0.
    template <size_t N>
    std::string_view Field(const std::array<size_t, N>& positions, size_t k) const
    {
        const size_t from = positions[k];
        const size_t to = positions[k + 1];
        return to <= from ? std::string_view() : eds::TrimSpace(m_plain.substr(from + 1, to - from - 1));
    }
    // Hexadecimal when "0x" or "0X" stands anywhere in the field, read from its third character on.
    static int Number(std::string_view field)
    {
        for (size_t i = 0; i + 1 < field.size(); ++i)
            if (field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X'))
                return eds::ParseHex(field.substr(2));
        return eds::ParseDecimal(field);
    }

    std::string_view m_plain;
    // From 1: the commas, quoted or not, and the commas outside double quotes; a separator not found stands at 0.
    std::array<size_t, kDescriptorSeparators + 1> m_any {};
    std::array<size_t, kScalingSeparators + 2> m_outside {};
    size_t m_nAny = 0;
    size_t m_nOutside = 0;
    size_t m_nLast = std::string_view::npos;
};

// The last [Params] field the table takes by number.
constexpr size_t kLastFieldRead = 12;

// TrimToken of a field of a blank-stripped entry: such a field holds no '$' (stripping ends there) and no ';' (a field
// ends there), so when it is one quoted run its token is the text between the quotes.
CString TokenText(std::string_view field)
{
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        const std::string_view inside = field.substr(1, field.size() - 2);
        if (inside.find('"') == std::string_view::npos)
            return ToCString(inside);
    }
    return ToCString(eds::TrimToken(field));
}

std::string WithoutChar(std::string_view text, char drop)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != drop)
            out += c;
    return out;
}

// StripBlanks's rule (blanks and tabs outside quotes dropped, the first '$' ends the text) appended to out through
// a pointer: every line of a section goes through it. Sixteen bytes past the text must be readable (the lines of
// CTextLines have them): its last characters are taken sixteen at a time too, the bytes after it masked off.
void AppendStripped(std::string_view text, std::string& out)
{
    const size_t before = out.size();
    out.resize(before + text.size() + 16); // room for the last sixteen-byte store
    char* const first = out.data() + before;
    char* next = first;
    unsigned quoted = 0;
#ifdef __SSE2__
    for (size_t i = 0; i < text.size(); i += 16) {
        const char* const p = text.data() + i;
        const size_t left = text.size() - i;
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // The characters of the chunk that count: those of the text before its first '$'.
        unsigned counted = left >= 16 ? 0xFFFF : (1u << left) - 1;
        const auto dollars =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('$')))) & counted;
        if (dollars)
            counted = (1u << __builtin_ctz(dollars)) - 1;
        const auto quotes =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')))) & counted;
        const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t')))));
        const unsigned inside = InsideQuotes(quotes, quoted);
        const unsigned drop = blanks & ~inside & counted;
        quoted = (inside >> 15) & 1;
        if (drop == 0 && counted == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(next), chunk);
            next += 16;
            continue;
        }
        // The kept runs between dropped characters, each stored as sixteen bytes from the text and the next run
        // written over the rest.
        size_t from = 0;
        for (unsigned d = drop; d; d &= d - 1) {
            const auto at = static_cast<size_t>(__builtin_ctz(d));
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(next), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from)));
            next += at - from;
            from = at + 1;
        }
        const auto width = counted == 0xFFFF ? size_t { 16 } : static_cast<size_t>(__builtin_ctz(~counted));
        if (from < width) {
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(next), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from)));
            next += width - from;
        }
        if (dollars)
            break;
    }
#else
    for (const char c : text) {
        if (c == '$')
            break;
        quoted ^= c == '"';
        if (quoted || (c != ' ' && c != '\t'))
            *next++ = c;
    }
#endif
    out.resize(before + static_cast<size_t>(next - first));
}

// The lines of a file as text mode reads them, read by blocks straight from the file: a CR before each line's LF
// is dropped (a CR anywhere else is kept), and a Ctrl-Z ends the data. No line is copied out, and the lines before a
// section are passed over by looking for the '[' a header needs. Sixteen bytes past each line can be read.
class CTextLines {
public:
    // A block's buffer left by the last reading on this thread is taken again: the passes read one after another,
    // and a buffer of a block's size is not made and dropped for each.
    CTextLines() : m_buffer(std::move(t_spare))
    {
        if (m_buffer)
            m_nSize = kBlock;
    }
    ~CTextLines()
    {
        if (m_nSize == kBlock)
            t_spare = std::move(m_buffer);
    }
    CTextLines(const CTextLines&) = delete;
    CTextLines& operator=(const CTextLines&) = delete;

    BOOL Open(const CString& path, CFileException* error)
    {
        return m_file.Open(path, CFile::modeRead | CFile::shareDenyWrite, error);
    }

    // The next line without its break; false at the end of the data. It stays valid until the next call.
    bool Next(std::string_view& line)
    {
        for (size_t searched = m_nCur;;) {
            const char* const base = m_buffer.get();
            const size_t end = Find(base, searched, m_nEnd, '\n');
            if (end != m_nEnd) {
                const size_t length = end - m_nCur;
                line = std::string_view(base + m_nCur, length && base[end - 1] == '\r' ? length - 1 : length);
                m_nCur = end + 1;
                return true;
            }
            if (m_bAtEnd) {
                if (m_nCur == m_nEnd)
                    return false;
                // A last line without its break keeps a CR it ends with.
                line = std::string_view(base + m_nCur, m_nEnd - m_nCur);
                m_nCur = m_nEnd;
                return true;
            }
            searched = m_nEnd - m_nCur;
            Refill();
        }
    }

    // The next line holding c; false at the end of the data.
    bool NextHolding(char c, std::string_view& line)
    {
        for (;;) {
            const char* const base = m_buffer.get();
            const char* const from = base + m_nCur;
            const void* found = m_nCur < m_nEnd ? std::memchr(from, c, m_nEnd - m_nCur) : nullptr;
            if (found) {
                const size_t at = static_cast<size_t>(static_cast<const char*>(found) - from);
                const void* newline = at ? memrchr(from, '\n', at) : nullptr;
                if (newline)
                    m_nCur = static_cast<size_t>(static_cast<const char*>(newline) - base) + 1;
                return Next(line);
            }
            if (m_bAtEnd) {
                m_nCur = m_nEnd;
                return false;
            }
            // Only the unfinished last line is kept for the next block.
            const void* newline = m_nCur < m_nEnd ? memrchr(from, '\n', m_nEnd - m_nCur) : nullptr;
            if (newline)
                m_nCur = static_cast<size_t>(static_cast<const char*>(newline) - base) + 1;
            Refill();
        }
    }

private:
    static constexpr size_t kBlock = 128 * 1024;
    // Bytes past the buffer's end that may be read, never used: the scans of a line read it sixteen at a time.
    static constexpr size_t kSlack = 16;
    static constexpr char kCtrlZ = 0x1A;

    // The first c in [from, to) of base, or to. Lines are short: sixteen bytes at a time inline, without a call.
    static size_t Find(const char* base, size_t from, size_t to, char c)
    {
#ifdef __SSE2__
        const __m128i wanted = _mm_set1_epi8(c);
        for (; from + 16 <= to; from += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + from));
            const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)));
            if (hits)
                return from + static_cast<size_t>(__builtin_ctz(hits));
        }
#endif
        const void* found = from < to ? std::memchr(base + from, c, to - from) : nullptr;
        return found ? static_cast<size_t>(static_cast<const char*>(found) - base) : to;
    }

    // Moves the unread bytes to the front and reads as much as fits after them, growing the buffer when they take
    // more than half of it (doubling: a long line grows in few steps). A read that gives less than asked met the
    // end of the file, as a Ctrl-Z in the bytes read ends the data.
    void Refill()
    {
        const size_t kept = m_nEnd - m_nCur;
        if (!m_buffer || kept > m_nSize / 2) {
            const size_t size = std::max(kept + kBlock, 2 * m_nSize);
            auto grown = std::make_unique_for_overwrite<char[]>(size + kSlack);
            std::memset(grown.get() + size, 0, kSlack);
            if (kept)
                std::memcpy(grown.get(), m_buffer.get() + m_nCur, kept);
            m_buffer = std::move(grown);
            m_nSize = size;
        } else if (kept && m_nCur) {
            std::memmove(m_buffer.get(), m_buffer.get() + m_nCur, kept);
        }
        m_nCur = 0;
        m_nEnd = kept;
        const auto wanted = static_cast<UINT>(m_nSize - kept);
        const UINT got = m_file.Read(m_buffer.get() + kept, wanted);
        const void* stop = got ? std::memchr(m_buffer.get() + kept, kCtrlZ, got) : nullptr;
        m_nEnd = stop ? static_cast<size_t>(static_cast<const char*>(stop) - m_buffer.get()) : kept + got;
        if (stop || got < wanted)
            m_bAtEnd = true;
    }

    static thread_local std::unique_ptr<char[]> t_spare; // of kBlock bytes and the slack

    CFile m_file;
    std::unique_ptr<char[]> m_buffer;
    size_t m_nSize = 0;
    size_t m_nCur = 0;
    size_t m_nEnd = 0;
    bool m_bAtEnd = false;
};

thread_local std::unique_ptr<char[]> CTextLines::t_spare;

// TrimToken of the text before an entry's '=': a plain word (no quote, '$' or ';' in it) is the text itself, found
// without building it; any other goes through TrimToken into scratch.
std::string_view KeyToken(std::string_view text, std::string& scratch)
{
    size_t start = 0;
    while (start < text.size() && eds::IsSpaceOrTab(text[start]))
        ++start;
    size_t end = start;
    bool plain = true;
    for (; end < text.size() && !eds::IsSpaceOrTab(text[end]); ++end)
        plain &= text[end] != '"' && text[end] != '$' && text[end] != ';';
    if (plain)
        return text.substr(start, end - start);
    scratch = eds::TrimToken(text);
    return scratch;
}

// What a pass does with a line that opens an entry.
enum class Opening { kNothing, kEntry, kStopPass };

// The last character StripBlanks keeps of text, or '\0' when it keeps none: enough to follow an entry's lines
// without gathering them. Blanks after the last quote are dropped unless that quote is left open.
char LastStripped(std::string_view text)
{
    text = text.substr(0, text.find('$'));
    if (std::count(text.begin(), text.end(), '"') % 2 != 0)
        return text.back();
    size_t end = text.size();
    while (end && eds::IsSpaceOrTab(text[end - 1]))
        --end;
    return end ? text[end - 1] : '\0';
}

// One pass over a section of the file: the line rules common to the three passes. open(key) answers for each line
// with '=' while no entry is open; complete(text) gets each entry opened that ends with its ';' (its text, gathered
// only when kGather). FALSE when the file cannot be opened (after the file-error box unless silent).
template <bool kGather, class Open, class Complete>
BOOL ReadSection(const CString& path, std::string_view header, bool silent, Open open, Complete complete)
{
    CTextLines lines;
    CFileException error;
    if (!lines.Open(path, &error)) {
        if (!silent)
            CEdsErrorScope::ReportFileError(error);
        return FALSE;
    }
    std::string_view raw;
    // Before the section only its header counts; only a line holding '[' can strip to it.
    do {
        if (!lines.NextHolding('[', raw))
            return TRUE;
    } while (eds::StripBlanks(raw) != header);
    bool entryOpen = false;
    // Gathered apart from CString: an entry without its ';' may run on for the rest of the file.
    std::string text;
    std::string key;
    char last = '\0'; // the entry text's last character, '\0' while it is empty
    while (lines.Next(raw)) {
        size_t first = 0;
        while (first < raw.size() && eds::IsSpaceOrTab(raw[first]))
            ++first;
        // Empty lines and comments are passed over; an all-blank line is neither.
        if (raw.empty() || (first < raw.size() && raw[first] == '$'))
            continue;
        // Any other header ends the section, one the reader knows or not; its own header does not. A line strips
        // to a header only when its first character after the blanks is the '['.
        if (first < raw.size() && raw[first] == '[') {
            const std::string stripped = eds::StripBlanks(raw);
            if (stripped != header && eds::IsSectionHeader(stripped))
                break;
        }
        if (!entryOpen) {
            const size_t equals = raw.find('=');
            if (equals == std::string_view::npos)
                continue;
            const Opening opening = open(KeyToken(raw.substr(0, equals), key));
            if (opening == Opening::kStopPass)
                break;
            if (opening == Opening::kNothing)
                continue;
            entryOpen = true;
            if constexpr (kGather) {
                text.clear();
                AppendStripped(raw.substr(equals + 1), text);
                last = text.empty() ? '\0' : text.back();
            } else {
                last = LastStripped(raw.substr(equals + 1));
            }
        } else {
            // A continuation line counts only when it ends a field or the entry; any other is dropped.
            const std::string_view rest = raw.substr(first); // leading blanks are dropped all the same
            if constexpr (kGather) {
                const size_t before = text.size();
                AppendStripped(rest, text);
                if (text.size() == before || (text.back() != ',' && text.back() != ';')) {
                    text.resize(before);
                    continue;
                }
                last = text.back();
            } else {
                const char end = LastStripped(rest);
                if (end != ',' && end != ';')
                    continue;
                last = end;
            }
        }
        if (last == ';') {
            entryOpen = false;
            complete(std::string_view(text));
        }
    }
    return TRUE;
}

} // namespace

CString CParamTableReader::StripParamPrefix(CString line) { return ToCString(StripPrefix(View(line))); }

CString CParamTableReader::GetParamField(CString entry, int n) { return ToCString(CEntryFields(View(entry))[n]); }

CString CParamTableReader::GetEdsPath() const { return CEdsReader().GetAppDir() + _T("\\EDS\\") + m_strEdsFile; }

void (*CParamTableReader::s_pfnBetweenPasses)() = nullptr;

CParamTableReader::ReadResult CParamTableReader::ReadParamTable(const CNodeConfig& node)
{
    if (!ReadGroups())
        return kReadNoFile;
    if (s_pfnBetweenPasses != nullptr)
        s_pfnBetweenPasses();
    if (!ReadParams(node) || !ReadEnumPars())
        return kReadFailed;
    return kReadDone;
}

BOOL CParamTableReader::ReadGroups()
{
    m_groups.clear();
    // The key is not read: the k-th entry is group k, whatever it is called.
    return ReadSection<true>(
        GetEdsPath(), "[Groups]", true, [](std::string_view) { return Opening::kEntry; },
        [this](std::string_view text) {
            const CEntryFields fields(text);
            CParamGroup group;
            group.m_strName = ToCString(eds::TrimToken(fields[1]));
            group.m_strMembers = ToCString(fields.After(2));
            m_groups.push_back(group);
        });
}

BOOL CParamTableReader::ReadParams(const CNodeConfig& node)
{
    m_nParamCount = 0;
    m_paramTable.ClearFlags();
    int index = -1; // the open entry's, -1 while it is one the table cannot hold
    CEntryFields fields;
    CString units;
    const auto open = [&](std::string_view key) {
        const std::string_view number = StripPrefix(key);
        if (number.empty())
            return Opening::kNothing;
        const int n = eds::ParseNumber(number);
        // A number the table cannot hold is read past: its lines are no one else's entry.
        index = CEdsParamTable::IsIndex(n - 1) ? n - 1 : -1;
        if (index < 0)
            return Opening::kEntry;
        m_nParamCount = n;
        CEdsParamEntry& entry = m_paramTable[index];
        entry.Reset();
        entry.m_bPresent = 1;
        return Opening::kEntry;
    };
    const auto complete = [&](std::string_view text) {
        if (index < 0)
            return;
        CEdsParamEntry& entry = m_paramTable[index];
        // The reader's rules read the text without its ';'s: a complete entry ends with one, rarely holds another.
        // Without another, the commas outside quotes the numbers are found by are the field separators too.
        const std::string_view body = text.substr(0, text.size() - 1);
        const bool inner = body.find(';') != std::string_view::npos;
        const std::string plain = inner ? WithoutChar(body, ';') : std::string();
        const CParamNumbers numbers(inner ? std::string_view(plain) : body);
        if (inner)
            fields.Split(text, kLastFieldRead);
        const auto field = [&](int n) { return inner ? fields[n] : numbers.EntryField(n); };
        const auto number = [&](int n) { return eds::ParseNumber(field(n)); };
        entry.m_strLinkPath = ToCString(field(3));
        entry.m_nDescriptor = static_cast<DWORD>(numbers.Descriptor());
        entry.m_bReadOnly = (entry.m_nDescriptor & CEdsParamEntry::kDescReadOnly) ? 1 : 0;
        entry.m_nDataType = static_cast<WORD>(number(5));
        entry.m_nDataSize = static_cast<WORD>(number(6));
        // Most parameters of a file share a few units: one text shared by entries in a row that have the same.
        const std::string unitText = WithoutChar(field(8), '"');
        if (View(units) != unitText)
            units = ToCString(unitText);
        entry.m_strUnits = units;
        entry.m_strHelp = TokenText(field(9));
        entry.m_nMinimum = number(10);
        entry.m_nMaximum = number(11);
        entry.m_nDefault = number(12);
        numbers.Scaling(entry.m_nMultiplier, entry.m_nDivisor, entry.m_nBase, entry.m_nOffset);
        entry.m_nDecimals = static_cast<BYTE>(numbers.Decimals());
        // A value the node holds is shown whatever its name; a slot stored without one (Paste carries values only)
        // takes the file's name.
        if (node.HoldsParamValue(index)) {
            const CNodeParamValue& value = node.m_params[index];
            entry.m_strName = value.m_strText.IsEmpty() ? TokenText(field(7)) : value.m_strText;
            entry.m_nValue = value.m_nValue;
        } else {
            entry.m_strName = TokenText(field(7));
            entry.m_nValue = entry.m_nDefault;
        }
    };
    return ReadSection<true>(GetEdsPath(), "[Params]", false, open, complete);
}

BOOL CParamTableReader::ReadEnumPars()
{
    const auto open = [this](std::string_view key) {
        const std::string_view number = StripPrefix(key);
        if (number.empty())
            return Opening::kNothing;
        const int n = eds::ParseNumber(number);
        if (n == 0) {
            AfxMessageBox(IDS_READ_EDS_FAILED);
            return Opening::kStopPass;
        }
        // Any parameter [Params] declared, whatever order the file lists them in.
        if (CEdsParamTable::IsIndex(n - 1) && m_paramTable[n - 1].m_bPresent)
            m_paramTable[n - 1].m_bHasEnum = 1;
        return Opening::kEntry;
    };
    return ReadSection<false>(GetEdsPath(), "[EnumPar]", false, open, [](std::string_view) {});
}
