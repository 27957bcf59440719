// The process as the program sees it: its executable, command line and the system version it reports.
#pragma once

#include "win/wintypes.h"

#include <string>

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
typedef OSVERSIONINFO* LPOSVERSIONINFO;
typedef OSVERSIONINFO* POSVERSIONINFO;
typedef OSVERSIONINFO OSVERSIONINFOA;

// The base record followed by the service pack and product fields.
struct OSVERSIONINFOEX : OSVERSIONINFO {
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
typedef OSVERSIONINFOEX* LPOSVERSIONINFOEX;
typedef OSVERSIONINFOEX* POSVERSIONINFOEX;
typedef OSVERSIONINFOEX OSVERSIONINFOEXA;

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 0x0000001
#define VER_NT_DOMAIN_CONTROLLER 0x0000002
#define VER_NT_SERVER 0x0000003
#define VER_SUITE_SINGLEUSERTS 0x00000100

// The module file: for NULL the program's executable ("Z:\...\veltrane.exe"). When the buffer is too small the
// name is truncated to nSize - 1 characters and terminated, the result is nSize and the last error
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE hModule, LPTSTR lpFilename, DWORD nSize);

// The command line rebuilt Windows-style: the quoted program path, then the arguments, each quoted when it holds a
// blank or a tab or is empty.
LPTSTR GetCommandLine();

// Windows XP Service Pack 3: NT 5.1, build 2600; Windows 98 (4.10, build 2222, the high bit of GetVersion set)
// while a test has turned on win::SetVersionFamily9x.
DWORD GetVersion();
BOOL GetVersionEx(LPOSVERSIONINFO lpVersionInformation);
BOOL GetVersionEx(LPOSVERSIONINFOEX lpVersionInformation);

HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();

namespace win {

// Tests only: report the Windows 9x family (Windows 98) from GetVersion and GetVersionEx, so that a program's
// branches for it can run; false goes back to Windows XP.
void SetVersionFamily9x(bool on);

// main hands over its arguments here; argv[0] is replaced by the program path of GetModuleFileName.
void SetCommandLineArguments(int argc, char** argv);

// The host form of GetModuleFileName(NULL): VELTRANE_PROGRAM_DIR + "/veltrane.exe" (VELTRANE_PROGRAM_NAME replaces
// the stem) when that is set, otherwise the real executable with ".exe" appended. The ".exe" belongs to the
// program's view of itself; the host file has no suffix.
std::string ProgramExecutableHostPath();

// The host file this process runs: what a desktop entry names to start the program again. Empty when the host does
// not tell.
std::string RunningExecutableHostPath();

} // namespace win
