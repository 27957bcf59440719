// The module clipboard of the station editor's Cut, Copy and Paste (RemoteIoConfigDlgCommands.cpp). Held by
// CRemoteIoConfigDlg as m_clipboard.
#pragma once

#include "afx/afx.h"
#include "model/IoModuleRecord.h"

struct CModuleClipboard {
    // 0 empty, 1 copied, 2 cut.
    int nMode = 0;
    CIoModuleRecord module;
    // The cell a cut module left, and its record: cleared when the module is pasted elsewhere.
    CPoint ptCutCell;
    CIoModuleRecord* pSource = nullptr;
};
