/*
 * Turns the Explorer-style open-file dialog into a folder picker with a history combo. This
 * object's window is a child inside the platform dialog, so the platform's controls are reached
 * through GetParent(). DoModal runs the dialog on m_ofnEx, OnInitDialog attaches the combo, and
 * OnSize puts the picker's controls in place of the file name row. OnNotify keeps m_sPath and the
 * combo in step with the list, and OnOK checks the text before it ends the platform dialog.
 */
#include "appcontrols/FolderPickDialog.h"

#include "resources/resource.h"

#include "afx/AfxResources.h"
#include "afx/WinApp.h"
#include "win/commctrl.h"
#include "win/crt.h"
#include "win/fileapi.h"
#include "win/listview.h"
#include "win/process.h"
#include "win/sysparams.h"
#include "win/toolbar.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CFolderPickDialog, CFileDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_CBN_SELENDOK(IDC_MRU_COMBO, &CFolderPickDialog::OnSelendokMruCombo)
    ON_BN_CLICKED(IDC_FOLDER_OK, &CFolderPickDialog::OnOK)
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CFolderPickDialog, CFileDialog)

namespace {

// A pattern no file has, so the list shows folders only.
constexpr const char* kNoFileFilter = "Files (*.FolderPickDialog-8C0C924B-7A86-4e8d-8D6E-A1C50D74E8DF)"
                                      "|*.FolderPickDialog-8C0C924B-7A86-4e8d-8D6E-A1C50D74E8DF||";
constexpr UINT_PTR kPlacesTimer = 1;

// The system's version, read once for every picker.
DWORD g_dwPlatformId = 0;
DWORD g_dwMajorVersion = 0;
DWORD g_dwMinorVersion = 0;

bool IsFolder(const CString& path)
{
    const DWORD attributes = ::GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A share, a drive followed by a separator, or a leading slash counts as absolute. "C:work" does
// not, since its third character is no separator. The length test keeps the indexing within the
// string.
bool IsAbsolute(const CString& path)
{
    return path.Left(2) == "\\\\" || (path.GetLength() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'))
        || path.Left(1) == "/";
}

// The rectangle of a window in the client coordinates of another.
CRect RectIn(const CWnd* pWnd, const CWnd* pTo)
{
    CRect rect;
    pWnd->GetWindowRect(&rect);
    pTo->ScreenToClient(&rect);
    return rect;
}

// The first window of the class below hWnd, depth first.
HWND FindDescendant(HWND hWnd, const char* className)
{
    // Each child's whole subtree is searched before its next sibling. The class name is compared
    // without regard to case.
    for (HWND child = ::GetWindow(hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char name[64] {};
        ::GetClassName(child, name, sizeof name);
        if (_stricmp(name, className) == 0)
            return child;
        if (const HWND found = FindDescendant(child, className))
            return found;
    }
    return nullptr;
}

} // namespace

CFolderPickDialog::CFolderPickDialog(LPCTSTR lpszFolder, DWORD dwFlags, CWnd* pParentWnd)
    : CFileDialog(TRUE, nullptr, nullptr, dwFlags | OFN_HIDEREADONLY, kNoFileFilter, pParentWnd)
    , m_dwFlags(dwFlags)
    , m_sFolder(lpszFolder ? lpszFolder : "")
{
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLETEMPLATE;
    m_ofn.hInstance = AfxGetResourceHandle();
    m_ofn.lpTemplateName = "IDD_FOLDERPICKDIALOG";
    OSVERSIONINFO version {};
    version.dwOSVersionInfoSize = sizeof version;
    // If the call fails the version stays 0, and the automatic view mode then leaves out the
    // places bar.
    if (::GetVersionEx(&version)) {
        g_dwPlatformId = version.dwPlatformId;
        g_dwMajorVersion = version.dwMajorVersion;
        g_dwMinorVersion = version.dwMinorVersion;
    }
}

INT_PTR CFolderPickDialog::DoModal()
{
    const size_t length = std::strlen(m_szFileName);
    // Clears whatever an earlier run left after the terminator, and keeps the name itself.
    std::memset(m_szFileName + length, 0, sizeof m_szFileName - length);
    m_bFirstSize = true;

    m_ofnEx = OPENFILENAME {};
    // Only the older, shorter part of the structure is copied; the newer fields keep the zeros set
    // above.
    std::memcpy(&m_ofnEx, &m_ofn, OPENFILENAME_SIZE_VERSION_400);
    m_ofnEx.Flags |= OFN_ENABLESIZING;
    // Points into m_sFolder, which must therefore not change while the dialog runs.
    m_ofnEx.lpstrInitialDir = m_sFolder.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_sFolder);
    const bool bPlaces = m_nViewMode == 2
        || (m_nViewMode == 0 && g_dwPlatformId == VER_PLATFORM_WIN32_NT && g_dwMajorVersion >= 5);
    // The size tells the platform which version of the dialog is wanted: the full structure allows
    // the places bar, the older size does not. View mode 2 forces the bar, 0 decides by the system
    // version (NT 5 or later), and other values leave it out.
    m_ofnEx.lStructSize = bPlaces ? sizeof(OPENFILENAME) : OPENFILENAME_SIZE_VERSION_400;

    const BOOL nResult = RunPlatformDialog(m_ofnEx);
    std::memcpy(&m_ofn, &m_ofnEx, OPENFILENAME_SIZE_VERSION_400);
    return nResult == 0 ? IDCANCEL : nResult;
}

BOOL CFolderPickDialog::OnInitDialog()
{
    CFileDialog::OnInitDialog();
    m_RecentFolders.SubclassDlgItem(IDC_MRU_COMBO, this);
    m_RecentFolders.SetMaxHistoryItems(50);
    m_RecentFolders.SetDropSize(20);
    m_RecentFolders.SetCheckAccess(TRUE);
    m_RecentFolders.LoadHistory("FolderHistory", "Folder", TRUE, nullptr);
    if (m_RecentFolders.GetCount() > 0) {
        CString first;
        m_RecentFolders.GetLBText(0, first);
        m_RecentFolders.SetWindowText(first);
    }
    CWnd* pParent = GetParent();
    // Not every platform dialog has the expected name control, so the other id is used instead.
    // This has to be settled before OnSize and OnSelendokMruCombo use it.
    if (!pParent->GetDlgItem(m_nIdFileName))
        m_nIdFileName = IDC_FILEDLG_NAME;
    const CWnd* pLabel = pParent->GetDlgItem(m_nIdFileNameLabel);
    // Measured before OnSize parks this label at 10000; later the margin would be lost.
    m_nLeftMargin = pLabel ? RectIn(pLabel, pParent).left : 60;
    pParent->SetWindowText(m_sTitle.IsEmpty() ? CString("Select Folder") : m_sTitle);
    return TRUE;
}

void CFolderPickDialog::OnSize(UINT nType, int cx, int cy)
{
    CFileDialog::OnSize(nType, cx, cy);
    CWnd* pParent = GetParent();
    CWnd* pOK = pParent ? pParent->GetDlgItem(IDOK) : nullptr;
    CWnd* pCancel = pParent ? pParent->GetDlgItem(IDCANCEL) : nullptr;
    CWnd* pLabel = GetDlgItem(IDC_FOLDER_NAME_LABEL);
    CWnd* pButton = GetDlgItem(IDC_FOLDER_OK);
    // Sizes also arrive before OnInitDialog has attached the combo. Leaving here keeps
    // m_bFirstSize set for the first pass that can really arrange the controls.
    if (!pOK || !pCancel || !pLabel || !pButton || !m_RecentFolders.m_hWnd)
        return;
    // Taken now: the size set below may bring this handler back before it ends.
    const bool bFirst = m_bFirstSize;
    m_bFirstSize = false;
    // The name and type rows are parked out of sight and out of the keyboard's way.
    for (const int nId : { m_nIdFileName, m_nIdFileNameLabel, m_nIdFileType, m_nIdFileTypeLabel }) {
        if (CWnd* pWnd = pParent->GetDlgItem(nId)) {
            pWnd->SetWindowPos(nullptr, 10000, 10000, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE);
            pWnd->EnableWindow(FALSE);
        }
    }
    // This dialog covers the platform dialog's client area, so the two share coordinates.
    const CRect rcOK = RectIn(pOK, this);
    // Hidden but not destroyed: its rectangle is read again at the next size, and the picker's own
    // button takes its place.
    pOK->ShowWindow(SW_HIDE);
    pButton->MoveWindow(&rcOK);

    const CRect rcLabel = RectIn(pLabel, this);
    const CRect label(CPoint(m_nLeftMargin, rcOK.top + 2), rcLabel.Size());
    pLabel->MoveWindow(&label);
    const CRect rcCombo = RectIn(&m_RecentFolders, this);
    // The combo runs from 2 pixels after the label to 6 before the button. With the label ending
    // at 120 and the button at 400, it starts at 122 and is 272 wide.
    m_RecentFolders.MoveWindow(label.right + 2, rcOK.top, rcOK.left - 6 - (label.right + 2), rcCombo.Height());

    const CRect rcCancel = RectIn(pCancel, pParent);
    if (CWnd* pBar = pParent->GetDlgItem(m_nIdPlacesBar)) {
        CRect bar = RectIn(pBar, pParent);
        bar.bottom = rcCancel.bottom;
        pBar->MoveWindow(&bar);
    }
    CRect cancelOnScreen;
    pCancel->GetWindowRect(&cancelOnScreen);
    CRect window;
    pParent->GetWindowRect(&window);
    // Trims the dialog just below and to the right of Cancel, all in screen coordinates. A Cancel
    // button 22 high ending at 500 puts the bottom at 514.
    window.bottom = cancelOnScreen.bottom + cancelOnScreen.Height() / 2 + 3;
    window.right = cancelOnScreen.right + 10;
    pParent->SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    if (bFirst) {
        m_RecentFolders.SetFocus();
        // The places bar is checked a little later, by OnTimer, once this sizing pass is over.
        SetTimer(kPlacesTimer, 20, nullptr);
        return;
    }
    // A start of -1 removes the selection from the combo's edit field.
    m_RecentFolders.SetEditSel(-1, 0);
    if (CWnd* pName = pParent->GetDlgItem(m_nIdFileName))
        pName->SetFocus();
}

void CFolderPickDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPlacesTimer) {
        CFileDialog::OnTimer(nIDEvent);
        return;
    }
    // The timer is meant to fire once, so it is stopped before anything else.
    KillTimer(kPlacesTimer);
    CWnd* pParent = GetParent();
    CWnd* pBar = pParent ? pParent->GetDlgItem(m_nIdPlacesBar) : nullptr;
    if (!pBar)
        return;
    // The bar shows every place only when the dialog is tall enough for it.
    const int nButtons = static_cast<int>(pBar->SendMessage(TB_BUTTONCOUNT));
    // The button height is in the high word of the answer. Five buttons of 60 need 302 pixels, so
    // a bar of 250 makes the dialog 52 taller, unless 302 would not fit on the screen.
    const int nButtonHeight = HIWORD(static_cast<DWORD>(pBar->SendMessage(TB_GETBUTTONSIZE)));
    const int nNeeded = nButtons * nButtonHeight + 2;
    CRect bar;
    pBar->GetWindowRect(&bar);
    if (bar.Height() >= nNeeded || nNeeded >= ::GetSystemMetrics(SM_CYSCREEN))
        return;
    CRect window;
    pParent->GetWindowRect(&window);
    pParent->SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + nNeeded - bar.Height(),
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CString CFolderPickDialog::ViewedFolder() const
{
    // Zeroed first, so the result is an empty string if the platform dialog fills nothing in.
    char folder[MAX_PATH * 2] {};
    GetParent()->SendMessage(CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
    return folder;
}

BOOL CFolderPickDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The platform dialog works on m_ofnEx while the base class uses m_ofn, so the shared part is
    // copied across before the base handles the notification.
    std::memcpy(&m_ofn, &m_ofnEx, OPENFILENAME_SIZE_VERSION_400);
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && pHeader->code == CDN_SELCHANGE) {
        const HWND hList = FindDescendant(GetParent()->m_hWnd, WC_LISTVIEW);
        const int nItem = hList ? ListView_GetNextItem(hList, -1, LVNI_SELECTED) : -1;
        if (nItem >= 0) {
            char text[MAX_PATH * 2] {};
            ListView_GetItemText(hList, nItem, 0, text, sizeof text);
            m_sPath = ViewedFolder();
            // A root such as "C:\" already ends in a backslash; "C:\Work" needs one before the
            // item's name.
            if (m_sPath.Right(1) != "\\")
                m_sPath += "\\";
            m_sPath += text;
            m_RecentFolders.SetWindowText(m_sPath);
        }
    } else if (pHeader && pHeader->code == CDN_FOLDERCHANGE) {
        // Entering a folder makes that folder the choice, until an item in it is selected.
        m_sPath = ViewedFolder();
        m_RecentFolders.SetWindowText(m_sPath);
    }
    return CFileDialog::OnNotify(wParam, lParam, pResult);
}

// Makes the platform dialog go to the chosen folder by putting the path in its name control and
// sending OK, as if the user had typed it. The old name is put back afterwards; SendMessage
// returns only when each message has been handled, so the order holds.
void CFolderPickDialog::OnSelendokMruCombo()
{
    const int nIndex = m_RecentFolders.GetCurSel();
    if (nIndex < 0)
        return;
    CString path;
    m_RecentFolders.GetLBText(nIndex, path);
    // Only a folder: a file's name would end the platform dialog with that file.
    if (path.IsEmpty() || !IsFolder(path))
        return;
    CWnd* pParent = GetParent();
    CString saved;
    pParent->GetDlgItemText(m_nIdFileName, saved);
    pParent->SendMessage(CDM_SETCONTROLTEXT, static_cast<WPARAM>(m_nIdFileName), reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(path)));
    pParent->SendMessage(WM_COMMAND, IDOK);
    pParent->SendMessage(CDM_SETCONTROLTEXT, static_cast<WPARAM>(m_nIdFileName), reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(saved)));
}

// Accepts the combo's text only if it names an existing folder; otherwise it shows a message and
// leaves the dialog open. On success the platform dialog, not this child, is ended with IDOK.
void CFolderPickDialog::OnOK()
{
    CString text;
    m_RecentFolders.GetWindowText(text);
    text.Trim();
    // A name without a drive is a folder of the one viewed, not of the process's working folder.
    CString path = text;
    if (!path.IsEmpty() && !IsAbsolute(path)) {
        const CString viewed = ViewedFolder();
        // With "C:\Work" in view, "Plans" becomes "C:\Work\Plans".
        path = viewed + (viewed.Right(1) == "\\" ? "" : "\\") + path;
    }
    if (path.IsEmpty() || !IsFolder(path)) {
        CString head, tail;
        head.LoadString(IDS_FOLDER_NOT_ACCESSIBLE_HEAD);
        tail.LoadString(IDS_FOLDER_NOT_ACCESSIBLE_TAIL);
        // The message quotes what the user typed, not the path built from it.
        GetParent()->MessageBox(head + text + tail, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // What was validated is what the caller gets and the history keeps.
    m_sPath = path;
    m_RecentFolders.SetWindowText(path);
    m_RecentFolders.SaveHistory(TRUE);
    ::EndDialog(GetParent()->m_hWnd, IDOK);
}
