// CSelectIconDlg: the icon picker of the wizard's icon cells: the icons of the program's icon library, or any icon
// file browsed for. After IDOK m_strIconPath names the chosen icon (never empty: OK waits for a choice).
#pragma once

#include "afx/Dialog.h"
#include "afx/ImageList.h"
#include "afx/ListCtrl.h"

// The icon library: the program folder's "ICON" folder.
CString IconLibraryFolder();
// When fileName is a library icon's name (five digits and ".ICO", any case), its number; -1 otherwise.
int IconLibraryNumber(const CString& fileName);
// Fills the list with the library's icons: each icon file of the library that loads is added to the image list at
// 32 x 32 and shown by an item without text whose data is the icon's number. Returns the items added.
int FillIconLibraryList(CListCtrl& list, CImageList& images);
// Makes images (any list it held is deleted) the list's normal image list, spaced for the library's icons, and fills
// the list with them. The images keep the icons' masks, so the list shows through their transparent pixels.
int ShowIconLibrary(CListCtrl& list, CImageList& images);

// The open-file dialog for an icon file anywhere ("ICON File(*.ico)", starting in "C:\"); TRUE with the file's
// full path and name when the user picked one.
BOOL BrowseIconFile(CWnd* pParent, CString& strPath, CString& strFileName);

class CSelectIconDlg : public CDialog {
public:
    explicit CSelectIconDlg(CWnd* pParent = nullptr);

    CString m_strIconFileName;
    CString m_strIconPath;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    CListCtrl m_list;
    CImageList m_images;
};
