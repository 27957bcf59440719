/*
 * Turns a dialog template into a child window that a property sheet can host, and gives the
 * default answers to the sheet's questions. CreatePage and GetTemplateSize both work from the
 * edited copy that ChildTemplate makes, so the size measured is that of the page created. The
 * sheet then calls OnSetActive when showing a page and OnKillActive before leaving it, and these
 * move data between controls and members through UpdateData.
 */
#include "afx/PropertyPage.h"

#include "afx/PropertySheet.h"
#include "win/dialogtemplate.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate)
    , m_nIDTemplate(nIDTemplate)
    , m_nIDCaption(nIDCaption)
{
}

// A numeric resource name doubles as the page's id. A string name gives id 0, which a Back or Next
// answer cannot name, since 0 there means the neighbour.
CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName)
    , m_nIDTemplate(IS_INTRESOURCE(lpszTemplateName) ? static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszTemplateName)) : 0)
    , m_nIDCaption(nIDCaption)
{
}

void CPropertyPage::InitIndirect(const void* lpTemplate, size_t nSize)
{
    // Only the address is kept, so the memory must stay valid as long as the page may be measured
    // or created.
    m_lpIndirect = lpTemplate;
    m_nIndirectSize = nSize;
}

std::vector<BYTE> CPropertyPage::ChildTemplate() const
{
    const void* data = m_lpIndirect;
    size_t size = m_nIndirectSize;
    // A template given to InitIndirect wins over the resource.
    if (!data) {
        DWORD resourceSize = 0;
        data = FindTemplate(&resourceSize);
        size = resourceSize;
    }
    win::DialogTemplate dialog;
    if (!data || size == 0 || !win::ParseDialogTemplate(data, size, dialog))
        return {};
    // A page lives inside the sheet, whatever its template says about frames.
    dialog.style &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE
        | DS_MODALFRAME | DS_CENTER);
    dialog.style |= WS_CHILD | DS_CONTROL;
    dialog.exStyle |= WS_EX_CONTROLPARENT;
    // The origin is cleared because the sheet positions the page itself after creating it.
    dialog.x = 0;
    dialog.y = 0;
    return win::BuildDialogTemplate(dialog);
}

BOOL CPropertyPage::GetTemplateSize(SIZE& size) const
{
    const std::vector<BYTE> bytes = ChildTemplate();
    win::DialogTemplate dialog;
    if (bytes.empty() || !win::ParseDialogTemplate(bytes.data(), bytes.size(), dialog))
        return FALSE;
    size = { dialog.cx, dialog.cy };
    return TRUE;
}

BOOL CPropertyPage::CreatePage(CPropertySheet* pSheet)
{
    // Set before the window exists, so handlers that run during creation can already use GetSheet.
    m_pSheet = pSheet;
    m_childTemplate = ChildTemplate();
    if (m_childTemplate.empty())
        return FALSE;
    // Set again for each new window, because creation loads the members and the first OnSetActive
    // must not repeat that.
    m_bFirstSetActive = TRUE;
    m_pParentWnd = pSheet;
    return CreateIndirect(m_childTemplate.data(), pSheet, nullptr);
}

BOOL CPropertyPage::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CPropertyPage::OnSetActive()
{
    if (m_bFirstSetActive) {
        m_bFirstSetActive = FALSE; // OnInitDialog has just loaded the members
        return TRUE;
    }
    UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

LRESULT CPropertyPage::OnWizardBack() { return 0; }

LRESULT CPropertyPage::OnWizardNext() { return 0; }

BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

void CPropertyPage::OnReset() {}

// A page never ends a dialog of its own: the sheet's buttons decide.
void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() { OnReset(); }
