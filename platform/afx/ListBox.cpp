/*
 * Supplies the runtime class data of CListBox, based on CWnd.
 */
#include "afx/ListBox.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)
