/*
 * Records the paths reported by the file layer while a test runs and fails the test for those
 * outside its folder. Start empties the lists and installs Observe, which sorts paths as they
 * arrive; Finish removes it and reports. The lists share one mutex.
 */
#include "support/WriteGuard.h"

#include "support/Harness.h"
#include "win/hostfs.h"

#include <gtest/gtest.h>

#include <mutex>

namespace testsupport {
namespace {

struct Record {
    std::mutex mutex;
    std::vector<std::string> written;
    std::vector<std::string> outside;
};
Record& record()
{
    static Record r;
    return r;
}

// The character after the prefix must be a slash: with root "/tmp/t1", "/tmp/t1/a" is inside but
// "/tmp/t10/a" is not.
bool IsInside(const std::string& path, const std::string& root)
{
    return !root.empty() && path.compare(0, root.size(), root) == 0
        && (path.size() == root.size() || path[root.size()] == '/');
}

void Observe(const std::string& path)
{
    Record& r = record();
    std::lock_guard lock(r.mutex);
    r.written.push_back(path);
    if (!IsInside(path, Folders().root))
        r.outside.push_back(path);
}

void Start()
{
    {
        Record& r = record();
        std::lock_guard lock(r.mutex);
        r.written.clear();
        r.outside.clear();
    }
    win::hostfs::SetWriteObserver(Observe);
}

void Finish()
{
    win::hostfs::SetWriteObserver(nullptr);
    Record& r = record();
    std::lock_guard lock(r.mutex);
    for (const std::string& path : r.outside)
        ADD_FAILURE() << "written outside the test's folder: " << path;
    // The written list stays until the next Start.
    r.outside.clear();
}

const PerTestHook guard(Start, Finish);

} // namespace

std::vector<std::string> WrittenPaths()
{
    Record& r = record();
    std::lock_guard lock(r.mutex);
    return r.written;
}

} // namespace testsupport
