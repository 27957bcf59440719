// The version record system libraries hand out through their "DllGetVersion" export ("comctl32.dll" answers 5.82,
// the common controls of the classic look), and the test switches of the layer's "comctl32.dll" pseudo-module.
#pragma once

#include "win/wintypes.h"

// The caller sets cbSize (at least the size of this record).
struct DLLVERSIONINFO {
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};
#define DLLVER_PLATFORM_WINDOWS 0x00000001
#define DLLVER_PLATFORM_NT 0x00000002
using DLLGETVERSIONPROC = HRESULT (*)(DLLVERSIONINFO*);

namespace win {

// The version "comctl32.dll" reports (5.82 unless set), and how often its DllGetVersion has been called.
void SetComCtlVersion(DWORD major, DWORD minor);
int ComCtlVersionCalls();

} // namespace win
