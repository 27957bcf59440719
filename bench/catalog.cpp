// The Device List: building and refreshing the catalogue of a generated program folder, against reading every file
// of its EDS\, ICON\ and SYS\ once. At 1,000 files the build may cost a bounded multiple of that reading; from 1,000
// to 5,000 files it must grow about linearly (a path that rewrites the node-key table per device, scans the icon
// table per file or re-reads files per same-named product grows with the square).
//
// The folder of N files: 50 vendors and 30 device types in the tables; 15 % of the files are 5 revisions of one
// product each; 3 product names per 1,000 files are shared by 10 vendors each; the rest are products of their
// own. Every file has its own icon and icon-table line.
#include "afx/ImageList.h"
#include "afx/TreeCtrl.h"
#include "afx/WinApp.h"
#include "app/DeviceCatalog.h"
#include "devices/CatalogTables.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kVendors = 50;
constexpr int kTypes = 30;

// A 16 x 16 icon, 32-bit with its AND mask, in one colour.
std::string IconBytes(unsigned colour)
{
    std::string bytes;
    const auto put16 = [&](unsigned v) { bytes += static_cast<char>(v & 0xFF); bytes += static_cast<char>(v >> 8); };
    const auto put32 = [&](unsigned v) { put16(v & 0xFFFF); put16(v >> 16); };
    const unsigned image = 40 + 16 * 16 * 4 + 16 * 4;
    put16(0), put16(1), put16(1);                                // ICONDIR
    bytes += '\x10', bytes += '\x10', bytes += '\0', bytes += '\0'; // 16 x 16, no palette
    put16(1), put16(32), put32(image), put32(6 + 16);
    put32(40), put32(16), put32(32), put16(1), put16(32);        // BITMAPINFOHEADER (height twice: XOR and AND)
    for (int i = 0; i < 6; ++i)
        put32(0);
    for (int i = 0; i < 16 * 16; ++i)
        put32(0xFF000000u | colour);
    bytes.append(16 * 4, '\0');
    return bytes;
}

class CatalogFolder {
public:
    explicit CatalogFolder(int files)
    {
        std::random_device device;
        root_ = fs::temp_directory_path() / ("veltrane-bench-catalog-" + std::to_string(device()));
        program_ = root_ / ("program" + std::to_string(files));
        for (const char* sub : { "EDS", "ICON", "SYS" })
            fs::create_directories(program_ / sub);
        Generate(files);
    }
    ~CatalogFolder()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    CatalogFolder(const CatalogFolder&) = delete;
    CatalogFolder& operator=(const CatalogFolder&) = delete;

    // The program folder of the reader and the catalogue.
    void Use() const
    {
        setenv("VELTRANE_PROGRAM_DIR", program_.c_str(), 1);
        setenv("VELTRANE_HOME", (root_ / "home").c_str(), 1);
    }
    const fs::path& Program() const { return program_; }

private:
    // Dated an hour back, as installed files are: the reader trusts only settled time stamps.
    void Write(const fs::path& path, const std::string& bytes) const
    {
        std::ofstream(path, std::ios::binary) << bytes;
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    void Generate(int files)
    {
        std::string vendors = "[vendor name]\r\n";
        for (int v = 1; v <= kVendors; ++v)
            vendors += std::to_string(v) + "=Vendor " + std::to_string(v) + "\r\n";
        Write(program_ / "SYS" / "vendName.ini", vendors);
        std::string types = "[new]\r\n";
        for (int t = 1; t <= kTypes; ++t)
            types += std::to_string(t) + "=Device type " + std::to_string(t) + "\r\n";
        Write(program_ / "SYS" / "deviceType.ini", types + "\r\n[obsolete]\r\n");

        const int folders = files * 30 / 1000;   // products of 5 revisions
        const int sharedNames = files * 3 / 1000; // names of 10 vendors
        std::string icons;
        for (int i = 0; i < files; ++i) {
            int vendor = 1 + i % kVendors, type = 1 + (i / 7) % kTypes, major = 1, minor = 1;
            std::string name;
            if (i < folders * 5) {
                name = "Family " + std::to_string(i / 5);
                vendor = 1 + (i / 5) % kVendors;
                type = 1 + (i / 5) % kTypes;
                minor = 1 + i % 5;
            } else if (i < folders * 5 + sharedNames * 10) {
                const int k = i - folders * 5;
                name = "Common " + std::to_string(k / 10);
                vendor = 1 + (k % 10) * 5;
                type = 1 + (k / 10) % kTypes;
            } else {
                name = "Device " + std::to_string(i);
            }
            char key[32];
            std::snprintf(key, sizeof key, "%04X%04X%04X%04X%04X", vendor, type, i, major, minor);
            std::string eds = "$ Electronic Data Sheet of the benchmark\r\n\r\n[File]\r\n\tDescText = \"" + name
                + "\";\r\n\r\n[Device]\r\n\tVendCode = " + std::to_string(vendor) + ";\r\n\tVendName = \"Vendor "
                + std::to_string(vendor) + "\";\r\n\tProdType = " + std::to_string(type)
                + ";\r\n\tProdTypeStr = \"Device type " + std::to_string(type) + "\";\r\n\tProdCode = "
                + std::to_string(i) + ";\r\n\tMajRev = " + std::to_string(major) + ";\r\n\tMinRev = "
                + std::to_string(minor) + ";\r\n\tProdName = \"" + name
                + "\";\r\n\r\n[IO_Info]\r\n\tDefault = 0x0001;\r\n";
            Write(program_ / "EDS" / (std::string(key) + ".eds"), eds);
            char number[12]; // room for any int, which the debug build's format check asks for
            std::snprintf(number, sizeof number, "%05d", i);
            icons += std::string(key) + "     " + number + "\r\n";
            const unsigned colour = (static_cast<unsigned>(i) * 2654435761u) & 0xFFFFFF;
            Write(program_ / "ICON" / (std::string(number) + ".ICO"), IconBytes(colour));
        }
        Write(program_ / "SYS" / "deviceicon.cfg", icons);
    }

    fs::path root_;
    fs::path program_;
};

const CatalogFolder& Folder(int files)
{
    static const CatalogFolder small(1000);
    static const CatalogFolder large(5000);
    return files == 1000 ? small : large;
}

// The tree in a hidden frame, so painting is not measured.
struct CatalogWindow {
    CatalogWindow()
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "catalogue", WS_OVERLAPPEDWINDOW, 0, 0, 400, 600, nullptr, nullptr);
        tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 380, 580),
                    &parent, 61447);
    }
    ~CatalogWindow() { parent.DestroyWindow(); }
    CDeviceCatalog Catalog() { return CDeviceCatalog(tree, images, nextKey, keys); }

    CWnd parent;
    CTreeCtrl tree;
    CImageList images;
    int nextKey = 1;
    CCatalogKeyMap keys;
};

void ReadEveryFile(int files, benchmark::State& state)
{
    Folder(files).Use();
    for (auto _ : state) {
        size_t bytes = 0;
        for (const char* sub : { "EDS", "ICON", "SYS" })
            for (const auto& entry : fs::directory_iterator(Folder(files).Program() / sub)) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                bytes += text.size();
            }
        benchmark::DoNotOptimize(bytes);
    }
}

void Build(int files, benchmark::State& state)
{
    Folder(files).Use();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<CatalogWindow>();
        state.ResumeTiming();
        window->Catalog().BuildDeviceCatalog();
        benchmark::DoNotOptimize(window->tree.GetCount());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void Refresh(int files, benchmark::State& state)
{
    Folder(files).Use();
    CatalogWindow window;
    window.Catalog().BuildDeviceCatalog();
    for (auto _ : state) {
        window.Catalog().RefreshDeviceCatalog();
        benchmark::DoNotOptimize(window.tree.GetCount());
    }
}

void BM_CatalogBaselineRead1000(benchmark::State& state) { ReadEveryFile(1000, state); }
void BM_CatalogBuild1000(benchmark::State& state) { Build(1000, state); }
void BM_CatalogBuild5000(benchmark::State& state) { Build(5000, state); }
void BM_CatalogRefresh1000(benchmark::State& state) { Refresh(1000, state); }
void BM_CatalogRefresh5000(benchmark::State& state) { Refresh(5000, state); }

BENCHMARK(BM_CatalogBaselineRead1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogBuild1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogBuild5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogRefresh1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogRefresh5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
