// A status bar's owner-drawn pane comes back to the bar as a reflected WM_DRAWITEM: the bar's DrawItem paints it.
// Both status bars (the control and the control bar) answer it so.
#pragma once

#include "win/messagestructs.h"

template <class Bar>
BOOL AfxDrawReflectedPane(Bar& bar, LPARAM lParam, LRESULT* pResult)
{
    bar.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult != nullptr)
        *pResult = TRUE;
    return TRUE;
}
