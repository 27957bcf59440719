// CSkinnedScrollView: a scroll view whose non-client border is drawn by the current skin's view painter. Scrolling,
// drawing and printing are the framework's scroll view and the derived view's business.
#pragma once

#include "afx/ScrollView.h"

class CViewSkin;
class CViewSkinClassic;

class CSkinnedScrollView : public CScrollView {
public:
    ~CSkinnedScrollView() override;

    // The current skin's view painter; without a skinned application or a skin that has one, the Classic painter
    // of this view (made on first use).
    CViewSkin* GetViewSkin();

protected:
    CSkinnedScrollView();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CViewSkinClassic* m_pClassicSkin = nullptr;
};
