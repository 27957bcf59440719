// The caret drawn as an inverted rectangle through the window's DC, so drawing it twice leaves the pixels as they
// were; a system timer of the caret's window flips it.
#include "win/caret.h"

#include "win/errors.h"
#include "win/gdi.h"
#include "win/inputinternal.h"
#include "win/sysparams.h"
#include "win/window.h"

namespace win::caret {
namespace {

constexpr UINT_PTR kBlinkTimer = 0xFFF1;

// While drawn is true, the rectangle given by pos, width and height is inverted on screen. Undraw
// must therefore run before any of these change, or the erase would invert other pixels and leave
// the old ones behind.
struct Caret {
    HWND hwnd = nullptr;
    bool grey = false;
    int width = 0;
    int height = 0;
    POINT pos {};
    // The caret shows only at 0, and each HideCaret adds one.
    int hideCount = 1;
    bool drawn = false; // inverted on screen now
    UINT blinkMs = 530;
};

Caret& State()
{
    static Caret caret;
    return caret;
}

// Toggles the caret. If the window or its DC is gone, drawn keeps its value, since no pixels
// changed.
void Invert(Caret& c)
{
    if (!IsWindow(c.hwnd))
        return;
    HDC dc = GetDC(c.hwnd);
    if (!dc)
        return;
    if (c.grey) {
        HGDIOBJ old = SelectObject(dc, GetSysColorBrush(COLOR_GRAYTEXT));
        PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, PATINVERT);
        SelectObject(dc, old);
    } else {
        PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
    }
    ReleaseDC(c.hwnd, dc);
    c.drawn = !c.drawn;
}

void Undraw(Caret& c)
{
    if (c.drawn)
        Invert(c);
}

// Setting the same timer id again starts a fresh interval, so a caret just shown or moved stays
// lit for a full blinkMs.
void RestartBlink(Caret& c)
{
    if (IsWindow(c.hwnd))
        SetSystemTimer(c.hwnd, kBlinkTimer, c.blinkMs, nullptr);
}

bool Owns(HWND hwnd) { return State().hwnd && (hwnd == nullptr || hwnd == State().hwnd); }

} // namespace

// WM_SYSTIMER of the caret's window (DefWindowProc): true when it was the caret's.
bool OnSystemTimer(HWND hwnd, WPARAM id)
{
    Caret& c = State();
    if (id != kBlinkTimer || hwnd != c.hwnd)
        return false;
    // The timer keeps running while the caret is hidden; its ticks are taken but draw nothing.
    if (c.hideCount == 0)
        Invert(c);
    return true;
}

} // namespace win::caret

namespace win {

// Leaves hideCount alone, so a paint does not disturb the nesting of ShowCaret and HideCaret.
// ShowCaretAfterPaint puts the caret back if it is still meant to show.
void HideCaretForPaint(HWND hwnd)
{
    caret::Caret& c = caret::State();
    if (c.hwnd == hwnd)
        caret::Undraw(c);
}

void ShowCaretAfterPaint(HWND hwnd)
{
    caret::Caret& c = caret::State();
    if (c.hwnd == hwnd && c.hideCount == 0 && !c.drawn)
        caret::Invert(c);
}

} // namespace win

using win::caret::State;

BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight)
{
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    DestroyCaret();
    auto& c = State();
    c.hwnd = hWnd;
    // The value 1 is a marker and not a real bitmap, so it must not reach GetObject below.
    c.grey = hBitmap == reinterpret_cast<HBITMAP>(static_cast<intptr_t>(1));
    c.width = nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER);
    c.height = nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER) * 16;
    if (hBitmap && !c.grey) {
        BITMAP bm {};
        // The bitmap's size takes precedence over nWidth and nHeight.
        if (GetObject(hBitmap, sizeof bm, &bm)) {
            c.width = bm.bmWidth;
            c.height = bm.bmHeight;
        }
    }
    c.pos = POINT { 0, 0 };
    c.hideCount = 1;
    c.drawn = false;
    return TRUE;
}

BOOL DestroyCaret()
{
    auto& c = State();
    if (!c.hwnd)
        return FALSE;
    // Must come before the state is reset, while the rectangle to erase is still known.
    win::caret::Undraw(c);
    if (IsWindow(c.hwnd))
        KillSystemTimer(c.hwnd, win::caret::kBlinkTimer);
    // The blink time is a setting that outlives the single caret, so it is carried over the reset.
    const UINT blink = c.blinkMs;
    c = win::caret::Caret {};
    c.blinkMs = blink;
    return TRUE;
}

BOOL ShowCaret(HWND hWnd)
{
    auto& c = State();
    if (!win::caret::Owns(hWnd) || c.hideCount == 0)
        return FALSE;
    // After CreateCaret (1) and one HideCaret (2), the first ShowCaret gives 1 and the second
    // gives 0 and draws. The test above keeps the count from going below 0.
    if (--c.hideCount == 0) {
        if (!c.drawn)
            win::caret::Invert(c);
        win::caret::RestartBlink(c);
    }
    return TRUE;
}

BOOL HideCaret(HWND hWnd)
{
    auto& c = State();
    if (!win::caret::Owns(hWnd))
        return FALSE;
    ++c.hideCount;
    win::caret::Undraw(c);
    return TRUE;
}

BOOL SetCaretPos(int X, int Y)
{
    auto& c = State();
    if (!c.hwnd)
        return FALSE;
    if (c.pos.x == X && c.pos.y == Y)
        return TRUE;
    // Erases at the old position, so it has to precede the change of pos.
    win::caret::Undraw(c);
    c.pos = POINT { X, Y };
    if (c.hideCount == 0) {
        win::caret::Invert(c);
        win::caret::RestartBlink(c);
    }
    return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint)
{
    if (!lpPoint || !State().hwnd)
        return FALSE;
    *lpPoint = State().pos;
    return TRUE;
}

UINT GetCaretBlinkTime() { return State().blinkMs; }

BOOL SetCaretBlinkTime(UINT uMSeconds)
{
    // 0 restores the default. A timer already running keeps its period until the next
    // RestartBlink.
    State().blinkMs = uMSeconds == 0 ? 530 : uMSeconds;
    return TRUE;
}
