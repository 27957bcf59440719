// The canvas's smaller commands: Network > Scanner setting, Edit > Parameter Edit, View > Refresh, File > Generate
// Report and Edit > Select All, with their enabling rules. The node editing commands have files of their own.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "app/ProjectTree.h"
#include "model/TessarinDoc.h"
#include "report/GenerateReportDlg.h"
#include "scanner/ParamEditDlg.h"
#include "scanner/ScannerSettingDlg.h"

#include <algorithm>

namespace {

constexpr int kModularFamily = 0;
constexpr int kSmallFamily = 1;

// Stores value in field and tells whether that changed it.
template <typename Field, typename Value>
bool Store(Field& field, Value value)
{
    const Field old = field;
    field = static_cast<Field>(value);
    return field != old;
}

} // namespace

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
    dlg.m_nExpectedPacketRate = network.m_nExpectedPacketRate;
    dlg.m_nScanInterval = network.m_nScanInterval;
    dlg.m_nPolledInputSize = network.m_nPolledInputSize;
    dlg.m_nPolledOutputSize = network.m_nPolledOutputSize;
    // The dialog knows master and slave; an undecided or unknown mode shows as slave.
    dlg.m_nScannerMode = network.m_nScannerMode != CNetworkConfig::Master ? 1 : 0;
    dlg.m_bExtBaudEnable = network.m_bExtBaudEnable;
    dlg.m_nExtBaudIndex = network.m_nExtBaudIndex;
    dlg.m_nSlaveOutStart = network.m_nSlaveOutStart;
    dlg.m_nSlaveInStart = network.m_nSlaveInStart;
    if (dlg.DoModal() != IDOK)
        return;

    bool changed = Store(network.m_nExpectedPacketRate, dlg.m_nExpectedPacketRate);
    changed |= Store(network.m_nScanInterval, dlg.m_nScanInterval);
    changed |= Store(network.m_nPolledInputSize, dlg.m_nPolledInputSize);
    changed |= Store(network.m_nPolledOutputSize, dlg.m_nPolledOutputSize);
    const bool modeChanged = Store(network.m_nScannerMode,
        dlg.m_nScannerMode == 0 ? CNetworkConfig::Master : CNetworkConfig::Slave);
    changed |= Store(network.m_bExtBaudEnable, dlg.m_bExtBaudEnable);
    changed |= Store(network.m_nExtBaudIndex, dlg.m_nExtBaudIndex);
    bool startChanged = false;
    // The small family's starts follow from its unit; only the modular scanner's slave takes them as typed.
    if (network.m_nScannerMode == CNetworkConfig::Slave && network.m_nModel == kModularFamily) {
        startChanged = Store(network.m_nSlaveOutStart, dlg.m_nSlaveOutStart);
        startChanged |= Store(network.m_nSlaveInStart, dlg.m_nSlaveInStart);
    }

    if (modeChanged) {
        network.m_strName = FormatNetworkTreeLabel(&network);
        RelabelNetworkItem(network);
        if (network.m_nModel == kSmallFamily)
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
