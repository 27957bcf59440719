// The one modal loop: every modal state of the layer runs it, so timers tick, windows paint, the message-filter
// hooks see each message with the loop's code, and the tests' scripted steps run when it is idle.
#include "win/windowcore.h"

#include <atomic>

namespace win {
namespace {

struct LoopScope {
    std::shared_ptr<ThreadQueue> q;
    size_t floor; // handlers running when the loop started: its own peeks are no application loop's
    explicit LoopScope(ModalLoop& loop) : q(CurrentQueue()), floor(SetApplicationLoopFloor(HandlerDepth()))
    {
        q->loops.push_back(&loop);
    }
    ~LoopScope()
    {
        q->loops.pop_back();
        SetApplicationLoopFloor(floor);
    }
};

bool Done(const ModalLoop& loop) { return loop.done && loop.done(); }

std::atomic<ModalIdleHook> g_idleHook { nullptr };

} // namespace

ModalResult RunModalLoop(ModalLoop& loop)
{
    LoopScope scope(loop);
    if (loop.cancelCapture) {
        if (const HWND capture = scope.q->capture)
            SendMessage(capture, WM_CANCELMODE, 0, 0);
    }
    for (;;) {
        if (Done(loop))
            return ModalResult::Done;
        MSG msg {};
        const bool got = loop.paintOnly ? PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)
                                        : PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        if (got) {
            if (msg.message == WM_QUIT) {
                // For the loops outside this one, up to the application's.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return ModalResult::Quit;
            }
            if (CallMsgFilter(&msg, loop.filterCode))
                continue;
            if (loop.filter && loop.filter(msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        if (const ModalIdleHook hook = g_idleHook.load())
            hook();
        if (loop.idle)
            loop.idle();
        if (Done(loop))
            return ModalResult::Done;
        WaitForQueue(&loop);
        if (loop.paintOnly)
            return ModalResult::Slice;
    }
}

void SetModalIdleHook(ModalIdleHook hook) { g_idleHook.store(hook); }

const ModalLoop* CurrentModalLoop()
{
    const auto q = CurrentQueue();
    return q->loops.empty() ? nullptr : q->loops.back();
}

int ModalLoopDepth() { return static_cast<int>(CurrentQueue()->loops.size()); }

} // namespace win
