// File dialogs in tests: the next file dialog is answered with a path (typed into its name box, then OK clicked) or
// cancelled, through the dialog's own controls, so its checks (missing file, overwrite question) still run. In the
// explorer form the caller's child dialog is reached too: its fields typed into, its combo entries picked, its
// buttons clicked, as a person does.
#pragma once

#include "win/window.h"

#include <functional>
#include <string>

namespace testsupport {

class FileDialogScript {
public:
    static void Answer(const std::string& path);
    static void Cancel();

    // The child dialog of an explorer-form dialog (null when it has none).
    static HWND ChildOf(HWND dialog);
    // A step for the next file dialog, given the platform dialog and its child.
    static void Step(std::function<void(HWND dialog, HWND child)> step);
    // Steps that click into the child's field id and type text, pick entry of its combo id by the keyboard, or
    // click its button id.
    static void TypeInChild(int id, const std::string& text);
    static void PickInChild(int id, const std::string& entry);
    static void ClickInChild(int id);
};

} // namespace testsupport
