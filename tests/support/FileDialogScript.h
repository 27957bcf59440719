// File dialogs in tests: the next file dialog is answered with a path (typed into its name box, then OK clicked) or
// cancelled, through the dialog's own controls, so its checks (missing file, overwrite question) still run.
#pragma once

#include <string>

namespace testsupport {

class FileDialogScript {
public:
    static void Answer(const std::string& path);
    static void Cancel();
};

} // namespace testsupport
