/*
 * Records what happens to test windows as lines of text in one shared Recorder. Windows built by
 * Make use RecProc, which adds a line for a message and then lets a handler registered under the
 * window's title answer it before DefWindowProc does. After RecordCbt, a hook adds creation and
 * destruction lines to the same list. The recorder is replaced around each test, so filters,
 * handlers and names do not carry over.
 */
#include "WindowTestSupport.h"

#include "support/Harness.h"

namespace wintest {
namespace {

LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam)
{
    Recorder& r = Rec();
    if (code == HCBT_CREATEWND) {
        const auto* cbt = reinterpret_cast<const CBT_CREATEWND*>(lParam);
        // The hook runs before the window's first message. WM_GETMINMAXINFO can precede
        // WM_NCCREATE, so without the hook that line would lack the name.
        if (cbt->lpcs->lpszName)
            r.names[reinterpret_cast<HWND>(wParam)] = cbt->lpcs->lpszName;
        r.Add("HCBT_CREATEWND " + r.NameOf(reinterpret_cast<HWND>(wParam)));
    } else if (code == HCBT_DESTROYWND) {
        r.Add("HCBT_DESTROYWND " + r.NameOf(reinterpret_cast<HWND>(wParam)));
    }
    return CallNextHookEx(r.cbt, code, wParam, lParam);
}

// Handlers capture the test's locals: they go before the harness destroys the test's windows.
const testsupport::PerTestHook reset([] { Rec() = Recorder {}; }, [] {
    // The hook goes first, since the assignment below wipes its handle.
    if (Rec().cbt)
        UnhookWindowsHookEx(Rec().cbt);
    Rec() = Recorder {};
});

} // namespace

Recorder& Rec()
{
    static Recorder recorder;
    return recorder;
}

LRESULT CALLBACK RecProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Recorder& r = Rec();
    if (msg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs->lpszName)
            r.names[hwnd] = cs->lpszName;
    }
    const std::string name = r.NameOf(hwnd);
    // An empty filter records everything.
    if (r.messages.empty() || r.messages.count(msg))
        r.Add(name + " " + testsupport::MessageName(msg));
    if (const auto it = r.handlers.find(name); it != r.handlers.end()) {
        LRESULT result = 0;
        if (it->second(hwnd, msg, wParam, lParam, &result))
            return result;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

const char* RecClass()
{
    // A static local, so the class is registered once per process however many windows are made.
    static const bool registered = [] {
        WNDCLASS wc {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "Rec";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    return "Rec";
}

HWND Make(const std::string& name, DWORD style, int x, int y, int cx, int cy, HWND parent, int id, DWORD exStyle)
{
    return CreateWindowEx(exStyle, RecClass(), name.c_str(), style, x, y, cx, cy, parent,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

void RecordCbt()
{
    Rec().cbt = SetWindowsHookEx(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
}

} // namespace wintest
