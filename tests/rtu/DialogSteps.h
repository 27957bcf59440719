// Running the RTU dialogs through a user's input: steps chained one per idle of the dialog's loop, so that each
// step sees what the input of the one before did; and points of list cells for real clicks.
#pragma once

#include "afx/afx.h"
#include "support/DialogScript.h"
#include "support/Input.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rtutest {

using Step = std::function<void(testsupport::DialogScript&)>;

inline void ExpectSteps(const std::string& caption, std::vector<Step> steps, size_t i = 0)
{
    if (i >= steps.size())
        return;
    testsupport::DialogScript::Expect(caption, [caption, steps, i](testsupport::DialogScript& d) {
        ExpectSteps(caption, steps, i + 1);
        steps[i](d);
    });
}

// Steps for dialogs of different captions in order (a sub-dialog opened by one step, then its opener again).
using CaptionedStep = std::pair<std::string, Step>;
inline void ExpectChain(std::vector<CaptionedStep> steps, size_t i = 0)
{
    if (i >= steps.size())
        return;
    testsupport::DialogScript::Expect(steps[i].first, [steps, i](testsupport::DialogScript& d) {
        ExpectChain(steps, i + 1);
        steps[i].second(d);
    });
}

// The centre of a cell; column 0's bounds are the whole row's, so its label's rectangle stands for it.
inline POINT CellPoint(HWND list, int row, int column)
{
    RECT cell {};
    cell.top = column;
    cell.left = column == 0 ? LVIR_LABEL : LVIR_BOUNDS;
    SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    return testsupport::Input::At(list, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
}

} // namespace rtutest
