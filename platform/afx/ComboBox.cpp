/*
 * Defines the run-time class data of CComboBox, naming CWnd as base.
 */
#include "afx/ComboBox.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)
