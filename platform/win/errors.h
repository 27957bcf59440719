// The calling thread's last-error value.
#pragma once

#include "win/wintypes.h"

DWORD GetLastError();
void SetLastError(DWORD error);
