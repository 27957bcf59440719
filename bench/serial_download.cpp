// The serial module's download of a protocol port with the largest group image it takes (25,000 bytes): the request
// list built and its dump written through the editor's function, against writing the same dump bytes with one plain
// file write.
#include "remoteio/RemoteIoConfigDlg.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kIndex = 2; // rack 0, slot 2
constexpr size_t kGroupBytes = 25000;

// A program folder of its own, with the temp folder the dump goes to.
class BenchFolder {
public:
    BenchFolder()
    {
        std::random_device device;
        root_ = fs::temp_directory_path() / ("veltrane-bench-serial-" + std::to_string(device()));
        fs::create_directories(root_ / "program" / "temp");
        setenv("VELTRANE_PROGRAM_DIR", (root_ / "program").c_str(), 1);
        setenv("VELTRANE_HOME", (root_ / "home").c_str(), 1);
        dump_ = (root_ / "program" / "temp" / ("SCM" + std::to_string(kIndex) + ".txt")).string();
        baseline_ = (root_ / "program" / "temp" / "baseline.txt").string();
    }
    ~BenchFolder()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const std::string& Dump() const { return dump_; }
    const std::string& Baseline() const { return baseline_; }

private:
    fs::path root_;
    std::string dump_;
    std::string baseline_;
};

const BenchFolder& Folder()
{
    static const BenchFolder folder;
    return folder;
}

// An editor whose station holds the serial module with COM2 in protocol mode, its one group's image (without the
// length field) exactly kGroupBytes long, made of full packets of one segment.
std::unique_ptr<CRemoteIoConfigDlg> SerialEditor()
{
    auto dlg = std::make_unique<CRemoteIoConfigDlg>();
    dlg->m_station.racks[0].nRackId = 0;
    CIoModuleRecord& module = dlg->m_station.modules[kIndex];
    module.nModuleId = module.nConfigModuleId = CIoModuleRecord::kSerialModuleId;
    module.pSerial = std::make_unique<CSerialModuleConfig>();
    CSerialModuleConfig& config = *module.pSerial;
    config.nCom1Mode = CSerialModuleConfig::ModeModbus;
    config.nCom2Mode = CSerialModuleConfig::ModeProtocol;
    config.com2Sequence.entries = { { 1, 0 } };
    CProtocolGroup group;
    group.wId = 1;
    group.strName = "G";
    size_t rest = kGroupBytes - (32 + 4) - (2 + 32 + 8);
    int n = 0;
    while (rest > 0) {
        const size_t packet = rest >= 256 + 40 ? 256 : rest;
        CProtocolPacket tx;
        tx.strName = "P";
        std::vector<BYTE> data(packet - 40);
        for (BYTE& b : data)
            b = static_cast<BYTE>(n++ * 37);
        tx.segments.push_back({ 1, 2, data });
        group.txPackets.push_back(tx);
        rest -= packet;
    }
    config.groups.groups = { group };
    return dlg;
}

void BM_SerialDownloadListAndDump(benchmark::State& state)
{
    Folder();
    const std::unique_ptr<CRemoteIoConfigDlg> dlg = SerialEditor();
    for (auto _ : state) {
        if (!dlg->BuildSerialModuleDownload(kIndex)) {
            state.SkipWithError("the download list was refused");
            break;
        }
        benchmark::DoNotOptimize(dlg->m_serial.requests.size());
    }
    state.counters["items"] = static_cast<double>(dlg->m_serial.requests.size());
    state.counters["bytes"] = static_cast<double>(fs::file_size(Folder().Dump()));
}

// The same dump bytes written with one file write.
void BM_SerialDownloadPlainWrite(benchmark::State& state)
{
    // The program folder first, whichever of the two runs first: the editor writes its dump there.
    Folder();
    const std::unique_ptr<CRemoteIoConfigDlg> dlg = SerialEditor();
    if (!dlg->BuildSerialModuleDownload(kIndex)) {
        state.SkipWithError("the download list was refused");
        return;
    }
    std::string bytes;
    {
        std::ifstream in(Folder().Dump(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (auto _ : state) {
        std::ofstream out(Folder().Baseline(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

} // namespace

BENCHMARK(BM_SerialDownloadListAndDump)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerialDownloadPlainWrite)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
