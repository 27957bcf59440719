// The canvas's smaller commands: Network > Scanner setting, Edit > Parameter Edit, View > Refresh, File > Generate
// Report and Edit > Select All, with their enabling rules. The node editing commands have files of their own.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "app/ProjectTree.h"
#include "app/ScannerSettingFields.h"
#include "model/FieldLists.h"
#include "model/TessarinDoc.h"
#include "report/GenerateReportDlg.h"
#include "scanner/ParamEditDlg.h"
#include "scanner/ScannerSettingDlg.h"

#include <algorithm>
#include <utility>

void CTessarinView::OnUpdateNetworkScannerSetting(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetSelectedNetwork() != nullptr);
}

void CTessarinView::OnNetworkScannerSetting()
{
    CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr)
        return;
    CNetworkConfig& network = *pNetwork;
    CScannerSettingDlg dlg(nullptr);
    fieldlist::Assign(scannersettings::Typed(dlg), scannersettings::Typed(std::as_const(network)));
    fieldlist::Assign(scannersettings::SlaveStarts(dlg), scannersettings::SlaveStarts(std::as_const(network)));
    // The dialog knows master and slave; an undecided or unknown mode shows as slave.
    dlg.m_nScannerMode = network.m_nScannerMode != CNetworkConfig::Master ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return;

    const bool changed = fieldlist::Store(scannersettings::Typed(network), scannersettings::Typed(std::as_const(dlg)));
    const bool modeChanged = fieldlist::StoreField(network.m_nScannerMode,
        dlg.m_nScannerMode == 0 ? CNetworkConfig::Master : CNetworkConfig::Slave);
    // The small family's starts follow from its unit; only the modular scanner's slave takes them as typed.
    const bool startChanged = network.m_nScannerMode == CNetworkConfig::Slave
        && network.m_nModel == CNetworkConfig::kModularModel
        && fieldlist::Store(scannersettings::SlaveStarts(network), scannersettings::SlaveStarts(std::as_const(dlg)));

    if (modeChanged) {
        network.m_strName = FormatNetworkTreeLabel(&network);
        RelabelNetworkItem(network);
        if (network.m_nModel == CNetworkConfig::kSmallFamilyModel)
            NextStartAddress(GetDocument()->m_networks);
    }
    // A setting the user changed is kept only when the project is saved.
    if (changed || modeChanged || startChanged)
        GetDocument()->SetModifiedFlag();
    if (modeChanged || startChanged)
        Invalidate();
}

void CTessarinView::RelabelNetworkItem(const CNetworkConfig& network)
{
    CTreeCtrl* pTree = ProjectTreeCtrl();
    if (pTree == nullptr || pTree->GetSafeHwnd() == nullptr)
        return;
    // The selected item, when it is this network's; a root or a stale item selected keeps its text.
    const DWORD_PTR key = CTessarinDoc::ProjectTreeKey(network);
    HTREEITEM hItem = pTree->GetSelectedItem();
    if (hItem == nullptr || pTree->GetItemData(hItem) != key || hItem == pTree->GetRootItem())
        hItem = CProjectTree(*pTree, *GetDocument()).FindItem(key);
    if (hItem != nullptr)
        pTree->SetItemText(hItem, network.m_strName);
}

void CTessarinView::OnEditParameterEdit()
{
    const CNetworkConfig* pNetwork = GetSelectedNetwork();
    const int k = pNetwork != nullptr ? FirstSelectedPosition(*pNetwork) : -1;
    BYTE p = 0;
    BYTE m = 0;
    if (k < 0 || !SelectedNode(*pNetwork, k, p, m))
        return;
    const CNodeConfig& node = pNetwork->m_nodes[m];
    CParamEditDlg dlg(nullptr);
    dlg.m_nValueScope = 0;
    // The bare name: the dialog looks for it in the EDS folder.
    dlg.m_strEdsFile.Format("%04X%04X%04X%04X%04X.eds", node.m_nVendorId, node.m_nDeviceType, node.m_nProductCode,
        node.m_nMajorRev, node.m_nMinorRev);
    dlg.m_nNodeMacId = m;
    dlg.DoModal();
}

void CTessarinView::OnViewRefresh()
{
    CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr)
        return;
    CNetworkConfig& network = *pNetwork;
    // A mark belongs to the node it marks, not to the place: it moves with the node.
    bool marked[CNetworkConfig::kNodeCount] {};
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
        BYTE p = 0;
        BYTE a = 0;
        if (SelectedNode(network, k, p, a))
            marked[a] = true;
    }
    // The nodes close up in their order, then stand by MAC ID; entries from 64 on are empty positions.
    BYTE nodes[CNetworkConfig::kNodeCount];
    int n = 0;
    for (const BYTE entry : network.m_canvasOrder)
        if (entry < CNetworkConfig::kNodeCount)
            nodes[n++] = entry;
    std::stable_sort(nodes, nodes + n);
    for (int i = 0; i < CNetworkConfig::kNodeCount; ++i) {
        network.m_canvasOrder[i] = i < n ? nodes[i] : CNetworkConfig::kEmpty;
        network.m_selection[i] = i < n && marked[nodes[i]] ? static_cast<BYTE>(i) : CNetworkConfig::kEmpty;
    }
    GetDocument()->SetModifiedFlag();
    Invalidate();
}

void CTessarinView::OnUpdateFileGenerateReport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_canvas.bHasSelection);
}

void CTessarinView::OnFileGenerateReport()
{
    CGenerateReportDlg dlg(nullptr);
    dlg.DoModal();
}

void CTessarinView::OnEditSelectAll()
{
    CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr)
        return;
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
        const bool holdsNode = pNetwork->m_canvasOrder[k] < CNetworkConfig::kNodeCount;
        pNetwork->m_selection[k] = holdsNode ? static_cast<BYTE>(k) : CNetworkConfig::kEmpty;
    }
    m_canvas.bHasSelection = TRUE;
    Invalidate();
}
