// Opening the RTU IO Mapping dialog at its limits (8 special modules with 8 input and 8 output links of 16 words,
// each module's description of 300 CR entries, 8 enabled gateway stations with 100 links of 20 words) against
// building the same row texts from descriptions already in memory: reading each description once and filling the
// two lists must cost little beyond the texts themselves.
#include "afx/afx.h"

#include "rtu/IoMappingRows.h"
#include "rtu/RtuIoMappingDlg.h"
#include "win/win32.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kCrEntries = 300;
constexpr int kWords = 16;
constexpr int kFirstCode = 0x0B01;

// A program folder of its own with one description per module, dated back as installed files are.
class ProgramFolder {
public:
    ProgramFolder()
    {
        std::random_device device;
        folder_ = std::filesystem::temp_directory_path() / ("veltrane-bench-rtu-" + std::to_string(device()));
        const std::filesystem::path rcf = folder_ / "RTUCONF";
        std::filesystem::create_directories(rcf);
        setenv("VELTRANE_PROGRAM_DIR", folder_.c_str(), 1);
        for (int m = 0; m < CRtuConfig::kSpecialModules; ++m) {
            char name[32];
            std::snprintf(name, sizeof name, "%04X0000.RCF", kFirstCode + m);
            std::string text = "[DeviceInfo]\r\nCode=" + std::to_string(kFirstCode + m) + "\r\nName=BENCH-"
                + std::to_string(m + 1) + "\r\nInLinkCR=0x00\r\nInLinkLen=0\r\nOutLinkCR=0x00\r\nOutLinkLen=0\r\n"
                + "[CRInfo]\r\nCRNumber=" + std::to_string(kCrEntries) + "\r\n";
            for (int i = 0; i < kCrEntries; ++i)
                text += "C" + std::to_string(i) + "=Register" + std::to_string(i) + "|" + std::to_string(i) + "|RW\r\n";
            const std::filesystem::path path = rcf / name;
            std::ofstream(path, std::ios::binary) << text;
            std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        }
    }
    ~ProgramFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::filesystem::path folder_;
};

const ProgramFolder& Folder()
{
    static const ProgramFolder folder;
    return folder;
}

// The adapter at its limits.
void Fill(CRtuIoMappingDlg& dlg)
{
    dlg.m_nDiPoints = 255;
    dlg.m_nDoPoints = 255;
    dlg.m_bControlStatusWords = 1;
    dlg.m_nSpecialModules = CRtuConfig::kSpecialModules;
    for (int m = 0; m < CRtuConfig::kSpecialModules; ++m) {
        RtuModuleEntry& module = dlg.m_modules[m];
        module.nCode = kFirstCode + m;
        module.nInputLinks = module.nOutputLinks = RtuModuleEntry::kLinks;
        for (int k = 0; k < RtuModuleEntry::kLinks; ++k)
            module.links[k] = { 32 * k, kWords, 32 * k + kWords, kWords };
    }
    dlg.m_nMajorRevision = 2;
    dlg.m_gateway.SetDefaults();
    // 100 links: 13 on each of the first four stations, 12 on the others.
    for (int s = 0; s < 8; ++s) {
        CModbusGatewayStation& station = dlg.m_gateway.stations[s];
        station.bEnable = 1;
        station.nReadLinks = 6;
        station.nWriteLinks = s < 4 ? 7 : 6;
        for (int k = 0; k < CModbusGatewayStation::kLinks; ++k) {
            station.readLinks[k] = { 0x1000 * s + 0x20 * k, 20 };
            station.writeLinks[k] = { 0x1000 * s + 0x800 + 0x20 * k, 20 };
        }
    }
    dlg.m_gateway.nSpare = 8;
}

void Drain()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

void BM_IoMappingOpenAtLimits(benchmark::State& state)
{
    Folder();
    for (auto _ : state) {
        auto dlg = std::make_unique<CRtuIoMappingDlg>();
        Fill(*dlg);
        dlg->Create(CRtuIoMappingDlg::IDD);
        benchmark::DoNotOptimize(dlg->m_listInput.GetItemCount());
        state.PauseTiming();
        state.counters["rows"] = dlg->m_listInput.GetItemCount() + dlg->m_listOutput.GetItemCount();
        dlg->DestroyWindow();
        dlg.reset();
        Drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IoMappingOpenAtLimits)->Unit(benchmark::kMillisecond);

// The same row texts, W and B included, from the descriptions read beforehand.
void BM_IoMappingRowsFromMemory(benchmark::State& state)
{
    Folder();
    CRtuIoMappingDlg dlg;
    Fill(dlg);
    IoMappingSource source;
    source.nDiPoints = dlg.m_nDiPoints;
    source.nDoPoints = dlg.m_nDoPoints;
    source.nSpecialModules = dlg.m_nSpecialModules;
    source.bControlStatusWords = dlg.m_bControlStatusWords;
    source.pModules = dlg.m_modules;
    source.pGateway = &dlg.m_gateway;
    CRcfTables tables;
    for (int m = 0; m < CRtuConfig::kSpecialModules; ++m)
        tables.Get(kFirstCode + m);
    for (auto _ : state) {
        size_t texts = 0;
        for (const rcf::Side side : { rcf::Input, rcf::Output }) {
            const std::vector<IoMappingRow> rows = iomap::BuildRows(source, side, tables);
            for (size_t w = 0; w < rows.size(); ++w) {
                CString number;
                number.Format("%d", static_cast<int>(w));
                texts += number.GetLength();
                number.Format("%d", static_cast<int>(2 * w));
                texts += number.GetLength() + rows[w].strDescription.GetLength();
            }
        }
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_IoMappingRowsFromMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
