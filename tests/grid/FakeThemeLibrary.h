// A stand-in for the visual-style library that counts its calls; its backgrounds can be painted in one colour so
// that what a themed control draws over them shows in the pixels. Registered per test case.
#pragma once

#include "grid/ThemeDrawHelper.h"

#include "win/gdi.h"
#include "win/resources.h"
#include "win/wintypes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gridtest {

struct Counts {
    int openTheme = 0;
    int closeTheme = 0;
    int background = 0;
    int text = 0;
    int edge = 0;
    BOOL partlyTransparent = FALSE;
    std::vector<std::string> classes; // the class of every theme opened
    std::vector<std::pair<int, int>> backgroundParts;
    std::vector<UINT> edges;
    std::u16string lastText;
    COLORREF fill = CLR_INVALID; // when set, every background drawn on a DC is filled with it
};

inline Counts& Seen()
{
    static Counts counts;
    return counts;
}

inline BOOL FakeIsAppThemed() { return TRUE; }
inline BOOL FakeIsThemeActive() { return TRUE; }

inline HTHEME FakeOpenThemeData(HWND, LPCWSTR name)
{
    ++Seen().openTheme;
    std::string narrow;
    for (const WCHAR* p = name; *p; ++p)
        narrow += static_cast<char>(*p);
    Seen().classes.push_back(narrow);
    return reinterpret_cast<HTHEME>(static_cast<uintptr_t>(0x5000 + Seen().openTheme));
}

inline HRESULT FakeCloseThemeData(HTHEME)
{
    ++Seen().closeTheme;
    return S_OK;
}

inline HRESULT FakeDrawThemeBackground(HTHEME, HDC dc, int part, int state, const RECT* rect, const RECT*)
{
    ++Seen().background;
    Seen().backgroundParts.emplace_back(part, state);
    if (dc && rect && Seen().fill != CLR_INVALID) {
        HBRUSH brush = CreateSolidBrush(Seen().fill);
        FillRect(dc, rect, brush);
        DeleteObject(brush);
    }
    return S_OK;
}

inline BOOL FakeIsThemeBackgroundPartiallyTransparent(HTHEME, int, int) { return Seen().partlyTransparent; }

inline HRESULT FakeDrawThemeText(HTHEME, HDC, int, int, LPCWSTR text, int, DWORD, DWORD, const RECT*)
{
    ++Seen().text;
    Seen().lastText = text;
    return E_FAIL; // the helper answers "drawn" whatever the library says
}

inline HRESULT FakeDrawThemeEdge(HTHEME, HDC, int, int, const RECT* rect, UINT edge, UINT, RECT* content)
{
    ++Seen().edge;
    Seen().edges.push_back(edge);
    if (content)
        *content = {rect->left + 2, rect->top + 2, rect->right - 2, rect->bottom - 2};
    return S_OK;
}

inline void RegisterFakeLibrary()
{
    win::RegisterPseudoModule("uxtheme.dll",
        {
            {"IsAppThemed", &FakeIsAppThemed},
            {"IsThemeActive", &FakeIsThemeActive},
            {"OpenThemeData", &FakeOpenThemeData},
            {"CloseThemeData", &FakeCloseThemeData},
            {"DrawThemeBackground", &FakeDrawThemeBackground},
            {"IsThemeBackgroundPartiallyTransparent", &FakeIsThemeBackgroundPartiallyTransparent},
            {"DrawThemeText", &FakeDrawThemeText},
            {"DrawThemeEdge", &FakeDrawThemeEdge},
        });
}

} // namespace gridtest
