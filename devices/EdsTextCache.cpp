#include "devices/EdsTextCache.h"

#include "afx/StdioFile.h"
#include "devices/EdsErrorScope.h"
#include "win/clock.h"
#include "win/fileapi.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Entry {
    std::shared_ptr<const CEdsText> text;
    ULONGLONG size = 0;
    LONGLONG mtime = 0;
    ULONGLONG lastUse = 0;
    size_t bytes = 0;
};

struct Cache {
    std::mutex mutex;
    std::map<std::string, Entry> entries;
    size_t bytes = 0;
    ULONGLONG clock = 0;
    // Changed with every entry stored or dropped (under the mutex), so a text remembered at one generation is still
    // the one the cache holds while the generation stands.
    std::atomic<uint64_t> generation { 1 };
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

LONGLONG Ticks(const FILETIME& t) { return static_cast<LONGLONG>((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime); }

using FileStamp = CEdsTextCache::FileStamp;

void RemoveLocked(Cache& cache, std::map<std::string, Entry>::iterator it)
{
    cache.bytes -= it->second.bytes;
    cache.entries.erase(it);
    cache.generation.fetch_add(1, std::memory_order_release);
}

void StoreLocked(Cache& cache, const std::string& key, const FileStamp& stamp, std::shared_ptr<const CEdsText> text)
{
    const auto old = cache.entries.find(key);
    if (old != cache.entries.end())
        RemoveLocked(cache, old);
    const size_t size = text->GetMemorySize();
    while (!cache.entries.empty()
        && (cache.entries.size() >= CEdsTextCache::kMaxEntries || cache.bytes + size > CEdsTextCache::kMaxCachedBytes)) {
        auto oldest = cache.entries.begin();
        for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        RemoveLocked(cache, oldest);
    }
    Entry& entry = cache.entries[key];
    entry.text = std::move(text);
    entry.size = stamp.size;
    entry.mtime = stamp.mtime;
    entry.lastUse = ++cache.clock;
    entry.bytes = size;
    cache.bytes += size;
    cache.generation.fetch_add(1, std::memory_order_release);
}

// Reads the file in text mode; false after the box when it cannot be opened or read.
bool ReadText(LPCTSTR path, const FileStamp& stamp, std::string& text)
{
    CStdioFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText, &error)) {
        CEdsErrorScope::ReportFileError(error);
        return false;
    }
    if (stamp.valid && stamp.size > CEdsTextCache::kMaxFileBytes)
        return true;
    // Text mode only drops bytes, so the file's size is room enough: the text is not moved as it grows.
    if (stamp.valid)
        text.reserve(static_cast<size_t>(stamp.size));
    try {
        char buffer[65536];
        for (;;) {
            const UINT n = file.Read(buffer, sizeof buffer);
            if (n == 0)
                break;
            if (text.size() + n > CEdsTextCache::kMaxFileBytes) {
                text.clear();
                break;
            }
            text.append(buffer, n);
        }
        file.Close();
    } catch (CFileException* e) {
        CEdsErrorScope::ReportFileError(*e);
        e->Delete();
        file.Abort();
        return false;
    }
    return true;
}

} // namespace

std::shared_ptr<const CEdsText> CEdsTextCache::Load(LPCTSTR path)
{
    Cache& cache = TheCache();
    if (auto last = CEdsErrorScope::RecallText(path, cache.generation.load(std::memory_order_acquire)))
        return last;
    const std::string key = path ? path : "";
    // Within a user action a file trusted once stays so: its stamp stands for the rest of the action.
    FileStamp stamp;
    bool trusted = CEdsErrorScope::RecallStamp(key, stamp);
    if (!trusted) {
        stamp = CEdsTextCache::StampOf(path);
        trusted = stamp.valid && CEdsTextCache::Trusted(stamp);
        if (trusted)
            CEdsErrorScope::RememberStamp(key, stamp);
    }
    if (trusted) {
        std::lock_guard lock(cache.mutex);
        const auto it = cache.entries.find(key);
        if (it != cache.entries.end() && it->second.size == stamp.size && it->second.mtime == stamp.mtime) {
            it->second.lastUse = ++cache.clock;
            CEdsErrorScope::RememberText(key, cache.generation.load(std::memory_order_relaxed), it->second.text);
            return it->second.text;
        }
    }
    std::string bytes;
    if (!ReadText(path, stamp, bytes))
        return nullptr;
    auto text = std::make_shared<const CEdsText>(std::move(bytes));
    if (trusted) {
        std::lock_guard lock(cache.mutex);
        StoreLocked(cache, key, stamp, text);
        CEdsErrorScope::RememberText(key, cache.generation.load(std::memory_order_relaxed), text);
    }
    return text;
}

std::shared_ptr<const CEdsText> CEdsTextCache::Read(LPCTSTR path, ULONGLONG size)
{
    FileStamp stamp;
    stamp.valid = true;
    stamp.size = size;
    std::string bytes;
    if (!ReadText(path, stamp, bytes))
        return nullptr;
    return std::make_shared<const CEdsText>(std::move(bytes));
}

void CEdsTextCache::Invalidate(LPCTSTR path)
{
    CEdsErrorScope::ForgetStamp(path ? path : "");
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    const auto it = cache.entries.find(path ? path : "");
    if (it != cache.entries.end())
        RemoveLocked(cache, it);
}

void CEdsTextCache::Clear()
{
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.entries.clear();
    cache.bytes = 0;
    cache.generation.fetch_add(1, std::memory_order_release);
}

CEdsTextCache::FileStamp CEdsTextCache::StampOf(LPCTSTR path)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    FileStamp stamp;
    if (!GetFileAttributesEx(path, GetFileExInfoStandard, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return stamp;
    stamp.valid = true;
    stamp.size = (ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.mtime = Ticks(data.ftLastWriteTime);
    return stamp;
}

bool CEdsTextCache::Trusted(const FileStamp& stamp)
{
    FILETIME now {};
    GetSystemTimeAsFileTime(&now);
    return Ticks(now) - stamp.mtime >= kRacyWindow;
}
