/*
 * Supplies the run-time class data that DECLARE_DYNAMIC promises in the header.
 */
#include "afx/IPAddressCtrl.h"

IMPLEMENT_DYNAMIC(CIPAddressCtrl, CWnd)
