/*
 * Turns a tab control into text by sending it messages: counts and selection first, then the
 * rectangles, then each tab's text and image. The rectangles get a pass of their own because a row
 * number is the rank of a tab's top among the distinct tops of the whole control.
 */
#include "support/TabDump.h"

#include "win/tabctrl.h"

#include <algorithm>
#include <set>

namespace testsupport {

std::vector<std::string> TabItems(HWND tab)
{
    std::vector<std::string> lines;
    const int count = static_cast<int>(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0));
    const int cur = static_cast<int>(SendMessage(tab, TCM_GETCURSEL, 0, 0));
    const int focus = static_cast<int>(SendMessage(tab, TCM_GETCURFOCUS, 0, 0));
    const bool rows = SendMessage(tab, TCM_GETROWCOUNT, 0, 0) > 1;
    std::vector<RECT> rects(static_cast<size_t>(std::max(count, 0)));
    std::set<LONG> tops;
    for (int i = 0; i < count; ++i) {
        SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rects[i]));
        tops.insert(rects[i].top);
    }
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        TCITEM item {};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessage(tab, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        std::string line = i == cur ? "*" : " ";
        line += i == focus ? ">" : " ";
        line += text;
        if (item.iImage >= 0)
            line += " #" + std::to_string(item.iImage);
        // Tops of 2, 2 and 23 leave {2, 23} in the set, so the third tab is in row 1.
        if (rows)
            line += " row " + std::to_string(std::distance(tops.begin(), tops.find(rects[i].top)));
        lines.push_back(line);
    }
    return lines;
}

} // namespace testsupport
