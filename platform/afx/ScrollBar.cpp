/*
 * Supplies the runtime class data that identifies CScrollBar as a CWnd.
 */
#include "afx/ScrollBar.h"

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
