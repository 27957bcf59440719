// Opening files by names in the wrong case must cost little more than by exact names: the case-insensitive lookup
// goes through cached folder listings.
#include "win/fileapi.h"
#include "win/hostfs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Both benchmarks run one open-and-close loop over a shared folder of small files and differ only
// in the spelling of the paths they pass. The folder is built on the first call of folder(), whose
// result is an argument to OpenAll, so the building is done before the timed loop starts. The two
// path lists are filled in step, so both runs visit the same files in the same order.
constexpr int kFiles = 5000;

// One folder of kFiles files for the whole run, removed at exit.
struct Folder {
    std::string host;
    std::vector<std::string> exact;
    std::vector<std::string> wrongCase;

    Folder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/veltrane-bench-XXXXXX";
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer, and pattern holds the real folder name afterwards.
        if (!mkdtemp(pattern.data()))
            std::abort();
        host = pattern;
        const std::string windows = win::hostfs::ToWindowsPath(host) + "\\";
        for (int i = 0; i < kFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Device%05d.eds", i);
            std::ofstream(host + "/" + name) << "[File]\r\n";
            exact.push_back(windows + name);
            // The case of every letter is flipped and the digits stay: file 42 is Device00042.eds
            // on disk and dEVICE00042.EDS in this list.
            std::snprintf(name, sizeof name, "dEVICE%05d.EDS", i);
            wrongCase.push_back(windows + name);
        }
    }

    ~Folder()
    {
        std::error_code ignored;
        // The error_code overload reports a failed removal through its argument instead of
        // throwing out of the destructor.
        std::filesystem::remove_all(host, ignored);
    }
};

const Folder& folder()
{
    static const Folder f;
    return f;
}

void OpenAll(benchmark::State& state, const std::vector<std::string>& names)
{
    for (auto _ : state) {
        for (const std::string& name : names) {
            const HANDLE file = CreateFile(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE) {
                state.SkipWithError("open failed");
                return;
            }
            CloseHandle(file);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
}

void BM_OpenExactCase(benchmark::State& state) { OpenAll(state, folder().exact); }
void BM_OpenWrongCase(benchmark::State& state) { OpenAll(state, folder().wrongCase); }

} // namespace

BENCHMARK(BM_OpenExactCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWrongCase)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
