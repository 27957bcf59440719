/*
 * Gives the wizard's pages their headline, their button handling and a search over a device grid.
 * A page with a grid names it through SetDeviceGrid before its window is made, since OnInitDialog
 * attaches it then; without one the pointer stays null and the search methods do nothing. Find
 * Device opens a modeless dialog that calls back ClearFindHighlight and FindNextMatch, while
 * m_nFindRow and m_bFindAtEnd hold the position between its calls.
 */
#include "afx/afx.h"

#include "edswizard/EdsWizardPage.h"

#include "afx/PropertySheet.h"
#include "win/sysparamsinfo.h"
#include "edswizard/EdsDeviceGrid.h"
#include "edswizard/EdsWizard.h"
#include "edswizard/FindDeviceDlg.h"
#include "resources/resource.h"

#include <algorithm>
#include <string>

IMPLEMENT_DYNAMIC(CEdsWizardPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CEdsWizardPage, CPropertyPage)
    ON_BN_CLICKED(IDC_EDS_FIND_DEVICE, &CEdsWizardPage::OnFindDevice)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CEdsWizardPage::CEdsWizardPage(UINT nIDTemplate, UINT nIDTitleText, UINT nIDTitleControl)
    : CPropertyPage(nIDTemplate)
    , m_title(0, 1, 1, 4)
    , m_nIDTitleText(nIDTitleText)
    , m_nIDTitleControl(nIDTitleControl)
{
}

CEdsWizardPage::~CEdsWizardPage() = default;

// Every page's headline: black bold serif on white, left-aligned and centred vertically; only the last call draws.
BOOL CEdsWizardPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_pDeviceGrid)
        m_pDeviceGrid->AttachToDialogItem(m_nIDGridPlaceholder, this);
    if (!m_title.SubclassDlgItem(m_nIDTitleControl, this))
        return TRUE;
    CString text;
    text.LoadString(m_nIDTitleText);
    m_title.SetText(text, FALSE);
    m_title.SetTextColor(RGB(0, 0, 0), FALSE);
    m_title.SetBkColor(RGB(0xFF, 0xFF, 0xFF), FALSE);
    LOGFONT logFont {};
    // Starts from the control's present font, so the fields not set below keep their values.
    m_title.GetLogFont(&logFont);
    logFont.lfHeight = 15;
    logFont.lfWidth = 0;
    logFont.lfItalic = FALSE;
    logFont.lfWeight = 700;
    m_title.SetLogFont(logFont, FALSE);
    m_title.SetFaceName("Times New Roman", FALSE);
    m_title.SetHorzAlignment(0, FALSE);
    m_title.SetVertAlignment(4, FALSE);
    m_title.SetCharSet(ANSI_CHARSET, TRUE);
    return TRUE;
}

void CEdsWizardPage::SetWizardButtons(DWORD dwFlags)
{
    if (CPropertySheet* pSheet = GetSheet())
        pSheet->SetWizardButtons(dwFlags);
}

void CEdsWizardPage::ShowBackButton(BOOL bShow)
{
    CPropertySheet* pSheet = GetSheet();
    // Back belongs to the sheet and not to the page, so it is looked up there.
    if (CWnd* pBack = pSheet ? pSheet->GetDlgItem(ID_WIZBACK) : nullptr)
        pBack->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// Null when the page is in no sheet or in one of another class, so the result has to be tested.
CEdsWizard* CEdsWizardPage::GetWizard() const { return DYNAMIC_DOWNCAST(CEdsWizard, GetSheet()); }

LRESULT CEdsWizardPage::BackToFilePage(int nInstallMode) const
{
    // The mode is set before the sheet goes to the page whose ID is returned.
    if (CEdsWizard* pWizard = GetWizard())
        pWizard->m_selFileDlg.SetInstallMode(nInstallMode);
    return IDD_EDS_SEL_FILE;
}

void CEdsWizardPage::SetDeviceGrid(CEdsDeviceGrid* pGrid, UINT nIDPlaceholder)
{
    m_pDeviceGrid = pGrid;
    m_nIDGridPlaceholder = nIDPlaceholder;
}

void CEdsWizardPage::ClearFindHighlight()
{
    // There may be no match yet, or it may lie beyond a grid refilled with fewer rows since.
    if (!m_pDeviceGrid || !m_pDeviceGrid->m_hWnd || m_nFindRow < 0 || m_nFindRow >= m_pDeviceGrid->GetRowCount())
        return;
    for (const int col : {kEdsVendorCol, kEdsProductCol}) {
        m_pDeviceGrid->SetCellBackColor(col, m_nFindRow, RGB(0xFF, 0xFF, 0xFF));
        m_pDeviceGrid->SetCellTextColor(col, m_nFindRow, RGB(0, 0, 0));
    }
    m_pDeviceGrid->RedrawRange(kEdsVendorCol, m_nFindRow, kEdsProductCol, m_nFindRow);
}

void CEdsWizardPage::HighlightRow(int row)
{
    if (!m_pDeviceGrid || row < 0 || row >= m_pDeviceGrid->GetRowCount())
        return;
    for (const int col : {kEdsVendorCol, kEdsProductCol}) {
        m_pDeviceGrid->SetCellBackColor(col, row, ::GetSysColor(COLOR_HIGHLIGHT));
        m_pDeviceGrid->SetCellTextColor(col, row, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    if (m_pDeviceGrid->m_hWnd)
        m_pDeviceGrid->RedrawRange(kEdsVendorCol, row, kEdsProductCol, row);
}

bool CEdsWizardPage::MatchesKeyword(LPCTSTR pszText, LPCTSTR pszKeyword)
{
    const std::string text = pszText ? pszText : "";
    const std::string keyword = pszKeyword ? pszKeyword : "";
    // An empty keyword is found at position 0 of every text, so the search then stops at the very
    // next row.
    if (text.find(keyword) != std::string::npos)
        return true;
    const auto upper = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return s;
    };
    return upper(text).find(upper(keyword)) != std::string::npos;
}

void CEdsWizardPage::FindNextMatch(LPCTSTR pszKeyword, int down)
{
    if (!m_pDeviceGrid || !m_pDeviceGrid->m_hWnd)
        return;
    const int rows = m_pDeviceGrid->GetRowCount();
    // With no match yet, -1 + 1 starts a downward search at row 0. With the match at row 7 and
    // only 5 rows left, the minimum is 5, so going up starts at row 4, while going down starts at
    // 6 and finds nothing.
    const int step = down ? 1 : -1;
    // A match past the end of a grid that shrank since counts as the end.
    for (int row = std::min(m_nFindRow, rows) + step; row >= 0 && row < rows; row += step) {
        if (MatchesKeyword(m_pDeviceGrid->GetCellText(kEdsProductCol, row), pszKeyword)) {
            m_nFindRow = row;
            HighlightRow(row);
            m_pDeviceGrid->GotoRow(row);
            Invalidate();
            return;
        }
    }
    // m_nFindRow stays where it was, so a search the other way goes on from there.
    m_bFindAtEnd = 1;
}

BOOL CEdsWizardPage::OnKillActive()
{
    HideFindDialog();
    return CPropertyPage::OnKillActive();
}

void CEdsWizardPage::OnDestroy()
{
    // The wizard ends (Finish or Cancel): the ownerless dialog must not outlive the grid it drives.
    HideFindDialog();
    CPropertyPage::OnDestroy();
}

void CEdsWizardPage::HideFindDialog()
{
    // Hidden and not destroyed: OnFindDevice shows the same dialog again, with the keyword still
    // in its box.
    if (m_pFindDlg && m_pFindDlg->m_hWnd)
        m_pFindDlg->ShowWindow(SW_HIDE);
}

void CEdsWizardPage::OnFindDevice()
{
    if (m_nFindHostKind == 0)
        return;
    if (!m_pFindDlg) {
        // Held locally until its window exists, so that after a failed Create the next press tries
        // again.
        auto dialog = std::make_unique<CFindDeviceDlg>(this);
        if (!dialog->Create(IDD_FIND_DEVICE, nullptr))
            return;
        m_pFindDlg = std::move(dialog);
    }
    m_pFindDlg->SetHostKind(m_nFindHostKind);
    m_nFindRow = -1;
    m_pFindDlg->SetDirection(0);
    m_bFindAtEnd = 0;

    CRect button;
    if (CWnd* pButton = GetDlgItem(IDC_EDS_FIND_DEVICE))
        pButton->GetWindowRect(&button);
    CRect dialog;
    m_pFindDlg->GetWindowRect(&dialog);
    RECT work = {};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    int x = button.left - 135;
    int y = button.top - 90;
    // Pulled into the work area, the left and top edges winning when the dialog is larger than it.
    // A button at left 100 gives x = -35, which becomes 0 on a work area that starts at 0.
    x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - dialog.Width()));
    y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom) - dialog.Height()));
    m_pFindDlg->SetWindowPos(&CWnd::wndTop, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}
