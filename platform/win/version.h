// Version information of a module file: the VS_VERSIONINFO resource (number 1) of the program or of a resource
// library. Keys and texts are UTF-8 where Windows holds UTF-16 (see tools/rcgen.py).
#pragma once

#include "win/wintypes.h"

#define VS_FFI_SIGNATURE 0xFEEF04BDL

typedef UINT* PUINT;

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

// The size of the block GetFileVersionInfo copies; 0 (ERROR_RESOURCE_TYPE_NOT_FOUND, or ERROR_MOD_NOT_FOUND for a
// file that is no module) when the file has no version information.
DWORD GetFileVersionInfoSize(LPCTSTR lptstrFilename, LPDWORD lpdwHandle);
BOOL GetFileVersionInfo(LPCTSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// "\" gives the VS_FIXEDFILEINFO, "\VarFileInfo\Translation" the language and code-page pairs,
// "\StringFileInfo\<lang><codepage>\<name>" a text. The pointer points into pBlock.
BOOL VerQueryValue(LPCVOID pBlock, LPCTSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen);
