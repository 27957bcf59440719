// Dragging the shortcut-bar list's items: the drag data (text, item data, the icon's pictures, the parent's extra
// bytes), the list as drag source and as drop target with its insertion marker, and renaming an item in place.
#include "afx/afx.h"

#include "afx/Archive.h"
#include "afx/Dc.h"
#include "afx/MemFile.h"
#include "uikit/shortcutbar/UISHBListCtrl.h"
#include "uikit/shortcutbar/UIShortcutBar.h"
#include "uikit/skins/BitmapDC.h"
#include "uikit/toolbars/DropReader.h"
#include "win/globalmem.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Added below the last item's bottom edge in MarkerRect, so the marker for an append reaches
// slightly past that item.
constexpr int kInnerMargin = 2;
constexpr int kCalmZone = 8;        // more pixels off the inner rectangle where dragging scrolls
constexpr int kMarkerEdge = 10;     // height of the marker area at the top and the bottom
constexpr int kMarkerBetween = 15;  // height of the marker area between two items

// GetKeyState sets the high bit while a key is held; the low bit is only the toggle state, hence
// the mask.
bool KeyDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// Shifting instead of copying memory fixes the byte order: 0x00000102 goes out as 02 01 00 00 on
// any machine.
void PutDword(std::vector<BYTE>& bytes, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

} // namespace

// ---- the drag data ----------------------------------------------------------------------------------------------

CLIPFORMAT ShortcutItemDragData::ClipboardFormat()
{
    // The static makes one registration serve the whole run. Windows returns the same number for
    // the same name in every process of a session, which is what lets a drag from one program
    // match the check in another.
    static const CLIPFORMAT s_format
        = static_cast<CLIPFORMAT>(::RegisterClipboardFormat("Shortcut bar child window item"));
    return s_format;
}

// The order of the fields is the format, and Read must mirror it step by step. Text "Ab", item
// data 5, no pictures and no extra bytes gives 3 + 4 + 4 + 4 = 15 bytes, starting 41 62 00 05.
std::vector<BYTE> ShortcutItemDragData::Write() const
{
    std::vector<BYTE> bytes(text.begin(), text.end());
    bytes.push_back(0);
    // Only the low 32 bits travel, and Read extends the sign again, so item data must fit a signed
    // 32-bit number to come back unchanged.
    PutDword(bytes, static_cast<DWORD>(lParam));
    PutDword(bytes, static_cast<DWORD>(images.size()));
    for (const Image& image : images) {
        // Kind 0 is the one kind InsertDropped accepts.
        PutDword(bytes, 0);
        PutDword(bytes, image.nWhich);
        PutDword(bytes, static_cast<DWORD>(image.bytes.size()));
        bytes.insert(bytes.end(), image.bytes.begin(), image.bytes.end());
    }
    PutDword(bytes, static_cast<DWORD>(extra.size()));
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    return bytes;
}

BOOL ShortcutItemDragData::Read(const BYTE* pData, size_t nSize, ShortcutItemDragData& data)
{
    // The result is emptied first, but a later failure can leave it partly filled, so callers must
    // use it only after TRUE.
    data = ShortcutItemDragData {};
    if (pData == nullptr)
        return FALSE;
    DropReader reader { pData, pData + nSize };
    CString text;
    DWORD value = 0;
    DWORD nImages = 0;
    // The picture count is bounded before the loop below relies on it, and a block that ends early
    // fails at the first read that comes up short.
    if (!reader.ReadText(text) || !reader.Read32(value) || !reader.Read32(nImages) || nImages > 2)
        return FALSE;
    data.text = static_cast<LPCSTR>(text);
    // Going through LONG extends the sign: 0xFFFFFFFF becomes -1, also where LPARAM is 64 bits
    // wide.
    data.lParam = static_cast<LPARAM>(static_cast<LONG>(value));
    for (DWORD i = 0; i < nImages; ++i) {
        Image image;
        DWORD nBytes = 0;
        // The byte count is compared with what is left before anything is copied, because the
        // assign below has no check of its own. The kind is stored unchecked here; InsertDropped
        // refuses a record whose kind is not 0.
        if (!reader.Read32(image.bKind) || !reader.Read32(image.nWhich) || !reader.Read32(nBytes)
            || nBytes > reader.Left() || image.nWhich > 1)
            return FALSE;
        image.bytes.assign(reader.p, reader.p + nBytes);
        reader.p += nBytes;
        data.images.push_back(std::move(image));
    }
    DWORD nExtra = 0;
    // Demanding equality covers both errors at once: a count of 3 with 5 bytes left means surplus
    // data, a count of 5 with 3 left a cut-off block.
    if (!reader.Read32(nExtra) || nExtra != reader.Left())
        return FALSE;
    data.extra.assign(reader.p, reader.end);
    return TRUE;
}

// ---- image records ----------------------------------------------------------------------------------------------

BOOL CUISHBListCtrl::SaveImageToBlob(CImageList* pImages, int nImage, std::vector<BYTE>& bytes)
{
    // The output is filled only at the very end, so it is empty after every FALSE return.
    bytes.clear();
    int cx = 0;
    int cy = 0;
    if (pImages == nullptr || pImages->GetSafeHandle() == nullptr || nImage < 0
        || nImage >= pImages->GetImageCount() || !pImages->GetIconSize(&cx, &cy))
        return FALSE;
    CImageList one;
    if (!one.Create(cx, cy, ILC_MASK | ILC_COLOR32, 1, 0))
        return FALSE;
    // The picture travels as an icon, which carries its mask along. ExtractIcon creates a new icon
    // that must be destroyed here whether or not Replace, which appends when given -1, succeeds.
    HICON hIcon = pImages->ExtractIcon(nImage);
    const int nAdded = hIcon != nullptr ? one.Replace(-1, hIcon) : -1;
    if (hIcon != nullptr)
        ::DestroyIcon(hIcon);
    if (nAdded < 0)
        return FALSE;
    CMemFile file(1024);
    {
        // The archive buffers its output, so it has to be closed before the file's length is read
        // and its memory taken; otherwise the tail of the stream would be missing.
        CArchive ar(&file, CArchive::store, 4096);
        if (!one.Write(&ar))
            return FALSE;
        ar.Close();
    }
    const auto nLength = static_cast<size_t>(file.GetLength());
    // Detach hands over the file's buffer and leaves the file empty. The length must therefore be
    // read beforehand, and the buffer released here with free, matching CMemFile's own allocation.
    BYTE* pBuffer = file.Detach();
    bytes.assign(pBuffer, pBuffer + nLength);
    free(pBuffer);
    return TRUE;
}

BOOL CUISHBListCtrl::LoadImageRecord(const BYTE* pBytes, size_t nCount, CImageList& record)
{
    record.DeleteImageList();
    if (pBytes == nullptr || nCount == 0 || nCount > 0x7FFFFFFF)
        return FALSE;
    // The file works directly on the caller's bytes without copying them. The const_cast is
    // acceptable because the archive only loads, and the bytes need to live only until this call
    // returns.
    CMemFile file(const_cast<BYTE*>(pBytes), static_cast<UINT>(nCount));
    CArchive ar(&file, CArchive::load, 4096);
    return record.Read(&ar) && record.GetImageCount() >= 1;
}

// The record's first picture appended to the list, which is made at the picture's size when it has none yet.
int CUISHBListCtrl::AddFirstImage(CImageList* pImages, CImageList& record)
{
    int cx = 0;
    int cy = 0;
    if (pImages == nullptr || !record.GetIconSize(&cx, &cy))
        return -1;
    HICON hIcon = record.ExtractIcon(0);
    if (hIcon == nullptr)
        return -1;
    int nIndex = -1;
    // An existing list is used as it is; only a list without a handle is created, at the picture's
    // size. If creation fails the index stays -1, and the icon is still destroyed below.
    if (pImages->GetSafeHandle() != nullptr || pImages->Create(cx, cy, ILC_MASK | ILC_COLOR32, 1, 0))
        nIndex = pImages->Replace(-1, hIcon);
    ::DestroyIcon(hIcon);
    return nIndex;
}

int CUISHBListCtrl::AddImageFromBlob(CImageList* pImages, const BYTE* pBytes, size_t nCount)
{
    CImageList record;
    if (pImages == nullptr || !LoadImageRecord(pBytes, nCount, record))
        return -1;
    return AddFirstImage(pImages, record);
}

// ---- the drag source --------------------------------------------------------------------------------------------

COleDropSource* CUISHBListCtrl::GetDropSource()
{
    // The owner can supply its own drop source, but both a nonzero reply and a pointer are needed;
    // otherwise the list's member source is used, which stays the list's property.
    COleDropSource* pSource = nullptr;
    if (SendNotify(SCBN_GETDROPSOURCE, -1, reinterpret_cast<LPARAM>(&pSource)) != 0 && pSource != nullptr)
        return pSource;
    m_dropSource.m_pOwner = this;
    return &m_dropSource;
}

// Marks the item, tells the owner, packs the data and posts the start of the drag. Each
// notification may run code that deletes items, moves the mark or destroys the window, so the
// state is checked again after each one.
int CUISHBListCtrl::BeginDragItem(int nItem)
{
    const int nOld = m_nDragItem;
    // Asking again for the item already marked does nothing, so one drag does not post two start
    // messages.
    if (nItem == m_nDragItem)
        return nOld;
    m_nDragItem = nItem;
    if (nItem < 0 || !ValidItem(nItem))
        return nOld;
    // The owner gets the address of the hot spot and can change it; DoDragItem later passes that
    // point to the drag picture.
    SendNotify(SCBN_BEGINDRAGITEM, nItem, reinterpret_cast<LPARAM>(&m_ptDragHotSpot));
    // A handler can call the drag off by moving the mark, for instance with BeginDragItem(-1).
    if (m_hWnd == nullptr || m_nDragItem != nItem || !ValidItem(nItem))
        return nOld;

    auto pSource = std::make_unique<COleDataSource>();
    ShortcutItemDragData data;
    data.text = static_cast<LPCSTR>(GetItemText(nItem, 0));
    // The label is also offered as plain text, so targets that do not know the private format can
    // take it. The extra byte is the terminating zero, and CacheGlobalData makes the data source
    // the owner of the memory.
    HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, data.text.size() + 1);
    if (hText != nullptr) {
        std::memcpy(::GlobalLock(hText), data.text.c_str(), data.text.size() + 1);
        ::GlobalUnlock(hText);
        pSource->CacheGlobalData(CF_TEXT, hText);
    }
    // The block starts zeroed, so a parent that ignores the notification adds no bytes. What it
    // does supply is copied into the drag data a few lines below.
    ShortcutDragDataBlock extra {};
    SendNotify(SCBN_GETDRAGDATA, nItem, reinterpret_cast<LPARAM>(&extra));
    if (m_hWnd == nullptr || !ValidItem(nItem)) {
        m_nDragItem = -1;
        return nOld;
    }
    if (extra.pData != nullptr && extra.cbData > 0)
        data.extra.assign(extra.pData, extra.pData + extra.cbData);
    LVITEM item {};
    item.mask = LVIF_IMAGE | LVIF_PARAM;
    item.iItem = nItem;
    GetItem(&item);
    data.lParam = item.lParam;
    if (item.iImage >= 0) {
        const int kinds[] = { LVSIL_NORMAL, LVSIL_SMALL };
        // The item's one image index is looked up in both lists. A missing list or an index out of
        // its range yields no record, so there are 0 to 2 records, within the limit Read enforces.
        for (DWORD nWhich = 0; nWhich < 2; ++nWhich) {
            ShortcutItemDragData::Image image;
            image.nWhich = nWhich;
            if (SaveImageToBlob(GetImageList(kinds[nWhich]), item.iImage, image.bytes))
                data.images.push_back(std::move(image));
        }
    }
    const std::vector<BYTE> bytes = data.Write();
    HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    if (hData == nullptr) {
        m_nDragItem = -1;
        return nOld;
    }
    std::memcpy(::GlobalLock(hData), bytes.data(), bytes.size());
    ::GlobalUnlock(hData);
    pSource->CacheGlobalData(ShortcutItemDragData::ClipboardFormat(), hData);
    // Posting lets the current message finish before the modal drag loop starts. After release()
    // this method no longer owns the source; it belongs to whoever handles the message.
    PostMessage(SCBM_STARTITEMDRAG, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pSource.release()));
    return nOld;
}

LRESULT CUISHBListCtrl::DoDragItem(int nItem, COleDataSource* pDataSource)
{
    // Takes ownership, so the source is freed on every return below. As a local it also outlives
    // the delete of this object further down.
    std::unique_ptr<COleDataSource> source(pDataSource);
    // The item is tested again because the list may have changed while the start message waited in
    // the queue. A nonzero reply from the owner cancels the drag.
    if (source == nullptr || !ValidItem(nItem)
        || SendNotify(SCBN_BEGINDRAG, nItem, reinterpret_cast<LPARAM>(source.get())) != 0 || m_hWnd == nullptr) {
        if (m_nDragItem == nItem)
            m_nDragItem = -1;
        return 0;
    }
    const int nOldPressed = m_nPressedItem;
    m_nPressedItem = -1;
    RedrawItem(nOldPressed);
    RedrawItem(nItem);
    COleDropSource* pDropSource = GetDropSource();
    // Both members must be set before the loop: OnDrop runs inside it, recognises the list's own
    // drag by m_bDragStarted, and InsertDropped reports the position of the copy in m_nOwnDropPos.
    m_bDragStarted = TRUE;
    m_nOwnDropPos = -1;
    bool bPicture = false;
    if (GetOptions() & SCBS_ITEMDRAGIMAGE) {
        // The picture of the previous drag is deleted only here, so the pointer stays set between
        // drags. That is why the drop methods test m_bDragStarted together with it.
        delete m_pItemDragImage;
        m_pItemDragImage = CreateItemDragImage(nItem);
        bPicture = m_pItemDragImage != nullptr && m_pItemDragImage->BeginDrag(0, m_ptDragHotSpot);
    }
    // Kept in a local so that the window can be tested after the loop, when the member may have
    // been cleared.
    const HWND hWnd = m_hWnd;
    const DROPEFFECT effect = source->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr, pDropSource);
    if (bPicture)
        CImageList::EndDrag();
    // The group may have gone during the loop, taking the window: the bar left the list to end here.
    if (m_bDeleteAfterDrag) {
        // No member may be touched after this line, so the method returns at once.
        delete this;
        return 0;
    }
    if (!::IsWindow(hWnd))
        return 0;
    const bool bOwnDrop = m_nOwnDropPos >= 0;
    if (effect == DROPEFFECT_MOVE) {
        // A copy inserted at or before the original pushes it down by one. Moving item 5 to
        // position 2 puts the copy at 2 and the original at 6, so 6 is deleted; moving it to
        // position 8 leaves the original at 5. A drop in another list leaves m_nOwnDropPos at -1
        // and the index unchanged.
        const int nDelete = bOwnDrop && m_nOwnDropPos <= nItem ? nItem + 1 : nItem;
        DeleteItem(nDelete);
    }
    SetInsertPos(-1);
    m_nOwnDropPos = -1;
    m_bDragStarted = FALSE;
    m_nDragItem = -1;
    source.reset();
    if (effect == DROPEFFECT_MOVE || (effect == DROPEFFECT_COPY && bOwnDrop))
        Invalidate();
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    const WPARAM keys = (KeyDown(VK_CONTROL) ? MK_CONTROL : 0) | (KeyDown(VK_SHIFT) ? MK_SHIFT : 0);
    // The drag loop swallowed the real button release, so one is sent with the current keys and
    // position to let the normal button-up handling finish the press.
    SendMessage(WM_LBUTTONUP, keys, MAKELPARAM(cursor.x, cursor.y));
    SendNotify(SCBN_ENDDRAG, 0, static_cast<LPARAM>(effect));
    return 0;
}

// Draws the whole item off screen through DrawItem, then cuts out the part holding icon and label.
// The flag m_bDrawingDragImage is set just for this time, and no return lies between setting and
// clearing it.
CImageList* CUISHBListCtrl::CreateItemDragImage(int nItem)
{
    CRect bounds;
    CRect whole;
    if (!GetItemRect(nItem, &bounds, LVIR_BOUNDS) || !GetItemRect(nItem, &whole, -1) || bounds.IsRectEmpty())
        return nullptr;
    m_bDrawingDragImage = TRUE;
    auto pImage = std::make_unique<CImageList>();
    CClientDC screen(this);
    bool bMade = pImage->Create(bounds.Width(), bounds.Height(), ILC_MASK | ILC_COLOR32, 1, 1);
    CBitmapDC mem(&screen, whole.Width(), whole.Height());
    CBitmapDC part(&screen, bounds.Width(), bounds.Height());
    bMade = bMade && mem.IsReady() && part.IsReady();
    if (bMade) {
        const COLORREF crBk = GetBkColor();
        mem.FillSolidRect(0, 0, whole.Width(), whole.Height(), crBk);
        DRAWITEMSTRUCT dis {};
        dis.CtlType = ODT_LISTVIEW;
        dis.itemID = static_cast<UINT>(nItem);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = m_hWnd;
        dis.hDC = mem.m_hDC;
        dis.rcItem = CRect(0, 0, whole.Width(), whole.Height());
        DrawItem(&dis);
        // The off-screen bitmap starts at the item's top-left corner, so the source offset is the
        // difference of the two rectangles: with the item at x = 4 and its bounds at x = 30,
        // copying starts at x = 26.
        part.BitBlt(0, 0, bounds.Width(), bounds.Height(), &mem, bounds.left - whole.left, bounds.top - whole.top,
            SRCCOPY);
        // The background colour serves as the mask, so pixels of that colour are transparent in
        // the drag picture.
        bMade = pImage->Add(&part.TakeBitmap(), crBk) >= 0;
    }
    m_bDrawingDragImage = FALSE;
    return bMade ? pImage.release() : nullptr;
}

// ---- the drop target --------------------------------------------------------------------------------------------

// The rectangle the marker for a position covers, in client coordinates; empty when there is none.
CRect CUISHBListCtrl::MarkerRect(int nPos) const
{
    CRect rect;
    rect.SetRectEmpty();
    const int nCount = static_cast<int>(m_boxes.size());
    if (nPos < 0 || nPos > nCount || m_hWnd == nullptr)
        return rect;
    CRect client;
    GetClientRect(&client);
    // Position 0 must be tested before the end position: in an empty list both are 0, and the
    // other branch would read the last element of an empty vector.
    if (nPos == 0) {
        rect.SetRect(client.left, 0, client.right, kMarkerEdge);
    } else if (nPos == nCount) {
        const int bottom = m_boxes.back().item.bottom + kInnerMargin;
        rect.SetRect(client.left, bottom - kMarkerEdge, client.right, bottom);
    } else {
        // An item whose top is at 100 gives an area from 90 to 105, and DrawPlaceHolder puts its
        // line at 90 + 7 = 97, in the gap above the item.
        const int top = m_boxes[static_cast<size_t>(nPos)].item.top;
        rect.SetRect(client.left, top - 10, client.right, top - 10 + kMarkerBetween);
    }
    rect.OffsetRect(0, -m_ptOrigin.y);
    return rect;
}

void CUISHBListCtrl::SetInsertPos(int nPos)
{
    // OnDragOver calls this for each mouse move, so an unchanged position must cost nothing and
    // cause no flicker.
    if (nPos == m_nInsertPos)
        return;
    // The drag picture is hidden while the list repaints beneath it, or it would leave traces.
    // UpdateWindow forces that painting to happen before the picture is shown again.
    if (m_pItemDragImage != nullptr && m_bDragStarted)
        CImageList::DragShowNolock(FALSE);
    // The old marker's area has to be invalidated before the position changes, since MarkerRect
    // derives it from the position.
    InvalidateRect(MarkerRect(m_nInsertPos), FALSE);
    m_nInsertPos = nPos;
    InvalidateRect(MarkerRect(m_nInsertPos), FALSE);
    UpdateWindow();
    if (m_pItemDragImage != nullptr && m_bDragStarted)
        CImageList::DragShowNolock(TRUE);
}

LRESULT CUISHBListCtrl::OnDragEnter(WPARAM wParam, OleDropTargetParams* pParams)
{
    if (GetOptions() & SCBS_NODROP)
        return 0;
    m_bDragOver = TRUE;
    SetHotItem(-1);
    // A nonzero reply means the owner handles the drag itself, so neither the drag picture nor the
    // marker is touched here.
    if (SendNotify(SCBN_DRAGENTER, -1, reinterpret_cast<LPARAM>(pParams)) != 0 || m_hWnd == nullptr)
        return 1;
    if (m_pItemDragImage != nullptr && m_bDragStarted && pParams != nullptr) {
        CPoint screen(pParams->x, pParams->y);
        // The parameters hold client coordinates, while the drag picture is tied to the desktop
        // window and needs screen coordinates.
        ClientToScreen(&screen);
        CImageList::DragEnter(CWnd::GetDesktopWindow(), screen);
    }
    return OnDragOver(wParam, pParams);
}

// Turns the cursor position into a drop effect, returned in lResult, and an insertion position,
// shown by the marker. It also starts or stops scrolling near the edges.
LRESULT CUISHBListCtrl::OnDragOver(WPARAM, OleDropTargetParams* pParams)
{
    if (GetOptions() & SCBS_NODROP)
        return 0;
    if (SendNotify(SCBN_DRAGOVER, -1, reinterpret_cast<LPARAM>(pParams)) != 0 || pParams == nullptr
        || m_hWnd == nullptr)
        return 1;
    const CPoint point(pParams->x, pParams->y);
    if (m_pItemDragImage != nullptr && m_bDragStarted) {
        CPoint screen = point;
        ClientToScreen(&screen);
        CImageList::DragMove(screen);
    }
    const DROPEFFECT effect = (pParams->dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    const int nCount = static_cast<int>(m_boxes.size());
    // Item boxes are in content coordinates: at a scroll origin of 120, a cursor at client y 10 is
    // compared as 130.
    const CPoint content = point + m_ptOrigin;
    const CRect inner = InnerRect();
    DROPEFFECT result = DROPEFFECT_NONE;
    int nPos = -1;
    // Drops are taken above the first item, below the last one or in a gap. Over an item, or with
    // data lacking the list's own format, the position stays -1 and the effect none. The test for
    // an empty list comes first because front() and back() need an element.
    if (pParams->pDataObject == nullptr
        || !pParams->pDataObject->IsDataAvailable(ShortcutItemDragData::ClipboardFormat())) {
        nPos = -1;
    } else if (nCount == 0 || content.y < m_boxes.front().item.top) {
        result = effect;
        nPos = 0;
    } else if (content.y > m_boxes.back().item.bottom) {
        result = effect;
        nPos = nCount;
    } else if (inner.PtInRect(point) && HitTest(point, nullptr, TRUE) < 0) {
        LVFINDINFO find {};
        find.flags = LVFI_NEARESTXY;
        find.pt = point;
        find.vkDirection = VK_DOWN;
        // The nearest item downwards is the one below the gap, and inserting at its index puts the
        // new item between the two. With no item below, it is appended.
        const int nBelow = FindNearestItem(&find, -1);
        result = effect;
        nPos = nBelow >= 0 ? nBelow : nCount;
    }
    pParams->lResult = result;

    // If the inner rectangle runs from y 2 to 198, the calm part is 10 to 190: a cursor at 9
    // scrolls up, one at 190 scrolls down.
    CRect calm = inner;
    calm.DeflateRect(0, kCalmZone);
    if (point.y < calm.top) {
        // Scrolling starts only where the matching button exists and is not restarted while it
        // already runs that way. m_bHoverScrolling records that the drag began it, so returning to
        // the calm part stops just that kind of scrolling.
        if (!m_rectUpButton.IsRectEmpty() && !m_bScrollingUp) {
            m_bHoverScrolling = TRUE;
            StartScrolling(TRUE);
        }
    } else if (point.y >= calm.bottom) {
        if (!m_rectDownButton.IsRectEmpty() && !m_bScrollingDown) {
            m_bHoverScrolling = TRUE;
            StartScrolling(FALSE);
        }
    } else if (m_bHoverScrolling) {
        StopScrolling();
    }
    SetInsertPos(nPos);
    return 1;
}

LRESULT CUISHBListCtrl::OnDragLeave(WPARAM, OleDropTargetParams* pParams)
{
    if (GetOptions() & SCBS_NODROP)
        return 0;
    // An owner that replies nonzero keeps the marker and the scrolling as they are; m_bDragOver is
    // cleared in either case.
    if (SendNotify(SCBN_DRAGLEAVE, -1, reinterpret_cast<LPARAM>(pParams)) == 0 && m_hWnd != nullptr) {
        if (m_pItemDragImage != nullptr && m_bDragStarted)
            CImageList::DragLeave(CWnd::GetDesktopWindow());
        SetInsertPos(-1);
        if (m_bHoverScrolling)
            StopScrolling();
    }
    m_bDragOver = FALSE;
    return 1;
}

LRESULT CUISHBListCtrl::OnDrop(WPARAM, OleDropTargetParams* pParams)
{
    if (GetOptions() & SCBS_NODROP)
        return 0;
    if (SendNotify(SCBN_DROP, -1, reinterpret_cast<LPARAM>(pParams)) != 0 || m_hWnd == nullptr) {
        m_bDragOver = FALSE;
        return 1;
    }
    // Still TRUE here when the drag began in this list, because DoDragItem is waiting inside its
    // loop.
    const bool bOwnDrag = m_bDragStarted != FALSE;
    BOOL bDropped = FALSE;
    if (pParams != nullptr) {
        pParams->lResult = FALSE;
        // The drop lands where the last OnDragOver put the marker, so without a marker nothing is
        // inserted.
        if ((pParams->dropEffect & (DROPEFFECT_COPY | DROPEFFECT_MOVE)) && m_nInsertPos >= 0)
            bDropped = InsertDropped(pParams->pDataObject, m_nInsertPos, bOwnDrag);
        pParams->lResult = bDropped;
    }
    if (m_bHoverScrolling)
        StopScrolling();
    if (m_pItemDragImage != nullptr && bOwnDrag)
        CImageList::DragLeave(CWnd::GetDesktopWindow());
    m_bDragOver = FALSE;
    // A drag from elsewhere is finished here. For the list's own drag DoDragItem clears the marker
    // and sends SCBN_ENDDRAG once its loop returns, so doing it here too would notify the owner
    // twice.
    if (!bOwnDrag) {
        SetInsertPos(-1);
        Invalidate();
        // With null parameters bDropped is still FALSE, so the pointer is not followed.
        SendNotify(SCBN_ENDDRAG, -1, bDropped ? static_cast<LPARAM>(pParams->dropEffect) : 0);
    }
    return 1;
}

// Reads the item block (within its size) and inserts the item; FALSE, with nothing inserted, for a block that
// does not hold exactly one well-formed item.
BOOL CUISHBListCtrl::InsertDropped(COleDataObject* pDataObject, int nPos, bool bOwnDrag)
{
    if (pDataObject == nullptr)
        return FALSE;
    HGLOBAL hData = pDataObject->GetGlobalData(ShortcutItemDragData::ClipboardFormat());
    if (hData == nullptr)
        return FALSE;
    ShortcutItemDragData data;
    const auto* pBytes = static_cast<const BYTE*>(::GlobalLock(hData));
    // Read copies everything it keeps, so the memory can be unlocked and freed before the result
    // is examined.
    const BOOL bRead = ShortcutItemDragData::Read(pBytes, ::GlobalSize(hData), data);
    ::GlobalUnlock(hData);
    ::GlobalFree(hData);
    if (!bRead)
        return FALSE;
    // Every picture must load before anything changes.
    std::vector<std::unique_ptr<CImageList>> pictures;
    for (const ShortcutItemDragData::Image& image : data.images) {
        auto pPicture = std::make_unique<CImageList>();
        // The pictures load into temporary lists, so a damaged second picture still leaves the
        // view's lists and items unchanged.
        if (image.bKind != 0 || !LoadImageRecord(image.bytes.data(), image.bytes.size(), *pPicture))
            return FALSE;
        pictures.push_back(std::move(pPicture));
    }
    int nImage = -1;
    for (size_t i = 0; i < data.images.size(); ++i) {
        const int nKind = data.images[i].nWhich == 0 ? LVSIL_NORMAL : LVSIL_SMALL;
        CImageList* pTarget = GetImageList(nKind);
        // A view without an image list of this kind gets one the control owns. It is emptied first
        // so that AddFirstImage creates it anew at the picture's size, and then it is attached
        // below.
        if (pTarget == nullptr || pTarget->GetSafeHandle() == nullptr) {
            pTarget = nKind == LVSIL_NORMAL ? &m_ownNormalImages : &m_ownSmallImages;
            pTarget->DeleteImageList();
        }
        nImage = AddFirstImage(pTarget, *pictures[i]);
        if (GetImageList(nKind) != pTarget)
            SetImageList(pTarget, nKind);
    }
    LVITEM item {};
    // Item data may mean something only to the list it came from, so it is restored for the list's
    // own drag and left out for any other.
    item.mask = LVIF_TEXT | (nImage >= 0 ? LVIF_IMAGE : 0) | (bOwnDrag ? LVIF_PARAM : 0);
    item.iItem = nPos;
    item.pszText = const_cast<char*>(data.text.c_str());
    item.iImage = nImage;
    item.lParam = bOwnDrag ? data.lParam : 0;
    const int nInserted = InsertItem(&item);
    if (nInserted < 0)
        return FALSE;
    // DoDragItem reads this after its loop to work out where the original item has moved.
    if (bOwnDrag)
        m_nOwnDropPos = nInserted;
    // Sent after the insertion so the owner learns the item's real index. The block points into a
    // local vector, so the owner must copy whatever it wants to keep.
    if (!data.extra.empty()) {
        ShortcutDragDataBlock extra { static_cast<UINT>(data.extra.size()), data.extra.data() };
        SendNotify(SCBN_DROPDRAGDATA, nInserted, reinterpret_cast<LPARAM>(&extra));
    }
    return TRUE;
}

// The marker: a line across the list with right-angled triangles at both ends, white on a dark background.
void CUISHBListCtrl::DrawPlaceHolder(CDC* pDC)
{
    // The same rectangle that SetInsertPos invalidates, so whatever is drawn must stay inside it
    // to be erased again.
    const CRect area = MarkerRect(m_nInsertPos);
    if (area.IsRectEmpty() || pDC == nullptr || !pDC->RectVisible(area))
        return;
    const COLORREF crBk = GetBkColor();
    const COLORREF crPen = CUIShortcutBar::AreColorsSimilar(crBk, RGB(0, 0, 0), 64) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    CPen pen(PS_SOLID, 1, crPen);
    CPen* pOldPen = pDC->SelectObject(&pen);
    const int nCount = static_cast<int>(m_boxes.size());
    const int left = area.left;
    const int right = area.right - 1;
    // LineTo leaves out its end point, so a length of 3 paints three pixels inward from each edge.
    // Calling it with shrinking lengths builds both triangles at once.
    auto row = [&](int y, int length) {
        pDC->MoveTo(left, y);
        pDC->LineTo(left + length, y);
        pDC->MoveTo(right, y);
        pDC->LineTo(right - length, y);
    };
    if (m_nInsertPos == 0) {
        const int y = area.top;
        pDC->MoveTo(left, y);
        pDC->LineTo(right + 1, y);
        for (int i = 1; i < 9; ++i)
            row(y + i, 9 - i);
    } else if (m_nInsertPos == nCount) {
        // The rows go up to y - 8, which is the area's bottom minus 10 and so exactly its top row.
        const int y = area.bottom - 2;
        pDC->MoveTo(left, y);
        pDC->LineTo(right + 1, y);
        for (int i = 1; i < 9; ++i)
            row(y - i, 9 - i);
    } else {
        // The line sits 7 below the area's top, and the rows reach 5 to either side, from 2 to 12
        // within the 15 pixels.
        const int y = area.top + kMarkerBetween / 2;
        pDC->MoveTo(left, y);
        pDC->LineTo(right + 1, y);
        for (int i = 1; i < 6; ++i) {
            row(y - i, 6 - i);
            row(y + i, 6 - i);
        }
    }
    // The pen is deleted when it goes out of scope, which must not happen while it is still
    // selected in the device context.
    pDC->SelectObject(pOldPen);
}

// ---- renaming an item -------------------------------------------------------------------------------------------

CUISHBInPlaceEdit* CUISHBListCtrl::EditLabel(int nItem)
{
    if (!(GetOptions() & SCBS_EDITITEMS) || !ValidItem(nItem) || m_wndEdit.m_hWnd == nullptr)
        return nullptr;
    if (m_nEditedItem >= 0 || m_wndEdit.IsActive()) {
        m_wndEdit.FinishEdit(TRUE);
        m_nEditedItem = -1;
    }
    // Finishing the earlier rename may have let the owner change the items, so the index is
    // checked again.
    if (!ValidItem(nItem))
        return nullptr;
    const CString text = GetItemText(nItem, 0);
    if (SendNotify(SCBN_BEGINITEMEDIT, nItem, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text))) != 0
        || !ValidItem(nItem))
        return nullptr;
    CRect label;
    GetItemRect(nItem, &label, LVIR_LABEL);
    // An item without text has no label area to edit, so one is measured for a single space.
    // CalcLabelRect works relative to the item's corner, hence the offset by the item's position
    // afterwards.
    if (label.IsRectEmpty()) {
        CRect icon;
        CRect item;
        GetItemRect(nItem, &icon, LVIR_ICON);
        GetItemRect(nItem, &item, -1);
        CClientDC dc(this);
        CFont font;
        MakeFont(font, FALSE);
        CFont* pOld = dc.SelectObject(&font);
        CRect cell(0, 0, icon.Width(), icon.Height());
        label = CalcLabelRect(&dc, " ", cell, item.Width());
        dc.SelectObject(pOld);
        label.OffsetRect(item.left, item.top);
    }
    const CRect inner = InnerRect();
    CRect inside;
    inside.IntersectRect(label, inner);
    if (label.IsRectEmpty() || inside != label)
        return nullptr;
    const bool bLarge = GetView() == SCBV_LARGEICONS;
    if (!bLarge)
        label.OffsetRect(-2, 0);
    CFont font;
    MakeFont(font, FALSE);
    InPlaceEditParams params {};
    params.pszText = text;
    params.rect = label;
    params.pFont = &font;
    params.bAutoSize = TRUE;
    params.nSelStart = 0;
    params.nSelEnd = -1;
    CRect minimum = label;
    CRect bound;
    // With large icons the edit is centred and wraps, growing sideways and down to the inner
    // bottom edge. A label from 37 to 43 is too narrow and is widened about its centre, 40, to 35
    // to 45.
    if (bLarge) {
        params.dwStyle = WS_BORDER | ES_MULTILINE | ES_CENTER | ES_AUTOVSCROLL;
        if (minimum.Width() < 10) {
            const int centre = minimum.CenterPoint().x;
            minimum.left = centre - 5;
            minimum.right = centre + 5;
        }
        // Including the minimum rectangle keeps it within the bound even when the widening pushed
        // it past the inner edges.
        bound.SetRect(std::min(inner.left, minimum.left), label.top, std::max(inner.right, minimum.right),
            inner.bottom);
    } else {
        // With small icons the edit is one line that keeps its left end and height and can grow
        // only to the right.
        params.dwStyle = WS_BORDER | ES_AUTOHSCROLL;
        if (minimum.Width() < 10)
            minimum.right = minimum.left + 10;
        bound.SetRect(label.left, label.top, std::max(inner.right, minimum.right), label.bottom);
    }
    params.rectMin = minimum;
    params.rectBound = bound;
    params.uMask = 0xFF;
    if (!m_wndEdit.StartEdit(&params))
        return nullptr;
    // Set only once the edit has started, so a failed start leaves no item marked as being edited.
    m_nEditedItem = nItem;
    return &m_wndEdit;
}

void CUISHBListCtrl::EndLabelEdit(BOOL bAccepted)
{
    const int nItem = m_nEditedItem;
    // Cleared before the owner is notified, so a handler that starts another rename does not find
    // this one still recorded. A second call finds -1 and changes nothing.
    m_nEditedItem = -1;
    if (!bAccepted || !ValidItem(nItem))
        return;
    CString text;
    m_wndEdit.GetWindowText(text);
    // The owner can refuse the new text with a nonzero reply. The index is tested again because
    // its handler may have deleted the item.
    if (SendNotify(SCBN_ENDITEMEDIT, nItem, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text))) == 0
        && ValidItem(nItem))
        SetItemText(nItem, 0, text);
}
