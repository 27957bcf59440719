// The project file of the document. Writing always uses the current layout. Reading fills temporaries first and
// takes them over only once the whole file has been read, so a damaged file leaves the open project untouched.
#include "model/TessarinDoc.h"

#include "model/HostLaunchInfo.h"
#include "model/ProjectFileLayout.h"
#include "model/ProjectFileReader.h"
#include "model/ProjectFileWriter.h"
#include "resources/resource.h"

#include <memory>
#include <vector>

namespace {

using NetworkList = std::vector<std::unique_ptr<CNetworkConfig>>;

std::unique_ptr<CNetworkConfig> NewNetwork()
{
    // Not make_unique: that would zero the whole network before the constructor zeroes it again.
    std::unique_ptr<CNetworkConfig> pNetwork(new CNetworkConfig);
    CTessarinDoc::InitConstructedNetwork(*pNetwork);
    return pNetwork;
}

// The block a new network's node is written as, its canvas entry left out (every node of a new network is the same
// node but for its place on the canvas). Made once.
const std::vector<BYTE>& NewNodeBytes()
{
    static const std::vector<BYTE> bytes = [] {
        const std::unique_ptr<CNetworkConfig> pNetwork = NewNetwork();
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            CProjectFileWriter writer(ar);
            writer.WriteNode(pNetwork->m_nodes[0], pNetwork->m_canvasOrder[0]);
            writer.Flush();
            ar.Close();
        }
        std::vector<BYTE> block(file.GetLength() - CProjectFileLayout::CanvasEntry::kLeastBytes);
        file.SeekToBegin();
        file.Read(block.data(), static_cast<UINT>(block.size()));
        return block;
    }();
    return bytes;
}

CString WithoutBlanks(CString text)
{
    text.Remove(' ');
    return text;
}

} // namespace

void CTessarinDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        m_strProduct = CProjectFileLayout::kProduct;
        m_dwVersion = CProjectFileLayout::kCurrentStamp;
        CProjectFileWriter writer(ar);
        writer.WriteHead(m_dwVersion, WithoutBlanks(m_strProduct), static_cast<int>(m_networks.size()),
            g_selectedNetwork);
        for (const CNetworkConfig* pNetwork : m_networks)
            writer.WriteNetwork(*pNetwork);
        writer.WriteSettings(m_comm);
        writer.Flush();
        return;
    }

    CProjectFileReader reader(ar);
    // Every network read into is a new one: a node block that is a new node's leaves its node as it is.
    const std::vector<BYTE>& newNode = NewNodeBytes();
    reader.SetUnchangedNodeBytes(newNode.data(), newNode.size());
    m_dwFileVersion = reader.ReadStamp();
    m_strFileProduct = WithoutBlanks(reader.ReadString());
    m_strProduct = CProjectFileLayout::kProduct;
    if (m_strFileProduct != m_strProduct) {
        // Told here once; the open fails without a second box from the framework.
        AfxMessageBox(IDS_CANNOT_OPEN_FILE);
        AfxThrowUserException();
    }

    NetworkList networks;
    int nSelected = 0;
    const bool current = reader.AtLeast(CProjectFileLayout::kCurrentStamp);
    if (current) {
        const int nCount = reader.ReadCount(CProjectFileLayout::kMinCurrentNetworkBytes);
        nSelected = reader.ReadInt();
        if (nSelected < 0 || nSelected >= nCount)
            nSelected = -1;
        for (int i = 0; i < nCount; ++i) {
            networks.push_back(NewNetwork());
            reader.ReadNetwork(*networks.back());
        }
    } else {
        reader.CheckBytesLeft(CProjectFileLayout::kMinOldNetworkBytes);
        networks.push_back(NewNetwork());
        reader.ReadOldNetwork(*networks.back());
    }
    // The interface-unit bytes are not in the file: they keep the values the document has.
    CCommSettings comm = m_comm;
    reader.ReadSettings(comm);

    if (!current) {
        // An old file names no scanner: the network is the small family's, at the slot the settings kept.
        CNetworkConfig& network = *networks.front();
        network.m_nSlot = comm.m_nLegacySlot;
        network.m_nScannerMode = CNetworkConfig::Undetermined;
        network.m_nRack = 1;
        network.m_nScannerAddress = -1;
        network.m_nModel = 1;
        network.m_strName = GetNetworkCaption(&network);
    }

    // The whole file is read: the project is replaced only now. Deleting a network releases everything its
    // stations hold, so they are not cleared one by one first (that would double the cost of the release).
    for (CNetworkConfig*& pNetwork : m_networks) {
        delete pNetwork;
        pNetwork = nullptr;
    }
    m_networks.clear();
    m_networks.reserve(networks.size());
    for (auto& pNetwork : networks)
        m_networks.push_back(pNetwork.release());
    m_comm = comm;
    m_bOnline = 0;
    g_selectedNetwork = nSelected;
    if (current) {
        FillProjectTree(HostLaunchInfo.launchedByHost);
    } else {
        m_nOldFileLoaded = 1;
        FillProjectTree(0);
    }
}
