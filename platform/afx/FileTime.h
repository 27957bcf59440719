// Conversions between the system layer's FILETIME (100 ns since 1601, UTC) and CTime, shared by the file classes.
#pragma once

#include "afx/Time.h"
#include "win/wintypes.h"

namespace afx_detail {

CTime TimeFromFileTime(const FILETIME& fileTime);

} // namespace afx_detail
