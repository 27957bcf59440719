// The PROJECT menu's network commands: Add, Copy, Paste, Delete and Properties. Add, Paste and Properties ask for
// the network's position through the Properties dialog; Copy keeps one network in the view's clipboard.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "app/NetworkPropertiesDlg.h"
#include "app/ProjectTree.h"
#include "app/ScannerSettingFields.h"
#include "model/HostLaunchInfo.h"
#include "model/StationOperations.h"
#include "model/TessarinDoc.h"
#include "resources/resource.h"

#include <algorithm>
#include <memory>

namespace {


bool LaunchedByHost()
{
    return HostLaunchInfo.launchedByHost != 0;
}

// A node as a network copy carries it. A remote-I/O adapter takes its station, any other device its RTU block; the
// parameter values go with the node's parameters-edited flag, which would otherwise claim defaults as edited.
void CopyNode(CNodeConfig& dest, const CNodeConfig& source)
{
    static_cast<CNodeFields&>(dest) = source;
    if (source.m_nProductCode == CNodeConfig::kProductRemoteIoAdapter)
        CStationOperations::CopyRemoteIoStation(&dest.m_station, &source.m_station);
    else if (source.m_nProductCode != 0)
        dest.m_rtu = source.m_rtu;
    dest.m_params = source.m_params;
}

// What a pasted network takes from its copy besides its position and address: the scanner's name and settings
// (its mode among them), the canvas order, the selection and the nodes.
void CopyNetworkContents(CNetworkConfig& dest, const CNetworkConfig& source)
{
    dest.m_strScannerName = source.m_strScannerName;
    scannersettings::WithMode(dest) = scannersettings::WithMode(source);
    dest.m_nReserved = source.m_nReserved;
    dest.m_nSlaveInDevice = source.m_nSlaveInDevice;
    dest.m_nSlaveOutDevice = source.m_nSlaveOutDevice;
    std::copy(std::begin(source.m_canvasOrder), std::end(source.m_canvasOrder), std::begin(dest.m_canvasOrder));
    std::copy(std::begin(source.m_selection), std::end(source.m_selection), std::begin(dest.m_selection));
    for (int mac = 0; mac < CNetworkConfig::kNodeCount; ++mac)
        CopyNode(dest.m_nodes[mac], source.m_nodes[mac]);
}

std::unique_ptr<CNetworkConfig> NewNetwork()
{
    auto network = std::make_unique<CNetworkConfig>();
    CTessarinDoc::InitNetworkDefaults(network.get());
    return network;
}

// The dialog's position goes into the network: the small family keeps its unit in the slot byte, unit 1 as 0.
void TakePosition(CNetworkConfig& network, const CNetworkPropertiesDlg& dlg)
{
    network.m_nRack = static_cast<BYTE>(dlg.m_nRack);
    const bool small = network.m_nModel == CNetworkConfig::kSmallFamilyModel;
    network.m_nSlot = static_cast<BYTE>(small ? dlg.m_nUnit - 1 : dlg.m_nSlot);
    network.m_nScannerAddress = dlg.m_nNodeId;
}

bool HostHasPosition(const HostModuleEntry& entry, const CNetworkConfig& network)
{
    return entry.nRack == network.m_nRack && entry.nSlot == network.m_nSlot;
}

// A new network against the host's configuration: the last module at its rack and slot decides whether it matches.
int HostMatchOfNew(const CNetworkConfig& network, const std::vector<HostModuleEntry>& modules)
{
    int state = CNetworkConfig::kNotInHost;
    for (const HostModuleEntry& entry : modules) {
        if (!HostHasPosition(entry, network))
            continue;
        const bool same = entry.nScannerMode == network.m_nScannerMode
            && entry.nScannerAddress == network.m_nScannerAddress;
        state = same ? CNetworkConfig::kHostMatches : CNetworkConfig::kHostDiffers;
    }
    return state;
}

// Appends the network with its start addresses: the small family lays out every network's starts by unit and mode,
// the modular family gives the new network the next free block.
void AppendWithStarts(std::vector<CNetworkConfig*>& networks, std::unique_ptr<CNetworkConfig> network)
{
    if (network->m_nModel == CNetworkConfig::kSmallFamilyModel) {
        networks.push_back(network.release());
        CTessarinView::NextStartAddress(networks);
        return;
    }
    const int start = CTessarinView::NextStartAddress(networks);
    network->m_nSlaveInStart = start;
    network->m_nSlaveOutStart = start + 500;
    networks.push_back(network.release());
}

} // namespace

void CTessarinView::AppendNetwork(std::unique_ptr<CNetworkConfig> network, int nState)
{
    CTessarinDoc* pDoc = GetDocument();
    const CNetworkConfig& added = *network;
    AppendWithStarts(pDoc->m_networks, std::move(network));
    g_selectedNetwork = static_cast<int>(pDoc->m_networks.size()) - 1;
    InsertNetworkTreeItem(added.m_nModel, added.m_nScannerMode, added.m_nRack, added.m_nSlot,
        added.m_nScannerAddress, 0, nState);
    pDoc->SetModifiedFlag();
    SelectProjectTreeItem(ProjectTreeCtrl(), g_selectedNetwork);
    Invalidate(TRUE);
}

void CTessarinView::OnProjectAdd()
{
    CTessarinDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    // A project holds one family: the first network's.
    CNetworkPropertiesDlg dlg;
    if (!pDoc->m_networks.empty()) {
        dlg.m_nModule = pDoc->m_networks.front()->m_nModel;
        dlg.m_bModuleEnabled = 0;
    }
    if (dlg.DoModal() != IDOK)
        return;

    std::unique_ptr<CNetworkConfig> network = NewNetwork();
    network->m_nModel = dlg.m_nModule;
    network->m_nScannerMode = static_cast<BYTE>(dlg.m_nMode);
    TakePosition(*network, dlg);
    network->m_strName = FormatNetworkTreeLabel(network.get());
    if (network->m_nModel != CNetworkConfig::kSmallFamilyModel && LaunchedByHost())
        network->m_nHostMatch = HostMatchOfNew(*network, pDoc->m_hostModules);
    const int state = LaunchedByHost() ? network->m_nHostMatch : 0;
    AppendNetwork(std::move(network), state);
}

void CTessarinView::OnProjectCopy()
{
    const CTessarinDoc* pDoc = GetDocument();
    if (pDoc == nullptr || g_selectedNetwork < 0 || g_selectedNetwork >= static_cast<int>(pDoc->m_networks.size()))
        return;
    const CNetworkConfig& source = *pDoc->m_networks[g_selectedNetwork];
    std::unique_ptr<CNetworkConfig> copy = NewNetwork();
    copy->m_strName = source.m_strName;
    copy->m_nModel = source.m_nModel;
    copy->m_nRack = source.m_nRack;
    copy->m_nSlot = source.m_nSlot;
    copy->m_nScannerAddress = source.m_nScannerAddress;
    CopyNetworkContents(*copy, source);
    m_clipboard.pNetwork = std::move(copy);
    m_clipboard.bNetworkFull = 1;
}

void CTessarinView::OnProjectPaste()
{
    CTessarinDoc* pDoc = GetDocument();
    if (m_clipboard.bNetworkFull != 1 || m_clipboard.pNetwork == nullptr || pDoc == nullptr) {
        m_clipboard.bNetworkFull = 0;
        return;
    }
    if (AfxMessageBox(IDS_PASTE_QUESTION, MB_OKCANCEL) != IDOK)
        return;

    const CNetworkConfig& copied = *m_clipboard.pNetwork;
    std::unique_ptr<CNetworkConfig> network = NewNetwork();
    // The copied network's own position is offered; every network of the document is checked against it.
    CNetworkPropertiesDlg dlg;
    dlg.m_nRack = copied.m_nRack;
    dlg.m_nSlot = copied.m_nSlot;
    dlg.m_nModule = copied.m_nModel;
    dlg.m_nMode = copied.m_nScannerMode;
    dlg.m_nNodeId = copied.m_nScannerAddress;
    dlg.m_bModuleEnabled = 0;
    dlg.m_bEditExisting = 0;
    if (dlg.DoModal() != IDOK)
        return;

    network->m_nModel = copied.m_nModel;
    TakePosition(*network, dlg);
    // The mode comes with the copied settings; the caption is made once it is there.
    CopyNetworkContents(*network, copied);
    network->m_strName = FormatNetworkTreeLabel(network.get());
    AppendNetwork(std::move(network), 0);
}

void CTessarinView::OnProjectDelete()
{
    if (AfxMessageBox(IDS_DELETE_QUESTION, MB_OKCANCEL) != IDOK)
        return;
    CTessarinDoc* pDoc = GetDocument();
    if (pDoc == nullptr || g_selectedNetwork < 0 || g_selectedNetwork >= static_cast<int>(pDoc->m_networks.size()))
        return;
    CTreeCtrl* pTree = ProjectTreeCtrl();
    const HTREEITEM selectedItem = pTree != nullptr ? pTree->GetSelectedItem() : nullptr;
    if (selectedItem != nullptr && pTree->GetItemData(selectedItem) == CTessarinDoc::kProjectRootKey)
        return;

    const DWORD_PTR key = CTessarinDoc::ProjectTreeKey(*pDoc->m_networks[g_selectedNetwork]);
    pDoc->DeleteNetwork(g_selectedNetwork);
    // Deleting the last network starts a new document, which lists no network: then no item is left to remove.
    const bool remaining = !pDoc->m_networks.empty();
    if (pTree != nullptr && remaining) {
        CProjectTree list(*pTree, *pDoc);
        const bool selectedIsDeleted = selectedItem != nullptr && pTree->GetParentItem(selectedItem) != nullptr
            && pTree->GetItemData(selectedItem) == key;
        const HTREEITEM deleted = selectedIsDeleted ? selectedItem : list.FindItem(key);
        // Removing the selected item moves the tree's selection to a neighbour, which would choose its network:
        // the selection stays the one the deletion left.
        const int selected = g_selectedNetwork;
        if (deleted != nullptr)
            pTree->DeleteItem(deleted);
        g_selectedNetwork = selected;
        if (selected != -1) {
            const HTREEITEM item = list.FindItem(CTessarinDoc::ProjectTreeKey(*pDoc->m_networks[selected]));
            if (item != nullptr)
                pTree->SelectItem(item);
        }
    }
    Invalidate(TRUE);
    if (remaining)
        pDoc->SetModifiedFlag();
}

void CTessarinView::OnProjectProperties()
{
    CTessarinDoc* pDoc = GetDocument();
    if (pDoc == nullptr || g_selectedNetwork < 0 || g_selectedNetwork >= static_cast<int>(pDoc->m_networks.size()))
        return;
    CNetworkConfig& network = *pDoc->m_networks[g_selectedNetwork];

    CNetworkPropertiesDlg dlg;
    // The undecided mode shows as master, an unknown address as 0.
    const bool decided = network.m_nScannerMode == CNetworkConfig::Master
        || network.m_nScannerMode == CNetworkConfig::Slave;
    dlg.m_nMode = decided ? network.m_nScannerMode : 0;
    dlg.m_bModuleEnabled = 0;
    dlg.m_nModule = network.m_nModel;
    dlg.m_nSlot = network.m_nSlot;
    dlg.m_nRack = network.m_nRack;
    const bool addressKnown = network.m_nScannerAddress >= 0 && network.m_nScannerAddress <= 63;
    dlg.m_nNodeId = addressKnown ? network.m_nScannerAddress : 0;
    dlg.m_nUnit = network.m_nSlot + 1;
    dlg.m_bEditExisting = 1;
    if (dlg.DoModal() != IDOK)
        return;

    network.m_nModel = dlg.m_nModule;
    network.m_nScannerMode = static_cast<BYTE>(dlg.m_nMode);
    TakePosition(network, dlg);
    if (network.m_nModel == CNetworkConfig::kSmallFamilyModel)
        NextStartAddress(pDoc->m_networks);
    network.m_strName = FormatNetworkTreeLabel(&network);
    if (LaunchedByHost()) {
        const bool listed = std::any_of(pDoc->m_hostModules.begin(), pDoc->m_hostModules.end(),
            [&](const HostModuleEntry& entry) { return HostHasPosition(entry, network); });
        network.m_nHostMatch = listed ? CNetworkConfig::kHostMatches : CNetworkConfig::kNotInHost;
    }
    pDoc->SetModifiedFlag();
    Invalidate(TRUE);
    SelectProjectTreeItem(ProjectTreeCtrl(), g_selectedNetwork);
}
