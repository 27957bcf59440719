// The Parameters Edit dialog on a generated EDS file of 2,000 parameters (600 enumerated, 8 options each): opening
// the dialog's window (the three reading passes, the grid's rows with every enumeration's options) and two group
// changes, against the floor of the same work done with the standard library (the file split once into lines and
// entries, every row's texts made, the two groups' rows made again); the three passes alone are measured beside it.
// An option read goes through the EDS reader's cache, so the rows cost a look-up each, not a read of the file.
//
// And the application's grid itself, with 4,096 rows against 100: a full repaint at the top and at row 2,000, so
// per-row work of the grid's hooks shows.
#include "afx/afx.h"

#include "GridRepaint.h"
#include "ParamEdsFile.h"
#include "ParamTableFloor.h"

#include "afx/Wnd.h"
#include "model/NodeConfig.h"
#include "resources/resource.h"
#include "scanner/ParamEditDlg.h"
#include "scanner/ParamGridCtrl.h"
#include "win/win32.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace parambench;

namespace {

void BM_ParamDialogOpenAndTwoGroups(benchmark::State& state)
{
    Folder();
    for (auto _ : state) {
        auto dlg = std::make_unique<CParamEditDlg>();
        dlg->m_strEdsFile = kName;
        if (!dlg->Create(IDD_PARAM_EDIT) || dlg->Grid().GetRowCount() != kParams) {
            state.SkipWithError("the dialog did not open with every row");
            break;
        }
        for (const int group : { 3, 17 }) {
            dlg->SendDlgItemMessage(IDC_PARAM_GROUP, CB_SETCURSEL, group);
            dlg->OnGroupChange();
        }
        if (dlg->Grid().GetRowCount() != 100) {
            state.SkipWithError("the group shows the wrong rows");
            break;
        }
        dlg->DestroyWindow();
    }
}
BENCHMARK(BM_ParamDialogOpenAndTwoGroups)->Unit(benchmark::kMillisecond);

// The old baseline, printed beside the pair: the dialog's own three reading passes.
void BM_ParamDialogThreePasses(benchmark::State& state)
{
    Folder();
    const auto node = std::make_unique<CNodeConfig>();
    for (auto _ : state) {
        auto dlg = std::make_unique<CParamEditDlg>();
        dlg->m_strEdsFile = kName;
        if (dlg->ReadParamTable(*node) != CParamEditDlg::kReadDone) {
            state.SkipWithError("the file did not read");
            break;
        }
        benchmark::DoNotOptimize(dlg->m_paramTable[kParams - 1].m_nDefault);
    }
}
BENCHMARK(BM_ParamDialogThreePasses)->Unit(benchmark::kMillisecond);

// The row of a parameter as the grid shows it: number, access, name and value (an option's text for an enumerated
// one, with its list of options).
struct Row {
    std::string number, access, name, value, options;
};

// The floor of the dialog's work, with the standard library: the table read as any reader must (ParamTableFloor.h),
// each parameter's row texts made (its options listed where enumerated), then the rows of two groups made again from
// their member lists.
void BM_ParamDialogBaselineRows(benchmark::State& state)
{
    const std::string path = Folder().HostPath();
    std::vector<char> buffer;
    std::vector<plainsplit::Entry> entries;
    paramfloor::Table table;
    for (auto _ : state) {
        if (!paramfloor::ReadTable(path.c_str(), buffer, entries, table)) {
            state.SkipWithError("the file was not read");
            break;
        }
        std::vector<Row> rows(table.params.size());
        for (size_t i = 0; i < table.params.size(); ++i) {
            const paramfloor::Param& p = table.params[i];
            Row& row = rows[i];
            row.number = std::to_string(i + 1);
            row.access = p.descriptor & 0x10 ? "R" : "R/W";
            row.name = p.name;
            if ((p.descriptor & 0x02) != 0 && i < table.options.size()) {
                const std::vector<std::string_view>& options = table.options[i];
                for (const std::string_view option : options)
                    row.options.append(option).push_back('\n');
                const long k = p.value - p.minimum;
                if (k >= 0 && static_cast<size_t>(k) < options.size())
                    row.value = options[static_cast<size_t>(k)];
                continue;
            }
            const double scaled = static_cast<double>((p.value + p.offset) * p.multiplier * p.base)
                / static_cast<double>(std::max(1L, p.divisor));
            char text[64];
            const int length = std::snprintf(text, sizeof text, "%.*f", static_cast<int>(p.decimals), scaled);
            row.value.assign(text, static_cast<size_t>(std::max(0, length))).append(p.units);
        }
        std::vector<Row> shown;
        for (const size_t group : { 3u, 17u }) {
            shown.clear();
            for (const long member : table.groups.at(group - 1).members)
                if (member >= 1 && static_cast<size_t>(member) <= rows.size())
                    shown.push_back(rows[static_cast<size_t>(member) - 1]);
            if (shown.size() != 100) {
                state.SkipWithError("the group has the wrong rows");
                return;
            }
        }
        benchmark::DoNotOptimize(shown.data());
    }
}
BENCHMARK(BM_ParamDialogBaselineRows)->Unit(benchmark::kMillisecond);

constexpr int kWindowWidth = 500;
constexpr int kWindowHeight = 400;
constexpr UINT kPlaceholderId = 100;

// A window holding the grid's placeholder, as the dialog holds it.
CWnd& Parent() { return BenchParent(kWindowWidth, kWindowHeight); }

// The parameter grid attached to its placeholder with rows parameters, none enumerated (their rows read no file).
struct ParamGrid {
    std::unique_ptr<CParamGridCtrl> grid = std::make_unique<CParamGridCtrl>();

    explicit ParamGrid(int rows)
    {
        ::CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, kWindowWidth, kWindowHeight, Parent().m_hWnd,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPlaceholderId)), nullptr, nullptr);
        auto table = std::make_unique<CEdsParamTable>();
        for (int i = 0; i < rows; ++i) {
            CEdsParamEntry& entry = (*table)[i];
            entry.m_bPresent = 1;
            entry.m_bReadOnly = i % 3 == 0;
            entry.m_nDescriptor = i % 2 ? CEdsParamEntry::kDescScaled : 0;
            entry.m_strName = "Output Frequency";
            entry.m_strUnits = "Hz";
            entry.m_nMaximum = 4000;
            entry.m_nValue = i % 1000;
            entry.m_nMultiplier = 1;
            entry.m_nDivisor = 10;
            entry.m_nBase = 1;
            entry.m_nDecimals = 1;
        }
        grid->SetParamCount(grid->LoadParamTable(*table));
        grid->AttachToDialogItem(kPlaceholderId, &Parent());
        grid->UpdateWindow();
    }
    ~ParamGrid()
    {
        grid->DestroyWindow();
        grid.reset();
    }
};

void PaintTopAndDeep(benchmark::State& state, int rows, int deepRow)
{
    ParamGrid painted(rows);
    if (painted.grid->GetRowCount() != rows) {
        state.SkipWithError("the grid did not make its rows");
        return;
    }
    RepaintTopAndDeep(state, *painted.grid, deepRow);
}

void BM_ParamGridPaint4096Rows(benchmark::State& state) { PaintTopAndDeep(state, 4096, 2000); }
BENCHMARK(BM_ParamGridPaint4096Rows);

void BM_ParamGridPaint100Rows(benchmark::State& state) { PaintTopAndDeep(state, 100, 50); }
BENCHMARK(BM_ParamGridPaint100Rows);

} // namespace

BENCHMARK_MAIN();
