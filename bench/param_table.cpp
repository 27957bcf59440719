// The parameter table of the Parameters Edit dialog: its three passes over a generated EDS file of 2,000
// parameters (600 of them enumerated, 8 options each, about 600 KB) against the floor of the table's work with the
// standard library (the file's bytes read, split once into lines and keyword = value entries, and each parameter's
// fields split and its numbers parsed). Reading and splitting alone, and one pass of CStdioFile::ReadString, are
// measured beside them.
#include "afx/afx.h"

#include "ParamEdsFile.h"
#include "ParamTableFloor.h"
#include "PlainSplit.h"

#include "afx/StdioFile.h"
#include "model/NodeConfig.h"
#include "scanner/ParamEditDlg.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace parambench;

namespace {

void BM_ParamTableThreePasses(benchmark::State& state)
{
    Folder();
    const auto node = std::make_unique<CNodeConfig>();
    for (auto _ : state) {
        CParamEditDlg dlg;
        dlg.m_strEdsFile = kName;
        const CParamEditDlg::ReadResult result = dlg.ReadParamTable(*node);
        if (result != CParamEditDlg::kReadDone || dlg.m_nParamCount != kParams) {
            state.SkipWithError("the file did not read whole");
            break;
        }
        benchmark::DoNotOptimize(dlg.m_paramTable[kParams - 1].m_nDefault);
    }
    state.counters["file_KiB"] = Folder().SizeKiB();
}

// The old baseline, printed beside the pair: one pass of the program's own line reader.
void BM_ParamTableBaselineReadString(benchmark::State& state)
{
    const std::string path = Folder().WindowsPath();
    for (auto _ : state) {
        CStdioFile file(path.c_str(), CFile::modeRead | CFile::shareDenyWrite | CFile::typeText);
        CString line;
        size_t total = 0;
        while (file.ReadString(line))
            total += static_cast<size_t>(line.GetLength());
        benchmark::DoNotOptimize(total);
    }
}

// The floor of any reader of the file: its bytes read with plain calls and split once into lines and keyword = value
// entries.
void BM_ParamTableBaselineSplit(benchmark::State& state)
{
    const std::string path = Folder().HostPath();
    std::vector<char> buffer;
    std::vector<plainsplit::Entry> entries;
    for (auto _ : state) {
        const size_t lines = plainsplit::ReadAndSplit(path.c_str(), buffer, entries);
        if (lines == 0) {
            state.SkipWithError("the file was not read");
            break;
        }
        benchmark::DoNotOptimize(lines + entries.size());
    }
}

// The floor of the table's own work: the same read and split, then every parameter's fields split and its numbers
// parsed, the enumerated parameters marked and every group's name and members taken, with the standard library
// alone.
void BM_ParamTableBaselineTable(benchmark::State& state)
{
    const std::string path = Folder().HostPath();
    std::vector<char> buffer;
    std::vector<plainsplit::Entry> entries;
    paramfloor::Table table;
    for (auto _ : state) {
        if (!paramfloor::ReadTable(path.c_str(), buffer, entries, table, false) || table.params.size() != kParams) {
            state.SkipWithError("the file did not read whole");
            break;
        }
        benchmark::DoNotOptimize(table.params.back().value);
    }
    // Untimed: the floor marked the enumerated parameters it claims to (their section follows [Params]).
    const auto marked = std::count_if(
        table.params.begin(), table.params.end(), [](const paramfloor::Param& p) { return p.enumerated; });
    if (!state.error_occurred() && marked != kEnums)
        state.SkipWithError("the floor did not mark the enumerated parameters");
}

} // namespace

BENCHMARK(BM_ParamTableThreePasses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParamTableBaselineReadString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParamTableBaselineSplit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParamTableBaselineTable)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
