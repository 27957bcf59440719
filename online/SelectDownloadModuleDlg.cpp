/*
 * Lists the project's scanner modules with tick boxes and cuts the choice down to the ticked ones
 * on OK. OnInitDialog builds the columns, adds a row for each network that suits the host and the
 * direction, and notes the (network, row) pair in m_selected, since skipped networks make the two
 * numbers differ. A timer then keeps the select-all box in step with the rows, and OnOK drops the
 * unticked pairs. The caller has to set m_bUpload before the dialog opens, because the texts and
 * the row filter read it during initialisation.
 */
#include "afx/afx.h"
#include "afx/AfxFormat.h"

#include "online/SelectDownloadModuleDlg.h"

#include "devices/ProgramIcons.h"
#include "model/TessarinDoc.h"

BEGIN_MESSAGE_MAP(CSelectDownloadModuleDlg, CDialog)
    ON_BN_CLICKED(IDC_SELECT_ALL, &CSelectDownloadModuleDlg::OnSelectAll)
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

constexpr int kImageModular = 0;
constexpr int kImageSmall = 1;
// The order has to agree with kImageModular and kImageSmall, the image indexes InsertNetworkRow
// gives to the list.
constexpr const char* kIconFiles[] = { "00017.ICO", "00006.ICO" }; // by image: modular, small family

} // namespace

CSelectDownloadModuleDlg::CSelectDownloadModuleDlg(const CTessarinDoc* pDoc, CWnd* pParent)
    : CDialog(IDD, pParent)
    , m_pDoc(pDoc)
{
}

void CSelectDownloadModuleDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MODULE_LIST, m_list);
    DDX_Check(pDX, IDC_SELECT_ALL, m_bSelectAll);
}

BOOL CSelectDownloadModuleDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_list to its control; the list calls
    // below need that.
    CDialog::OnInitDialog();
    SetWindowText(CString(MAKEINTRESOURCE(IDS_SELECT_MODULES)));
    const CString direction(MAKEINTRESOURCE(m_bUpload ? IDS_UPLOAD : IDS_DOWNLOAD));
    SetDlgItemText(IDC_SELECT_LABEL, CString(MAKEINTRESOURCE(IDS_SELECT_MODULES_TO)) + direction);
    SetDlgItemText(IDOK, direction);

    LoadImages();
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);

    m_selected.clear();
    // Gives the reference below something to bind to when there is no document; the list then
    // stays empty.
    const std::vector<CNetworkConfig*> none;
    const std::vector<CNetworkConfig*>& networks = m_pDoc != nullptr ? m_pDoc->m_networks : none;
    const CNetworkConfig* pFirst = networks.empty() ? nullptr : networks.front();
    // The headings follow the first network alone, while a row fills its cells by its own
    // network's model, so the two line up as long as the project keeps to one family.
    InsertColumns(pFirst == nullptr ? CNetworkConfig::kModularModel : pFirst->m_nModel);
    for (size_t i = 0; i < networks.size(); ++i) {
        const CNetworkConfig* pNetwork = networks[i];
        if (pNetwork == nullptr || pNetwork->m_nHostMatch != CNetworkConfig::kHostMatches)
            continue;
        if (!InsertNetworkRow(*pNetwork))
            continue;
        const int index = static_cast<int>(i);
        // The row was appended, so it is the last one. With networks 0, 1 and 2 of which 1 does
        // not match the host, the pairs are (0, 0) and (2, 1).
        const int row = m_list.GetItemCount() - 1;
        m_selected.emplace_back(index, row);
        // g_selectedNetwork counts in the document's networks, so it is compared with the network
        // index and not with the row.
        if (index == g_selectedNetwork)
            m_list.SetCheck(row, TRUE);
    }
    SetTimer(kSelectAllTimer, kSelectAllMs, nullptr);
    return TRUE;
}

void CSelectDownloadModuleDlg::LoadImages()
{
    m_images.Create(20, 20, ILC_COLOR24 | ILC_MASK, 0, 20);
    AddProgramIcons(m_images, kIconFiles);
}

void CSelectDownloadModuleDlg::InsertColumns(int nModel)
{
    struct Column {
        UINT text;
        int width;
    };
    // The first column has room for the tick box and the icon. The small family has no rack
    // column, so its later columns stand one place further left.
    static constexpr Column kModular[] = { { IDS_SELECT, 40 }, { IDS_RACK, 50 }, { IDS_SLOT, 50 },
        { IDS_NODE_ADDRESS, 70 }, { IDS_MODE, 50 }, { IDS_NAME, 300 } };
    static constexpr Column kSmall[] = { { IDS_SELECT, 40 }, { IDS_UNIT_ID, 50 }, { IDS_NODE_ADDRESS, 70 },
        { IDS_MODE, 50 }, { IDS_NAME, 300 } };
    const bool modular = nModel == CNetworkConfig::kModularModel;
    const Column* columns = modular ? kModular : kSmall;
    const int count = modular ? static_cast<int>(std::size(kModular)) : static_cast<int>(std::size(kSmall));
    for (int i = 0; i < count; ++i)
        m_list.InsertColumn(i, CString(MAKEINTRESOURCE(columns[i].text)), LVCFMT_LEFT, columns[i].width);
}

BOOL CSelectDownloadModuleDlg::InsertNetworkRow(const CNetworkConfig& network)
{
    const bool modular = network.m_nModel == CNetworkConfig::kModularModel;
    // Only a master of the modular family holds a configuration to upload.
    if (modular && m_bUpload && network.m_nScannerMode != 0)
        return FALSE;
    const int row = m_list.InsertItem(m_list.GetItemCount(), "", modular ? kImageModular : kImageSmall);
    // A failed insert is reported like an unsuitable network, so the caller records no pair for a
    // row that does not exist.
    if (row < 0)
        return FALSE;
    // A running index copes with the missing rack column: the node address lands in column 3 for
    // the modular family and in column 2 for the small one.
    int column = 1;
    if (modular)
        m_list.SetItemText(row, column++, AfxDecimalText(network.m_nRack));
    // A small-family unit is shown as every other window shows it: its slot byte + 1.
    m_list.SetItemText(row, column++, AfxDecimalText(modular ? network.m_nSlot : network.m_nSlot + 1));
    m_list.SetItemText(row, column++, AfxDecimalText(network.m_nScannerAddress));
    const CString mode(MAKEINTRESOURCE(network.m_nScannerMode == 0 ? IDS_MASTER : IDS_SLAVE));
    m_list.SetItemText(row, column++, mode);
    m_list.SetItemText(row, column, modular ? "ZR40DNET-3C" : "KMQDNET-LX");
    return TRUE;
}

void CSelectDownloadModuleDlg::OnSelectAll()
{
    // Fetches the box's new state into m_bSelectAll first; the loop would otherwise apply the
    // state from before the click.
    UpdateData(TRUE);
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        m_list.SetCheck(row, m_bSelectAll != 0);
}

void CSelectDownloadModuleDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kSelectAllTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // The box follows the rows both ways: any row unticked clears it, every row ticked by hand ticks it.
    bool all = m_list.GetItemCount() > 0;
    // Stops at the first unticked row. An empty list starts out false, so the box stays clear.
    for (int row = 0; all && row < m_list.GetItemCount(); ++row)
        all = m_list.GetCheck(row) != FALSE;
    // Member and control are both compared because a click changes the control first. When they
    // agree nothing is written, which matters in a handler that runs every 100 ms.
    if (m_bSelectAll != (all ? 1 : 0) || IsDlgButtonChecked(IDC_SELECT_ALL) != (all ? BST_CHECKED : BST_UNCHECKED)) {
        m_bSelectAll = all ? 1 : 0;
        CheckDlgButton(IDC_SELECT_ALL, all ? BST_CHECKED : BST_UNCHECKED);
    }
}

void CSelectDownloadModuleDlg::OnOK()
{
    // The ticks live in the list control, so they are read before the dialog is ended and its
    // window goes.
    std::erase_if(m_selected, [this](const std::pair<int, int>& pair) { return !m_list.GetCheck(pair.second); });
    CDialog::OnOK();
}

void CSelectDownloadModuleDlg::OnCancel()
{
    // The control lets go of the image list before it is destroyed. m_selected is left unfiltered
    // here and still names every listed row, so it means something only after OK.
    m_list.SetImageList(nullptr, LVSIL_SMALL);
    m_images.DeleteImageList();
    CDialog::OnCancel();
}
