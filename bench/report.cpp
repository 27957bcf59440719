// The detailed report of 64 nodes (one in CI's brief run) sharing one EDS file of 2,000 parameters (500 of them with enumeration texts),
// through the report's automation driver and the program's spreadsheet server to a written workbook, against reading
// that file 64 times and writing the same cells straight with the workbook library. Beside it, a million value puts
// through the server and one write, against the library alone.
#include "afx/afx.h"

#include "afx/OleVariant.h"
#include "afx/StdioFile.h"
#include "model/NetworkConfig.h"
#include "report/ExcelDriver.h"
#include "report/GenerateReportDlg.h"
#include "win/ole/spreadsheet.h"
#include "win/shell.h"

#include "BriefRun.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

// CI's brief run reports one node of 50 parameters (10 with enumeration texts) and puts 10,000 values.
const int kNodes = FullOrBrief(64, 1);
// Each row puts four cells, A to D, so 250,000 rows give 1,000,000 puts and the brief 2,500 give
// 10,000.
const int kPutRows = FullOrBrief(250000, 2500);
const int kParams = FullOrBrief(2000, 50);
// Must not exceed kParams, or [EnumPar] would give texts to parameters that [Params] does not
// define.
const int kEnums = FullOrBrief(500, 10);

// Owns a temporary tree holding the generated EDS file and the home folder, and points the process
// environment at it. The constructor must finish before a benchmark uses the program's folders,
// which is why each one calls TheFolders() first.
class Folders {
public:
    Folders()
    {
        // The random suffix keeps two runs on one machine from sharing, and then deleting, the
        // same tree.
        std::random_device device;
        root_ = std::filesystem::temp_directory_path() / ("veltrane-bench-report-" + std::to_string(device()));
        std::filesystem::create_directories(root_ / "program" / "EDS");
        std::filesystem::create_directories(root_ / "home");
        // The last argument, 1, replaces a value already set, so the run does not fall back on
        // folders configured in the caller's shell.
        setenv("VELTRANE_PROGRAM_DIR", (root_ / "program").c_str(), 1);
        setenv("VELTRANE_HOME", (root_ / "home").c_str(), 1);
        std::string text = "[File]\r\n    DescText = \"Report benchmark\";\r\n[Device]\r\n    VendCode = 1;\r\n"
                           "    VendName = \"Bench\";\r\n    ProdType = 2;\r\n    ProdTypeStr = \"Drive\";\r\n"
                           "    ProdCode = 3;\r\n    MajRev = 1;\r\n    MinRev = 1;\r\n[Params]\r\n";
        for (int i = 1; i <= kParams; ++i) {
            const std::string n = std::to_string(i);
            // The value i % 8 cycles through 0 to 7, matching the eight texts listed under
            // [EnumPar]; parameter 11, for example, gets 3.
            text += "    Param" + n + " =\r\n        0, 6, \"20 0F 24 01 30 01\", 0x0030, 0xC7, 2,\r\n"
                "        \"Parameter " + n + "\", \"Hz\", \"Help of " + n + "\",\r\n"
                "        0, 7, " + std::to_string(i % 8) + ", 1, 1, 1, 0, 0, 0, 0, 0, 0;\r\n";
        }
        text += "[EnumPar]\r\n";
        for (int i = 1; i <= kEnums; ++i)
            text += "    Param" + std::to_string(i) + " = \"Zero\", \"One\", \"Two\", \"Three\", \"Four\", \"Five\", "
                "\"Six\", \"Seven\";\r\n";
        // The name is five groups of four digits, 0001 0002 0003 0001 0001, equal to the vendor,
        // type, product and revision numbers in the text above. Network() gives its nodes the same
        // five numbers, so the three places must change together.
        eds_ = root_ / "program" / "EDS" / "00010002000300010001.eds";
        // The unnamed stream is closed at the end of this statement, so the whole file is on disk
        // before a reader opens it. Binary mode keeps the CRLF line ends as written.
        std::ofstream(eds_, std::ios::binary) << text;
        documents_ = root_ / "home" / "drive_c" / "Documents";
        // The report opens its workbook; a benchmark opens nothing.
        win::SetShellExecuteSink([](const win::ShellExecuteCall&) {});
    }
    ~Folders()
    {
        // The error_code overload reports a failed removal through ec instead of throwing, which
        // would end the process from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::string Eds() const { return eds_.string(); }
    // Removes the workbooks written so far, so every run writes Book1.
    void ClearDocuments() const
    {
        std::error_code ec;
        // On the first run the folder does not exist yet; remove_all then simply removes nothing,
        // and the next call creates the folder.
        std::filesystem::remove_all(documents_, ec);
        std::filesystem::create_directories(documents_, ec);
    }
    // Both library benchmarks write to this one path, outside the documents folder that
    // ClearDocuments() empties.
    std::string Scratch() const { return (root_ / "direct.xlsx").string(); }

private:
    std::filesystem::path root_;
    std::filesystem::path eds_;
    std::filesystem::path documents_;
};

const Folders& TheFolders()
{
    // Built on the first call and destroyed at normal program exit, so all benchmarks share one
    // tree and the EDS file is generated once.
    static const Folders folders;
    return folders;
}

// Builds nodes at addresses 0 to kNodes - 1 with one shared identity, so they all match the single
// EDS file.
std::unique_ptr<CNetworkConfig> Network()
{
    auto network = std::make_unique<CNetworkConfig>();
    for (int k = 0; k < kNodes; ++k) {
        network->m_canvasOrder[k] = static_cast<BYTE>(k);
        network->m_selection[k] = static_cast<BYTE>(k);
        CNodeConfig& node = network->m_nodes[k];
        node.m_nVendorId = 1;
        node.m_nDeviceType = 2;
        node.m_nProductCode = 3;
        node.m_nMajorRev = 1;
        node.m_nMinorRev = 1;
        node.m_strName = "Drive";
    }
    return network;
}

void BM_DetailedReport64Nodes(benchmark::State& state)
{
    TheFolders();
    AfxOleInit();
    const auto network = Network();
    for (auto _ : state) {
        // Deleting the previous workbooks is kept out of the measured time.
        state.PauseTiming();
        TheFolders().ClearDocuments();
        state.ResumeTiming();
        // A new dialog for each pass, so no state carries over; its construction and destruction
        // are part of the measured time.
        auto dlg = std::make_unique<CGenerateReportDlg>();
        dlg->m_nReportType = 0;
        if (!dlg->BuildReport(*network)) {
            state.SkipWithError("the report failed");
            break;
        }
    }
}

// The same file read 64 times line by line, and the same cells written with the library: the strings and the
// merged ranges, without formats.
void BM_ReadAndWriteDirectly(benchmark::State& state)
{
    const Folders& folders = TheFolders();
    for (auto _ : state) {
        lxw_workbook* workbook = workbook_new(folders.Scratch().c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
        worksheet_merge_range(sheet, 0, 0, 0, 3, "Detailed report for selected device", nullptr);
        // Rows count from 0 here: the title takes row 0, row 1 stays empty and the first node
        // starts at row 2.
        int row = 2;
        for (int k = 0; k < kNodes; ++k) {
            // Opened again for each node on purpose: the comparison is with reading the file once
            // per node, not with a cached copy.
            CStdioFile file(folders.Eds().c_str(), CFile::modeRead | CFile::typeText);
            CString line;
            size_t total = 0;
            while (file.ReadString(line))
                total += static_cast<size_t>(line.GetLength());
            // Keeps the sum observable, so the compiler cannot drop the work done on the lines
            // read.
            benchmark::DoNotOptimize(total);
            worksheet_merge_range(sheet, row, 0, row, 3, "Node 00  Device Properties", nullptr);
            for (int p = 0; p < 7; ++p) {
                worksheet_write_string(sheet, row + 2 + p, 0, "Label : ", nullptr);
                worksheet_merge_range(sheet, row + 2 + p, 1, row + 2 + p, 3, "value", nullptr);
            }
            worksheet_merge_range(sheet, row + 10, 0, row + 10, 3, "Node 00  Parameters", nullptr);
            // The bound is inclusive, giving kParams + 1 rows, from row + 12 to row + 12 +
            // kParams.
            for (int p = 0; p <= kParams; ++p) {
                const std::string n = std::to_string(p + 1);
                worksheet_write_string(sheet, row + 12 + p, 0, n.c_str(), nullptr);
                worksheet_write_string(sheet, row + 12 + p, 1, "R/W", nullptr);
                worksheet_write_string(sheet, row + 12 + p, 2, ("Parameter " + n).c_str(), nullptr);
                worksheet_write_string(sheet, row + 12 + p, 3, "Three(3)", nullptr);
            }
            // With 2,000 parameters a node's last row is row + 2012 and the next node starts at
            // row + 2016, leaving three empty rows between them. A smaller step could make merged
            // ranges overlap cells of the previous node.
            row += kParams + 16;
        }
        // The library assembles the file and frees the workbook here, so this call has to stay
        // inside the timed loop.
        workbook_close(workbook);
    }
}

void BM_MillionValuePutsThroughTheServer(benchmark::State& state)
{
    TheFolders();
    AfxOleInit();
    for (auto _ : state) {
        state.PauseTiming();
        TheFolders().ClearDocuments();
        state.ResumeTiming();
        CExcelDriver app;
        app.CreateDispatch("excel.application");
        CExcelDriver books(app.GetWorkbooks());
        // An error variant holding DISP_E_PARAMNOTFOUND is the Automation convention for an
        // omitted optional argument.
        CExcelDriver book(books.Add(COleVariant(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR)));
        CExcelDriver sheets(app.GetSheets());
        // Automation collections count from 1, so this is the first sheet.
        CExcelDriver sheet(sheets.GetItem(COleVariant(static_cast<short>(1), VT_I2)));
        const COleVariant value("x");
        char name[16];
        for (int r = 1; r <= kPutRows; ++r) {
            for (char c = 'A'; c <= 'D'; ++c) {
                // Forms addresses such as A1 or D250000; the longest takes 8 bytes with its
                // terminator, well within the buffer.
                std::snprintf(name, sizeof name, "%c%d", c, r);
                const COleVariant cell(name);
                // The same cell serves as both corners, so every put costs a range lookup as well
                // as the value call.
                CExcelDriver range(sheet.GetRange(cell, cell));
                range.SetValue(value);
            }
        }
    }
}

void BM_MillionValuesWithTheLibrary(benchmark::State& state)
{
    const Folders& folders = TheFolders();
    for (auto _ : state) {
        lxw_workbook* workbook = workbook_new(folders.Scratch().c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
        // The same four columns by kPutRows cells as the server benchmark, but addressed by
        // numbers from 0 instead of by names from A1.
        for (int r = 0; r < kPutRows; ++r)
            for (int c = 0; c < 4; ++c)
                worksheet_write_string(sheet, r, c, "x", nullptr);
        workbook_close(workbook);
    }
}

} // namespace

// One iteration is fixed for each benchmark, because a single pass is already long and the library
// would otherwise choose the count itself.
BENCHMARK(BM_DetailedReport64Nodes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadAndWriteDirectly)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MillionValuePutsThroughTheServer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MillionValuesWithTheLibrary)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
