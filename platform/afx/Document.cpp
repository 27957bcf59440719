#include "afx/Document.h"

#include "afx/AfxFormat.h"
#include "afx/AfxResources.h"
#include "afx/Archive.h"
#include "afx/ArchiveException.h"
#include "afx/DocTemplate.h"
#include "afx/File.h"
#include "afx/FileException.h"
#include "afx/FrameWnd.h"
#include "afx/View.h"
#include "afx/WinApp.h"
#include "win/commdlg.h"
#include "win/crt.h"
#include "win/errors.h"
#include "win/fileapi.h"
#include "win/process.h"
#include "win/tickclock.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

// "C:\dir\name.ext" -> "name.ext".
CString FileNameOf(const CString& path)
{
    const std::string text(static_cast<LPCTSTR>(path));
    const size_t slash = text.find_last_of("\\/:");
    return CString(slash == std::string::npos ? text.c_str() : text.c_str() + slash + 1);
}

BOOL IsReadOnlyFile(LPCTSTR lpszPath)
{
    const DWORD attributes = ::GetFileAttributes(lpszPath);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The temporary a save writes beside its target is "~<target name>.<4 hex digits>.tmp", so that a later save of
// the same file can tell the temporaries a killed save left from every other file. A long name is cut (at a
// character boundary) to leave room for the suffix within the host's limit on a name.
struct SaveTemporaryName {
    std::string folder; // with its separator (or drive), or empty for a bare name
    std::string stem;   // "~<target name>."

    explicit SaveTemporaryName(LPCTSTR lpszPathName)
    {
        const std::string path(lpszPathName ? lpszPathName : "");
        const size_t slash = path.find_last_of("\\/:");
        folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        std::string name = path.substr(folder.size());
        constexpr size_t kMaxNameBytes = 200;
        if (name.size() > kMaxNameBytes) {
            size_t cut = kMaxNameBytes;
            while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
                --cut;
            name.resize(cut);
        }
        stem = "~" + name + ".";
    }

    std::string With(UINT unique) const
    {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", unique & 0xFFFFu);
        return folder + stem + digits + ".tmp";
    }

    // Whether a name in the folder is one of these temporaries (case folded, as the file system compares).
    bool Names(LPCTSTR lpszName) const
    {
        const std::string name(lpszName);
        if (name.size() != stem.size() + 8 || _strnicmp(name.c_str(), stem.c_str(), stem.size()) != 0)
            return false;
        for (size_t i = stem.size(); i < stem.size() + 4; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(name[i])))
                return false;
        return lstrcmpi(name.c_str() + stem.size() + 4, ".tmp") == 0;
    }
};

// Makes an empty temporary of a new name; FALSE with the system's error when none can be made.
// Documents are read and written in blocks this large (a smaller file in one block): a system call per 4 KiB
// costs more than the records themselves.
constexpr int kArchiveBufferSize = 1 << 20;
int ArchiveBufferSize(DWORD dwFileLength)
{
    return static_cast<int>(std::min<DWORD>(dwFileLength, kArchiveBufferSize));
}

BOOL CreateSaveTemporary(const SaveTemporaryName& names, std::string& temporary)
{
    UINT unique = (::GetTickCount() ^ ::GetCurrentProcessId()) & 0xFFFFu;
    for (UINT attempt = 0; attempt < 0x10000; ++attempt, unique = (unique + 1) & 0xFFFFu) {
        temporary = names.With(unique);
        const HANDLE hFile = ::CreateFile(temporary.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW,
            FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile != INVALID_HANDLE_VALUE) {
            ::CloseHandle(hFile);
            return TRUE;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS)
            return FALSE;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
}

ULONGLONG Ticks(const FILETIME& time)
{
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Removes the temporaries of the target that saves killed before their rename left behind. A save under way writes
// its temporary continuously, so one not written for this long (by the file system's clock, which also stamped
// the target just saved) belongs to no live save; another save's fresh temporary is left alone.
void RemoveStaleSaveTemporaries(const SaveTemporaryName& names, LPCTSTR lpszPathName)
{
    constexpr ULONGLONG kStaleTicks = 10ULL * 60 * 10000000; // ten minutes in 100 ns units
    WIN32_FILE_ATTRIBUTE_DATA target {};
    if (!::GetFileAttributesEx(lpszPathName, GetFileExInfoStandard, &target))
        return;
    const ULONGLONG saved = Ticks(target.ftLastWriteTime);
    WIN32_FIND_DATA found {};
    const HANDLE hFind = ::FindFirstFile((names.folder + "~*.tmp").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !names.Names(found.cFileName))
            continue;
        if (Ticks(found.ftLastWriteTime) + kStaleTicks < saved)
            ::DeleteFile((names.folder + found.cFileName).c_str());
    } while (::FindNextFile(hFind, &found));
    ::FindClose(hFind);
}

} // namespace

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views still attached forget their document rather than point at a deleted one.
    POSITION pos = m_viewList.GetHeadPosition();
    while (pos) {
        auto* pView = static_cast<CView*>(m_viewList.GetNext(pos));
        pView->m_pDocument = nullptr;
    }
    m_viewList.RemoveAll();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

// ---- attributes ----

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle ? lpszTitle : "";
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    char full[MAX_PATH * 2] = {};
    if (!lpszPathName || ::GetFullPathName(lpszPathName, sizeof full, full, nullptr) == 0)
        m_strPathName = lpszPathName ? lpszPathName : "";
    else
        m_strPathName = full;
    SetTitle(FileNameOf(m_strPathName));
    if (bAddToMRU) {
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(m_strPathName);
    }
}

void CDocument::ClearPathName()
{
    m_strPathName.Empty();
}

void CDocument::UpdateFrameCounts()
{
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* pView = GetNextView(pos);
        if (CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr)
            pFrame->OnUpdateFrameTitle(TRUE);
    }
}

// ---- views ----

void CDocument::AddView(CView* pView)
{
    if (!pView || m_viewList.Find(pView))
        return;
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    POSITION pos = m_viewList.Find(pView);
    if (!pos)
        return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

// ---- life ----

void CDocument::DeleteContents()
{
}

void CDocument::Serialize(CArchive&)
{
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

CFile* CDocument::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    auto* pFile = new CFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return nullptr;
    }
    return pFile;
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    if (!pFile)
        return;
    if (bAbort) {
        pFile->Abort();
    } else {
        try {
            pFile->Close();
        } catch (CException* e) {
            delete pFile;
            throw e; // the caller reports it
        }
    }
    delete pFile;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (!pFile) {
        if (fe.m_strFileName.IsEmpty())
            fe.m_strFileName = lpszPathName;
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    // An empty file is no document of ours; the current contents stay.
    if (pFile->GetLength() == 0) {
        ReleaseFile(pFile, TRUE);
        CArchiveException empty(CArchiveException::genericException, lpszPathName);
        ReportSaveLoadException(lpszPathName, &empty, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }

    DeleteContents();
    SetModifiedFlag(); // dirty while reading
    try {
        CArchive loadArchive(pFile, CArchive::load | CArchive::bNoFlushOnDelete, ArchiveBufferSize(pFile->GetLength()));
        loadArchive.m_pDocument = this;
        CWaitCursor wait;
        Serialize(loadArchive);
        loadArchive.Close();
        ReleaseFile(pFile, FALSE);
        pFile = nullptr;
    } catch (CException* e) {
        if (pFile)
            ReleaseFile(pFile, TRUE);
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    if (!SaveThroughTemporary(lpszPathName))
        return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::SaveThroughTemporary(LPCTSTR lpszPathName)
{
    // A read-only target cannot be replaced (as the system refuses to rename over it).
    if (IsReadOnlyFile(lpszPathName)) {
        CFileException denied(CFileException::accessDenied, ERROR_ACCESS_DENIED, lpszPathName);
        ReportSaveLoadException(lpszPathName, &denied, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    const SaveTemporaryName names(lpszPathName);
    std::string temporaryName;
    if (!CreateSaveTemporary(names, temporaryName)) {
        CFileException fe(CFileException::OsErrorToException(static_cast<LONG>(::GetLastError())),
            static_cast<LONG>(::GetLastError()), lpszPathName);
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    LPCTSTR temporary = temporaryName.c_str();

    CFileException fe;
    CFile* pFile = GetFile(temporary, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
    if (!pFile) {
        ::DeleteFile(temporary);
        fe.m_strFileName = lpszPathName;
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }
    try {
        CArchive saveArchive(pFile, CArchive::store | CArchive::bNoFlushOnDelete, kArchiveBufferSize);
        saveArchive.m_pDocument = this;
        CWaitCursor wait;
        Serialize(saveArchive);
        saveArchive.Close();
        // On the disk before it replaces the target, so a power loss leaves the old file or the whole new one.
        pFile->Flush();
        ReleaseFile(pFile, FALSE);
        pFile = nullptr;
    } catch (CException* e) {
        if (pFile)
            ReleaseFile(pFile, TRUE);
        ::DeleteFile(temporary);
        // The user knows the target, not our temporary name.
        if (auto* pFileError = dynamic_cast<CFileException*>(e))
            pFileError->m_strFileName = lpszPathName;
        if (auto* pArchiveError = dynamic_cast<CArchiveException*>(e))
            pArchiveError->m_strFileName = lpszPathName;
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }

    if (!::MoveFileEx(temporary, lpszPathName, MOVEFILE_REPLACE_EXISTING)) {
        const DWORD error = ::GetLastError();
        ::DeleteFile(temporary);
        CFileException fe2(CFileException::OsErrorToException(static_cast<LONG>(error)), static_cast<LONG>(error),
            lpszPathName);
        ReportSaveLoadException(lpszPathName, &fe2, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    RemoveStaleSaveTemporaries(names, lpszPathName);
    return TRUE;
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return; // the loader told the user already
    if (auto* pFileError = dynamic_cast<CFileException*>(e)) {
        if (pFileError->m_strFileName.IsEmpty())
            pFileError->m_strFileName = lpszPathName;
        pFileError->ReportError(MB_ICONEXCLAMATION, nIDPDefault);
        return;
    }
    if (auto* pArchiveError = dynamic_cast<CArchiveException*>(e)) {
        if (pArchiveError->m_strFileName.IsEmpty())
            pArchiveError->m_strFileName = lpszPathName;
        pArchiveError->ReportError(MB_ICONEXCLAMATION, nIDPDefault);
        return;
    }
    (void)bSaving;
    AfxMessageBox(nIDPDefault, MB_ICONEXCLAMATION);
}

void CDocument::OnCloseDocument()
{
    // Destroying the frames destroys the views; the document must outlive that.
    const BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        auto* pView = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        } else {
            pView->DestroyWindow();
        }
        // A view that is somehow still listed would keep this loop going for ever.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd*)
{
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*)
{
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : FileNameOf(m_strPathName);
    if (name.IsEmpty()) {
        name = AfxUntitledName().c_str();
    }
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::DoFileSave()
{
    // No path yet, or one we may not write: ask where.
    if (m_strPathName.IsEmpty() || IsReadOnlyFile(m_strPathName))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName ? lpszPathName : "";
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty()) {
            newName = m_strTitle;
            const int bad = newName.FindOneOf(":/\\");
            if (bad != -1)
                newName = newName.Left(bad);
            CString ext;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty())
                newName += ext;
        }
        CWinApp* pApp = AfxGetApp();
        if (!pApp
            || !pApp->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate))
            return FALSE;
    }
    // A failed save leaves any previous file as it was (written through a temporary), so nothing is removed here.
    if (!OnSaveDocument(newName))
        return FALSE;
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(nullptr);
}
