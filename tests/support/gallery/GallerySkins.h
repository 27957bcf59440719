// The gallery's one skinned application object, shared by the pages that show skinned windows.
#pragma once

#include "uikit/skins/UISkinnedApp.h"

namespace gallery {

// Made on first use, with the stand-in visual-style library loaded once so that "Office 2003" finds it.
CUISkinnedApp& SkinnedApp();

} // namespace gallery
