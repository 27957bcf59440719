// Saving and opening a large project against writing and reading as many bytes as one buffered stream, and the peak
// memory of opening a project over an open one of the same size (both are alive until the loaded one takes over).
//
// The project: 16 networks; in each, 8 adapter nodes with full stations (68 configured modules with 4 + 4 list
// entries, 2 parameter records and one description of 16 + 16 entries; 4 of them serial modules of 8 groups with
// 4 packets of 4 segments of 16 bytes) and 56 default nodes with 1024 parameter texts each.
#include "model/TessarinDoc.h"

#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kNetworks = 16;
constexpr int kAdapterNodes = 8;
constexpr int kSerialModules = 4;

CModuleListEntry Entry(int n)
{
    CModuleListEntry entry;
    entry.nKind = n % 2;
    entry.nWordOffset = n;
    entry.nBitNumber = n % 16;
    entry.nSize = 16;
    entry.strText.Format("Channel %d", n);
    return entry;
}

void FillSerial(CSerialModuleConfig& serial)
{
    serial.strModuleName = "ZR40SCM-3C";
    serial.nCom2Mode = CSerialModuleConfig::ModeProtocol;
    serial.groups.groups.resize(8);
    for (CProtocolGroup& group : serial.groups.groups) {
        group.strName = "Group";
        group.commands.resize(4);
        group.txPackets.resize(2);
        group.rxPackets.resize(2);
        for (auto* packets : { &group.txPackets, &group.rxPackets })
            for (CProtocolPacket& packet : *packets) {
                packet.strName = "Packet";
                packet.segments.resize(4);
                for (CPacketSegment& segment : packet.segments)
                    segment.data.assign(16, 0x5A);
            }
    }
}

void FillAdapterNode(CNodeConfig& node)
{
    node.m_nProductCode = CNodeConfig::kProductRemoteIoAdapter;
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m) {
        CIoModuleRecord& module = node.m_station.modules[m];
        std::snprintf(module.szName, sizeof module.szName, "Module %d", m);
        module.nConfigModuleId = 0x0800 + m;
        module.strText = "I/O module";
        for (int i = 0; i < 4; ++i) {
            module.inputList.AddTail(Entry(i));
            module.outputList.AddTail(Entry(i + 4));
        }
        for (int p = 0; p < 2; ++p) {
            CModuleParamRecord record;
            record.strParamText = "Range";
            record.strInitial = "0";
            for (int k = 0; k < 4; ++k)
                record.unionPairs[k] = { CString("1"), CString("Option") };
            module.params.AddTail(record);
        }
        CModuleIoDescription& description = module.ioDescriptions.emplace_back();
        description.nFields[CModuleIoDescription::kInputCountField] = 16;
        description.nFields[CModuleIoDescription::kOutputCountField] = 16;
        for (int i = 0; i < 16; ++i) {
            description.inputs[i] = Entry(i);
            description.outputs[i] = Entry(i + 16);
        }
        if (m < kSerialModules) {
            module.nModuleId = CIoModuleRecord::kSerialModuleId;
            module.pSerial = std::make_unique<CSerialModuleConfig>();
            FillSerial(*module.pSerial);
        }
    }
}

void FillProject(CTessarinDoc& doc)
{
    for (int n = 0; n < kNetworks; ++n) {
        auto* network = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(network);
        network->m_strName.Format("Network %d", n);
        for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
            CNodeConfig& node = network->m_nodes[k];
            network->m_canvasOrder[k] = static_cast<BYTE>(k);
            if (k < kAdapterNodes) {
                FillAdapterNode(node);
                continue;
            }
            for (int i = 0; i < CNodeConfig::kStoredParamCount; ++i)
                node.m_params[i].m_strText.Format("P%d", 1000 + i);
        }
        doc.m_networks.push_back(network);
    }
    g_selectedNetwork = 0;
}

// The peak resident size since the last reset; -1 where the system cannot reset it.
double PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) * 1024.0;
    return -1;
}

bool ResetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

// The saved project and its bytes, made once for the run.
class Workload {
public:
    Workload()
    {
        std::random_device device;
        folder_ = std::filesystem::temp_directory_path() / ("veltrane-bench-project-" + std::to_string(device()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "project.tzd").string();
        copy_ = (folder_ / "stream.bin").string();
        CTessarinDoc doc;
        FillProject(doc);
        Save(doc, path_);
        std::ifstream in(path_, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        doc.DeleteAllNetworks();
        malloc_trim(0); // so the project loaded next shows in the resident size rather than reusing freed pages
    }
    ~Workload()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static void Save(CTessarinDoc& doc, const std::string& path)
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        doc.Serialize(ar);
        ar.Close();
    }
    static void Load(CTessarinDoc& doc, const std::string& path)
    {
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        doc.Serialize(ar);
        ar.Close();
    }

    const std::string& path() const { return path_; }
    const std::string& copy() const { return copy_; }
    const std::vector<char>& bytes() const { return bytes_; }

private:
    std::filesystem::path folder_;
    std::string path_;
    std::string copy_;
    std::vector<char> bytes_;
};

const Workload& TheWorkload()
{
    static const Workload workload;
    return workload;
}

// First, while the heap holds no freed project that could hide the new one's pages.
void BM_ProjectOpenPeakMemory(benchmark::State& state)
{
    const Workload& work = TheWorkload();
    double ratio = 0;
    for (auto _ : state) {
        auto doc = std::make_unique<CTessarinDoc>();
        const double before = ResidentBytes();
        Workload::Load(*doc, work.path());
        const double one = ResidentBytes() - before;
        if (!ResetPeakResident()) {
            state.SkipWithError("the peak resident size cannot be reset here");
            return;
        }
        Workload::Load(*doc, work.path());
        ratio = (PeakResidentBytes() - before) / one;
        state.counters["project_resident_bytes"] = one;
    }
    state.counters["peak_per_project"] = ratio;
    state.counters["violations_peak_over_2_3"] = ratio > 2.3 ? 1 : 0;
}
BENCHMARK(BM_ProjectOpenPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ProjectSave(benchmark::State& state)
{
    const Workload& work = TheWorkload();
    CTessarinDoc doc;
    Workload::Load(doc, work.path());
    for (auto _ : state)
        Workload::Save(doc, work.copy());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(work.bytes().size()));
}
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond);

// Over an open project of the same size, as File > Open does.
void BM_ProjectOpen(benchmark::State& state)
{
    const Workload& work = TheWorkload();
    CTessarinDoc doc;
    Workload::Load(doc, work.path());
    for (auto _ : state)
        Workload::Load(doc, work.path());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(work.bytes().size()));
}
BENCHMARK(BM_ProjectOpen)->Unit(benchmark::kMillisecond);

void BM_ProjectBaselineWrite(benchmark::State& state)
{
    const Workload& work = TheWorkload();
    const std::vector<char>& bytes = work.bytes();
    for (auto _ : state) {
        CFile file(work.copy().c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        ar.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ProjectBaselineWrite)->Unit(benchmark::kMillisecond);

void BM_ProjectBaselineRead(benchmark::State& state)
{
    const Workload& work = TheWorkload();
    std::vector<char> buffer(work.bytes().size());
    for (auto _ : state) {
        CFile file(work.path().c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        benchmark::DoNotOptimize(ar.Read(buffer.data(), static_cast<UINT>(buffer.size())));
        ar.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_ProjectBaselineRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
