// The gallery's list page (F6): a report list with check boxes, full-row select and grid lines, 200 rows and three
// columns whose dividers can be dragged; the last notification shows in the window's caption.
#include "support/gallery/GalleryPages.h"

#include "win/commctrl.h"
#include "win/header.h"
#include "win/listview.h"
#include "win/win32.h"

#include <cstdio>
#include <string>

namespace {

// PageProc finds the list by this id, as the page keeps no pointer or handle of its own.
constexpr int kListId = 600;

// Gives the text for the notifications worth showing. Null for the rest tells PageProc to leave
// the caption alone, so frequent ones such as custom draw do not overwrite the last name shown.
const char* CodeName(UINT code)
{
    switch (code) {
    case NM_CLICK: return "NM_CLICK";
    case NM_DBLCLK: return "NM_DBLCLK";
    case NM_RCLICK: return "NM_RCLICK";
    case NM_RETURN: return "NM_RETURN";
    case LVN_ITEMCHANGED: return "LVN_ITEMCHANGED";
    case LVN_COLUMNCLICK: return "LVN_COLUMNCLICK";
    case LVN_BEGINDRAG: return "LVN_BEGINDRAG";
    case LVN_KEYDOWN: return "LVN_KEYDOWN";
    case HDN_ENDTRACK: return "HDN_ENDTRACK";
    default: return nullptr;
    }
}

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        const char* name = CodeName(hdr->code);
        if (name) {
            char caption[128];
            const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
            std::snprintf(caption, sizeof caption, "List view - %s item %d sub %d", name, nm->iItem, nm->iSubItem);
            SetWindowText(hwnd, caption);
        }
        // Zero lets the control go on with its default handling, for named and unnamed codes
        // alike.
        return 0;
    }
    if (msg == WM_SIZE) {
        // Keeps a margin of 8 pixels on each side: a client area of 400 by 300 gives a list of 384
        // by 284.
        MoveWindow(GetDlgItem(hwnd, kListId), 8, 8, LOWORD(lParam) - 16, HIWORD(lParam) - 16, TRUE);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void Fill(HWND list)
{
    // Has to come before the rows, since the check states set below need the images this style
    // brings.
    ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const char* titles[] = { "Node", "Device", "Address" };
    const int formats[] = { LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_RIGHT };
    const int widths[] = { 120, 180, 90 };
    for (int c = 0; c < 3; ++c) {
        LVCOLUMN column {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = const_cast<char*>(titles[c]);
        column.fmt = formats[c];
        column.cx = widths[c];
        ListView_InsertColumn(list, c, &column);
    }
    // Row 0 is a checked motor starter with address 0. Row 70 is a checked sensor with address 6,
    // as 70 % 3 is 1 and 70 % 64 is 6.
    for (int i = 0; i < 200; ++i) {
        const std::string name = "Node " + std::to_string(i);
        LVITEM item {};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<char*>(name.c_str());
        // The row must exist before its other two columns can take text. The list keeps its own
        // copy, so name may go at the end of the pass.
        ListView_InsertItem(list, &item);
        ListView_SetItemText(list, i, 1, i % 3 ? "Photoelectric sensor" : "Motor starter");
        ListView_SetItemText(list, i, 2, std::to_string(i % 64).c_str());
        if (i % 5 == 0)
            ListView_SetCheckState(list, i, TRUE);
    }
}

void Open(HWND owner)
{
    const HWND page = gallery::CreatePageWindow("GalleryListPage", PageProc, "List view", WS_OVERLAPPEDWINDOW, 80, 60,
                                                480, 360, owner);
    const HWND list = CreateWindowEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, "",
                                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 8, 8, 460,
                                     340, page, reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), nullptr,
                                     nullptr);
    // The list is filled while the page is still hidden, so the 200 insertions are not seen one by
    // one.
    Fill(list);
    ShowWindow(page, SW_SHOW);
    RECT rc {};
    GetClientRect(page, &rc);
    // The 460 by 340 given at creation is only a starting size; this fits the list to the client
    // area the window really got.
    MoveWindow(list, 8, 8, rc.right - 16, rc.bottom - 16, TRUE);
    SetFocus(list);
}

const bool registered =
    gallery::RegisterPage({ VK_F6, "list view (check boxes, columns, selection, divider drags)", &Open });

} // namespace
