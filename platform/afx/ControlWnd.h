// CControlWnd: the base of the framework's wrappers of the layer's controls (CEdit, CListCtrl ...). Create and
// CreateEx make the control's window, of the class the wrapper names, as a child of pParentWnd; the text is the
// caption of a button or a static and empty for the others.
#pragma once

#include "afx/Wnd.h"

#include <cstddef>

// A window class name as a template argument: CControlWnd<"Button">, CControlWnd<WC_LISTVIEW>.
template <std::size_t N>
struct ControlClassName {
    constexpr ControlClassName(const char (&name)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
    char text[N] {};
};

template <ControlClassName ClassName>
class CControlWnd : public CWnd {
public:
    // A window of any class, as for every window.
    using CWnd::CreateEx;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create(ClassName.text, nullptr, dwStyle, rect, pParentWnd, nID);
    }
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create(ClassName.text, lpszText, dwStyle, rect, pParentWnd, nID);
    }
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::CreateEx(dwExStyle, ClassName.text, nullptr, dwStyle, rect, pParentWnd, nID);
    }
};
