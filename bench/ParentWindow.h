// A visible top-level window for the benchmarks' child controls, made once per process.
#pragma once

#include "afx/WinApp.h"
#include "afx/Wnd.h"

inline CWnd& BenchParentWindow()
{
    static CWnd parent;
    if (!parent.m_hWnd)
        parent.CreateEx(0, AfxRegisterWndClass(0), "Bench", WS_POPUP | WS_VISIBLE, 0, 0, 440, 220, nullptr, nullptr);
    return parent;
}
