#include "model/TessarinDoc.h"

#include "afx/AfxFormat.h"
#include "afx/TreeCtrl.h"
#include "afx/WinApp.h"
#include "model/HostLaunchInfo.h"
#include "model/HostProjectName.h"
#include "model/StationOperations.h"
#include "resources/resource.h"

#include <algorithm>
#include <cstring>

int g_selectedNetwork = -1;

IMPLEMENT_DYNCREATE(CTessarinDoc, CDocument)

BEGIN_MESSAGE_MAP(CTessarinDoc, CDocument)
    ON_COMMAND(ID_FILE_SAVE, &CTessarinDoc::OnFileSave)
END_MESSAGE_MAP()

namespace {

// The string-table text followed by " <value>".
CString Labelled(UINT nID, int nValue)
{
    CString text;
    text.Format(_T("%s %d"), static_cast<LPCTSTR>(AfxLoadText(nID)), nValue);
    return text;
}

} // namespace

CTessarinDoc::CTessarinDoc()
    : m_nOldFileLoaded(0)
    , m_nRefreshPasses(0)
    , m_dwVersion(kVersion)
    , m_dwFileVersion(0)
    , m_nNewDocumentState(0)
    , m_bProjectListFillPending(0)
    , m_nMaxNodeAddress(0)
    , m_nRequestSeq(0)
    , m_bOnline(0)
    , m_bOnlineAlt(0)
    , m_bCommandFamily(0)
    , m_nInterfaceType(kNoInterface)
{
    g_selectedNetwork = -1;
}

CTessarinDoc::~CTessarinDoc()
{
    ReleaseAllNetworks();
}

BOOL CTessarinDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;

    // The host's project names the document; the template set its default title before calling us.
    if (HostLaunchInfo.launchedByHost != 0) {
        const CString cut = CutHostProjectName(HostProjectName(), FALSE);
        const int separator = std::max(cut.ReverseFind('\\'), cut.ReverseFind('/'));
        const CString title = cut.Mid(separator + 1);
        if (!title.IsEmpty())
            SetTitle(title);
    }

    m_strProduct = _T("Veltrane");
    m_dwVersion = kVersion;
    m_nMaxNodeAddress = 0;
    m_nRequestSeq = 0;
    m_bOnline = 0;
    m_bOnlineAlt = 0;
    m_bCommandFamily = 0;
    ReleaseAllNetworks();
    g_selectedNetwork = -1;

    // The start-up document comes before the main window, whose Project List starts with the root alone; every
    // later one empties the list (also the first New after a start that opened a file).
    if (m_nNewDocumentState == 0 && AfxGetMainWnd() == nullptr) {
        m_nNewDocumentState = 1;
    } else {
        m_nNewDocumentState = -1;
        FillProjectTree(0);
    }

    // The interface type is the user's choice of this session and is not read here.
    m_comm.ReadDefaults(GetCommConfigPath());
    return TRUE;
}

void CTessarinDoc::OnFileSave()
{
    if (HostLaunchInfo.launchedByHost == 0) {
        CDocument::OnFileSave();
        return;
    }
    ExportAllRemoteIoInfo();
}

void CTessarinDoc::ReleaseNetwork(CNetworkConfig*& pNetwork)
{
    if (pNetwork == nullptr)
        return;
    for (CNodeConfig& node : pNetwork->m_nodes)
        ClearRemoteIoStation(&node.m_station);
    delete pNetwork;
    pNetwork = nullptr;
}

void CTessarinDoc::ReleaseAllNetworks()
{
    for (CNetworkConfig*& pNetwork : m_networks)
        ReleaseNetwork(pNetwork);
    m_networks.clear();
}

void CTessarinDoc::DeleteAllNetworks()
{
    ReleaseAllNetworks();
    g_selectedNetwork = -1;
}

CNetworkConfig* CTessarinDoc::GetNetwork(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_networks.size()))
        return nullptr;
    return m_networks[static_cast<size_t>(nIndex)];
}

int CTessarinDoc::DeleteNetwork(int nIndex)
{
    if (nIndex < 0)
        return 0;
    if (m_networks.empty())
        return 1;
    if (nIndex >= static_cast<int>(m_networks.size()))
        return 0;

    ReleaseNetwork(m_networks[nIndex]);
    m_networks.erase(m_networks.begin() + nIndex);

    if (m_networks.empty()) {
        OnNewDocument();
        g_selectedNetwork = -1;
        return 0;
    }
    // Selection 0 now names the network that followed; no selection stays none.
    if (g_selectedNetwork > 0)
        --g_selectedNetwork;
    return 0;
}

CString CTessarinDoc::GetNetworkCaption(const CNetworkConfig* pNetwork) const
{
    if (pNetwork == nullptr)
        return CString();
    return FormatNetworkCaption(pNetwork->m_nModel, pNetwork->m_nScannerMode, pNetwork->m_nRack, pNetwork->m_nSlot,
        pNetwork->m_nScannerAddress, FALSE);
}

CString CTessarinDoc::FormatNetworkCaption(int nModel, int nMode, int nRack, int nSlot, int nAddress,
    BOOL bFillRules)
{
    const bool modular = nModel == 0;
    CString caption;
    if (modular)
        caption = _T("ZR40DNET-3C");
    else if (nModel == 1 || !bFillRules)
        caption = _T("KMQDNET-LX");

    caption += _T(" , ");
    switch (nMode) {
    case CNetworkConfig::Master:
        caption += AfxLoadText(IDS_MASTER);
        break;
    case CNetworkConfig::Slave:
        caption += AfxLoadText(IDS_SLAVE);
        break;
    default:
        caption += AfxLoadText(IDS_UNKNOWN);
        break;
    }

    if (modular) {
        // The fill after a load has always named rack 1; a caption written later shows the real rack.
        caption += _T(" , ") + Labelled(IDS_RACK, bFillRules ? 1 : nRack);
        caption += _T(" , ") + Labelled(IDS_SLOT, nSlot);
    } else {
        caption += _T(" , ") + Labelled(IDS_UNIT_ID, nSlot + 1);
    }

    caption += _T(" , ");
    if (nAddress == -1)
        caption += AfxLoadText(IDS_NODE_ADDRESS) + _T(" ") + AfxLoadText(IDS_UNKNOWN);
    else
        caption += Labelled(IDS_NODE_ADDRESS, nAddress);
    caption += _T(" .");
    return caption;
}

void CTessarinDoc::FillProjectTree(int)
{
    // The list always shows the networks the document holds, in a host launch too: the host's import lists them
    // anew when it merges. A document opened at start-up comes before the main window: the frame fills the tree on
    // its timer once the window and its tree exist.
    CWnd* pMainWnd = AfxGetMainWnd();
    auto* pTree = pMainWnd != nullptr ? dynamic_cast<CTreeCtrl*>(pMainWnd->GetDescendantWindow(IDC_TREE_PROJECT))
                                      : nullptr;
    if (pTree == nullptr) {
        m_bProjectListFillPending = 1;
        return;
    }
    m_bProjectListFillPending = 0;

    CTreeCtrl& tree = *pTree;
    tree.DeleteAllItems();
    const HTREEITEM root = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
        AfxLoadText(IDS_PROJECT_LIST), 0, 0, 0, 0, kProjectRootKey, TVI_ROOT, TVI_LAST);

    const int selected = g_selectedNetwork;
    for (int i = 0; i < static_cast<int>(m_networks.size()); ++i) {
        const CNetworkConfig& network = *m_networks[i];
        const int image = FillImage(network.m_nModel, network.m_nHostMatch);
        // The key goes in with the item: selecting it tells the view which network it stands for.
        const HTREEITEM item = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
            FormatNetworkCaption(network.m_nModel, network.m_nScannerMode, network.m_nRack, network.m_nSlot,
                network.m_nScannerAddress, TRUE),
            image, image, 0, 0, static_cast<LPARAM>(ProjectTreeKey(network)), root,
            TVI_LAST);
        if (i == selected)
            tree.Select(item, TVGN_CARET);
    }
    tree.Expand(root, TVE_EXPAND);
}

int CTessarinDoc::FillImage(int nModel, int nState)
{
    const int first = nModel == 0 ? 1 : 4;
    return first + (nState == 0 ? 0 : nState == 1 ? 1 : 2);
}

DWORD_PTR CTessarinDoc::ProjectTreeKey(const CNetworkConfig& network)
{
    return (static_cast<DWORD_PTR>(network.m_nRack) << 8) | network.m_nSlot;
}

CString CTessarinDoc::GetCommConfigPath()
{
    return AfxGetProgramFolder() + _T("\\SYS\\comcfg.ini");
}

BOOL CTessarinDoc::WriteEthernetSettings(int nModuleAddress)
{
    const BOOL bWritten = m_comm.WriteEthernetPath(GetCommConfigPath(), nModuleAddress);
    m_nInterfaceType = kEthernetInterface;
    return bWritten;
}

// The record may hold 256 characters without a terminator.
CString CTessarinDoc::HostProjectName()
{
    const char* name = HostLaunchInfo.projectName;
    return CString(name, static_cast<int>(strnlen(name, sizeof HostLaunchInfo.projectName)));
}

CString CTessarinDoc::GetHostDevPath() const
{
    const CString path = CutHostProjectName(HostProjectName(), FALSE);
    return path.IsEmpty() ? path : path + _T(".dev");
}

CString CTessarinDoc::GetHostIniPath() const
{
    CString path = CutHostProjectName(HostProjectName(), TRUE);
    path.Trim();
    if (path.IsEmpty())
        return path;
    return path + _T(".ini");
}

int CTessarinDoc::InitNetworkDefaults(CNetworkConfig* pNetwork)
{
    if (pNetwork != nullptr)
        SetNetworkDefaults(*pNetwork, false);
    return 0;
}

void CTessarinDoc::InitConstructedNetwork(CNetworkConfig& network) { SetNetworkDefaults(network, true); }

void CTessarinDoc::SetNetworkDefaults(CNetworkConfig& network, bool constructed)
{
    network.SetHeadDefaults();
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
        network.m_canvasOrder[k] = CNetworkConfig::kEmpty;
        CNodeConfig& node = network.m_nodes[k];
        if (constructed)
            node.SetNewNodeDefaults();
        else
            node.SetDefaults();
        ClearRemoteIoStation(&node.m_station);
    }
    network.SetScannerDefaults();
}

// The rack and slot texts, nMacId and nAdapterK stay as they are.
int CTessarinDoc::ClearRemoteIoStation(CRemoteIoStation* pStation)
{
    if (pStation == nullptr)
        return FALSE;
    CRemoteIoStation& station = *pStation;
    station.bOffsetMapping = 1;
    station.nInputBase = 0;
    station.nOutputBase = 0;
    std::fill(std::begin(station.attributes), std::end(station.attributes), -1);

    for (int i = 0; i < CRemoteIoStation::kRackCount; ++i) {
        const int id = i == 0 ? 1 : CRackRecord::kNone;
        station.racks[i].nRackId = id;
        station.racks[i].nPowerId = id;
    }
    station.modules.ForEachStored(CStationOperations::ClearModuleContent); // the others read as cleared

    CStationOperations::ClearAdapterSettings(station, /*nRackCount*/ 0, /*nSoftwareBaud*/ 5);
    station.nAdapterC = 0;
    return TRUE;
}
