// The version record system libraries hand out through their "DllGetVersion" export, and the test switches of the
// layer's "comctl32.dll" pseudo-module.
#pragma once

#include "win/wintypes.h"

// cbSize must be 20 (this record).
struct DLLVERSIONINFO {
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};
#define DLLVER_PLATFORM_WINDOWS 0x00000001
using DLLGETVERSIONPROC = HRESULT (*)(DLLVERSIONINFO*);

namespace win {

// The version "comctl32.dll" reports (5.82 unless set), and how often its DllGetVersion has been called.
void SetComCtlVersion(DWORD major, DWORD minor);
int ComCtlVersionCalls();

} // namespace win
