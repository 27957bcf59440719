/*
 * Turns the items of a menu into owner-drawn ones and draws them with an image column, label and
 * accelerator. For each item the menu holds a record, whose address is the item's data in the
 * system menu; Synchronize builds the records from the real menu and has to run again after items
 * were changed behind its back. Menus with a handle are listed in a class-wide table. The window
 * that owns a menu passes its messages to OnOwnerMessage, which uses that table to find the menu
 * that measures, draws or answers a key.
 */
#include "appcontrols/OrlimMenu.h"

#include "afx/Dc.h"
#include "win/gdi.h"
#include "win/sysparams.h"
#include "win/sysparamsinfo.h"

#include <algorithm>
#include <cctype>
#include <string>

IMPLEMENT_DYNCREATE(OrlimMenu, CMenu)

namespace {

constexpr int kImageSize = 16;
// 22 pixels; MeasureItem and DrawItem both count on it.
constexpr int kImageColumn = kImageSize + 6;  // the check mark or image, then the text
constexpr int kAcceleratorGap = 24;
constexpr int kSeparatorHeight = 8;

// Created on first use, after the layer it draws with; function-local, so its destruction at exit comes before
// the layer's and no order of static construction matters.
struct ClassState {
    CImageList images;
    // Plain pointers that own nothing: a menu must leave the list before it dies or gives up its
    // handle, which DropRecords sees to.
    std::vector<OrlimMenu*> known;
    ClassState() { images.Create(kImageSize, kImageSize, ILC_COLOR24 | ILC_MASK, 0, 4); }
};

ClassState& State()
{
    static ClassState state;
    return state;
}

// The menu font: the one the layer draws plain menu items with.
HFONT MenuFont()
{
    // The initialiser runs on the first call only, and the font is then kept until the program
    // ends.
    static HFONT font = [] {
        NONCLIENTMETRICS metrics {};
        metrics.cbSize = sizeof metrics;
        if (::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            return ::CreateFontIndirect(&metrics.lfMenuFont);
        return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    }();
    return font;
}

// The label and the accelerator text of an item's text ("&Open\tCtrl+O").
void SplitText(const CString& text, CString& label, CString& accelerator)
{
    // For "&Open\tCtrl+O" the tab is at 5, giving "&Open" and "Ctrl+O". Without a tab the whole
    // text is the label.
    const int tab = text.Find('\t');
    label = tab < 0 ? text : text.Left(tab);
    accelerator = tab < 0 ? CString() : text.Mid(tab + 1);
}

// Merges an item's type and state into one set of MF_ flags, which works because the MFT_ and MFS_
// bits have the same values: a grayed separator gives 0x800 | 0x3 = 0x803. Other type bits are
// dropped.
UINT ItemFlags(UINT type, UINT state, HMENU hSubMenu)
{
    return (type & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_MENUBREAK | MFT_MENUBARBREAK))
        | (state & (MFS_GRAYED | MFS_CHECKED)) | (hSubMenu ? MF_POPUP : 0);
}

} // namespace

OrlimMenuItem::OrlimMenuItem(LPCTSTR lpszText, UINT nFlags, UINT_PTR nID)
    : m_strText(lpszText ? lpszText : "")
    , m_nFlags(nFlags)
    , m_nID(nID)
{
}

OrlimMenu::~OrlimMenu()
{
    // The records must go before the handle, and the base destructor knows nothing of them.
    DestroyMenu();
}

// Takes this menu out of the known list and frees its records and sub-menu objects. The sub-menu
// objects are detached before they are deleted, since their destructors would otherwise destroy
// pop-ups that the system destroys together with the parent menu. Detach does the same one level
// down, so the whole tree is released.
void OrlimMenu::DropRecords()
{
    Forget();
    // The pop-ups' handles belong to this menu's handle.
    for (auto& sub : m_subMenus)
        sub->Detach();
    m_subMenus.clear();
    m_records.clear();
}

HMENU OrlimMenu::Detach()
{
    DropRecords();
    return CMenu::Detach();
}

BOOL OrlimMenu::DestroyMenu()
{
    DropRecords();
    return CMenu::DestroyMenu();
}

void OrlimMenu::Know()
{
    auto& known = State().known;
    // Safe to repeat: a menu without a handle or already listed is not added, so the searches over
    // the list meet each menu once.
    if (m_hMenu && std::find(known.begin(), known.end(), this) == known.end())
        known.push_back(this);
}

void OrlimMenu::Forget()
{
    auto& known = State().known;
    known.erase(std::remove(known.begin(), known.end(), this), known.end());
}

BOOL OrlimMenu::LoadMenu(UINT nIDResource)
{
    if (!CMenu::LoadMenu(nIDResource))
        return FALSE;
    // The resource gives plain items; this makes the records and switches them to owner-drawn.
    Synchronize();
    return TRUE;
}

BOOL OrlimMenu::CreateMenu()
{
    if (!CMenu::CreateMenu())
        return FALSE;
    Know();
    return TRUE;
}

BOOL OrlimMenu::CreatePopupMenu()
{
    if (!CMenu::CreatePopupMenu())
        return FALSE;
    Know();
    return TRUE;
}

BOOL OrlimMenu::Attach(HMENU hMenu)
{
    if (!CMenu::Attach(hMenu))
        return FALSE;
    Synchronize();
    return TRUE;
}

BOOL OrlimMenu::AppendODMenu(LPCTSTR lpszText, UINT nFlags, UINT_PTR nID, int nImage)
{
    if (!m_hMenu)
        return FALSE;
    // The record is made before the item because its address is the item's data. If the append
    // fails it is freed on return, with no item pointing to it.
    auto record = std::make_unique<OrlimMenuItem>(lpszText, nFlags, nID);
    record->m_nImage = nImage;
    const BOOL ok = (nFlags & MF_OWNERDRAW)
        ? ::AppendMenu(m_hMenu, nFlags, nID, reinterpret_cast<LPCTSTR>(record.get()))
        : ::AppendMenu(m_hMenu, nFlags, nID, lpszText);
    if (!ok)
        return FALSE;
    // An item added without MF_OWNERDRAW gets a record too, so that records and items keep the
    // same positions.
    m_records.push_back(std::move(record));
    // For a pop-up nID is the menu handle. The base Attach takes it over without synchronising,
    // which the next line does once.
    if (nFlags & MF_POPUP) {
        auto sub = std::make_unique<OrlimMenu>();
        sub->CMenu::Attach(reinterpret_cast<HMENU>(nID));
        sub->Synchronize();
        m_subMenus.push_back(std::move(sub));
    }
    Know();
    return TRUE;
}

// Replaces the item with this command id, here or in a sub-menu. It relies on a record's index
// being the item's position, so items changed directly through the system need a Synchronize
// first.
BOOL OrlimMenu::ModifyODMenu(LPCTSTR lpszText, UINT nID, UINT nFlags, int nImage)
{
    OrlimMenu* holder = nullptr;
    int position = -1;
    if (!FindItem(nID, &holder, &position))
        return FALSE;
    auto record = std::make_unique<OrlimMenuItem>(lpszText, nFlags & ~static_cast<UINT>(MF_BYPOSITION), nID);
    record->m_nImage = nImage;
    // The item is addressed by the position just found, and nID is a command id, which MF_POPUP
    // would make the system take for a menu handle.
    const UINT flags = (nFlags & ~static_cast<UINT>(MF_POPUP)) | MF_BYPOSITION;
    const BOOL ok = (nFlags & MF_OWNERDRAW)
        ? ::ModifyMenu(holder->m_hMenu, static_cast<UINT>(position), flags, nID,
                       reinterpret_cast<LPCTSTR>(record.get()))
        : ::ModifyMenu(holder->m_hMenu, static_cast<UINT>(position), flags, nID, lpszText);
    if (!ok)
        return FALSE;
    // The old record is deleted here, after the system item has stopped pointing to it.
    holder->m_records[static_cast<size_t>(position)] = std::move(record);
    return TRUE;
}

// Finds the record an existing item already has, among those not yet claimed in this pass.
// Separators have no id that tells them apart, so the next free one will do; other items must
// agree in id and in being a pop-up or not. Because claimed records are skipped, two items with
// the same id get two records, in order.
OrlimMenuItem* OrlimMenu::MatchRecord(UINT type, UINT_PTR nID) const
{
    for (const auto& record : m_records) {
        if (record->m_bSynchronised)
            continue;
        if (type & MF_SEPARATOR) {
            if (record->IsSeparator())
                return record.get();
        } else if (!record->IsSeparator() && record->m_nID == nID
                   && record->IsPopup() == ((type & MF_POPUP) != 0)) {
            return record.get();
        }
    }
    return nullptr;
}

OrlimMenuItem* OrlimMenu::NewRecord(HMENU hMenu, int nPos, UINT type, UINT state, UINT_PTR nID)
{
    // Only a string item has a text to read; separators and items already owner-drawn get an empty
    // one. Longer texts are cut at 511 characters.
    char text[512] = "";
    if (!(type & (MF_SEPARATOR | MF_OWNERDRAW)))
        ::GetMenuString(hMenu, static_cast<UINT>(nPos), text, sizeof text, MF_BYPOSITION);
    // ItemFlags lets MF_POPUP fall away here; Synchronize puts it back when it merges the flags of
    // the item.
    m_records.push_back(std::make_unique<OrlimMenuItem>(text, ItemFlags(type, state, nullptr) | MF_OWNERDRAW, nID));
    return m_records.back().get();
}

// Brings records and sub-menu objects into line with the system menu. Each item claims its old
// record or gets a new one, so images set on a record survive; the item is then made owner-drawn
// and sub-menus are treated the same way. At the end the records stand in the order of the items
// and those that no item claimed are deleted.
void OrlimMenu::Synchronize()
{
    if (!m_hMenu)
        return;
    Know();
    for (auto& record : m_records)
        record->m_bSynchronised = FALSE;
    std::vector<OrlimMenuItem*> order;
    std::vector<std::unique_ptr<OrlimMenu>> subMenus;
    const int count = ::GetMenuItemCount(m_hMenu);
    for (int pos = 0; pos < count; ++pos) {
        MENUITEMINFO info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
        if (!::GetMenuItemInfo(m_hMenu, static_cast<UINT>(pos), TRUE, &info))
            continue;
        const UINT flags = ItemFlags(info.fType, info.fState, info.hSubMenu);
        // A pop-up is identified by its handle, as its record is when AppendODMenu makes it.
        const UINT_PTR id = info.hSubMenu ? reinterpret_cast<UINT_PTR>(info.hSubMenu) : info.wID;
        OrlimMenuItem* record = MatchRecord(flags, id);
        if (!record)
            record = NewRecord(m_hMenu, pos, flags, info.fState, id);
        // Gray and check marks are taken afresh from the item; the other flags are only added to.
        record->m_nFlags = (record->m_nFlags & ~static_cast<UINT>(MFS_GRAYED | MFS_CHECKED)) | flags | MF_OWNERDRAW;
        record->m_bSynchronised = TRUE;
        order.push_back(record);
        // Owner-drawn by position, the record as the item's data; state, id and sub-menu stay as they are.
        MENUITEMINFO owner {};
        owner.cbSize = sizeof owner;
        owner.fMask = MIIM_FTYPE | MIIM_DATA;
        owner.fType = (info.fType & ~static_cast<UINT>(MFT_BITMAP)) | MFT_OWNERDRAW;
        // The address stays good while the vectors grow or are reordered, as they move only the
        // owning pointers and not the record.
        owner.dwItemData = reinterpret_cast<ULONG_PTR>(record);
        ::SetMenuItemInfo(m_hMenu, static_cast<UINT>(pos), TRUE, &owner);
        if (info.hSubMenu) {
            // A match is moved out and leaves a null behind, which is why this search and the loop
            // after it test for null.
            auto found = std::find_if(m_subMenus.begin(), m_subMenus.end(),
                                      [&](const auto& sub) { return sub && sub->m_hMenu == info.hSubMenu; });
            std::unique_ptr<OrlimMenu> sub;
            if (found != m_subMenus.end()) {
                sub = std::move(*found);
            } else {
                sub = std::make_unique<OrlimMenu>();
                sub->CMenu::Attach(info.hSubMenu);
            }
            sub->Synchronize();
            subMenus.push_back(std::move(sub));
        }
    }
    // Pop-ups no longer in the menu: their handles were removed or destroyed with their items.
    for (auto& gone : m_subMenus) {
        // Detached first, so that deleting the object does not destroy a handle that is no longer
        // its own.
        if (gone)
            gone->Detach();
    }
    m_subMenus = std::move(subMenus);
    std::vector<std::unique_ptr<OrlimMenuItem>> kept;
    for (OrlimMenuItem* record : order) {
        // Each record occurs once in the order, because a claimed one is not matched again; the
        // search therefore finds it before it has been moved.
        auto owned = std::find_if(m_records.begin(), m_records.end(), [&](const auto& r) { return r.get() == record; });
        kept.push_back(std::move(*owned));
    }
    m_records = std::move(kept); // the unsynchronised ones are deleted here
}

// Searches in menu order, going down into each pop-up as it is met, and gives the first command
// with this id. The position written belongs to the menu written to ppMenu, which may be a
// sub-menu. Pop-ups and separators are never the answer, and on failure the two outputs are left
// untouched.
OrlimMenuItem* OrlimMenu::FindItem(UINT nID, OrlimMenu** ppMenu, int* pPosition)
{
    for (size_t i = 0; i < m_records.size(); ++i) {
        OrlimMenuItem* record = m_records[i].get();
        if (record->IsPopup()) {
            for (const auto& sub : m_subMenus)
                if (sub->m_hMenu == reinterpret_cast<HMENU>(record->m_nID))
                    if (OrlimMenuItem* found = sub->FindItem(nID, ppMenu, pPosition))
                        return found;
            continue;
        }
        if (!record->IsSeparator() && record->m_nID == nID) {
            if (ppMenu)
                *ppMenu = this;
            if (pPosition)
                *pPosition = static_cast<int>(i);
            return record;
        }
    }
    return nullptr;
}

OrlimMenuItem* OrlimMenu::GetRecord(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetRecordCount() ? m_records[static_cast<size_t>(nIndex)].get() : nullptr;
}

OrlimMenu* OrlimMenu::GetSubOrlimMenu(int nPos) const
{
    // The search goes by handle because m_subMenus counts pop-ups only: a pop-up at position 3 may
    // be the first one there.
    const HMENU sub = ::GetSubMenu(m_hMenu, nPos);
    for (const auto& menu : m_subMenus)
        if (sub && menu->m_hMenu == sub)
            return menu.get();
    return nullptr;
}

BOOL OrlimMenu::OwnsRecord(const OrlimMenuItem* pItem) const
{
    // Compares addresses without reading through the pointer, so it can be asked about item data
    // that belongs to somebody else's menu.
    return std::any_of(m_records.begin(), m_records.end(), [&](const auto& r) { return r.get() == pItem; });
}

// ---- class-wide -------------------------------------------------------------------------------------------------

OrlimMenu* OrlimMenu::FromKnownHandle(HMENU hMenu)
{
    for (OrlimMenu* menu : State().known)
        if (hMenu && menu->m_hMenu == hMenu)
            return menu;
    return nullptr;
}

CImageList& OrlimMenu::ImageList() { return State().images; }

LRESULT OrlimMenu::OnMenuChar(UINT nChar, UINT nFlags, HMENU hMenu)
{
    OrlimMenu* menu = FromKnownHandle(hMenu);
    // Keys typed on a menu bar are not answered here, only those in an open pop-up.
    if (!menu || !(nFlags & MF_POPUP))
        return 0;
    // The index found below is given to the system as an item position, so the records must match
    // the items.
    if (::GetMenuItemCount(hMenu) != menu->GetRecordCount())
        menu->Synchronize();
    // tolower needs a non-negative value, hence the casts for characters above 127.
    const int wanted = std::tolower(static_cast<unsigned char>(nChar));
    for (int i = 0; i < menu->GetRecordCount(); ++i) {
        const CString& text = menu->m_records[static_cast<size_t>(i)]->m_strText;
        const char* s = static_cast<LPCTSTR>(text);
        for (int at = 0; s[at] != '\0'; ++at) {
            // The first item with the letter is executed. The answer has the action in the high
            // word and the position in the low one: for position 3 it is 0x00020003. The 0 at the
            // end tells the system to ignore the key.
            if (s[at] == '&' && s[at + 1] != '\0' && std::tolower(static_cast<unsigned char>(s[at + 1])) == wanted)
                return static_cast<LRESULT>(static_cast<unsigned>(i) | (MNC_EXECUTE << 16));
        }
    }
    return 0;
}

BOOL OrlimMenu::OnMeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (!lpMeasureItemStruct || lpMeasureItemStruct->CtlType != ODT_MENU)
        return FALSE;
    const auto* record = reinterpret_cast<const OrlimMenuItem*>(lpMeasureItemStruct->itemData);
    // A measure request does not say which menu it is for, so the owner of the record is looked up
    // among all known menus.
    for (OrlimMenu* menu : State().known) {
        if (menu->OwnsRecord(record)) {
            menu->MeasureItem(lpMeasureItemStruct);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL OrlimMenu::OnDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct || lpDrawItemStruct->CtlType != ODT_MENU)
        return FALSE;
    // A draw request does carry the menu handle, in hwndItem.
    OrlimMenu* menu = FromKnownHandle(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem));
    if (!menu || !menu->OwnsRecord(reinterpret_cast<const OrlimMenuItem*>(lpDrawItemStruct->itemData)))
        return FALSE;
    menu->DrawItem(lpDrawItemStruct);
    return TRUE;
}

// Entry point for the window procedure of a menu's owner. FALSE means the message does not concern
// a known menu and the window must handle it as usual; TRUE means it is answered and the result is
// in pResult.
BOOL OrlimMenu::OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = TRUE;
    switch (message) {
    case WM_MEASUREITEM:
        if (!OnMeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)))
            return FALSE;
        break;
    case WM_DRAWITEM:
        if (!OnDrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)))
            return FALSE;
        break;
    case WM_MENUCHAR: {
        const auto hMenu = reinterpret_cast<HMENU>(lParam);
        // For a known menu the key counts as answered even when no item matches.
        if (!FromKnownHandle(hMenu))
            return FALSE;
        result = OnMenuChar(LOWORD(wParam), HIWORD(wParam), hMenu);
        break;
    }
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

// ---- measuring and drawing --------------------------------------------------------------------------------------

void OrlimMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    auto* record = reinterpret_cast<OrlimMenuItem*>(lpMeasureItemStruct->itemData);
    if (!OwnsRecord(record))
        return;
    if (record->IsSeparator()) {
        lpMeasureItemStruct->itemWidth = 0;
        lpMeasureItemStruct->itemHeight = kSeparatorHeight;
        return;
    }
    CString label, accelerator;
    SplitText(record->m_strText, label, accelerator);
    // There is no window to measure for, so the screen's device context serves; it must be
    // released and given its old font back.
    const HDC dc = ::GetDC(nullptr);
    const HGDIOBJ old = ::SelectObject(dc, MenuFont());
    RECT labelRect {};
    ::DrawText(dc, label, label.GetLength(), &labelRect, DT_SINGLELINE | DT_CALCRECT);
    SIZE acceleratorSize {};
    ::GetTextExtentPoint32(dc, accelerator, accelerator.GetLength(), &acceleratorSize);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    const int gap = accelerator.IsEmpty() ? 0 : kAcceleratorGap + acceleratorSize.cx;
    // A label 40 wide with an accelerator 30 wide gives 22 + 40 + (24 + 30) + 4 = 120. A pop-up
    // gets more room at the right, for its arrow.
    record->m_nWidth = kImageColumn + (labelRect.right - labelRect.left) + gap + (record->IsPopup() ? 12 : 4);
    // A text 13 high would need 19, so the image decides and the item is 20 high.
    record->m_nHeight = std::max<int>(kImageSize + 4, (labelRect.bottom - labelRect.top) + 6);
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(record->m_nWidth);
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(record->m_nHeight);
}

void OrlimMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const auto* record = reinterpret_cast<const OrlimMenuItem*>(lpDrawItemStruct->itemData);
    if (!OwnsRecord(record))
        return;
    const HDC dc = lpDrawItemStruct->hDC;
    RECT rect = lpDrawItemStruct->rcItem;
    const UINT state = lpDrawItemStruct->itemState;
    const bool selected = (state & ODS_SELECTED) != 0;
    const bool grayed = (state & (ODS_GRAYED | ODS_DISABLED)) != 0;
    // A grayed item keeps the plain background even when selected.
    const HBRUSH face = ::GetSysColorBrush(selected && !grayed ? COLOR_HIGHLIGHT : COLOR_MENU);
    ::FillRect(dc, &rect, face);
    if (record->IsSeparator()) {
        RECT line = rect;
        // In a separator 8 high the line starts at 3, and being two pixels thick it sits in the
        // middle.
        line.top += (rect.bottom - rect.top) / 2 - 1;
        ::DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    RECT imageBox { rect.left + 2, rect.top, rect.left + kImageColumn - 2, rect.bottom };
    // The gray image comes first, then the check image, then the ordinary one; an index below 0
    // means there is none.
    const int image = grayed && record->m_nGrayImage >= 0 ? record->m_nGrayImage
        : (state & ODS_CHECKED) && record->m_nCheckImage >= 0 ? record->m_nCheckImage
        : record->m_nImage;
    // The system's check mark is only drawn when no usable image was chosen.
    if (image >= 0 && image < ImageList().GetImageCount()) {
        const int y = imageBox.top + ((imageBox.bottom - imageBox.top) - kImageSize) / 2;
        ImageList_Draw(ImageList().m_hImageList, image, dc, imageBox.left + 1, y, ILD_TRANSPARENT);
    } else if (state & ODS_CHECKED) {
        RECT mark { imageBox.left + 2, imageBox.top + (imageBox.bottom - imageBox.top - 12) / 2, 0, 0 };
        mark.right = mark.left + 12;
        mark.bottom = mark.top + 12;
        ::DrawFrameControl(dc, &mark, DFC_MENU, DFCS_MENUCHECK);
    }
    CString label, accelerator;
    SplitText(record->m_strText, label, accelerator);
    // Label and accelerator share this rectangle, one aligned left and the other right; the gap
    // added in MeasureItem keeps them apart.
    RECT text { rect.left + kImageColumn, rect.top, rect.right - (record->IsPopup() ? 12 : 6), rect.bottom };
    const HGDIOBJ oldFont = ::SelectObject(dc, MenuFont());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    ::DrawText(dc, label, label.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!accelerator.IsEmpty())
        ::DrawText(dc, accelerator, accelerator.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    ::SelectObject(dc, oldFont);
}
