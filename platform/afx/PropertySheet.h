// CPropertySheet in wizard mode: a modal dialog holding one page at a time above the Back, Next, Finish and Cancel
// buttons. Pages are created when first shown in a run; DoModal returns ID_WIZFINISH after an accepted finish and
// IDCANCEL otherwise. The sheet is a CDialog here, so it shares the dialogs' modal loop and keyboard handling.
#pragma once

#include "afx/Dialog.h"
#include "afx/PropertyPage.h"

#include <vector>

#define ID_WIZBACK 12323
#define ID_WIZNEXT 12324
#define ID_WIZFINISH 12325

#define PSWIZB_BACK 0x00000001
#define PSWIZB_NEXT 0x00000002
#define PSWIZB_FINISH 0x00000004
#define PSWIZB_DISABLEDFINISH 0x00000008

// The active page's window (lResult), as the common property sheet answers it.
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)

class CPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void SetWizardMode() { m_bWizard = TRUE; }
    BOOL IsWizard() const { return m_bWizard; }
    void SetTitle(LPCTSTR lpszText);

    INT_PTR DoModal() override;

    // Back, Next or Finish (which then takes Next's place), as PSWIZB_ flags.
    void SetWizardButtons(DWORD dwFlags);
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    int GetActiveIndex() const { return m_nActive; }
    int GetPageIndex(CPropertyPage* pPage) const;

    UINT m_nStartPage = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnWizBack();
    afx_msg void OnWizNext();
    afx_msg void OnWizFinish();
    afx_msg LRESULT OnGetCurrentPageHwnd(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // Leaves the active page (validation may refuse) and shows page nPage, creating it on its first showing.
    BOOL ActivatePage(int nPage, bool leaveActive);
    // The page a Back or Next answer names: 0 the neighbour, otherwise the page with that template id.
    int TargetOf(LRESULT answer, int step) const;
    void ShowPageCaption(CPropertyPage* pPage);
    std::vector<BYTE> FrameTemplate() const;
    RECT PageArea() const;

    std::vector<CPropertyPage*> m_pages;
    std::vector<BYTE> m_frameTemplate;
    CString m_strCaption;
    BOOL m_bWizard = FALSE;
    int m_nActive = -1;
    DWORD m_dwWizButtons = PSWIZB_BACK | PSWIZB_NEXT;
    SIZE m_pageSize {};
};
