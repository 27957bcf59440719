#include "model/ProjectFileReader.h"

#include "model/ProjectFileRecords.h"

#include "afx/LastingString.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

CProjectFileReader::CProjectFileReader(CArchive& ar)
    : m_ar(ar)
    , m_nLeft(ar.GetBytesLeft())
    , m_nUnpulled(m_nLeft)
    , m_textCache(std::make_unique<TextSlot[]>(kTextCacheSlots))
{
}

void CProjectFileReader::Refill(UINT nBytes)
{
    if (!m_window) {
        // Not cleared: every byte is written before it is read, but for the tail a hash may read past a text.
        m_nWindow = static_cast<size_t>(std::min<ULONGLONG>(m_nUnpulled, kPiece)) + kMaxTake;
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
        const UINT got = want == 0 ? 0 : m_ar.Read(m_pEnd, want);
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
        const UINT got = m_ar.Read(out, want);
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

void CProjectFileReader::ThrowInvalid() const
{
    AfxThrowArchiveException(CArchiveException::genericException, m_ar.m_strFileName);
}

// Counted here rather than asked of the file, which would cost two system calls for every count of a module.
void CProjectFileReader::ThrowEndOfFile() const
{
    AfxThrowArchiveException(CArchiveException::endOfFile, m_ar.m_strFileName);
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
    if (length <= kMaxCachedText)
        return SharedText(Take(length), length);
    if (length >= static_cast<DWORD>(INT_MAX))
        ThrowInvalid();
    CString text;
    CopyOut(reinterpret_cast<BYTE*>(text.GetBufferSetLength(static_cast<int>(length))), length);
    text.ReleaseBuffer(static_cast<int>(length));
    return text;
}

void CProjectFileReader::TextKey(const BYTE* bytes, DWORD length, uint64_t (&key)[kKeyWords])
{
    std::memcpy(key, bytes, sizeof key);
    for (DWORD w = 0; w < kKeyWords; ++w) {
        const DWORD first = 8 * w;
        if (length <= first)
            key[w] = 0;
        else if (length < first + 8)
            key[w] &= (uint64_t { 1 } << (8 * (length - first))) - 1;
    }
}

bool CProjectFileReader::IsKeyOf(const BYTE* bytes, DWORD length, const uint64_t (&key)[kKeyWords])
{
    // Only the words the text reaches: the key is zero past its end.
    const DWORD whole = length / 8;
    for (DWORD w = 0; w < whole; ++w) {
        uint64_t word;
        std::memcpy(&word, bytes + 8 * w, sizeof word);
        if (word != key[w])
            return false;
    }
    if (const DWORD rest = length % 8) {
        uint64_t word;
        std::memcpy(&word, bytes + 8 * whole, sizeof word);
        if ((word & ((uint64_t { 1 } << (8 * rest)) - 1)) != key[whole])
            return false;
    }
    return true;
}

CString CProjectFileReader::SharedText(const BYTE* bytes, DWORD length)
{
    // The window has kOverRead bytes to spare after the text.
    uint64_t key[kKeyWords];
    TextKey(bytes, length, key);
    // Mixed both ways: texts that differ only in their high bytes (numbers counting up) still spread over the sets.
    uint64_t hash = (key[0] ^ std::rotl(key[1], 17) ^ std::rotl(key[2], 31) ^ std::rotl(key[3], 47) ^ length)
        * 0x9E3779B97F4A7C15ull;
    hash = (hash ^ (hash >> 32)) * 0xD6E8FEB86659FD93ull;
    hash ^= hash >> 29;
    // Four slots a hash, the one used last first, so that texts meeting at one hash do not push each other out (and
    // make a string of their own) on every read.
    TextSlot* const set = &m_textCache[hash % (kTextCacheSlots / kWays) * kWays];
    for (int way = 0; way < kWays; ++way) {
        const TextSlot& slot = set[way];
        if (((slot.key[0] ^ key[0]) | (slot.key[1] ^ key[1]) | (slot.key[2] ^ key[2]) | (slot.key[3] ^ key[3])) == 0
            && slot.length == length) {
            std::rotate(set, set + way, set + way + 1);
            if (!set[0].lasting) {
                set[0].text = AfxMakeLastingString(set[0].text, static_cast<int>(length));
                set[0].lasting = true;
            }
            return set[0].text;
        }
    }
    std::rotate(set, set + kWays - 1, set + kWays);
    std::memcpy(set[0].key, key, sizeof key);
    set[0].length = length;
    set[0].lasting = false;
    set[0].text = CString(reinterpret_cast<const char*>(bytes), static_cast<int>(length));
    return set[0].text;
}

void CProjectFileReader::AssignTextAt(BYTE lengthByte, int place, CString& text)
{
    if (lengthByte == 0) {
        text.Empty();
        return;
    }
    if (lengthByte > kMaxCachedText || place < 0 || place >= kTextPlaces) {
        text = ReadText(lengthByte);
        return;
    }
    const DWORD length = lengthByte;
    Need(length);
    const BYTE* bytes = Take(length); // the window has kOverRead bytes to spare after the text
    if (!m_placed)
        m_placed = std::make_unique<PlacedSlot[]>(kTextPlaces);
    PlacedSlot& slot = m_placed[place];
    if (slot.length == length && IsKeyOf(bytes, length, slot.key)) {
        if (!slot.lasting) {
            slot.text = AfxMakeLastingString(slot.text, static_cast<int>(length));
            slot.lasting = true;
        }
        text = CString(slot.text); // a copy shares, where assigning would first check what text held
        return;
    }
    slot.text = SharedText(bytes, length);
    TextKey(bytes, length, slot.key);
    slot.length = length;
    slot.lasting = false;
    text = CString(slot.text);
}

void CProjectFileReader::ReadParamValues(CNodeParamValues& params, int first, int count)
{
    for (int i = first; i < first + count; ++i) {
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
    projectfile::MarkUncountedTexts(params, &CNodeParamValue::m_strText, first, count);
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
