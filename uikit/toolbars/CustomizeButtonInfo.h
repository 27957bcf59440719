// The answer a bar gives the platform's customise dialog when it asks, entry by entry, for the buttons the bar can
// offer (TBN_GETBUTTONINFO).
#pragma once

#include "win/toolbar.h"

// Entry pInfo->iItem of a bar's customisable commands: FALSE beyond the list; otherwise TRUE with the button
// {image = the entry's index, the command, TBSTATE_ENABLED, style 0, string iString} and, when the dialog gives a
// text buffer, the command's tool-tip text (after the first '\n' of its string; "???" without one), cut to the buffer
// without splitting a character and always terminated.
BOOL AnswerCustomizeButtonInfo(NMTOOLBAR* pInfo, const UINT* pCommands, int nCount, INT_PTR iString);
