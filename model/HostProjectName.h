// The host names its projects "<name>_<suffix>..."; the document title, the host's ".dev" project and its ini file
// are all derived from the last path component of that name by this one rule.
#pragma once

#include "afx/afx.h"

// projectName with its last path component (after the last "\" or "/") cut before that component's first "_"
// (bCutAtLast FALSE) or its last "_" (TRUE). Empty when the last component holds no "_". Only the last component
// is searched, so an "_" in a folder name never moves the result outside the project's folder.
CString CutHostProjectName(LPCTSTR projectName, BOOL bCutAtLast);
