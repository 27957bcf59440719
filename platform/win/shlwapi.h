// The version record that system libraries hand out through their DllGetVersion ("comctl32.dll" answers 5.82, the
// common controls of the classic look). The caller sets cbSize.
#pragma once

#include "win/wintypes.h"

struct DLLVERSIONINFO {
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};
#define DLLVER_PLATFORM_WINDOWS 0x00000001
#define DLLVER_PLATFORM_NT 0x00000002
