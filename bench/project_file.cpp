// Saving and opening a project through the document's own File Save and File Open paths, against writing and reading
// the same bytes with plain POSIX calls, and the peak memory of opening the largest project.
//
// Four kinds of project at two sizes (5 and 20 networks, so growth can be seen to be linear):
// - "min": networks of default nodes only, the smallest file that many networks can make (about 1.2 MB a network);
// - "full": every node filled: identity texts, all 1024 stored parameter values with a text, and 16 modules of its
//   station configured with list entries, a parameter record and a description; every eighth node carries a serial
//   module with protocol groups (about 2.35 MB a network);
// - "stations": every eighth node a filled station of all 68 modules, each with its input and output lists,
//   parameter records with union choices and an I/O description, one of them a serial module with protocol groups;
//   the other nodes are new ones (about 2.3 MB a network);
// - "plant": the full kind's sizes, but as in a real plant no two stations and no two nodes' stored parameter values
//   are alike (their values, list entries and texts are the node's own), so the reader finds no block it read before.
// The plant is also opened 300 times in a row in one document, its first 50 opens against its last 50.
// The save follows an edit of every station: an unchanged station goes back as the bytes it was read from, which
// would leave its records' own path untimed.
// The save's disk flush is left out on both sides (the bench's document hands out files whose Flush does nothing):
// the bench measures the program's work, not the disk.
// CI's brief run makes every project of one network (under the names of 5 and 20).
#include "model/TessarinDoc.h"

#include "BriefRun.h"
#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
// The networks of the project a benchmark named after n networks works on.
int NetworksMade(int n) { return FullOrBrief(n, 1); }
constexpr int kFilledModules = 16; // of a station's 68, so that 20 filled networks make about 46.6 MB

// A file whose Flush leaves the data to the system, as the baselines do. It also counts the time its reads take, so
// that an open's figure shows how much of it is the system's copy of the file and how much the program's own work.
class CUnsyncedFile : public CFile {
public:
    void Flush() override { }
    UINT Read(void* lpBuf, UINT nCount) override
    {
        const auto start = std::chrono::steady_clock::now();
        const UINT got = CFile::Read(lpBuf, nCount);
        readSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return got;
    }
    static inline double readSeconds = 0; // of every file of the benchmark running
};

// The program's document, with files that skip the disk flush of a save.
class CBenchDoc : public CTessarinDoc {
public:
    CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) override
    {
        auto file = std::make_unique<CUnsyncedFile>();
        if (!file->Open(lpszFileName, nOpenFlags, pError))
            return nullptr;
        return file.release();
    }
    // A failure is the benchmark's to report, not a message box's.
    void ReportSaveLoadException(LPCTSTR, CException*, BOOL, UINT) override { failed = true; }
    bool failed = false;
};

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

// own as for FillStation below.
void FillSerial(CSerialModuleConfig& serial, int own = 0)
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
                    segment.data.assign(16, static_cast<BYTE>(0x5A + own));
            }
    }
}

// own: 0 for the full kind, where every station is the same; else a number of the node's own, which its station's
// values and texts carry (texts of about the full kind's lengths, so both kinds make files of about one size).
void FillStation(CRemoteIoStation& station, bool serial, int own)
{
    for (int m = 0; m < kFilledModules; ++m) {
        CIoModuleRecord& module = station.modules[m];
        std::snprintf(module.szName, sizeof module.szName, "Module %d", m);
        module.nConfigModuleId = 0x0800 + m;
        module.strText = "I/O module";
        if (own != 0) {
            module.nConfigInputLength = (own + m) % 8;
            module.strText.Format("I/O %06d", (own * kFilledModules + m) % 1000000);
        }
        for (int i = 0; i < 2; ++i) {
            module.inputList.AddTail(Entry(i + 10 * own));
            module.outputList.AddTail(Entry(i + 2 + 10 * own));
        }
        CModuleParamRecord record;
        record.strParamText = "Range";
        record.strInitial = "0";
        if (own != 0)
            record.strInitial.Format("%d", (own + m) % 10);
        for (int k = 0; k < 4; ++k)
            record.unionPairs[k] = { CString("1"), CString("Option") };
        if (own != 0)
            record.unionPairs[0].strValue.Format("%d", own % 10);
        module.params.AddTail(record);
        CModuleIoDescription& description = module.ioDescriptions.emplace_back();
        description.nFields[CModuleIoDescription::kInputCountField] = 4;
        description.nFields[CModuleIoDescription::kOutputCountField] = 4;
        for (int i = 0; i < 4; ++i) {
            description.inputs[i] = Entry(i + 10 * own);
            description.outputs[i] = Entry(i + 4 + 10 * own);
        }
        if (serial && m == 0) {
            module.nModuleId = CIoModuleRecord::kSerialModuleId;
            module.pSerial = std::make_unique<CSerialModuleConfig>();
            FillSerial(*module.pSerial, own);
        }
    }
}

// A module of a full station: its lists, parameters and description texts differ from module to module.
void FillFullModule(CIoModuleRecord& module, int m)
{
    std::snprintf(module.szName, sizeof module.szName, "ZR-%02d-16DI/16DO", m);
    module.nConfigModuleId = 0x0800 + m;
    module.nModuleId = 0x0800 + m;
    module.nConfigInputLength = 2;
    module.nConfigOutputLength = 2;
    module.strText.Format("Module %d of the rack", m);
    for (int i = 0; i < 8; ++i) {
        module.inputList.AddTail(Entry(m * 16 + i));
        module.outputList.AddTail(Entry(m * 16 + 8 + i));
    }
    for (int p = 0; p < 4; ++p) {
        CModuleParamRecord record;
        record.nParameterType = 2 + p;
        record.bMapping = p % 2;
        record.strParamText.Format("Parameter %d", p);
        record.strInitial = "0";
        for (int k = 0; k < 8; ++k) {
            record.unionPairs[k].strValue.Format("%d", k);
            record.unionPairs[k].strComment.Format("Choice %d", k);
        }
        module.params.AddTail(record);
    }
    CModuleIoDescription& description = module.ioDescriptions.emplace_back();
    description.nFields[CModuleIoDescription::kInputCountField] = 16;
    description.nFields[CModuleIoDescription::kOutputCountField] = 16;
    for (int i = 0; i < 16; ++i) {
        description.inputs[i] = Entry(m * 32 + i);
        description.outputs[i] = Entry(m * 32 + 16 + i);
    }
}

void FillFullStation(CRemoteIoStation& station)
{
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m)
        FillFullModule(station.modules[m], m);
    CIoModuleRecord& serial = station.modules[CRemoteIoStation::kModuleCount - 1];
    serial.nModuleId = CIoModuleRecord::kSerialModuleId;
    serial.pSerial = std::make_unique<CSerialModuleConfig>();
    FillSerial(*serial.pSerial);
}

enum class Kind { Min, Full, Stations, Plant };

// The node at k of network n.
void FillNode(CNodeConfig& node, int n, int k, Kind kind)
{
    if (kind == Kind::Stations && k % 8 != 0)
        return;
    // The plant's number of the node: 1 and up, one of its own in the project.
    const int own = kind == Kind::Plant ? n * CNetworkConfig::kNodeCount + k + 1 : 0;
    node.m_strName.Format("Device at %d", k);
    node.m_strIcon.Format("%d", 1000 + k);
    node.m_nProductCode = CNodeConfig::kProductRemoteIoAdapter;
    node.m_bInScanList = 1;
    for (int i = 0; i < CNodeConfig::kStoredParamCount; ++i) {
        node.m_params[i].m_nValue = i + 7 * own;
        node.m_params[i].m_strText.Format("%07d mA", 1000000 + i + 1024 * own);
    }
    if (kind == Kind::Stations)
        FillFullStation(node.m_station);
    else
        FillStation(node.m_station, k % 8 == 0, own);
}

// Writes a project of nNetworks networks of the kind through the document's own save.
void MakeProject(const std::string& path, int nNetworks, Kind kind)
{
    CBenchDoc doc;
    for (int n = 0; n < nNetworks; ++n) {
        auto* network = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(network);
        network->m_strName.Format("Network %d", n);
        for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
            network->m_canvasOrder[k] = static_cast<BYTE>(k);
            if (kind != Kind::Min)
                FillNode(network->m_nodes[k], n, k, kind);
        }
        doc.m_networks.push_back(network);
    }
    g_selectedNetwork = 0;
    if (!doc.OnSaveDocument(path.c_str()) || doc.failed)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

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

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The eight project files, made once for the run (only their paths are kept, so no bytes stay resident).
class Workload {
public:
    Workload()
    {
        std::random_device device;
        // In memory where the system offers it, so the disk's write-back (shared with whatever else runs) does not
        // time one side more than the other; both sides still go through the file system.
        std::error_code ec;
        const std::filesystem::path shm("/dev/shm");
        const bool inMemory
            = std::filesystem::is_directory(shm, ec) && std::filesystem::space(shm, ec).available > (1ull << 30);
        const std::filesystem::path base = inMemory ? shm : std::filesystem::temp_directory_path();
        folder_ = base / ("veltrane-bench-project-" + std::to_string(device()));
        std::filesystem::create_directories(folder_);
        for (const Kind kind : { Kind::Min, Kind::Full, Kind::Stations, Kind::Plant })
            for (const int n : { 5, 20 }) {
                const std::string path = (folder_ / Name(kind, n)).string();
                MakeProject(path, NetworksMade(n), kind);
                paths_[{ kind, n }] = path;
            }
        malloc_trim(0); // so the projects loaded next show in the resident size rather than reusing freed pages
    }
    ~Workload()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    static std::string Name(Kind kind, int n)
    {
        const char* const names[] = { "min", "full", "stations", "plant" };
        return names[static_cast<int>(kind)] + std::to_string(n) + ".tzd";
    }

    const std::string& Path(Kind kind, int n) const { return paths_.at({ kind, n }); }
    std::string Copy(Kind kind, int n) const { return (folder_ / ("copy-" + Name(kind, n))).string(); }
    std::string Temporary() const { return (folder_ / "~copy.tmp").string(); }

private:
    std::filesystem::path folder_;
    std::map<std::pair<Kind, int>, std::string> paths_;
};

const Workload& TheWorkload()
{
    static const Workload workload;
    return workload;
}

// Arguments: kind (0 min, 1 full, 2 stations, 3 plant), networks. Each workload is a benchmark of its own name
// (BM_ProjectSaveFull20), as the ratio checker reads names without their arguments.
Kind KindOf(const benchmark::State& state) { return static_cast<Kind>(state.range(0)); }
int Networks(const benchmark::State& state) { return static_cast<int>(state.range(1)); }

// File > Open of the filled 20-network project into an empty document: its peak resident size over what the
// process held before.
void BM_ProjectOpenPeakMemory(benchmark::State& state)
{
    const Workload& work = TheWorkload();
    double peak = 0;
    double kept = 0;
    for (auto _ : state) {
        auto doc = std::make_unique<CBenchDoc>();
        malloc_trim(0); // pages a repetition before freed would hide this open's
        const double before = ResidentBytes();
        if (!ResetPeakResident()) {
            state.SkipWithError("the peak resident size cannot be reset here");
            return;
        }
        if (!doc->OnOpenDocument(work.Path(Kind::Full, 20).c_str()) || doc->failed) {
            state.SkipWithError("the project did not open");
            return;
        }
        peak = PeakResidentBytes() - before;
        kept = ResidentBytes() - before;
    }
    state.counters["open_peak_MiB"] = peak / kMiB;
    state.counters["open_resident_MiB"] = kept / kMiB;
}
BENCHMARK(BM_ProjectOpenPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every station of the document as after an edit: its modules are records, no longer the bytes they were read from,
// which an unchanged station's save would copy back whole.
void EditEveryStation(CTessarinDoc& doc)
{
    for (CNetworkConfig* network : doc.m_networks)
        for (CNodeConfig& node : network->m_nodes)
            node.m_station.modules.ForEachStored([](CIoModuleRecord&) { });
}

// Over a project opened and with every station edited, so that the station records go down through their lists.
void BM_ProjectSave(benchmark::State& state)
{
    const Workload& work = TheWorkload();
    const std::string& path = work.Path(KindOf(state), Networks(state));
    const std::string copy = work.Copy(KindOf(state), Networks(state));
    CBenchDoc doc;
    if (!doc.OnOpenDocument(path.c_str()) || doc.failed) {
        state.SkipWithError("the project did not open");
        return;
    }
    EditEveryStation(doc);
    for (auto _ : state)
        if (!doc.OnSaveDocument(copy.c_str()) || doc.failed) {
            state.SkipWithError("the project was not saved");
            return;
        }
    if (FileBytes(copy) != FileBytes(path))
        state.SkipWithError("the saved project differs from the one opened");
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * std::filesystem::file_size(path));
}

// Over an open project of the same size, as File > Open does. read_ms is the time an open spends in its file's reads
// (the system's copy of the bytes, the work its baseline times), and own_ms the rest.
void BM_ProjectOpen(benchmark::State& state)
{
    const Workload& work = TheWorkload();
    const std::string& path = work.Path(KindOf(state), Networks(state));
    CBenchDoc doc;
    CUnsyncedFile::readSeconds = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (!doc.OnOpenDocument(path.c_str()) || doc.failed) {
            state.SkipWithError("the project did not open");
            return;
        }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double opens = static_cast<double>(state.iterations());
    state.counters["read_ms"] = CUnsyncedFile::readSeconds * 1e3 / opens;
    state.counters["own_ms"] = (took.count() - CUnsyncedFile::readSeconds) * 1e3 / opens;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * std::filesystem::file_size(path));
}

// Many opens of the plant in one process, one after another into one document: the first kTimedOpens and the last
// kTimedOpens of kOpensInARow, each side timed alone, so that an open that leaves the allocator worse off for those
// after it shows in the last. One row of opens gives both figures: whichever side runs first runs it and leaves the
// other side's figure for that side's next run.
constexpr int kOpensInARow = 300;
constexpr int kTimedOpens = 50;

// The seconds of the first and the last kTimedOpens opens of one row; false where an open failed.
bool TimeOpensInARow(const std::string& path, double (&seconds)[2])
{
    seconds[0] = seconds[1] = 0;
    CBenchDoc doc;
    for (int i = 0; i < kOpensInARow; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!doc.OnOpenDocument(path.c_str()) || doc.failed)
            return false;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (i < kTimedOpens)
            seconds[0] += took.count();
        else if (i >= kOpensInARow - kTimedOpens)
            seconds[1] += took.count();
    }
    return true;
}

// side 0: the first opens of a row, 1: the last.
template <int side>
void BM_ProjectOpensInARow(benchmark::State& state)
{
    static std::optional<double> left[2]; // a figure of a row the other side ran
    const std::string& path = TheWorkload().Path(Kind::Plant, 20);
    for (auto _ : state) {
        double seconds[2];
        if (left[side]) {
            seconds[side] = *std::exchange(left[side], std::nullopt);
        } else {
            if (!TimeOpensInARow(path, seconds)) {
                state.SkipWithError("the project did not open");
                return;
            }
            left[1 - side] = seconds[1 - side];
        }
        state.SetIterationTime(seconds[side]);
    }
}
BENCHMARK(BM_ProjectOpensInARow<0>)
    ->Name("BM_ProjectOpen300First50")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectOpensInARow<1>)
    ->Name("BM_ProjectOpen300Last50")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The physical floor of a save: the same bytes written with one write() to a new file that then replaces the
// target, as the document's save does.
void BM_ProjectBaselineWrite(benchmark::State& state)
{
    const Workload& work = TheWorkload();
    const std::vector<char> bytes = FileBytes(work.Path(KindOf(state), Networks(state)));
    const std::string copy = work.Copy(KindOf(state), Networks(state));
    const std::string temporary = work.Temporary();
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        if (fd < 0 || ::close(fd) != 0 || !written || std::rename(temporary.c_str(), copy.c_str()) != 0) {
            state.SkipWithError("the bytes were not written");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// The file's bytes read with one read() into memory of their size made beforehand (so the figure does not depend on
// how the system hands out fresh pages), into each of the given number of buffers in turn.
void ReadIntoBuffers(benchmark::State& state, int nBuffers)
{
    const Workload& work = TheWorkload();
    const std::string& path = work.Path(KindOf(state), Networks(state));
    const size_t size = std::filesystem::file_size(path);
    std::vector<std::vector<char>> buffers(static_cast<size_t>(nBuffers), std::vector<char>(size, 1));
    size_t turn = 0;
    for (auto _ : state) {
        std::vector<char>& buffer = buffers[turn++ % buffers.size()];
        const int fd = ::open(path.c_str(), O_RDONLY);
        const bool read = fd >= 0 && ::read(fd, buffer.data(), size) == static_cast<ssize_t>(size);
        if (fd < 0 || ::close(fd) != 0 || !read) {
            state.SkipWithError("the bytes were not read");
            return;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

// The physical floor of reading a file: into the same memory every time.
void BM_ProjectBaselineRead(benchmark::State& state) { ReadIntoBuffers(state, 1); }

// The floor of an open that keeps the project it replaces until the new one is read whole (a damaged file leaves
// the open project untouched): each read goes into memory other than the last read's, as each open reads beside
// the project the one before it left.
void BM_ProjectBaselineReadBeside(benchmark::State& state) { ReadIntoBuffers(state, 2); }

// Each measured benchmark runs beside its baseline, so a change in the machine's load touches both alike.
void RegisterWorkloads()
{
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        { "BM_ProjectSave", BM_ProjectSave },
        { "BM_ProjectBaselineWrite", BM_ProjectBaselineWrite },
        { "BM_ProjectOpen", BM_ProjectOpen },
        { "BM_ProjectBaselineRead", BM_ProjectBaselineRead },
        { "BM_ProjectBaselineReadBeside", BM_ProjectBaselineReadBeside },
    };
    const char* const kinds[] = { "Min", "Full", "Stations", "Plant" };
    for (const int kind : { 0, 1, 2, 3 })
        for (const int n : { 5, 20 })
            for (const auto& [name, fn] : benchmarks)
                benchmark::RegisterBenchmark((name + std::string(kinds[kind]) + std::to_string(n)).c_str(), fn)
                    ->Args({ kind, n })
                    ->Unit(benchmark::kMillisecond);
}

const bool kRegistered = (RegisterWorkloads(), true);

} // namespace

BENCHMARK_MAIN();
