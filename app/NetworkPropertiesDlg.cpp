/*
 * Runs the dialog that edits one scanner network's module, mode, position and node address. Values
 * pass between controls and members in DoDataExchange, and the chosen module decides which
 * position fields are visible. On OK the hidden fields are filled, the controls are read into the
 * members, and the position is compared with the other networks of the active document before the
 * dialog may close. The document is only read here.
 */
#include "afx/afx.h"

#include "app/NetworkPropertiesDlg.h"

#include "afx/DataExchange.h"
#include "afx/FrameWnd.h"
#include "model/TessarinDoc.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CNetworkPropertiesDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_MODULE, &CNetworkPropertiesDlg::OnSelChangeModule)
END_MESSAGE_MAP()

namespace {

// The networks the dialog is checked against: the main frame's document.
const CTessarinDoc* ActiveDocument()
{
    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return pFrame != nullptr ? dynamic_cast<const CTessarinDoc*>(pFrame->GetActiveDocument()) : nullptr;
}

} // namespace

CNetworkPropertiesDlg::CNetworkPropertiesDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CNetworkPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The first exchange attaches the two combo boxes, so they can be used only after the base
    // OnInitDialog has run.
    DDX_Control(pDX, IDC_MODULE, m_comboModule);
    DDX_Control(pDX, IDC_MODE, m_comboMode);
    DDX_CBIndex(pDX, IDC_MODE, m_nMode);
    DDX_CBIndex(pDX, IDC_MODULE, m_nModule);
    DDX_Text(pDX, IDC_NODE_ID, m_nNodeId);
    // Each range check directly follows the exchange of its own field, because a failed check
    // returns the focus to the control exchanged last.
    DDV_MinMaxInt(pDX, m_nNodeId, 0, 63);
    DDX_Text(pDX, IDC_RACK, m_nRack);
    DDV_MinMaxInt(pDX, m_nRack, 1, 1);
    DDX_Text(pDX, IDC_SLOT, m_nSlot);
    DDV_MinMaxInt(pDX, m_nSlot, 0, 11);
    DDX_Text(pDX, IDC_UNIT, m_nUnit);
    DDV_MinMaxInt(pDX, m_nUnit, 1, 8);
}

BOOL CNetworkPropertiesDlg::OnInitDialog()
{
    // The base fills the Module list and loads the members while the Mode list is still empty: its index goes in
    // once the list has its entries.
    if (!CDialog::OnInitDialog())
        return FALSE;
    for (const UINT id : { IDS_MASTER, IDS_SLAVE }) {
        CString mode;
        mode.LoadString(id);
        m_comboMode.AddString(mode);
    }
    m_comboMode.SetCurSel(m_nMode);
    m_comboModule.EnableWindow(m_bModuleEnabled != 0);

    // The Mode row's original place is noted before the first layout moves it, in client
    // coordinates because MoveWindow expects those for a child window.
    GetDlgItem(IDC_MODE_LABEL)->GetWindowRect(&m_rectModeLabel);
    ScreenToClient(&m_rectModeLabel);
    m_comboMode.GetWindowRect(&m_rectModeCombo);
    ScreenToClient(&m_rectModeCombo);
    ApplyModuleLayout();
    return TRUE;
}

void CNetworkPropertiesDlg::ApplyModuleLayout()
{
    const bool small = m_nModule == CNetworkConfig::kSmallFamilyModel;
    // The shift starts from the noted rectangles and not from the current ones, so switching the
    // module back and forth does not push the row further down each time.
    CRect label = m_rectModeLabel;
    CRect combo = m_rectModeCombo;
    if (small) {
        label.OffsetRect(0, kModeShift);
        combo.OffsetRect(0, kModeShift);
    }
    GetDlgItem(IDC_MODE_LABEL)->MoveWindow(&label);
    m_comboMode.MoveWindow(&combo);

    for (const UINT id : { IDC_RACK_LABEL, IDC_RACK, IDC_SLOT_LABEL, IDC_SLOT })
        GetDlgItem(id)->ShowWindow(small ? SW_HIDE : SW_SHOW);
    for (const UINT id : { IDC_UNIT_LABEL, IDC_UNIT })
        GetDlgItem(id)->ShowWindow(small ? SW_SHOW : SW_HIDE);
}

void CNetworkPropertiesDlg::OnSelChangeModule()
{
    // Only the list's index is read. A full UpdateData would also check the number fields and
    // could complain in the middle of editing.
    m_nModule = m_comboModule.GetCurSel();
    ApplyModuleLayout();
}

BOOL CNetworkPropertiesDlg::PositionTaken(const CTessarinDoc& doc) const
{
    for (int i = 0; i < static_cast<int>(doc.m_networks.size()); ++i) {
        // Without this skip, an edited network whose position is unchanged would conflict with
        // itself.
        if (m_bEditExisting != 0 && i == g_selectedNetwork)
            continue;
        const CNetworkConfig& network = *doc.m_networks[i];
        // Units count from 1 and the stored slots from 0: unit 3 conflicts with a network whose
        // slot is 2. The rack plays no part for the small family.
        const bool taken = m_nModule == CNetworkConfig::kSmallFamilyModel
            ? network.m_nSlot + 1 == m_nUnit
            : network.m_nSlot == m_nSlot && network.m_nRack == m_nRack;
        if (taken)
            return TRUE;
    }
    return FALSE;
}

void CNetworkPropertiesDlg::OnOK()
{
    // The hidden row takes the value the chosen family stores, so that its range never stops the OK.
    m_nModule = m_comboModule.GetCurSel();
    if (m_nModule == CNetworkConfig::kSmallFamilyModel) {
        SetDlgItemText(IDC_RACK, _T("1"));
        SetDlgItemText(IDC_SLOT, _T("0"));
    } else {
        SetDlgItemText(IDC_UNIT, _T("1"));
    }
    // On a failed conversion or range check the user has already been told, and the dialog stays
    // open.
    if (!UpdateData(TRUE))
        return;

    const CTessarinDoc* pDoc = ActiveDocument();
    // The members are current only after the exchange above, so the conflict test has to follow
    // it. With no active document there is nothing to compare and OK goes through.
    if (pDoc != nullptr && PositionTaken(*pDoc)) {
        AfxMessageBox(m_nModule == CNetworkConfig::kSmallFamilyModel ? IDS_UNIT_CONFLICT : IDS_RACK_SLOT_CONFLICT);
        return;
    }
    CDialog::OnOK();
}
