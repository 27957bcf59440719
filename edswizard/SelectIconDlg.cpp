/*
 * Shows the numbered icons of the ICON folder in a list and lets the user take one of them or
 * browse for a file. Both ways leave the answer in m_strIconPath and m_strIconFileName: a selected
 * item has its file name rebuilt from the number kept as item data, while a browsed file is taken
 * as it is and closes the dialog. ShowIconLibrary prepares the image list first and then fills the
 * list from the folder.
 */
#include "afx/afx.h"

#include "edswizard/SelectIconDlg.h"

#include "afx/FileDialog.h"
#include "afx/FileFind.h"
#include "devices/EdsReader.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CSelectIconDlg, CDialog)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_ICON_LIBRARY_LIST, &CSelectIconDlg::OnItemChanged)
    ON_BN_CLICKED(IDC_EDS_BROWSE, &CSelectIconDlg::OnBrowse)
END_MESSAGE_MAP()

namespace {
constexpr int kLibraryIconSize = 32;
constexpr int kLibraryIconSpacing = 45;
} // namespace

CString IconLibraryFolder() { return CEdsReader().GetAppDir() + "\\ICON"; }

int IconLibraryNumber(const CString& fileName)
{
    // Five digits and the extension make 9 characters: 00042.ICO gives 42, while 42.ICO and
    // 0004A.ICO give -1.
    if (fileName.GetLength() != 9 || fileName.Right(4).CompareNoCase(".ICO") != 0)
        return -1;
    int number = 0;
    for (int i = 0; i < 5; ++i) {
        const TCHAR c = fileName[i];
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

int FillIconLibraryList(CListCtrl& list, CImageList& images)
{
    CFileFind finder;
    int added = 0;
    BOOL more = finder.FindFile(IconLibraryFolder() + "\\*.ICO");
    while (more) {
        more = finder.FindNextFile();
        // Only the library's numbered icons: another picture in the folder would be taken for the number its name
        // starts with.
        const int number = IconLibraryNumber(finder.GetFileName());
        if (finder.IsDots() || finder.IsDirectory() || number < 0)
            continue;
        HICON icon = static_cast<HICON>(::LoadImage(nullptr, finder.GetFilePath(), IMAGE_ICON, kLibraryIconSize,
                                                    kLibraryIconSize, LR_LOADFROMFILE));
        if (!icon)
            continue;
        // The image list takes a copy, so the icon can be destroyed right away, whether Add worked
        // or not.
        const int image = images.Add(icon);
        ::DestroyIcon(icon);
        if (image < 0)
            continue;
        const int item = list.InsertItem(list.GetItemCount(), "", image);
        if (item < 0)
            continue;
        // An item's position need not equal its icon's number, as numbers may be absent from the
        // folder, so the number is stored with the item.
        list.SetItemData(item, static_cast<DWORD_PTR>(number));
        ++added;
    }
    return added;
}

int ShowIconLibrary(CListCtrl& list, CImageList& images)
{
    // An image list made by an earlier call goes first, as Create needs an object without a
    // handle.
    if (images.GetSafeHandle())
        images.DeleteImageList();
    images.Create(kLibraryIconSize, kLibraryIconSize, ILC_COLOR8 | ILC_MASK, 200, 4);
    list.SetImageList(&images, LVSIL_NORMAL);
    list.SendMessage(LVM_SETICONSPACING, 0, MAKELPARAM(kLibraryIconSpacing, kLibraryIconSpacing));
    return FillIconLibraryList(list, images);
}

CSelectIconDlg::CSelectIconDlg(CWnd* pParent) : CDialog(IDD_SELECT_ICON, pParent) {}

BOOL CSelectIconDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // ShowIconLibrary sends messages to the list, so m_list needs its window first.
    m_list.SubclassDlgItem(IDC_ICON_LIBRARY_LIST, this);
    ShowIconLibrary(m_list, m_images);
    // OK answers with a choice: an icon of the list or a file browsed for.
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->EnableWindow(!m_strIconPath.IsEmpty());
    return TRUE;
}

void CSelectIconDlg::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pNM = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    *pResult = 0;
    // A choice is an item selected (the focus alone moving to an item chooses nothing).
    if (pNM->iItem < 0 || !(pNM->uNewState & LVIS_SELECTED))
        return;
    // Number 42 becomes 00042.ICO again, the form IconLibraryNumber accepts.
    m_strIconFileName.Format("%05d.ICO", static_cast<int>(m_list.GetItemData(pNM->iItem)));
    m_strIconPath = IconLibraryFolder() + "\\" + m_strIconFileName;
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->EnableWindow(TRUE);
}

BOOL BrowseIconFile(CWnd* pParent, CString& strPath, CString& strFileName)
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER, "ICON File(*.ico)|*.ico||", pParent);
    dialog.m_ofn.Flags = OFN_EXPLORER;
    dialog.m_ofn.lpstrInitialDir = "C:\\";
    dialog.m_ofn.nFilterIndex = 0;
    // On Cancel both strings keep their earlier values, and with them an icon selected before.
    if (dialog.DoModal() != IDOK)
        return FALSE;
    strPath = dialog.GetPathName();
    strFileName = dialog.GetFileName();
    return TRUE;
}

void CSelectIconDlg::OnBrowse()
{
    // Picking a file is the answer itself, so OK need not be pressed.
    if (BrowseIconFile(this, m_strIconPath, m_strIconFileName))
        EndDialog(IDOK);
}
