/*
 * Looks the selected network up afresh on each call, from main window to active document, giving
 * null at the first missing link.
 */
#include "afx/afx.h"

#include "scanner/SelectedNetwork.h"

#include "afx/FrameWnd.h"
#include "model/TessarinDoc.h"

CNetworkConfig* SelectedNetwork()
{
    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    const auto* pDoc = pFrame != nullptr ? dynamic_cast<CTessarinDoc*>(pFrame->GetActiveDocument()) : nullptr;
    return pDoc != nullptr ? pDoc->GetNetwork(g_selectedNetwork) : nullptr;
}
