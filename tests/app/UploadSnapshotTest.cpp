// The snapshot an upload keeps of what it may change: an upload that does not complete puts every kept setting back.
#include "app/UploadSnapshot.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Describe(const CNetworkConfig& n)
{
    CString text;
    text.Format("mode=%d rate=%d interval=%d in=%d out=%d extEnable=%d extIndex=%d outStart=%d inStart=%d order0=%d "
                "vendor=%d name=%s",
        n.m_nScannerMode, n.m_nExpectedPacketRate, n.m_nScanInterval, n.m_nPolledInputSize, n.m_nPolledOutputSize,
        n.m_bExtBaudEnable, n.m_nExtBaudIndex, n.m_nSlaveOutStart, n.m_nSlaveInStart, n.m_canvasOrder[0],
        n.m_nodes[3].m_nVendorId, static_cast<LPCTSTR>(n.m_nodes[3].m_strName));
    return std::string(text);
}

// Every member the snapshot keeps, set from one base so that two fillings differ in each of them.
void Fill(CNetworkConfig& n, int base)
{
    n.m_nScannerMode = static_cast<BYTE>(base % 2 == 0 ? CNetworkConfig::Master : CNetworkConfig::Slave);
    n.m_nExpectedPacketRate = base + 1;
    n.m_nScanInterval = base + 2;
    n.m_nPolledInputSize = base + 3;
    n.m_nPolledOutputSize = base + 4;
    n.m_bExtBaudEnable = base % 2;
    n.m_nExtBaudIndex = base + 5;
    n.m_nSlaveOutStart = base + 6;
    n.m_nSlaveInStart = base + 7;
    n.m_canvasOrder[0] = static_cast<BYTE>(base + 8);
    n.m_nodes[3].m_nVendorId = base + 9;
    n.m_nodes[3].m_strName.Format("node%d", base);
}

} // namespace

TEST(UploadSnapshotTest, RestorePutsBackEveryKeptMemberAndTheModifiedFlag)
{
    CTessarinDoc doc;
    auto* network = new CNetworkConfig;
    CTessarinDoc::InitNetworkDefaults(network);
    doc.m_networks.push_back(network);
    Fill(*network, 10);
    doc.SetModifiedFlag(FALSE);
    const std::string before = Describe(*network);

    CUploadSnapshot snapshot;
    snapshot.Take(doc, { 0 });
    Fill(*network, 21);
    doc.SetModifiedFlag(TRUE);
    ASSERT_NE(Describe(*network), before);

    snapshot.Restore(doc);
    EXPECT_EQ(Describe(*network), before);
    EXPECT_FALSE(doc.IsModified());
}
