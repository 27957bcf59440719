// The Warning confirmation lives with the shared controls, where every dialog library may use it.
#pragma once

#include "appcontrols/WarningDlg.h"
