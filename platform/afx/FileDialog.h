// CFileDialog: the framework's open and save dialogs over the layer's GetOpenFileName and GetSaveFileName. The
// filter is given as the framework writes it ("Networks (*.dnt)|*.dnt|All Files (*.*)|*.*||"). With OFN_EXPLORER
// in the flags the dialog takes the explorer form and the object becomes its child dialog (from lpTemplateName
// with OFN_ENABLETEMPLATE, else an empty one): OnInitDialog, the message map and OnNotify receive the child's
// messages and the dialog's notifications, and GetParent() is the platform dialog.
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

    BOOL OnInitDialog() override;

    CString GetPathName() const;
    CString GetFileName() const;  // with its extension
    CString GetFileExt() const;   // without the dot
    CString GetFileTitle() const; // without the extension

    OPENFILENAME m_ofn {};
    BOOL m_bOpenFileDialog;

protected:
    // Runs the platform dialog on ofn in the framework's modal protocol (owner disabled, focus restored); the
    // platform's answer (0 on Cancel or failure).
    BOOL RunPlatformDialog(OPENFILENAME& ofn);
    static UINT_PTR CALLBACK HookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    char m_szFileName[MAX_PATH * 2] {};
    char m_szFileTitle[MAX_PATH] {};
    CString m_strFilter; // NUL-separated, as OPENFILENAME wants it
    CString m_strDefExt;
};
