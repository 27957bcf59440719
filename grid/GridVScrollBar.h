// CGridVScrollBar: the grid's vertical scroll bar (id 6), kept in step with the current sheet. A sheet whose largest
// top row passes 1000 runs the bar over 0..1000 and scales positions to rows.
#pragma once

#include "grid/GridScrollBar.h"

class CGridVScrollBar : public CGridScrollBar {
public:
    CGridVScrollBar() : CGridScrollBar(6) { }
    // Range and thumb after a change of the view or the sizes.
    void Update();
    // A scroll code the grid received from this bar.
    void HandleScroll(UINT code, UINT pos);

    double m_dPositionScale = 1.0;
    double m_dRowScale = 1.0;
    int m_nTrackedRow = 0;

protected:
    bool ShowsThumbHint() const override;

private:
    int m_nLastMaxTopRow = -2;
    int m_nLastMode = -2;
    int m_nLastLockedRows = -2;
};
