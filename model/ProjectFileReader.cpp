#include "model/ProjectFileReader.h"

#include "model/ProjectFileRecords.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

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
    if (!m_window) {
        // Not cleared: every byte is written before it is read, but for the tail a hash may read past a text. A file
        // that fits in a piece and the most a peek looks ahead is held whole: a small one takes no more than it is.
        m_nWindow = static_cast<size_t>(std::min<ULONGLONG>(m_nUnpulled, kPiece + kMaxPeek));
        m_window.reset(new BYTE[m_nWindow + kOverRead]);
        std::memset(m_window.get() + m_nWindow, 0, kOverRead);
        m_pCur = m_pEnd = m_window.get();
    }
    const size_t unread = static_cast<size_t>(m_pEnd - m_pCur);
    std::memmove(m_window.get(), m_pCur, unread);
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

bool CProjectFileReader::SkipZeros(UINT nBytes)
{
    if (nBytes > m_nLeft || nBytes > kMaxTake)
        return false;
    if (nBytes > static_cast<size_t>(m_pEnd - m_pCur))
        Refill(nBytes);
    BYTE any = 0;
    for (UINT i = 0; i < nBytes; ++i)
        any |= m_pCur[i];
    if (any != 0)
        return false;
    m_pCur += nBytes;
    m_nLeft -= nBytes;
    return true;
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
    m_nLastParamBytes = at;
    return at;
}

template <class Array>
void CProjectFileReader::KeepNextBytes(Array& records, size_t size)
{
    Need(size);
    // Not cleared: every byte is written.
    std::shared_ptr<BYTE[]> bytes = std::make_shared_for_overwrite<BYTE[]>(size + kOverRead);
    std::memcpy(bytes.get(), Take(static_cast<UINT>(size)), size);
    std::memset(bytes.get() + size, 0, kOverRead);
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
        (Field<F>(std::forward<M>(members)), ...);
    }
    template <class F, class M>
    [[gnu::always_inline]] void Field(M&& member)
    {
        using Value = typename projectfile::Field<F>::Value;
        using Member = std::remove_cvref_t<M>;
        if constexpr (requires { member.template Check<F>(*this); }) {
            member.template Check<F>(*this);
        } else if constexpr (requires { member.template Read<F>(*this); }) {
            member.template Read<F>(*this);
        } else if constexpr (std::is_same_v<F, projectfile::Text>) {
            Text();
        } else if constexpr (std::is_array_v<Value>) {
            // Every value as it is. Kept where a record reads it back (a description's counts).
            static_assert(std::is_array_v<Member> && sizeof(Member) == sizeof(Value));
            const BYTE* p = Next(sizeof(Value));
            if constexpr (!std::is_const_v<std::remove_reference_t<M>>)
                std::memcpy(member, p, sizeof(Value));
        } else {
            static_assert(!std::is_same_v<F, projectfile::Count>, "a count is read with the elements it counts");
            const Value value = this->Value<F>();
            Require(static_cast<Value>(static_cast<Member>(value)) == value);
        }
    }
    template <class F>
    [[gnu::always_inline]] typename projectfile::Field<F>::Value Value()
    {
        using Value = typename projectfile::Field<F>::Value;
        static_assert(sizeof(Value) == projectfile::Field<F>::kLeastBytes);
        Value value;
        std::memcpy(&value, Next(sizeof(Value)), sizeof(Value));
        return value;
    }
    // As the reader's, against the bytes the file holds after the count.
    int ReadCount(ULONGLONG nMinElementBytes)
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
    bool SkipZeros(UINT nBytes)
    {
        if (nBytes > static_cast<size_t>(m_pSeenEnd - m_p) && !See(nBytes))
            return false;
        if (std::memcmp(m_p, projectfile::kZeros, nBytes) != 0) {
            m_bAnyRecord = true;
            return false;
        }
        m_p += nBytes;
        return true;
    }
    [[noreturn]] void ThrowInvalid() const { throw Refused {}; }
    [[gnu::always_inline]] void Require(bool pass) const
    {
        if (!pass)
            ThrowInvalid();
    }

private:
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
