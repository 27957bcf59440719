/*
 * Lists a tool bar's command ids by walking its button indexes from 0 up.
 */
#include "support/ToolBarButtons.h"

namespace testsupport {

std::vector<UINT> ToolBarButtonIds(const CToolBar& bar)
{
    std::vector<UINT> ids;
    for (int i = 0; i < bar.GetToolBarCtrl().GetButtonCount(); ++i)
        ids.push_back(bar.GetItemID(i));
    return ids;
}

} // namespace testsupport
