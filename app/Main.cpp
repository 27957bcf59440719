// Start-up stub until the application object takes over: reports the program's version and folder, shows the
// empty desktop and ends when the host window is closed.
#include "afx/afx.h"

#include <cstdio>

namespace {

LRESULT CALLBACK StubWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    win::SetCommandLineArguments(argc, argv);
    char path[MAX_PATH];
    const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        std::fprintf(stderr, "veltrane: cannot determine the program folder\n");
        return 1;
    }
    CString folder(path);
    folder = folder.Left(folder.ReverseFind('\\'));
    std::printf("Veltrane %s\nProgram folder: %s\n", VELTRANE_VERSION, static_cast<LPCTSTR>(folder));
    std::fflush(stdout);

    // A hidden top-level window brings up the desktop; the host window's close button closes it.
    WNDCLASS wc {};
    wc.lpfnWndProc = StubWindowProc;
    wc.lpszClassName = "VeltraneStub";
    if (!RegisterClass(&wc))
        return 1;
    if (!CreateWindowEx(0, "VeltraneStub", "Veltrane", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, nullptr, nullptr, nullptr,
            nullptr))
        return 1;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}
