/*
 * Supplies the run-time class data of CSpinButtonCtrl, naming CWnd as its base.
 */
#include "afx/SpinButtonCtrl.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
