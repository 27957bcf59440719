// The archive against the raw file: 24 MB of mixed numbers and strings stored and loaded through CArchive with the
// 1 MiB buffer documents use, and the same bytes written and read with one plain POSIX call each.
#include "afx/Archive.h"
#include "afx/File.h"
#include "afx/MemFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// Compared with the encoded size of the records, not with sizeof(Record). The loop stops after the
// record that reaches it, so the data runs past it by less than one record.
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
        // The fixed seed gives the same records on every run, and the braces of the Record
        // initializer below fix the order in which its fields draw their numbers.
        std::mt19937 random(42);
        for (int k = 0; k < 64; ++k) {
            // Lengths run from 0 to 47 apart from the last string, so empty strings are stored
            // too.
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
            // Counts what the archive writes: 23 bytes of numbers, then the text behind its length
            // prefix. A 10-character string makes 23 + 10 + 1 = 34 bytes, the 300-character one 23
            // + 300 + 3 = 326.
            bytes += 1 + 2 + 4 + 4 + 8 + 4 + length + (length < 255 ? 1 : 3);
        }
        std::random_device device;
        // In memory where the system offers it, so the disk's write-back does not time one side more than the other.
        std::error_code ec;
        const std::filesystem::path shm("/dev/shm");
        const bool inMemory
            = std::filesystem::is_directory(shm, ec) && std::filesystem::space(shm, ec).available > (1ull << 30);
        const std::filesystem::path base = inMemory ? shm : std::filesystem::temp_directory_path();
        // The random number keeps runs going on at the same time out of each other's folder, which
        // the destructor removes whole.
        folder_ = base / ("veltrane-bench-archive-" + std::to_string(device()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "bench.tzd").string();

        CMemFile memory(1024 * 1024);
        {
            // The inner scope ends the archive before the length is taken; bytes still in its
            // buffer would otherwise be missing from the blob.
            CArchive ar(&memory, CArchive::store);
            Store(ar);
        }
        blob_.resize(memory.GetLength());
        // Storing leaves the position at the end, where a read would find nothing.
        memory.SeekToBegin();
        memory.Read(blob_.data(), static_cast<UINT>(blob_.size()));
    }
    ~Workload()
    {
        // The overload with an error code does not throw on a failed removal, which would end the
        // program from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // Load must extract the same fields in the same order and types, since the stream carries
    // nothing to tell them apart.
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
    // Built on the first call and shared by both benchmarks, which call this before their timed
    // loops, so generating the data is not measured.
    static const Workload workload;
    return workload;
}

constexpr int kArchiveBuffer = 1 << 20;

void BM_ArchiveStoreLoad(benchmark::State& state)
{
    const Workload& work = TheWorkload();
    for (auto _ : state) {
        {
            CFile file(work.path().c_str(), CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&file, CArchive::store, kArchiveBuffer);
            work.Store(ar);
            // Flushes the last partial buffer while the file is still open; the scope then closes
            // the file before it is opened for reading.
            ar.Close();
        }
        CFile file(work.path().c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load, kArchiveBuffer);
        benchmark::DoNotOptimize(work.Load(ar));
    }
    // Doubled because each iteration moves the bytes twice, once out and once back.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(work.blob().size()) * 2);
}

void BM_RawBufferedWriteRead(benchmark::State& state)
{
    const Workload& work = TheWorkload();
    const std::vector<BYTE>& blob = work.blob();
    // Allocated once outside the loop, so the timing holds no allocation of it.
    std::vector<BYTE> back(blob.size());
    for (auto _ : state) {
        int fd = ::open(work.path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool written = fd >= 0 && ::write(fd, blob.data(), blob.size()) == static_cast<ssize_t>(blob.size());
        // The close stands before the test of the write's result, so the descriptor is released
        // after a short write too, and a failing close also counts as a failure.
        if (fd < 0 || ::close(fd) != 0 || !written) {
            state.SkipWithError("the bytes were not written");
            return;
        }
        fd = ::open(work.path().c_str(), O_RDONLY);
        const bool read = fd >= 0 && ::read(fd, back.data(), back.size()) == static_cast<ssize_t>(back.size());
        if (fd < 0 || ::close(fd) != 0 || !read) {
            state.SkipWithError("the bytes were not read");
            return;
        }
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(blob.size()) * 2);
}

} // namespace

BENCHMARK(BM_ArchiveStoreLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBufferedWriteRead)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
