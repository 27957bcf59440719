// Lasting strings: texts kept for the rest of the process. Copies of one share it without counting, so making and
// dropping a copy costs no atomic operation; a write to a copy makes it a string of its own, as for any shared string.
// Meant for a small set of short texts read over and over (the values a project file repeats): each text is kept
// once, the total kept is bounded, and past the bound the strings made for new texts are ordinary ones.
#pragma once

#include "afx/String.h"

#include <cstddef>

inline constexpr size_t kLastingStringBytes = 1u << 20;

CString AfxMakeLastingString(LPCTSTR pch, int nLength);

// Whether dropping the string has nothing to release: it is empty without a buffer, or lasting.
inline bool AfxIsUncountedString(const CString& text)
{
    const CStringData* data = reinterpret_cast<const CStringData*>(text.GetString()) - 1;
    return text.GetString() == afxEmptyStringData.terminator
        || data->nRefs.load(std::memory_order_relaxed) == CStringData::kLastingRefs;
}
