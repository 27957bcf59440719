/*
 * Checks the global and local memory calls in their two forms. A fixed block is its own pointer
 * and needs no entry in the handle table, while a moveable one is named by a table handle and
 * reached through a counted lock. The tests follow blocks through allocation, locking, resizing
 * and freeing, and read the last error straight after a failing call. Values that are no live
 * block must be refused with an error.
 */
#include "win/errors.h"
#include "win/globalmem.h"
#include "win/handles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(FilesGlobalMemoryTest, FixedMemoryIsItsOwnPointer)
{
    const HGLOBAL block = GlobalAlloc(GPTR, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_EQ(GlobalSize(block), 16u);
    EXPECT_EQ(GlobalHandle(block), block);
    const char* bytes = static_cast<const char*>(block);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bytes[i], 0);
    // A fixed block has no lock count, so even after GlobalLock an unlock finds nothing to
    // release.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
    // Shrinking never moves a fixed block; growing does only when allowed.
    EXPECT_EQ(GlobalReAlloc(block, 8, 0), block);
    EXPECT_EQ(GlobalSize(block), 8u);
    // Flags of 0 forbid moving, and the refused call leaves the block valid for the next attempt.
    // GMEM_MOVEABLE here permits a new address.
    EXPECT_EQ(GlobalReAlloc(block, 4096, 0), nullptr);
    const HGLOBAL grown = GlobalReAlloc(block, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(GlobalSize(grown), 4096u);
    EXPECT_EQ(static_cast<const char*>(grown)[4095], 0);
    EXPECT_EQ(GlobalFree(grown), nullptr);
    EXPECT_EQ(GlobalSize(grown), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(FilesGlobalMemoryTest, MoveableMemoryIsLockedThroughItsHandle)
{
    const HGLOBAL handle = GlobalAlloc(GHND, 10);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(win::HandleTable::Instance().IsLive(reinterpret_cast<uintptr_t>(handle), win::HandleKind::GlobalMemory));
    char* data = static_cast<char*>(GlobalLock(handle));
    ASSERT_NE(data, nullptr);
    EXPECT_NE(static_cast<void*>(data), handle);
    std::memcpy(data, "clipboard", 10);
    EXPECT_EQ(GlobalLock(handle), data);
    // Two locks are open by now. The first unlock returns TRUE as one remains, the second returns
    // FALSE with NO_ERROR, and only the third is an error.
    EXPECT_EQ(GlobalFlags(handle) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalHandle(data), handle);
    EXPECT_TRUE(GlobalUnlock(handle));
    // A marker value, so that NO_ERROR below proves the unlock set it.
    SetLastError(99);
    EXPECT_FALSE(GlobalUnlock(handle));
    EXPECT_EQ(GetLastError(), DWORD(NO_ERROR));
    EXPECT_FALSE(GlobalUnlock(handle));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));

    // The handle survives the growth although the data may move, so the pointer has to be fetched
    // again with GlobalLock.
    EXPECT_EQ(GlobalReAlloc(handle, 100000, GMEM_ZEROINIT), handle);
    const char* moved = static_cast<const char*>(GlobalLock(handle));
    EXPECT_STREQ(moved, "clipboard");
    EXPECT_EQ(moved[99999], 0);
    EXPECT_EQ(GlobalSize(handle), 100000u);
    GlobalUnlock(handle);
    EXPECT_EQ(GlobalFree(handle), nullptr);
    EXPECT_EQ(GlobalLock(handle), nullptr);
}

TEST(FilesGlobalMemoryTest, BadValuesFailInsteadOfCrashing)
{
    int local = 0;
    void* foreign = &local;
    EXPECT_EQ(GlobalFree(foreign), foreign);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalLock(foreign), nullptr);
    EXPECT_EQ(GlobalSize(foreign), 0u);
    EXPECT_EQ(GlobalFlags(foreign), GMEM_INVALID_HANDLE);
    EXPECT_EQ(GlobalReAlloc(foreign, 10, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalHandle(foreign), nullptr);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);

    const HGLOBAL twice = GlobalAlloc(GMEM_FIXED, 4);
    // Success returns null and failure returns the handle passed in.
    EXPECT_EQ(GlobalFree(twice), nullptr);
    EXPECT_EQ(GlobalFree(twice), twice) << "a freed block is no block";

    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, SIZE_T(1) << 40), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    // The largest size leaves no room for any bookkeeping, so a size sum that wrapped round would
    // show up here.
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, SIZE_MAX), nullptr);
}

TEST(FilesGlobalMemoryTest, LocalMemoryIsTheSame)
{
    const HLOCAL fixed = LocalAlloc(LPTR, 8);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(LocalLock(fixed), fixed);
    EXPECT_EQ(LocalSize(fixed), 8u);
    EXPECT_EQ(LocalFree(fixed), nullptr);
    const HLOCAL moveable = LocalAlloc(LHND, 8);
    EXPECT_NE(LocalLock(moveable), nullptr);
    EXPECT_FALSE(LocalUnlock(moveable));
    EXPECT_EQ(LocalFree(moveable), nullptr);
    EXPECT_EQ(LocalFree(moveable), moveable);
}

TEST(FilesGlobalMemoryTest, ExhaustedHandleTableFailsMoveableAllocations)
{
    // Puts the next handle value at the limit, so no further handle can be given out.
    win::HandleTable::Instance().SetNextValueForTesting(win::HandleTable::kLimit);
    EXPECT_EQ(GlobalAlloc(GHND, 8), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    const HGLOBAL fixed = GlobalAlloc(GPTR, 8);
    EXPECT_NE(fixed, nullptr) << "fixed memory needs no handle";
    GlobalFree(fixed);
}

} // namespace
