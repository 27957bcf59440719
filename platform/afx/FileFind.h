// CFileFind: a folder listing over FindFirstFile/FindNextFile. FindNextFile must be called before the first file
// is read; it returns FALSE for the last file, whose data is still valid:
//     CFileFind finder;
//     BOOL more = finder.FindFile(pattern);
//     while (more) { more = finder.FindNextFile(); ... finder.GetFileName() ... }
#pragma once

#include "afx/Object.h"
#include "afx/String.h"
#include "afx/Time.h"
#include "win/fileapi.h"

#include <memory>

class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind();
    ~CFileFind() override;

    virtual BOOL FindFile(LPCTSTR pstrName = NULL, DWORD dwUnused = 0); // NULL is "*.*"
    virtual BOOL FindNextFile();
    void Close();

    DWORD GetLength() const;
    virtual CString GetFileName() const;
    virtual CString GetFilePath() const;  // GetRoot() + "\" + GetFileName()
    virtual CString GetFileTitle() const; // the name without its extension
    virtual CString GetFileURL() const;   // "file://" + GetFilePath()
    virtual CString GetRoot() const;      // the full path of the searched folder

    virtual BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetLastAccessTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetCreationTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetLastWriteTime(CTime& refTime) const;
    virtual BOOL GetLastAccessTime(CTime& refTime) const;
    virtual BOOL GetCreationTime(CTime& refTime) const;

    virtual BOOL MatchesMask(DWORD dwMask) const;
    virtual BOOL IsDots() const;
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsCompressed() const { return MatchesMask(FILE_ATTRIBUTE_COMPRESSED); }
    BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }
    BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }

protected:
    std::unique_ptr<WIN32_FIND_DATA> m_pFoundInfo; // the current file; NULL before the first FindNextFile
    std::unique_ptr<WIN32_FIND_DATA> m_pNextInfo;  // the one after it
    HANDLE m_hContext;
    BOOL m_bGotLast;
    CString m_strRoot;
    TCHAR m_chDirSeparator;
};
