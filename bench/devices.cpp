// The EDS reader in the user actions that read an EDS file, each on files the reader has not read before (its cache
// is emptied first, as for the first drop of a device in a session), against reading the same files' bytes once with
// plain POSIX calls:
// - a device drop (identity values, default connections, the poll entries and their sizes) on each sample of
//   data/EDS, and on a generated 1 MB file whose [Device] section comes last;
// - the parameter grid's loop over [Params] of the largest sample and of a generated file of 1,500 parameters.
// Each is judged against reading the same bytes and splitting them once into lines and keyword = value entries
// (PlainSplit.h), the floor of any reader of them; the drop on the generated file, which reads [Device] alone, against
// finding its headers and splitting the lines of the sections a drop reads. The plain read (and the generated file's
// whole split) is measured beside them for comparison.
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "devices/EdsTextCache.h"
#include "support/SourcePaths.h"

#include "PlainSplit.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

class BenchFolder {
public:
    BenchFolder()
    {
        std::random_device device;
        folder_ = std::filesystem::temp_directory_path() / ("veltrane-bench-devices-" + std::to_string(device()));
        std::filesystem::create_directories(folder_);
    }
    ~BenchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // Writes the file and dates it an hour back, as an installed file is: the reader trusts only settled stamps.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        return path.string();
    }

private:
    std::filesystem::path folder_;
};

const BenchFolder& Folder()
{
    static const BenchFolder folder;
    return folder;
}

// [File] and [Params] fill the first megabyte; [Device] comes last.
const std::string& DeviceAtEndFile()
{
    static const std::string path = [] {
        std::string text = "$ Electronic data sheet written for the benchmark\r\n\r\n[File]\r\n"
                           "    DescText = \"Benchmark device\";\r\n\r\n[Params]\r\n";
        for (int i = 1; text.size() < 1024 * 1024; ++i)
            text += "    Param" + std::to_string(i) + " = 0, 6, \"20 01 24 01 30 01\", 0x0000, 0xC7, 2, \"Parameter "
                + std::to_string(i) + "\", \"ms\", \"Help text, with commas, of the parameter\", 0, 65535, 10, "
                  "1, 1, 1, 0, , , , , 0; $ comment\r\n";
        text += "\r\n[Device]\r\n    VendCode = 0x0F0F;\r\n    ProdName = \"Bench Device\";\r\n"
                "    MinRev = 1;           $ the last keyword\r\n";
        return Folder().Write("device-at-end.eds", text);
    }();
    return path;
}

constexpr int kParams = 1500;
constexpr int kEnums = 1000;
constexpr int kTexts = 8;

std::string ParamEntry(int i)
{
    return "    Param" + std::to_string(i) + " =\r\n"
        "        0,                          $ reserved\r\n"
        "        6, \"20 0F 24 " + std::to_string(i % 256) + " 30 01\",  $ path\r\n"
        "        0x0000,                     $ descriptor\r\n"
        "        0xC7, 2,                    $ type and size\r\n"
        "        \"Parameter " + std::to_string(i) + " name\",        $ name\r\n"
        "        \"ms\",                       $ units\r\n"
        "        \"Help text, with commas, that describes the parameter at some length\",\r\n"
        "        0, 65535, " + std::to_string(i % 1000) + ",          $ minimum, maximum, default\r\n"
        "        0x0A, 1, 1, 0,              $ scaling\r\n"
        "        , , , ,                     $ links\r\n"
        "        2;                          $ precision\r\n";
}

const std::string& ParamsFile()
{
    static const std::string path = [] {
        std::string text = "[File]\r\n    DescText = \"Parameter benchmark\";\r\n\r\n[Device]\r\n    VendCode = 1;\r\n"
                           "\r\n[Params]\r\n";
        for (int i = 1; i <= kParams; ++i)
            text += ParamEntry(i);
        text += "\r\n[EnumPar]\r\n";
        for (int i = 1; i <= kEnums; ++i) {
            text += "    Param" + std::to_string(i) + " =\r\n";
            for (int j = 0; j < kTexts; ++j)
                text += "        \"Value text " + std::to_string(j) + "\"" + (j + 1 < kTexts ? "," : ";")
                    + "    $ value " + std::to_string(j) + "\r\n";
        }
        return Folder().Write("params.eds", text);
    }();
    return path;
}

// The samples of data/EDS, copied into the bench's folder and dated back like the generated files.
const std::vector<std::string>& SampleFiles()
{
    static const std::vector<std::string> paths = [] {
        std::vector<std::filesystem::path> sources;
        for (const auto& entry : std::filesystem::directory_iterator(testsupport::DataDir() + "/EDS"))
            if (entry.is_regular_file() && entry.path().extension() == ".eds")
                sources.push_back(entry.path());
        std::sort(sources.begin(), sources.end());
        std::vector<std::string> copies;
        for (const auto& source : sources) {
            std::ifstream in(source, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            copies.push_back(Folder().Write(source.filename().string(), bytes.str()));
        }
        return copies;
    }();
    return paths;
}

// The largest sample: the one with a [Params] section of some length.
const std::string& LargestSample()
{
    static const std::string path = *std::max_element(SampleFiles().begin(), SampleFiles().end(),
        [](const std::string& a, const std::string& b) {
            return std::filesystem::file_size(a) < std::filesystem::file_size(b);
        });
    return path;
}

// The physical floor: each file's bytes read with open, read and close into a buffer made once.
size_t PlainRead(const std::vector<std::string>& paths, std::vector<char>& buffer)
{
    size_t total = 0;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0)
            return 0;
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += static_cast<size_t>(got);
        ::close(fd);
    }
    return total;
}

void BaselineRead(benchmark::State& state, const std::vector<std::string>& paths)
{
    std::vector<char> buffer(2u << 20, 1);
    for (auto _ : state)
        if (PlainRead(paths, buffer) == 0) {
            state.SkipWithError("the files were not read");
            return;
        }
}

// The floor of any reader: each file's bytes read and split once into lines and keyword = value entries (only those of
// the wanted sections, where some are named: the others are passed over to the next header).
void BaselineSplit(benchmark::State& state, const std::vector<std::string>& paths,
    std::initializer_list<std::string_view> wanted = {})
{
    std::vector<char> buffer(2u << 20, 1);
    std::vector<plainsplit::Entry> entries;
    entries.reserve(1u << 16);
    for (auto _ : state) {
        size_t total = 0;
        for (const std::string& path : paths) {
            const size_t lines = plainsplit::ReadAndSplit(path.c_str(), buffer, entries, wanted);
            if (lines == 0) {
                state.SkipWithError("the files were not read");
                return;
            }
            total += lines + entries.size();
        }
        benchmark::DoNotOptimize(total);
    }
}

// Empties the reader's cache, untimed: releasing the texts the last iteration read is no part of the next action.
void ForgetFiles(benchmark::State& state)
{
    state.PauseTiming();
    CEdsTextCache::Clear();
    state.ResumeTiming();
}

// What dropping the device of an EDS file on the canvas asks of the reader, as one user action.
size_t DropDevice(CEdsReader& reader, const CString& path)
{
    CEdsErrorScope scope;
    size_t total = 0;
    for (const char* keyword : { "ProdName", "VendCode", "ProdType", "ProdCode", "MajRev", "MinRev" })
        total += static_cast<size_t>(reader.GetDeviceValue(path, keyword).GetLength());
    total += static_cast<size_t>(reader.MakeIdentityKey(path).GetLength());
    total += static_cast<size_t>(reader.GetDefaultConnections(path));
    CString input, output;
    if (reader.GetConnectionEntryNames(path, "Poll", input, output))
        total += static_cast<size_t>(reader.GetIoEntrySize(path, input) + reader.GetIoEntrySize(path, output));
    return total;
}

void DropDevices(benchmark::State& state, const std::vector<std::string>& files)
{
    std::vector<CString> paths;
    for (const std::string& file : files)
        paths.emplace_back(file.c_str());
    CEdsReader reader;
    for (auto _ : state) {
        ForgetFiles(state);
        size_t total = 0;
        for (const CString& path : paths)
            total += DropDevice(reader, path);
        benchmark::DoNotOptimize(total);
    }
}

void BM_EdsDropSamples(benchmark::State& state) { DropDevices(state, SampleFiles()); }
void BM_EdsDropSamplesPlainRead(benchmark::State& state) { BaselineRead(state, SampleFiles()); }
void BM_EdsDropSamplesPlainSplit(benchmark::State& state) { BaselineSplit(state, SampleFiles()); }
void BM_EdsDropDeviceAtEnd(benchmark::State& state) { DropDevices(state, { DeviceAtEndFile() }); }
void BM_EdsDropDeviceAtEndPlainRead(benchmark::State& state) { BaselineRead(state, { DeviceAtEndFile() }); }
void BM_EdsDropDeviceAtEndPlainSplit(benchmark::State& state) { BaselineSplit(state, { DeviceAtEndFile() }); }
// A drop reads [Device] and [IO_Info] alone: [Params] is passed over to the next header, not split.
void BM_EdsDropDeviceAtEndSectionSplit(benchmark::State& state)
{
    BaselineSplit(state, { DeviceAtEndFile() }, { "[Device]", "[IO_Info]" });
}

// The parameter grid of a file, as one user action: each parameter's entry, its first fields, scaling and precision.
void ParameterGrid(benchmark::State& state, const std::string& file)
{
    const CString path = file.c_str();
    CEdsReader reader;
    for (auto _ : state) {
        ForgetFiles(state);
        CEdsErrorScope scope;
        size_t total = 0;
        for (int i = 1;; ++i) {
            CString keyword;
            keyword.Format("Param%d", i);
            const CString entry = reader.GetEntry(path, keyword);
            if (entry.IsEmpty())
                break;
            for (int j = 0; j < kTexts; ++j)
                total += static_cast<size_t>(reader.GetEntryField(path, keyword, j).GetLength());
            int multiplier = 0, divisor = 0, base = 0, offset = 0;
            reader.GetParamScaling(entry, multiplier, divisor, base, offset);
            total += static_cast<size_t>(multiplier + divisor + base + offset + reader.GetParamPrecision(entry));
        }
        benchmark::DoNotOptimize(total);
    }
}

void BM_EdsParameterGridSample(benchmark::State& state) { ParameterGrid(state, LargestSample()); }
void BM_EdsParameterGridSamplePlainRead(benchmark::State& state) { BaselineRead(state, { LargestSample() }); }
void BM_EdsParameterGridSamplePlainSplit(benchmark::State& state) { BaselineSplit(state, { LargestSample() }); }
void BM_EdsParameterGridLarge(benchmark::State& state) { ParameterGrid(state, ParamsFile()); }
void BM_EdsParameterGridLargePlainRead(benchmark::State& state) { BaselineRead(state, { ParamsFile() }); }
void BM_EdsParameterGridLargePlainSplit(benchmark::State& state) { BaselineSplit(state, { ParamsFile() }); }

} // namespace

// Each measured benchmark runs beside its baseline, so a change in the machine's load touches both alike.
BENCHMARK(BM_EdsDropSamples)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdsDropSamplesPlainRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdsDropSamplesPlainSplit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdsDropDeviceAtEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdsDropDeviceAtEndPlainRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdsDropDeviceAtEndPlainSplit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdsDropDeviceAtEndSectionSplit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdsParameterGridSample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdsParameterGridSamplePlainRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdsParameterGridSamplePlainSplit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdsParameterGridLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdsParameterGridLargePlainRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdsParameterGridLargePlainSplit)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
