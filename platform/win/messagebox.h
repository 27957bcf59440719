// Message boxes. Every box of the program, MessageBox's and the framework's alike, goes through one sink: the
// program's sink shows the layer's box dialog; tests install a sink that records the box and has the real box
// answered by the test's script.
#pragma once

#include "win/wintypes.h"

#include <functional>
#include <string>
#include <vector>

#define MB_OK 0x00000000
#define MB_OKCANCEL 0x00000001
#define MB_ABORTRETRYIGNORE 0x00000002
#define MB_YESNOCANCEL 0x00000003
#define MB_YESNO 0x00000004
#define MB_RETRYCANCEL 0x00000005
#define MB_CANCELTRYCONTINUE 0x00000006

#define MB_ICONHAND 0x00000010
#define MB_ICONQUESTION 0x00000020
#define MB_ICONEXCLAMATION 0x00000030
#define MB_ICONASTERISK 0x00000040
#define MB_USERICON 0x00000080
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONSTOP MB_ICONHAND

#define MB_DEFBUTTON1 0x00000000
#define MB_DEFBUTTON2 0x00000100
#define MB_DEFBUTTON3 0x00000200
#define MB_DEFBUTTON4 0x00000300

#define MB_APPLMODAL 0x00000000
#define MB_SYSTEMMODAL 0x00001000
#define MB_TASKMODAL 0x00002000
#define MB_HELP 0x00004000
#define MB_NOFOCUS 0x00008000
#define MB_SETFOREGROUND 0x00010000
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000
#define MB_TOPMOST 0x00040000
#define MB_RIGHT 0x00080000
#define MB_RTLREADING 0x00100000
#define MB_SERVICE_NOTIFICATION 0x00200000

#define MB_TYPEMASK 0x0000000F
#define MB_ICONMASK 0x000000F0
#define MB_DEFMASK 0x00000F00
#define MB_MODEMASK 0x00003000
#define MB_MISCMASK 0x0000C000

#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11
#endif

#ifndef ERROR_INVALID_MSGBOX_STYLE
#define ERROR_INVALID_MSGBOX_STYLE 1438L
#endif

// Shows a box and returns the button chosen; 0 with ERROR_INVALID_MSGBOX_STYLE for a button set Windows does not
// have. A NULL caption is "Error", as on Windows.
int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);
inline int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return MessageBox(owner, text, caption, type);
}

namespace win {

struct MessageBoxRequest {
    HWND owner = nullptr;
    UINT id = 0;      // the string-table id of the text, for the framework's boxes by id; 0 otherwise
    std::string text;
    std::string caption;
    UINT type = MB_OK;
    DWORD helpId = 0; // the framework's help context; 0 for MessageBox
};

// A sink shows the box and returns the button pressed (IDOK ... IDCONTINUE).
using MessageBoxSink = std::function<int(const MessageBoxRequest&)>;

// Installs sink for every thread and returns the one it replaces; an empty sink restores the program's own.
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);

// The common path of MessageBox and the framework's AfxMessageBox: checks the type, applies the open suppression
// scopes, then hands the box to the sink.
int ShowMessageBox(const MessageBoxRequest& request);

// The layer's box: a modal dialog with the text, icon and buttons of the request, returning the button pressed.
// firstIdle, when given, runs once when the box's loop first runs idle (the tests press a button there).
int ShowLayerMessageBox(const MessageBoxRequest& request, const std::function<void(HWND box)>& firstIdle = {});

// The buttons of a box, left to right (MB_HELP adds IDHELP last); empty for a button set that does not exist.
std::vector<int> MessageBoxButtons(UINT type);
// The button MB_DEFBUTTONn points at; the first button when n is past the buttons or names the Help button.
int MessageBoxDefaultButton(UINT type);
// "OK", "Cancel", "Yes" ... for a button id.
const char* MessageBoxButtonName(int button);

// Opened by a caller for one user action or one paint, so that a failure met many times in it is reported once:
// while a scope is open on this thread, a box with the same text and type as one already shown is not shown again
// and gets the answer the first one got. A repeat that arrives while the first is still open (a repaint inside the
// box's own message loop) gets that box's default button. Scopes nest and share one memory: an inner scope sees
// what the outer ones showed, and what it shows stays remembered until the outermost scope closes.
class MessageBoxSuppressionScope {
public:
    MessageBoxSuppressionScope();
    ~MessageBoxSuppressionScope();
    MessageBoxSuppressionScope(const MessageBoxSuppressionScope&) = delete;
    MessageBoxSuppressionScope& operator=(const MessageBoxSuppressionScope&) = delete;
};

} // namespace win
