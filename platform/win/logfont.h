// Comparing font descriptions.
#pragma once

#include "win/gdi.h"

// Whether two descriptions ask for the same font: every field alike, the face name within its field.
bool SameLogFont(const LOGFONT& a, const LOGFONT& b);
