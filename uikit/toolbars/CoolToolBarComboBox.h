// A combo box that a cool tool bar hosts in a button slot: registered as a template, its own window serves the
// first bar and each further bar gets a copy with the same items.
#pragma once

#include "afx/ComboBox.h"
#include "uikit/toolbars/UICoolToolBar.h"

#include <vector>

class CCoolToolBarComboBox : public CComboBox, public CCoolToolBarControl {
public:
    // The combo's own styles (CBS_*) and the height of its open list.
    explicit CCoolToolBarComboBox(DWORD dwComboStyle = CBS_DROPDOWNLIST, int nListHeight = 120)
        : m_dwComboStyle(dwComboStyle), m_nListHeight(nListHeight)
    {
    }
    // Items every window of the template shows.
    void SetItems(const std::vector<CString>& items) { m_items = items; }

    CWnd* GetControlWnd() override { return m_hWnd != nullptr ? this : nullptr; }
    BOOL CreateInBar(UINT nID, CUICoolToolBar* pBar, DWORD dwStyle, DWORD dwExStyle, LPCTSTR lpszClass,
        LPCTSTR lpszName) override;
    CCoolToolBarControl* CopyForBar(CUICoolToolBar* pBar) override;
    void DestroyControl() override;

protected:
    // A copy made for a bar is freed with its window, also when the bar's destruction takes the window.
    void PostNcDestroy() override;

private:
    DWORD m_dwComboStyle;
    int m_nListHeight;
    std::vector<CString> m_items;
    bool m_bCopy = false;
};
