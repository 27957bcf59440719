#include "support/FileDialogScript.h"

#include "support/Input.h"
#include "support/Pump.h"
#include "win/commdlg.h"
#include "win/dialog.h"
#include "win/messagebox.h"

namespace testsupport {

namespace {

void ClickItem(HWND dialog, int id)
{
    RECT rc {};
    ::GetWindowRect(::GetDlgItem(dialog, id), &rc);
    Input::Click({ (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 });
}

} // namespace

void FileDialogScript::Answer(const std::string& path)
{
    ScriptModalStep(win::kFileDialogLoopKind, [path](win::ModalLoop& loop) {
        ::SetDlgItemText(loop.window, IDC_FILEDLG_NAME, path.c_str());
        ClickItem(loop.window, IDOK);
    });
}

void FileDialogScript::Cancel()
{
    ScriptModalStep(win::kFileDialogLoopKind, [](win::ModalLoop& loop) { ClickItem(loop.window, IDCANCEL); });
}

} // namespace testsupport
