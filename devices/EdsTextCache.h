// CEdsTextCache: the reader's files, read once and kept while they stay unchanged. An entry is used only while the
// file's size and modification time are those it was read with and that time is older than the file system's
// time-stamp granularity can blur (a rewrite within it may keep both); otherwise the file is read again. The reader
// drops an entry itself when it writes or replaces the file. So every call still sees what is on disk now.
#pragma once

#include "devices/EdsText.h"
#include "win/wintypes.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace eds::detail {
// CEdsTextCache's generation: changed under the cache's mutex, read without it (inline, for the reader's every call).
inline constinit std::atomic<uint64_t> textCacheGeneration { 1 };
} // namespace eds::detail

class CEdsTextCache {
public:
    // The text of the file; null, after the reader's file-error box, when it cannot be opened or read. A file larger
    // than kMaxFileBytes reads as empty (no EDS or table comes near that size), so hostile input stays bounded.
    static std::shared_ptr<const CEdsText> Load(LPCTSTR path);
    // The text as Load gives it, for one call of the reader, without taking a reference where the open user action
    // holds the text already (keep stays empty then). Good while keep lives and, where keep is empty, until the
    // reader's next look-up of a file on this thread.
    static const CEdsText* Use(const CString& path, std::shared_ptr<const CEdsText>& keep);
    // The text as Load gives it, read now without the cache, for one pass over many files (a catalogue build) that
    // would only push out the files the cache holds for the user's other actions. size is the file's size as the
    // caller's folder listing gave it, which stands for Load's own look at the file; path is as that listing gave
    // it, in the file's own case.
    static std::shared_ptr<const CEdsText> Read(LPCTSTR path, ULONGLONG size);
    static void Invalidate(LPCTSTR path);
    static void Clear();
    // Changed with every entry stored or dropped, so a text remembered at one generation is still the one the cache
    // holds while the generation stands.
    static uint64_t Generation();

    static constexpr size_t kMaxFileBytes = 8u << 20;
    static constexpr size_t kMaxEntries = 32;
    static constexpr size_t kMaxCachedBytes = 256u << 20;
    // Modification times this recent (or later than now) are not trusted: 100 ns units.
    static constexpr LONGLONG kRacyWindow = 3LL * 10000000LL;

    // What tells a file's versions apart: its size and modification time (not valid when it is missing or a folder).
    struct FileStamp {
        bool valid = false;
        ULONGLONG size = 0;
        LONGLONG mtime = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp StampOf(LPCTSTR path);
    // Whether the stamp is old enough that a rewrite of the file would have changed it (see kRacyWindow).
    static bool Trusted(const FileStamp& stamp);
};

inline uint64_t CEdsTextCache::Generation() { return eds::detail::textCacheGeneration.load(std::memory_order_acquire); }
