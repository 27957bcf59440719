// The station editor's lower panel (the tab control with its two pages, the module status list) and the enabling
// of its controls around online work.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

namespace {

// Where the pages sit inside the tab control's client area.
constexpr RECT kPageInset { 1, 23, 3, 3 };

} // namespace

// May run again: the tabs are rebuilt each time, but a page that already has a window is kept and
// only moved.
void CRemoteIoConfigDlg::SetupLowerTabs()
{
    m_tabLower.DeleteAllItems();
    CString strRack;
    strRack.Format(_T("%s%d"), static_cast<LPCTSTR>(CString(MAKEINTRESOURCE(IDS_RACK))), 1);
    m_tabLower.InsertItem(0, strRack);
    m_tabLower.InsertItem(1, _T("SCM"));
    if (m_rackInfoPage.GetSafeHwnd() == nullptr)
        m_rackInfoPage.Create(CRackInfoPage::IDD, &m_tabLower);
    if (m_ioMappingPage.GetSafeHwnd() == nullptr)
        m_ioMappingPage.Create(CIoMappingPage::IDD, &m_tabLower);
    CRect rc;
    m_tabLower.GetClientRect(&rc);
    // kPageInset holds margins, not a rectangle. A client area of 200 by 100 gives a page from (1,
    // 23) to (197, 97), in the coordinates of the tab control, which is the pages' parent.
    rc.left += kPageInset.left;
    rc.top += kPageInset.top;
    rc.right -= kPageInset.right;
    rc.bottom -= kPageInset.bottom;
    m_rackInfoPage.MoveWindow(&rc);
    m_ioMappingPage.MoveWindow(&rc);
    m_tabLower.SetCurSel(0);
    // SetCurSel sends no selection-change notification, so the page must be shown by hand.
    ShowLowerTab();
}

void CRemoteIoConfigDlg::ShowLowerTab()
{
    // Until both pages have windows there is nothing to switch between.
    if (m_rackInfoPage.GetSafeHwnd() == nullptr || m_ioMappingPage.GetSafeHwnd() == nullptr)
        return;
    const bool mapping = m_tabLower.GetCurSel() == 1;
    m_ioMappingPage.ShowWindow(mapping ? SW_SHOW : SW_HIDE);
    m_rackInfoPage.ShowWindow(mapping ? SW_HIDE : SW_SHOW);
}

void CRemoteIoConfigDlg::OnLowerTabChanged(NMHDR*, LRESULT* pResult)
{
    ShowLowerTab();
    // The mapping list is refilled whenever its tab is chosen, so it reflects edits made while it
    // was hidden.
    if (m_tabLower.GetCurSel() == 1)
        FillIoMappingList(0);
    *pResult = 0;
}

void CRemoteIoConfigDlg::SetupModuleStatusList()
{
    m_listModuleStatus.SetExtendedStyle(m_listModuleStatus.GetExtendedStyle() | LVS_EX_GRIDLINES);
    // Existing header items mean the columns are already there; a second call must not add them
    // again.
    if (m_listModuleStatus.GetHeaderCtrl() != nullptr && m_listModuleStatus.GetHeaderCtrl()->GetItemCount() > 0)
        return;
    CRect rc;
    m_listModuleStatus.GetWindowRect(&rc);
    // The two 30-wide columns and 5 spare units are taken off first. A width of 365 gives three
    // columns of 100, 360 in all.
    const int third = (rc.Width() - 65) / 3;
    const struct {
        UINT title;
        int width;
    } columns[] = { { IDS_RACK, 30 }, { IDS_STATION_SLOT, 30 }, { IDS_NAME, third }, { IDS_ERROR_CODE, third },
        { IDS_STATUS, third } };
    int c = 0;
    for (const auto& column : columns) {
        m_listModuleStatus.InsertColumn(c, CString(MAKEINTRESOURCE(column.title)), LVCFMT_CENTER, column.width, c);
        ++c;
    }
}

// Chooses one of three layouts: collapsed hides the list, the tabs and both pages; online shows
// the status list in place of the tabs; offline shows the tabs and the selected page. The enabling
// below depends on bOnline alone, even when collapsed.
void CRemoteIoConfigDlg::EnableEditorControls(BOOL bPanelCollapsed, BOOL bOnline)
{
    if (bPanelCollapsed) {
        m_listModuleStatus.ShowWindow(SW_HIDE);
        m_tabLower.ShowWindow(SW_HIDE);
        if (m_rackInfoPage.GetSafeHwnd() != nullptr)
            m_rackInfoPage.ShowWindow(SW_HIDE);
        if (m_ioMappingPage.GetSafeHwnd() != nullptr)
            m_ioMappingPage.ShowWindow(SW_HIDE);
    } else if (bOnline) {
        m_listModuleStatus.ShowWindow(SW_SHOW);
        m_tabLower.ShowWindow(SW_HIDE);
    } else {
        m_listModuleStatus.ShowWindow(SW_HIDE);
        m_tabLower.ShowWindow(SW_SHOW);
        ShowLowerTab();
    }
    const BOOL enable = bOnline ? FALSE : TRUE;
    // The monitor button is left out on purpose of this list: it must stay usable online, where it
    // stops the monitor.
    for (CWnd* pWnd : std::initializer_list<CWnd*> { &m_btnScan, &m_btnUpload, &m_btnDownload, &m_btnDownloadScm,
             &m_btnReset, &m_btnClearConfig, &m_btnAutoAddr, &m_btnClearAddr })
        EnableButton(*pWnd, enable);
    m_tabLower.EnableWindow(enable);
    m_btnMonitor.SetWindowText(CString(MAKEINTRESOURCE(bOnline ? IDS_STOP_MONITOR : IDS_START_MONITOR)));
}

// Unlike EnableEditorControls, this includes the monitor button and leaves the two address
// buttons, the tabs and the layout untouched.
void CRemoteIoConfigDlg::EnableOnlineButtons(BOOL bEnable)
{
    for (CButton* pButton : { &m_btnClearConfig, &m_btnDownload, &m_btnUpload, &m_btnReset, &m_btnScan,
             &m_btnMonitor, &m_btnDownloadScm })
        EnableButton(*pButton, bEnable);
}

// With a handler-info structure passed in, OnCmdMsg only looks the handler up and does not run it,
// so asking has no side effects.
BOOL CRemoteIoConfigDlg::HasButtonHandler(UINT nID)
{
    AFX_CMDHANDLERINFO info {};
    return OnCmdMsg(nID, BN_CLICKED, nullptr, &info);
}

// A button whose click nobody handles stays disabled whatever bEnable says.
void CRemoteIoConfigDlg::EnableButton(CWnd& button, BOOL bEnable)
{
    button.EnableWindow(bEnable && HasButtonHandler(static_cast<UINT>(button.GetDlgCtrlID())));
}
