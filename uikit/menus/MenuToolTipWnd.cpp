#include "uikit/menus/MenuToolTipWnd.h"

#include "win/sysparams.h"

CMenuToolTipWnd::CMenuToolTipWnd()
{
    // The status-bar font of the system, so the tip follows setting changes.
    NONCLIENTMETRICS metrics {};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        m_logFont = metrics.lfStatusFont;
}

CMenuToolTipWnd::~CMenuToolTipWnd()
{
    m_font.DeleteObject();
    m_tools.clear();
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}
