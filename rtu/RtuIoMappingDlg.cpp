#include "afx/afx.h"

#include "rtu/RtuIoMappingDlg.h"

#include "afx/ThreadState.h"
#include "devices/EdsErrorScope.h"
#include "rtu/IoMappingRows.h"

#include <charconv>

namespace {

void SetUpColumns(CListCtrl& list)
{
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
    const struct {
        UINT nText;
        int nWidth;
    } columns[] = { { IDS_IOMAP_ID, 60 }, { IDS_IOMAP_DESCRIPTION, 130 }, { IDS_IOMAP_WORD, 30 },
        { IDS_IOMAP_BYTE, 30 } };
    int index = 0;
    for (const auto& column : columns) {
        CString text;
        text.LoadString(column.nText);
        list.InsertColumn(index++, text, LVCFMT_LEFT, column.nWidth);
    }
}

// A row's W or B column: the offset in decimal, written into a buffer of the row's own.
class Offset {
public:
    explicit Offset(int value) { *std::to_chars(m_text, m_text + sizeof m_text - 1, value).ptr = '\0'; }
    operator LPCTSTR() const { return m_text; }

private:
    char m_text[16];
};

void Fill(CListCtrl& list, const std::vector<IoMappingRow>& rows)
{
    list.SetRedraw(FALSE);
    list.SetItemCount(static_cast<int>(rows.size()));
    for (size_t w = 0; w < rows.size(); ++w) {
        const int item = list.InsertItem(static_cast<int>(w), rows[w].strId);
        list.SetItemText(item, 1, rows[w].strDescription);
        list.SetItemText(item, 2, Offset(static_cast<int>(w)));
        list.SetItemText(item, 3, Offset(static_cast<int>(2 * w)));
    }
    list.SetRedraw(TRUE);
}

} // namespace

CRtuIoMappingDlg::CRtuIoMappingDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CRtuIoMappingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RTU_OUTPUT_MAPPING, m_listOutput);
    DDX_Control(pDX, IDC_RTU_INPUT_MAPPING, m_listInput);
}

BOOL CRtuIoMappingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetUpColumns(m_listInput);
    SetUpColumns(m_listOutput);

    IoMappingSource source;
    source.nDiPoints = m_nDiPoints;
    source.nDoPoints = m_nDoPoints;
    source.nSpecialModules = m_nSpecialModules;
    source.bControlStatusWords = m_bControlStatusWords;
    source.pModules = m_modules;
    // The gateway's enabled-station count is what its dialog's OK wrote.
    if (iomap::HasGateway(m_nMajorRevision, m_nMinorRevision) && m_gateway.nSpare != 0)
        source.pGateway = &m_gateway;

    // The opening is one action: a module whose file cannot be read is reported once and its rows stay unnamed.
    CEdsErrorScope scope;
    CRcfTables tables;
    const std::vector<IoMappingRow> inputs = iomap::BuildRows(source, rcf::Input, tables);
    const std::vector<IoMappingRow> outputs = iomap::BuildRows(source, rcf::Output, tables);
    // The lists' news of the rows the dialog puts in them (a notification per row) is not routed to handlers, as in
    // a data exchange.
    const CNotifyLockout lockout(m_hWnd);
    Fill(m_listInput, inputs);
    Fill(m_listOutput, outputs);
    return TRUE;
}
