// The layer's handle table. Every kernel-like object (files, find searches, registry keys, modules, memory blocks,
// and later windows and GDI objects) is reached through a value issued here. Values are never reused within a run
// and stay below 2^31, so they survive being stored in a DWORD or an int; a stale or foreign value is simply not
// found and is never dereferenced.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace win {

enum class HandleKind : uint8_t {
    File,
    FindSearch,
    RegistryKey,
    Module,
    GlobalMemory,
    ResourceInfo,
    ResourceData,
    Window,
    GdiObject,
    DeviceContext,
    Menu,
    ImageList,
    Hook,
    Accelerator,
    Event,
    Thread,
    Socket,
    Other,
};

class HandleTable {
public:
    // The table keeps its state behind impl(): the instance itself is empty, constant-initialised, and reached without
    // a call or an initialisation check (every window look-up starts here).
    static HandleTable& Instance()
    {
        static constinit HandleTable table;
        return table;
    }

    // Issues a new value for object, or 0 when the table is exhausted (the caller fails the call cleanly).
    uintptr_t Add(HandleKind kind, std::shared_ptr<void> object);
    // Cross-process windows: enters object under a value its caller chose in [kLimit, 2^31) (window handles carry
    // the process's slot in the group, win/crossprocess.h). False when the value is taken or out of that range.
    // A non-zero owner names the thread the object belongs to, for Borrow.
    bool AddAt(uintptr_t value, HandleKind kind, std::shared_ptr<void> object, uint32_t owner = 0);

    // The object behind value when value is live and of kind; null otherwise.
    std::shared_ptr<void> Find(uintptr_t value, HandleKind kind) const;

    // The object behind value, without taking a reference, when value is live, of kind and added for owner (the
    // calling thread; never 0); null otherwise, and the caller uses Find. Sound only for objects whose entries
    // leave the table on their owner's thread alone (or whose objects outlive any borrow of that thread), and only
    // for a caller that uses the pointer within one call doing nothing that could remove the entry.
    void* Borrow(uintptr_t value, HandleKind kind, uint32_t owner) const;

    // Removes the entry and returns its object (null when value was not live and of kind).
    std::shared_ptr<void> Remove(uintptr_t value, HandleKind kind);

    bool IsLive(uintptr_t value, HandleKind kind) const { return Find(value, kind) != nullptr; }
    // The live values of kind (WSACleanup closes the sockets still open).
    std::vector<uintptr_t> LiveValues(HandleKind kind) const;
    size_t LiveCount(HandleKind kind) const;

    // Tests move the counter close to its limit to see exhaustion handled; the end of such a test returns it to
    // where the move started (values issued since then stay live and are far above it).
    void SetNextValueForTesting(uintptr_t next);
    void EndSkipForTesting();

    static constexpr uintptr_t kFirstValue = 0x1000;
    static constexpr uintptr_t kStep = 4;
    // Values of Add stay below kLimit; window handles take the range above it, up to 2^31 (cross-process windows).
    static constexpr uintptr_t kLimit = uintptr_t(1) << 30;

private:
    HandleTable() = default;
    struct Impl;
    Impl& impl() const;
    // Borrow when the calling thread's remembered look-up does not answer.
    void* BorrowLocked(uintptr_t value, HandleKind kind, uint32_t owner) const;
};

template <class T, class H>
std::shared_ptr<T> LookupHandle(H handle, HandleKind kind)
{
    return std::static_pointer_cast<T>(HandleTable::Instance().Find(reinterpret_cast<uintptr_t>(handle), kind));
}

template <class H, class T>
H IssueHandle(HandleKind kind, std::shared_ptr<T> object)
{
    return reinterpret_cast<H>(HandleTable::Instance().Add(kind, std::move(object)));
}

} // namespace win
