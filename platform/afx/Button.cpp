/*
 * Gives CButton its runtime class record, linked straight to CWnd, bypassing the CControlWnd
 * template.
 */
#include "afx/Button.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
