/*
 * Works out what the selected row of the monitor list stands for and places a "Set..." button over
 * its Output cell when the row can be written. Selecting a row runs ClassifyRow, which stores the
 * row's kind and number, and then ShowRowButtons, which relies on those stored values. A click on
 * the button passes them to the Set Value dialog. Row counts and parameters are read from the
 * parent dialog each time.
 */
#include "afx/afx.h"

#include "remoteio/ReadWriteListCtrl.h"

#include "remoteio/ModuleMonitorDlg.h"

#include <cstdlib>

BEGIN_MESSAGE_MAP(CReadWriteListCtrl, COwnerDrawnListCtrl)
    ON_NOTIFY_REFLECT_EX(NM_CLICK, &CReadWriteListCtrl::OnRowClick)
    ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, &CReadWriteListCtrl::OnRowItemChanged)
    ON_BN_CLICKED(IDC_MONITOR_SET, &CReadWriteListCtrl::OnSetButton)
END_MESSAGE_MAP()

CReadWriteListCtrl::CReadWriteListCtrl() = default;

CReadWriteListCtrl::~CReadWriteListCtrl()
{
    for (CButton* pButton : { &m_buttonRead, &m_buttonSet, &m_buttonWrite })
        if (pButton->GetSafeHwnd() != nullptr)
            pButton->DestroyWindow();
}

CModuleMonitorDlg* CReadWriteListCtrl::Monitor() const { return dynamic_cast<CModuleMonitorDlg*>(GetParent()); }

// The button is a child of the list, so its click notification arrives in this class's message
// map. An existing button is left as it is, which lets both creation methods run repeatedly.
void CReadWriteListCtrl::CreateButton(CButton& button, LPCTSTR caption, UINT nId)
{
    if (button.GetSafeHwnd() != nullptr)
        return;
    button.Create(caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 0, 0), this, nId);
    button.SetFont(GetFont());
}

void CReadWriteListCtrl::CreateReadButtons()
{
    CreateButton(m_buttonRead, "Read", IDC_MONITOR_READ);
    CreateButton(m_buttonSet, "Set...", IDC_MONITOR_SET);
}

void CReadWriteListCtrl::CreateReadWriteButtons()
{
    CreateReadButtons();
    CreateButton(m_buttonWrite, "Write", IDC_MONITOR_WRITE);
}

void CReadWriteListCtrl::HideEditors()
{
    for (CButton* pButton : { &m_buttonRead, &m_buttonSet, &m_buttonWrite })
        if (pButton->GetSafeHwnd() != nullptr)
            pButton->ShowWindow(SW_HIDE);
}

void CReadWriteListCtrl::PutBack()
{
    ShowRowButtons(m_nCurrentRow, m_bParameterMode);
    Invalidate(TRUE);
    UpdateWindow();
}

// Rows run inputs, outputs, then parameters. With 8 inputs and 4 outputs, row 9 is output entry 1
// and row 12 the first parameter row, or no kind on a digital module. Only the field that belongs
// to the kind is written; the other keeps its value from an earlier row.
void CReadWriteListCtrl::ClassifyRow(int nRow)
{
    CModuleMonitorDlg* pMonitor = Monitor();
    if (nRow < 0 || pMonitor == nullptr) {
        m_nRowKind = kRowNone;
        return;
    }
    // A row at or past the item count is no row.
    if (nRow >= GetItemCount()) {
        m_nRowKind = kRowNone;
        m_nParameterNumber = -1;
        return;
    }
    const int inputs = pMonitor->CountInputRows();
    const int outputs = pMonitor->CountOutputRows();
    if (nRow < inputs) {
        m_nRowKind = kRowInput;
        m_nEntryIndex = nRow;
    } else if (nRow < inputs + outputs) {
        m_nRowKind = kRowOutput;
        m_nEntryIndex = nRow - inputs;
    } else if (pMonitor->IsDigitalModule()) {
        m_nRowKind = kRowNone;
    } else {
        CString text = GetItemText(nRow, kColumnIndex);
        text.Trim();
        m_nRowKind = kRowParameter;
        // The first character is skipped, so "P12" gives 12. Text without digits after it gives 0,
        // which ShowRowButtons rejects along with -1.
        m_nParameterNumber = text.GetLength() > 1 ? std::atoi(static_cast<LPCTSTR>(text) + 1) : -1;
    }
}

void CReadWriteListCtrl::SelectRow(int nRow)
{
    if (nRow == -1) {
        m_nRowKind = kRowNone;
        return;
    }
    ClassifyRow(nRow);
    if (nRow >= GetItemCount())
        return;
    ShowRowButtons(nRow, m_bParameterMode);
}

// Uses the stored row kind and parameter number, not ones derived from nRow, so ClassifyRow must
// have run for the same row. Outside parameter mode nothing is touched.
void CReadWriteListCtrl::ShowRowButtons(int nRow, BYTE bParameterMode)
{
    if (!bParameterMode || m_buttonSet.GetSafeHwnd() == nullptr)
        return;
    for (CButton* pButton : { &m_buttonRead, &m_buttonWrite })
        if (pButton->GetSafeHwnd() != nullptr)
            pButton->ShowWindow(SW_HIDE);
    CModuleMonitorDlg* pMonitor = Monitor();
    BOOL bShow = FALSE;
    if (nRow >= 0 && nRow < GetItemCount() && pMonitor != nullptr) {
        if (m_nRowKind == kRowOutput) {
            bShow = TRUE;
        } else if (m_nRowKind == kRowParameter && m_nParameterNumber >= 1
                   && m_nParameterNumber <= pMonitor->m_module.params.GetCount()) {
            // Parameter numbers start at 1 and list indexes at 0; the range check above ensures
            // that the position exists.
            const CModuleParamRecord& param = std::as_const(pMonitor->m_module.params)
                                                  .GetAt(pMonitor->m_module.params.FindIndex(m_nParameterNumber - 1));
            bShow = param.bMapping != 0;
        }
    }
    if (!bShow) {
        m_buttonSet.ShowWindow(SW_HIDE);
        return;
    }
    CRect rc;
    GetSubItemRect(nRow, kColumnOutput, LVIR_LABEL, rc);
    // Keeps the button at the cell's right edge: a cell ending at x 300 gets it from 260 to 300.
    rc.left = rc.right - kSetButtonWidth;
    rc.bottom -= 2;
    m_buttonSet.MoveWindow(rc);
    m_buttonSet.ShowWindow(SW_SHOW);
    m_buttonSet.Invalidate();
}

// The dialog gets a pointer to the monitor's own module record, not a copy. Both the parameter
// number and the output entry are passed, whichever kind the row has.
void CReadWriteListCtrl::OnSetButton()
{
    CModuleMonitorDlg* pMonitor = Monitor();
    if (pMonitor == nullptr)
        return;
    m_setValueDlg.m_nParameterNumber = m_nParameterNumber;
    m_setValueDlg.m_nOutputEntry = m_nEntryIndex;
    m_setValueDlg.m_pModule = &pMonitor->m_module;
    m_setValueDlg.m_pMonitor = pMonitor;
    int start = 0;
    m_setValueDlg.m_bOutputMapped = pMonitor->GetOutputStart(start);
    m_setValueDlg.m_nOutputStart = start;
    m_setValueDlg.DoModal();
}
