#include "afx/FileDialog.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

// The object whose child dialog is being created on this thread.
thread_local CFileDialog* t_pDlgInit = nullptr;

} // namespace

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
    m_ofn.Flags = dwFlags;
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
    m_szFileTitle[0] = '\0';
    return RunPlatformDialog(m_ofn) ? IDOK : IDCANCEL;
}

BOOL CFileDialog::RunPlatformDialog(OPENFILENAME& ofn)
{
    // The owner and the top of its family wait for the dialog; the focus comes back where it was.
    const HWND hWndFocus = ::GetFocus();
    ofn.hwndOwner = AfxGetSafeHwnd(GetSafeOwner(m_pParentWnd, &m_hWndTop));
    const bool bEnableParent = ofn.hwndOwner && ::IsWindowEnabled(ofn.hwndOwner);
    if (bEnableParent)
        ::EnableWindow(ofn.hwndOwner, FALSE);
    CFileDialog* const pOuter = t_pDlgInit;
    if (ofn.Flags & OFN_EXPLORER) {
        ofn.Flags |= OFN_ENABLEHOOK;
        ofn.lpfnHook = &CFileDialog::HookProc;
        t_pDlgInit = this;
    }
    const BOOL bResult = m_bOpenFileDialog ? ::GetOpenFileName(&ofn) : ::GetSaveFileName(&ofn);
    t_pDlgInit = pOuter;
    // The child went with the platform dialog.
    if (m_hWnd && !::IsWindow(m_hWnd))
        Detach();
    if (bEnableParent && ::IsWindow(ofn.hwndOwner))
        ::EnableWindow(ofn.hwndOwner, TRUE);
    if (m_hWndTop && ::IsWindow(m_hWndTop))
        ::EnableWindow(m_hWndTop, TRUE);
    m_hWndTop = nullptr;
    if (hWndFocus && ::IsWindow(hWndFocus))
        ::SetFocus(hWndFocus);
    return bResult;
}

UINT_PTR CALLBACK CFileDialog::HookProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    // Only the first message needs the hook: after it the object's message map sees the child's messages.
    if (message != WM_INITDIALOG || !t_pDlgInit)
        return 0;
    CFileDialog* const pDlg = t_pDlgInit;
    t_pDlgInit = nullptr;
    if (!pDlg->SubclassWindow(hWnd))
        return 0;
    return static_cast<UINT_PTR>(pDlg->OnInitDialog());
}

BOOL CFileDialog::OnInitDialog()
{
    // The child's template may carry dialog-init data of its own.
    if (m_ofn.lpTemplateName && !ExecuteDlgInit(m_ofn.lpTemplateName))
        return FALSE;
    UpdateData(FALSE);
    return TRUE;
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
