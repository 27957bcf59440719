// The host's hardware configuration: its scanner modules read from the host project's ini file at start-up and
// merged into the networks once, and the networks' D-register blocks checked before a download.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "app/AddressConflictCheck.h"
#include "app/MainFrame.h"
#include "app/ProjectTree.h"
#include "app/TessarinApp.h"
#include "model/TessarinDoc.h"
#include "resources/resource.h"
#include "win/profile.h"

#include <memory>

namespace {

constexpr int kHostSlots = 12;
constexpr int kModuleIdLength = 256; // 255 characters and the terminator

// The host names the modular family's DeviceNet scanners by these two module ids.
bool IsScannerModuleId(CString moduleId)
{
    moduleId.MakeUpper();
    return moduleId == _T("0X58C1") || moduleId == _T("0X58C2");
}

bool SamePosition(const CNetworkConfig& network, const HostModuleEntry& module)
{
    return network.m_nRack == module.nRack && network.m_nSlot == module.nSlot;
}

// A network made from a host module: appended, marked as a change of the project and listed.
void AppendHostNetwork(CTessarinView& view, std::vector<CNetworkConfig*>& networks, const HostModuleEntry& module)
{
    auto network = std::make_unique<CNetworkConfig>();
    CTessarinDoc::InitNetworkDefaults(network.get());
    network->m_nHostMatch = CNetworkConfig::kHostMatches;
    network->m_strName = module.strName;
    network->m_nModel = module.nModel;
    network->m_nRack = module.nRack;
    network->m_nSlot = module.nSlot;
    network->m_nRemoteIoId = module.nSyncId;
    network->m_nScannerAddress = module.nScannerAddress;
    network->m_nScannerMode = module.nScannerMode;
    network->m_nSlaveOutStart = module.nInputStart;
    network->m_nSlaveInStart = module.nOutputStart;
    const CNetworkConfig& added = *network;
    networks.push_back(network.release());
    view.GetDocument()->SetModifiedFlag();
    view.InsertNetworkTreeItem(added.m_nModel, added.m_nScannerMode, added.m_nRack, added.m_nSlot,
        added.m_nScannerAddress, 1, added.m_nHostMatch);
}

} // namespace

void CTessarinView::LoadHardwareConfigModules(int)
{
    theApp.m_nHostImportState = 100;
    if (HostLaunchInfo.launchedByHost == 0)
        return;
    CTessarinDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    const CString path = pDoc->GetHostIniPath();
    pDoc->m_hostModules.clear();
    // An empty name would make the profile functions read the system's own ini file.
    if (path.IsEmpty())
        return;

    for (int slot = 0; slot < kHostSlots; ++slot) {
        CString section;
        section.Format(_T("SLOT1%d"), slot);
        TCHAR moduleId[kModuleIdLength] = {};
        ::GetPrivateProfileString(section, _T("MODULE_ID"), _T(""), moduleId, kModuleIdLength, path);
        if (!IsScannerModuleId(moduleId))
            continue;

        HostModuleEntry entry;
        entry.nModel = 0;
        entry.nRack = 1;
        entry.nSlot = static_cast<BYTE>(slot);
        entry.nScannerAddress = -1;
        entry.nScannerMode = CNetworkConfig::Undecided;
        entry.strName = CTessarinDoc::FormatNetworkCaption(entry.nModel, entry.nScannerMode, entry.nRack, entry.nSlot,
            entry.nScannerAddress);
        entry.nSyncId = static_cast<int>(::GetPrivateProfileInt(section, _T("SYNCH_ID"), -1, path));
        entry.nInputStart = static_cast<int>(::GetPrivateProfileInt(section, _T("InputAddr"), -1, path));
        entry.nOutputStart = static_cast<int>(::GetPrivateProfileInt(section, _T("OutputAddr"), -1, path));
        pDoc->m_hostModules.push_back(entry);
    }
}

BOOL CTessarinView::CheckAddressConflicts(std::vector<CNetworkConfig*>&, int)
{
    CTessarinDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return TRUE;
    auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (pFrame != nullptr && pFrame->m_listOutput.GetSafeHwnd() != nullptr)
        pFrame->m_listOutput.DeleteAllItems();

    // The host's own start addresses come first: with any of them different, nothing else is checked.
    if (HostLaunchInfo.launchedByHost != 0) {
        const std::vector<OutputLine> lines
            = CAddressConflictCheck::FindHostMismatches(pDoc->m_networks, pDoc->m_hostModules);
        if (!lines.empty()) {
            for (const OutputLine& line : lines)
                AddOutputMessage(line.nCode, line.strText);
            AfxMessageBox(IDS_HOST_ADDRESSES_DIFFER, MB_OKCANCEL);
            return FALSE;
        }
    }

    const std::vector<OutputLine> lines = CAddressConflictCheck::FindBlockConflicts(pDoc->m_networks);
    if (lines.empty())
        return TRUE;
    for (const OutputLine& line : lines)
        AddOutputMessage(line.nCode, line.strText);
    AfxMessageBox(IDS_ADDRESS_CONFLICT, MB_OKCANCEL);
    return FALSE;
}

void CTessarinView::MergeHostModules(std::vector<CNetworkConfig*>& networks, std::vector<HostModuleEntry>& modules)
{
    CTessarinDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    ++pDoc->m_nRefreshPasses;
    // The merge lists every network anew: whatever the load listed (an old-layout file fills the list itself)
    // would otherwise be listed twice.
    if (CTreeCtrl* pTree = ProjectTreeCtrl())
        CProjectTree(*pTree, *pDoc).ResetRoot();

    if (networks.empty()) {
        for (const HostModuleEntry& module : modules)
            AppendHostNetwork(*this, networks, module);
        SelectProjectTreeItem(ProjectTreeCtrl(), 0);
        return;
    }

    // A network whose export id the host knows goes where the host has that module. Only ids both sides set
    // pair, and each side pairs once: -1 is every unsynchronised network's id, and two networks must not be moved
    // onto one slot.
    std::vector<bool> paired(modules.size(), false);
    for (CNetworkConfig* pNetwork : networks) {
        if (pNetwork->m_nRemoteIoId == -1)
            continue;
        for (size_t k = 0; k < modules.size(); ++k) {
            const HostModuleEntry& module = modules[k];
            if (paired[k] || module.nSyncId != pNetwork->m_nRemoteIoId)
                continue;
            paired[k] = true;
            if (!SamePosition(*pNetwork, module))
                pDoc->SetModifiedFlag();
            pNetwork->m_nRack = module.nRack;
            pNetwork->m_nSlot = module.nSlot;
            pNetwork->m_nHostMatch = CNetworkConfig::kHostMatches;
            pNetwork->m_strName = FormatNetworkTreeLabel(pNetwork);
            pNetwork->m_nSlaveOutStart = module.nInputStart;
            pNetwork->m_nSlaveInStart = module.nOutputStart;
            break;
        }
    }

    for (CNetworkConfig* pNetwork : networks) {
        const HostModuleEntry* pModule = nullptr;
        for (const HostModuleEntry& module : modules) {
            if (SamePosition(*pNetwork, module)) {
                pModule = &module;
                break;
            }
        }
        if (pModule == nullptr) {
            if (pNetwork->m_nHostMatch != CNetworkConfig::kNotInHost)
                pDoc->SetModifiedFlag();
            pNetwork->m_nHostMatch = CNetworkConfig::kNotInHost;
            continue;
        }
        if (pNetwork->m_nHostMatch != CNetworkConfig::kHostMatches)
            pDoc->SetModifiedFlag();
        pNetwork->m_nHostMatch = CNetworkConfig::kHostMatches;
        pNetwork->m_nRemoteIoId = pModule->nSyncId;
        pNetwork->m_nSlaveOutStart = pModule->nInputStart;
        pNetwork->m_nSlaveInStart = pModule->nOutputStart;
    }

    // Each network gets its item here, in list order.
    for (const CNetworkConfig* pNetwork : networks)
        InsertNetworkTreeItem(pNetwork->m_nModel, pNetwork->m_nScannerMode, pNetwork->m_nRack, pNetwork->m_nSlot,
            pNetwork->m_nScannerAddress, 1, pNetwork->m_nHostMatch);

    for (const HostModuleEntry& module : modules) {
        bool listed = false;
        for (const CNetworkConfig* pNetwork : networks)
            listed = listed || SamePosition(*pNetwork, module);
        if (!listed)
            AppendHostNetwork(*this, networks, module);
    }
    SelectProjectTreeItem(ProjectTreeCtrl(), 0);
}
