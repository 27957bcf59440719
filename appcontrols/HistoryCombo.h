// CHistoryCombo: a combo box that remembers its recent entries in the application profile: section, values named
// by key prefix and index ("Folder0000", newest first) and the current text under its own key.
#pragma once

#include "afx/ComboBox.h"

class CHistoryCombo : public CComboBox {
    DECLARE_DYNAMIC(CHistoryCombo)
public:
    explicit CHistoryCombo(BOOL bAllowSortStyle = FALSE);

    // Reads the entries (stopping at the first empty or missing value or at the maximum) and, with
    // bSaveRestoreLastCurrent, the current text, which it returns. A null section or prefix reads nothing.
    CString LoadHistory(LPCTSTR lpszSection, LPCTSTR lpszKeyPrefix, BOOL bSaveRestoreLastCurrent = TRUE,
        LPCTSTR lpszKeyCurItem = nullptr);
    // Writes the entries (with bAddCurrentItemToHistory the current text first becomes the top one), deletes the
    // stale values after them and stores the current text.
    void SaveHistory(BOOL bAddCurrentItemToHistory = TRUE);
    // With a profile section: trims, puts the text on top without a duplicate (case ignored), keeps the maximum and
    // selects it; 0, or -1 for an empty text. Without one, a plain append.
    int AddString(LPCTSTR lpszString);

    void SetMaxHistoryItems(int nMaxItems);
    // The lines the list shows when it drops down.
    void SetDropSize(int nLines) { m_nDropLines = nLines; }
    void SetCheckAccess(BOOL bCheckAccess) { m_bCheckAccess = bCheckAccess; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg BOOL OnDropDown();
    DECLARE_MESSAGE_MAP()

private:
    CString CurrentItemKey() const;
    CString ValueName(int nIndex) const;

    CString m_sSection;
    CString m_sKeyPrefix;
    CString m_sKeyCurItem;
    BOOL m_bSaveRestoreLastCurrent = TRUE;
    int m_nMaxHistoryItems = 100;
    BOOL m_bAllowSortStyle;
    BOOL m_bCheckAccess = FALSE;
    int m_nDropLines = 10;
};
