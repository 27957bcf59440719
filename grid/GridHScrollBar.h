// CGridHScrollBar: the grid's horizontal scroll bar (id 7), kept in step with the current sheet.
#pragma once

#include "grid/GridScrollBar.h"

class CGridHScrollBar : public CGridScrollBar {
public:
    CGridHScrollBar() : CGridScrollBar(5) { }
    // Range and thumb after a change of the view or the sizes.
    void Update();
    // A scroll code the grid received from this bar.
    void HandleScroll(UINT code, UINT pos);

    int m_nTrackedCol = 0;

protected:
    bool ShowsThumbHint() const override;

private:
    int m_nLastMaxLeftCol = -1;
    int m_nLastLockedCols = -1;
};
