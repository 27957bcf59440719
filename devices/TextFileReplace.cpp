/*
 * Builds the new text beside the target and moves it into place only after the close has
 * succeeded, so a failed write does not touch the target. A failing step hands its Windows error
 * to one report that names the target, not the temporary file.
 */
#include "devices/TextFileReplace.h"

#include "afx/StdioFile.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsTextCache.h"
#include "win/errors.h"
#include "win/crt.h"
#include "win/fileapi.h"

#include <algorithm>

namespace eds {

namespace {

CString FolderOf(const CString& path)
{
    // ReverseFind gives -1 for a missing separator, so the larger index is the last one of either
    // kind: "C:\a/b.eds" gives 4.
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    if (slash < 0)
        return _T(".");
    // A root keeps its separator: "C:\x.eds" gives "C:\", as "C:" alone would mean the drive's
    // current folder.
    if (slash == 0 || (slash == 2 && path[1] == ':'))
        return path.Left(slash + 1);
    return path.Left(slash);
}

void ReportFailure(LPCTSTR path, DWORD error)
{
    CFileException e(CFileException::OsErrorToException(static_cast<LONG>(error)), static_cast<LONG>(error), path);
    CEdsErrorScope::ReportFileError(e);
}

bool WriteLines(LPCTSTR tempPath, const std::vector<std::string>& lines, LPCTSTR path)
{
    CStdioFile out;
    CFileException error;
    if (!out.Open(tempPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeText, &error)) {
        ReportFailure(path, static_cast<DWORD>(error.m_lOsError));
        return false;
    }
    try {
        for (const std::string& line : lines) {
            out.Write(line.data(), static_cast<UINT>(line.size()));
            // Text mode turns this LF into CR LF.
            out.Write("\n", 1);
        }
        // Closing flushes the buffer and can fail like a write, so it belongs inside the try.
        out.Close();
    } catch (CFileException* e) {
        const DWORD code = static_cast<DWORD>(e->m_lOsError);
        e->Delete();
        // Abort closes without throwing, which lets the caller delete the file.
        out.Abort();
        ReportFailure(path, code);
        return false;
    }
    return true;
}

} // namespace

BOOL ReplaceLines(LPCTSTR path, const std::vector<std::string>& lines)
{
    TCHAR tempPath[MAX_PATH] = {};
    // With 0 as its number the call also creates the file; sharing the target's folder keeps the
    // later move on one volume.
    if (GetTempFileName(FolderOf(path), _T("eds"), 0, tempPath) == 0) {
        ReportFailure(path, GetLastError());
        return FALSE;
    }
    BOOL done = FALSE;
    if (WriteLines(tempPath, lines, path)) {
        done = MoveFileEx(tempPath, path, MOVEFILE_REPLACE_EXISTING);
        if (!done)
            ReportFailure(path, GetLastError());
    }
    if (!done)
        DeleteFile(tempPath);
    CEdsTextCache::Invalidate(path);
    return done;
}

} // namespace eds
