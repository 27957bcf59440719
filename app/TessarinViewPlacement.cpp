// Node placement: Add, Paste, a drop, a browse and an upload all fill m_scan.nodes[mac] and end here, where the
// identity is either checked against the node already on the canvas or placed as a new node.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "app/MainFrame.h"
#include "devices/CatalogTables.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "model/TessarinDoc.h"
#include "model/VendorIds.h"
#include "resources/resource.h"

namespace {

constexpr int kNetworkFullCode = 101;

constexpr int kScannerPacketRate = 75;
constexpr int kScannerScanInterval = 10; // ms

// The widest I/O size a node record and the scanner's tables take; the node dialog allows no more either.
constexpr int kMaxIoSize = 1000;

bool IsScannerIdentity(const ScannedNodeInfo& info)
{
    return (info.nVendorId == kHomeVendorId || info.nVendorId == kPartnerVendorId)
        && CNodeConfig::IsScannerProduct(info.nDeviceType, info.nProductCode);
}

// The same kind of device: a minor revision changes nothing of what its parameters mean.
bool SameDevice(const CNodeConfig& node, const ScannedNodeInfo& info)
{
    return node.m_nVendorId == info.nVendorId && node.m_nDeviceType == info.nDeviceType
        && node.m_nProductCode == info.nProductCode && node.m_nMajorRev == info.nMajorRev;
}

bool SameIdentity(const CNodeConfig& node, const ScannedNodeInfo& info)
{
    return SameDevice(node, info) && node.m_nMinorRev == info.nMinorRev;
}

int FirstFreePosition(const CNetworkConfig& network)
{
    for (int position = 0; position < CNetworkConfig::kNodeCount; ++position)
        if (network.m_canvasOrder[position] >= CNetworkConfig::kNodeCount)
            return position;
    return -1;
}

// An EDS size the node record can hold; anything else leaves the node's own size.
void TakeIoSize(int& size, int fromEds)
{
    if (fromEds >= 0 && fromEds <= kMaxIoSize)
        size = fromEds;
}

// The sizes of the default input and output entries a connection's information entry ("PollInfo", "COSInfo" ...)
// names, into in and out (an entry the file lacks gives 0). FALSE, nothing changed, when the file has no such entry.
bool TakeConnectionSizes(CEdsReader& reader, const CString& file, const char* connection, int& in, int* out)
{
    CString strInput;
    CString strOutput;
    if (!reader.GetConnectionEntryNames(file, connection, strInput, strOutput))
        return false;
    TakeIoSize(in, reader.GetIoEntrySize(file, strInput));
    if (out != nullptr)
        TakeIoSize(*out, reader.GetIoEntrySize(file, strOutput));
    return true;
}

} // namespace

void CTessarinView::MatchNodeWithEds(BYTE nMacId, BOOL bTransferNetwork)
{
    if (nMacId >= CNetworkConfig::kNodeCount)
        return;
    CTessarinDoc* pDoc = GetDocument();
    int nIndex = g_selectedNetwork;
    if (bTransferNetwork) {
        if (m_transfer.nNetworkIndex < 0 || m_transfer.nNetworkIndex >= static_cast<int>(m_transfer.networks.size()))
            return;
        nIndex = m_transfer.networks[static_cast<size_t>(m_transfer.nNetworkIndex)];
    }
    CNetworkConfig* pNetwork = pDoc->GetNetwork(nIndex);
    if (pNetwork == nullptr)
        return;
    const ScannedNodeInfo& info = m_scan.nodes[nMacId];
    CNodeConfig& node = pNetwork->m_nodes[nMacId];

    // A node on the canvas keeps what it has; its status tells whether the device found is the one placed. The
    // parameters stored for it stay while the device found is of its kind; another device starts from its EDS
    // defaults.
    if (pNetwork->FindCanvasPosition(nMacId) >= 0) {
        if (!SameDevice(node, info))
            node.m_nNodeFlag = 0;
        if (SameIdentity(node, info)) {
            node.m_nStatus = CNodeConfig::kStatusMatch;
        } else {
            node.m_nStatus = CNodeConfig::kStatusMismatch;
            Invalidate();
        }
        return;
    }

    const int nPosition = FirstFreePosition(*pNetwork);
    if (nPosition < 0) {
        ReportNetworkFull();
        return;
    }

    info.TakeInto(node);
    node.m_nNodeFlag = info.nNodeFlag;
    pNetwork->m_canvasOrder[nPosition] = nMacId;
    if (nMacId >= pDoc->m_nMaxNodeAddress)
        pDoc->m_nMaxNodeAddress = nMacId;

    if (IsScannerIdentity(info)) {
        node.m_nOwnerScanner = nMacId;
        node.m_bIsScanner = 1;
        pNetwork->m_nScannerMode = CNetworkConfig::Master;
        pNetwork->m_nExpectedPacketRate = kScannerPacketRate;
        pNetwork->m_nScanInterval = kScannerScanInterval;
    } else {
        node.m_bIsScanner = 0;
    }
    pDoc->SetModifiedFlag();
    Invalidate();
}

void CTessarinView::ReportNetworkFull()
{
    CString text;
    text.LoadString(IDS_NETWORK_FULL);
    AddOutputMessage(kNetworkFullCode, text);
    AfxMessageBox(IDS_NODE_NUMBER_INVALID);
}

int CTessarinView::SetDefaultPollConnection(BYTE nMacId, CString strEdsFile)
{
    CNetworkConfig* pNetwork = GetDocument()->GetNetwork(g_selectedNetwork);
    if (pNetwork == nullptr || nMacId >= CNetworkConfig::kNodeCount)
        return 1;
    CNodeConfig& node = pNetwork->m_nodes[nMacId];
    CEdsErrorScope scope; // a file that cannot be read is reported once
    CEdsReader reader;
    const int mask = reader.GetDefaultConnections(strEdsFile);
    // The connection enabled carries the sizes its entries declare, so that its data take their place in the
    // scanner's tables and count in the scan time; Poll sizes of a device whose default is another connection are
    // the file's Poll sizes, 0 without them, not the record's defaults.
    if (mask == CEdsReader::kDefaultStrobe || mask == CEdsReader::kDefaultCos || mask == CEdsReader::kDefaultCyclic) {
        if (!TakeConnectionSizes(reader, strEdsFile, "Poll", node.m_nPollInSize, &node.m_nPollOutSize))
            node.m_nPollInSize = node.m_nPollOutSize = 0;
    }
    switch (mask) {
    case CEdsReader::kDefaultPoll:
        node.m_bPolled = 1;
        TakeConnectionSizes(reader, strEdsFile, "Poll", node.m_nPollInSize, &node.m_nPollOutSize);
        break;
    case CEdsReader::kDefaultStrobe:
        node.m_bStrobed = 1;
        TakeConnectionSizes(reader, strEdsFile, "Strobe", node.m_nStrobeInSize, nullptr); // input data only
        break;
    case CEdsReader::kDefaultCos:
        node.m_bCosCyclic = 1;
        node.m_bCyclic = 0;
        TakeConnectionSizes(reader, strEdsFile, "COS", node.m_nCosInSize, &node.m_nCosOutSize);
        break;
    case CEdsReader::kDefaultCyclic:
        // The COS/Cyclic connection, enabled as Cyclic.
        node.m_bCosCyclic = 1;
        node.m_bCyclic = 1;
        TakeConnectionSizes(reader, strEdsFile, "Cyclic", node.m_nCosInSize, &node.m_nCosOutSize);
        break;
    default:
        break;
    }
    return 1;
}

void CTessarinView::GiveNewNodeDefaultConnection(BYTE nMacId, const CString& strEdsFile)
{
    CNetworkConfig* pNetwork = GetDocument()->GetNetwork(g_selectedNetwork);
    if (pNetwork == nullptr || nMacId >= CNetworkConfig::kNodeCount || pNetwork->FindCanvasPosition(nMacId) >= 0)
        return;
    // What a node that stood here before left in the record is not the new device's.
    pNetwork->m_nodes[nMacId].SetConnectionDefaults();
    if (!strEdsFile.IsEmpty())
        SetDefaultPollConnection(nMacId, strEdsFile);
}

// The serial is Device List item data, so the catalogue that gave it out answers (also when "SYS\" could not be
// written); without the main frame, the node-key table does.
CString CTessarinView::LookupNodeKey(int nSerial)
{
    if (m_pMainFrame != nullptr)
        return m_pMainFrame->LookupCatalogKey(nSerial);
    return CCatalogTables::LookupNodeKey(nSerial);
}
