/*
 * Keeps a file's contents in one heap block, or in a buffer lent by the caller, and serves reads
 * and writes from it. Write and SetLength ask GrowFile for room, then clear any gap and move the
 * file size; Read stops at that size. The position may stand beyond the file size, but the file
 * size stays within the buffer size. m_bAutoDelete records who owns the block: it decides whether
 * Close and the destructor free it, and whether growing reallocates or copies.
 */
#include "afx/MemFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {
constexpr SIZE_T kMaxLength = 0xFFFFFFFFu; // lengths and positions travel as DWORD
}

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes)
    , m_nPosition(0)
    , m_nBufferSize(0)
    , m_nFileSize(0)
    , m_lpBuffer(NULL)
    , m_bAutoDelete(TRUE)
{
}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : CMemFile(nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    if (m_lpBuffer && m_bAutoDelete)
        std::free(m_lpBuffer); // not Free(): a derived class is already gone here
    m_lpBuffer = NULL;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    Close();
    m_lpBuffer = lpBuffer;
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    // A null buffer counts as size 0 whatever the caller passed; with a grow step set, the first
    // write then allocates a block.
    m_nBufferSize = lpBuffer ? nBufferSize : 0;
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    BYTE* buffer = m_lpBuffer;
    m_lpBuffer = NULL;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return buffer;
}

BOOL CMemFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (pError) {
        pError->m_cause = CFileException::genericException;
        pError->m_lOsError = ERROR_NOT_SUPPORTED;
        pError->m_strFileName = lpszFileName ? lpszFileName : "";
    }
    return FALSE;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes) { return static_cast<BYTE*>(std::malloc(nBytes)); }

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) { return static_cast<BYTE*>(std::realloc(lpMem, nBytes)); }

void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

void CMemFile::GrowFile(SIZE_T dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0 || dwNewLen > kMaxLength)
        AfxThrowMemoryException();
    // Whole steps of the grow size, and at least half again as much, so that a long run of writes stays linear.
    SIZE_T size = std::max(dwNewLen, m_nBufferSize + m_nBufferSize / 2);
    // With a step of 1024, a full 1024-byte buffer and 1025 bytes needed, size goes from 1536 to
    // 2048.
    size = (size + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    size = std::min(size, kMaxLength);

    BYTE* grown = NULL;
    if (m_lpBuffer && m_bAutoDelete) {
        // The result goes to a local first: if it is null, the old block and its sizes still stand
        // when the exception leaves.
        grown = Realloc(m_lpBuffer, size);
    } else {
        grown = Alloc(size);
        if (grown && m_lpBuffer)
            std::memcpy(grown, m_lpBuffer, m_nFileSize);
    }
    if (!grown)
        AfxThrowMemoryException();
    m_lpBuffer = grown;
    m_nBufferSize = size;
    m_bAutoDelete = TRUE;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // This test also keeps the unsigned subtraction below from wrapping after a seek past the end.
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    const SIZE_T count = std::min<SIZE_T>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, count);
    m_nPosition += count;
    return static_cast<UINT>(count);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    const SIZE_T end = m_nPosition + nCount;
    if (end > m_nBufferSize)
        GrowFile(end);
    // Runs after growing, since the block may have moved. File size 10, position 20 and 5 bytes to
    // write: bytes 10 to 19 are cleared and the size becomes 25.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    m_nFileSize = std::max(m_nFileSize, end);
}

LONG CMemFile::Seek(LONG lOff, UINT nFrom)
{
    LONGLONG position = 0;
    switch (nFrom) {
    case begin:
        position = lOff;
        break;
    case current:
        position = static_cast<LONGLONG>(m_nPosition) + lOff;
        break;
    case end:
        position = static_cast<LONGLONG>(m_nFileSize) + lOff;
        break;
    default:
        AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER);
    }
    // The sum is 64-bit, so adding the offset cannot wrap; the upper limit is the largest value
    // the LONG result can hold.
    if (position < 0 || position > 0x7FFFFFFF)
        AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK);
    m_nPosition = static_cast<SIZE_T>(position);
    return static_cast<LONG>(position);
}

void CMemFile::SetLength(DWORD dwNewLen)
{
    if (dwNewLen > m_nBufferSize)
        GrowFile(dwNewLen);
    // Shrinking leaves old bytes in the buffer, so lengthening must clear them again.
    if (dwNewLen > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, dwNewLen - m_nFileSize);
    m_nFileSize = dwNewLen;
    m_nPosition = std::min<SIZE_T>(m_nPosition, dwNewLen);
}

void CMemFile::Close()
{
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = NULL;
    m_nGrowBytes = 0;
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_bAutoDelete = TRUE;
}

void CMemFile::LockRange(DWORD dwPos, DWORD dwCount) { AfxThrowNotSupportedException(); }

void CMemFile::UnlockRange(DWORD dwPos, DWORD dwCount) { AfxThrowNotSupportedException(); }

BOOL CMemFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus();
    rStatus.m_size = static_cast<LONG>(m_nFileSize);
    return TRUE;
}
