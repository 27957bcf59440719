#include "uikit/toolbars/UICoolToolBar.h"

#include "afx/DockContext.h"

IMPLEMENT_DYNAMIC(CUICoolToolBar, CMFCToolBar)

void CUICoolToolBar::EnableDocking(DWORD dwDockStyle, BOOL bOption)
{
    CControlBar::EnableDocking(dwDockStyle);
    // The bar keeps a drag context even with no side to dock on, so it can still be floated.
    if (m_pDockContext == nullptr)
        m_pDockContext = new CDockContext(this);
    m_bDockingOption = bOption;
}
