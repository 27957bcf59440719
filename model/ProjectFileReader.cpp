#include "model/ProjectFileReader.h"

#include "model/ProjectFileRecords.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

CProjectFileReader::CProjectFileReader(CArchive& ar)
    : m_ar(ar)
    , m_nLeft(ar.GetBytesLeft())
    , m_nUnpulled(m_nLeft)
{
}

void CProjectFileReader::Refill(UINT nBytes)
{
    if (!m_window) {
        // Not cleared: every byte is written before it is read, but for the tail a hash may read past a text.
        m_nWindow = static_cast<size_t>(std::min<ULONGLONG>(m_nUnpulled, kPiece)) + kMaxPeek;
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
    if (length <= CProjectTextTable::kMaxCachedText)
        return m_texts.Shared(Take(length), length); // the window has kOverRead bytes to spare after the text
    if (length >= static_cast<DWORD>(INT_MAX))
        ThrowInvalid();
    CString text;
    CopyOut(reinterpret_cast<BYTE*>(text.GetBufferSetLength(static_cast<int>(length))), length);
    text.ReleaseBuffer(static_cast<int>(length));
    return text;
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

size_t CProjectFileReader::MeasureStoredParamValues()
{
    size_t at = 0;
    for (int i = 0; i < CNodeParamValues::kStoredCount; ++i) {
        if (!Peek(at + 5))
            return 0;
        const BYTE lengthByte = m_pCur[at + 4];
        if (lengthByte == 0xFF) // a longer length, which the records read (and write back) by themselves
            return 0;
        at += 5 + size_t { lengthByte };
    }
    return Peek(at) ? at : 0;
}

void CProjectFileReader::ReadStoredParamValues(CNodeParamValues& params)
{
    constexpr int kBlock = CNodeParamValues::kBlockSize;
    constexpr size_t kLeast = CNodeParamValues::kLeastStoredBytes;
    static_assert(kLeast <= kMaxTake);
    if (params.IsNew()) {
        // Values that are all (0, "") leave the array as it is.
        if (SkipZeros(static_cast<UINT>(kLeast)))
            return;
        if (const size_t size = MeasureStoredParamValues()) {
            Need(size);
            std::unique_ptr<BYTE[]> bytes(new BYTE[size + kOverRead]); // not cleared: every byte is written
            std::memcpy(bytes.get(), Take(static_cast<UINT>(size)), size);
            std::memset(bytes.get() + size, 0, kOverRead);
            if (!m_paramTexts)
                m_paramTexts = CNodeParamValues::NewTexts();
            params.KeepFileBytes(std::move(bytes), size, m_paramTexts);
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
