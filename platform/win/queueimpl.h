// What queue.cpp shares with the message functions of the API in queuemessages.cpp.
#pragma once

#include "win/windowcore.h"

#include <functional>
#include <memory>

namespace win::queueimpl {

// Windows refuses more than this many posted messages waiting in one queue.
constexpr size_t kMaxPosted = 10000;

TraceHook& Tracer();
// A handler's own PeekMessage loop found nothing: in tests the idle hook gets its turn; true when it had it.
bool ApplicationLoopIdlePoint();
bool IsKeyMessage(UINT m);
// A posted message with the time and the cursor position of now.
MSG Stamp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// PeekMessage on queue q: sent messages first, then posted, input, quit, paint and timer messages in Windows' order.
bool PeekInternal(ThreadQueue& q, MSG& out, HWND filter, UINT min, UINT max, UINT flags);
// A message to a window of another thread, delivered on that thread; waits for the answer unless notify, at most
// timeoutMs (*timedOut set when that ran out). call, when given, runs on the target thread instead of the window
// procedure.
LRESULT SendAcrossThreads(const std::shared_ptr<ThreadQueue>& target, HWND hwnd, UINT msg, WPARAM wParam,
                          LPARAM lParam, bool notify, DWORD timeoutMs, bool* timedOut,
                          std::function<LRESULT()> call = nullptr);
// The dispatch of one message: DispatchMessage marks it so the trace tells dispatched from sent messages.
LRESULT DispatchToWindow(const WindowPtr& w, const MSG& msg);

} // namespace win::queueimpl
