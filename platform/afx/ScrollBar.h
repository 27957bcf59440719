// CScrollBar: the framework's wrapper of the layer's "ScrollBar" control; each member is one message of the control.
#pragma once

#include "afx/ControlWnd.h"
#include "win/controls.h"
#include "win/scrollbar.h"

class CScrollBar : public CControlWnd<"ScrollBar"> {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar() = default;
    int GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
    // Returns the control's answer, by Win32's rule the position before the change.
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw)); }
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const
    {
        SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos), reinterpret_cast<LPARAM>(lpMaxPos));
    }
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE)
    {
        // The message itself chooses whether to redraw, because wParam and lParam are both taken
        // by the ends of the range.
        SendMessage(bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(nMinPos), nMaxPos);
    }
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE)
    {
        SendMessage(SBM_SETSCROLLINFO, static_cast<WPARAM>(bRedraw), reinterpret_cast<LPARAM>(lpScrollInfo));
        // The message answers with the thumb position, which may be 0, so its result is not passed
        // on as success.
        return TRUE;
    }
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL)
    {
        // Size and mask are filled in here, over the caller's values, since the control reads
        // both.
        lpScrollInfo->cbSize = sizeof(SCROLLINFO);
        lpScrollInfo->fMask = nMask;
        return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpScrollInfo)));
    }
};
