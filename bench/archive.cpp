// The archive against the raw file: 24 MB of mixed numbers and strings stored and loaded through CArchive, and the
// same bytes written and read in 4 KiB blocks through CFile.
#include "afx/Archive.h"
#include "afx/File.h"
#include "afx/MemFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kTargetBytes = 24u * 1024 * 1024;

struct Record {
    BYTE b;
    WORD w;
    int i;
    DWORD d;
    double x;
    float f;
    int text; // index into the strings
};

class Workload {
public:
    Workload()
    {
        std::mt19937 random(42);
        for (int k = 0; k < 64; ++k) {
            const size_t length = k == 63 ? 300 : random() % 48; // a long one takes the 3-byte length form
            std::string s(length, ' ');
            for (char& c : s)
                c = static_cast<char>('A' + random() % 26);
            strings_.emplace_back(s.c_str());
        }
        size_t bytes = 0;
        while (bytes < kTargetBytes) {
            Record r { static_cast<BYTE>(random()), static_cast<WORD>(random()), static_cast<int>(random()),
                static_cast<DWORD>(random()), random() / 7.0, static_cast<float>(random() % 1000) / 8.0f,
                static_cast<int>(random() % strings_.size()) };
            records_.push_back(r);
            const int length = strings_[r.text].GetLength();
            bytes += 1 + 2 + 4 + 4 + 8 + 4 + length + (length < 255 ? 1 : 3);
        }
        std::random_device device;
        folder_ = std::filesystem::temp_directory_path() / ("veltrane-bench-archive-" + std::to_string(device()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "bench.tzd").string();

        CMemFile memory(1024 * 1024);
        {
            CArchive ar(&memory, CArchive::store);
            Store(ar);
        }
        blob_.resize(memory.GetLength());
        memory.SeekToBegin();
        memory.Read(blob_.data(), static_cast<UINT>(blob_.size()));
    }
    ~Workload()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    void Store(CArchive& ar) const
    {
        for (const Record& r : records_)
            ar << r.b << r.w << r.i << r.d << r.x << r.f << strings_[r.text];
    }

    // Returns a sum of what was read, so nothing can be left out.
    double Load(CArchive& ar) const
    {
        double sum = 0;
        CString text;
        for (size_t n = 0; n < records_.size(); ++n) {
            Record r;
            ar >> r.b >> r.w >> r.i >> r.d >> r.x >> r.f >> text;
            sum += static_cast<double>(r.i) + r.b + r.w + r.d + r.x + r.f + text.GetLength();
        }
        return sum;
    }

    const std::string& path() const { return path_; }
    const std::vector<BYTE>& blob() const { return blob_; }

private:
    std::vector<Record> records_;
    std::vector<CString> strings_;
    std::vector<BYTE> blob_;
    std::filesystem::path folder_;
    std::string path_;
};

const Workload& TheWorkload()
{
    static const Workload workload;
    return workload;
}

void BM_ArchiveStoreLoad(benchmark::State& state)
{
    const Workload& work = TheWorkload();
    for (auto _ : state) {
        {
            CFile file(work.path().c_str(), CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&file, CArchive::store);
            work.Store(ar);
            ar.Close();
        }
        CFile file(work.path().c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        benchmark::DoNotOptimize(work.Load(ar));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(work.blob().size()) * 2);
}

void BM_RawBufferedWriteRead(benchmark::State& state)
{
    const Workload& work = TheWorkload();
    const std::vector<BYTE>& blob = work.blob();
    constexpr size_t kBlock = 4096;
    for (auto _ : state) {
        {
            CFile file(work.path().c_str(), CFile::modeCreate | CFile::modeWrite);
            for (size_t at = 0; at < blob.size(); at += kBlock)
                file.Write(blob.data() + at, static_cast<UINT>(std::min(kBlock, blob.size() - at)));
        }
        CFile file(work.path().c_str(), CFile::modeRead);
        BYTE block[kBlock];
        unsigned sum = 0;
        for (UINT n; (n = file.Read(block, kBlock)) > 0;)
            sum += block[0] + block[n - 1];
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(blob.size()) * 2);
}

} // namespace

BENCHMARK(BM_ArchiveStoreLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBufferedWriteRead)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
