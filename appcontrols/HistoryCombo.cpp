/*
 * Keeps the entries of a combo box in the application's profile between runs. LoadHistory sets the
 * section and key names that the other methods rely on and then fills the list; until it has been
 * given a section, AddString is a plain append and SaveHistory does nothing. After that AddString
 * keeps the newest entry on top, and SaveHistory writes the list back in that order under
 * consecutive numbers, so the next load can stop at the first gap.
 */
#include "appcontrols/HistoryCombo.h"

#include "afx/WinApp.h"
#include "win/fileapi.h"
#include "win/sysparams.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CHistoryCombo, CComboBox)
    ON_CONTROL_REFLECT_EX(CBN_DROPDOWN, &CHistoryCombo::OnDropDown)
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CHistoryCombo, CComboBox)

namespace {

// Tells a missing value from an empty one.
constexpr const char* kMissing = "\x01missing\x01";
constexpr int kLastIndex = 999;

bool Exists(const CString& path) { return ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

} // namespace

CHistoryCombo::CHistoryCombo(BOOL bAllowSortStyle)
    : m_bAllowSortStyle(bAllowSortStyle)
{
}

BOOL CHistoryCombo::PreCreateWindow(CREATESTRUCT& cs)
{
    // The history keeps its own order, newest first.
    if (!m_bAllowSortStyle)
        cs.style &= ~static_cast<LONG>(CBS_SORT);
    return CComboBox::PreCreateWindow(cs);
}

CString CHistoryCombo::CurrentItemKey() const
{
    // Without a key of its own the current text goes under the bare prefix, which cannot collide
    // with an entry: with the prefix "Folder" the entries start at "Folder0000" and the text is
    // "Folder".
    if (!m_sKeyCurItem.IsEmpty())
        return m_sKeyCurItem;
    return m_sKeyPrefix.IsEmpty() ? CString("Last") : m_sKeyPrefix;
}

CString CHistoryCombo::ValueName(int nIndex) const
{
    CString name;
    name.Format("%s%04d", static_cast<LPCTSTR>(m_sKeyPrefix), nIndex);
    return name;
}

int CHistoryCombo::AddString(LPCTSTR lpszString)
{
    if (m_sSection.IsEmpty() || !lpszString)
        return CComboBox::AddString(lpszString);
    CString text = lpszString;
    text.Trim();
    if (text.IsEmpty())
        return -1;
    // Adding "c:\b" to "C:\A" and "C:\B" first gives three entries; the search finds the old one
    // at 2 and deletes it, then wraps round to 0, which ends the loop.
    InsertString(0, text);
    // FindStringExact ignores case, as the combo box compares; the entry just put on top is skipped.
    for (int found = FindStringExact(0, text); found > 0; found = FindStringExact(0, text))
        DeleteString(static_cast<UINT>(found));
    // The oldest entries go from the bottom; the one just added stays even with a maximum of 0.
    while (GetCount() > m_nMaxHistoryItems && GetCount() > 1)
        DeleteString(static_cast<UINT>(GetCount() - 1));
    SetCurSel(0);
    return 0;
}

CString CHistoryCombo::LoadHistory(LPCTSTR lpszSection, LPCTSTR lpszKeyPrefix, BOOL bSaveRestoreLastCurrent,
    LPCTSTR lpszKeyCurItem)
{
    if (!lpszSection || !lpszKeyPrefix || !*lpszSection)
        return CString();
    m_sSection = lpszSection;
    m_sKeyPrefix = lpszKeyPrefix;
    m_sKeyCurItem = lpszKeyCurItem ? lpszKeyCurItem : "";
    m_bSaveRestoreLastCurrent = bSaveRestoreLastCurrent;
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return CString();
    for (int n = 0; n < m_nMaxHistoryItems; ++n) {
        const CString value = pApp->GetProfileString(m_sSection, ValueName(n), kMissing);
        if (value.IsEmpty() || value == kMissing)
            break;
        // The base class appends and so keeps the stored order; this class's own AddString would
        // put each entry on top and reverse the list.
        if (!m_bCheckAccess || Exists(value))
            CComboBox::AddString(value);
    }
    if (!m_bSaveRestoreLastCurrent)
        return CString();
    const CString current = pApp->GetProfileString(m_sSection, CurrentItemKey(), "");
    if (current.IsEmpty())
        return current;
    const int found = FindStringExact(-1, current);
    // A drop-down list has no edit field, so a text that is not in its list cannot be shown there;
    // the caller still gets it back.
    if (found >= 0)
        SetCurSel(found);
    else if ((GetStyle() & 0x3) != CBS_DROPDOWNLIST)
        SetWindowText(current);
    return current;
}

void CHistoryCombo::SaveHistory(BOOL bAddCurrentItemToHistory)
{
    if (m_sSection.IsEmpty())
        return;
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // This comes before the counting below because it can add, move or drop entries.
    if (bAddCurrentItemToHistory) {
        CString current;
        GetWindowText(current);
        current.Trim();
        if (!current.IsEmpty())
            AddString(current);
    }
    const int count = std::min(GetCount(), m_nMaxHistoryItems + 1);
    int n = 0;
    for (; n < count; ++n) {
        CString entry;
        GetLBText(n, entry);
        pApp->WriteProfileString(m_sSection, ValueName(n), entry);
    }
    // Values of a longer history saved before go, up to the first gap.
    for (; n < kLastIndex; ++n) {
        // With 3 entries now and 5 saved before, 0003 and 0004 are deleted and the missing 0005
        // ends the loop; writing a null value is what deletes one.
        if (pApp->GetProfileString(m_sSection, ValueName(n), kMissing) == kMissing)
            break;
        pApp->WriteProfileString(m_sSection, ValueName(n), nullptr);
    }
    if (m_bSaveRestoreLastCurrent) {
        CString current;
        GetWindowText(current);
        pApp->WriteProfileString(m_sSection, CurrentItemKey(), current);
    }
}

void CHistoryCombo::SetMaxHistoryItems(int nMaxItems)
{
    m_nMaxHistoryItems = nMaxItems;
    if (!m_hWnd)
        return;
    // Deleting from the end keeps the lower indexes valid.
    for (int n = GetCount() - 1; n >= nMaxItems && n >= 0; --n)
        DeleteString(static_cast<UINT>(n));
}

BOOL CHistoryCombo::OnDropDown()
{
    // The combo's window height sets how many lines the dropped list shows.
    CRect closed;
    GetWindowRect(&closed);
    const int itemHeight = GetItemHeight(0);
    // A closed height of 21, a border of 1 and ten lines of 13 make 21 + 2 + 130 = 153. A failed
    // height query gives a negative number and leaves the size alone.
    if (m_nDropLines > 0 && itemHeight > 0) {
        const int height = closed.Height() + 2 * ::GetSystemMetrics(SM_CYBORDER) + m_nDropLines * itemHeight;
        SetWindowPos(nullptr, 0, 0, closed.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return FALSE; // the parent hears CBN_DROPDOWN too
}
