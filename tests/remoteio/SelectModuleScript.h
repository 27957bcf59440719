// Mouse work in the Select Module dialog: the tree item of a name found through the control's own messages and
// clicked or double-clicked where the user would.
#pragma once

#include "afx/afx.h"
#include "resources/resource.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "win/treeview.h"

#include <string>

namespace selectmodule {

inline HWND Tree(HWND dialog) { return ::GetDlgItem(dialog, IDC_SELECT_MODULE_TREE); }

inline std::string ItemText(HWND tree, HTREEITEM item)
{
    char text[64] {};
    TVITEMA tv {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    ::SendMessage(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
}

// The first item with the text, depth first; its parent expanded so that it shows.
inline HTREEITEM FindItem(HWND tree, const std::string& text, HTREEITEM from = TVI_ROOT)
{
    auto next = [tree](HTREEITEM item, UINT code) {
        return reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    };
    for (HTREEITEM item = from == TVI_ROOT ? next(nullptr, TVGN_ROOT) : next(from, TVGN_CHILD); item != nullptr;
         item = next(item, TVGN_NEXT)) {
        if (ItemText(tree, item) == text)
            return item;
        if (HTREEITEM found = FindItem(tree, text, item)) {
            ::SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
            return found;
        }
    }
    return nullptr;
}

// The screen point of the middle of an item's text.
inline POINT ItemPoint(HWND tree, HTREEITEM item)
{
    RECT rc {};
    *reinterpret_cast<HTREEITEM*>(&rc) = item;
    ::SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc));
    return testsupport::Input::At(tree, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

inline bool Click(HWND dialog, const std::string& text, bool twice = false)
{
    const HWND tree = Tree(dialog);
    const HTREEITEM item = FindItem(tree, text);
    if (item == nullptr)
        return false;
    testsupport::Pump();
    if (twice)
        testsupport::Input::DoubleClick(ItemPoint(tree, item));
    else
        testsupport::Input::Click(ItemPoint(tree, item));
    testsupport::Pump();
    return true;
}

} // namespace selectmodule
