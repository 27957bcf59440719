/*
 * Supplies the run-time class data of CStatic, naming CWnd as its base.
 */
#include "afx/Static.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
