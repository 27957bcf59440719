// The dialog manager's private records, shared by its files (creation, default procedure, keyboard, boxes).
#pragma once

#include "win/dialog.h"
#include "win/dialogtemplate.h"
#include "win/gdi.h"
#include "win/image.h"
#include "win/input.h"
#include "win/messagebox.h"
#include "win/modalloop.h"
#include "win/windowimpl.h"

#include <functional>
#include <memory>

namespace win {

struct DialogState {
    HFONT font = nullptr;
    bool ownFont = false;
    SIZE units { 0, 0 };
    int defId = 0;           // set by DM_SETDEFID; 0: the template's default push button
    HWND savedFocus = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    bool modal = false;
};

std::shared_ptr<DialogState> FindDialogState(HWND dialog);

// Creates the dialog of a parsed template; null (with a log line) when an item cannot be created.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialog, HWND parent, DLGPROC proc,
    LPARAM param);
// The modal run of DialogBoxIndirectParam; kind names the loop for the tests' scripts ("dialog", "messagebox").
// firstIdle, when given, runs once when the loop first runs idle.
INT_PTR RunDialogModal(HINSTANCE instance, const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM param,
    const char* kind, const std::function<void(HWND)>& firstIdle = {});

// Focus to a control as the keyboard gives it: edits get their text selected, push buttons the default look.
void DialogSetFocus(HWND dialog, HWND control, bool selectText);
// The dialog's keyboard handling without the message-filter hook (the modal loop has already called it).
bool HandleDialogKey(HWND dialog, MSG& msg);
UINT DialogCode(HWND control, const MSG* msg);
// The control id Enter presses: a focused push button, else the default id, else IDOK.
int DefaultCommandId(HWND dialog);

} // namespace win
