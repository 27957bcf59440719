#include "afx/afx.h"

#include "edswizard/EdsChangeIconDlg.h"

#include "afx/PropertySheet.h"
#include "edswizard/EdsWizard.h"
#include "edswizard/SelectIconDlg.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CEdsChangeIconDlg, CEdsWizardPage)

CEdsChangeIconDlg::CEdsChangeIconDlg()
    : CEdsWizardPage(IDD_EDS_CHANGE_ICON, IDS_EDS_TITLE_SPECIFY_ICONS, IDC_EDS_TITLE_CHANGE_ICON)
{
    SetDeviceGrid(&m_grid, IDC_EDS_ICON_GRID);
    EnableFindDevice(2);
    ClearRowTable(g_changedIconRows);
    m_grid.m_onIconDoubleClick = [this](int row) { OnIconDoubleClick(row); };
}

void CEdsChangeIconDlg::ResetMarkedRows()
{
    for (int row = 0; row < m_grid.GetRowCount(); ++row)
        if (m_grid.GetRowTextColor(row) == kEdsMarkedRowColor)
            m_grid.SetRowTextColor(row, RGB(0, 0, 0));
}

void CEdsChangeIconDlg::OnIconDoubleClick(int row)
{
    m_grid.SetRowTextColor(row, kEdsMarkedRowColor);
    CSelectIconDlg picker;
    if (picker.DoModal() != IDOK || !m_grid.SetRowIconFile(row, picker.m_strIconPath))
        return;
    if (static_cast<int>(g_changedIconRows.size()) < m_grid.GetRowCount())
        SizeRowTable(g_changedIconRows, m_grid.GetRowCount());
    g_changedIconRows[static_cast<size_t>(row)] = row;
}

BOOL CEdsChangeIconDlg::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    ShowBackButton(TRUE);
    return CEdsWizardPage::OnSetActive();
}

// Going back to the choice of operation forgets the icons chosen.
LRESULT CEdsChangeIconDlg::OnWizardBack()
{
    ClearRowTable(g_changedIconRows);
    return IDD_EDS_SEL_OPER;
}

LRESULT CEdsChangeIconDlg::OnWizardNext() { return IDD_EDS_CHANGE_ICON_CONFIRM; }
