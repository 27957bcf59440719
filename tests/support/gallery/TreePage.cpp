// The gallery's tree page (F5): a network-like tree with images and selected images, buttons and lines; items can be
// expanded by mouse and keys, and dragged onto another item with a drag image (the drop target highlighted). The
// last notification shows in the window's caption.
#include "support/gallery/GalleryPages.h"

#include "win/commctrl.h"
#include "win/imagelist.h"
#include "win/treeview.h"
#include "win/win32.h"

#include <cstdio>
#include <string>

namespace {

// Shows a window filled by one tree view and lets the user move a childless item to a new parent.
// Open creates both windows, and Fill gives the tree its images and sample items. PageProc
// receives the tree's notifications: TVN_BEGINDRAG starts a drag, after which the page holds the
// mouse capture, so mouse moves and the button release arrive there and go on to MoveDrag and
// EndDrag. These share one DragState, whose active flag tells whether a mouse message belongs to a
// drag.
constexpr int kTreeId = 500;

struct DragState {
    bool active = false;
    HTREEITEM item = nullptr;
    HIMAGELIST image = nullptr;
};

DragState& Drag()
{
    static DragState state;
    return state;
}

const char* CodeName(UINT code)
{
    switch (code) {
    case NM_CLICK: return "NM_CLICK";
    case NM_DBLCLK: return "NM_DBLCLK";
    case NM_RCLICK: return "NM_RCLICK";
    case NM_RETURN: return "NM_RETURN";
    case TVN_SELCHANGED: return "TVN_SELCHANGED";
    case TVN_ITEMEXPANDED: return "TVN_ITEMEXPANDED";
    case TVN_BEGINDRAG: return "TVN_BEGINDRAG";
    case TVN_BEGINRDRAG: return "TVN_BEGINRDRAG";
    default: return nullptr;
    }
}

// The page's point (client coordinates) as the drag image wants it: from the window's top-left corner.
POINT WindowPoint(HWND page, POINT client)
{
    POINT screen = client;
    ClientToScreen(page, &screen);
    RECT r {};
    GetWindowRect(page, &r);
    // ImageList_DragEnter and ImageList_DragMove count from the window's corner, borders and
    // caption included. If the client area starts 8 right of and 31 below that corner, client
    // point (10, 10) becomes (18, 41).
    return POINT { screen.x - r.left, screen.y - r.top };
}

void BeginDrag(HWND page, const NMTREEVIEW& nm)
{
    const HWND tree = nm.hdr.hwndFrom;
    DragState& d = Drag();
    d.item = nm.itemNew.hItem;
    d.image = TreeView_CreateDragImage(tree, d.item);
    if (!d.image)
        return;
    ImageList_BeginDrag(d.image, 0, 0, 0);
    POINT pt = nm.ptDrag;
    MapWindowPoints(tree, page, &pt, 1);
    const POINT at = WindowPoint(page, pt);
    ImageList_DragEnter(page, at.x, at.y);
    SetCapture(page);
    d.active = true;
}

void MoveDrag(HWND page, POINT client)
{
    const POINT at = WindowPoint(page, client);
    ImageList_DragMove(at.x, at.y);
    const HWND tree = GetDlgItem(page, kTreeId);
    TVHITTESTINFO hit {};
    hit.pt = client;
    MapWindowPoints(page, tree, &hit.pt, 1);
    const HTREEITEM target = TreeView_HitTest(tree, &hit);
    // The drag image is hidden while the highlight changes, and UpdateWindow makes the tree
    // repaint at once; otherwise the image would lie over stale pixels and leave traces.
    ImageList_DragShowNolock(FALSE);
    // The hit test can also return an item for its button or the space beside it; only its icon,
    // state icon or label counts, and elsewhere the highlight is cleared.
    TreeView_SelectDropTarget(tree, (hit.flags & TVHT_ONITEM) ? target : nullptr);
    UpdateWindow(tree);
    ImageList_DragShowNolock(TRUE);
}

// Drops a copy of the dragged item (and nothing below it) under the target, then removes the original.
void EndDrag(HWND page)
{
    DragState& d = Drag();
    const HWND tree = GetDlgItem(page, kTreeId);
    ImageList_DragLeave(page);
    ImageList_EndDrag();
    ImageList_Destroy(d.image);
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise end the drag a second
    // time in PageProc.
    d.active = false;
    ReleaseCapture();
    const HTREEITEM target = TreeView_GetDropHilight(tree);
    TreeView_SelectDropTarget(tree, nullptr);
    // An item with children is refused, since only the item itself is copied and deleting the
    // original would take its children with it. This also means the target cannot lie below the
    // dragged item.
    if (!target || target == d.item || TreeView_GetChild(tree, d.item))
        return;
    char text[128] = {};
    TVITEM item {};
    item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = d.item;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    if (!TreeView_GetItem(tree, &item))
        return;
    TVINSERTSTRUCT is {};
    is.hParent = target;
    is.hInsertAfter = TVI_SORT;
    is.item = item;
    is.item.pszText = text;
    const HTREEITEM moved = TreeView_InsertItem(tree, &is);
    TreeView_DeleteItem(tree, d.item);
    TreeView_SelectItem(tree, moved);
}

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NOTIFY: {
        // Only the header is common to all notifications; the other NMTREEVIEW fields are read
        // just for TVN_BEGINDRAG, which carries them.
        const auto* nm = reinterpret_cast<const NMTREEVIEW*>(lParam);
        if (const char* name = CodeName(nm->hdr.code)) {
            char caption[128];
            std::snprintf(caption, sizeof caption, "Tree view - %s", name);
            SetWindowText(hwnd, caption);
        }
        if (nm->hdr.code == TVN_BEGINDRAG)
            BeginDrag(hwnd, *nm);
        return 0;
    }
    case WM_MOUSEMOVE:
        // Under capture the coordinates can be negative, so each half is read as a signed short:
        // 0xFFFB is -5, not 65531.
        if (Drag().active)
            MoveDrag(hwnd, POINT { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) });
        return 0;
    case WM_LBUTTONUP:
        if (Drag().active)
            EndDrag(hwnd);
        return 0;
    case WM_CAPTURECHANGED:
        // The flag is still set here when the capture is lost without a button release; the drag
        // is then given up and no item moves.
        if (Drag().active) {
            ImageList_DragLeave(hwnd);
            ImageList_EndDrag();
            Drag().active = false;
        }
        return 0;
    case WM_SIZE:
        MoveWindow(GetDlgItem(hwnd, kTreeId), 8, 8, LOWORD(lParam) - 16, HIWORD(lParam) - 16, TRUE);
        return 0;
    case WM_DESTROY: {
        const HWND tree = GetDlgItem(hwnd, kTreeId);
        // The tree view does not destroy its normal image list; setting nullptr returns the old
        // one so that it can be freed here.
        ImageList_Destroy(TreeView_SetImageList(tree, nullptr, TVSIL_NORMAL));
        return 0;
    }
    default: break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Four 16 x 16 images drawn here: a network, a closed and an open group, a device.
HIMAGELIST MakeImages()
{
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
    const COLORREF colours[] = { RGB(0, 96, 160), RGB(200, 160, 40), RGB(240, 200, 80), RGB(40, 140, 60) };
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    for (const COLORREF c : colours) {
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
        HGDIOBJ old = SelectObject(dc, bitmap);
        const RECT all { 0, 0, 16, 16 };
        HBRUSH key = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(dc, &all, key);
        DeleteObject(key);
        HBRUSH fill = CreateSolidBrush(c);
        const RECT body { 2, 3, 14, 13 };
        FillRect(dc, &body, fill);
        DeleteObject(fill);
        // ImageList_AddMasked needs a bitmap that is not selected into a DC. It then turns the
        // magenta border transparent, leaving the 12 x 10 body.
        SelectObject(dc, old);
        ImageList_AddMasked(list, bitmap, RGB(255, 0, 255));
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return list;
}

HTREEITEM Add(HWND tree, HTREEITEM parent, const std::string& text, int image, int selected)
{
    TVINSERTSTRUCT is {};
    is.hParent = parent;
    is.hInsertAfter = TVI_LAST;
    is.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    is.item.pszText = const_cast<char*>(text.c_str());
    is.item.iImage = image;
    is.item.iSelectedImage = selected;
    return TreeView_InsertItem(tree, &is);
}

void Fill(HWND tree)
{
    TreeView_SetImageList(tree, MakeImages(), TVSIL_NORMAL);
    const HTREEITEM network = Add(tree, TVI_ROOT, "DeviceNet network", 0, 0);
    for (int g = 0; g < 4; ++g) {
        // With g = 2 this is "Group 3", and its node n = 5 is "Node 25 photoelectric sensor". A
        // group shows image 1, or 2 while it is selected.
        const HTREEITEM group = Add(tree, network, "Group " + std::to_string(g + 1), 1, 2);
        for (int n = 0; n < 6; ++n)
            Add(tree, group, "Node " + std::to_string(g * 10 + n) + (n % 2 ? " photoelectric sensor" : " motor starter"), 3,
                3);
    }
    Add(tree, TVI_ROOT, "Scanner modules", 1, 2);
    TreeView_Expand(tree, network, TVE_EXPAND);
}

void Open(HWND owner)
{
    const HWND page = gallery::CreatePageWindow("GalleryTreePage", PageProc, "Tree view", WS_OVERLAPPEDWINDOW, 60, 40,
                                                360, 420, owner);
    const HWND tree = CreateWindowEx(WS_EX_CLIENTEDGE, WC_TREEVIEW, "",
                                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES
                                         | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                     8, 8, 340, 400, page, reinterpret_cast<HMENU>(static_cast<intptr_t>(kTreeId)),
                                     nullptr, nullptr);
    Fill(tree);
    ShowWindow(page, SW_SHOW);
    RECT rc {};
    GetClientRect(page, &rc);
    // The 340 x 400 given at creation is provisional: the client area is smaller than the 360 x
    // 420 window by its frame and caption, so the tree is fitted to it here.
    MoveWindow(tree, 8, 8, rc.right - 16, rc.bottom - 16, TRUE);
    SetFocus(tree);
}

const bool registered = gallery::RegisterPage({ VK_F5, "F5 tree view: images, expand, drag with a drag image", &Open });

} // namespace
