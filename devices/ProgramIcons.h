// The pictures of the program folder's ICON\ folder, as lists of small icons show them.
#pragma once

#include "afx/ImageList.h"

#include <span>

// Adds the named files of ICON\ to the list, in order, at 16 x 16. A file that does not load leaves a blank picture
// in its place, so the later ones keep their indexes.
void AddProgramIcons(CImageList& list, std::span<const char* const> names);
