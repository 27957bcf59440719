// CFileDialog: the framework's open and save dialogs over the layer's GetOpenFileName and GetSaveFileName. The
// filter is given as the framework writes it ("Networks (*.dnt)|*.dnt|All Files (*.*)|*.*||").
#pragma once

#include "afx/Dialog.h"
#include "win/commdlg.h"

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
        DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
        CWnd* pParentWnd = nullptr, DWORD dwSize = 0);

    // IDOK with the chosen path, else IDCANCEL (also when the dialog failed: CommDlgExtendedError tells why).
    INT_PTR DoModal() override;

    CString GetPathName() const;
    CString GetFileName() const;  // with its extension
    CString GetFileExt() const;   // without the dot
    CString GetFileTitle() const; // without the extension

    OPENFILENAME m_ofn {};
    BOOL m_bOpenFileDialog;

protected:
    char m_szFileName[MAX_PATH * 2] {};
    char m_szFileTitle[MAX_PATH] {};
    CString m_strFilter; // NUL-separated, as OPENFILENAME wants it
    CString m_strDefExt;
};
