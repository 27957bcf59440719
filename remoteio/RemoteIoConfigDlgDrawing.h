// The station picture (RemoteIoConfigDlgDrawing.cpp): where it sits in the dialog, its regions, its scroll position
// and the activity bar of monitoring. Held by CRemoteIoConfigDlg as m_picture.
#pragma once

#include "afx/GdiObject.h"

struct CStationPicture {
    CRect rcPicture { 8, 2, 458, 270 };
    CRgn rgnPicture;
    CRgn rgnSelection;
    SCROLLINFO scrollInfo {};
    // The activity bar: grows with each monitor reply, green, or red on a module fault.
    CRect rcActivity;
    int nActivityWidth = 0;
    COLORREF crActivity = 0x14FF14;
};
