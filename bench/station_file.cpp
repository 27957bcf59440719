// The station work file of a full station (8 racks, 68 modules of 32 parameters, half of them bit unions of 32
// choices): written and read back through the editor's functions, against one plain write of the same bytes and a
// line-by-line read of them.
#include "model/StationOperations.h"
#include "model/UiLanguage.h"
#include "remoteio/RemoteIoConfigDlg.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// Times saving and loading a station through the dialog's static functions, and beside it a plain
// stream write and read of the same composed bytes. BenchFolder sets up a temporary program folder
// and points the environment at it, so Folder() has to run before the station functions are used.
// FullStation fills a station with fixed values, which gives both benchmarks equal content to work
// on.
constexpr int kModuleId = 0x1F40;
constexpr int kParams = 32;
constexpr int kMacId = 9;

// A program folder of its own holding the description of the station's module, dated an hour back as installed
// files are.
class BenchFolder {
public:
    BenchFolder()
    {
        std::random_device device;
        root_ = fs::temp_directory_path() / ("veltrane-bench-station-" + std::to_string(device()));
        const fs::path modules = root_ / "program" / "zrrtuconf" / "Module";
        // The directories must exist before the streams below open, since ofstream creates files
        // but not folders, and its failure would pass unnoticed here.
        fs::create_directories(modules);
        fs::create_directories(root_ / "program" / "temp");
        std::ofstream(modules / "Module_ID.ini", std::ios::binary) << "[Module]\r\n0X1F40=ZRBENCH-A\r\n";
        std::ofstream(modules / "ZRBENCH-A.mds", std::ios::binary)
            << "[Device]\r\nModule=ZRBENCH-A\r\nModuleID=0x1F40\r\n[ParamClass]\r\nVerNumber=0\r\nMaxParamInst="
            << kParams << "\r\n";
        const auto dated = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& entry : fs::recursive_directory_iterator(root_ / "program" / "zrrtuconf"))
            if (entry.is_regular_file())
                fs::last_write_time(entry.path(), dated);
        // The final 1 replaces values already set, so a developer's own settings cannot lead the
        // benchmark to another folder.
        setenv("VELTRANE_PROGRAM_DIR", (root_ / "program").c_str(), 1);
        setenv("VELTRANE_HOME", (root_ / "home").c_str(), 1);
        SetUiLanguageId(1033);
        baseline_ = (root_ / "program" / "temp" / "baseline.tmp").string();
    }
    ~BenchFolder()
    {
        // With an error code remove_all does not throw, which would end the program if it happened
        // in a destructor.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const std::string& Baseline() const { return baseline_; }

private:
    fs::path root_;
    std::string baseline_;
};

const BenchFolder& Folder()
{
    // Built on the first call and removed at program exit, so both benchmarks share one folder and
    // the environment is set once.
    static const BenchFolder folder;
    return folder;
}

std::unique_ptr<CRemoteIoStation> FullStation()
{
    auto station = std::make_unique<CRemoteIoStation>();
    CStationOperations::ResetRemoteIoStation(station.get());
    station->nMacId = kMacId;
    station->nRackCount = 8;
    station->racks[0].nRackId = 0;
    for (int r = 1; r < CRemoteIoStation::kRackCount; ++r)
        station->racks[r].nRackId = 1;
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m) {
        CIoModuleRecord& module = station->modules[m];
        module.nModuleId = module.nConfigModuleId = kModuleId;
        // Offsets step by 4 from 1: module 0 gets 1, module 1 gets 5 and module 67 gets 269.
        module.nInputDOffset = m * 4 + 1;
        module.nOutputDOffset = m * 4 + 1;
        for (int p = 0; p < kParams; ++p) {
            CModuleParamRecord param;
            param.bMapping = static_cast<BYTE>(p % 3 == 0);
            // Even p makes a union and odd p a plain value, 16 of each per module. The choices
            // alternate between "1" and "0", and the next module starts with the opposite one.
            if (p % 2 == 0) {
                param.nParameterType = 5;
                param.nFieldType = 10;
                for (int k = 0; k < CModuleParamRecord::kUnionPairs; ++k)
                    param.unionPairs[k].strValue = (m + p + k) % 2 ? "1" : "0";
            } else {
                param.nParameterType = 3;
                // Hexadecimal text that differs between modules: m = 67, p = 31 gives 6731,
                // written as "1a4b".
                param.strInitial.Format("%x", m * 100 + p);
            }
            module.params.AddTail(param);
        }
    }
    return station;
}

void BM_StationFileSaveLoad(benchmark::State& state)
{
    // Called for its side effect, the folder and environment; the result is not needed.
    Folder();
    const std::unique_ptr<CRemoteIoStation> station = FullStation();
    auto loaded = std::make_unique<CRemoteIoStation>();
    for (auto _ : state) {
        // The load is given the same kMacId that FullStation stored in the station, and it is
        // skipped when the save fails.
        if (!CRemoteIoConfigDlg::SaveStationFile(station.get()) || !CRemoteIoConfigDlg::LoadStationFile(loaded.get(), kMacId)) {
            state.SkipWithError("the work file was not written or read");
            break;
        }
        benchmark::DoNotOptimize(std::as_const(loaded->modules)[67].params.GetCount());
    }
    // Composed once more after the loop, so the size count adds nothing to the measured time.
    state.counters["bytes"] = static_cast<double>(CRemoteIoConfigDlg::ComposeStationFile(*station).size());
}

// The same bytes written with one file write and read back line by line.
void BM_StationFileBaselineWriteRead(benchmark::State& state)
{
    const std::string& path = Folder().Baseline();
    const std::string bytes = CRemoteIoConfigDlg::ComposeStationFile(*FullStation());
    for (auto _ : state) {
        {
            // The inner block closes the stream before the file is opened for reading; otherwise
            // bytes still buffered could be missing from the read.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        std::string line;
        size_t lines = 0;
        while (std::getline(in, line))
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
}

} // namespace

BENCHMARK(BM_StationFileSaveLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StationFileBaselineWriteRead)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
