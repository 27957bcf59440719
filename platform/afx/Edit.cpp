/*
 * Supplies the run-time class record that CEdit's DECLARE_DYNAMIC declares.
 */
#include "afx/Edit.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)
