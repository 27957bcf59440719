#include "win/globalmem.h"

#include "win/errors.h"
#include "win/handles.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

using win::HandleKind;
using win::HandleTable;

// A 32-bit program could never hold more in one block; larger requests fail instead of exhausting the host.
constexpr SIZE_T kMaxBlock = SIZE_T(INT_MAX);

struct Block {
    char* data = nullptr;
    SIZE_T size = 0;
    UINT flags = 0;
    UINT locks = 0;
    ~Block() { std::free(data); }
};

// Fixed blocks by their address; moveable blocks by their data address, to answer GlobalHandle.
struct Registry {
    std::mutex mutex;
    std::unordered_map<void*, std::unique_ptr<Block>> fixed;
    std::unordered_map<void*, uintptr_t> moveableByData;
};
Registry& registry()
{
    static Registry r;
    return r;
}

char* Allocate(SIZE_T size, bool zero)
{
    // One byte at least, so an empty block still has an address of its own.
    const SIZE_T bytes = size ? size : 1;
    return static_cast<char*>(zero ? std::calloc(bytes, 1) : std::malloc(bytes));
}

std::shared_ptr<Block> Moveable(HGLOBAL handle)
{
    return win::LookupHandle<Block>(handle, HandleKind::GlobalMemory);
}

// The fixed block at an address; the registry must be locked.
Block* Fixed(Registry& r, HGLOBAL handle)
{
    const auto it = r.fixed.find(handle);
    return it == r.fixed.end() ? nullptr : it->second.get();
}

// Grows or shrinks a block, zeroing added bytes when asked. Shrinking keeps the storage, so the block stays where
// it is.
bool Resize(Block& block, SIZE_T size, bool zero)
{
    if (size <= block.size) {
        block.size = size;
        return true;
    }
    char* data = static_cast<char*>(std::realloc(block.data, size ? size : 1));
    if (!data)
        return false;
    if (zero && size > block.size)
        std::memset(data + block.size, 0, size - block.size);
    block.data = data;
    block.size = size;
    return true;
}

// The block behind a handle, moveable or fixed, with the registry locked while the view lives. block is null, and
// the last error ERROR_INVALID_HANDLE, for a value that names no block.
struct BlockView {
    std::unique_lock<std::mutex> lock;
    std::shared_ptr<Block> moveable; // keeps a moveable block alive
    Block* block = nullptr;
};

BlockView Find(HGLOBAL handle)
{
    Registry& r = registry();
    BlockView view { std::unique_lock(r.mutex), Moveable(handle), nullptr };
    view.block = view.moveable ? view.moveable.get() : Fixed(r, handle);
    if (!view.block)
        SetLastError(ERROR_INVALID_HANDLE);
    return view;
}

HGLOBAL Fail(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

} // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes)
{
    if (dwBytes > kMaxBlock)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    auto block = std::make_unique<Block>();
    block->data = Allocate(dwBytes, uFlags & GMEM_ZEROINIT);
    if (!block->data)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    block->size = dwBytes;
    block->flags = uFlags & (GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_SHARE);
    Registry& r = registry();
    if (!(uFlags & GMEM_MOVEABLE)) {
        void* address = block->data;
        std::lock_guard lock(r.mutex);
        r.fixed.emplace(address, std::move(block));
        return address;
    }
    void* data = block->data;
    const uintptr_t handle = HandleTable::Instance().Add(HandleKind::GlobalMemory, std::shared_ptr<Block>(std::move(block)));
    if (!handle)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    std::lock_guard lock(r.mutex);
    r.moveableByData[data] = handle;
    return reinterpret_cast<HGLOBAL>(handle);
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags)
{
    // Only the discardable flag could change, and nothing is ever discarded here.
    if (uFlags & GMEM_MODIFY)
        return Find(hMem).block ? hMem : nullptr;
    Registry& r = registry();
    if (dwBytes > kMaxBlock)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    const bool zero = uFlags & GMEM_ZEROINIT;
    if (const std::shared_ptr<Block> block = Moveable(hMem)) {
        std::lock_guard lock(r.mutex);
        // A locked block keeps its address unless the caller allows a move.
        if (block->locks && dwBytes > block->size && !(uFlags & GMEM_MOVEABLE))
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        void* old = block->data;
        if (!Resize(*block, dwBytes, zero))
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        r.moveableByData.erase(old);
        r.moveableByData[block->data] = reinterpret_cast<uintptr_t>(hMem);
        return hMem;
    }
    std::lock_guard lock(r.mutex);
    const auto it = r.fixed.find(hMem);
    if (it == r.fixed.end())
        return Fail(ERROR_INVALID_HANDLE);
    Block& block = *it->second;
    // A fixed block is its own address: it may only move when the caller allows it.
    if (dwBytes > block.size && !(uFlags & GMEM_MOVEABLE))
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    if (!Resize(block, dwBytes, zero))
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    if (block.data == hMem)
        return hMem;
    std::unique_ptr<Block> moved = std::move(it->second);
    r.fixed.erase(it);
    void* address = moved->data;
    r.fixed.emplace(address, std::move(moved));
    return address;
}

HGLOBAL GlobalFree(HGLOBAL hMem)
{
    if (!hMem)
        return nullptr;
    Registry& r = registry();
    std::shared_ptr<void> removed = HandleTable::Instance().Remove(reinterpret_cast<uintptr_t>(hMem), HandleKind::GlobalMemory);
    std::lock_guard lock(r.mutex);
    if (removed) {
        r.moveableByData.erase(std::static_pointer_cast<Block>(removed)->data);
        return nullptr;
    }
    if (r.fixed.erase(hMem))
        return nullptr;
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
}

LPVOID GlobalLock(HGLOBAL hMem)
{
    const BlockView view = Find(hMem);
    if (!view.block)
        return nullptr;
    // A fixed block is its own address and keeps no lock count.
    if (view.moveable && view.block->locks < GMEM_LOCKCOUNT)
        ++view.block->locks;
    return view.block->data;
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    const BlockView view = Find(hMem);
    if (!view.block)
        return FALSE;
    if (!view.moveable || view.block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--view.block->locks)
        return TRUE;
    SetLastError(NO_ERROR);
    return FALSE;
}

SIZE_T GlobalSize(HGLOBAL hMem)
{
    const BlockView view = Find(hMem);
    return view.block ? view.block->size : 0;
}

UINT GlobalFlags(HGLOBAL hMem)
{
    const BlockView view = Find(hMem);
    if (!view.block)
        return GMEM_INVALID_HANDLE;
    if (!view.moveable)
        return 0;
    return (view.block->flags & GMEM_DISCARDABLE) | (view.block->locks & GMEM_LOCKCOUNT);
}

HGLOBAL GlobalHandle(LPCVOID pMem)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    void* address = const_cast<void*>(pMem);
    if (r.fixed.count(address))
        return address;
    const auto it = r.moveableByData.find(address);
    if (it != r.moveableByData.end())
        return reinterpret_cast<HGLOBAL>(it->second);
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes) { return GlobalAlloc(uFlags & (LMEM_MOVEABLE | LMEM_ZEROINIT), uBytes); }
HLOCAL LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags)
{
    return GlobalReAlloc(hMem, uBytes, uFlags & (LMEM_MOVEABLE | LMEM_ZEROINIT | LMEM_MODIFY));
}
HLOCAL LocalFree(HLOCAL hMem) { return GlobalFree(hMem); }
LPVOID LocalLock(HLOCAL hMem) { return GlobalLock(hMem); }
BOOL LocalUnlock(HLOCAL hMem) { return GlobalUnlock(hMem); }
SIZE_T LocalSize(HLOCAL hMem) { return GlobalSize(hMem); }
UINT LocalFlags(HLOCAL hMem) { return GlobalFlags(hMem); }
HLOCAL LocalHandle(LPCVOID pMem) { return GlobalHandle(pMem); }
