// Shared by the dialog-manager tests: templates built in code, a recording dialog procedure and a pump that
// passes messages through IsDialogMessage as a modeless dialog's program loop does.
#pragma once

#include "support/DialogTemplates.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "win/dialog.h"
#include "win/dialogtemplate.h"
#include "win/win32.h"

#include <functional>
#include <string>
#include <vector>

namespace dlgtest {

using testsupport::Dialog;
using testsupport::Item;

// What the test's dialog procedure saw: "command <id> <code>" for clicks and commands; the handler runs first.
struct Log {
    std::vector<std::string> lines;
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handler;
    bool endOnCommand = true; // IDOK and IDCANCEL end the dialog
};

inline Log& TheLog()
{
    static Log log;
    return log;
}

inline INT_PTR CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Log& log = TheLog();
    if (log.handler) {
        if (const INT_PTR handled = log.handler(hwnd, message, wParam, lParam))
            return handled;
    }
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && HIWORD(wParam) != BN_CLICKED)
        return FALSE; // the edits' focus and change notifications are not what these tests look at
    if (message == WM_COMMAND) {
        log.lines.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        if (log.endOnCommand && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
            EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

inline HWND CreateModeless(const win::DialogTemplate& d, HWND parent = nullptr)
{
    const std::vector<BYTE> bytes = win::BuildDialogTemplate(d);
    return CreateDialogIndirectParam(nullptr, bytes.data(), parent, RecordingProc, 0);
}

inline INT_PTR RunModal(const win::DialogTemplate& d, HWND parent = nullptr)
{
    const std::vector<BYTE> bytes = win::BuildDialogTemplate(d);
    return DialogBoxIndirectParam(nullptr, bytes.data(), parent, RecordingProc, 0);
}

// The program loop of a modeless dialog: every message goes through IsDialogMessage first.
inline void PumpDialog(HWND dialog)
{
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

inline int FocusId()
{
    const HWND focus = GetFocus();
    return focus ? GetDlgCtrlID(focus) : 0;
}

} // namespace dlgtest
