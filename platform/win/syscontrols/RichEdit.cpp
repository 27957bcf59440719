// The rich edit classes: the edit control's procedure underneath, with the rich edit's background and its limit
// message on top.
#include "win/richedit.h"

#include "win/syscontrols/EditView.h"
#include "win/gdi.h"

#include <mutex>

namespace win {
namespace {

using controls::EditState;

LRESULT CALLBACK RichEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        // The edit procedure handles creation first; the state is looked up afterwards and marked
        // as rich if it is there.
        const LRESULT created = controls::EditWindowProc(hwnd, msg, wParam, lParam);
        if (EditState* s = controls::StateOf<EditState>(hwnd))
            s->rich = true;
        return created;
    }
    EditState* s = controls::StateOf<EditState>(hwnd);
    if (s != nullptr) {
        switch (msg) {
        case EM_SETBKGNDCOLOR: {
            // Nonzero wParam asks for the system window colour, and zero for the colour in lParam.
            // The answer is the colour in use until now, whichever kind it was.
            const COLORREF previous = s->ownBackground ? s->background : GetSysColor(COLOR_WINDOW);
            s->ownBackground = wParam == 0;
            s->background = wParam == 0 ? static_cast<COLORREF>(lParam) : 0;
            InvalidateRect(hwnd, nullptr, TRUE);
            return static_cast<LRESULT>(previous);
        }
        case EM_EXLIMITTEXT:
            // EM_EXLIMITTEXT carries the limit in lParam and EM_LIMITTEXT in wParam, so the value
            // moves across.
            return controls::EditWindowProc(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(lParam), 0);
        default: break;
        }
    }
    return controls::EditWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

void RegisterRichEditClass()
{
    static std::once_flag once;
    // Both class names share one procedure, so their windows behave alike.
    std::call_once(once, [] {
        controls::RegisterControlClass(RICHEDIT_CLASSA, RichEditProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM);
        controls::RegisterControlClass(RICHEDIT_CLASS10A, RichEditProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM);
    });
}

} // namespace win
