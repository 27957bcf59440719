// The "msctls_progress32" class: a position within a range, painted as classic blocks (or one smooth bar) in a
// sunken frame, horizontal or vertical.
#include "win/progress.h"

#include "win/classicpainter.h"
#include "win/syscontrols/controlcommon.h"

#include <algorithm>
#include <mutex>

namespace win {
namespace {

using controls::StyleOf;

// The limits are kept as given, so low may be greater than high. CLR_DEFAULT stands for a system
// colour looked up at each paint.
struct ProgressState {
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
    COLORREF bar = CLR_DEFAULT;
    COLORREF bk = CLR_DEFAULT;
};

// std::clamp needs its bounds in order, hence the sorting: with low 100 and high 0, position 150
// becomes 100.
int Clamp(const ProgressState& s, int pos) { return std::clamp(pos, std::min(s.low, s.high), std::max(s.low, s.high)); }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// Returns the position before the change and repaints only if the clamped value differs.
LRESULT SetPos(HWND hwnd, ProgressState& s, int pos)
{
    const int old = s.pos;
    s.pos = Clamp(s, pos);
    if (s.pos != old)
        Redraw(hwnd);
    return old;
}

// The old limits come back packed as 16 bits each, low limit in the low word, so an old upper
// limit of 100000 reads as 34464. The position is pulled into the new range.
LRESULT SetRange(HWND hwnd, ProgressState& s, int low, int high)
{
    const LRESULT old = MAKELRESULT(static_cast<WORD>(s.low), static_cast<WORD>(s.high));
    s.low = low;
    s.high = high;
    s.pos = Clamp(s, s.pos);
    Redraw(hwnd);
    return old;
}

// A step past the upper bound starts again from the lower one (and below the lower from the upper), so a bar
// stepped for ever keeps cycling.
LRESULT StepIt(HWND hwnd, ProgressState& s)
{
    const int old = s.pos;
    // Added in 64 bits so that a large step cannot overflow. In 0 to 100 with step 10, position 90
    // goes to 100 and stays within the range, while 95 gives 105 and goes to 0, not 5.
    const long long next = static_cast<long long>(s.pos) + s.step;
    if (next > s.high)
        s.pos = s.low;
    else if (next < s.low)
        s.pos = s.high;
    else
        s.pos = static_cast<int>(next);
    Redraw(hwnd);
    return old;
}

// The filled part of the inner rectangle, from the left (or, vertical, from the bottom).
int FilledExtent(const ProgressState& s, int length)
{
    const long long range = static_cast<long long>(s.high) - s.low;
    // An empty or reversed range shows no bar, and the division below never meets zero.
    if (range <= 0)
        return 0;
    // Rounds down: position 50 in 0 to 200 over 90 pixels gives 22. The product is taken in 64
    // bits because it can exceed an int.
    return static_cast<int>((static_cast<long long>(s.pos) - s.low) * length / range);
}

void FillColor(HDC dc, const RECT& r, COLORREF color)
{
    const HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Repaints the whole client area in order: background, sunken frame, then the bar inside it. The
// colours and the direction are read at paint time.
void Paint(HWND hwnd, HDC dc, const ProgressState& s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillColor(dc, rc, s.bk == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : s.bk);
    RECT inner = rc;
    classic::DrawEdge(dc, inner, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    // One more pixel on each side, beyond what BF_ADJUST took off for the frame, separates the bar
    // from it.
    InflateRect(&inner, -1, -1);
    const COLORREF bar = s.bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : s.bar;
    const bool vertical = StyleOf(hwnd) & PBS_VERTICAL;
    const int length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
    const int breadth = vertical ? inner.right - inner.left : inner.bottom - inner.top;
    const int filled = FilledExtent(s, length);
    const bool smooth = StyleOf(hwnd) & PBS_SMOOTH;
    // A smooth bar is one block as long as the filled part. Otherwise a breadth of 12 gives blocks
    // of 8 with gaps of 2, and the minimum of 2 keeps the loop moving in a very thin bar.
    const int block = smooth ? filled : std::max(breadth * 2 / 3, 2);
    const int gap = smooth ? 0 : 2;
    for (int at = 0; at < filled; at += block + gap) {
        // A block that starts inside the filled part is drawn whole: with 25 filled and blocks of
        // 8, the third runs from 20 to 28. Only the end of the inner rectangle cuts it.
        const int end = std::min(at + block, length);
        RECT r = inner;
        if (vertical) {
            // Vertical bars grow upwards, so offsets are taken from the bottom.
            r.bottom = inner.bottom - at;
            r.top = inner.bottom - end;
        } else {
            r.left = inner.left + at;
            r.right = inner.left + end;
        }
        FillColor(dc, r, bar);
    }
}

LRESULT ProgressMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, ProgressState* s)
{
    switch (msg) {
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would only add flicker.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return controls::PaintMessage(hwnd, msg, wParam, [s](HWND h, HDC dc) { Paint(h, dc, *s); });
    case PBM_SETRANGE:
        // Both limits come as unsigned 16-bit halves of lParam; larger or negative ones need
        // PBM_SETRANGE32.
        return SetRange(hwnd, *s, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
    case PBM_SETRANGE32:
        return SetRange(hwnd, *s, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
        // The structure is optional; the return value gives one limit, the lower when wParam is
        // nonzero.
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam))
            *range = PBRANGE {s->low, s->high};
        return wParam ? s->low : s->high;
    case PBM_SETPOS:
        return SetPos(hwnd, *s, static_cast<int>(wParam));
    case PBM_GETPOS:
        return s->pos;
    case PBM_DELTAPOS:
        // The sum is made in 64 bits and held to int before SetPos limits it to the range, so
        // 2147483640 plus 100 stops at the top instead of wrapping.
        return SetPos(hwnd, *s, static_cast<int>(std::clamp<long long>(
                                    static_cast<long long>(s->pos) + static_cast<int>(wParam), INT32_MIN, INT32_MAX)));
    case PBM_SETSTEP: {
        const int old = s->step;
        // Nothing is repainted, as the step matters at the next PBM_STEPIT.
        s->step = static_cast<int>(wParam);
        return old;
    }
    case PBM_GETSTEP:
        return s->step;
    case PBM_STEPIT:
        return StepIt(hwnd, *s);
    case PBM_SETBARCOLOR: {
        const COLORREF old = s->bar;
        // Storing CLR_DEFAULT brings the system highlight colour back.
        s->bar = static_cast<COLORREF>(lParam);
        Redraw(hwnd);
        return old;
    }
    case PBM_GETBARCOLOR:
        return s->bar;
    case PBM_SETBKCOLOR: {
        const COLORREF old = s->bk;
        s->bk = static_cast<COLORREF>(lParam);
        Redraw(hwnd);
        return old;
    }
    case PBM_GETBKCOLOR:
        return s->bk;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterProgressClass()
{
    static std::once_flag once;
    // Redrawing on any size change is needed because block size and filled length both follow the
    // client area.
    controls::RegisterControlClassOnce(once, PROGRESS_CLASS, controls::StatefulWndProc<ProgressState, ProgressMessage>,
        CS_HREDRAW | CS_VREDRAW);
}

} // namespace win
