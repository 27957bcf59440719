#include "win/handles.h"

#include <mutex>
#include <unordered_map>

namespace win {

struct HandleTable::Impl {
    struct Entry {
        HandleKind kind;
        std::shared_ptr<void> object;
    };
    mutable std::mutex mutex;
    std::unordered_map<uintptr_t, Entry> entries;
    uintptr_t next = kFirstValue;
};

HandleTable& HandleTable::Instance()
{
    static HandleTable table;
    return table;
}

HandleTable::Impl& HandleTable::impl() const
{
    // Never destroyed: globals release their handles from destructors that run after every static of this file.
    static Impl* const state = new Impl;
    return *state;
}

uintptr_t HandleTable::Add(HandleKind kind, std::shared_ptr<void> object)
{
    if (!object)
        return 0;
    Impl& s = impl();
    std::lock_guard lock(s.mutex);
    if (s.next >= kLimit)
        return 0;
    const uintptr_t value = s.next;
    s.next += kStep;
    s.entries.emplace(value, Impl::Entry { kind, std::move(object) });
    return value;
}

// Cross-process windows: values above kLimit are chosen by the caller.
bool HandleTable::AddAt(uintptr_t value, HandleKind kind, std::shared_ptr<void> object)
{
    if (!object || value < kLimit || value >= (uintptr_t(1) << 31) || value % kStep != 0)
        return false;
    Impl& s = impl();
    std::lock_guard lock(s.mutex);
    return s.entries.emplace(value, Impl::Entry { kind, std::move(object) }).second;
}

std::shared_ptr<void> HandleTable::Find(uintptr_t value, HandleKind kind) const
{
    Impl& s = impl();
    std::lock_guard lock(s.mutex);
    const auto it = s.entries.find(value);
    if (it == s.entries.end() || it->second.kind != kind)
        return nullptr;
    return it->second.object;
}

std::shared_ptr<void> HandleTable::Remove(uintptr_t value, HandleKind kind)
{
    Impl& s = impl();
    std::lock_guard lock(s.mutex);
    const auto it = s.entries.find(value);
    if (it == s.entries.end() || it->second.kind != kind)
        return nullptr;
    std::shared_ptr<void> object = std::move(it->second.object);
    s.entries.erase(it);
    return object;
}

size_t HandleTable::LiveCount(HandleKind kind) const
{
    Impl& s = impl();
    std::lock_guard lock(s.mutex);
    size_t count = 0;
    for (const auto& [value, entry] : s.entries)
        count += entry.kind == kind;
    return count;
}

std::vector<uintptr_t> HandleTable::LiveValues(HandleKind kind) const
{
    Impl& s = impl();
    std::lock_guard lock(s.mutex);
    std::vector<uintptr_t> out;
    for (const auto& [value, entry] : s.entries)
        if (entry.kind == kind)
            out.push_back(value);
    return out;
}

void HandleTable::SetNextValueForTesting(uintptr_t next)
{
    Impl& s = impl();
    std::lock_guard lock(s.mutex);
    if (next > s.next)
        s.next = (next + kStep - 1) / kStep * kStep;
}

} // namespace win
