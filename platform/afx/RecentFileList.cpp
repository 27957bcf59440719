/*
 * Keeps a fixed-length array of paths, newest first, and moves it between the profile, memory and
 * a menu. ReadList fills the array and WriteList stores it, while Add and Remove shift entries
 * instead of leaving gaps. UpdateMenu depends on that, because it takes an empty first entry for
 * an empty list and stops at the first empty name. GetDisplayName supplies its menu text.
 */
#include "afx/RecentFileList.h"

#include "afx/CmdUI.h"
#include "afx/Menu.h"
#include "afx/WinApp.h"
#include "win/fileapi.h"
#include "win/menu.h"

#include <string>

namespace {

constexpr int kMaxEntries = 16; // ID_FILE_MRU_FILE1 .. ID_FILE_MRU_LAST

// The format receives a number counted from 1, so "File%d" gives "File1" for the first slot.
std::string EntryName(const CString& format, int index)
{
    CString entry;
    entry.Format(format, index);
    return static_cast<LPCTSTR>(entry);
}

// "C:\a\b\c\d\name.ext" shortened to nMax characters: the root, "...", then as many trailing folders as fit; the
// file name is always kept whole.
std::string Abbreviate(const std::string& path, size_t nMax)
{
    if (path.size() <= nMax)
        return path;
    const size_t colon = path.find(':');
    // Without a colon the root runs to the first backslash of the path; without a backslash it is
    // empty.
    const size_t rootEnd = path.find('\\', colon == std::string::npos ? 0 : colon + 1);
    const std::string root = rootEnd == std::string::npos ? std::string() : path.substr(0, rootEnd + 1);
    std::string rest = path.substr(root.size());
    // The 4 is the length of "...\". With nMax 20, "C:\work\reports\may\plan.txt" needs 3 + 4 + 25
    // = 32, then 27 without "work\", then 19 without "reports\", and becomes
    // "C:\...\may\plan.txt".
    while (root.size() + 4 + rest.size() > nMax) {
        const size_t slash = rest.find('\\');
        if (slash == std::string::npos)
            return rest; // the name alone, however long
        rest.erase(0, slash + 1);
    }
    return root + "...\\" + rest;
}

} // namespace

// The size is held between 1 and 16, so 0 becomes 1 and 40 becomes 16. m_nSize must stay declared
// before m_arrNames, whose allocation uses it.
CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
    int nMaxDispLen)
    : m_nSize(nSize < 1 ? 1 : (nSize > kMaxEntries ? kMaxEntries : nSize))
    , m_arrNames(new CString[static_cast<size_t>(m_nSize)])
    , m_strSectionName(lpszSection)
    , m_strEntryFormat(lpszEntryFormat)
    , m_nStart(nStart)
    , m_nMaxDisplayLength(nMaxDispLen)
{
}

CRecentFileList::~CRecentFileList()
{
    delete[] m_arrNames;
}

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName)
        return;
    char full[MAX_PATH * 2] = {};
    // Full paths are compared and stored, so "a.txt" and "sub\..\a.txt" count as one file. If the
    // call returns 0, the text is kept as given.
    const CString path = ::GetFullPathName(lpszPathName, sizeof full, full, nullptr) ? full : lpszPathName;
    int at = m_nSize - 1; // the oldest falls off unless the path is listed already
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[i].CompareNoCase(path) == 0) {
            at = i;
            break;
        }
    }
    // Only the entries in front of the slot move. In a list A, B, C, D of size 4, adding C gives
    // C, A, B, D, while adding E gives E, A, B, C.
    for (int i = at; i > 0; --i)
        m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    for (int i = nIndex; i < m_nSize - 1; ++i)
        m_arrNames[i] = m_arrNames[i + 1];
    m_arrNames[m_nSize - 1].Empty();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
    BOOL bAtLeastName) const
{
    (void)bAtLeastName;
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty())
        return FALSE;
    // lpszCurDir must end in a backslash that nCurDir counts. With "C:\work\" and 8,
    // "C:\work\a.txt" becomes "a.txt", but "C:\work\sub\a.txt" keeps its folders.
    std::string path(static_cast<LPCTSTR>(m_arrNames[nIndex]));
    // A file of the current folder is shown by its name alone.
    if (lpszCurDir && nCurDir > 0 && path.size() > static_cast<size_t>(nCurDir)
        && CString(path.substr(0, static_cast<size_t>(nCurDir)).c_str()).CompareNoCase(lpszCurDir) == 0
        && path.find('\\', static_cast<size_t>(nCurDir)) == std::string::npos)
        path.erase(0, static_cast<size_t>(nCurDir));
    strName = Abbreviate(path, static_cast<size_t>(m_nMaxDisplayLength > 0 ? m_nMaxDisplayLength : 64)).c_str();
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    if (!pCmdUI)
        return;
    const HMENU hMenu = pCmdUI->m_pMenu ? pCmdUI->m_pMenu->m_hMenu : nullptr;
    // Captured once, before the first entries replace the item, because the text is needed again
    // when the list is empty.
    if (m_strOriginal.IsEmpty() && hMenu) {
        char original[256] = {};
        ::GetMenuString(hMenu, pCmdUI->m_nID, original, sizeof original, MF_BYCOMMAND);
        m_strOriginal = original;
    }
    if (m_arrNames[0].IsEmpty()) {
        if (!m_strOriginal.IsEmpty())
            pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    if (!hMenu)
        return;
    // Takes out the entries of the previous update, whose ids run on from m_nID, so repeated
    // updates do not pile up copies.
    for (int i = 0; i < m_nSize; ++i)
        ::DeleteMenu(hMenu, pCmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);

    char curDir[MAX_PATH * 2] = {};
    // One byte is held back for the backslash added below, which GetDisplayName needs at the end
    // of the folder.
    int nCurDir = static_cast<int>(::GetCurrentDirectory(sizeof curDir - 1, curDir));
    if (nCurDir > 0 && curDir[nCurDir - 1] != '\\')
        curDir[nCurDir++] = '\\';

    const UINT firstId = pCmdUI->m_nID;
    for (int i = 0; i < m_nSize; ++i) {
        CString name;
        if (!GetDisplayName(name, i, curDir, nCurDir))
            break;
        std::string text;
        for (const char* p = name; *p; ++p) {
            if (*p == '&')
                text += '&'; // shown, not underlining
            text += *p;
        }
        // With m_nStart 0, entries 0, 9 and 10 are numbered 1, 10 and 11 and get the prefixes "&1
        // ", "1&0 " and "11 ", so only the first ten have an access key.
        const int number = static_cast<int>((static_cast<UINT>(i) + m_nStart) % kMaxEntries) + 1;
        std::string prefix = number < 10 ? "&" + std::to_string(number) + " " : (number == 10 ? "1&0 " : std::to_string(number) + " ");
        ::InsertMenu(hMenu, pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, firstId + static_cast<UINT>(i),
            (prefix + text).c_str());
    }
    --pCmdUI->m_nIndex; // the last item added
    const int count = ::GetMenuItemCount(hMenu);
    // Deleting and inserting may have changed the number of items, so the limit is read again from
    // the menu.
    pCmdUI->m_nIndexMax = count > 0 ? static_cast<UINT>(count) : 0;
    pCmdUI->m_bEnableChanged = TRUE; // the entries are enabled
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // A missing profile entry reads as an empty string, which also clears whatever the slot held
    // before.
    for (int i = 0; i < m_nSize; ++i)
        m_arrNames[i] = pApp->GetProfileString(m_strSectionName, EntryName(m_strEntryFormat, i + 1).c_str(), "");
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // The section is written afresh, so entries past the list's end do not come back.
    pApp->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < m_nSize; ++i) {
        if (!m_arrNames[i].IsEmpty())
            pApp->WriteProfileString(m_strSectionName, EntryName(m_strEntryFormat, i + 1).c_str(), m_arrNames[i]);
    }
}
