// First-fit placement of a full scan list in one Add, against marking the same ranges at starts known in advance
// and handing the same row texts to the same observer.
#include "model/NetworkConfig.h"
#include "scanner/ScanListWorkingCopy.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSlaves = 63;
constexpr BYTE kScannerMac = 0;

// What a dialog's tables would keep: every row's text.
struct RowMirror : ScanListObserver {
    std::vector<CString> texts[2] { std::vector<CString>(ScanListWorkingCopy::kTableBytes),
        std::vector<CString>(ScanListWorkingCopy::kTableBytes) };
    int moved = 0;

    void OnRowText(ScanTable table, int row, const CString& text) override { texts[table][row] = text; }
    void OnNodeMoved(BYTE, ScanNodeList) override { ++moved; }
};

// A modular scanner at MAC 0 with 63 nodes, each Poll in 8, Poll out 8, Strobe in 2, COS in 2, Poll on (so COS/CC
// output does not count), every one available.
struct FullNetwork {
    std::unique_ptr<CNetworkConfig> network = std::make_unique<CNetworkConfig>();
    std::unique_ptr<ScanListWorkingCopy> copy = std::make_unique<ScanListWorkingCopy>();
    BYTE nodes[kSlaves];

    FullNetwork()
    {
        network->m_nModel = 0;
        network->m_nSlaveOutStart = 1500;
        network->m_nSlaveInStart = 1000;
        network->m_nodes[kScannerMac].m_nProductCode = ScanListWorkingCopy::kLargeScannerProduct;
        copy->m_nScannerMac = kScannerMac;
        copy->m_nOutStart = 1500;
        copy->m_nInStart = 1000;
        for (int i = 0; i < kSlaves; ++i) {
            const BYTE n = static_cast<BYTE>(i + 1);
            nodes[i] = n;
            copy->m_availableMacs[i] = n;
            CScanListEntry& e = copy->m_entries[n];
            e.strName.Format("Drive %d", n);
            e.bPolled = e.bStrobed = e.bCosCyclic = 1;
            e.nPollInSize = e.nPollOutSize = 8;
            e.nStrobeInSize = e.nCosInSize = 2;
            e.nCosOutSize = 4;
        }
        ScanListObserver quiet;
        copy->BuildTables(*network, quiet);
    }

    void Empty()
    {
        std::memset(copy->m_committed, 0, sizeof copy->m_committed);
        std::memset(copy->m_inScanList, 0, sizeof copy->m_inScanList);
    }
};

void BM_ScanListAddFullNetwork(benchmark::State& state)
{
    FullNetwork full;
    RowMirror mirror;
    for (auto _ : state) {
        full.Empty();
        benchmark::DoNotOptimize(full.copy->AddNodes(full.nodes, kSlaves, mirror));
    }
    if (mirror.moved != kSlaves * static_cast<int>(state.iterations()))
        state.SkipWithError("not every node was placed");
}
BENCHMARK(BM_ScanListAddFullNetwork)->Unit(benchmark::kMicrosecond);

// The least the same work can cost: the 63 x 3 input and 63 x 1 output ranges at starts known in advance, marked
// and labelled in one pass.
void BM_ScanListBaselineKnownStarts(benchmark::State& state)
{
    FullNetwork full;
    RowMirror mirror;
    struct Range {
        ScanTable table;
        UINT start, size;
        const char* format;
    };
    for (auto _ : state) {
        full.Empty();
        ScanListWorkingCopy& w = *full.copy;
        for (int i = 0; i < kSlaves; ++i) {
            const BYTE n = full.nodes[i];
            const UINT in = static_cast<UINT>(i) * 12;
            const Range ranges[] = { { kInputTable, in, 8, "[Poll]%02d-" }, { kOutputTable, static_cast<UINT>(i) * 8, 8,
                                         "[Poll]%02d-" },
                { kInputTable, in + 8, 2, "[Strobe]%02d-" }, { kInputTable, in + 10, 2, "[COS]%02d-" } };
            for (const Range& r : ranges) {
                CString text;
                text.Format(r.format, n);
                text += w.m_entries[n].strName;
                std::memset(w.m_committed[r.table] + r.start, 1, r.size);
                for (UINT row = r.start; row < r.start + r.size; ++row)
                    mirror.OnRowText(r.table, static_cast<int>(row), text);
            }
            w.m_inScanList[n] = 1;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScanListBaselineKnownStarts)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
