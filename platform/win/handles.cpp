#include "win/handles.h"

#include <array>
#include <atomic>
#include <mutex>
#include <unordered_map>

namespace win {

namespace {
constexpr size_t kKindCount = size_t(HandleKind::Other) + 1;
}

struct HandleTable::Impl {
    struct Entry {
        HandleKind kind;
        std::shared_ptr<void> object;
        uint32_t owner = 0; // the thread a Borrow may come from; 0: none
    };
    mutable std::mutex mutex;
    std::unordered_map<uintptr_t, Entry> entries;
    uintptr_t next = kFirstValue;
    uintptr_t skippedFrom = 0; // where SetNextValueForTesting moved next from; 0 when it did not
};

namespace {

// Bumped (under the table's mutex) by every Remove of that kind: a thread's remembered look-up of the kind stays
// valid exactly as long as the count it saw is unchanged, so Find and Borrow need neither the mutex nor the map to
// repeat it. Constant-initialised and trivially destroyed, so readable from any global's constructor or destructor
// without reaching the table itself.
constinit std::array<std::atomic<uint64_t>, kKindCount> g_removals {};

// Every window message resolves its handle several times over; each thread remembers its last look-ups, in slots
// by value. Window values run in sequence, so a dialog and its few dozen controls each keep a slot of their own
// while a control notifies its parent row after row (with eight slots they kept evicting one another).
// They hold weak references: a remembered object never outlives its last real owner. Borrow keeps slots of its own
// with the plain pointer, which stays good for as long as the entry is in the table.
struct FindCache {
    struct Slot {
        uintptr_t value = 0;
        HandleKind kind = HandleKind::Other;
        uint64_t removals = 0;
        std::weak_ptr<void> object;
    };
    static constexpr size_t kSlots = 64;
    std::array<Slot, kSlots> slots;
    ~FindCache();

    static Slot& SlotFor(FindCache& cache, uintptr_t value) { return cache.slots[(value / kStep) % kSlots]; }
    static constexpr uintptr_t kStep = HandleTable::kStep;
};

// Trivially destructible, so still readable while the thread's other thread_locals are destroyed: a handle
// released from such a destructor takes the locked path.
thread_local bool t_cacheGone = false;
thread_local FindCache t_cache;

FindCache::~FindCache() { t_cacheGone = true; }

// Borrow's own slots, by value as Find's: plain pointers only, so they are constant-initialised and trivially
// destroyed, and reading one needs no initialisation check (and works in a thread's exit destructors too).
struct BorrowSlot {
    uintptr_t value = 0;
    uint64_t removals = 0;
    void* raw = nullptr;
    uint32_t owner = 0;
    HandleKind kind = HandleKind::Other;
};
thread_local constinit std::array<BorrowSlot, FindCache::kSlots> t_borrowed {};

BorrowSlot& BorrowSlotFor(uintptr_t value) { return t_borrowed[(value / FindCache::kStep) % FindCache::kSlots]; }

template <class Entry>
void Remember(FindCache::Slot& slot, uintptr_t value, const Entry& entry, uint64_t removals)
{
    slot.value = value;
    slot.kind = entry.kind;
    slot.removals = removals;
    slot.object = entry.object;
}

} // namespace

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
bool HandleTable::AddAt(uintptr_t value, HandleKind kind, std::shared_ptr<void> object, uint32_t owner)
{
    if (!object || value < kLimit || value >= (uintptr_t(1) << 31) || value % kStep != 0)
        return false;
    Impl& s = impl();
    std::lock_guard lock(s.mutex);
    return s.entries.emplace(value, Impl::Entry { kind, std::move(object), owner }).second;
}

std::shared_ptr<void> HandleTable::Find(uintptr_t value, HandleKind kind) const
{
    Impl& s = impl();
    const size_t kindIndex = size_t(kind);
    if (value == 0 || kindIndex >= kKindCount)
        return nullptr;
    FindCache::Slot* slot = nullptr;
    if (!t_cacheGone) {
        slot = &FindCache::SlotFor(t_cache, value);
        if (slot->value == value && slot->kind == kind
            && slot->removals == g_removals[kindIndex].load(std::memory_order_acquire)) {
            // No entry of this kind left the table since the slot was filled, so the value is still live (the
            // table's own reference keeps the object alive; lock() only fails across a Remove).
            if (std::shared_ptr<void> object = slot->object.lock())
                return object;
        }
    }
    std::lock_guard lock(s.mutex);
    const auto it = s.entries.find(value);
    if (it == s.entries.end() || it->second.kind != kind)
        return nullptr;
    if (slot)
        Remember(*slot, value, it->second, g_removals[kindIndex].load(std::memory_order_relaxed));
    return it->second.object;
}

void* HandleTable::Borrow(uintptr_t value, HandleKind kind, uint32_t owner) const
{
    // Every message sent to a window of this thread comes here, often more than once: the remembered slot answers
    // without the table, its mutex or its map.
    const size_t kindIndex = size_t(kind);
    if (value == 0 || owner == 0 || kindIndex >= kKindCount)
        return nullptr;
    const BorrowSlot& slot = BorrowSlotFor(value);
    if (slot.value == value && slot.kind == kind
        && slot.removals == g_removals[kindIndex].load(std::memory_order_acquire)) [[likely]] {
        // Unchanged removals mean the entry is still in the table, and the table's reference keeps the object.
        return slot.owner == owner ? slot.raw : nullptr;
    }
    return BorrowLocked(value, kind, owner);
}

[[gnu::noinline]] void* HandleTable::BorrowLocked(uintptr_t value, HandleKind kind, uint32_t owner) const
{
    Impl& s = impl();
    BorrowSlot& slot = BorrowSlotFor(value);
    {
        std::lock_guard lock(s.mutex);
        const auto it = s.entries.find(value);
        if (it == s.entries.end() || it->second.kind != kind)
            return nullptr;
        slot = BorrowSlot { value, g_removals[size_t(kind)].load(std::memory_order_relaxed), it->second.object.get(),
            it->second.owner, kind };
    }
    return slot.owner == owner ? slot.raw : nullptr;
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
    g_removals[size_t(kind)].fetch_add(1, std::memory_order_release);
    // The closing thread's own slot lets go of the object at once: a weak reference keeps the storage of an object
    // made by make_shared, which would otherwise stay until another value took the slot.
    if (!t_cacheGone) {
        FindCache::Slot& slot = FindCache::SlotFor(t_cache, value);
        if (slot.value == value)
            slot = FindCache::Slot();
    }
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
    if (next > s.next) {
        if (!s.skippedFrom)
            s.skippedFrom = s.next;
        s.next = (next + kStep - 1) / kStep * kStep;
    }
}

void HandleTable::EndSkipForTesting()
{
    Impl& s = impl();
    std::lock_guard lock(s.mutex);
    if (s.skippedFrom)
        s.next = s.skippedFrom;
    s.skippedFrom = 0;
}

} // namespace win
