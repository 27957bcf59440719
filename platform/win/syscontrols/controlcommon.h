// What the button, static and edit controls share: their state kept behind the first extra pointer of the window,
// notifications to the parent, the WM_CTLCOLOR* exchange and the font the control paints with.
#pragma once

#include <mutex>
#include <optional>
#include <type_traits>

#include "win/controls.h"
#include "win/gdi.h"
#include "win/image.h"
#include "win/sysparams.h"
#include "win/windowimpl.h"

namespace win::controls {

// The control's state object, created on WM_NCCREATE and deleted on WM_NCDESTROY.
template <typename State>
State* StateOf(HWND hwnd)
{
    return reinterpret_cast<State*>(GetWindowLongPtr(hwnd, 0));
}

template <typename State>
State* CreateState(HWND hwnd)
{
    auto* s = new State();
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
    return s;
}

template <typename State>
void DeleteState(HWND hwnd)
{
    delete StateOf<State>(hwnd);
    SetWindowLongPtr(hwnd, 0, 0);
}

// The head of a control's window procedure: the state comes to life on WM_NCCREATE; null before that and after
// WM_NCDESTROY (the procedure then leaves the message to DefWindowProc).
template <typename State>
State* ProcState(HWND hwnd, UINT msg)
{
    if (msg == WM_NCCREATE)
        return CreateState<State>(hwnd);
    return StateOf<State>(hwnd);
}

// A control's window procedure around its state: the state comes to life on WM_NCCREATE and goes on WM_NCDESTROY,
// and without one (before and after) messages go to DefWindowProc. `handle` answers every other message.
template <typename State, typename Handle>
LRESULT StatefulProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, Handle handle)
{
    State* s = ProcState<State>(hwnd, msg);
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        DeleteState<State>(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    return handle(hwnd, msg, wParam, lParam, s);
}

// The window procedure of such a control, for its class registration.
template <class State, auto Handle>
LRESULT CALLBACK StatefulWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return StatefulProc<State>(hwnd, msg, wParam, lParam, Handle);
}

// The window procedure of a control whose parent may destroy it from inside a notification: the state (with hwnd,
// busy and dead), made on WM_NCCREATE, outlives every call still running, and goes when the outermost returns after
// Handle marked it dead on WM_NCDESTROY. Find gives a window's state.
template <class State, State* (*Find)(HWND), LRESULT (*Handle)(State*, HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK GuardedStateWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        CreateState<State>(hwnd)->hwnd = hwnd;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    State* s = Find(hwnd);
    if (!s)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    ++s->busy;
    const LRESULT result = Handle(s, hwnd, msg, wParam, lParam);
    if (--s->busy == 0 && s->dead)
        delete s;
    return result;
}

// WM_SETFONT for a control that keeps the font it paints with and repaints when asked to.
inline LRESULT SetControlFont(HWND hwnd, HFONT& font, WPARAM wParam, LPARAM lParam)
{
    font = reinterpret_cast<HFONT>(wParam);
    if (LOWORD(lParam))
        InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

// Registers one of the layer's control classes, with a pointer-sized slot for the control's state.
inline void RegisterControlClass(const char* name, WNDPROC proc, UINT style, LPCSTR cursor = IDC_ARROW)
{
    WNDCLASSEX wc {};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hCursor = LoadCursor(nullptr, cursor);
    wc.lpszClassName = name;
    RegisterLayerClass(wc);
}

// The same, once per process whichever thread asks first: `once` is the caller's own flag.
inline void RegisterControlClassOnce(std::once_flag& once, const char* name, WNDPROC proc, UINT style,
                                     LPCSTR cursor = IDC_ARROW)
{
    std::call_once(once, [&] { RegisterControlClass(name, proc, style, cursor); });
}

inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

// WM_COMMAND(id, code) to the parent, as every control reports.
inline void NotifyParent(HWND hwnd, int code)
{
    // One look-up for parent and id: edits notify twice per change.
    const WindowPtr w = FindWindowRecord(hwnd);
    if (!w || !w->IsChild() || w->parent == nullptr)
        return;
    const HWND parent = w->parent;
    const auto id = static_cast<WORD>(w->id);
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, static_cast<WORD>(code)), reinterpret_cast<LPARAM>(hwnd));
}

// WM_NOTIFY(code) to the parent with the header filled in (the control, its id, the code); 0 without a parent.
inline LRESULT SendNotify(HWND hwnd, UINT code, NMHDR& hdr)
{
    hdr.hwndFrom = hwnd;
    hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    hdr.code = code;
    const HWND parent = GetParent(hwnd);
    if (parent == nullptr)
        return 0;
    return SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

// Asks the parent for the background brush; a parent that answers nothing gets the classic colours.
inline HBRUSH ControlColor(HWND hwnd, HDC dc, UINT msg)
{
    const bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
    const HWND parent = GetParent(hwnd);
    HBRUSH brush = nullptr;
    if (parent != nullptr)
        brush = reinterpret_cast<HBRUSH>(SendMessage(parent, msg, reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(hwnd)));
    if (brush == nullptr)
        brush = GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
    return brush;
}

// WM_PAINT / WM_PRINTCLIENT, the one paint entry of every control: into the DC the message brings (WM_PRINTCLIENT,
// or WM_PAINT with a DC in wParam), else into the update region between BeginPaint and EndPaint. A paint function
// that takes a rectangle also gets the area to paint: the update region's bounds, or the whole client area when
// the DC came with the message.
template <typename PaintFn>
LRESULT PaintMessage(HWND hwnd, UINT msg, WPARAM wParam, PaintFn paint)
{
    auto call = [&](HDC dc, const RECT& area) {
        if constexpr (std::is_invocable_v<PaintFn&, HWND, HDC, const RECT&>)
            paint(hwnd, dc, area);
        else
            paint(hwnd, dc);
    };
    if (msg == WM_PRINTCLIENT || wParam != 0) {
        RECT client {};
        GetClientRect(hwnd, &client);
        call(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    if (dc != nullptr) // null: the window went away while its frame was drawn
        call(dc, ps.rcPaint);
    EndPaint(hwnd, &ps);
    return 0;
}

// The messages a self-painting control with a font of its own answers alike: no erasing (its paint covers the
// client area), painting through PaintMessage, and the font it paints with. Nothing for any other message.
template <typename PaintFn>
std::optional<LRESULT> PaintAndFontMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HFONT& font,
                                           PaintFn paint)
{
    switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, paint);
    case WM_SETFONT: return SetControlFont(hwnd, font, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font);
    default: return std::nullopt;
    }
}

// The position a WM_VSCROLL / WM_HSCROLL code asks for: a line or a page either way from the current position, the
// start (0) or the end, or the thumb's tracked position on the bar. Nothing for codes that move nothing
// (SB_ENDSCROLL and unknown ones). The vertical and horizontal codes share their values.
inline std::optional<int> ScrollCodeTarget(HWND hwnd, int bar, WORD code, int current, int line, int page, int end)
{
    switch (code) {
    case SB_LINEUP: return current - line;
    case SB_LINEDOWN: return current + line;
    case SB_PAGEUP: return current - page;
    case SB_PAGEDOWN: return current + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return end;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO si { sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0 };
        GetScrollInfo(hwnd, bar, &si);
        return si.nTrackPos;
    }
    default: return std::nullopt;
    }
}

inline HFONT FontOr(HFONT font) { return font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// The height of a line of text in the control's font (at least 1), as the row and edit heights are sized from it.
inline int FontHeight(HFONT font)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOr(font));
    TEXTMETRIC tm {};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight > 1 ? static_cast<int>(tm.tmHeight) : 1;
}

// The start of painting a control of typed fields (date and time picker, IP address): the client area in the window
// colour (button face when disabled), the control's font selected, text drawn transparent.
struct FieldPaint {
    RECT client;
    bool enabled;
    HGDIOBJ oldFont; // selected back at the end
};
inline FieldPaint BeginFieldPaint(HWND hwnd, HDC dc, HFONT font)
{
    FieldPaint paint {};
    GetClientRect(hwnd, &paint.client);
    paint.enabled = IsWindowEnabled(hwnd);
    FillRect(dc, &paint.client, GetSysColorBrush(paint.enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    paint.oldFont = SelectObject(dc, FontOr(font));
    SetBkMode(dc, TRANSPARENT);
    return paint;
}

} // namespace win::controls
