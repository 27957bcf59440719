#include "afx/FileDialog.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
    LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD)
    : m_bOpenFileDialog(bOpenFileDialog)
{
    m_pParentWnd = pParentWnd;
    m_ofn.lStructSize = sizeof(OPENFILENAME);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    if (lpszDefExt) {
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    if (lpszFileName) {
        std::strncpy(m_szFileName, lpszFileName, sizeof m_szFileName - 1);
        m_szFileName[sizeof m_szFileName - 1] = '\0';
    }
    if (lpszFilter) {
        // '|' separates the pieces; the NUL-separated copy keeps its own length, so embedded NULs survive.
        const int length = static_cast<int>(std::strlen(lpszFilter));
        char* buffer = m_strFilter.GetBuffer(length + 1);
        for (int i = 0; i < length; ++i)
            buffer[i] = lpszFilter[i] == '|' ? '\0' : lpszFilter[i];
        buffer[length] = '\0';
        m_strFilter.ReleaseBuffer(length + 1);
        m_ofn.lpstrFilter = m_strFilter;
    }
}

INT_PTR CFileDialog::DoModal()
{
    // The owner and the top of its family wait for the dialog; the focus comes back where it was.
    const HWND hWndFocus = ::GetFocus();
    m_ofn.hwndOwner = AfxGetSafeHwnd(GetSafeOwner(m_pParentWnd, &m_hWndTop));
    const bool bEnableParent = m_ofn.hwndOwner && ::IsWindowEnabled(m_ofn.hwndOwner);
    if (bEnableParent)
        ::EnableWindow(m_ofn.hwndOwner, FALSE);
    m_szFileTitle[0] = '\0';
    const BOOL bResult = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    if (bEnableParent && ::IsWindow(m_ofn.hwndOwner))
        ::EnableWindow(m_ofn.hwndOwner, TRUE);
    if (m_hWndTop && ::IsWindow(m_hWndTop))
        ::EnableWindow(m_hWndTop, TRUE);
    m_hWndTop = nullptr;
    if (hWndFocus && ::IsWindow(hWndFocus))
        ::SetFocus(hWndFocus);
    return bResult ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return m_ofn.lpstrFile; }

CString CFileDialog::GetFileName() const
{
    const CString path = GetPathName();
    if (m_ofn.nFileOffset == 0 || m_ofn.nFileOffset > path.GetLength())
        return path;
    return path.Mid(m_ofn.nFileOffset);
}

CString CFileDialog::GetFileExt() const
{
    const CString path = GetPathName();
    if (m_ofn.nFileExtension == 0 || m_ofn.nFileExtension >= path.GetLength())
        return CString();
    return path.Mid(m_ofn.nFileExtension);
}

CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}
