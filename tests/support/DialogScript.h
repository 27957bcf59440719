// Dialog scripts: a callback run when a dialog's modal loop is idle, with calls that act on the dialog through real
// input (typing into a control, ticking, picking, clicking at a control's centre) and read its controls. The input
// is queued and reaches the dialog once the callback returns, in order. A dialog with no callback scripted fails
// the test with a dump of its window tree (the harness's idle rule).
#pragma once

#include "win/window.h"

#include <functional>
#include <string>

namespace testsupport {

class DialogScript {
public:
    using Step = std::function<void(DialogScript&)>;

    // step runs for the next idle "dialog" loop; with a caption, the dialog must carry it (else the test fails).
    static void Expect(Step step);
    static void Expect(const std::string& caption, Step step);

    explicit DialogScript(HWND dialog) : dialog_(dialog) {}
    HWND Dialog() const { return dialog_; }
    // The active page of a property sheet, whose controls sit one level below the sheet (fails when there is none).
    DialogScript ActivePage() const;
    // The control with id (failing the test when there is none).
    HWND Item(int id) const;

    // Clicks the control, selects its whole text and types text.
    void Type(int id, const std::string& text);
    // Clicks a check box or radio button until its state is checked (BST_CHECKED or BST_UNCHECKED).
    void Tick(int id, UINT checked = 1);
    // Picks an entry of a list or combo box by its exact text with the keyboard (fails when there is none).
    void Pick(int id, const std::string& entry);
    // A real click at the control's centre.
    void Click(int id);
    void Key(const std::string& chord);
    // Ending by the dialog's buttons.
    void Ok() { Click(1); }
    void Cancel() { Click(2); }

    std::string Text(int id) const;
    UINT Checked(int id) const;
    bool Enabled(int id) const;
    bool Visible(int id) const;
    int Focus() const; // the focused control's id, 0 when none of the dialog

private:
    HWND dialog_;
};

} // namespace testsupport
