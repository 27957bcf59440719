// The queue step of the panes' drag loops, written as a Windows program writes such a loop: the loop ends when a
// mouse move or left-button-up waits (its handler takes over), and when the pane lost the capture or the button is
// up with no message left to say so (a box opened by a timer takes the capture); anything else is dispatched.
#pragma once

#include "win/wintypes.h"

// False when the loop of pane should end.
bool DragLoopContinues(HWND pane);
