/*
 * Ends Return and Escape key-downs here; other messages go to CDialog.
 */
#include "afx/afx.h"

#include "serialmodule/ScmPage.h"

#include "serialmodule/ScmPages.h"

BOOL CScmPage::PreTranslateMessage(MSG* pMsg) { return scm::SwallowsDialogKeys(pMsg) || CDialog::PreTranslateMessage(pMsg); }
