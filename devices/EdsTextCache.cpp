#include "devices/EdsTextCache.h"

#include "afx/File.h"
#include "devices/EdsErrorScope.h"
#include "win/clock.h"
#include "win/fileapi.h"

#include <atomic>
#include <cstring>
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
    eds::detail::textCacheGeneration.fetch_add(1, std::memory_order_release);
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
    eds::detail::textCacheGeneration.fetch_add(1, std::memory_order_release);
}

// The stamp of an opened file (not valid for a folder).
FileStamp StampOfOpen(const CFile& file)
{
    BY_HANDLE_FILE_INFORMATION info {};
    FileStamp stamp;
    if (!GetFileInformationByHandle(static_cast<HANDLE>(file), &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return stamp;
    stamp.valid = true;
    stamp.size = (ULONGLONG(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.mtime = Ticks(info.ftLastWriteTime);
    return stamp;
}

// Opens the file for reading as CFile::Open(modeRead | shareDenyNone) does. A path as a folder listing gave it (full,
// in the file's own case) is opened by that name first, which spares the case-blind look-up, and is the name the
// file's failures report.
bool OpenForReading(LPCTSTR path, bool listed, CFile& file, CFileException& error)
{
    if (!listed)
        return file.Open(path, CFile::modeRead | CFile::shareDenyNone, &error);
    const HANDLE handle = ::CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_POSIX_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const LONG osError = static_cast<LONG>(::GetLastError());
        error.m_lOsError = osError;
        error.m_cause = osError == 0 ? CFileException::genericException : CFileException::OsErrorToException(osError);
        error.m_strFileName = path;
        return false;
    }
    // Attached: closed by Close or Abort below, not by the destructor.
    file.m_hFile = handle;
    file.SetFilePath(path);
    return true;
}

// Reads the file's bytes; false after the box when it cannot be opened or read. CEdsText applies text mode. With
// stampFromFile the stamp is the opened file's own; listed says the path is as a folder listing gave it.
bool ReadBytes(LPCTSTR path, FileStamp& stamp, bool stampFromFile, std::unique_ptr<char[]>& bytes, size_t& size,
    bool listed = false)
{
    size = 0;
    CFile file;
    CFileException error;
    if (!OpenForReading(path, listed, file, error)) {
        CEdsErrorScope::ReportFileError(error);
        return false;
    }
    if (stampFromFile)
        stamp = StampOfOpen(file);
    if (stamp.valid && stamp.size > CEdsTextCache::kMaxFileBytes) {
        file.Abort();
        return true;
    }
    // Room for the size the caller saw and a byte more, so one read meets the end of an unchanged file.
    size_t capacity = stamp.valid ? static_cast<size_t>(stamp.size) + 1 : 65536;
    bytes = std::make_unique_for_overwrite<char[]>(capacity + CEdsText::kPadding);
    try {
        for (;;) {
            if (size == capacity) {
                const size_t larger = capacity * 2;
                auto grown = std::make_unique_for_overwrite<char[]>(larger + CEdsText::kPadding);
                std::memcpy(grown.get(), bytes.get(), size);
                bytes = std::move(grown);
                capacity = larger;
            }
            const UINT wanted = static_cast<UINT>(capacity - size);
            const UINT n = file.Read(bytes.get() + size, wanted);
            size += n;
            if (size > CEdsTextCache::kMaxFileBytes) {
                size = 0;
                break;
            }
            // A read gives less than asked only at the end of the file.
            if (n < wanted)
                break;
        }
        // The bytes the scans may read past the end read as zeros.
        std::memset(bytes.get() + size, 0, CEdsText::kPadding);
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
    const std::string_view name = path ? std::string_view(path) : std::string_view();
    if (auto last = CEdsErrorScope::RecallText(name, CEdsTextCache::Generation()))
        return last;
    const std::string key(name);
    // Within a user action a file trusted once stays so: its stamp stands for the rest of the action. A file the
    // cache does not hold is not looked at before it is opened: the opened file gives its stamp.
    FileStamp stamp;
    bool trusted = CEdsErrorScope::RecallStamp(key, stamp);
    bool looked = trusted;
    if (!trusted) {
        bool cached = false;
        {
            std::lock_guard lock(cache.mutex);
            cached = cache.entries.find(key) != cache.entries.end();
        }
        if (cached) {
            looked = true;
            stamp = CEdsTextCache::StampOf(path);
            trusted = stamp.valid && CEdsTextCache::Trusted(stamp);
            if (trusted)
                CEdsErrorScope::RememberStamp(key, stamp);
        }
    }
    if (trusted) {
        std::lock_guard lock(cache.mutex);
        const auto it = cache.entries.find(key);
        if (it != cache.entries.end() && it->second.size == stamp.size && it->second.mtime == stamp.mtime) {
            it->second.lastUse = ++cache.clock;
            CEdsErrorScope::RememberText(key, CEdsTextCache::Generation(), it->second.text);
            return it->second.text;
        }
    }
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    if (!ReadBytes(path, stamp, !looked, bytes, size))
        return nullptr;
    if (!looked) {
        trusted = stamp.valid && CEdsTextCache::Trusted(stamp);
        if (trusted)
            CEdsErrorScope::RememberStamp(key, stamp);
    }
    auto text = std::make_shared<const CEdsText>(std::move(bytes), size);
    if (trusted) {
        std::lock_guard lock(cache.mutex);
        StoreLocked(cache, key, stamp, text);
        CEdsErrorScope::RememberText(key, CEdsTextCache::Generation(), text);
    }
    return text;
}

const CEdsText* CEdsTextCache::Use(const CString& path, std::shared_ptr<const CEdsText>& keep)
{
    if (const CEdsText* last = CEdsErrorScope::PeekText(path, Generation()))
        return last;
    keep = Load(path);
    return keep.get();
}

std::shared_ptr<const CEdsText> CEdsTextCache::Read(LPCTSTR path, ULONGLONG size)
{
    FileStamp stamp;
    stamp.valid = true;
    stamp.size = size;
    std::unique_ptr<char[]> bytes;
    size_t length = 0;
    if (!ReadBytes(path, stamp, false, bytes, length, true))
        return nullptr;
    return std::make_shared<const CEdsText>(std::move(bytes), length);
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
    eds::detail::textCacheGeneration.fetch_add(1, std::memory_order_release);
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
