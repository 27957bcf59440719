// The classic "Windows Standard" colours and 96-dpi metrics. One table: every painter reads it from here.
#include "win/sysparams.h"

#include "win/gdiinternal.h"
#include "win/gdiobjects.h"
#include "win/errors.h"
#include "win/window.h"
#include "win/windowmessages.h"

#include <array>

namespace {

// Answers colour, brush and metric queries from built-in values. GetSysColor reads a colour table
// that starts as a copy of the defaults, and GetSysColorBrush hands out handles from a parallel
// brush set that is built from that table on first use. SetSysColors writes the table and the
// matching brush together, so both queries agree, and then has the top-level windows repaint.
// Metrics cannot be changed: they are constants or are worked out from the screen size, which is
// read afresh on each call.
constexpr int kColorCount = 31;

// The position in the array is the COLOR_* index, so order matters. Slot 25 has no constant but
// must stay filled: without it COLOR_HOTLIGHT (26) and all later entries would move down by one.
constexpr std::array<COLORREF, kColorCount> kDefaultColors = {
    RGB(212, 208, 200), // COLOR_SCROLLBAR
    RGB(58, 110, 165),  // COLOR_BACKGROUND
    RGB(10, 36, 106),   // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(212, 208, 200), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(212, 208, 200), // COLOR_ACTIVEBORDER
    RGB(212, 208, 200), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(10, 36, 106),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(212, 208, 200), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),    // COLOR_3DDKSHADOW
    RGB(212, 208, 200), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(181, 181, 181), // 25: unused
    RGB(0, 0, 128),     // COLOR_HOTLIGHT
    RGB(166, 202, 240), // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192), // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),   // COLOR_MENUHILIGHT
    RGB(212, 208, 200), // COLOR_MENUBAR
};

// The table in force: the classic colours until SetSysColors changes them.
std::array<COLORREF, kColorCount>& Colors()
{
    // A writable copy, so the defaults stay intact. As a local static it is ready even for a
    // global constructor that asks for a colour before main.
    static std::array<COLORREF, kColorCount> colors = kDefaultColors;
    return colors;
}

// The brushes of the table, made once and never deleted; SetSysColors recolours them in place, so a brush a
// window class holds shows the new colour, as on Windows.
struct SysBrushes {
    // Two views of the same brushes by COLOR_* index: the objects let SetSysColors reach the
    // colour, the handles are what callers get.
    std::array<std::shared_ptr<win::gdi::Brush>, kColorCount> objects {};
    std::array<HBRUSH, kColorCount> brushes {};
    SysBrushes()
    {
        for (int i = 0; i < kColorCount; ++i) {
            auto brush = std::make_shared<win::gdi::Brush>();
            // Reads the table in force, not the defaults, so brushes first made after a colour
            // change still start with the right colour.
            brush->color = Colors()[static_cast<size_t>(i)];
            brush->stock = true;
            brush->sysColor = i;
            objects[static_cast<size_t>(i)] = brush;
            brushes[static_cast<size_t>(i)] = static_cast<HBRUSH>(win::gdi::IssueObject(brush));
        }
    }
};

SysBrushes& Brushes()
{
    // Built on the first request, all 31 at once; the handles then stay the same for the rest of
    // the run.
    static SysBrushes brushes;
    return brushes;
}

BOOL TellColourChange(HWND window, LPARAM)
{
    ::SendMessage(window, WM_SYSCOLORCHANGE, 0, 0);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    // TRUE keeps EnumWindows going; FALSE would leave the remaining windows with their old colours
    // on screen.
    return TRUE;
}

} // namespace

DWORD GetSysColor(int index)
{
    // Must come before the cast: a negative index would turn into a huge size_t. The 0 returned is
    // also black, so a caller cannot tell a bad index from a black entry.
    if (index < 0 || index >= kColorCount)
        return 0;
    return Colors()[static_cast<size_t>(index)];
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= kColorCount)
        return nullptr;
    return Brushes().brushes[static_cast<size_t>(index)];
}

BOOL SetSysColors(int count, const INT* elements, const COLORREF* values)
{
    // A count of 0 is valid even with null arrays; it changes no colour but still notifies the
    // windows.
    if (count < 0 || (count > 0 && (elements == nullptr || values == nullptr))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        const int index = elements[i];
        // One unknown index does not spoil the call: the other pairs are applied and the result is
        // still TRUE.
        if (index < 0 || index >= kColorCount)
            continue;
        // Keeps only the blue, green and red bytes: 0x02C8D0D4 is stored as 0x00C8D0D4.
        const COLORREF colour = values[i] & 0x00FFFFFF;
        Colors()[static_cast<size_t>(index)] = colour;
        // Recolours the existing object, so handles already given out stay valid. If this is the
        // first use of the brushes, they are built here from the table, which already has the new
        // colour.
        Brushes().objects[static_cast<size_t>(index)]->color = colour;
    }
    ::EnumWindows(&TellColourChange, 0);
    return TRUE;
}

int GetSystemMetrics(int index)
{
    const SIZE screen = win::gdi::ScreenSize();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN: return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return screen.cy;
    // The 19 matches SM_CYCAPTION below, so change both together: a screen 768 high gives 749.
    case SM_CYFULLSCREEN: return screen.cy - 19;
    // A single monitor is reported, so the virtual screen starts at 0,0 and has the size of the
    // screen.
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON:
    case SM_CYSMCAPTION: return 16;
    case SM_CYCAPTION:
    case SM_CYMENU: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: return 18;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 15;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 27;
    case SM_CXMAXTRACK: return screen.cx + 12;
    case SM_CYMAXTRACK: return screen.cy + 12;
    // Larger than the screen: a width of 1024 gives 1032 here, and 1036 for SM_CXMAXTRACK.
    case SM_CXMAXIMIZED: return screen.cx + 8;
    case SM_CYMAXIMIZED: return screen.cy + 8;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CXMINSPACING: return 160;
    case SM_CYMINSPACING: return 24;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT:
    case SM_NETWORK: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_ARRANGE: return 8; // ARW_HIDE
    default: break;
    }
    // Also the answer for known indexes without a case, such as SM_SWAPBUTTON and
    // SM_REMOTESESSION, where 0 means no. No error is set.
    return 0;
}
