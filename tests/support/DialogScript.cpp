/*
 * Drives a modal dialog from a test by queued mouse and keyboard input and reads its controls
 * directly. Expect registers a step before the dialog opens; when its loop goes idle the step gets
 * a DialogScript on the loop's window. Actions find their control through Item, which records a
 * test failure for a missing id, and then go through Input. Since input arrives only after the
 * step returns, its effects are read in a later step.
 */
#include "support/DialogScript.h"

#include "support/Input.h"
#include "support/Pump.h"
#include "win/controls.h"
#include "win/input.h"

#include <gtest/gtest.h>

namespace testsupport {
namespace {

std::string WindowText(HWND hwnd)
{
    // Room for the terminator first, then cut to the count really copied.
    std::string text(static_cast<size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool IsComboBox(HWND hwnd)
{
    char name[32] = {};
    GetClassName(hwnd, name, sizeof name);
    return std::string(name) == "ComboBox";
}

} // namespace

void DialogScript::Expect(Step step) { Expect(std::string(), std::move(step)); }

void DialogScript::Expect(const std::string& caption, Step step)
{
    // Caption and step are captured by value, as the callback runs after Expect has returned.
    ScriptModalStep("dialog", [caption, step = std::move(step)](win::ModalLoop& loop) {
        DialogScript script(loop.window);
        // A wrong caption is reported but the step still runs, so the dialog can still be ended.
        if (!caption.empty() && WindowText(loop.window) != caption) {
            ADD_FAILURE() << "expected the dialog \"" << caption << "\", found \"" << WindowText(loop.window)
                          << "\"";
        }
        step(script);
    });
}

DialogScript DialogScript::ActivePage() const
{
    // PSM_GETCURRENTPAGEHWND, as a property sheet answers it.
    const auto page = reinterpret_cast<HWND>(SendMessage(dialog_, WM_USER + 118, 0, 0));
    if (!page)
        ADD_FAILURE() << "the dialog \"" << WindowText(dialog_) << "\" shows no property page";
    return DialogScript(page);
}

HWND DialogScript::Item(int id) const
{
    const HWND item = GetDlgItem(dialog_, id);
    if (!item)
        ADD_FAILURE() << "the dialog \"" << WindowText(dialog_) << "\" has no control " << id;
    return item;
}

void DialogScript::Click(int id)
{
    const HWND item = Item(id);
    if (!item)
        return;
    RECT r {};
    GetClientRect(item, &r);
    Input::Click(Input::At(item, (r.right - r.left) / 2, (r.bottom - r.top) / 2));
}

void DialogScript::Key(const std::string& chord) { Input::Chord(chord); }

void DialogScript::Type(int id, const std::string& text)
{
    Click(id);
    Input::Chord("Ctrl+Home");
    Input::Chord("Ctrl+Shift+End");
    Input::Text(text);
}

void DialogScript::Tick(int id, UINT checked)
{
    // The state is read at once, before clicks queued earlier in the same step arrive, so a second
    // Tick of one control in a step sees the old state.
    if (Checked(id) != checked)
        Click(id);
}

void DialogScript::Pick(int id, const std::string& entry)
{
    const HWND item = Item(id);
    if (!item)
        return;
    const bool combo = IsComboBox(item);
    // Starting at -1 searches the whole list from its first entry.
    const LRESULT index = SendMessage(item, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
        reinterpret_cast<LPARAM>(entry.c_str()));
    if (index < 0) {
        ADD_FAILURE() << "control " << id << " has no entry \"" << entry << "\"";
        return;
    }
    Click(id); // a drop-down list opens, a list box takes the focus
    Input::Key(VK_HOME);
    // Home selects entry 0, so the index is the number of Downs: entry 3 takes three.
    for (LRESULT i = 0; i < index; ++i)
        Input::Key(VK_DOWN);
    // Enter takes the entry and closes the drop-down; a list box has nothing to close, and Enter
    // there could press the default button.
    if (combo)
        Input::Key(VK_RETURN);
}

std::string DialogScript::Text(int id) const
{
    const HWND item = Item(id);
    return item ? WindowText(item) : std::string();
}

UINT DialogScript::Checked(int id) const
{
    const HWND item = Item(id);
    // A missing control reads as unchecked, with the failure already recorded by Item.
    return item ? static_cast<UINT>(SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

bool DialogScript::Enabled(int id) const
{
    const HWND item = Item(id);
    return item && IsWindowEnabled(item);
}

bool DialogScript::Visible(int id) const
{
    const HWND item = Item(id);
    return item && IsWindowVisible(item);
}

int DialogScript::Focus() const
{
    const HWND focus = GetFocus();
    return focus && IsChild(dialog_, focus) ? GetDlgCtrlID(focus) : 0;
}

} // namespace testsupport
