// CEdsWizardPage: what the nine pages of the EDS wizard share: the template, the headline control with its title
// line, the wizard buttons and Back's visibility each page asks for, and the way to the other pages (their own
// sheet, the wizard).
#pragma once

#include "afx/PropertyPage.h"
#include "uikit/skinnedcontrols/TextEffectStatic.h"

#include <memory>

class CEdsDeviceGrid;
class CFindDeviceDlg;

class CEdsWizard;

class CEdsWizardPage : public CPropertyPage {
    DECLARE_DYNAMIC(CEdsWizardPage)
public:
    CEdsWizardPage(UINT nIDTemplate, UINT nIDTitleText, UINT nIDTitleControl);
    ~CEdsWizardPage() override;

    CTextEffectStatic m_title;

    // The Find Device search over the page's device grid (the uninstall and change-icon pages): the row of the
    // current match (-1 none yet), and 1 once a search ran off the list without a match.
    int m_nFindRow = -1;
    int m_bFindAtEnd = 0;
    // The current match back to black on white (nothing while the grid has no window).
    void ClearFindHighlight();
    // The next (down) or previous row from the current match whose product name holds the keyword: highlighted and
    // made current; none arms m_bFindAtEnd. Nothing happens while the grid has no window.
    void FindNextMatch(LPCTSTR pszKeyword, int down);
    // The text holds the keyword as typed, or both upper-cased (ASCII letters only).
    static bool MatchesKeyword(LPCTSTR pszText, LPCTSTR pszKeyword);
    void HighlightRow(int row);
    // The page's Find Device dialog; null until its button is first pressed.
    CFindDeviceDlg* GetFindDialog() const { return m_pFindDlg.get(); }

protected:
    BOOL OnInitDialog() override;
    // Leaving the page hides its Find Device dialog.
    BOOL OnKillActive() override;
    // The wizard buttons (PSWIZB_ flags); Back's visibility is left to the pages that say so.
    void SetWizardButtons(DWORD dwFlags);
    void ShowBackButton(BOOL bShow);
    CEdsWizard* GetWizard() const;
    // Back from an icon page to the file page, which keeps the install mode (0 one file, 1 a folder) it came from.
    LRESULT BackToFilePage(int nInstallMode) const;
    // The page's device grid, attached to its placeholder control when the page's window is made.
    void SetDeviceGrid(CEdsDeviceGrid* pGrid, UINT nIDPlaceholder);
    // The page's "Find Device..." button searches its grid; the dialog tells the host by kind (1 uninstall, 2
    // change icon).
    void EnableFindDevice(int hostKind) { m_nFindHostKind = hostKind; }
    // Shows the Find Device dialog beside the button, the search restarted; hides it.
    afx_msg void OnFindDevice();
    void HideFindDialog();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    UINT m_nIDTitleText;
    UINT m_nIDTitleControl;
    CEdsDeviceGrid* m_pDeviceGrid = nullptr;
    UINT m_nIDGridPlaceholder = 0;
    int m_nFindHostKind = 0;
    std::unique_ptr<CFindDeviceDlg> m_pFindDlg;
};
