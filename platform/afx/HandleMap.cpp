#include "afx/HandleMap.h"

#include "afx/Object.h"
#include "afx/ThreadState.h"
#include "win/modalloop.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Every map of this thread, so that unlocking frees the temporaries of all of them.
std::vector<CHandleMap*>& ThreadMaps()
{
    thread_local std::vector<CHandleMap*> maps;
    return maps;
}

// Trivially destructible, so it can still be read while the thread's other objects are being destroyed.
thread_local bool t_tornDown = false;

// The permanent entries of the thread's maps last found, in front of the maps: each message to a framework window
// asks for its object, and a control filling its rows notifies its parent row after row.
struct RecentPermanent {
    const CHandleMap* map = nullptr;
    void* handle = nullptr;
    CObject* object = nullptr;
};
constexpr size_t kRecent = 16;
thread_local RecentPermanent t_recent[kRecent];

RecentPermanent& RecentSlot(void* handle)
{
    return t_recent[(reinterpret_cast<uintptr_t>(handle) >> 2) % kRecent];
}

} // namespace

BOOL AfxHandleMapsTornDown()
{
    return t_tornDown;
}

CHandleMap::CHandleMap(NewTemporary newTemporary, ForgetHandle forget, HandleLive live)
    : m_newTemporary(newTemporary)
    , m_forget(forget)
    , m_live(live)
{
    ThreadMaps().push_back(this);
}

CHandleMap::~CHandleMap()
{
    // Maps are thread-local: one going away means the thread is ending.
    t_tornDown = true;
    for (RecentPermanent& recent : t_recent)
        if (recent.map == this)
            recent = RecentPermanent {};
    DeleteTemp();
    auto& maps = ThreadMaps();
    maps.erase(std::remove(maps.begin(), maps.end(), this), maps.end());
}

CObject* CHandleMap::FromHandle(void* handle)
{
    if (!handle)
        return nullptr;
    if (CObject* object = LookupPermanent(handle))
        return object;
    if (CObject* object = LookupTemporary(handle))
        return object;
    CObject* temporary = m_newTemporary(handle);
    if (temporary)
        m_temporary[handle] = temporary;
    return temporary;
}

CObject* CHandleMap::LookupPermanent(void* handle) const
{
    RecentPermanent& recent = RecentSlot(handle);
    if (handle && recent.handle == handle && recent.map == this)
        return recent.object;
    const auto it = m_permanent.find(handle);
    if (it == m_permanent.end())
        return nullptr;
    recent = RecentPermanent { this, handle, it->second };
    return it->second;
}

CObject* CHandleMap::LookupTemporary(void* handle) const
{
    const auto it = m_temporary.find(handle);
    return it == m_temporary.end() ? nullptr : it->second;
}

void CHandleMap::SetPermanent(void* handle, CObject* object)
{
    if (handle && object) {
        m_permanent[handle] = object;
        if (RecentPermanent& recent = RecentSlot(handle); recent.handle == handle && recent.map == this)
            recent.object = object;
    }
}

void CHandleMap::RemoveHandle(void* handle)
{
    m_permanent.erase(handle);
    if (RecentPermanent& recent = RecentSlot(handle); recent.handle == handle && recent.map == this)
        recent = RecentPermanent {};
}

void CHandleMap::DeleteTemp()
{
    // Taken out first: a destructor that asks for another wrapper must not see a map being torn down.
    std::unordered_map<void*, CObject*> temporaries;
    temporaries.swap(m_temporary);
    for (auto& [handle, object] : temporaries) {
        m_forget(object);
        delete object;
    }
}

void CHandleMap::DeleteDeadTemp()
{
    if (!m_live)
        return;
    std::vector<CObject*> dead;
    for (auto it = m_temporary.begin(); it != m_temporary.end();) {
        if (m_live(it->first)) {
            ++it;
            continue;
        }
        dead.push_back(it->second);
        it = m_temporary.erase(it);
    }
    for (CObject* object : dead) {
        m_forget(object);
        delete object;
    }
}

void AfxDeleteDeadTemporaries()
{
    if (AfxGetThreadState().m_nTempMapLock != 0)
        return;
    const std::vector<CHandleMap*> maps = ThreadMaps();
    for (CHandleMap* map : maps)
        map->DeleteDeadTemp();
}

namespace {

// Every modal loop of the layer frees them at its idle points: the framework's dialogs and the layer's own boxes,
// menus and tracking loops alike.
const bool g_freedInModalLoops = (win::SetModalIdleHook(&AfxDeleteDeadTemporaries), true);

} // namespace

void AfxLockTempMaps()
{
    ++AfxGetThreadState().m_nTempMapLock;
}

size_t AfxTemporaryWrapperCount()
{
    size_t count = 0;
    for (const CHandleMap* map : ThreadMaps())
        count += map->TemporaryCount();
    return count;
}

BOOL AfxUnlockTempMaps(BOOL bDeleteTemps)
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    if (state.m_nTempMapLock > 0)
        --state.m_nTempMapLock;
    if (state.m_nTempMapLock != 0)
        return FALSE;
    if (bDeleteTemps) {
        // A copy: deleting a temporary never creates a map, but stay safe if one does.
        const std::vector<CHandleMap*> maps = ThreadMaps();
        for (CHandleMap* map : maps)
            map->DeleteTemp();
    }
    return TRUE;
}
