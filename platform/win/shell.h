// The shell's document opener. In the program an existing file or folder, or an http, https or mailto target, is
// handed to the desktop's opener (xdg-open), detached, when the desktop has a program for its type; the call returns
// at once and nothing waits for the opener. In tests a sink records the call and nothing runs.
#pragma once

#include "win/showcommands.h"
#include "win/wintypes.h"

#include <functional>
#include <string>


#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31
#define SE_ERR_DLLNOTFOUND 32

// Returns a number above 32 (33) when the target was handed to the opener, else an error number as an HINSTANCE:
// SE_ERR_FNF for a missing file, SE_ERR_PNF for a path that names no place (another drive, a UNC name),
// SE_ERR_NOASSOC for any verb but "open" (NULL or "" is "open"), when the desktop has no opener and when it has no
// program for the target's type (win/desktopapps.h: asked before anything runs), SE_ERR_OOM when the opener could not
// be started. A relative file is taken from directory when one is given.
HINSTANCE ShellExecute(HWND owner, LPCTSTR verb, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory, INT showCmd);
inline HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCmd)
{
    return ShellExecute(owner, verb, file, parameters, directory, showCmd);
}

#define ERROR_NO_ASSOCIATION 1155L

#define SEE_MASK_DEFAULT 0x00000000
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_FLAG_NO_UI 0x00000400
#define SEE_MASK_NOASYNC 0x00000100

struct SHELLEXECUTEINFO {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCSTR lpVerb;
    LPCSTR lpFile;
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp; // out: as ShellExecute answers
    void* lpIDList;
    LPCSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess; // out: always NULL, the opener runs detached
};
typedef SHELLEXECUTEINFO* LPSHELLEXECUTEINFO;
typedef SHELLEXECUTEINFO SHELLEXECUTEINFOA;

// ShellExecute's decision for the structure's fields; FALSE with GetLastError when it did not open (the layer
// shows no error box, with or without SEE_MASK_FLAG_NO_UI).
BOOL ShellExecuteEx(SHELLEXECUTEINFO* pExecInfo);
inline BOOL ShellExecuteExA(SHELLEXECUTEINFO* pExecInfo) { return ShellExecuteEx(pExecInfo); }

namespace win {

struct ShellExecuteCall {
    HWND owner = nullptr;
    std::string verb; // as given; "" for NULL
    std::string file;
    std::string parameters;
    std::string directory;
    int show = 0;
    std::string target; // what the opener is given (host path or URL); empty when nothing would run
    INT_PTR result = 0; // what ShellExecute returns
    bool ex = false;    // made by ShellExecuteEx, with its mask
    DWORD mask = 0;
};

// With a sink installed every call is decided as in the program, then reported to the sink instead of asking the
// desktop for a program and running anything: the sink stands in for a desktop that opens every type. Returns the
// sink replaced; an empty sink restores the program's behaviour.
using ShellExecuteSink = std::function<void(const ShellExecuteCall&)>;
ShellExecuteSink SetShellExecuteSink(ShellExecuteSink sink);

// Replaces the opener program (a host path; empty: xdg-open on PATH). For tests of the launch itself; whether the
// desktop has a program for the target is still asked as in the program.
void SetShellOpenerForTesting(std::string hostPath);

} // namespace win
