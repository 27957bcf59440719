// A single-document frame that hosts resizable bars: EnableSizeDocking puts sizing dock bars on the sides asked,
// floats bars in resizable floating frames and makes the frame answer WM_QUERYSIZEDOCKING, so that the bars' own
// caption drag moves them between its sides. The frame destroys its registered bars with itself.
#pragma once

#include "afx/FrameWnd.h"

class CUIFrameWndSizeDock : public CFrameWnd {
    DECLARE_DYNCREATE(CUIFrameWndSizeDock)
public:
    // Sizing dock bars on the sides given (CBRS_ALIGN_ bits), the resizable floating frame for floating bars, and
    // the size-docking answer.
    void EnableSizeDocking(DWORD dwDockStyle);
    BOOL IsSizeDocking() const { return m_bSizeDocking; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL m_bSizeDocking = FALSE;
};

namespace sizedock {
// What both size-docking frames do: the sizing dock bars and the floating-frame class.
void EnableFrame(CFrameWnd* pFrame, DWORD dwDockStyle);
// A frame's destruction: the registered bars go with the frame that is its own top-level frame (or has none).
void DestroyFrameBars(CFrameWnd* pFrame);
} // namespace sizedock
