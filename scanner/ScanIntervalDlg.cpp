#include "afx/afx.h"

#include "scanner/ScanIntervalDlg.h"

#include "afx/DataExchange.h"
#include "model/NetworkConfig.h"
#include "model/SelectedNetwork.h"

#include <iterator>

BEGIN_MESSAGE_MAP(CScanIntervalDlg, CDialog)
    ON_BN_CLICKED(IDC_CALCULATE, &CScanIntervalDlg::OnCalculate)
END_MESSAGE_MAP()

namespace {

constexpr int kBitRates[] = { 10000, 20000, 50000, 125000, 250000, 500000, 800000, 1000000 };
constexpr int kDefaultBaudIndex = 5; // 500Kbps

constexpr int kFrameBytes = 8;
constexpr int kFragmentBytes = 7;
constexpr long long kFullFragmentBits = 111;
// Fragments counted one by one; a size no connection carries (a damaged file) has the rest counted at once, so
// the calculation stays short.
constexpr int kCountedFragments = 1 << 14;

// Calls bits(b, k) for the frames of a connection of nBytes: one frame, or k full fragments and a remainder.
template <typename Bits>
void ForEachFrame(int nBytes, Bits bits)
{
    if (nBytes <= kFrameBytes) {
        bits(8LL * nBytes + 47, 1);
        return;
    }
    const int nFragments = nBytes / kFragmentBytes;
    const int nCounted = nFragments < kCountedFragments ? nFragments : kCountedFragments;
    for (int k = 0; k < nCounted; ++k)
        bits(kFullFragmentBits, 1);
    if (nFragments > nCounted)
        bits(kFullFragmentBits, nFragments - nCounted);
    if (const int rest = nBytes % kFragmentBytes; rest != 0)
        bits(8LL * rest + 55, 1);
}

} // namespace

CScanIntervalDlg::CScanIntervalDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CScanIntervalDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BAUDRATE, m_comboBaudrate);
    DDX_Text(pDX, IDC_TOTAL_INPUT, m_strTotalInput);
    DDX_Text(pDX, IDC_SCAN_TIME, m_strScanTime);
    DDX_Text(pDX, IDC_TOTAL_OUTPUT, m_strTotalOutput);
}

BOOL CScanIntervalDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_comboBaudrate.SetCurSel(kDefaultBaudIndex);
    return TRUE;
}

long long CScanIntervalDlg::FrameBits(int nBytes)
{
    long long total = 0;
    ForEachFrame(nBytes, [&](long long bits, int count) { total += bits * count; });
    return total;
}

int CScanIntervalDlg::BitRate(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(std::size(kBitRates)))
        return kBitRates[0];
    return kBitRates[nIndex];
}

CScanIntervalDlg::ScanEstimate CScanIntervalDlg::Estimate(const CNetworkConfig& network, int nBitRate)
{
    // Single precision throughout, rounded after each frame, as the times have always been shown.
    const float fMsPerBit = 1000.0f / static_cast<float>(nBitRate);
    ScanEstimate estimate;
    const auto addFrames = [&](int nBytes) {
        ForEachFrame(nBytes, [&](long long bits, int count) {
            estimate.fTime = estimate.fTime + static_cast<float>(bits * count) * fMsPerBit;
        });
    };
    for (int i = 0; i < CNetworkConfig::kNodeCount; ++i) {
        const CNodeConfig& node = network.m_nodes[i];
        // Every node of some scan list counts, whichever scanner owns it; the enables do not matter.
        if (i == network.m_nScannerAddress || node.m_bInScanList == 0)
            continue;
        addFrames(node.m_nPollInSize);
        addFrames(node.m_nPollOutSize);
        addFrames(node.m_nStrobeInSize);
        addFrames(node.m_nCosInSize);
        addFrames(node.m_nCosOutSize);
        estimate.nInput += static_cast<long long>(node.m_nPollInSize) + node.m_nStrobeInSize + node.m_nCosInSize;
        estimate.nOutput += static_cast<long long>(node.m_nPollOutSize) + node.m_nCosOutSize;
    }
    return estimate;
}

void CScanIntervalDlg::OnCalculate()
{
    ScanEstimate estimate;
    if (const CNetworkConfig* pNetwork = SelectedNetwork(); pNetwork != nullptr)
        estimate = Estimate(*pNetwork, BitRate(m_comboBaudrate.GetCurSel()));
    m_strScanTime.Format("%f", static_cast<double>(estimate.fTime));
    m_strTotalInput.Format("%lld", estimate.nInput);
    m_strTotalOutput.Format("%lld", estimate.nOutput);
    UpdateData(FALSE);
}
