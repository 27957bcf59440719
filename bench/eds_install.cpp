// Installing a folder of EDS files through the wizard's last page: 1,000 files, each row with an icon of its own from
// outside the library, so every device costs an EDS copy, an icon copy under a new number and a line in the icon
// table. Against the same 2,000 file copies and 1,000 line appends done directly, the page's Finish may cost at
// most three times as much: checking, numbering and recording must stay a small part of an install.
#include "edswizard/EdsSelMultiIconDlg.h"
#include "edswizard/EdsWorkTable.h"

#include "support/IconFile.h"
#include "support/SourcePaths.h"
#include "support/WindowsPath.h"

#include "BriefRun.h"
#include "ParentWindow.h"

#include "afx/WinApp.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const int kDevices = FullOrBrief(1000, 100); // 100 in CI's brief run

std::string EdsText(int product)
{
    return "[File]\r\n\tDescText = \"bench\";\r\n[Device]\r\n\tVendCode = 1001;\r\n\tVendName = \"Bench Vendor\";\r\n"
           "\tProdType = 7;\r\n\tProdCode = " + std::to_string(product)
        + ";\r\n\tMajRev = 1;\r\n\tMinRev = 1;\r\n\tProdName = \"Bench Product " + std::to_string(product) + "\";\r\n";
}

// A program folder with the sample icons 00000-00009 and 99999, an empty icon table, and beside it a source folder
// of 1,000 EDS files and 1,000 icons.
class InstallFolder {
public:
    InstallFolder()
    {
        std::random_device device;
        root_ = fs::temp_directory_path() / ("veltrane-bench-eds-install-" + std::to_string(device()));
        program_ = root_ / "program";
        source_ = root_ / "home" / "drive_c" / "set";
        fs::create_directories(program_ / "SYS");
        fs::create_directories(source_ / "icons");
        setenv("VELTRANE_PROGRAM_DIR", program_.c_str(), 1);
        setenv("VELTRANE_HOME", (root_ / "home").c_str(), 1);
        const std::string icon = testsupport::IconFileBytes({ 16, 32 }, RGB(0, 120, 200));
        for (int i = 0; i < kDevices; ++i) {
            std::ofstream(source_ / ("d" + std::to_string(i) + ".eds"), std::ios::binary) << EdsText(i + 1);
            std::ofstream(source_ / "icons" / ("i" + std::to_string(i) + ".ico"), std::ios::binary) << icon;
        }
        Reset();
    }
    ~InstallFolder()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    InstallFolder(const InstallFolder&) = delete;
    InstallFolder& operator=(const InstallFolder&) = delete;

    // The program folder as before any install.
    void Reset() const
    {
        std::error_code ec;
        fs::remove_all(program_ / "EDS", ec);
        fs::remove_all(program_ / "ICON", ec);
        fs::create_directories(program_ / "EDS");
        fs::create_directories(program_ / "ICON");
        for (int i = 0; i < 10; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%05d.ICO", i);
            fs::copy_file(fs::path(testsupport::DataDir()) / "ICON" / name, program_ / "ICON" / name);
        }
        fs::copy_file(fs::path(testsupport::DataDir()) / "ICON" / "99999.ICO", program_ / "ICON" / "99999.ICO");
        std::ofstream(program_ / "SYS" / "deviceicon.cfg", std::ios::binary);
    }

    const fs::path& Program() const { return program_; }
    const fs::path& Source() const { return source_; }
    std::string Icon(int i) const { return (source_ / "icons" / ("i" + std::to_string(i) + ".ico")).string(); }

private:
    fs::path root_, program_, source_;
};

InstallFolder& Folder()
{
    static InstallFolder folder;
    return folder;
}

// The page with its grid, its rows listed from the source folder and each row's own icon in the work table.
class BenchPage : public CEdsSelMultiIconDlg {
public:
    BenchPage()
    {
        m_grid.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 420, 200), &BenchParentWindow(), 10);
        m_grid.OnSetup();
        const int rows = FillFromFolder(testsupport::WindowsPath(Folder().Source().string()).c_str());
        std::vector<CString> icons;
        for (int row = 0; row < rows; ++row)
            icons.emplace_back(testsupport::WindowsPath(Folder().Icon(row)).c_str());
        WriteEdsWorkTableRows(WorkTablePath(), "icon", icons);
    }
    ~BenchPage() override { m_grid.DestroyWindow(); }
    BOOL Finish() { return OnWizardFinish(); }
};

void BM_FolderFinish1000(benchmark::State& state)
{
    Folder();
    BenchPage page;
    for (auto _ : state) {
        state.PauseTiming();
        Folder().Reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(page.Finish());
    }
    if (fs::file_size(Folder().Program() / "SYS" / "deviceicon.cfg") != kDevices * 32u)
        state.SkipWithError("the icon table does not hold one line per device");
}
BENCHMARK(BM_FolderFinish1000)->Unit(benchmark::kMillisecond);

void BM_CopiesAndAppendsDirectly(benchmark::State& state)
{
    const InstallFolder& folder = Folder();
    for (auto _ : state) {
        state.PauseTiming();
        folder.Reset();
        state.ResumeTiming();
        const fs::path table = folder.Program() / "SYS" / "deviceicon.cfg";
        for (int i = 0; i < kDevices; ++i) {
            char key[32], number[16];
            std::snprintf(key, sizeof key, "03E90007%04X00010001", i + 1);
            std::snprintf(number, sizeof number, "%05d", 10 + i);
            fs::copy_file(folder.Source() / ("d" + std::to_string(i) + ".eds"),
                folder.Program() / "EDS" / (std::string(key) + ".eds"), fs::copy_options::overwrite_existing);
            fs::copy_file(folder.Icon(i), folder.Program() / "ICON" / (std::string(number) + ".ICO"),
                fs::copy_options::overwrite_existing);
            std::ofstream(table, std::ios::binary | std::ios::app) << key << "     " << number << "\r\n";
        }
    }
}
BENCHMARK(BM_CopiesAndAppendsDirectly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
