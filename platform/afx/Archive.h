// CArchive: the framework's buffered binary archive over a CFile. Numbers are little-endian (BYTE 1, WORD and short
// 2, int/LONG/DWORD/float 4, double 8 bytes); a CString is its length (one byte below 255; else 0xFF and a WORD
// below 0xFFFE; else 0xFF, 0xFFFF and a DWORD) followed by its bytes. Objects are written with the framework's
// records: 0xFFFF, schema WORD, name length WORD and class name for a class met first; 0x8000|index for a class
// met before; the index of an object met before; 0 for NULL; 0x7FFF and a DWORD for indexes past 0x7FFE.
//
// Every read past the end of the data throws CArchiveException::endOfFile; the raw Read returns a short count
// instead. A string claiming more bytes than are left throws before anything is allocated, and GetBytesLeft lets
// readers check their own counts the same way.
#pragma once

#include "afx/ArchiveException.h"
#include "afx/File.h"
#include "afx/Object.h"
#include "afx/String.h"

#include <bit>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

class CDocument;

static_assert(std::endian::native == std::endian::little, "the archive copies numbers in the host's byte order");

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // nBufSize below 128 is taken as 128; a caller's buffer smaller than that is not used.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
    ~CArchive(); // closes (flushes) unless bNoFlushOnDelete; a failure there is dropped: call Close() to see it
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
    CFile* GetFile() const { return m_pFile; }

    // The schema of the object being read (once; then -1).
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Bytes left to read: what the buffer holds plus what the file holds after its position. 0 when storing.
    DWORD GetBytesLeft() const;

    // A short count at the end of the data, never an exception for it. What the buffer holds is copied inline.
    UINT Read(void* lpBuf, UINT nMax)
    {
        if (IsLoading() && nMax <= static_cast<size_t>(m_lpBufMax - m_lpBufCur)) {
            if (nMax != 0)
                std::memcpy(lpBuf, m_lpBufCur, nMax);
            m_lpBufCur += nMax;
            return nMax;
        }
        return ReadBeyondBuffer(lpBuf, nMax);
    }
    void Write(const void* lpBuf, UINT nMax);
    void Flush();
    void Close();
    void Abort(); // detaches from the file without writing what is buffered

    // Text lines: WriteString writes the characters only; ReadString ends a line at LF, CR LF or CR and drops it.
    void WriteString(LPCTSTR lpsz);
    BOOL ReadString(CString& rString);

    CArchive& operator<<(BYTE by) { return WriteValue(by); }
    CArchive& operator<<(WORD w) { return WriteValue(w); }
    CArchive& operator<<(short w) { return WriteValue(w); }
    CArchive& operator<<(int l) { return WriteValue(l); } // also LONG
    CArchive& operator<<(DWORD dw) { return WriteValue(dw); } // also UINT
    CArchive& operator<<(float f) { return WriteValue(f); }
    CArchive& operator<<(double d) { return WriteValue(d); }
    CArchive& operator<<(char ch) { return WriteValue(static_cast<BYTE>(ch)); }
    CArchive& operator<<(LPCTSTR lpsz); // as a CString
    // The framework's versions disagree on bool (a 4-byte int in the old one, a byte later): callers name the size.
    CArchive& operator<<(bool) = delete;

    CArchive& operator>>(BYTE& by) { return ReadValue(by); }
    CArchive& operator>>(WORD& w) { return ReadValue(w); }
    CArchive& operator>>(short& w) { return ReadValue(w); }
    CArchive& operator>>(int& l) { return ReadValue(l); }
    CArchive& operator>>(DWORD& dw) { return ReadValue(dw); }
    CArchive& operator>>(float& f) { return ReadValue(f); }
    CArchive& operator>>(double& d) { return ReadValue(d); }
    CArchive& operator>>(char& ch) { return ReadValue(ch); }
    CArchive& operator>>(bool&) = delete;

    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteObject(const CObject* pOb);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = NULL, UINT* pSchema = NULL,
        DWORD* pObTag = NULL);
    void WriteClass(const CRuntimeClass* pClassRef);
    void SerializeClass(const CRuntimeClass* pClassRef);
    void MapObject(const CObject* pOb);
    void SetStoreParams(UINT /*nHashSize*/ = 2053, UINT /*nBlockSize*/ = 128) { } // the maps size themselves
    void SetLoadParams(UINT /*nGrowBy*/ = 1024) { }

    CDocument* m_pDocument;
    UINT m_nObjectSchema;
    CString m_strFileName;

protected:
    friend CArchive& operator<<(CArchive& ar, const CString& string);
    friend CArchive& operator>>(CArchive& ar, CString& string);

    template <class T>
    CArchive& WriteValue(T value)
    {
        if (!IsStoring())
            ThrowCause(CArchiveException::readOnly);
        if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < sizeof(T))
            Flush();
        std::memcpy(m_lpBufCur, &value, sizeof(T));
        m_lpBufCur += sizeof(T);
        return *this;
    }

    template <class T>
    CArchive& ReadValue(T& value)
    {
        if (!IsLoading())
            ThrowCause(CArchiveException::writeOnly);
        if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < sizeof(T))
            FillBuffer(sizeof(T));
        std::memcpy(&value, m_lpBufCur, sizeof(T));
        m_lpBufCur += sizeof(T);
        return *this;
    }

    // Makes nBytesNeeded unread bytes available or throws endOfFile.
    void FillBuffer(UINT nBytesNeeded);
    UINT ReadBeyondBuffer(void* lpBuf, UINT nMax);
    int ReadByteOrEnd(); // the next byte, or -1 at the end of the data
    [[noreturn]] void ThrowCause(int cause) const;
    DWORD ReadStringLength();
    void WriteStringLength(DWORD length);
    CRuntimeClass* LoadClassName(UINT* pSchema);
    void CheckCount() const;

    CFile* m_pFile;
    UINT m_nMode;
    UINT m_nBufSize;
    BYTE* m_lpBufStart;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
    std::unique_ptr<BYTE[]> m_ownBuffer;

    // Object records: index 0 stands for NULL; classes and objects share the numbering.
    struct LoadEntry {
        void* p;
        bool isClass;
    };
    DWORD m_nMapCount;
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
    std::unordered_map<const CRuntimeClass*, UINT> m_schemaMap; // schemas read that differ from the class's own
    int m_nDepth;
};

CArchive& operator<<(CArchive& ar, const CString& string);
CArchive& operator>>(CArchive& ar, CString& string);
CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);
