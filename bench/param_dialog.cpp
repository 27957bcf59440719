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
#include "PlainSplit.h"

#include "afx/Wnd.h"
#include "model/NodeConfig.h"
#include "resources/resource.h"
#include "scanner/ParamEditDlg.h"
#include "scanner/ParamGridCtrl.h"
#include "win/win32.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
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

// The fields of an entry's value, up to its ';': its comments dropped into plain, then split at the commas outside
// double quotes, blanks and quotes trimmed off.
void Fields(std::string_view value, std::string& plain, std::vector<std::string_view>& fields)
{
    plain.clear();
    bool quoted = false;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"')
            quoted = !quoted;
        if (c == '$' && !quoted) {
            const size_t newline = value.find('\n', i);
            if (newline == std::string_view::npos)
                break;
            i = newline;
            continue;
        }
        plain.push_back(c);
    }
    fields.clear();
    quoted = false;
    size_t start = 0;
    for (size_t i = 0; i <= plain.size(); ++i) {
        const char c = i < plain.size() ? plain[i] : ';';
        if (c == '"')
            quoted = !quoted;
        if (quoted || (c != ',' && c != ';'))
            continue;
        std::string_view field(plain.data() + start, i - start);
        const size_t first = field.find_first_not_of(" \t\r\n");
        field = first == std::string_view::npos ? std::string_view() : field.substr(first);
        field = field.substr(0, field.find_last_not_of(" \t\r\n") + 1);
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
            field = field.substr(1, field.size() - 2);
        fields.push_back(field);
        start = i + 1;
        if (c == ';')
            break;
    }
}

// The row of a parameter as the grid shows it: number, access, name and value (an option's text for an enumerated
// one, with its list of options).
struct Row {
    std::string number, access, name, value, options;
};

// A field's number: decimal, or hexadecimal after "0x"; 0 where it holds none.
long Number(std::string_view field)
{
    int base = 10;
    if (field.size() > 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X')) {
        field.remove_prefix(2);
        base = 16;
    }
    long value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value, base);
    return value;
}

// The floor of the dialog's work, with the standard library: the file read and split once into lines and entries,
// each parameter's fields split and its row's texts made (its options listed where enumerated), then the rows of two
// groups made again from their member lists.
void BM_ParamDialogBaselineRows(benchmark::State& state)
{
    const std::string path = Folder().HostPath();
    std::vector<char> buffer;
    std::vector<plainsplit::Entry> entries;
    std::string plain, optionPlain;
    std::vector<std::string_view> fields, options;
    for (auto _ : state) {
        if (plainsplit::ReadAndSplit(path.c_str(), buffer, entries) == 0) {
            state.SkipWithError("the file was not read");
            break;
        }
        std::vector<std::string_view> params, enums, groups;
        for (const plainsplit::Entry& entry : entries) {
            std::vector<std::string_view>* const to = entry.section == "[Params]" ? &params
                : entry.section == "[EnumPar]"                                    ? &enums
                : entry.section == "[Groups]"                                     ? &groups
                                                                                  : nullptr;
            if (to == nullptr)
                continue;
            // Each entry in the place of its number (ParamN, GroupN).
            const size_t digits = entry.keyword.find_first_of("0123456789");
            const long n = digits == std::string_view::npos ? 0 : Number(entry.keyword.substr(digits));
            if (n <= 0)
                continue;
            if (to->size() < static_cast<size_t>(n))
                to->resize(static_cast<size_t>(n));
            (*to)[static_cast<size_t>(n) - 1] = entry.value;
        }
        std::vector<Row> rows(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            Fields(params[i], plain, fields);
            if (fields.size() < 21) {
                state.SkipWithError("a parameter has too few fields");
                return;
            }
            Row& row = rows[i];
            row.number = std::to_string(i + 1);
            const long descriptor = Number(fields[3]);
            row.access = descriptor & 0x10 ? "R" : "R/W";
            row.name = fields[6];
            const long raw = Number(fields[11]);
            if ((descriptor & 0x02) != 0 && i < enums.size()) {
                Fields(enums[i], optionPlain, options);
                for (const std::string_view option : options)
                    row.options.append(option).push_back('\n');
                if (raw >= 0 && static_cast<size_t>(raw) < options.size())
                    row.value = options[static_cast<size_t>(raw)];
                continue;
            }
            const double scaled = static_cast<double>(raw * Number(fields[12])) / std::max(1L, Number(fields[13]));
            char text[64];
            const int length = std::snprintf(text, sizeof text, "%.*f", static_cast<int>(Number(fields[20])), scaled);
            row.value.assign(text, static_cast<size_t>(std::max(0, length))).append(fields[7]);
        }
        std::vector<Row> shown;
        for (const size_t group : { 3u, 17u }) {
            Fields(groups.at(group - 1), plain, fields);
            shown.clear();
            for (size_t k = 2; k < fields.size(); ++k) {
                const long index = Number(fields[k]) - 1;
                if (index >= 0 && static_cast<size_t>(index) < rows.size())
                    shown.push_back(rows[static_cast<size_t>(index)]);
            }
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
