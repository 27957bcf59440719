// The watch of tool tip controls on their TTF_SUBCLASS tool windows.
#include "win/syscontrols/tooltipwatch.h"

#include "win/input.h"
#include "win/tooltips.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace win::controls {
namespace {

// Relays mouse messages of watched windows to tool tip controls by replacing the window procedure.
// One shared map, guarded by one mutex, holds for each watched window its former procedure and the
// tips that listen. WatchToolWindow and UnwatchToolWindow edit the entries, and SubclassProc
// copies one under the lock, relays, then forwards to the former procedure.
struct Subclass {
    WNDPROC previous = nullptr;
    std::vector<HWND> tips;
};

std::mutex& SubclassLock()
{
    static std::mutex m;
    return m;
}

std::map<HWND, Subclass>& Subclasses()
{
    static std::map<HWND, Subclass> map;
    return map;
}

LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC previous = nullptr;
    std::vector<HWND> tips;
    {
        std::lock_guard lock(SubclassLock());
        auto it = Subclasses().find(hwnd);
        if (it == Subclasses().end())
            return DefWindowProc(hwnd, msg, wParam, lParam);
        previous = it->second.previous;
        // Copied so that the sends below run unlocked: a handler that adds or deletes a tool takes
        // this mutex again, and std::mutex is not recursive.
        tips = it->second.tips;
        // The window's last message: the entry goes, while the local copies still serve this call.
        if (msg == WM_NCDESTROY)
            Subclasses().erase(it);
    }
    if (IsToolTipMouseMessage(msg)) {
        MSG m {};
        m.hwnd = hwnd;
        m.message = msg;
        m.wParam = wParam;
        m.lParam = lParam;
        m.time = static_cast<DWORD>(GetMessageTime());
        // Relay needs screen coordinates for non-client messages.
        GetCursorPos(&m.pt);
        for (HWND tip : tips)
            if (IsWindow(tip))
                SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
    return CallWindowProc(previous, hwnd, msg, wParam, lParam);
}

} // namespace

bool IsToolTipMouseMessage(UINT msg)
{
    // The second range runs from WM_NCMOUSEMOVE to the non-client middle double click.
    return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL)
        || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMOUSEMOVE + 9);
}

void WatchToolWindow(HWND tip, HWND target)
{
    if (!IsWindow(target))
        return;
    std::lock_guard lock(SubclassLock());
    auto& map = Subclasses();
    auto it = map.find(target);
    if (it == map.end()) {
        Subclass sub;
        sub.previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(target, GWLP_WNDPROC));
        // The entry exists before the procedure is installed, so SubclassProc finds it from its
        // first message.
        it = map.emplace(target, sub).first;
        SetWindowLongPtr(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc));
    }
    // Listing a tip twice would relay each message to it twice.
    if (std::find(it->second.tips.begin(), it->second.tips.end(), tip) == it->second.tips.end())
        it->second.tips.push_back(tip);
}

void UnwatchToolWindow(HWND tip, HWND target)
{
    std::lock_guard lock(SubclassLock());
    auto& map = Subclasses();
    auto it = map.find(target);
    if (it == map.end())
        return;
    auto& tips = it->second.tips;
    tips.erase(std::remove(tips.begin(), tips.end(), tip), tips.end());
    // Someone may have subclassed the window after us: then our procedure stays in the chain, forwarding only.
    const bool ours = reinterpret_cast<WNDPROC>(GetWindowLongPtr(target, GWLP_WNDPROC)) == &SubclassProc;
    // Otherwise the entry stays, since SubclassProc still needs the former procedure to forward
    // to.
    if (tips.empty() && ours) {
        SetWindowLongPtr(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
        map.erase(it);
    }
}

} // namespace win::controls
