// Command states and status-bar texts as the user sees them: the update route for a command id, run as the idle
// pass runs it for a tool-bar button (and the menu pass for an item), and the text of a status bar's pane.
#pragma once

#include "win/wintypes.h"

#include <string>

class CCmdTarget;
class CWnd;

namespace testsupport {

struct CommandState {
    bool enabled = true;
    bool checked = false;
    bool radio = false;
    bool textSet = false;
    std::string text;
    bool updateHandled = false; // an update handler answered
};

// Routes CN_UPDATE_COMMAND_UI for nID through pTarget (the application's main window when NULL); an id nobody
// handles comes back disabled, unless it is a system command (0xF000 and above).
CommandState QueryCommandState(UINT nID, CCmdTarget* pTarget = nullptr);

// The text of pane nPane of the status bar (AFX_IDW_STATUS_BAR) of pFrame (the main window when NULL); empty when
// there is none.
std::string StatusPaneText(int nPane = 0, CWnd* pFrame = nullptr);

} // namespace testsupport
