// A floating frame that hands its non-client painting, activation, caption and close box to the current skin's
// mini-frame painter, as the docking library's resizable mini frame does. The mini-frame tests and the gallery's bars
// page float their bars in it (a compiled-in source of both, not of the test harness: the harness has no skins).
#pragma once

#include "afx/MiniDockFrameWnd.h"

class CMiniFrameSkin;
class CMiniFrameSkinClassic;

class CSkinnedMiniFrame : public CMiniDockFrameWnd {
    DECLARE_DYNCREATE(CSkinnedMiniFrame)
public:
    ~CSkinnedMiniFrame() override;
    CMiniFrameSkin* Painter();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CMiniFrameSkinClassic* m_pPrivate = nullptr;
};
