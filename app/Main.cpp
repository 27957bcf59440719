// Start-up stub: reports the program's version and folder until the application object takes over.
#include "afx/afx.h"

#include <cstdio>

int main(int argc, char** argv)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        std::fprintf(stderr, "veltrane: cannot determine the program folder\n");
        return 1;
    }
    CString folder(path);
    folder = folder.Left(folder.ReverseFind('\\'));
    std::printf("Veltrane %s\nProgram folder: %s\n", VELTRANE_VERSION, static_cast<LPCTSTR>(folder));
    return 0;
}
