// The rich edit control ("RichEdit20A", also registered under the older name "RICHEDIT"): the edit control's text,
// selection, lines, scrolling and read-only state, with the rich edit's own background: it paints the window colour,
// or the colour EM_SETBKGNDCOLOR gives it, and sends its parent no WM_CTLCOLOR messages. Character formatting is
// not kept: the text shows in the control's font.
#pragma once

#include "win/controls.h"
#include "win/windowmessages.h"

#define RICHEDIT_CLASSA "RichEdit20A"
#define RICHEDIT_CLASS RICHEDIT_CLASSA
#define RICHEDIT_CLASS10A "RICHEDIT"

// wParam nonzero: back to the window colour; otherwise lParam is the COLORREF. Returns the previous colour.
#define EM_SETBKGNDCOLOR (WM_USER + 67)
// lParam the most characters the control takes (0: the default 32767).
#define EM_EXLIMITTEXT (WM_USER + 53)
