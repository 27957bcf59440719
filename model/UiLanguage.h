// The user-interface language of this run, for the libraries below the application: the application sets it once
// at start-up from its language object; until then it is English (1033).
#pragma once

#include "win/wintypes.h"

WORD GetUiLanguageId();
void SetUiLanguageId(WORD wLangId);
