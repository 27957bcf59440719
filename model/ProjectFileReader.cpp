#include "model/ProjectFileReader.h"

#include "model/ProjectFileRecords.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

CProjectFileReader::CProjectFileReader(CArchive& ar)
    : m_ar(ar)
    , m_nLeft(ar.GetBytesLeft())
    , m_textCache(std::make_unique<CString[]>(kTextCacheSlots))
{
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
    if (length <= kMaxCachedText) {
        char bytes[kMaxCachedText] = {}; // zero beyond the text, so the hash and the compare go by whole words
        if (m_ar.Read(bytes, length) != length)
            AfxThrowArchiveException(CArchiveException::endOfFile, m_ar.m_strFileName);
        return SharedText(bytes, length);
    }
    if (length >= static_cast<DWORD>(INT_MAX))
        ThrowInvalid();
    CString text;
    LPTSTR p = text.GetBufferSetLength(static_cast<int>(length));
    const UINT got = m_ar.Read(p, length);
    text.ReleaseBuffer(static_cast<int>(got));
    if (got != length)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_ar.m_strFileName);
    return text;
}

CString CProjectFileReader::SharedText(const char (&bytes)[kMaxCachedText], DWORD length)
{
    constexpr int kWords = kMaxCachedText / sizeof(uint64_t);
    uint64_t words[kWords];
    std::memcpy(words, bytes, sizeof words);
    uint64_t hash = length;
    for (int w = 0; w < kWords; ++w)
        hash = (hash ^ words[w]) * 0x9E3779B97F4A7C15ull;
    // Two slots a hash, the one used last first, so that two texts meeting at one hash do not push each other out
    // (and make a string of their own) on every read.
    CString* const pair = &m_textCache[(hash >> 40) % (kTextCacheSlots / 2) * 2];
    // The characters of a slot's string are followed by its terminator, not by zeros: compare the length first.
    const auto holds = [&](const CString& slot) {
        return static_cast<DWORD>(slot.GetLength()) == length && std::memcmp(slot.GetString(), bytes, length) == 0;
    };
    if (holds(pair[0]))
        return pair[0];
    if (holds(pair[1])) {
        std::swap(pair[0], pair[1]);
        return pair[0];
    }
    pair[1] = std::move(pair[0]);
    pair[0] = CString(bytes, static_cast<int>(length));
    return pair[0];
}

void CProjectFileReader::ReadRaw(void* buffer, UINT length)
{
    Need(length);
    if (m_ar.Read(buffer, length) != length)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_ar.m_strFileName);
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
