// The print preview's bar: standard push buttons in a child window across the top of the frame. It takes its
// strip in the frame's layout (WM_SIZEPARENT), passes its buttons' commands to the frame, and brings their states
// up to date in the idle pass through the frame's route.
#pragma once

#include "afx/Wnd.h"

class CFrameWnd;

class CPreviewBar : public CWnd {
    DECLARE_DYNAMIC(CPreviewBar)
public:
    BOOL Create(CFrameWnd* pFrame);
    static constexpr int kHeight = 28;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

protected:
    CFrameWnd* m_pFrame = nullptr;
    DECLARE_MESSAGE_MAP()
};
