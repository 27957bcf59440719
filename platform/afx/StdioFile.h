// CStdioFile: a buffered file with the C run-time's text mode of Windows. Text mode (the default unless typeBinary
// is given) reads CR LF as LF, keeps a lone CR, ends the data at the first Ctrl-Z, and writes LF as CR LF; binary
// mode keeps every byte. Positions (Seek, GetPosition, GetLength) count the bytes in the file.
#pragma once

#include "afx/File.h"

#include <memory>
#include <string>

class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile();
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags); // throws CFileException when the open fails
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL) override;

    // One line without its line break; FALSE (and an empty string) at the end of the data. A last line without a
    // break is still returned.
    virtual BOOL ReadString(CString& rString);
    // At most nMax - 1 characters of one line, keeping the line break, as fgets; NULL at the end of the data.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    virtual void WriteString(LPCTSTR lpsz);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    LONG Seek(LONG lOff, UINT nFrom) override;
    DWORD GetPosition() const override;
    DWORD GetLength() const override;
    void SetLength(DWORD dwNewLen) override;
    void Flush() override; // hands buffered writes to the system, as fflush does
    void Close() override;
    void Abort() override;

    BOOL IsTextMode() const { return m_bText; }

private:
    enum class BufferMode { Idle, Reading, Writing };
    static constexpr size_t kBufferSize = 64 * 1024;

    size_t Fill(size_t nNeeded);
    int GetChar();
    void PutBytes(const char* p, size_t n);
    void FlushWrites();
    void DropReadAhead(bool bRewind);
    void ResetBuffer();

    BOOL m_bText = TRUE;
    std::unique_ptr<char[]> m_buffer;
    BufferMode m_mode = BufferMode::Idle;
    size_t m_nCur = 0;    // next unread byte
    size_t m_nEnd = 0;    // end of the usable bytes (read) or of the pending bytes (write)
    size_t m_nRawEnd = 0; // end of the bytes taken from the file; beyond m_nEnd only after a Ctrl-Z
    bool m_bAtEnd = false; // the file had no more bytes, or a Ctrl-Z ended the data
    std::string m_lineScratch; // a line that spans several buffer fills
};
