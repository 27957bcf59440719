// Dragging the shortcut-bar list's items: when a drag starts, moves and copies within a list and between bars, the
// drag data read within its block (hostile blocks refused), image records, the insertion marker and edge scrolling.
#include "ShortcutBarHost.h"

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/VirtualClock.h"
#include "win/globalmem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <string>
#include <vector>

using sbtest::BarHost;
using sbtest::ListHost;
using testsupport::ClientPixel;
using testsupport::Input;
using testsupport::Pump;
using testsupport::VirtualClock;

namespace {

// Gives the items' texts in list order, so that one comparison checks the content, the order and
// the number of items after a drop.
std::vector<std::string> Texts(CUISHBListCtrl& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetItemCount(); ++i)
        texts.push_back(static_cast<LPCSTR>(list.GetItemText(i, 0)));
    return texts;
}

// A point in the gap above item nItem (or below the last item), client coordinates of the list.
CPoint GapBefore(ListHost& h, int nItem)
{
    // The list needs at least one item, because the gap past the end is measured from the last
    // one. With four items, nItem = 4 gives a point three pixels below item 3, and nItem = 2 a
    // point three pixels above item 2.
    const int nCount = h.list->GetItemCount();
    const CRect item = h.Rect(nItem < nCount ? nItem : nCount - 1, -1);
    if (nItem == 0)
        return CPoint(item.CenterPoint().x, 1);
    return nItem < nCount ? CPoint(item.CenterPoint().x, item.top - 3) : CPoint(item.CenterPoint().x, item.bottom + 3);
}

// Presses on the item's icon and drags it to a client point of a list. The cursor is read as the list handles a
// move, so the moves that start the drag are handled one by one; the rest reach the drag loops as a hand would.
void DragItem(ListHost& from, int nItem, HWND hTarget, CPoint target)
{
    const POINT start = from.IconOf(nItem);
    const POINT end = Input::At(hTarget, target.x, target.y);
    // Both steps must be registered before the mouse is pressed: the move that starts the drag
    // runs the modal loops inside its own handling, and nothing after it in this function runs
    // until they end.
    testsupport::ScriptModalStep("dragstart", [start](win::ModalLoop&) { Input::Move({ start.x + 20, start.y + 20 }); });
    testsupport::ScriptModalStep("drag", [end](win::ModalLoop&) {
        Input::Move({ (end.x + 20) / 2, end.y });
        Input::Move({ end.x + 1, end.y });
        Input::Move(end);
        // The release ends the drag loop with a drop at the last point; without it the loop would
        // have no end.
        Input::Release(end);
    });
    Input::Press(start);
    Pump();
    // The horizontal and vertical distances add up to 12, past the eight pixels a drag needs to
    // start.
    Input::Move({ start.x + 6, start.y + 6 });
    Pump();
}

// Offers a raw block of bytes to a list as drag data, without a mouse or a drag loop. The source
// is declared before the data object attached to it, so it is destroyed after it.
struct DropBlock {
    COleDataSource source;
    COleDataObject data;
    explicit DropBlock(const std::vector<BYTE>& bytes, CLIPFORMAT cf = ShortcutItemDragData::ClipboardFormat())
    {
        HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(::GlobalLock(hData), bytes.data(), bytes.size());
        ::GlobalUnlock(hData);
        // The source takes over the memory handle here, so it is not freed in this struct.
        source.CacheGlobalData(cf, hData);
        data.Attach(&source, FALSE);
    }
    // Over the list at a client point, then dropped there: the drop's result.
    DWORD DropOn(CUISHBListCtrl& list, CPoint point, DWORD keys = 0, DROPEFFECT* pOver = nullptr)
    {
        OleDropTargetParams params {};
        params.pWnd = &list;
        params.pDataObject = &data;
        params.dwKeyState = keys;
        params.x = point.x;
        params.y = point.y;
        list.SendMessage(DDM_DRAGENTER, 0, reinterpret_cast<LPARAM>(&params));
        // The answer to the enter message has to be saved before params is cleared for the next
        // message.
        if (pOver != nullptr)
            *pOver = params.lResult;
        const DROPEFFECT effect = params.lResult;
        // The drop carries no position or key state, as x, y and the keys are zero again. The list
        // must therefore use the place it worked out on the enter message.
        params = OleDropTargetParams {};
        params.pWnd = &list;
        params.pDataObject = &data;
        params.dropEffect = effect;
        if (effect == DROPEFFECT_NONE) {
            // A refused drag still gets its leave message, so that the list can drop what it set
            // up on entering.
            list.SendMessage(DDM_DRAGLEAVE, 0, reinterpret_cast<LPARAM>(&params));
            return FALSE;
        }
        list.SendMessage(DDM_DROP, 0, reinterpret_cast<LPARAM>(&params));
        return params.lResult;
    }
};

// A bitmap painted by paint(dc) (8 x 8 unless said).
template <class Paint> void Paint8(CBitmap& bitmap, Paint paint, CSize size = CSize(8, 8))
{
    CClientDC screen(nullptr);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    // The bitmap is made from the screen DC; made from the new memory DC it would be monochrome.
    bitmap.CreateCompatibleBitmap(&screen, size.cx, size.cy);
    CBitmap* pOld = mem.SelectObject(&bitmap);
    paint(mem);
    // The bitmap must be out of the DC before the caller uses it, for instance to add it to an
    // image list.
    mem.SelectObject(pOld);
}

// An 8 x 8 picture: a coloured left half, a transparent right half.
void AddHalfSquare(CImageList& list, COLORREF colour)
{
    CBitmap bitmap;
    Paint8(bitmap, [colour](CDC& dc) {
        // Magenta serves as the mask colour: Add() below turns the pixels left in it transparent.
        dc.FillSolidRect(0, 0, 8, 8, RGB(255, 0, 255));
        dc.FillSolidRect(0, 0, 4, 8, colour);
    });
    list.Add(&bitmap, RGB(255, 0, 255));
}

// The picture drawn transparently over a background no picture uses.
std::vector<COLORREF> Drawn(CImageList& list, int nImage)
{
    // The 64 pixels come row by row, so pixel (x, y) is at y * 8 + x: index 0 is in the coloured
    // left half and index 7 in the transparent right half.
    std::vector<COLORREF> pixels;
    CBitmap bitmap;
    Paint8(bitmap, [&](CDC& dc) {
        dc.FillSolidRect(0, 0, 8, 8, RGB(1, 2, 3));
        list.Draw(&dc, nImage, CPoint(0, 0), ILD_TRANSPARENT);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pixels.push_back(dc.GetPixel(x, y));
    });
    return pixels;
}

} // namespace

TEST(ShortcutItemDrag, ADragStartsOnlyPastEightPixels)
{
    // The two distances are added without their signs, and the sum must exceed 8. So (5, 3) and
    // (-8, 0), both 8, start nothing, while (5, 4) and (0, -9), both 9, do.
    for (const auto& [dx, dy, starts] : { std::tuple { 5, 3, false }, std::tuple { 5, 4, true },
             std::tuple { -8, 0, false }, std::tuple { 0, -9, true } }) {
        SCOPED_TRACE(testing::Message() << dx << "," << dy);
        ListHost h(3);
        // A cancelling parent: the data is built, no drag-and-drop loop runs.
        h.frame->answer = [](ShortcutBarNotifyBlock* b) { return LRESULT(b->hdr.code == SCBN_BEGINDRAG); };
        const POINT start = h.IconOf(1);
        Input::Drag({ start, { start.x + dx, start.y + dy }, { start.x + dx, start.y + dy } });
        Pump();
        const std::vector<UINT> codes = h.frame->Codes();
        const bool began = std::find(codes.begin(), codes.end(), SCBN_BEGINDRAGITEM) != codes.end();
        EXPECT_EQ(began, starts);
        EXPECT_EQ(std::find(codes.begin(), codes.end(), SCBN_BEGINDRAG) != codes.end(), starts);
        EXPECT_EQ(std::find(codes.begin(), codes.end(), SCBN_ENDDRAG), codes.end()) << "no loop ran";
        EXPECT_EQ(Texts(*h.list), (std::vector<std::string> { "Item 0", "Item 1", "Item 2" }));
        EXPECT_EQ(h.list->GetDragItem(), -1);
    }
}

TEST(ShortcutItemDrag, DroppingInTheSameListMovesOrWithCtrlCopies)
{
    struct Case {
        const char* name;
        int item;
        int gapBefore;
        bool ctrl;
        std::vector<std::string> texts;
        std::vector<LPARAM> data;
    };
    // Gaps are numbered in the order before the drop. Item 0 dropped in gap 2 goes in before Item
    // 2 and then leaves its old place, so it ends at index 1. With Ctrl the original stays and the
    // list grows to five.
    for (const Case& c : {
             Case { "two further down", 0, 2, false, { "Item 1", "Item 0", "Item 2", "Item 3" }, { 101, 100, 102, 103 } },
             Case { "above its place", 2, 0, false, { "Item 2", "Item 0", "Item 1", "Item 3" }, { 102, 100, 101, 103 } },
             Case { "into the last gap", 1, 3, false, { "Item 0", "Item 2", "Item 1", "Item 3" }, { 100, 102, 101, 103 } },
             Case { "copied", 0, 2, true, { "Item 0", "Item 1", "Item 0", "Item 2", "Item 3" },
                 { 100, 101, 100, 102, 103 } },
         }) {
        SCOPED_TRACE(c.name);
        ListHost h(4);
        // The style turns on the picture carried along with the drag, which the check further down
        // expects to be released again.
        h.bar.SetBarStyle(SCBS_ITEMDRAGIMAGE);
        // Different data on each item shows whether it travels with its text; in the copied case
        // 100 has to appear twice.
        for (int i = 0; i < 4; ++i)
            h.list->SetItemData(i, 100 + i);
        // Ctrl is held from before the press until the drop, because the choice between moving and
        // copying is made during the drag.
        if (c.ctrl)
            Input::KeyDown(VK_CONTROL);
        DragItem(h, c.item, h.list->m_hWnd, GapBefore(h, c.gapBefore));
        if (c.ctrl)
            Input::KeyUp(VK_CONTROL);
        Pump();
        EXPECT_EQ(Texts(*h.list), c.texts);
        std::vector<LPARAM> data;
        for (int i = 0; i < h.list->GetItemCount(); ++i)
            data.push_back(static_cast<LPARAM>(h.list->GetItemData(i)));
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(h.list->GetInsertPos(), -1);
        EXPECT_EQ(h.list->GetDragItem(), -1);
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr) << "the drag picture is gone";
        const std::vector<UINT> codes = h.frame->Codes();
        EXPECT_NE(std::find(codes.begin(), codes.end(), SCBN_ENDDRAG), codes.end());
    }
}

TEST(ShortcutItemDrag, ADropIntoAnotherBarKeepsTextAndIconButNotTheItemData)
{
    ListHost h(2);
    h.list->SetItemData(0, 77);
    sbtest::TestBar other;
    ASSERT_TRUE(other.Create(WS_VISIBLE, CRect(200, 10, 320, 250), h.frame, 51));
    ShortcutGroupInfo info {};
    info.uMask = SCBGI_TEXT;
    info.pszText = const_cast<char*>("Other");
    info.cchText = 5;
    const UINT otherGroup = other.InsertGroup(&info);
    other.ExpandGroup(otherGroup);
    CUISHBListCtrl* target = other.GetGroupListCtrl(otherGroup);
    Pump();
    // The target starts without image lists, so the drop itself has to create them.
    ASSERT_EQ(target->GetImageList(LVSIL_NORMAL), nullptr);

    // The target is still empty, so GapBefore has no item to measure from and a fixed point is
    // used.
    DragItem(h, 0, target->m_hWnd, CPoint(50, 20));
    ASSERT_EQ(Texts(*target), (std::vector<std::string> { "Item 0" }));
    // The source item's 77 stays behind: item data means something only to the list it was set in.
    EXPECT_EQ(target->GetItemData(0), 0u);
    EXPECT_EQ(Texts(*h.list), (std::vector<std::string> { "Item 1" })) << "moved";
    // The target made its own image lists at the pictures' sizes.
    CImageList* pLarge = target->GetImageList(LVSIL_NORMAL);
    CImageList* pSmall = target->GetImageList(LVSIL_SMALL);
    ASSERT_NE(pLarge, nullptr);
    ASSERT_NE(pSmall, nullptr);
    int cx = 0;
    int cy = 0;
    pLarge->GetIconSize(&cx, &cy);
    EXPECT_EQ(CSize(cx, cy), CSize(32, 32));
    pSmall->GetIconSize(&cx, &cy);
    EXPECT_EQ(CSize(cx, cy), CSize(16, 16));
    EXPECT_EQ(target->GetItemImage(0), 0);
    h.Repaint();
    other.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    CRect icon;
    target->GetItemRect(0, &icon, LVIR_ICON);
    EXPECT_EQ(ClientPixel(target->m_hWnd, icon.CenterPoint().x, icon.CenterPoint().y), sbtest::kIcon);

    // Data of another kind is refused.
    DropBlock text({ 'h', 'i', 0 }, CF_TEXT);
    // The start value is none of the drop effects, so reading DROPEFFECT_NONE afterwards shows
    // that the list really answered.
    DROPEFFECT over = 99;
    EXPECT_FALSE(text.DropOn(*target, CPoint(50, 150), 0, &over));
    EXPECT_EQ(over, DROPEFFECT_NONE);
    EXPECT_EQ(target->GetItemCount(), 1);
}

TEST(ShortcutItemDrag, HostileBlocksAreRefusedAndInsertNothing)
{
    ListHost h(2);
    ShortcutItemDragData good;
    good.text = "Dropped";
    good.lParam = 5;
    ShortcutItemDragData::Image image;
    ASSERT_TRUE(CUISHBListCtrl::SaveImageToBlob(&h.large, 0, image.bytes));
    good.images.push_back(image);
    good.extra = { 1, 2, 3 };
    const std::vector<BYTE> valid = good.Write();
    // The block starts with the text and its terminator, then four bytes, then the image count and
    // the records. For "Dropped", with 7 characters, the count is at 12 and the first record at
    // 16.
    const size_t textEnd = good.text.size();
    const size_t countAt = textEnd + 1 + 4;
    const size_t recordAt = countAt + 4;

    // Each case changes a new copy of the valid block, so a refusal can be put down to that one
    // change.
    auto with = [&](auto change) {
        std::vector<BYTE> bytes = valid;
        change(bytes);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    // A record holds its byte count at offset 8 and its picture from offset 12. The count is
    // little-endian, so 0x7F in its third byte claims at least 0x7F0000 bytes, far more than the
    // block has. Lowering the count by one instead moves the start of everything behind the
    // picture as well.
    const std::vector<Case> cases = {
        { "text without its end", std::vector<BYTE>(valid.begin(), valid.begin() + static_cast<long>(textEnd)) },
        { "three images", with([&](std::vector<BYTE>& b) { b[countAt] = 3; }) },
        { "a byte count past the block", with([&](std::vector<BYTE>& b) { b[recordAt + 8 + 2] = 0x7F; }) },
        { "a damaged picture", with([&](std::vector<BYTE>& b) { b[recordAt + 12] ^= 0xFF; }) },
        { "a picture cut short", with([&](std::vector<BYTE>& b) { b[recordAt + 8] -= 1; }) },
        { "an extra count too large", with([&](std::vector<BYTE>& b) { b[b.size() - 4] = 4; }) },
        { "bytes left over", with([&](std::vector<BYTE>& b) { b.push_back(0); }) },
        { "an unknown record kind", with([&](std::vector<BYTE>& b) { b[recordAt] = 1; }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropBlock block(c.bytes);
        h.frame->notes.clear();
        EXPECT_FALSE(block.DropOn(*h.list, GapBefore(h, 1)));
        EXPECT_EQ(h.list->GetItemCount(), 2);
        // The block has to be checked to its end before a picture is added. Otherwise a fault
        // behind the image records would leave an unused picture in the list.
        EXPECT_EQ(h.large.GetImageCount(), 1) << "no picture added";
    }
    // The sound block goes in where the marker was, with its extra bytes told to the parent.
    std::vector<BYTE> told;
    // The extra bytes are copied out while the notification is being handled; the pointer is not
    // kept.
    h.frame->answer = [&](ShortcutBarNotifyBlock* b) {
        if (b->hdr.code == SCBN_DROPDRAGDATA) {
            const auto* p = reinterpret_cast<ShortcutDragDataBlock*>(b->lParam);
            told.assign(p->pData, p->pData + p->cbData);
        }
        return LRESULT(0);
    };
    DropBlock block(valid);
    // The unchanged block is accepted, which shows that the refusals above come from the changes
    // and not from the way the block is built.
    EXPECT_TRUE(block.DropOn(*h.list, GapBefore(h, 1)));
    EXPECT_EQ(Texts(*h.list), (std::vector<std::string> { "Item 0", "Dropped", "Item 1" }));
    EXPECT_EQ(h.list->GetItemData(1), 0u) << "item data only from this list's own drag";
    EXPECT_EQ(told, (std::vector<BYTE> { 1, 2, 3 }));
    // Dropping on an item is refused.
    DropBlock again(valid);
    EXPECT_FALSE(again.DropOn(*h.list, h.Rect(0, LVIR_ICON).CenterPoint()));
    EXPECT_EQ(h.list->GetItemCount(), 3);
}

TEST(ShortcutItemDrag, ImageRecordsKeepPixelsAndMaskAndRefuseEveryCut)
{
    BarHost host;
    CImageList source;
    source.Create(8, 8, ILC_COLOR32 | ILC_MASK, 0, 1);
    AddHalfSquare(source, RGB(10, 200, 30));
    AddHalfSquare(source, RGB(200, 20, 90));
    std::vector<BYTE> bytes;
    // The second picture is saved, so a writer that ignored the index would fail the colour check
    // below.
    ASSERT_TRUE(CUISHBListCtrl::SaveImageToBlob(&source, 1, bytes));

    CImageList target;
    // The target is not created beforehand: the first call makes it at the picture's size and
    // returns index 0, and the second adds to it and returns 1.
    EXPECT_EQ(CUISHBListCtrl::AddImageFromBlob(&target, bytes.data(), bytes.size()), 0) << "made at the picture's size";
    EXPECT_EQ(CUISHBListCtrl::AddImageFromBlob(&target, bytes.data(), bytes.size()), 1);
    EXPECT_EQ(Drawn(target, 1), Drawn(source, 1));
    EXPECT_EQ(Drawn(target, 1)[0], RGB(200, 20, 90));
    EXPECT_EQ(Drawn(target, 1)[7], RGB(1, 2, 3)) << "the mask came along";

    // Each shorter length is tried, from 0 to one byte less than the whole. All must give -1, and
    // the count after the loop shows that no cut record added a picture.
    for (size_t n = 0; n < bytes.size(); ++n)
        ASSERT_EQ(CUISHBListCtrl::AddImageFromBlob(&target, bytes.data(), n), -1) << n;
    EXPECT_EQ(target.GetImageCount(), 2);

    // A stream claiming a picture larger than an image list may hold is refused before anything is read.
    CMemFile file;
    {
        // The archive has a scope of its own so that its destructor writes the buffered data out
        // before the file's length is read.
        CArchive ar(&file, CArchive::store);
        ar << WORD(0x4C49) << WORD(0x0101) << WORD(0xFFFF) << WORD(1) << WORD(2048) << WORD(2048) << DWORD(0)
           << WORD(ILC_MASK);
    }
    const auto nLength = static_cast<UINT>(file.GetLength());
    // Detach hands the memory over to the caller, which is why it is freed below, and leaves the
    // file empty, which is why the length is taken first.
    BYTE* pHuge = file.Detach();
    EXPECT_EQ(CUISHBListCtrl::AddImageFromBlob(&target, pHuge, nLength), -1);
    free(pHuge);
}

TEST(ShortcutItemDrag, TheMarkerIsWhiteOnDarkAndBlackOtherwise)
{
    for (const COLORREF background : { RGB(20, 20, 40), RGB(240, 240, 220) }) {
        SCOPED_TRACE(background);
        ListHost h(3);
        h.bar.SetGroupBkColor(h.group, background);
        const COLORREF expected = background == RGB(20, 20, 40) ? RGB(255, 255, 255) : RGB(0, 0, 0);
        ShortcutItemDragData data;
        data.text = "x";
        DropBlock block(data.Write());
        // With three items these are the gap before the first, one between two items and the one
        // after the last; the marker is drawn differently in each.
        for (const int nPos : { 0, 1, 3 }) {
            SCOPED_TRACE(nPos);
            const CPoint point = nPos == 0 ? CPoint(55, 1) : GapBefore(h, nPos);
            OleDropTargetParams params {};
            params.pDataObject = &block.data;
            params.x = point.x;
            params.y = point.y;
            h.list->SendMessage(DDM_DRAGENTER, 0, reinterpret_cast<LPARAM>(&params));
            EXPECT_EQ(params.lResult, DROPEFFECT_MOVE);
            ASSERT_EQ(h.list->GetInsertPos(), nPos);
            // Entering just sets the insert position; the pixels are read after a repaint has
            // drawn the marker.
            h.Repaint();
            // The line runs along the area's top (first), its middle (between) or one above its bottom (last).
            int y = 0;
            if (nPos == 3)
                y = h.Rect(2, -1).bottom + 2 - 2;
            else if (nPos != 0)
                y = h.Rect(nPos, -1).top - 10 + 7;
            EXPECT_EQ(ClientPixel(h.list->m_hWnd, 50, y), expected);
            // The triangle is sampled near the left edge, three pixels below the line, but three
            // above it in the last gap, where the line runs at the bottom of its area.
            EXPECT_EQ(ClientPixel(h.list->m_hWnd, 2, y + (nPos == 3 ? -3 : 3)), expected) << "the triangle";
            h.list->SendMessage(DDM_DRAGLEAVE, 0, reinterpret_cast<LPARAM>(&params));
            EXPECT_EQ(h.list->GetInsertPos(), -1);
            // Without this repaint the old line could still be on screen and the check would read
            // stale pixels.
            h.Repaint();
            EXPECT_NE(ClientPixel(h.list->m_hWnd, 50, y), expected) << "gone after leaving";
        }
    }
}

TEST(ShortcutItemDrag, DraggingNearTheBottomEdgeScrollsTheList)
{
    // Eight items are more than the list can show at once; the check for a down button below makes
    // sure there is something to scroll.
    ListHost h(8);
    ShortcutItemDragData data;
    data.text = "x";
    DropBlock block(data.Write());
    CRect client;
    h.list->GetClientRect(&client);
    ASSERT_FALSE(h.list->GetDownButtonRect().IsRectEmpty());
    OleDropTargetParams params {};
    params.pDataObject = &block.data;
    params.x = 30;
    // Four pixels above the bottom edge lies within the strip where a drag scrolls the list.
    params.y = client.bottom - 4;
    h.list->SendMessage(DDM_DRAGENTER, 0, reinterpret_cast<LPARAM>(&params));
    EXPECT_EQ(h.list->GetOrigin().y, 0) << "a drag over the list scrolls on the timer only";
    VirtualClock::Advance(400);
    const int scrolled = h.list->GetOrigin().y;
    EXPECT_GT(scrolled, 0);
    // Back in the calm middle the scrolling stops.
    params.y = client.CenterPoint().y;
    h.list->SendMessage(DDM_DRAGOVER, 0, reinterpret_cast<LPARAM>(&params));
    // The origin is read after the move to the middle, so scrolling done up to then does not
    // count. The wait that follows is longer than the 400 that was enough to scroll before.
    const int stopped = h.list->GetOrigin().y;
    VirtualClock::Advance(1000);
    EXPECT_EQ(h.list->GetOrigin().y, stopped);
    h.list->SendMessage(DDM_DRAGLEAVE, 0, reinterpret_cast<LPARAM>(&params));
}

TEST(ShortcutItemDrag, AGroupDeletedDuringItsDragEndsTheDragCleanly)
{
    ListHost h(3);
    // A second group is needed so that the bar has one left to expand when the dragged one goes.
    const UINT second = h.Add("Second");
    bool deleted = false;
    h.frame->answer = [&](ShortcutBarNotifyBlock* b) {
        // The group, and with it the list running the drag, is deleted from inside that list's own
        // notification. The flag keeps a later drag-over from deleting again.
        if (b->hdr.code == SCBN_DRAGOVER && !deleted) {
            deleted = true;
            h.bar.DeleteGroup(h.group);
        }
        return LRESULT(0);
    };
    const POINT start = h.IconOf(0);
    // Just the first loop is scripted. No release is queued for the drag itself, so the deletion
    // has to end it.
    testsupport::ScriptModalStep("dragstart", [start](win::ModalLoop&) { Input::Move({ start.x + 20, start.y + 20 }); });
    Input::Press(start);
    Pump();
    Input::Move({ start.x + 6, start.y + 6 });
    Pump();
    // The point comes from the saved start, because the list that IconOf would measure no longer
    // exists.
    Input::Release({ start.x + 20, start.y + 20 });
    Pump();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(h.bar.GetGroupCount(), 1);
    EXPECT_EQ(h.bar.GetExpandedGroup(), second);
    EXPECT_EQ(::GetCapture(), nullptr);
    // The bar goes on working.
    CUISHBListCtrl* pList = h.bar.GetGroupListCtrl(second);
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->InsertItem(0, "After"), 0);
}

TEST(ShortcutItemDrag, TheDragPictureIsTheItemsIconAndLabel)
{
    ListHost h(2);
    const CRect bounds = h.Rect(1, LVIR_BOUNDS);
    const auto hImages = reinterpret_cast<HIMAGELIST>(h.list->SendMessage(LVM_CREATEDRAGIMAGE, 1));
    ASSERT_NE(hImages, nullptr);
    CImageList picture;
    // The caller owns the image list that the message returns. Attached here, it is destroyed
    // along with the CImageList.
    picture.Attach(hImages);
    int cx = 0;
    int cy = 0;
    picture.GetIconSize(&cx, &cy);
    EXPECT_EQ(CSize(cx, cy), bounds.Size());
    EXPECT_EQ(picture.GetImageCount(), 1);
    // The icon shows where it sits in the bounds; the list's background is left transparent.
    const CRect icon = h.Rect(1, LVIR_ICON);
    // The picture has its origin at the top left of the item's bounds, so the icon's centre in the
    // list must be shifted by that corner.
    const CPoint centre = icon.CenterPoint() - bounds.TopLeft();
    CBitmap bitmap;
    Paint8(
        bitmap,
        [&](CDC& dc) {
            // The fill colour is used by no part of the picture, so finding it in the bottom left
            // corner afterwards proves that pixel transparent.
            dc.FillSolidRect(0, 0, cx, cy, RGB(1, 2, 3));
            picture.Draw(&dc, 0, CPoint(0, 0), ILD_TRANSPARENT);
            EXPECT_EQ(dc.GetPixel(centre.x, centre.y), sbtest::kIcon);
            EXPECT_EQ(dc.GetPixel(0, cy - 1), RGB(1, 2, 3));
        },
        CSize(cx, cy));
    EXPECT_EQ(h.list->SendMessage(LVM_CREATEDRAGIMAGE, 7), 0) << "no such item";
}

TEST(ShortcutItemDrag, AGroupDeletedAsItsDragIsPreparedEndsItCleanly)
{
    // Each of these notifications comes at a different point before the drag loop, and after each
    // one the list has to notice that it is gone.
    for (const UINT code : { SCBN_BEGINDRAGITEM, SCBN_GETDRAGDATA, SCBN_BEGINDRAG }) {
        SCOPED_TRACE(code);
        ListHost h(3);
        const UINT second = h.Add("Second");
        h.frame->answer = [&](ShortcutBarNotifyBlock* b) {
            // The group count serves as the guard: it is 2 until the deletion and 1 after it, so
            // later notifications delete nothing.
            if (b->hdr.code == code && h.bar.GetGroupCount() == 2)
                h.bar.DeleteGroup(h.group);
            return LRESULT(0);
        };
        // The point is taken before the deletion, since the release below needs it when the list
        // is already gone.
        const POINT start = h.IconOf(0);
        Input::Press(start);
        Pump();
        // No modal step is scripted in this test: with its list deleted, the drag must end before
        // a loop waits for input.
        Input::Move({ start.x + 6, start.y + 6 });
        Pump();
        Input::Release({ start.x + 6, start.y + 6 });
        Pump();
        EXPECT_EQ(h.bar.GetGroupCount(), 1);
        EXPECT_EQ(h.bar.GetExpandedGroup(), second);
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}
