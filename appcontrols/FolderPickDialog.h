// CFolderPickDialog: the explorer-style open-file dialog turned into a folder picker. A filter that matches no file
// leaves only folders in the list; the child template puts a folder-name combo with the recent folders
// (CHistoryCombo, profile section "FolderHistory") and an OK button in place of the name and type rows; the
// notifications keep the combo on the folder viewed or selected; OK accepts an existing folder only.
#pragma once

#include "appcontrols/HistoryCombo.h"

#include "afx/FileDialog.h"

class CFolderPickDialog : public CFileDialog {
    DECLARE_DYNAMIC(CFolderPickDialog)
public:
    explicit CFolderPickDialog(LPCTSTR lpszFolder = nullptr, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

    // IDOK when a folder was chosen (GetPath), else IDCANCEL or the platform dialog's own answer.
    INT_PTR DoModal() override;

    void SetTitle(LPCTSTR lpszTitle) { m_sTitle = lpszTitle ? lpszTitle : ""; }
    // 0: the places bar when the system has it; 1: never; 2: always.
    void SetViewMode(int nMode) { m_nViewMode = nMode; }
    CString GetPath() const { return m_sPath; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSelendokMruCombo();
    DECLARE_MESSAGE_MAP()

    CHistoryCombo m_RecentFolders;
    OPENFILENAME m_ofnEx {}; // the structure of the call, extended or plain by the view mode
    int m_nIdFileNameLabel = IDC_FILEDLG_NAMELABEL;
    int m_nIdFileName = IDC_FILEDLG_NAMECOMBO;
    int m_nIdFileTypeLabel = IDC_FILEDLG_TYPELABEL;
    int m_nIdFileType = IDC_FILEDLG_TYPE;
    int m_nIdPlacesBar = IDC_FILEDLG_PLACES;
    int m_nLeftMargin = 60;
    CString m_sTitle;
    DWORD m_dwFlags;
    CString m_sFolder;
    CString m_sPath;
    int m_nViewMode = 0;
    // Per dialog, so every opening gives the combo the focus and fixes the places bar.
    bool m_bFirstSize = true;

private:
    CString ViewedFolder() const;
};
