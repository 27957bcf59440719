/*
 * Keeps the Project List tree and the document's networks in step with the modules found in the
 * PLC. Rebuild chooses the pass for the module family: an empty document takes over the found
 * modules, otherwise each network is compared with its module and either marked or adopted, and
 * then modules without a network are appended. A tree item and its network are tied together only
 * by a key made of rack and slot, so a changed position needs a new key on the item. The selection
 * is shared through g_selectedNetwork, an index into the document's networks.
 */
#include "app/ProjectTree.h"

#include "model/HostLaunchInfo.h"
#include "model/TessarinDoc.h"
#include "resources/resource.h"

#include <algorithm>
#include <cstdint>

namespace {

// Master or slave, at a known node address.
bool Known(const CNetworkConfig& network)
{
    return (network.m_nScannerMode == CNetworkConfig::Master || network.m_nScannerMode == CNetworkConfig::Slave)
        && network.m_nScannerAddress != -1;
}

bool SameAsFound(const CNetworkConfig& network, const FoundModuleRecord& found)
{
    // The mode is kept in a byte: a mode of -1 taken over reads 255.
    return network.m_nScannerMode == static_cast<BYTE>(found.scannerMode)
        && network.m_nScannerAddress == found.nodeAddress;
}

bool FoundUnknown(const FoundModuleRecord& found)
{
    return found.scannerMode == -1 || found.nodeAddress == -1;
}

DWORD_PTR KeyOf(int nRack, int nSlot)
{
    // Rack 1, slot 2 gives 0x0102. The value has to equal what CTessarinDoc::ProjectTreeKey gives
    // for the same network, since FindItem compares an item's stored key with that one.
    return (static_cast<DWORD_PTR>(nRack & 0xFF) << 8) | static_cast<DWORD_PTR>(nSlot & 0xFF);
}

} // namespace

CProjectTree::CProjectTree(CTreeCtrl& tree, CTessarinDoc& doc)
    : m_tree(tree)
    , m_doc(doc)
{
}

int CProjectTree::ItemImage(int nModel, int nState)
{
    static constexpr int modular[] = { 1, 2, 3, 7 };
    static constexpr int small[] = { 4, 5, 6, 8 };
    // States 0 to 3 index the tables. Another state shows image 9 for the modular family and 8 for
    // the small one, so state 3 of a modular network gives 7 and state 4 gives 9.
    const bool listed = nState >= 0 && nState < 4;
    if (nModel == 0)
        return listed ? modular[nState] : 9;
    return listed ? small[nState] : 8;
}

int CProjectTree::FamilyImage(int nFirstModel, int nState)
{
    static constexpr int modular[] = { 1, 2, 3, 7, 9 };
    static constexpr int small[] = { 4, 5, 6, 8, 4 };
    const int* images = nFirstModel == 0 ? modular : small;
    // Here state 4 has an entry of its own and a state outside 0 to 4 falls back to the family's
    // first image, unlike in ItemImage, where it shows 9 or 8.
    return nState >= 0 && nState < 5 ? images[nState] : images[0];
}

// The two families get different service: for the modular one the result is the start address for
// a new network and nothing is changed; for the small one the addresses of all networks in the
// list are rewritten. The first network of the list decides the family for the whole list.
int CProjectTree::NextStartAddress(std::vector<CNetworkConfig*>& networks)
{
    if (networks.empty())
        return 1000;

    if (networks.front()->m_nModel == CNetworkConfig::kSmallFamilyModel) {
        // The small family's blocks sit at fixed places, 500 registers a unit.
        for (CNetworkConfig* network : networks) {
            // For a master in slot 2 the base is 1000, so its input block starts at 7287 and its
            // output block at 7037.
            const int unitBase = 500 * network->m_nSlot;
            const bool master = network->m_nScannerMode == CNetworkConfig::Master;
            network->m_nSlaveInStart = (master ? 6287 : 6250) + unitBase;
            network->m_nSlaveOutStart = (master ? 6037 : 6000) + unitBase;
        }
        // There is no next address to hand out here; the small family's callers use the call for
        // its rewriting and ignore the 0.
        return 0;
    }

    // Unsigned: a network that starts below the end of the one before it also leaves a gap.
    const auto endOf = [](const CNetworkConfig* network) {
        // A modular network takes 1000 registers, 500 for input and 500 for output behind them, so
        // it ends 500 after its output start.
        return static_cast<std::uint32_t>(network->m_nSlaveOutStart) + 500u;
    };
    for (size_t k = 0; k + 1 < networks.size(); ++k) {
        // A gap counts when a whole network fits. With an output start of 1500 the end is 2000: a
        // next input start of 3000 leaves exactly 1000 and 2000 is returned, while 2900 leaves 900
        // and the search goes on.
        const std::uint32_t end = endOf(networks[k]);
        if (static_cast<std::uint32_t>(networks[k + 1]->m_nSlaveInStart) - end >= 1000u)
            return static_cast<int>(end);
    }
    // With no gap the new network goes behind the last one in list order, which need not be the
    // one with the highest address.
    return static_cast<int>(endOf(networks.back()));
}

int CProjectTree::FindNetwork(const CTessarinDoc& doc, DWORD_PTR key)
{
    for (size_t i = 0; i < doc.m_networks.size(); ++i) {
        // Should two networks share a key, the first in the list answers.
        if (CTessarinDoc::ProjectTreeKey(*doc.m_networks[i]) == key)
            return static_cast<int>(i);
    }
    return -1;
}

HTREEITEM CProjectTree::Root()
{
    // An empty tree gets its root here, so callers can insert without checking first.
    const HTREEITEM root = m_tree.GetRootItem();
    if (root != nullptr)
        return root;
    ResetRoot();
    return m_tree.GetRootItem();
}

void CProjectTree::ResetRoot()
{
    CString text;
    text.LoadString(IDS_PROJECT_LIST);
    m_tree.DeleteAllItems();
    // Every root carries the root's key, so that no event takes it for the network at rack 0, slot 0.
    m_tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text, 0, 0, 0, 0,
        static_cast<LPARAM>(CTessarinDoc::kProjectRootKey), TVI_ROOT, TVI_LAST);
}

HTREEITEM CProjectTree::FindItem(DWORD_PTR key) const
{
    const HTREEITEM root = m_tree.GetRootItem();
    if (root == nullptr)
        return nullptr;
    // Only the root's direct children are searched; the networks sit on that one level.
    for (HTREEITEM child = m_tree.GetChildItem(root); child != nullptr; child = m_tree.GetNextSiblingItem(child)) {
        if (m_tree.GetItemData(child) == key)
            return child;
    }
    return nullptr;
}

void CProjectTree::SelectItemOf(int nIndex)
{
    const HTREEITEM item = FindItem(CTessarinDoc::ProjectTreeKey(*m_doc.m_networks[nIndex]));
    if (item != nullptr)
        m_tree.SelectItem(item);
}

void CProjectTree::InsertNetworkItem(int nModel, int nMode, int nRack, int nSlot, int nNodeAddress, int selectFirst,
    int nState)
{
    const CString caption = CTessarinDoc::FormatNetworkCaption(nModel, nMode, nRack, nSlot, nNodeAddress);
    const int image = ItemImage(nModel, nState);
    const HTREEITEM root = Root();
    m_tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, caption, image, image, 0, 0,
        static_cast<LPARAM>(KeyOf(nRack, nSlot)), root, TVI_LAST);
    // A root without children cannot be expanded, so this follows the insertion.
    m_tree.Expand(root, TVE_EXPAND);

    if (m_doc.m_nNewDocumentState == -1 && selectFirst == 0)
        m_doc.SetModifiedFlag();

    if (m_doc.m_networks.empty())
        return;
    // A selectFirst of 0 selects the last network and any other value the first. The network of a
    // new item must therefore already be at the end of m_networks when this runs.
    const int index = selectFirst == 0 ? static_cast<int>(m_doc.m_networks.size()) - 1 : 0;
    g_selectedNetwork = index;
    SelectItemOf(index);
}

void CProjectTree::SelectNetworkItem(int nIndex)
{
    std::vector<CNetworkConfig*>& networks = m_doc.m_networks;
    if (networks.empty() || nIndex < 0 || nIndex >= static_cast<int>(networks.size()))
        return;

    // The labels come from the networks' keys, not from the items': an item whose network moved to another rack or
    // slot takes the new key. The tree holds one child per network, so the two walks meet.
    std::vector<DWORD_PTR> keys;
    keys.reserve(networks.size());
    for (const CNetworkConfig* network : networks)
        keys.push_back(CTessarinDoc::ProjectTreeKey(*network));
    // Sorted keys run by rack and then by slot: rack 1, slot 3 (0x0103) comes before rack 2, slot
    // 0 (0x0200). The items are relabelled in that order, whatever order the networks were added
    // in.
    std::sort(keys.begin(), keys.end());

    const DWORD_PTR wanted = CTessarinDoc::ProjectTreeKey(*networks[nIndex]);
    const int firstModel = networks.front()->m_nModel;
    HTREEITEM chosen = nullptr;
    const HTREEITEM root = m_tree.GetRootItem();
    HTREEITEM child = root != nullptr ? m_tree.GetChildItem(root) : nullptr;
    for (size_t k = 0; k < keys.size() && child != nullptr; ++k, child = m_tree.GetNextSiblingItem(child)) {
        // The index needs no check for -1, because each key was made from one of these same
        // networks.
        const CNetworkConfig& network = *networks[FindNetwork(m_doc, keys[k])];
        const int image = FamilyImage(firstModel, network.m_nHostMatch);
        m_tree.SetItemText(child, m_doc.GetNetworkCaption(&network));
        m_tree.SetItemData(child, keys[k]);
        m_tree.SetItemImage(child, image, image);
        if (chosen == nullptr && keys[k] == wanted)
            chosen = child;
    }
    if (chosen != nullptr)
        m_tree.SelectItem(chosen);
    // The tree takes the focus even when no item matched the wanted key.
    m_tree.SetFocus();
}

std::unique_ptr<CNetworkConfig> CProjectTree::NewFoundNetwork(const FoundModuleRecord& found, int nModel) const
{
    auto network = std::make_unique<CNetworkConfig>();
    // The defaults go in first, so that the found values below replace them and are not
    // overwritten.
    CTessarinDoc::InitNetworkDefaults(network.get());
    network->m_nModel = nModel;
    network->m_nRack = static_cast<BYTE>(found.rack);
    network->m_nSlot = static_cast<BYTE>(found.slot);
    network->m_nScannerAddress = found.nodeAddress;
    network->m_nScannerMode = static_cast<BYTE>(found.scannerMode);
    // The caption is made last, from the fields set above.
    network->m_strName = m_doc.GetNetworkCaption(network.get());
    return network;
}

void CProjectTree::Append(std::unique_ptr<CNetworkConfig> network, int nImage)
{
    const CNetworkConfig& added = *network;
    // The vector takes over the plain pointer. release() does not destroy the network, so the
    // reference taken before it stays good for the insertion below.
    m_doc.m_networks.push_back(network.release());
    const HTREEITEM root = Root();
    m_tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, added.m_strName, nImage, nImage, 0,
        0, static_cast<LPARAM>(CTessarinDoc::ProjectTreeKey(added)), root, TVI_LAST);
    m_tree.Expand(root, TVE_EXPAND);
}

void CProjectTree::Adopt(CNetworkConfig& network, const FoundModuleRecord& found)
{
    network.m_nScannerMode = static_cast<BYTE>(found.scannerMode);
    network.m_nScannerAddress = found.nodeAddress;
    // The name repeats mode and address, so it is made again after both have changed. ShowCompared
    // later copies it to the tree item.
    network.m_strName = m_doc.GetNetworkCaption(&network);
}

void CProjectTree::ShowCompared(CNetworkConfig& network, int nState, int nFamily)
{
    const HTREEITEM item = FindItem(CTessarinDoc::ProjectTreeKey(network));
    if (nState != CNetworkConfig::kHostMatches) {
        // A difference, or no module: the network keeps its values and its caption.
        network.m_nHostMatch = nState;
        m_doc.SetModifiedFlag();
        if (item != nullptr)
            m_tree.SetItemImage(item, ItemImage(nFamily, nState), ItemImage(nFamily, nState));
        return;
    }
    // A match is still checked for sense: a network that has just adopted a mode of -1 (kept as
    // 255) or an address of -1 equals its module but is shown as unknown.
    network.m_nHostMatch = Known(network) ? CNetworkConfig::kHostMatches : CNetworkConfig::kHostUnknown;
    if (item != nullptr) {
        const int image = ItemImage(nFamily, network.m_nHostMatch);
        m_tree.SetItemText(item, network.m_strName);
        m_tree.SetItemImage(item, image, image);
    }
}

void CProjectTree::ListFound(const std::vector<FoundModuleRecord>& found, AppendFound append)
{
    m_doc.SetModifiedFlag();
    // The tree is emptied down to a new root before the first append, because Append adds its item
    // under the root that exists at that time.
    ResetRoot();
    for (const FoundModuleRecord& record : found)
        (this->*append)(record);
    if (!m_doc.m_networks.empty()) {
        g_selectedNetwork = 0;
        SelectItemOf(0);
    }
}

void CProjectTree::AppendUnlisted(const std::vector<FoundModuleRecord>& found,
    const std::function<bool(const CNetworkConfig&, const FoundModuleRecord&)>& matches, AppendFound append)
{
    for (const FoundModuleRecord& record : found) {
        m_doc.SetModifiedFlag();
        // The test runs against the list as it stands, including networks appended earlier in this
        // loop, so a module found twice is appended once.
        const bool listed = std::any_of(m_doc.m_networks.begin(), m_doc.m_networks.end(),
            [&](const CNetworkConfig* n) { return matches(*n, record); });
        if (!listed)
            (this->*append)(record);
    }
}

void CProjectTree::Rebuild(BYTE commandFamily, const std::vector<FoundModuleRecord>& found, int adopt)
{
    // A file of the old single-network layout takes what the PLC holds.
    if (m_doc.m_nOldFileLoaded == 1) {
        adopt = 1;
        // The step from 1 to 2 makes this forced adoption happen once; later rebuilds follow the
        // caller's adopt again.
        m_doc.m_nOldFileLoaded = 2;
    }
    if (commandFamily == 0)
        RebuildSmallFamily(found, adopt);
    else
        RebuildModular(found, adopt);
}

void CProjectTree::AppendSmallFamily(const FoundModuleRecord& found)
{
    std::unique_ptr<CNetworkConfig> network = NewFoundNetwork(found, 1);
    // These two addresses are provisional. Once the network is in the list, the NextStartAddress
    // call below replaces them by the ones for its unit and mode: 6037 and 6287 for a master in
    // slot 0.
    network->m_nSlaveOutStart = 6032;
    network->m_nSlaveInStart = 6282;
    network->m_nBlockCrc = found.blockCrc;
    const bool known = Known(*network);
    network->m_nHostMatch = known ? CNetworkConfig::kHostMatches : CNetworkConfig::kHostUnknown;
    Append(std::move(network), known ? 4 : 8);
    NextStartAddress(m_doc.m_networks);
}

void CProjectTree::RebuildSmallFamily(const std::vector<FoundModuleRecord>& found, int adopt)
{
    std::vector<CNetworkConfig*>& networks = m_doc.m_networks;
    if (networks.empty()) {
        ListFound(found, &CProjectTree::AppendSmallFamily);
    } else {
        for (CNetworkConfig* pNetwork : networks) {
            CNetworkConfig& network = *pNetwork;
            // The small family is told apart by its unit alone.
            const auto record = std::find_if(found.begin(), found.end(),
                [&](const FoundModuleRecord& r) { return r.slot == network.m_nSlot; });
            if (record == found.end()) {
                ShowCompared(network, CNetworkConfig::kHostMissing, 1);
                continue;
            }
            if (FoundUnknown(*record) || !SameAsFound(network, *record)) {
                // When adopting, an unknown mode or address is taken over as well. The network
                // then goes on to the matching branch, where ShowCompared marks it unknown.
                if (adopt != 0) {
                    Adopt(network, *record);
                } else {
                    const bool unknown = FoundUnknown(*record);
                    ShowCompared(network, unknown ? CNetworkConfig::kHostUnknown : CNetworkConfig::kHostDiffers, 1);
                    continue;
                }
            }
            ShowCompared(network, CNetworkConfig::kHostMatches, 1);
        }
    }

    // After ListFound has filled an empty document this pass finds each module listed and adds
    // nothing.
    AppendUnlisted(found, [](const CNetworkConfig& n, const FoundModuleRecord& r) { return r.slot == n.m_nSlot; },
        &CProjectTree::AppendSmallFamily);
    // Adoption may have turned a master into a slave or the reverse, which moves both blocks by 37
    // registers (6287 against 6250), so the addresses are worked out again.
    if (adopt != 0)
        NextStartAddress(networks);
    // This comes last because it relabels the items from the networks' final values. An index
    // outside the list leaves the tree untouched.
    SelectNetworkItem(g_selectedNetwork);
}

bool CProjectTree::ListedByHost(const FoundModuleRecord& found) const
{
    return std::any_of(m_doc.m_hostModules.begin(), m_doc.m_hostModules.end(),
        [&](const HostModuleEntry& h) { return h.nRack == found.rack && h.nSlot == found.slot; });
}

void CProjectTree::AppendModular(const FoundModuleRecord& found)
{
    std::unique_ptr<CNetworkConfig> network = NewFoundNetwork(found, 0);
    // The address is asked for before Append, while the list still holds only the other networks.
    // The first network gets input 1000 and output 1500, so the one after it starts at 2000.
    network->m_nSlaveInStart = NextStartAddress(m_doc.m_networks);
    network->m_nSlaveOutStart = network->m_nSlaveInStart + 500;
    int image = 1;
    // The host's list is asked first: a module it does not name is marked kNotInHost even when its
    // mode or address is unknown too.
    if (HostLaunchInfo.launchedByHost != 0 && !ListedByHost(found)) {
        network->m_nHostMatch = CNetworkConfig::kNotInHost;
        image = 9;
    } else if (!Known(*network)) {
        network->m_nHostMatch = CNetworkConfig::kHostUnknown;
        image = 7;
    }
    Append(std::move(network), image);
}

void CProjectTree::RebuildModular(const std::vector<FoundModuleRecord>& found, int adopt)
{
    std::vector<CNetworkConfig*>& networks = m_doc.m_networks;
    const bool host = HostLaunchInfo.launchedByHost != 0;
    const auto matches = [](const CNetworkConfig& n, const FoundModuleRecord& r) {
        return r.slot == n.m_nSlot && r.rack == n.m_nRack;
    };

    if (networks.empty()) {
        ListFound(found, &CProjectTree::AppendModular);
    } else {
        for (CNetworkConfig* pNetwork : networks) {
            CNetworkConfig& network = *pNetwork;
            // The first pass after the host's merge takes what the PLC holds.
            if (host && m_doc.m_nRefreshPasses == 1) {
                // adopt stays 1 for the remaining networks of this loop, while the pass count of 2
                // keeps later rebuilds from forcing it again. With no networks the loop does not
                // run and the pass is not used up.
                adopt = 1;
                m_doc.m_nRefreshPasses = 2;
            }
            // A scanner the host's configuration does not know keeps its mark.
            if (network.m_nHostMatch == CNetworkConfig::kNotInHost)
                continue;
            const auto record = std::find_if(found.begin(), found.end(),
                [&](const FoundModuleRecord& r) { return matches(network, r); });
            if (record == found.end()) {
                ShowCompared(network, CNetworkConfig::kHostMissing, 0);
                continue;
            }
            const bool unknown = FoundUnknown(*record);
            const bool same = !unknown && SameAsFound(network, *record);
            // Without adoption a difference is only marked. With it, a host launch uses the plain
            // comparison, in which -1 values already taken over count as equal, so a repeated pass
            // does not adopt them again or mark the document modified for them. Without a host, an
            // unknown module is adopted but does not set the modified flag here.
            if (adopt == 0) {
                if (!same) {
                    ShowCompared(network, unknown ? CNetworkConfig::kHostUnknown : CNetworkConfig::kHostDiffers, 0);
                    continue;
                }
            } else if (host ? !SameAsFound(network, *record) : !same) {
                // Launched by the host, even an unknown mode or address is taken over.
                if (host || !unknown)
                    m_doc.SetModifiedFlag();
                Adopt(network, *record);
            }
            // Both an equal module and one just adopted arrive here; ShowCompared decides between
            // matching and unknown.
            ShowCompared(network, CNetworkConfig::kHostMatches, 0);
        }
    }

    AppendUnlisted(found, matches, &CProjectTree::AppendModular);
    SelectNetworkItem(g_selectedNetwork);
}
