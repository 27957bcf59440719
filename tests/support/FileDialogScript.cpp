/*
 * Queues steps that run when a file dialog's modal loop goes idle. Answer and Cancel finish the
 * dialog through its own buttons; the InChild calls go through Step, which looks up the caller's
 * child dialog and passes it on. Typing and picking leave the dialog open, so a test follows them
 * with Answer or Cancel.
 */
#include "support/FileDialogScript.h"

#include "support/Input.h"
#include "support/Pump.h"
#include "win/commdlg.h"
#include "win/crt.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/messagebox.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

void ClickWindow(HWND hwnd)
{
    RECT rc {};
    ::GetWindowRect(hwnd, &rc);
    // Window rectangles are in screen coordinates, so the centre can be clicked as it is.
    Input::Click({ (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 });
}

void ClickItem(HWND dialog, int id) { ClickWindow(::GetDlgItem(dialog, id)); }

} // namespace

void FileDialogScript::Answer(const std::string& path)
{
    ScriptModalStep(win::kFileDialogLoopKind, [path](win::ModalLoop& loop) {
        // The name box is a combo in some forms of the dialog and a plain edit in others;
        // whichever exists gets the path.
        const HWND combo = ::GetDlgItem(loop.window, IDC_FILEDLG_NAMECOMBO);
        ::SetDlgItemText(loop.window, combo ? IDC_FILEDLG_NAMECOMBO : IDC_FILEDLG_NAME, path.c_str());
        ClickItem(loop.window, IDOK);
    });
}

void FileDialogScript::Cancel()
{
    ScriptModalStep(win::kFileDialogLoopKind, [](win::ModalLoop& loop) { ClickItem(loop.window, IDCANCEL); });
}

HWND FileDialogScript::ChildOf(HWND dialog)
{
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char name[32] {};
        ::GetClassName(child, name, sizeof name);
        // Only direct children are looked at, and the first one of the dialog class is taken.
        if (_stricmp(name, WC_DIALOG) == 0)
            return child;
    }
    return nullptr;
}

void FileDialogScript::Step(std::function<void(HWND dialog, HWND child)> step)
{
    ScriptModalStep(win::kFileDialogLoopKind, [step](win::ModalLoop& loop) { step(loop.window, ChildOf(loop.window)); });
}

void FileDialogScript::TypeInChild(int id, const std::string& text)
{
    Step([id, text](HWND, HWND child) {
        const HWND field = ::GetDlgItem(child, id);
        // A failed ASSERT leaves only this callback, so the clicks and typing below are skipped
        // while the dialog stays open.
        ASSERT_NE(field, nullptr) << "no control " << id << " in the child dialog";
        ClickWindow(field);
        Input::Chord("Ctrl+A");
        Input::Text(text);
    });
}

void FileDialogScript::PickInChild(int id, const std::string& entry)
{
    Step([id, entry](HWND, HWND child) {
        const HWND combo = ::GetDlgItem(child, id);
        ASSERT_NE(combo, nullptr) << "no control " << id << " in the child dialog";
        const LRESULT index = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
            reinterpret_cast<LPARAM>(entry.c_str()));
        ASSERT_GE(index, 0) << "no entry " << entry;
        // Opened with the keyboard, walked to the entry, taken with Enter.
        ::SetFocus(combo);
        Input::Chord("Alt+Down");
        // Read before the queued Alt+Down arrives, so it is the selection the walk starts from.
        // With nothing selected it is -1, and reaching entry 2 takes three Downs; from entry 4 it
        // takes two Ups.
        const LRESULT current = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
        for (LRESULT i = current; i < index; ++i)
            Input::Key(VK_DOWN);
        for (LRESULT i = current; i > index; --i)
            Input::Key(VK_UP);
        Input::Key(VK_RETURN);
    });
}

void FileDialogScript::ClickInChild(int id)
{
    Step([id](HWND, HWND child) {
        const HWND button = ::GetDlgItem(child, id);
        ASSERT_NE(button, nullptr) << "no control " << id << " in the child dialog";
        ClickWindow(button);
    });
}

} // namespace testsupport
