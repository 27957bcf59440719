// The maps from handles to framework objects, one set per thread. A permanent entry is an object the program made and
// attached (a CWnd it created, a CFont it owns); a temporary entry is a wrapper FromHandle made for a handle no object
// owns. Temporaries live until the idle pass frees them (or until the temporary maps are unlocked), so a pointer
// from FromHandle must not be kept across messages.
#pragma once

#include "win/wintypes.h"

#include <cstddef>
#include <unordered_map>

class CObject;

class CHandleMap {
public:
    // Makes the temporary wrapper of a handle; forgets the handle in a temporary before it is deleted, so that the
    // wrapper's destructor leaves the system object alone.
    using NewTemporary = CObject* (*)(void* handle);
    using ForgetHandle = void (*)(CObject* temporary);
    // Whether the system object behind a handle still exists (null: the map's temporaries are never swept early).
    using HandleLive = bool (*)(void* handle);

    CHandleMap(NewTemporary newTemporary, ForgetHandle forget, HandleLive live = nullptr);
    ~CHandleMap();
    CHandleMap(const CHandleMap&) = delete;
    CHandleMap& operator=(const CHandleMap&) = delete;

    // The permanent object, else the temporary one, else a new temporary; NULL for a NULL handle.
    CObject* FromHandle(void* handle);
    CObject* LookupPermanent(void* handle) const;
    CObject* LookupTemporary(void* handle) const;

    void SetPermanent(void* handle, CObject* object);
    // Forgets the permanent entry; a temporary stays until the next idle pass.
    void RemoveHandle(void* handle);

    // Deletes every temporary wrapper.
    void DeleteTemp();
    // Deletes the temporary wrappers of handles that no longer exist.
    void DeleteDeadTemp();

    size_t PermanentCount() const { return m_permanent.size(); }
    size_t TemporaryCount() const { return m_temporary.size(); }

private:
    NewTemporary m_newTemporary;
    ForgetHandle m_forget;
    HandleLive m_live;
    std::unordered_map<void*, CObject*> m_permanent;
    std::unordered_map<void*, CObject*> m_temporary;
};

// TRUE once the thread is ending and its maps are gone: objects destroyed after that (globals at exit) must not
// look for them.
BOOL AfxHandleMapsTornDown();

// While locked, the idle pass leaves the temporaries alone. Unlocking to zero frees the temporaries of every map of
// the thread (bDeleteTemps), which is what the idle pass does. TRUE when the lock count reached zero.
void AfxLockTempMaps();
// How many temporary wrappers the thread's maps hold (for diagnostics and tests).
size_t AfxTemporaryWrapperCount();
BOOL AfxUnlockTempMaps(BOOL bDeleteTemps = TRUE);

// Frees the temporaries of handles that are gone (the DC of a paint, released), unless the maps are locked. Every
// modal loop calls it when its queue runs empty (the layer's modal idle hook): the idle pass cannot free there, since
// the handler that opened the loop may still hold temporaries of live handles, and handle values are never reused, so
// a window left open with its timers running would otherwise gather one wrapper per paint until it closes.
void AfxDeleteDeadTemporaries();
