// Critical sections and the interlocked operations.
#include "win/synch.h"

#include <cstdio>
#include <mutex>

namespace {

// Backs each critical section with a heap-allocated std::recursive_mutex kept in the structure's
// impl pointer, and maps the interlocked calls onto the compiler's sequentially consistent atomic
// builtins. Enter, TryEnter and Leave fetch the mutex through one helper, which yields null for a
// section that has none, so those calls then do no locking. Initialise must come before first use,
// and Delete only once no thread holds the section. The interlocked functions share nothing with
// the sections.
std::recursive_mutex* Lock(LPCRITICAL_SECTION cs)
{
    if (cs == nullptr || cs->impl == nullptr) {
        // Windows would crash here; the layer says so and carries on unlocked.
        std::fprintf(stderr, "veltrane: critical section used before InitializeCriticalSection\n");
        return nullptr;
    }
    return static_cast<std::recursive_mutex*>(cs->impl);
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    if (lpCriticalSection == nullptr)
        return;
    lpCriticalSection->impl = new std::recursive_mutex;
    lpCriticalSection->spinCount = 0;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount)
{
    InitializeCriticalSection(lpCriticalSection);
    // The mask drops the top bit so the stored LONG cannot be negative: 0x80000FA0 is kept as
    // 4000. The count is only recorded; entering never spins on it.
    if (lpCriticalSection)
        lpCriticalSection->spinCount = static_cast<LONG>(dwSpinCount & 0x7FFFFFFF);
    return lpCriticalSection ? TRUE : FALSE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    if (lpCriticalSection == nullptr)
        return;
    delete static_cast<std::recursive_mutex*>(lpCriticalSection->impl);
    // With impl null, a later Enter or Leave ends in the helper's log line instead of a dangling
    // pointer, and a second Delete does nothing.
    lpCriticalSection->impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    if (auto* m = Lock(lpCriticalSection))
        m->lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    auto* m = Lock(lpCriticalSection);
    // The owning thread succeeds again here because the mutex is recursive; each success needs its
    // own Leave.
    return m && m->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    if (auto* m = Lock(lpCriticalSection))
        m->unlock();
}

LONG InterlockedIncrement(LONG volatile* Addend) { return __atomic_add_fetch(Addend, 1, __ATOMIC_SEQ_CST); }

LONG InterlockedDecrement(LONG volatile* Addend) { return __atomic_sub_fetch(Addend, 1, __ATOMIC_SEQ_CST); }

LONG InterlockedExchange(LONG volatile* Target, LONG Value)
{
    return __atomic_exchange_n(Target, Value, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchangeAdd(LONG volatile* Addend, LONG Value)
{
    // Returns the value before the addition: 10 plus 5 leaves 15 in memory and returns 10.
    return __atomic_fetch_add(Addend, Value, __ATOMIC_SEQ_CST);
}

LONG InterlockedCompareExchange(LONG volatile* Destination, LONG Exchange, LONG Comperand)
{
    // On a mismatch the builtin writes the value it found into Comperand; on a match Comperand
    // already equals it. With 5 stored and 3 expected, memory stays 5 and 5 is returned.
    __atomic_compare_exchange_n(Destination, &Comperand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return Comperand; // the value found, whether or not it was replaced
}

PVOID InterlockedExchangePointer(PVOID volatile* Target, PVOID Value)
{
    return __atomic_exchange_n(Target, Value, __ATOMIC_SEQ_CST);
}

PVOID InterlockedCompareExchangePointer(PVOID volatile* Destination, PVOID Exchange, PVOID Comperand)
{
    __atomic_compare_exchange_n(Destination, &Comperand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return Comperand;
}
