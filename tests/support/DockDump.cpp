/*
 * Renders a dock bar's entry list as one line of text, leaving the naming of bars to the caller.
 */
#include "support/DockDump.h"

namespace testsupport {

std::string DockRows(const CDockBar* dock, const std::function<std::string(const CControlBar*)>& name)
{
    std::string text;
    for (INT_PTR i = 0; dock != nullptr && i < dock->m_arrBars.GetSize(); ++i) {
        // An entry may be a small id stored as a pointer, so placeholders are sorted out before
        // the cast to a bar.
        const void* entry = dock->m_arrBars[i];
        if (!text.empty())
            text += " ";
        if (entry == nullptr)
            text += "|";
        else if (AfxIsPlaceHolder(entry))
            text += "#" + std::to_string(reinterpret_cast<UINT_PTR>(entry));
        else
            text += name(static_cast<const CControlBar*>(entry));
    }
    return text;
}

} // namespace testsupport
