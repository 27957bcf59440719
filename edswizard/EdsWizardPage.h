// CEdsWizardPage: what the nine pages of the EDS wizard share: the template, the headline control with its title
// line, the wizard buttons and Back's visibility each page asks for, and the way to the other pages (their own
// sheet, the wizard).
#pragma once

#include "afx/PropertyPage.h"
#include "uikit/controls/TextEffectStatic.h"

class CEdsDeviceGrid;

class CEdsWizard;

class CEdsWizardPage : public CPropertyPage {
    DECLARE_DYNAMIC(CEdsWizardPage)
public:
    CEdsWizardPage(UINT nIDTemplate, UINT nIDTitleText, UINT nIDTitleControl);

    CTextEffectStatic m_title;

protected:
    BOOL OnInitDialog() override;
    // The wizard buttons (PSWIZB_ flags); Back's visibility is left to the pages that say so.
    void SetWizardButtons(DWORD dwFlags);
    void ShowBackButton(BOOL bShow);
    CEdsWizard* GetWizard() const;
    // The page's device grid, attached to its placeholder control when the page's window is made.
    void SetDeviceGrid(CEdsDeviceGrid* pGrid, UINT nIDPlaceholder);

private:
    UINT m_nIDTitleText;
    UINT m_nIDTitleControl;
    CEdsDeviceGrid* m_pDeviceGrid = nullptr;
    UINT m_nIDGridPlaceholder = 0;
};
