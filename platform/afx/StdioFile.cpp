/*
 * Puts one buffer between callers and CFile, used in turn for read-ahead and for output not yet
 * written; Fill and PutBytes set m_mode as they take it over. In text mode CR LF is read as LF, LF
 * is written as CR LF, and a Ctrl-Z ends the data. The reading calls take their bytes from Fill,
 * the writing calls hand theirs to PutBytes. Since the file's real position differs from the
 * caller's, Seek, GetPosition and GetLength correct for the buffer.
 */
#include "afx/StdioFile.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {

constexpr char kCtrlZ = 0x1A;

// Puts n bytes into a CString, reusing its buffer when it is not shared.
void AssignBytes(CString& target, const char* p, size_t n)
{
    const int length = static_cast<int>(n);
    // The buffer may move or be replaced here, so p must not point into target.
    LPTSTR buffer = target.GetBufferSetLength(length);
    if (n)
        std::memcpy(buffer, p, n);
    target.ReleaseBuffer(length);
}

} // namespace

CStdioFile::CStdioFile() = default;

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    CFileException error;
    // A constructor has no result to return, so a failed open becomes an exception with the same
    // cause and system error.
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    // Nothing is open after Close, Abort or a failed open. Otherwise buffered output must go out
    // here, because the base destructor knows nothing of this buffer.
    if (m_hFile == hFileNull)
        return;
    try {
        FlushWrites();
    } catch (CException* e) {
        e->Delete(); // a destructor cannot report; Close() reports this failure to callers that ask
    }
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    ResetBuffer();
    // Text is the default: without typeBinary the file is translated. Both type bits are taken off
    // for CFile, since the translation happens in this class.
    m_bText = (nOpenFlags & typeBinary) ? FALSE : TRUE;
    return CFile::Open(lpszFileName, nOpenFlags & ~static_cast<UINT>(typeText | typeBinary), pError);
}

void CStdioFile::ResetBuffer()
{
    // Forgets unwritten output as well, so callers that want it kept flush first. The allocated
    // memory stays for reuse.
    m_mode = BufferMode::Idle;
    m_nCur = m_nEnd = m_nRawEnd = 0;
    m_bAtEnd = false;
}

// Makes at least nNeeded unread bytes available when the data has them; returns the count available.
size_t CStdioFile::Fill(size_t nNeeded)
{
    // Output must reach the file before reading goes on, or the read would start at the wrong
    // position and overwrite the buffer.
    if (m_mode == BufferMode::Writing)
        FlushWrites();
    if (m_mode != BufferMode::Reading) {
        m_mode = BufferMode::Reading;
        m_nCur = m_nEnd = m_nRawEnd = 0;
    }
    // m_bAtEnd holds until ResetBuffer: bytes appended to the file later are not seen before a
    // Seek or another reset.
    if (m_nEnd - m_nCur >= nNeeded || m_bAtEnd)
        return m_nEnd - m_nCur;
    // Not cleared: only bytes read into it are ever handed out (up to m_nEnd).
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    char* buffer = m_buffer.get();
    // The bytes up to m_nRawEnd move, including those past a Ctrl-Z, because GetPosition and
    // DropReadAhead count back from the end of what was read.
    std::memmove(buffer, buffer + m_nCur, m_nRawEnd - m_nCur);
    m_nRawEnd -= m_nCur;
    m_nEnd -= m_nCur;
    m_nCur = 0;
    while (m_nEnd < nNeeded && !m_bAtEnd && m_nRawEnd < kBufferSize) {
        const UINT wanted = static_cast<UINT>(kBufferSize - m_nRawEnd);
        const UINT got = CFile::Read(buffer + m_nRawEnd, wanted);
        if (got == 0) {
            m_bAtEnd = true;
            break;
        }
        const char* stop = m_bText ? static_cast<const char*>(std::memchr(buffer + m_nRawEnd, kCtrlZ, got)) : nullptr;
        // m_nEnd is where callers must stop, m_nRawEnd how far the file was read. For the bytes a,
        // b, Ctrl-Z, c, d these are 2 and 5.
        m_nEnd = stop ? static_cast<size_t>(stop - buffer) : m_nRawEnd + got;
        m_nRawEnd += got;
        // A read gives less than asked only when it met the end of the file: asking again would only meet it again.
        if (stop || got < wanted)
            m_bAtEnd = true;
    }
    return m_nEnd - m_nCur;
}

int CStdioFile::GetChar()
{
    // -1 means the end of the data.
    if (m_nCur == m_nEnd && Fill(1) == 0)
        return -1;
    const char c = m_buffer[m_nCur++];
    // A CR may be the last byte in the buffer, so Fill(1) reads on to see whether an LF follows. A
    // CR without one is returned as it is.
    if (c == '\r' && m_bText && (m_nCur < m_nEnd || Fill(1) > 0) && m_buffer[m_nCur] == '\n') {
        ++m_nCur;
        return '\n';
    }
    // The cast keeps the byte 0xFF apart from the end mark: it returns 255, not -1.
    return static_cast<unsigned char>(c);
}

BOOL CStdioFile::ReadString(CString& rString)
{
    // Collects a line that runs over the end of the buffer; a line lying wholly in the buffer is
    // copied straight to rString.
    m_lineScratch.clear();
    bool any = false;
    for (;;) {
        const size_t available = Fill(1);
        if (available == 0)
            break;
        const char* start = m_buffer.get() + m_nCur;
        const char* newline = static_cast<const char*>(std::memchr(start, '\n', available));
        if (!newline) {
            m_lineScratch.append(start, available);
            m_nCur += available;
            any = true;
            continue;
        }
        const size_t length = static_cast<size_t>(newline - start);
        // The newline is consumed but not stored.
        m_nCur += length + 1;
        if (!any) {
            const bool cr = m_bText && length > 0 && start[length - 1] == '\r';
            AssignBytes(rString, start, cr ? length - 1 : length);
            return TRUE;
        }
        m_lineScratch.append(start, length);
        // Looked for in the collected line, as the CR may have come with an earlier buffer than
        // its LF. The line cannot be empty here, since any is set after bytes were appended.
        if (m_bText && m_lineScratch.back() == '\r')
            m_lineScratch.pop_back();
        break;
    }
    // Only the end of the data leads here with nothing collected. An empty line returned TRUE
    // above, and a last line without a newline counts as a line.
    if (!any && m_lineScratch.empty()) {
        rString.Empty();
        return FALSE;
    }
    AssignBytes(rString, m_lineScratch.data(), m_lineScratch.size());
    // One very long line should not hold its memory for the life of the file.
    if (m_lineScratch.capacity() > 1024 * 1024)
        std::string().swap(m_lineScratch);
    return TRUE;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (!lpsz || nMax == 0)
        return NULL;
    UINT count = 0;
    // One place is reserved for the terminator. Unlike the CString form this one keeps the
    // newline: with nMax 4, "abcd" and a newline come back as "abc" and then "d" with the newline.
    while (count + 1 < nMax) {
        const int c = GetChar();
        if (c < 0)
            break;
        lpsz[count++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    lpsz[count] = '\0';
    // NULL stands for the end of the data, but also results from nMax 1, which has room for the
    // terminator alone.
    return count ? lpsz : NULL;
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
    if (!lpsz)
        return;
    // Neither the terminator nor a newline is added.
    Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// nCount counts bytes after translation, so more may be consumed from the file. A result below
// nCount means the data ended.
UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    char* out = static_cast<char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        const size_t available = Fill(1);
        if (available == 0)
            break;
        const char* const start = m_buffer.get() + m_nCur;
        const char* const end = start + available;
        const size_t take = std::min<size_t>(available, nCount - done);
        if (!m_bText) {
            std::memcpy(out + done, start, take);
            done += static_cast<UINT>(take);
            m_nCur += take;
            continue;
        }
        // Text: the bytes up to each CR copied as they are, a CR LF in the buffer read as LF here; a CR at the
        // buffer's end is left to GetChar, which reads on to see what follows it.
        const char* p = start;
        const char* const stop = start + take;
        bool crAtEnd = false;
        while (p < stop && done < nCount) {
            // Bounded by both the input and the caller's space, which is what allows the loop
            // below to store sixteen bytes whole.
            const size_t room = std::min<size_t>(static_cast<size_t>(stop - p), nCount - done);
            size_t plain = 0;
            bool found = false;
#ifdef __SSE2__
            // Sixteen bytes at a time while they fit: stored whole, the bytes after a CR rewritten after it.
            for (; plain + 16 <= room; plain += 16) {
                const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + plain));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done + plain), chunk);
                const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r'))));
                if (crs) {
                    // The lowest set bit is the first CR: a mask of 0x0020 means five plain bytes
                    // before it.
                    plain += static_cast<size_t>(__builtin_ctz(crs));
                    found = true;
                    break;
                }
            }
#endif
            // Handles what is left below sixteen bytes, or the whole stretch without SSE2.
            if (!found) {
                const auto* cr = static_cast<const char*>(std::memchr(p + plain, '\r', room - plain));
                const size_t rest = cr ? static_cast<size_t>(cr - (p + plain)) : room - plain;
                std::memcpy(out + done + plain, p + plain, rest);
                plain += rest;
                found = cr != nullptr;
            }
            done += static_cast<UINT>(plain);
            p += plain;
            if (!found)
                continue;
            const char* const cr = p;
            // Tested against end, not stop: the LF may lie beyond the bytes asked for and still be
            // in the buffer. With one byte of space and CR LF waiting, LF is stored and both are
            // consumed.
            if (cr + 1 == end) {
                crAtEnd = true;
                break;
            }
            const bool crlf = cr[1] == '\n';
            out[done++] = crlf ? '\n' : '\r';
            p += crlf ? 2 : 1;
        }
        // A CR at the buffer's end is not counted here, so GetChar below starts on it. There is
        // room for its result, because a CR is found only within the caller's space.
        m_nCur += static_cast<size_t>(p - start);
        if (crAtEnd)
            out[done++] = static_cast<char>(GetChar());
    }
    return done;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    const char* p = static_cast<const char*>(lpBuf);
    if (!m_bText) {
        PutBytes(p, nCount);
        return;
    }
    const char* end = p + nCount;
    while (p < end) {
        const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!newline) {
            PutBytes(p, static_cast<size_t>(end - p));
            return;
        }
        // A CR already before the LF is copied too, so text callers pass bare LFs: "a", LF, "b" is
        // written as four bytes.
        PutBytes(p, static_cast<size_t>(newline - p));
        PutBytes("\r\n", 2);
        p = newline + 1;
    }
}

void CStdioFile::PutBytes(const char* p, size_t n)
{
    // The file stands after the bytes read ahead; going back makes the output land where the
    // caller stopped reading.
    if (m_mode == BufferMode::Reading)
        DropReadAhead(true);
    m_mode = BufferMode::Writing;
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    while (n) {
        if (m_nEnd == kBufferSize)
            FlushWrites();
        const size_t room = std::min(n, kBufferSize - m_nEnd);
        std::memcpy(m_buffer.get() + m_nEnd, p, room);
        m_nEnd += room;
        p += room;
        n -= room;
    }
}

void CStdioFile::FlushWrites()
{
    if (m_mode != BufferMode::Writing)
        return;
    const size_t pending = m_nEnd;
    // State is cleared before the write, so if CFile::Write throws, the same bytes are not tried
    // again by a later flush or the destructor.
    m_nEnd = 0;
    m_mode = BufferMode::Idle;
    if (pending)
        CFile::Write(m_buffer.get(), static_cast<UINT>(pending));
}

// Forgets bytes read ahead; with bRewind the file position moves back to the first unread byte.
void CStdioFile::DropReadAhead(bool bRewind)
{
    // Worked out before ResetBuffer zeroes the counters. With 4096 bytes read and 100 consumed,
    // the file moves back by 3996.
    const size_t unread = m_nRawEnd - m_nCur;
    ResetBuffer();
    if (bRewind && unread)
        CFile::Seek(-static_cast<LONG>(unread), current);
}

LONG CStdioFile::Seek(LONG lOff, UINT nFrom)
{
    if (nFrom == current) {
        // An offset from the current position refers to the caller's position, so it is made
        // absolute while the buffer counters still hold. With the file at 4096 and 4000 bytes
        // unread, the caller is at 96 and an offset of 10 leads to 106.
        const LONGLONG target = static_cast<LONGLONG>(GetPosition()) + lOff;
        if (target < 0 || target > 0x7FFFFFFF)
            AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
        lOff = static_cast<LONG>(target);
        nFrom = begin;
    }
    // Pending output belongs at the old position, and a seek from the end needs the length that
    // includes it.
    FlushWrites();
    DropReadAhead(false);
    return CFile::Seek(lOff, nFrom);
}

DWORD CStdioFile::GetPosition() const
{
    const DWORD position = CFile::GetPosition();
    // Bytes read but not consumed lie behind the file's position, those past a Ctrl-Z included.
    if (m_mode == BufferMode::Reading)
        return position - static_cast<DWORD>(m_nRawEnd - m_nCur);
    if (m_mode == BufferMode::Writing)
        return position + static_cast<DWORD>(m_nEnd);
    return position;
}

DWORD CStdioFile::GetLength() const
{
    const DWORD length = CFile::GetLength();
    if (m_mode != BufferMode::Writing)
        return length;
    // Pending bytes may overwrite or extend: with length 100 and 20 bytes pending, position 90
    // gives 110 and position 10 still gives 100.
    return std::max(length, CFile::GetPosition() + static_cast<DWORD>(m_nEnd));
}

void CStdioFile::SetLength(DWORD dwNewLen)
{
    // Flushed first, since output written after the cut could lengthen the file again.
    FlushWrites();
    DropReadAhead(false);
    CFile::SetLength(dwNewLen);
}

// Hands the bytes to CFile::Write; the base class's Flush is not called.
void CStdioFile::Flush() { FlushWrites(); }

void CStdioFile::Close()
{
    try {
        FlushWrites();
    } catch (CException*) {
        // The handle is released even when the last write fails, and the caller receives the
        // original exception, which is why it is not deleted here.
        CFile::Abort();
        ResetBuffer();
        throw;
    }
    ResetBuffer();
    CFile::Close();
}

void CStdioFile::Abort()
{
    // Pending output is dropped on purpose before the file is closed, so the destructor finds
    // nothing to write.
    ResetBuffer();
    CFile::Abort();
}
