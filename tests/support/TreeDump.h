// A tree view as indented text, for comparisons in tests: one line per item, two spaces per level, with its item
// data, images and state flags, read through the control's own messages ("Alpha data=3 image=1/2 [selected,expanded]").
#pragma once

#include "win/window.h"

#include <string>

namespace testsupport {

struct TreeDumpOptions {
    bool data = true;
    bool images = true;
    bool state = true;
    bool collapsedChildren = true; // also the children of collapsed items
};

std::string DumpTree(HWND tree, const TreeDumpOptions& options = {});
// The texts only, one line each, indented: the shape of the tree.
std::string DumpTreeTexts(HWND tree);

} // namespace testsupport
