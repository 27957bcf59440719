// The module-description library: one load of a maximal description against one pass of a plain line splitter
// over the same file, and a station's 68 loads through one library against 68 loads through 68 libraries.
#include "model/UiLanguage.h"
#include "remoteio/ModuleLibrary.h"
#include "support/SourcePaths.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kMaximalId = 0x1FFF;
constexpr int kSampleIds[] = { 0x0801, 0x0802, 0x1001, 0x1002, 0x1801, 0x2001, 0x0041, 0x5841 };
constexpr int kStationSlots = 68;

std::string Join(std::initializer_list<std::string> fields)
{
    std::string s;
    for (const std::string& f : fields)
        s += (s.empty() ? "" : ",") + f;
    return s;
}

// Every array of the description full: 15 versions of 64 + 64 channels, 255 parameters (enumerations and unions
// of 32 items), 32 groups of 255 entries with 32 members, 15 information lines of each kind.
std::string MaximalDescription()
{
    std::ostringstream s;
    s << "[Device]\r\nModule=ZRMAX-A\r\nModuleID=0x1FFF\r\n\r\n[ParamClass]\r\nVerNumber=15\r\nMaxParamInst=255\r\n"
         "MaxParamLength=510\r\nMaxMDSInst=15\r\nMaxDevInst=15\r\nMaxErrInst=0\r\nMaxMSToDInst=64\r\n\r\n[Version]\r\n";
    for (int v = 1; v <= 15; ++v)
        s << "Version" << v << "=" << 1000 + v << ",Groups" << (v % 9) + 1 << ",64,0,0,64,0,0,64,64,0\r\n";
    s << "\r\n[Params]\r\n";
    for (int n = 1; n <= 255; ++n)
        s << "Param" << n << "=Parameter " << n << ",U16,0," << (n % 2 ? 3 : 10) << ",1000,0,0,0x" << n << ",1,-\r\n";
    s << "\r\n[EnumPar]\r\n";
    for (int n = 1; n <= 255; n += 2) {
        s << "Param" << n << "=";
        for (int t = 1; t <= 15; ++t)
            s << (t > 1 ? "," : "") << "Text " << t;
        s << "\r\n";
    }
    for (int n = 2; n <= 255; n += 2) {
        s << "\r\n[UnionParam" << n << "]\r\n";
        for (int v = 1; v <= 32; ++v)
            s << "UParam" << v << "=" << Join({ "Bit " + std::to_string(v), "Comment of bit " + std::to_string(v),
                                             std::to_string(v - 1), "1" }) << "\r\n";
    }
    for (int g = 1; g <= 32; ++g) {
        s << "\r\n[Groups" << g << "]\r\n";
        for (int v = 1; v <= 255; ++v) {
            s << "Group" << v << "=Entry " << v << ",32";
            for (int m = 1; m <= 32; ++m)
                s << "," << (v + m) % 255 + 1;
            s << "\r\n";
        }
    }
    s << "\r\n[MDSInfo]\r\n";
    for (int n = 1; n <= 15; ++n)
        s << "Info" << n << "=Line " << n << ",Value " << n << "\r\n";
    s << "\r\n[DevInfo]\r\n";
    for (int n = 1; n <= 15; ++n) {
        s << "Info" << n << "=Device " << n << "," << n << "," << n;
        for (int t = 1; t <= 15; ++t)
            s << ",T" << t;
        s << "\r\n";
    }
    for (int v = 1; v <= 15; ++v) {
        for (const char* prefix : { "InDescr", "OutDescr" }) {
            s << "\r\n[" << prefix << 1000 + v << "]\r\n";
            for (int u = 1; u <= 64; ++u)
                s << prefix << u << "=Channel " << u << ",0," << u - 1 << ",0,1\r\n";
        }
    }
    return s.str();
}

// A program folder of its own with the sample modules and the maximal one, every file dated an hour back, as
// installed files are (the profile functions reread files changed in the last seconds at every call).
class BenchFolder {
public:
    BenchFolder()
    {
        std::random_device device;
        root_ = fs::temp_directory_path() / ("veltrane-bench-modules-" + std::to_string(device()));
        const fs::path data = root_ / "program" / "zrrtuconf";
        fs::create_directories(data);
        fs::copy(fs::path(testsupport::DataDir()) / "zrrtuconf", data, fs::copy_options::recursive);
        std::ofstream(data / "Module" / "ZRMAX-A.mds", std::ios::binary) << MaximalDescription();
        std::string ids;
        {
            std::ifstream in(data / "Module" / "Module_ID.ini", std::ios::binary);
            ids.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        ids.insert(ids.find("[Module]\r\n") + 10, "0X1FFF=ZRMAX-A\r\n");
        std::ofstream(data / "Module" / "Module_ID.ini", std::ios::binary | std::ios::trunc) << ids;
        maximal_ = (data / "Module" / "ZRMAX-A.mds").string();
        const auto dated = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& entry : fs::recursive_directory_iterator(data))
            if (entry.is_regular_file())
                fs::last_write_time(entry.path(), dated);
        setenv("VELTRANE_PROGRAM_DIR", (root_ / "program").c_str(), 1);
        setenv("VELTRANE_HOME", (root_ / "home").c_str(), 1);
        SetUiLanguageId(1033);
    }
    ~BenchFolder()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const std::string& Maximal() const { return maximal_; }

private:
    fs::path root_;
    std::string maximal_;
};

const BenchFolder& Folder()
{
    static const BenchFolder folder;
    return folder;
}

void BM_PlainLineSplitMaximal(benchmark::State& state)
{
    const std::string& path = Folder().Maximal();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        size_t fields = 0;
        while (std::getline(in, line)) {
            const size_t equals = line.find('=');
            for (size_t at = equals; at != std::string::npos; at = line.find(',', at + 1))
                ++fields;
        }
        benchmark::DoNotOptimize(fields);
    }
}

void BM_ModuleLoadMaximal(benchmark::State& state)
{
    Folder();
    CModuleLibrary library;
    for (auto _ : state) {
        library.LoadModule(kMaximalId);
        benchmark::DoNotOptimize(library.GetDescription().nMaxParamInst);
    }
    if (library.GetDescription().groups[31].entries[254].nCount != 32)
        state.SkipWithError("the maximal description did not load whole");
}

// A station's 68 slots loaded one after the other through one library, as a dialog that keeps its library does.
void BM_ModuleLoad68InARow(benchmark::State& state)
{
    Folder();
    CModuleLibrary library;
    for (auto _ : state) {
        for (int slot = 0; slot < kStationSlots; ++slot) {
            library.LoadModule(kSampleIds[slot % std::size(kSampleIds)]);
            benchmark::DoNotOptimize(library.GetDescription().nModuleId);
        }
    }
}

// The same 68 loads, each through a library of its own, as an OK handler that builds one does.
void BM_ModuleLoad68Single(benchmark::State& state)
{
    Folder();
    for (auto _ : state) {
        for (int slot = 0; slot < kStationSlots; ++slot) {
            CModuleLibrary library;
            library.LoadModule(kSampleIds[slot % std::size(kSampleIds)]);
            benchmark::DoNotOptimize(library.GetDescription().nModuleId);
        }
    }
}

} // namespace

BENCHMARK(BM_PlainLineSplitMaximal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModuleLoadMaximal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModuleLoad68InARow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModuleLoad68Single)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
