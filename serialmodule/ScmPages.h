// What the serial module editor's pages share.
#pragma once

#include "afx/afx.h"

namespace scm {

// A page is a child dialog: Enter and Escape pressed in it would end the page's own dialog loop handling, so the pages
// swallow their key-downs and the editor stays open.
inline bool SwallowsDialogKeys(const MSG* pMsg)
{
    return pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE);
}

} // namespace scm
