// CMemFile: a file in memory that grows in steps of nGrowBytes. A buffer given with Attach stays the caller's:
// growing copies it to a block of ours; Detach hands our block (or the caller's) back, to be freed with free().
#pragma once

#include "afx/File.h"

class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    // With nGrowBytes 0 the buffer is the whole file and cannot grow; otherwise the file starts empty in it.
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    BYTE* Detach();

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL) override; // not for memory
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    LONG Seek(LONG lOff, UINT nFrom) override; // past the end is allowed; a later write fills the gap with zeros
    DWORD GetPosition() const override { return static_cast<DWORD>(m_nPosition); }
    DWORD GetLength() const override { return static_cast<DWORD>(m_nFileSize); }
    void SetLength(DWORD dwNewLen) override;
    void Flush() override { }
    void Close() override;
    void Abort() override { Close(); }
    void LockRange(DWORD dwPos, DWORD dwCount) override;
    void UnlockRange(DWORD dwPos, DWORD dwCount) override;

    BOOL GetStatus(CFileStatus& rStatus) const;

protected:
    virtual BYTE* Alloc(SIZE_T nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
    virtual void Free(BYTE* lpMem);
    virtual void GrowFile(SIZE_T dwNewLen);

    UINT m_nGrowBytes;
    SIZE_T m_nPosition;
    SIZE_T m_nBufferSize;
    SIZE_T m_nFileSize;
    BYTE* m_lpBuffer;
    BOOL m_bAutoDelete;
};
