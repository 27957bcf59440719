#include "model/ProjectFileReader.h"

#include "model/ProjectFileRecords.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Windows outlive their reader where records keep bytes of them. Those of the full size that are given back are kept
// for the next read, up to a bound, so that a project opened again reuses memory the process already has instead of
// taking fresh pages from the system, which it clears, for every open. Made once and never destroyed: records may
// give a window back while the program ends.
class WindowPool {
public:
    static constexpr size_t kMostKept = 64; // about 85 MB: the windows of a project of 20 filled networks

    // A window of at least size bytes: one given back where it is of the full size or near it (a file's last
    // window, which would otherwise take fresh pages of the system on every open), else one of its own size.
    static std::shared_ptr<BYTE[]> Take(size_t size, size_t fullSize)
    {
        if (size > fullSize || size < fullSize / 4)
            return std::make_shared_for_overwrite<BYTE[]>(size);
        size = fullSize;
        WindowPool& pool = The();
        BYTE* bytes = nullptr;
        {
            std::lock_guard lock(pool.m_lock);
            if (!pool.m_kept.empty()) {
                bytes = pool.m_kept.back();
                pool.m_kept.pop_back();
            }
        }
        if (!bytes)
            bytes = new BYTE[size];
        return std::shared_ptr<BYTE[]>(bytes, [](BYTE* given) { The().Give(given); });
    }

private:
    WindowPool() { m_kept.reserve(kMostKept); }
    static WindowPool& The()
    {
        static WindowPool* const pool = new WindowPool;
        return *pool;
    }
    void Give(BYTE* bytes)
    {
        {
            std::lock_guard lock(m_lock);
            if (m_kept.size() < kMostKept) {
                m_kept.push_back(bytes);
                return;
            }
        }
        delete[] bytes;
    }

    std::mutex m_lock;
    std::vector<BYTE*> m_kept;
};

} // namespace

CProjectFileReader::CProjectFileReader(CArchive& ar)
    : m_pAr(&ar)
    , m_nLeft(ar.GetBytesLeft())
    , m_nUnpulled(m_nLeft)
    , m_texts(m_ownTexts)
{
}

// The bytes are the window, which is never refilled: every take is counted first against the bytes there are.
CProjectFileReader::CProjectFileReader(const BYTE* bytes, size_t size, CProjectTextTable& texts)
    : m_pAr(nullptr)
    , m_nLeft(size)
    , m_nUnpulled(0)
    , m_pCur(const_cast<BYTE*>(bytes))
    , m_pEnd(m_pCur + size)
    , m_texts(texts)
{
}

void CProjectFileReader::Refill(UINT nBytes)
{
    if (!m_pAr)
        ThrowEndOfFile();
    const size_t unread = static_cast<size_t>(m_pEnd - m_pCur);
    if (!m_window || m_window.use_count() > 1) {
        // Records keep bytes of the window they were read from, which is then never written again: the unread
        // bytes move to a new one. A file that fits in a piece and the most a peek looks ahead is held whole, and
        // the last window of a file is filled with no more than is left of it. Not cleared: every byte is written
        // before it is read, but for the tail a hash may read past a text.
        m_nWindow = static_cast<size_t>(std::min<ULONGLONG>(unread + m_nUnpulled, kPiece + kMaxPeek));
        std::shared_ptr<BYTE[]> window = WindowPool::Take(m_nWindow + kOverRead, kPiece + kMaxPeek + kOverRead);
        std::memset(window.get() + m_nWindow, 0, kOverRead);
        if (unread != 0)
            std::memcpy(window.get(), m_pCur, unread);
        m_window = std::move(window);
    } else {
        std::memmove(m_window.get(), m_pCur, unread);
    }
    m_pCur = m_window.get();
    m_pEnd = m_pCur + unread;
    while (static_cast<size_t>(m_pEnd - m_pCur) < nBytes) {
        const size_t room = m_nWindow - static_cast<size_t>(m_pEnd - m_pCur);
        const UINT want = static_cast<UINT>(std::min<ULONGLONG>({ m_nUnpulled, kPiece, room }));
        const UINT got = want == 0 ? 0 : m_pAr->Read(m_pEnd, want);
        if (got == 0) // the file ended before the count it had at the start
            ThrowEndOfFile();
        m_nUnpulled -= std::min<ULONGLONG>(got, m_nUnpulled);
        m_pEnd += got;
    }
}

void CProjectFileReader::CopyOut(BYTE* out, size_t length)
{
    const size_t buffered = std::min(length, static_cast<size_t>(m_pEnd - m_pCur));
    if (buffered != 0)
        std::memcpy(out, m_pCur, buffered);
    m_pCur += buffered;
    out += buffered;
    length -= buffered;
    while (length > kMaxTake) { // straight from the archive
        const UINT want = static_cast<UINT>(std::min<size_t>(length, 1u << 30));
        const UINT got = m_pAr ? m_pAr->Read(out, want) : 0;
        if (got == 0)
            ThrowEndOfFile();
        m_nUnpulled -= std::min<ULONGLONG>(got, m_nUnpulled);
        out += got;
        length -= got;
    }
    if (length != 0)
        std::memcpy(out, Take(static_cast<UINT>(length)), length);
}

bool CProjectFileReader::SkipZeros(UINT nBytes) { return SkipZeroRuns(nBytes, 1) == 1; }

int CProjectFileReader::SkipZeroRuns(UINT nBytes, int nRuns)
{
    if (nBytes == 0 || nRuns <= 0)
        return 0;
    // Only runs that are whole in the file and within a take are looked at.
    const ULONGLONG reach = std::min<ULONGLONG>({ ULONGLONG { nBytes } * static_cast<ULONGLONG>(nRuns), m_nLeft,
        ULONGLONG { kMaxTake } });
    const size_t size = static_cast<size_t>(reach - reach % nBytes);
    if (size == 0)
        return 0;
    if (size > static_cast<size_t>(m_pEnd - m_pCur))
        Refill(static_cast<UINT>(size));
    const size_t runs = projectfile::LeadingZeroBytes(m_pCur, size) / nBytes;
    m_pCur += runs * nBytes;
    m_nLeft -= runs * nBytes;
    return static_cast<int>(runs);
}

const CString& CProjectFileReader::FileName() const
{
    static const CString none;
    return m_pAr ? m_pAr->m_strFileName : none;
}

void CProjectFileReader::ThrowInvalid() const
{
    AfxThrowArchiveException(CArchiveException::genericException, FileName());
}

// Counted here rather than asked of the file, which would cost two system calls for every count of a module.
void CProjectFileReader::ThrowEndOfFile() const
{
    AfxThrowArchiveException(CArchiveException::endOfFile, FileName());
}

DWORD CProjectFileReader::ReadStamp()
{
    const DWORD stamp = ReadDword();
    if (CProjectFileLayout::IsDamagedStamp(stamp))
        ThrowInvalid();
    SetStamp(stamp);
    return stamp;
}

CString CProjectFileReader::ReadText(BYTE lengthByte)
{
    DWORD length = lengthByte;
    if (length == 0xFF) {
        length = ReadWord();
        if (length == 0xFFFE) // the marker of a string of 2-byte characters, which this format never holds
            ThrowInvalid();
        if (length == 0xFFFF)
            length = ReadDword();
    }
    if (length == 0)
        return CString();
    Need(length); // before the string is made, so a damaged length cannot ask for gigabytes
    if (length <= CProjectTextTable::kMaxCachedText)
        return m_texts.Shared(Take(length), length); // the window has kOverRead bytes to spare after the text
    if (length >= static_cast<DWORD>(INT_MAX))
        ThrowInvalid();
    CString text;
    CopyOut(reinterpret_cast<BYTE*>(text.GetBufferSetLength(static_cast<int>(length))), length);
    text.ReleaseBuffer(static_cast<int>(length));
    return text;
}

void CProjectFileReader::ReadStringInto(CString& text)
{
    const BYTE lengthByte = ReadByte();
    if (lengthByte != 0 && lengthByte != 0xFF && text.GetLength() == lengthByte && Peek(lengthByte)
        && std::memcmp(m_pCur, static_cast<LPCTSTR>(text), lengthByte) == 0) {
        Need(lengthByte);
        Take(lengthByte);
        return;
    }
    text = lengthByte == 0 ? CString() : ReadText(lengthByte);
}

void CProjectFileReader::AssignTextAt(BYTE lengthByte, int place, CString& text)
{
    if (lengthByte == 0xFF) {
        text = ReadText(lengthByte);
        return;
    }
    Need(lengthByte);
    // The window has kOverRead bytes to spare after the text.
    m_texts.AssignAt(Take(lengthByte), lengthByte, place, text);
}

bool CProjectFileReader::Peek(size_t nBytes)
{
    if (nBytes > m_nLeft)
        return false;
    if (nBytes > static_cast<size_t>(m_pEnd - m_pCur))
        Refill(static_cast<UINT>(nBytes));
    return true;
}

// A value's text at one place often has the same length in every node of a project: the lengths the last node
// measured had are tried first. Each is looked for where the ones before it put it, so no look waits for the one
// before it, as it does in a walk; the walk takes over from the first that differs.
size_t CProjectFileReader::MeasureStoredParamValues()
{
    constexpr int kCount = CNodeParamValues::kStoredCount;
    int i = 0;
    size_t at = 0;
    if (m_nLastParamBytes != 0 && Peek(m_nLastParamBytes)) {
        const BYTE* p = m_pCur;
        if (m_nLastParamLength >= 0) {
            // One length for all: the length bytes stand a stride apart, four looked at a step without a branch.
            static_assert(kCount % 4 == 0);
            const BYTE length = static_cast<BYTE>(m_nLastParamLength);
            const size_t step = 5 + size_t { length };
            unsigned differ = 0;
            for (const BYTE* q = p + 4; q < p + m_nLastParamBytes; q += 4 * step)
                differ |= (q[0] ^ length) | (q[step] ^ length) | (q[2 * step] ^ length) | (q[3 * step] ^ length);
            if (differ == 0)
                return m_nLastParamBytes;
        }
        for (; i < kCount && p[at + 4] == m_lastParamLengths[i]; ++i)
            at += 5 + size_t { m_lastParamLengths[i] };
        if (i == kCount)
            return at;
    }
    m_nLastParamBytes = 0; // the lengths are being replaced
    // Bytes known to be in the file and the window: a peek is needed only past them.
    size_t seen = static_cast<size_t>(std::min<ULONGLONG>(m_nLeft, static_cast<size_t>(m_pEnd - m_pCur)));
    for (; i < kCount; ++i) {
        if (at + 5 > seen) {
            if (!Peek(at + 5))
                return 0;
            seen = static_cast<size_t>(std::min<ULONGLONG>(m_nLeft, static_cast<size_t>(m_pEnd - m_pCur)));
        }
        const BYTE lengthByte = m_pCur[at + 4];
        if (lengthByte == 0xFF) // a longer length, which the records read (and write back) by themselves
            return 0;
        m_lastParamLengths[i] = lengthByte;
        at += 5 + size_t { lengthByte };
    }
    if (!Peek(at))
        return 0;
    const BYTE first = m_lastParamLengths[0];
    const bool one
        = std::all_of(m_lastParamLengths, m_lastParamLengths + kCount, [first](BYTE b) { return b == first; });
    m_nLastParamLength = one ? first : -1;
    m_nLastParamBytes = at;
    return at;
}

template <class Array>
void CProjectFileReader::KeepNextBytes(Array& records, size_t size)
{
    Need(size);
    const BYTE* const taken = Take(static_cast<UINT>(size));
    std::shared_ptr<const BYTE[]> bytes;
    if (m_window) {
        // The records share the window, which has kOverRead readable bytes after anything in it.
        bytes = std::shared_ptr<const BYTE[]>(m_window, taken);
    } else {
        // Not cleared: every byte is written.
        std::shared_ptr<BYTE[]> copy = std::make_shared_for_overwrite<BYTE[]>(size + kOverRead);
        std::memcpy(copy.get(), taken, size);
        std::memset(copy.get() + size, 0, kOverRead);
        bytes = std::move(copy);
    }
    if (!m_keptTexts)
        m_keptTexts = std::make_shared<CProjectTextTable>();
    auto& recent = m_keptRecent[kKeptKind<Array>];
    std::move_backward(recent, recent + kKeptRecent - 1, recent + kKeptRecent);
    recent[0] = { bytes, size };
    records.KeepFileBytes(std::move(bytes), size, m_keptTexts);
}

// A block that passed, read again, passes again: whatever the walk looks at lies within the block (a count, say, is
// of elements that are all in it), and nothing else is looked at.
template <class Array>
bool CProjectFileReader::KeepRepeatedBytes(Array& records)
{
    auto& recent = m_keptRecent[kKeptKind<Array>];
    for (int i = 0; i < kKeptRecent && recent[i].bytes; ++i) {
        const size_t size = recent[i].size;
        if (!Peek(size) || std::memcmp(m_pCur, recent[i].bytes.get(), size) != 0)
            continue;
        Need(size);
        Take(static_cast<UINT>(size));
        std::rotate(recent, recent + i, recent + i + 1);
        records.KeepFileBytes(recent[0].bytes, size, m_keptTexts);
        return true;
    }
    return false;
}

void CProjectFileReader::ReadStoredParamValues(CNodeParamValues& params)
{
    constexpr int kBlock = CNodeParamValues::kBlockSize;
    constexpr size_t kLeast = CNodeParamValues::kLeastStoredBytes;
    static_assert(kLeast <= kMaxTake);
    if (params.IsNew()) {
        // Values that are all (0, "") leave the array as it is.
        if (SkipZeros(static_cast<UINT>(kLeast)) || KeepRepeatedBytes(params))
            return;
        if (const size_t size = MeasureStoredParamValues()) {
            KeepNextBytes(params, size);
            return;
        }
    }
    for (int first = 0; first < CNodeParamValues::kStoredCount; first += kBlock) {
        // A block of them read where no storage is leaves it so.
        if (!params.HasStorage(first) && SkipZeros(kBlock * 5))
            continue;
        for (int i = first; i < first + kBlock; ++i) {
            // The value and the text's length byte in one step.
            Need(5);
            const BYTE* p = Take(5);
            int nValue;
            std::memcpy(&nValue, p, sizeof nValue);
            const BYTE lengthByte = p[4];
            if (lengthByte == 0 && nValue == 0 && !params.HasStorage(i))
                continue;
            CNodeParamValue& value = params[i];
            value.m_nValue = nValue;
            AssignTextAt(lengthByte, i, value.m_strText);
        }
        projectfile::MarkUncountedTexts(params, &CNodeParamValue::m_strText, first, kBlock);
    }
}

// Walks the bytes ahead of the reader by the record lists, into records of its own that are used over and over,
// without taking any: the bytes pass where the reader would read them (so that a damaged file fails in the reader,
// as it always did) and the writer would put down the records read from them byte for byte. Whatever does not pass
// ends the walk; so do bytes past what the window can show (kMaxPeek).
class CProjectFileReader::AsWrittenCheck {
public:
    struct Refused {};
    static constexpr bool kChecksOnly = true;

    explicit AsWrittenCheck(CProjectFileReader& reader)
        : m_reader(reader)
    {
        Seen(0);
    }
    size_t Size() const { return static_cast<size_t>(m_p - m_reader.m_pCur); }
    // Whether a slot was anything but a run of zero bytes.
    bool AnyRecord() const { return m_bAnyRecord; }

    template <class... F, class... M>
    void Fields(projectfile::Fields<F...>, M&&... members)
    {
        if constexpr (sizeof...(F) > 1 && (kFlat<F, M> && ...)) {
            FlatRecord record(*this, projectfile::Fields<F...>::kLeastBytes);
            (CheckField<F>(record, std::forward<M>(members)), ...);
        } else {
            (CheckField<F>(*this, std::forward<M>(members)), ...);
        }
    }
    template <class F, class M>
    [[gnu::always_inline]] void Field(M&& member)
    {
        CheckField<F>(*this, std::forward<M>(member));
    }
    template <class F>
    [[gnu::always_inline]] typename projectfile::Field<F>::Value Value()
    {
        return Decode<F>(Next(sizeof(typename projectfile::Field<F>::Value)));
    }
    // As the reader's, against the bytes the file holds after the count.
    [[gnu::always_inline]] int ReadCount(ULONGLONG nMinElementBytes)
    {
        const int count = Value<int>();
        Require(count >= 0 && static_cast<ULONGLONG>(count) * nMinElementBytes <= m_reader.m_nLeft - Size());
        return count;
    }
    void ReadRaw(void* buffer, UINT length) { std::memcpy(buffer, Next(length), length); }
    // n texts one after another, read into nothing. Runs of empty ones are passed eight length bytes at a time.
    void Texts(int n)
    {
        // Eight at a time where even eight of the longest one-byte length lie within what is seen: eight empty ones
        // are one look, others a walk that only follows their lengths, with no bound to test, and a longer length
        // form among them refuses the run.
        constexpr int kGroup = 8;
        while (n >= kGroup && static_cast<size_t>(m_pSeenEnd - m_p) >= kGroup * 256) {
            std::uint64_t lengths;
            std::memcpy(&lengths, m_p, sizeof lengths);
            if (lengths == 0) {
                m_p += kGroup;
                n -= kGroup;
                continue;
            }
            const BYTE* p = m_p;
            bool longForm = false;
            for (int i = 0; i < kGroup; ++i) {
                const BYTE length = *p;
                longForm |= length == 0xFF;
                p += 1 + size_t { length };
            }
            if (longForm)
                ThrowInvalid();
            m_p = p;
            n -= kGroup;
        }
        while (n > 0) {
            if (n >= 8 && m_pSeenEnd - m_p >= 8) {
                std::uint64_t lengths;
                std::memcpy(&lengths, m_p, sizeof lengths);
                if (lengths == 0) {
                    m_p += 8;
                    n -= 8;
                    continue;
                }
                if constexpr (std::endian::native == std::endian::little) {
                    // The empty texts before the first that is not (its length byte is the lowest byte not 0).
                    const int empty = std::countr_zero(lengths) / 8;
                    m_p += empty;
                    n -= empty;
                }
            }
            Text();
            --n;
        }
    }
    // As the reader's, over the bytes in the file and within the window's reach.
    int SkipZeroRuns(UINT nBytes, int nRuns)
    {
        const size_t at = Size();
        size_t size = std::min<size_t>(size_t { nBytes } * static_cast<size_t>(std::max(nRuns, 0)),
            static_cast<size_t>(std::min<ULONGLONG>(m_reader.m_nLeft - at, kMaxPeek - std::min(at, kMaxPeek))));
        size -= nBytes == 0 ? size : size % nBytes;
        if (size == 0 || (size > static_cast<size_t>(m_pSeenEnd - m_p) && !See(size)))
            return 0;
        const int runs = static_cast<int>(projectfile::LeadingZeroBytes(m_p, size) / nBytes);
        m_p += static_cast<size_t>(runs) * nBytes;
        m_bAnyRecord |= runs < nRuns;
        return runs;
    }
    [[noreturn]] void ThrowInvalid() const { throw Refused {}; }
    [[gnu::always_inline]] void Require(bool pass) const
    {
        if (!pass)
            ThrowInvalid();
    }

private:
    // A field of a size of its own whose member takes it as it is, or whose form looks at its bytes alone; or a text.
    template <class F, class M>
    static constexpr bool kFlat = [] {
        using Value = typename projectfile::Field<F>::Value;
        using Member = std::remove_cvref_t<M>;
        if constexpr (std::is_same_v<F, projectfile::Count>)
            return false;
        else if constexpr (requires { Member::kFieldBytesOnly; })
            return sizeof(Value) == projectfile::Field<F>::kLeastBytes;
        else if constexpr (requires(Member& member, AsWrittenCheck& check) { member.template Check<F>(check); }
            || requires(Member& member, AsWrittenCheck& check) { member.template Read<F>(check); })
            return false;
        else
            return std::is_same_v<F, projectfile::Text> || sizeof(Value) == projectfile::Field<F>::kLeastBytes;
    }();

    // A record of flat fields: its least bytes are bounded in one step, and each text's characters in one more,
    // rather than every field on its own.
    class FlatRecord {
    public:
        static constexpr bool kChecksOnly = true;
        [[gnu::always_inline]] FlatRecord(AsWrittenCheck& check, size_t least)
            : m_check(check)
            , m_p(check.Next(least))
            , m_end(m_p + least)
        {
        }
        template <class F>
        [[gnu::always_inline]] typename projectfile::Field<F>::Value Value()
        {
            return Decode<F>(Next(sizeof(typename projectfile::Field<F>::Value)));
        }
        template <class F, class M>
        void Field(M&& member)
        {
            CheckField<F>(*this, std::forward<M>(member));
        }
        void Require(bool pass) const { m_check.Require(pass); }
        [[noreturn]] void ThrowInvalid() const { m_check.ThrowInvalid(); }
        // Within the least bytes.
        [[gnu::always_inline]] const BYTE* Next(size_t n)
        {
            const BYTE* p = m_p;
            m_p += n;
            return p;
        }
        // The characters stand between the length byte and the rest of the least bytes, which the check has passed:
        // as many bytes after those are bounded (the window may move for them).
        [[gnu::always_inline]] void Text()
        {
            const BYTE length = *Next(1);
            if (length == 0xFF)
                ThrowInvalid();
            if (length == 0)
                return;
            const size_t rest = static_cast<size_t>(m_end - m_p);
            const BYTE* const after = m_check.Next(length);
            m_p = after - rest + length;
            m_end = after + length;
        }

    private:
        AsWrittenCheck& m_check;
        const BYTE* m_p;   // the next byte of the record
        const BYTE* m_end; // the end of the bytes bounded so far
    };

    template <class F>
    [[gnu::always_inline]] static typename projectfile::Field<F>::Value Decode(const BYTE* p)
    {
        using Value = typename projectfile::Field<F>::Value;
        static_assert(sizeof(Value) == projectfile::Field<F>::kLeastBytes);
        Value value;
        std::memcpy(&value, p, sizeof(Value));
        return value;
    }

    // A field through c: this check, or a flat record of it.
    template <class F, class C, class M>
    [[gnu::always_inline]] static void CheckField(C& c, M&& member)
    {
        using Value = typename projectfile::Field<F>::Value;
        using Member = std::remove_cvref_t<M>;
        if constexpr (requires { member.template Check<F>(c); }) {
            member.template Check<F>(c);
        } else if constexpr (requires { member.template Read<F>(c); }) {
            member.template Read<F>(c);
        } else if constexpr (std::is_same_v<F, projectfile::Text>) {
            c.Text();
        } else if constexpr (std::is_array_v<Value>) {
            // Every value as it is. Kept where a record reads it back (a description's counts).
            static_assert(std::is_array_v<Member> && sizeof(Member) == sizeof(Value));
            const BYTE* p = c.Next(sizeof(Value));
            if constexpr (!std::is_const_v<std::remove_reference_t<M>>)
                std::memcpy(member, p, sizeof(Value));
        } else {
            static_assert(!std::is_same_v<F, projectfile::Count>, "a count is read with the elements it counts");
            const Value value = c.template Value<F>();
            c.Require(static_cast<Value>(static_cast<Member>(value)) == value);
        }
    }

    // A text of a one-byte length: the longer length forms are written only for longer texts.
    [[gnu::always_inline]] void Text()
    {
        const BYTE length = *Next(1);
        if (length == 0xFF)
            ThrowInvalid();
        Next(length);
    }
    // The next n bytes, which stay where they are until the next call.
    [[gnu::always_inline]] const BYTE* Next(size_t n)
    {
        if (n > static_cast<size_t>(m_pSeenEnd - m_p) && !See(n)) [[unlikely]]
            ThrowInvalid();
        const BYTE* p = m_p;
        m_p += n;
        return p;
    }
    // Whether the n bytes after m_p are in the file and within the window's reach; they are then seen.
    [[gnu::noinline]] bool See(size_t n)
    {
        const size_t at = Size();
        if (at + n > kMaxPeek || !m_reader.Peek(at + n))
            return false;
        Seen(at);
        return true;
    }
    // The window may have moved: m_p goes with it.
    void Seen(size_t at)
    {
        m_p = m_reader.m_pCur + at;
        m_pSeenEnd = m_reader.m_pCur
            + std::min<size_t>(static_cast<size_t>(m_reader.m_pEnd - m_reader.m_pCur),
                static_cast<size_t>(std::min<ULONGLONG>(m_reader.m_nLeft, kMaxPeek)));
    }

    CProjectFileReader& m_reader;
    const BYTE* m_p = nullptr;        // the next byte to look at, in the window
    const BYTE* m_pSeenEnd = nullptr; // the end of the bytes of the window that are in the file and within reach
    bool m_bAnyRecord = false;
};

namespace {

// The slots a check walks: every one without storage, each read into the same record.
struct CheckedSlots {
    static constexpr int size() { return CStationModules::size(); }
    bool HasStorage(int) const { return false; }
    CIoModuleRecord& operator[](int) { return record; }
    CIoModuleRecord record;
};

} // namespace

void CProjectFileReader::ReadModuleSlots(CStationModules& modules)
{
    if (modules.IsNew()) {
        if (KeepRepeatedBytes(modules))
            return;
        AsWrittenCheck check(*this);
        bool passed = true;
        try {
            CheckedSlots slots;
            projectfile::ModuleSlots(check, slots);
        } catch (const AsWrittenCheck::Refused&) {
            passed = false;
        }
        if (passed && !check.AnyRecord()) {
            // Every slot empty: the array stays as it is.
            Need(check.Size());
            Take(static_cast<UINT>(check.Size()));
            return;
        }
        if (passed) {
            KeepNextBytes(modules, check.Size());
            return;
        }
    }
    projectfile::ModuleSlots(*this, modules);
}

void CStationModules::MakeRecords(Array& records, const BYTE* bytes, size_t size, CProjectTextTable& texts)
{
    CProjectFileReader reader(bytes, size, texts);
    projectfile::ModuleSlots(reader, records);
    // Stations are made in the order they are first used, not in the file's: a text a station repeats was made
    // lasting at its second read, and its first read takes that string too, so that a description block whose texts
    // all repeat is freed without being read whichever station was made first.
    records.ForEachStored([&texts](CIoModuleRecord& module) {
        for (CModuleIoDescription& description : module.ioDescriptions)
            for (auto* entries : { &description.inputs, &description.outputs }) {
                entries->ForEachStored([&texts](CModuleListEntry& entry) { texts.TakeLasting(entry.strText); });
                projectfile::MarkUncountedTexts(*entries, &CModuleListEntry::strText);
            }
    });
}

void CProjectFileReader::ReadRaw(void* buffer, UINT length)
{
    Need(length);
    CopyOut(static_cast<BYTE*>(buffer), length);
}

int CProjectFileReader::ReadCount(ULONGLONG nMinElementBytes)
{
    const int count = ReadInt();
    if (count < 0 || static_cast<ULONGLONG>(count) * nMinElementBytes > m_nLeft)
        ThrowInvalid();
    return count;
}

void CProjectFileReader::SetUnchangedNodeBytes(const BYTE* bytes, size_t size)
{
    m_pUnchangedNode = bytes;
    m_nUnchangedNode = bytes != nullptr && size <= kMaxTake ? size : 0;
}

bool CProjectFileReader::SkipUnchangedNode()
{
    // Older layouts leave the gateway or the station out of a node block.
    static_assert(CProjectFileLayout::kStationStamp > CProjectFileLayout::kGatewayStamp);
    const size_t size = m_nUnchangedNode;
    if (size == 0 || !AtLeast(CProjectFileLayout::kStationStamp) || !Peek(size)
        || std::memcmp(m_pCur, m_pUnchangedNode, size) != 0)
        return false;
    Need(size);
    Take(static_cast<UINT>(size));
    return true;
}

// ---- blocks ----

void CProjectFileReader::ReadNetwork(CNetworkConfig& network)
{
    projectfile::NetworkRecord(*this, network);
}

void CProjectFileReader::ReadOldNetwork(CNetworkConfig& network)
{
    projectfile::NetworkBody(*this, network);
}

void CProjectFileReader::ReadSettings(CCommSettings& s)
{
    projectfile::SettingsRecord(*this, s);
}
