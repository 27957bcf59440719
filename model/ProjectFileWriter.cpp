#include "model/ProjectFileWriter.h"

#include "model/ProjectFileRecords.h"

using Layout = CProjectFileLayout;

void CProjectFileWriter::WriteHead(DWORD stamp, const CString& product, int nNetworks, int nSelected)
{
    Fields(Layout::Head {}, stamp, product);
    if (!Layout::AtLeast(stamp, Layout::kCurrentStamp))
        return;
    Fields(Layout::CurrentHead {}, nNetworks, nNetworks > 0 ? nSelected : -1);
}

void CProjectFileWriter::WriteNetwork(const CNetworkConfig& network)
{
    projectfile::NetworkRecord(*this, network);
}

void CProjectFileWriter::WriteNode(const CNodeConfig& node, BYTE canvasEntry)
{
    projectfile::NodeRecord(*this, node, canvasEntry);
}

void CProjectFileWriter::WriteSettings(const CCommSettings& s)
{
    projectfile::SettingsRecord(*this, s);
}
