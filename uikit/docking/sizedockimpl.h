// What the dock bar's files share (UISizeDockBar.cpp: docking and layout; UISizeDockBarRows.cpp: the rows of
// resizable bars; UISizeDockBarSplitters.cpp: the splitters between them): the kinds of bar and the walk over the
// rows of a bar array, whose entries run from a row's start to a null terminator.
#pragma once

#include "afx/afx.h"

#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeToolBar.h"

#include <vector>

namespace sizedock {

inline bool IsSizeBar(const CControlBar* bar) { return dynamic_cast<const CUISizeControlBar*>(bar) != nullptr; }
// Resizable bars that keep the splitter gap between them (a size tool bar keeps none).
inline bool KeepsGap(const CControlBar* bar) { return IsSizeBar(bar) && dynamic_cast<const CUISizeToolBar*>(bar) == nullptr; }

inline int DoubleBorder(bool horz) { return 2 * ::GetSystemMetrics(horz ? SM_CXBORDER : SM_CYBORDER); }

// The entries of the row starting at nStart, up to its terminator.
template <typename Fn>
void ForRow(const CPtrArray& arr, int nStart, Fn fn)
{
    for (INT_PTR i = nStart; i < arr.GetSize() && arr[i] != nullptr; ++i)
        fn(static_cast<int>(i));
}

// The starts of the rows of a bar array (index 0 is the break before the first row).
inline std::vector<int> RowStarts(const CPtrArray& arr)
{
    std::vector<int> starts;
    for (INT_PTR i = 1; i < arr.GetSize(); ++i)
        if (arr[i] != nullptr && arr[i - 1] == nullptr)
            starts.push_back(static_cast<int>(i));
    return starts;
}

} // namespace sizedock
