// CPropertyPage: one page of a CPropertySheet, a child dialog made from its template when the sheet first shows
// it in a run, and initialised then (dialog-init strings, UpdateData(FALSE)); later activations reload the members
// and leaving a page saves and validates them.
#pragma once

#include "afx/Dialog.h"

#include <vector>

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);

    // A template in memory of size bytes (the layer's binary form).
    void InitIndirect(const void* lpTemplate, size_t nSize);

    // TRUE: the page may be shown. The base reloads the members except on the first activation of a run.
    virtual BOOL OnSetActive();
    // TRUE: the page may be left. The base saves and validates the members.
    virtual BOOL OnKillActive();
    // 0: the neighbouring page; -1: stay; otherwise the template id of the page to go to.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    // TRUE: the wizard may end.
    virtual BOOL OnWizardFinish();
    virtual BOOL OnQueryCancel();
    virtual void OnReset();

    // The sheet handles the dialog keys for its pages, so Enter and Esc reach its buttons.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CPropertySheet* GetSheet() const { return m_pSheet; }
    UINT GetTemplateID() const { return m_nIDTemplate; }

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    friend class CPropertySheet;
    // Creates the page as a child of the sheet; FALSE when its template is missing or damaged.
    BOOL CreatePage(CPropertySheet* pSheet);
    // The page's size in the dialog units of its template; FALSE without a usable template.
    BOOL GetTemplateSize(SIZE& size) const;
    std::vector<BYTE> ChildTemplate() const;

    CPropertySheet* m_pSheet = nullptr;
    UINT m_nIDTemplate = 0;
    UINT m_nIDCaption = 0;
    BOOL m_bFirstSetActive = TRUE;
    const void* m_lpIndirect = nullptr;
    size_t m_nIndirectSize = 0;
    std::vector<BYTE> m_childTemplate;
};
