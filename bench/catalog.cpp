// The Device List: building and refreshing the catalogue of a generated program folder, against reading every file
// of its EDS\, ICON\ and SYS\ once with plain POSIX reads into one buffer and splitting the text files (EDS\ and
// SYS\) once into their lines and keyword = value entries (PlainSplit.h), the floor of any catalogue of the same
// files; the plain reads alone are measured beside it for comparison. At 500 and at 5,000 files the build may cost a
// bounded multiple of that floor, and from 500 to 5,000 files it must grow about linearly (a path that
// rewrites the node-key table per device, scans the icon table per file, re-reads files per same-named product or
// looks for siblings by their texts grows with the square).
//
// The files are copies of the sample EDS files of data\EDS (about 6 KB on average) and of the sample icons of
// data\ICON, each with an identity of its own: vendor, type, product code, revisions and product name are rewritten
// in the copy's [Device] section and in its file name, and every copy has its icon-table line and icon file. The
// folder of N files: 50 vendors and 30 device types in the tables; 15 % of the files are 5 revisions of one product
// each; 3 product names per 1,000 files are shared by 10 vendors each; the rest are products of their own.
#include "afx/ImageList.h"
#include "afx/TreeCtrl.h"
#include "afx/WinApp.h"
#include "app/DeviceCatalog.h"
#include "devices/CatalogTables.h"
#include "support/SourcePaths.h"

#include "BriefRun.h"
#include "PlainSplit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kVendors = 50;
constexpr int kTypes = 30;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> Samples(const char* folder, const char* extension)
{
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(fs::path(testsupport::DataDir()) / folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> samples;
    for (const auto& path : paths)
        samples.push_back(ReadAll(path));
    if (samples.empty())
        throw std::runtime_error(std::string("no samples in data/") + folder);
    return samples;
}

struct Identity {
    int vendor = 0, type = 0, product = 0, major = 1, minor = 1;
    std::string name;
};

// The sample with its [Device] identity lines replaced (the lines keep their keyword, the values are ours).
std::string Rewrite(const std::string& sample, const Identity& id)
{
    const std::pair<const char*, std::string> values[] = {
        { "VendCode", std::to_string(id.vendor) },
        { "VendName", "\"Vendor " + std::to_string(id.vendor) + "\"" },
        { "ProdType", std::to_string(id.type) },
        { "ProdTypeStr", "\"Device type " + std::to_string(id.type) + "\"" },
        { "ProdCode", std::to_string(id.product) },
        { "MajRev", std::to_string(id.major) },
        { "MinRev", std::to_string(id.minor) },
        { "ProdName", "\"" + id.name + "\"" },
    };
    std::string out;
    bool inDevice = false;
    size_t start = 0;
    while (start < sample.size()) {
        size_t end = sample.find('\n', start);
        end = end == std::string::npos ? sample.size() : end + 1;
        std::string line = sample.substr(start, end - start);
        start = end;
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] == '[')
            inDevice = line.compare(first, 8, "[Device]") == 0;
        if (inDevice && first != std::string::npos) {
            const size_t equals = line.find('=');
            std::string keyword = equals == std::string::npos ? std::string() : line.substr(first, equals - first);
            while (!keyword.empty() && (keyword.back() == ' ' || keyword.back() == '\t'))
                keyword.pop_back();
            for (const auto& [name, value] : values)
                if (keyword == name) {
                    line = "\t" + keyword + " = " + value + ";\r\n";
                    break;
                }
        }
        out += line;
    }
    return out;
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
        const std::vector<std::string> eds = Samples("EDS", ".eds");
        const std::vector<std::string> icons = Samples("ICON", ".ICO");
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
        std::string table;
        for (int i = 0; i < files; ++i) {
            Identity id;
            id.vendor = 1 + i % kVendors;
            id.type = 1 + (i / 7) % kTypes;
            id.product = i;
            if (i < folders * 5) {
                id.name = "Family " + std::to_string(i / 5);
                id.vendor = 1 + (i / 5) % kVendors;
                id.type = 1 + (i / 5) % kTypes;
                id.product = i / 5;
                id.minor = 1 + i % 5;
            } else if (i < folders * 5 + sharedNames * 10) {
                const int k = i - folders * 5;
                id.name = "Common " + std::to_string(k / 10);
                id.vendor = 1 + (k % 10) * 5;
                id.type = 1 + (k / 10) % kTypes;
            } else {
                id.name = "Device " + std::to_string(i);
            }
            char key[32];
            std::snprintf(key, sizeof key, "%04X%04X%04X%04X%04X", id.vendor, id.type, id.product, id.major, id.minor);
            Write(program_ / "EDS" / (std::string(key) + ".eds"), Rewrite(eds[static_cast<size_t>(i) % eds.size()], id));
            char number[12]; // room for any int, which the debug build's format check asks for
            std::snprintf(number, sizeof number, "%05d", i);
            table += std::string(key) + "     " + number + "\r\n";
            Write(program_ / "ICON" / (std::string(number) + ".ICO"), icons[static_cast<size_t>(i) % icons.size()]);
        }
        Write(program_ / "SYS" / "deviceicon.cfg", table);
    }

    fs::path root_;
    fs::path program_;
};

const CatalogFolder& Folder(int files)
{
    static const CatalogFolder small(500);
    static const CatalogFolder large(FullOrBrief(5000, 1000)); // CI's brief run: 1,000 files under the name of 5,000
    return files == 500 ? small : large;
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

// Every file of the three folders read once into one buffer that serves every file: list the folder, open, read
// the whole file, close. A read that fills less than the room left ends the file (regular files are read whole);
// the buffer grows where a file is larger than it.
void ReadEveryFile(int files, benchmark::State& state)
{
    Folder(files).Use();
    std::vector<char> buffer(1 << 16);
    const auto readWhole = [&buffer](int fd) {
        size_t size = 0;
        for (;;) {
            if (size == buffer.size())
                buffer.resize(buffer.size() * 2);
            const ssize_t n = read(fd, buffer.data() + size, buffer.size() - size);
            if (n <= 0)
                return size;
            size += static_cast<size_t>(n);
            if (size < buffer.size())
                return size;
        }
    };
    for (auto _ : state) {
        size_t bytes = 0;
        for (const char* sub : { "EDS", "ICON", "SYS" }) {
            const std::string folder = (Folder(files).Program() / sub).string();
            DIR* dir = opendir(folder.c_str());
            while (const dirent* entry = dir ? readdir(dir) : nullptr) {
                if (entry->d_name[0] == '.')
                    continue;
                const int fd = open((folder + '/' + entry->d_name).c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0)
                    continue;
                bytes += readWhole(fd);
                close(fd);
            }
            if (dir)
                closedir(dir);
        }
        benchmark::DoNotOptimize(bytes);
    }
}

// The same reads, with every text file split once into its lines and keyword = value entries (the icons are read
// whole, as a catalogue hands their bytes on).
void SplitEveryFile(int files, benchmark::State& state)
{
    Folder(files).Use();
    std::vector<char> buffer(1 << 16);
    std::vector<plainsplit::Entry> entries;
    entries.reserve(4096);
    for (auto _ : state) {
        size_t total = 0;
        for (const char* sub : { "EDS", "ICON", "SYS" }) {
            const bool text = sub[0] != 'I';
            const std::string folder = (Folder(files).Program() / sub).string();
            DIR* dir = opendir(folder.c_str());
            while (const dirent* entry = dir ? readdir(dir) : nullptr) {
                if (entry->d_name[0] == '.')
                    continue;
                const std::string path = folder + '/' + entry->d_name;
                if (text) {
                    total += plainsplit::ReadAndSplit(path.c_str(), buffer, entries) + entries.size();
                } else {
                    const long size = plainsplit::ReadWhole(path.c_str(), buffer);
                    total += size > 0 ? static_cast<size_t>(size) : 0;
                }
            }
            if (dir)
                closedir(dir);
        }
        benchmark::DoNotOptimize(total);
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

void BM_CatalogBaselineRead500(benchmark::State& state) { ReadEveryFile(500, state); }
void BM_CatalogBaselineRead5000(benchmark::State& state) { ReadEveryFile(5000, state); }
void BM_CatalogBaselineSplit500(benchmark::State& state) { SplitEveryFile(500, state); }
void BM_CatalogBaselineSplit5000(benchmark::State& state) { SplitEveryFile(5000, state); }
void BM_CatalogBuild500(benchmark::State& state) { Build(500, state); }
void BM_CatalogBuild5000(benchmark::State& state) { Build(5000, state); }
void BM_CatalogRefresh500(benchmark::State& state) { Refresh(500, state); }
void BM_CatalogRefresh5000(benchmark::State& state) { Refresh(5000, state); }

BENCHMARK(BM_CatalogBaselineRead500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogBaselineRead5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogBaselineSplit500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogBaselineSplit5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogBuild500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogBuild5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogRefresh500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogRefresh5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
