/*
 * Looks up the active document through the main window on each call, and the selected network
 * within it, passing null on when a step fails.
 */
#include "afx/afx.h"

#include "model/SelectedNetwork.h"

#include "afx/FrameWnd.h"
#include "model/TessarinDoc.h"

CTessarinDoc* SelectedDocument()
{
    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return pFrame != nullptr ? dynamic_cast<CTessarinDoc*>(pFrame->GetActiveDocument()) : nullptr;
}

CNetworkConfig* SelectedNetwork()
{
    CTessarinDoc* pDoc = SelectedDocument();
    return pDoc != nullptr ? pDoc->GetNetwork(g_selectedNetwork) : nullptr;
}
