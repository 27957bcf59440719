/*
 * Packs a command, optionally with a whole menu tree, into one block of global memory and reads
 * such a block back into records. Writing takes two passes over the menu: GetMenuDataSize adds up
 * the bytes, then AppendMenuRecords fills them. Both take their texts from MenuItemText and
 * descend on the same condition, and they must stay in step or the writer leaves the allocation.
 * Records are written with a provisional link that is patched once their place in the tree is
 * known.
 */
#include "uikit/toolbars/MFCToolBar.h"

#include "afx/WinApp.h"
#include "uikit/menus/BitmapMenu.h"
#include "uikit/menus/FrameMenuManager.h"
#include "win/globalmem.h"
#include "win/menu.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CMFCToolBar, CToolBar)

namespace {

const CLIPFORMAT s_cfCommandButton = static_cast<CLIPFORMAT>(::RegisterClipboardFormat("UIK_Command_Button"));

// The fixed bytes are 4 + 1 + 4 + 1 + 4, so a record with the text "Cut" takes 3 + 14 = 17 bytes.
// Read and AppendCommandRecord depend on the same layout.
constexpr int kRecordOverhead = 14; // id, text terminator, image, style, link

void Put32(BYTE*& p, DWORD v)
{
    // The low byte goes first, so 0x0102 is stored as 02 01 00 00 and Get32 restores it.
    for (int i = 0; i < 4; ++i)
        *p++ = static_cast<BYTE>(v >> (8 * i));
}

DWORD Get32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }

// The link field of the record that ends just before pEnd.
void SetLastLink(BYTE* pEnd, DWORD link)
{
    // The link is the last field of a record, so the four bytes before its end can be rewritten
    // without knowing the text length. The local pointer leaves the caller's write position alone.
    BYTE* p = pEnd - 4;
    Put32(p, link);
}

} // namespace

std::vector<CommandButtonDragData> CommandButtonDragData::Read(const BYTE* pData, size_t nSize)
{
    std::vector<CommandButtonDragData> records;
    size_t at = 0;
    while (pData != nullptr && at + 4 <= nSize) {
        CommandButtonDragData r;
        r.nID = static_cast<int>(Get32(pData + at));
        const size_t textStart = at + 4;
        const void* zero = std::memchr(pData + textStart, 0, nSize - textStart);
        if (zero == nullptr)
            break;
        const size_t textEnd = static_cast<const BYTE*>(zero) - pData;
        // After the terminator come 4 bytes of image, 1 of style and 4 of link. A record cut short
        // here is dropped, and the complete ones before it are kept.
        if (textEnd + 1 + 9 > nSize)
            break;
        r.strText = CString(reinterpret_cast<const char*>(pData + textStart), static_cast<int>(textEnd - textStart));
        r.nImage = static_cast<int>(Get32(pData + textEnd + 1));
        r.nStyle = pData[textEnd + 5];
        r.dwLink = Get32(pData + textEnd + 6);
        records.push_back(r);
        // For a record at 0 with the text "AB", the terminator is at 6, the image at 7, the style
        // at 11, the link at 12 and the next record at 16.
        at = textEnd + 10;
        if (r.dwLink == 0)
            break;
    }
    return records;
}

BOOL CMFCToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    return CToolBar::CreateEx(pParentWnd, dwCtrlStyle, dwStyle, rcBorders, nID);
}

void CMFCToolBar::SetBarStyle(DWORD dwStyle)
{
    CControlBar::SetBarStyle(dwStyle);
}

CLIPFORMAT CMFCToolBar::GetCommandButtonFormat() { return s_cfCommandButton; }

CString CMFCToolBar::MenuItemText(HMENU hMenu, int nPos)
{
    // A bitmap menu keeps each item's full text in its data record.
    if (dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(hMenu)) != nullptr) {
        MENUITEMINFO info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        if (::GetMenuItemInfo(hMenu, static_cast<UINT>(nPos), TRUE, &info) && info.dwItemData != 0)
            return reinterpret_cast<const MenuItemData*>(info.dwItemData)->strText;
        return CString();
    }
    const int length = ::GetMenuString(hMenu, static_cast<UINT>(nPos), nullptr, 0, MF_BYPOSITION);
    if (length <= 0)
        return CString();
    // This leaves two bytes for each reported character plus the terminator: a length of 10 gives
    // 22 bytes.
    std::vector<char> buffer(static_cast<size_t>(length) * 2 + 2, '\0');
    ::GetMenuString(hMenu, static_cast<UINT>(nPos), buffer.data(), static_cast<int>(buffer.size()), MF_BYPOSITION);
    return CString(buffer.data());
}

int CMFCToolBar::GetMenuDataSize(HMENU hMenu)
{
    int size = 0;
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        size += MenuItemText(hMenu, i).GetLength() + kRecordOverhead;
        // GetMenuItemID returns -1 for an item that opens a submenu; its children follow it in the
        // block.
        if (static_cast<int>(::GetMenuItemID(hMenu, i)) == -1)
            size += GetMenuDataSize(::GetSubMenu(hMenu, i));
    }
    return size;
}

void CMFCToolBar::AppendCommandRecord(BYTE*& pWrite, LPCTSTR lpszText, int nImage, int nID, BYTE nStyle)
{
    const size_t length = lpszText != nullptr ? std::strlen(lpszText) : 0;
    Put32(pWrite, static_cast<DWORD>(nID));
    if (length > 0)
        std::memcpy(pWrite, lpszText, length);
    pWrite += length;
    *pWrite++ = 0;
    Put32(pWrite, static_cast<DWORD>(nImage));
    *pWrite++ = nStyle;
    // Link 1 is provisional, because the writer of a single record cannot know whether it is the
    // last. The callers patch it through SetLastLink.
    Put32(pWrite, 1);
}

void CMFCToolBar::AppendMenuRecords(BYTE*& pWrite, HMENU hMenu)
{
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        const int nID = static_cast<int>(::GetMenuItemID(hMenu, i));
        AppendCommandRecord(pWrite, MenuItemText(hMenu, i), -1, nID, 0);
        // This must happen before the descent, while pWrite still stands at the end of this item's
        // record; afterwards it would patch the last record of the submenu.
        if (i == count - 1)
            SetLastLink(pWrite, 2);
        if (nID == -1)
            AppendMenuRecords(pWrite, ::GetSubMenu(hMenu, i));
    }
}

COleDataSource* CMFCToolBar::CreateCommandButtonData(LPCTSTR lpszText, int nImage, int nID, BYTE nStyle,
    HMENU hSubMenu)
{
    auto* pSource = new COleDataSource;
    const int textLength = lpszText != nullptr ? static_cast<int>(std::strlen(lpszText)) : 0;
    const int size = textLength + kRecordOverhead + (hSubMenu != nullptr ? GetMenuDataSize(hSubMenu) : 0);
    HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
    auto* pStart = static_cast<BYTE*>(::GlobalLock(hData));
    // Only the dragged command itself gets this lookup. Menu items are written with image -1, and
    // so is a command whose image is not found.
    if (nID != -1 && nImage == -1) {
        CWnd* pMain = AfxGetMainWnd();
        CFrameMenuManager* pManager = pMain != nullptr ? CFrameMenuManager::FromHandle(pMain->m_hWnd) : nullptr;
        if (pManager != nullptr) {
            if (const MenuCommandImage* pImage = pManager->LookupCommandImage(nID))
                nImage = pImage->nImage;
        }
    }
    BYTE* pWrite = pStart;
    AppendCommandRecord(pWrite, lpszText, nImage, nID, nStyle);
    if (hSubMenu != nullptr) {
        // The dragged button is alone at its level, so its link becomes 2 before the menu's
        // records follow.
        SetLastLink(pWrite, 2);
        AppendMenuRecords(pWrite, hSubMenu);
    }
    // This overwrites the link of whichever record came last, at any depth, with the 0 that ends
    // Read.
    SetLastLink(pWrite, 0);
    ::GlobalUnlock(hData);
    // The data source takes over the memory, so it is unlocked but not freed here.
    pSource->CacheGlobalData(s_cfCommandButton, hData);
    return pSource;
}

DROPEFFECT CMFCToolBar::DragCommandButton(COleDataSource* pSource, COleDropSource* pDropSource)
{
    if (pSource == nullptr)
        return DROPEFFECT_NONE;
    return pSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr, pDropSource);
}
