// The EDS reader on generated 1 MB files, against reading the same file once with a plain buffered read:
// a [Device] value at the end of the file, and the parameter grid's loop over [Params] and [EnumPar].
#include "devices/EdsReader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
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

size_t PlainRead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(64 * 1024);
    size_t total = 0;
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
        total += static_cast<size_t>(in.gcount());
    return total;
}

void BM_EdsDeviceValueAtEnd(benchmark::State& state)
{
    const CString path = DeviceAtEndFile().c_str();
    CEdsReader reader;
    for (auto _ : state) {
        const CString value = reader.GetDeviceValue(path, "MinRev");
        benchmark::DoNotOptimize(value.GetLength());
    }
}

void BM_EdsDevicePlainRead(benchmark::State& state)
{
    const std::string& path = DeviceAtEndFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainRead(path));
}

void BM_EdsParameterGridLoop(benchmark::State& state)
{
    const CString path = ParamsFile().c_str();
    std::vector<CString> entries;
    for (int i = 1; i <= kParams; ++i) {
        std::string text = ParamEntry(i);
        entries.emplace_back(text.substr(text.find('=') + 1).c_str());
    }
    CEdsReader reader;
    for (auto _ : state) {
        size_t total = 0;
        for (int i = 1; i <= kParams; ++i) {
            CString keyword;
            keyword.Format("Param%d", i);
            for (int j = 0; j < kTexts; ++j)
                total += static_cast<size_t>(reader.GetEntryField(path, keyword, j).GetLength());
        }
        for (const CString& entry : entries) {
            int multiplier = 0, divisor = 0, base = 0, offset = 0;
            reader.GetParamScaling(entry, multiplier, divisor, base, offset);
            total += static_cast<size_t>(multiplier + divisor + base + offset + reader.GetParamPrecision(entry));
        }
        benchmark::DoNotOptimize(total);
    }
}

void BM_EdsParamsPlainRead(benchmark::State& state)
{
    const std::string& path = ParamsFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainRead(path));
}

} // namespace

BENCHMARK(BM_EdsDeviceValueAtEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdsDevicePlainRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdsParameterGridLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EdsParamsPlainRead)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
