#include "afx/CmdTarget.h"

#include "afx/WinApp.h"

#include <functional>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static constexpr AFX_MSGMAP_ENTRY entries[] = { { 0, 0, 0, 0, AfxSig_end, nullptr, nullptr } };
    static constexpr AFX_MSGMAP map = { nullptr, &entries[0] };
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode,
    UINT nID)
{
    for (; lpEntry && lpEntry->nSig != AfxSig_end; ++lpEntry) {
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return nullptr;
}

namespace {

// Which entry of a class's maps answers a message, command or notification (NULL: none). The maps are constant
// tables, so an answer never goes stale; every control message sent to a framework window, and every button of every
// bar at each idle pass, would otherwise scan its class's whole chain.
struct EntryKey {
    const AFX_MSGMAP* map;
    UINT message;
    UINT code;
    UINT id;
    bool operator==(const EntryKey&) const = default;
};

struct EntryKeyHash {
    size_t operator()(const EntryKey& k) const
    {
        const size_t mixed = (static_cast<size_t>(k.message) << 32 | k.id) * 0x9E3779B97F4A7C15ull;
        return std::hash<const void*>()(k.map) ^ mixed ^ (static_cast<size_t>(k.code) * 0xC2B2AE3D27D4EB4Full);
    }
};

// The answer when the few recent keys in front of it do not have it: the thread's map of every key asked, or the
// chain's scan.
[[gnu::noinline]] const AFX_MSGMAP_ENTRY* LookUpEntry(const EntryKey& key)
{
    // Commands reach here with any id a caller makes up; the cache starts over rather than grow without bound.
    constexpr size_t kLimit = 1 << 16;
    thread_local std::unordered_map<EntryKey, const AFX_MSGMAP_ENTRY*, EntryKeyHash> cache;
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    const AFX_MSGMAP_ENTRY* entry = nullptr;
    for (const AFX_MSGMAP* map = key.map; map && !entry; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        entry = CCmdTarget::FindMessageEntry(map->lpEntries, key.message, key.code, key.id);
    if (cache.size() >= kLimit)
        cache.clear();
    cache.emplace(key, entry);
    return entry;
}

const AFX_MSGMAP_ENTRY* CachedEntry(const AFX_MSGMAP* mostDerived, UINT message, UINT code, UINT id)
{
    // The answers of the last few keys, in front of the map: a control filling its rows asks the same few keys
    // thousands of times over. Constant-initialised, so reading a slot needs no initialisation check.
    struct Recent {
        EntryKey key {};
        const AFX_MSGMAP_ENTRY* entry = nullptr;
    };
    constexpr size_t kRecent = 64;
    thread_local constinit Recent recent[kRecent] {};
    const EntryKey key { mostDerived, message, code, id };
    // The message and the id sit in the hash's upper half (the multiply leaves the lower one zero): folded down, so
    // a class's messages spread over the slots instead of sharing the one its map's address picks.
    size_t hash = EntryKeyHash()(key);
    hash ^= hash >> 32;
    Recent& slot = recent[(hash ^ hash >> 17) % kRecent];
    if (slot.key.map && slot.key == key)
        return slot.entry;
    const AFX_MSGMAP_ENTRY* entry = LookUpEntry(key);
    slot = Recent { key, entry };
    return entry;
}

} // namespace

BOOL CCmdTarget::HasCommandEntries(UINT nCode) const
{
    // The maps are constant tables: one answer per class and code.
    thread_local std::unordered_map<const AFX_MSGMAP*, std::unordered_map<UINT, bool>> cache;
    const AFX_MSGMAP* mostDerived = GetMessageMap();
    auto& answers = cache[mostDerived];
    if (const auto found = answers.find(nCode); found != answers.end())
        return found->second;
    bool any = false;
    for (const AFX_MSGMAP* map = mostDerived; map && !any; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->nSig != AfxSig_end && !any; ++e)
            any = e->nMessage == WM_COMMAND && e->nCode == nCode;
    }
    answers.emplace(nCode, any);
    return any;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The message travels in the high word of nCode (0 for WM_COMMAND); the update code is the one exception.
    UINT nMsg = 0;
    UINT code = static_cast<UINT>(nCode);
    if (code != CN_UPDATE_COMMAND_UI) {
        nMsg = HIWORD(code);
        code = LOWORD(code);
    }
    if (nMsg == 0)
        nMsg = WM_COMMAND;

    const AFX_MSGMAP_ENTRY* entry = CachedEntry(GetMessageMap(), nMsg, code, nID);
    if (!entry)
        return FALSE;
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = entry;
        return TRUE;
    }
    afx_detail::MsgCall call;
    call.message = nMsg;
    call.nID = nID;
    call.nCode = code;
    call.pExtra = pExtra;
    return entry->pfn(this, call);
}


BOOL CCmdTarget::CallEntry(const AFX_MSGMAP_ENTRY* entry, UINT message, WPARAM wParam, LPARAM lParam,
    LRESULT* pResult)
{
    afx_detail::MsgCall call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    const BOOL handled = entry->pfn(this, call);
    if (handled && pResult)
        *pResult = call.result;
    return handled;
}

BOOL CCmdTarget::DispatchMessageEntry(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message < 0xC000) {
        const AFX_MSGMAP_ENTRY* entry = CachedEntry(GetMessageMap(), message, 0, 0);
        if (!entry)
            return FALSE;
        return CallEntry(entry, message, wParam, lParam, pResult);
    }
    // Registered messages: the number is read now, so a variable set by any initialiser works.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->nSig != AfxSig_end; ++e) {
            if (e->nSig != AfxSig_registered || !e->pnRegisteredMessage || *e->pnRegisteredMessage != message)
                continue;
            return CallEntry(e, message, wParam, lParam, pResult);
        }
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
}
