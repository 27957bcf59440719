// Hooks: chains per hook type, newest first; thread hooks see their thread, hooks of thread 0 every thread.
#include "win/errors.h"
#include "win/handles.h"
#include "win/windowcore.h"

#include <algorithm>
#include <atomic>

namespace win {
namespace {

struct Hook {
    int type = 0;
    HOOKPROC proc = nullptr;
    DWORD threadId = 0; // 0: every thread
    HHOOK handle = nullptr;
    bool removed = false;
    int running = 0; // calls in progress: an unhooked hook stays in its chain until they return
};

struct HookTable {
    std::mutex mutex;
    std::vector<std::shared_ptr<Hook>> chains[kLastHookType - kFirstHookType + 1];
};

// Never destroyed: a global object (the application's thread) may unhook from its destructor after the statics of
// this file are gone.
HookTable& Hooks()
{
    static HookTable* const table = new HookTable;
    return *table;
}

std::vector<std::shared_ptr<Hook>>& Chain(int type) { return Hooks().chains[type - kFirstHookType]; }

// The hooks of type that apply to the calling thread, in calling order.
std::vector<std::shared_ptr<Hook>> ChainFor(int type)
{
    const DWORD self = GetCurrentThreadId();
    std::lock_guard lock(Hooks().mutex);
    std::vector<std::shared_ptr<Hook>> out;
    for (const auto& h : Chain(type))
        if (h->threadId == 0 || h->threadId == self)
            out.push_back(h);
    return out;
}

// Takes an unhooked hook out of its chain and the handle table.
void Forget(const std::shared_ptr<Hook>& hook)
{
    HandleTable::Instance().Remove(reinterpret_cast<uintptr_t>(hook->handle), HandleKind::Hook);
    std::lock_guard lock(Hooks().mutex);
    auto& chain = Chain(hook->type);
    chain.erase(std::remove(chain.begin(), chain.end(), hook), chain.end());
}

LRESULT CallFrom(int type, const Hook* after, int code, WPARAM wParam, LPARAM lParam)
{
    const auto chain = ChainFor(type);
    auto it = chain.begin();
    if (after != nullptr) {
        it = std::find_if(chain.begin(), chain.end(), [after](const auto& h) { return h.get() == after; });
        if (it == chain.end())
            return 0;
        ++it;
    }
    for (; it != chain.end(); ++it) {
        // A hook removed by an earlier one in this call is skipped.
        Hook& hook = **it;
        if (hook.removed)
            continue;
        ++hook.running;
        const LRESULT result = hook.proc(code, wParam, lParam);
        if (--hook.running == 0 && hook.removed)
            Forget(*it);
        return result;
    }
    return 0;
}

} // namespace

// Constant-initialised and never destroyed: a global object may unhook from its destructor.
constinit std::atomic<int> g_hookCounts[kLastHookType - kFirstHookType + 1] {};

LRESULT CallHooks(int idHook, int code, WPARAM wParam, LPARAM lParam)
{
    if (!AnyHook(idHook))
        return 0;
    return CallFrom(idHook, nullptr, code, wParam, lParam);
}

} // namespace win

HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD dwThreadId)
{
    using namespace win;
    if (!IsHookType(idHook) || idHook == WH_JOURNALRECORD || idHook == WH_JOURNALPLAYBACK) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (lpfn == nullptr) {
        SetLastError(ERROR_INVALID_FILTER_PROC);
        return nullptr;
    }
    if (dwThreadId != 0 && !QueueOfThread(dwThreadId)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto hook = std::make_shared<Hook>();
    hook->type = idHook;
    hook->proc = lpfn;
    hook->threadId = dwThreadId;
    hook->handle = IssueHandle<HHOOK>(HandleKind::Hook, hook);
    if (!hook->handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::lock_guard lock(Hooks().mutex);
    Chain(idHook).insert(Chain(idHook).begin(), hook);
    g_hookCounts[idHook - kFirstHookType].fetch_add(1);
    return hook->handle;
}

BOOL UnhookWindowsHookEx(HHOOK hhk)
{
    using namespace win;
    const auto hook = LookupHandle<Hook>(hhk, HandleKind::Hook);
    if (!hook || hook->removed) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    hook->removed = true;
    g_hookCounts[hook->type - kFirstHookType].fetch_sub(1);
    // While it runs, CallNextHookEx from it still finds its place in the chain.
    if (hook->running == 0)
        Forget(hook);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam)
{
    using namespace win;
    const auto hook = LookupHandle<Hook>(hhk, HandleKind::Hook);
    if (!hook)
        return 0;
    return CallFrom(hook->type, hook.get(), nCode, wParam, lParam);
}

BOOL CallMsgFilter(LPMSG lpMsg, int nCode)
{
    using namespace win;
    if (lpMsg == nullptr)
        return FALSE;
    if (AnyHook(WH_SYSMSGFILTER) && CallHooks(WH_SYSMSGFILTER, nCode, 0, reinterpret_cast<LPARAM>(lpMsg)))
        return TRUE;
    return CallHooks(WH_MSGFILTER, nCode, 0, reinterpret_cast<LPARAM>(lpMsg)) ? TRUE : FALSE;
}
