// The station picture's selection and drag and drop (RemoteIoConfigDlgSelection.cpp): what is selected, the cells
// of the selection frame, the press and release points, and a drag's source and target. Held by
// CRemoteIoConfigDlg as m_selection.
#pragma once

#include "afx/afx.h"

struct CPictureSelection {
    static constexpr int kNoRecord = -1;

    // What the picture's selection is (CRemoteIoConfigDlg::SelectionKind) and its rack or record.
    int nKind = 0;
    int nIndex = 0;
    // The previous selection, restored by a click on empty space.
    int nPrevKind = 0;
    int nPrevIndex = -1;
    CPoint ptButtonDown;
    CPoint ptButtonUp;
    BYTE bButtonPressed = 0;
    HCURSOR hRackDragCursor = nullptr;
    HCURSOR hModuleDragCursor = nullptr;
    int nDragSource = kNoRecord;
    int nDragTarget = kNoRecord;
    // The rack a rack command works on, and the type Select Module chose for it.
    int nSelectedRack = 0;
    int nNewRackType = 0;
    // Cells as (column, rack position): the current one, the one before, and the anchor of the selection frame.
    CPoint curCell { -1, -1 };
    CPoint prevCell { -1, -1 };
    CPoint anchorCell { -1, -1 };
};
