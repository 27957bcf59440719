// Profile look-ups: 10,000 reads of a 1,000-key file through the cache against the same reads parsing the file
// each time, and against their floor: a status of the file and a look-up in a standard hash map for each.
#include "win/profile.h"

#include "BriefRun.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kKeys = 1000;
const int kLookups = FullOrBrief(10000, 100); // 100 in CI's brief run

std::string KeyName(int i) { return "Key" + std::to_string(i); }

// A 1,000-key file, dated an hour back as a configuration file usually is (a file written within the last
// seconds is reread on every call, since its time stamp cannot yet tell a rewrite apart).
class ProfileFile {
public:
    ProfileFile()
    {
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() / ("veltrane-bench-profile-" + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "bench.ini").string();
        std::ofstream out(path_, std::ios::binary);
        out << "; benchmark profile\r\n[Other]\r\nA=1\r\n[Bench]\r\n";
        for (int i = 0; i < kKeys; ++i)
            out << KeyName(i) << " = Value number " << i << "\r\n";
        out.close();
        std::filesystem::last_write_time(path_, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        for (int i = 0; i < kLookups; ++i)
            keys_.push_back(KeyName((i * 7919) % kKeys));
    }
    ~ProfileFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& path() const { return path_; }
    const std::vector<std::string>& keys() const { return keys_; }

private:
    std::filesystem::path folder_;
    std::string path_;
    std::vector<std::string> keys_;
};

void Lookups(benchmark::State& state, bool cached)
{
    const ProfileFile file;
    win::SetProfileCacheEnabledForTesting(cached);
    char buffer[64];
    for (auto _ : state) {
        for (const std::string& key : file.keys()) {
            const DWORD n = GetPrivateProfileString("Bench", key.c_str(), "", buffer, sizeof buffer, file.path().c_str());
            benchmark::DoNotOptimize(n);
        }
    }
    win::SetProfileCacheEnabledForTesting(true);
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_ProfileLookupCached(benchmark::State& state) { Lookups(state, true); }
void BM_ProfileParseUncached(benchmark::State& state) { Lookups(state, false); }

// The floor of a cached look-up: the file's status asked of the system (has it changed?) and the key found in a hash
// map of the file's values, with the standard library. The keys are matched as they are spelled, which is cheaper
// than the profile's matching without regard to case.
void BM_ProfileBaselineStatAndFind(benchmark::State& state)
{
    const ProfileFile file;
    std::unordered_map<std::string, std::string> values;
    for (int i = 0; i < kKeys; ++i)
        values.emplace(KeyName(i), "Value number " + std::to_string(i));
    char buffer[64];
    for (auto _ : state) {
        for (const std::string& key : file.keys()) {
            struct stat status {};
            const auto it = values.find(key);
            if (::stat(file.path().c_str(), &status) != 0 || it == values.end()) {
                state.SkipWithError("the file or the key was not found");
                return;
            }
            const size_t n = std::min(it->second.size(), sizeof buffer - 1);
            std::memcpy(buffer, it->second.data(), n);
            buffer[n] = '\0';
            benchmark::DoNotOptimize(buffer);
            benchmark::DoNotOptimize(status.st_mtim);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

} // namespace

BENCHMARK(BM_ProfileLookupCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileParseUncached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileBaselineStatAndFind)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
