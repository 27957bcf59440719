/*
 * Supplies the run-time class record for CProgressCtrl, with CWnd as its base.
 */
#include "afx/ProgressCtrl.h"

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
