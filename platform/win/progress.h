// The progress bar ("msctls_progress32"): a position within a range, drawn as classic blocks or a smooth bar.
#pragma once

#include "win/commctrl.h"
#include "win/windowmessages.h"

#define PROGRESS_CLASS "msctls_progress32"
#define PROGRESS_CLASSA PROGRESS_CLASS

// Styles.
#define PBS_SMOOTH 0x01
#define PBS_VERTICAL 0x04
#define PBS_MARQUEE 0x08

#ifndef CCM_FIRST
#define CCM_FIRST 0x2000
#endif
#ifndef CCM_SETBKCOLOR
#define CCM_SETBKCOLOR (CCM_FIRST + 1)
#endif

// Messages.
#define PBM_SETRANGE (WM_USER + 1)   // lParam MAKELPARAM(low, high), 16 bits each; returns the old range alike
#define PBM_SETPOS (WM_USER + 2)     // returns the previous position; the new one is clamped to the range
#define PBM_DELTAPOS (WM_USER + 3)   // returns the previous position
#define PBM_SETSTEP (WM_USER + 4)    // returns the previous step
#define PBM_STEPIT (WM_USER + 5)     // past the upper bound starts again from the lower one
#define PBM_SETRANGE32 (WM_USER + 6) // wParam low, lParam high
#define PBM_GETRANGE (WM_USER + 7)   // wParam TRUE: the low bound, else the high one; lParam PBRANGE* or NULL
#define PBM_GETPOS (WM_USER + 8)
#define PBM_SETBARCOLOR (WM_USER + 9) // CLR_DEFAULT for the highlight colour; returns the previous colour
#define PBM_SETMARQUEE (WM_USER + 10)
#define PBM_GETSTEP (WM_USER + 13)
#define PBM_GETBKCOLOR (WM_USER + 14)
#define PBM_GETBARCOLOR (WM_USER + 15)
#define PBM_SETBKCOLOR CCM_SETBKCOLOR

struct PBRANGE {
    int iLow;
    int iHigh;
};
typedef PBRANGE* PPBRANGE;
