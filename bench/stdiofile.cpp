// Reading a 1 MB description file line by line: CStdioFile::ReadString in text mode against std::getline.
#include "afx/StdioFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Writes a temporary description file of about 1 MB and times two ways of reading it line by line.
// The file is created on the first call of TheFile, ahead of the timed loops, and shared by both
// benchmarks until program exit removes its folder. Each iteration opens the file afresh and adds
// up the line lengths, so the opening is part of both times.
class DescriptionFile {
public:
    DescriptionFile()
    {
        std::random_device device;
        folder_ = std::filesystem::temp_directory_path() / ("veltrane-bench-stdio-" + std::to_string(device()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "bench.eds").string();
        std::ofstream out(path_, std::ios::binary);
        out << "$ Electronic data sheet written for the benchmark\r\n\r\n[File]\r\n"
               "    DescText = \"Benchmark device\";\r\n    CreateDate = 01-15-2024;\r\n\r\n[Params]\r\n";
        // Counts the parameter entries but not the header, and the loop ends after the entry that
        // reaches 1,048,576, so the file comes out slightly larger.
        size_t written = 0;
        for (int i = 1; written < 1024 * 1024; ++i) {
            // Each entry spans two lines. The remainders keep the numbers in range: i = 1300 gives
            // 20 in the path and 300 near the end.
            const std::string line = "    Param" + std::to_string(i) + " =\r\n        0, 6, \"20 01 24 01 30 "
                + std::to_string(i % 256) + "\", 0x0000, 0xC7, 2, \"Parameter number " + std::to_string(i)
                + "\", \"ms\", \"Help text of the parameter\", 0, 65535, " + std::to_string(i % 1000)
                + ", 1, 1, 1, 0, , , , 0; $ comment\r\n";
            out << line;
            written += line.size();
        }
    }
    ~DescriptionFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::string path_;
};

const DescriptionFile& TheFile()
{
    static const DescriptionFile file;
    return file;
}

void BM_StdioReadString(benchmark::State& state)
{
    const std::string& path = TheFile().path();
    for (auto _ : state) {
        CStdioFile file(path.c_str(), CFile::modeRead | CFile::shareDenyWrite | CFile::typeText);
        CString line;
        size_t total = 0;
        // ReadString returns FALSE at the end of the file; an empty line still returns TRUE with
        // length 0, so the blank header lines do not stop the loop.
        while (file.ReadString(line))
            total += static_cast<size_t>(line.GetLength());
        benchmark::DoNotOptimize(total);
    }
}

void BM_StdGetline(benchmark::State& state)
{
    const std::string& path = TheFile().path();
    for (auto _ : state) {
        std::ifstream in(path);
        std::string line;
        size_t total = 0;
        // getline drops the "\n", but the "\r" stays where the platform's text mode does not
        // translate it, so this total may differ from the other benchmark's.
        while (std::getline(in, line))
            total += line.size();
        benchmark::DoNotOptimize(total);
    }
}

} // namespace

BENCHMARK(BM_StdioReadString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdGetline)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
