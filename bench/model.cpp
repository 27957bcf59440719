// Costs of the project records: the size and resident footprint of a default network, and building one against
// zero-filling as many bytes.
#include "model/TessarinDoc.h"

#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr int kFootprintNetworks = 16;

// Registered first, so the heap has not yet kept pages of freed networks that would hide new ones.
void BM_DefaultNetworkFootprint(benchmark::State& state)
{
    const double size = sizeof(CNetworkConfig);
    double perNetwork = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CNetworkConfig>> networks;
        const double before = ResidentBytes();
        for (int i = 0; i < kFootprintNetworks; ++i) {
            networks.emplace_back(new CNetworkConfig);
            CTessarinDoc::InitNetworkDefaults(networks.back().get());
        }
        perNetwork = (ResidentBytes() - before) / kFootprintNetworks;
        benchmark::DoNotOptimize(networks.data());
    }
    state.counters["sizeof_network_bytes"] = size;
    state.counters["resident_per_network_bytes"] = perNetwork;
    state.counters["resident_per_sizeof"] = perNetwork / size;
    state.counters["violations_size_over_9MB"] = size >= 9.0 * 1024 * 1024 ? 1 : 0;
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's shadow memory adds an eighth to every page, so only plain builds judge this.
    state.counters["violations_resident_over_1_1"] = perNetwork > 1.1 * size ? 1 : 0;
#endif
}
BENCHMARK(BM_DefaultNetworkFootprint)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NetworkNewDefaultsDelete(benchmark::State& state)
{
    for (auto _ : state) {
        auto* network = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(network);
        benchmark::DoNotOptimize(network);
        delete network;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sizeof(CNetworkConfig)));
}
BENCHMARK(BM_NetworkNewDefaultsDelete)->Unit(benchmark::kMicrosecond);

// The baseline: the least that building a network of this size can cost.
void BM_ZeroFillNetworkSize(benchmark::State& state)
{
    std::vector<unsigned char> buffer(sizeof(CNetworkConfig), 1);
    for (auto _ : state) {
        std::memset(buffer.data(), 0, buffer.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_ZeroFillNetworkSize)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
