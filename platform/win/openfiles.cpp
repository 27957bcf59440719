// The files this process holds open, by device and inode: Windows' share modes and byte-range locks hold among
// the process's own opens (other processes are not seen).
#include "win/fileinternal.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace win::detail {
namespace {

struct Open {
    uint64_t id;
    DWORD access;
    DWORD share;
};

struct Lock {
    uint64_t owner;
    uint64_t offset;
    uint64_t length;
};

struct Node {
    std::vector<Open> opens;
    std::vector<Lock> locks;
};

struct Table {
    std::mutex mutex;
    std::map<std::pair<uint64_t, uint64_t>, Node> nodes;
    uint64_t nextId = 1;
};

Table& table()
{
    static Table t;
    return t;
}

// The locks held in the whole table, changed with the table locked.
std::atomic<size_t> lockCount { 0 };

constexpr DWORD kShareRead = 1;
constexpr DWORD kShareWrite = 2;
constexpr DWORD kShareDelete = 4;

// Each side's access must be allowed by the other side's sharing. An open without access (attributes only) takes
// no part, as on Windows.
bool Compatible(DWORD accessA, DWORD shareA, DWORD accessB, DWORD shareB)
{
    if (accessA == 0 || accessB == 0)
        return true;
    const auto refused = [](DWORD access, DWORD share) {
        return ((access & kAccessRead) && !(share & kShareRead)) || ((access & kAccessWrite) && !(share & kShareWrite))
            || ((access & kAccessDelete) && !(share & kShareDelete));
    };
    return !refused(accessA, shareB) && !refused(accessB, shareA);
}

bool Overlaps(uint64_t offsetA, uint64_t lengthA, uint64_t offsetB, uint64_t lengthB)
{
    if (lengthA == 0 || lengthB == 0)
        return false;
    const uint64_t endA = offsetA + lengthA < offsetA ? UINT64_MAX : offsetA + lengthA;
    const uint64_t endB = offsetB + lengthB < offsetB ? UINT64_MAX : offsetB + lengthB;
    return offsetA < endB && offsetB < endA;
}

// Runs f on the file's node with the table locked; missing is the answer when the process holds no open of the file.
template <class Result, class F>
Result OnNode(uint64_t device, uint64_t inode, Result missing, F f)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.nodes.find({ device, inode });
    return it == t.nodes.end() ? missing : f(it->second);
}

} // namespace

uint64_t RegisterOpen(uint64_t device, uint64_t inode, DWORD access, DWORD share)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    Node& node = t.nodes[{ device, inode }];
    for (const Open& open : node.opens)
        if (!Compatible(access, share, open.access, open.share))
            return 0;
    const uint64_t id = t.nextId++;
    node.opens.push_back(Open { id, access, share });
    return id;
}

void UnregisterOpen(uint64_t device, uint64_t inode, uint64_t openId)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.nodes.find({ device, inode });
    if (it == t.nodes.end())
        return;
    Node& node = it->second;
    std::erase_if(node.opens, [&](const Open& open) { return open.id == openId; });
    lockCount -= std::erase_if(node.locks, [&](const Lock& l) { return l.owner == openId; });
    if (node.opens.empty())
        t.nodes.erase(it);
}

bool OpenAllows(uint64_t device, uint64_t inode, DWORD access, DWORD share)
{
    return OnNode(device, inode, true, [&](const Node& node) {
        return std::ranges::all_of(
            node.opens, [&](const Open& open) { return Compatible(access, share, open.access, open.share); });
    });
}

bool AddLock(uint64_t device, uint64_t inode, uint64_t openId, uint64_t offset, uint64_t length)
{
    return OnNode(device, inode, false, [&](Node& node) {
        for (const Lock& l : node.locks)
            if (Overlaps(l.offset, l.length, offset, length))
                return false;
        node.locks.push_back(Lock { openId, offset, length });
        ++lockCount;
        return true;
    });
}

bool RemoveLock(uint64_t device, uint64_t inode, uint64_t openId, uint64_t offset, uint64_t length)
{
    return OnNode(device, inode, false, [&](Node& node) {
        // One lock only: empty ranges never overlap, so the same one may be held twice.
        const auto l = std::ranges::find_if(node.locks, [&](const Lock& held) {
            return held.owner == openId && held.offset == offset && held.length == length;
        });
        if (l == node.locks.end())
            return false;
        node.locks.erase(l);
        --lockCount;
        return true;
    });
}

bool AnyRangeLocks() { return lockCount.load() != 0; }

bool RangeLockedByOther(uint64_t device, uint64_t inode, uint64_t openId, uint64_t offset, uint64_t length)
{
    return OnNode(device, inode, false, [&](const Node& node) {
        return std::ranges::any_of(
            node.locks, [&](const Lock& l) { return l.owner != openId && Overlaps(l.offset, l.length, offset, length); });
    });
}

} // namespace win::detail
