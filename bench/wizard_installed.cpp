// The wizard's lists of installed devices: the uninstall page and the change-icon page each fill their grid from
// 2,000 installed EDS files whose icons are recorded in a 2,000-line icon table. Against the reads every row needs
// and nothing else (per file its vendor and product names, its icon table entry and its 32 x 32 icon) each fill may
// cost at most twice as much: the grid, its pictures and the page's work table must stay a small part of it.
#include "edswizard/EdsChangeIconDlg.h"
#include "edswizard/EdsUninstallDlg.h"

#include "support/SourcePaths.h"
#include "support/WindowsPath.h"

#include "BriefRun.h"
#include "ParentWindow.h"

#include "afx/WinApp.h"
#include "devices/EdsReader.h"
#include "win/image.h"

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

const int kDevices = FullOrBrief(2000, 200); // 200 in CI's brief run

std::string Key(int i)
{
    char key[32];
    std::snprintf(key, sizeof key, "03E9000C%08X0101", static_cast<unsigned>(i + 1));
    return key;
}

std::string EdsText(int i)
{
    return "[File]\r\n\tDescText = \"bench\";\r\n[Device]\r\n\tVendCode = 1001;\r\n"
           "\tVendName = \"Sample Vendor Incorporated\";\r\n\tProdType = 12;\r\n\tProdCode = "
        + std::to_string(i + 1) + ";\r\n\tMajRev = 1;\r\n\tMinRev = 1;\r\n\tProdName = \"Sample Product "
        + std::to_string(i + 1) + "\";\r\n";
}

// A program folder of the run's own: 2,000 key-named EDS files, the sample icons 00000-00009 and 99999, and an icon
// table with a line for every device (its icon one of the ten samples).
class InstalledFolder {
public:
    InstalledFolder()
    {
        std::random_device device;
        root_ = fs::temp_directory_path() / ("veltrane-bench-wizard-installed-" + std::to_string(device()));
        const fs::path program = root_ / "program";
        fs::create_directories(program / "SYS");
        fs::create_directories(program / "EDS");
        fs::create_directories(program / "ICON");
        setenv("VELTRANE_PROGRAM_DIR", program.c_str(), 1);
        setenv("VELTRANE_HOME", root_.c_str(), 1);
        for (const char* name : { "00000", "00001", "00002", "00003", "00004", "00005", "00006", "00007", "00008",
                 "00009", "99999" })
            fs::copy_file(fs::path(testsupport::DataDir()) / "ICON" / (std::string(name) + ".ICO"),
                program / "ICON" / (std::string(name) + ".ICO"));
        std::ofstream table(program / "SYS" / "deviceicon.cfg", std::ios::binary);
        for (int i = 0; i < kDevices; ++i) {
            std::ofstream(program / "EDS" / (Key(i) + ".eds"), std::ios::binary) << EdsText(i);
            char number[8];
            std::snprintf(number, sizeof number, "%05d", i % 10);
            table << Key(i) << "     " << number << "\r\n";
        }
        eds_ = testsupport::WindowsPath((program / "EDS").string());
        config_ = testsupport::WindowsPath((program / "SYS" / "deviceicon.cfg").string());
        icons_ = testsupport::WindowsPath((program / "ICON").string());
    }
    ~InstalledFolder()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    InstalledFolder(const InstalledFolder&) = delete;
    InstalledFolder& operator=(const InstalledFolder&) = delete;

    const std::string& Eds() const { return eds_; }
    const std::string& Config() const { return config_; }
    const std::string& Icons() const { return icons_; }

private:
    fs::path root_;
    std::string eds_, config_, icons_;
};

const InstalledFolder& Folder()
{
    static InstalledFolder folder;
    return folder;
}

template <typename Page> class BenchPage : public Page {
public:
    BenchPage()
    {
        this->m_grid.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 420, 200), &BenchParentWindow(), 10);
        this->m_grid.OnSetup();
    }
    ~BenchPage() override { this->m_grid.DestroyWindow(); }
};

void BM_UninstallListFill2000(benchmark::State& state)
{
    const CString folder = (Folder().Eds() + "\\").c_str();
    for (auto _ : state) {
        BenchPage<CEdsUninstallDlg> page;
        if (page.FillFromInstalled(folder) != kDevices)
            state.SkipWithError("the list does not hold every installed device");
        benchmark::DoNotOptimize(page.m_grid.GetRowBitmap(kDevices - 1));
    }
}
BENCHMARK(BM_UninstallListFill2000)->Unit(benchmark::kMillisecond);

void BM_ChangeIconListFill2000(benchmark::State& state)
{
    Folder();
    for (auto _ : state) {
        BenchPage<CEdsChangeIconDlg> page;
        if (page.FillFromInstalled() != kDevices)
            state.SkipWithError("the list does not hold every installed device");
        benchmark::DoNotOptimize(page.m_grid.GetRowBitmap(kDevices - 1));
    }
}
BENCHMARK(BM_ChangeIconListFill2000)->Unit(benchmark::kMillisecond);

// Per installed file its two [Device] names, its icon table entry and its icon loaded at 32 x 32.
void BM_InstalledReadsAlone2000(benchmark::State& state)
{
    const InstalledFolder& folder = Folder();
    const CString config = folder.Config().c_str();
    for (auto _ : state) {
        CEdsReader reader;
        for (int i = 0; i < kDevices; ++i) {
            const CString path = (folder.Eds() + "\\" + Key(i) + ".eds").c_str();
            benchmark::DoNotOptimize(reader.GetDeviceValue(path, "VendName"));
            benchmark::DoNotOptimize(reader.GetDeviceValue(path, "ProdName"));
            const CString number = reader.GetIconConfigEntry(config, Key(i).c_str());
            const std::string icon = folder.Icons() + "\\" + static_cast<const char*>(number) + ".ICO";
            HICON handle = static_cast<HICON>(::LoadImage(nullptr, icon.c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
            benchmark::DoNotOptimize(handle);
            ::DestroyIcon(handle);
        }
    }
}
BENCHMARK(BM_InstalledReadsAlone2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
