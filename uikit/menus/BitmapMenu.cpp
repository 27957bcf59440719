/*
 * Measures, draws and hit-tests the items of a menu the frame menu manager has taken over, and
 * routes the system's menu windows through the current painter. CalcExtents sets the column widths
 * and text height that MeasureItem adds up, so it has to run again after items change and before
 * the menu is measured. DrawItem finds the item's position, adds state bits, and hands the pieces
 * to virtual Draw methods that forward to the painter. The set of live menus, the fallback painter
 * and the saved system window procedure are shared by the whole process.
 */
#include "uikit/menus/BitmapMenu.h"

#include "afx/AfxFormat.h"
#include "afx/CmdUI.h"
#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "afx/GdiObject.h"
#include "afx/AfxResources.h"
#include "afx/WinApp.h"
#include "uikit/menus/MenuPopupWnd.h"
#include "uikit/skins/MenuSkin.h"
#include "uikit/skins/SkinLookup.h"
#include "uikit/toolbars/MFCToolBar.h"
#include "uikit/toolbars/DropReader.h"
#include "win/globalmem.h"
#include "win/sysparams.h"

#include <algorithm>
#include <cstring>
#include <set>

IMPLEMENT_DYNAMIC(CUIBitmapMenu, CMenu)

namespace {

// Every live bitmap menu: shadow caches are found by window across all of them.
std::set<CUIBitmapMenu*>& LiveMenus()
{
    // A function-local static is built at its first use, so a menu constructed during static
    // initialisation finds the set ready.
    static std::set<CUIBitmapMenu*> menus;
    return menus;
}

// The fallback painter's slot is returned by reference because the menu destructor deletes the
// painter and puts null back in the same slot.
CMenuSkinClassic*& PrivateSkin()
{
    static CMenuSkinClassic* skin = nullptr;
    return skin;
}

// Stays null until RegisterMenuPopupClass saves the system's procedure here; MenuPopupClassWndProc
// then passes it to the painter with each message.
WNDPROC& SystemPopupProc()
{
    static WNDPROC proc = nullptr;
    return proc;
}

// The command-UI object of a bitmap menu's pass: an owner-drawn item keeps its text in its record.
class CBitmapMenuCmdUI : public CCmdUI {
public:
    void SetText(LPCTSTR lpszText) override
    {
        // A null m_pMenu means the update is not for a menu, and the text of an item that opens a
        // submenu is left as it is.
        if (m_pMenu == nullptr || lpszText == nullptr || m_pSubMenu != nullptr)
            return;
        MENUITEMINFO info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_TYPE | MIIM_DATA;
        if (!::GetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &info))
            return;
        if (info.fType == MFT_OWNERDRAW) {
            // DrawItem and CalcExtents read the text from the record, so a new text shows at the
            // next paint, but the column widths follow only after another CalcExtents.
            if (auto* pData = reinterpret_cast<MenuItemData*>(info.dwItemData))
                pData->strText = lpszText;
            // An owner-drawn item ends here even when it has no record, so the base class never
            // gets to set its text.
            return;
        }
        CCmdUI::SetText(lpszText);
    }
};

} // namespace

CUIBitmapMenu::CUIBitmapMenu()
{
    // Done here so that the class is in place before a window can show this menu; the registration
    // runs once, and later menus only read its result.
    RegisterMenuPopupClass(AfxGetInstanceHandle());
    LiveMenus().insert(this);
}

CUIBitmapMenu::~CUIBitmapMenu()
{
    // A window still showing the menu goes first: it must not draw, take presses or take drops for a menu that is
    // gone.
    if (m_pPopupWnd != nullptr && ::IsWindow(m_pPopupWnd->m_hWnd))
        m_pPopupWnd->DestroyWindow();
    // Cleared even if the window was already gone, so no later step can reach it through a stale
    // pointer.
    m_pPopupWnd = nullptr;
    // The menu leaves the set before its shadow caches are freed, because FindShadowCache walks
    // the caches of the menus in the set.
    LiveMenus().erase(this);
    m_dropTarget.Revoke();
    m_mnemonics.clear();
    m_itemData.clear();
    // The shared private painter goes with every bitmap menu and is made again at the next lookup.
    delete PrivateSkin();
    PrivateSkin() = nullptr;
    m_shadowCaches.clear();
}

// Callers should ask again for each use and not keep the pointer: destroying a bitmap menu deletes
// the fallback painter, and a change of skin can change the answer.
CMenuSkin* CUIBitmapMenu::GetMenuSkin() { return LookupSkinPainter(&CSkin::GetMenuSkin, PrivateSkin()); }

// Takes ownership of the record. The menu item holds the same address as plain item data, so the
// record has to outlive the item that points to it.
void CUIBitmapMenu::AddItemData(MenuItemData* pData) { m_itemData.emplace_back(pData); }

void CUIBitmapMenu::CalcExtents()
{
    // The widths start from zero on each run, so they can shrink again after the widest item has
    // been deleted or renamed.
    m_nImageWidth = 0;
    m_nTextWidth = 0;
    m_nShortcutWidth = 0;
    const MenuSkinMetrics* pMetrics = GetMenuSkin()->GetMetrics();
    NONCLIENTMETRICS metrics {};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    CFont plain;
    plain.CreateFontIndirect(&metrics.lfMenuFont);
    // The default item is measured in a bold copy of the menu font, since bold text is wider and
    // would otherwise not fit the label column.
    metrics.lfMenuFont.lfWeight = 700;
    CFont bold;
    bold.CreateFontIndirect(&metrics.lfMenuFont);

    CWnd* pMain = AfxGetMainWnd();
    // Without a main window the handle is null, and GetDC then gives the DC of the whole screen,
    // which serves for measuring too.
    const HWND hWndDC = pMain != nullptr ? pMain->m_hWnd : nullptr;
    CDC dc;
    dc.Attach(::GetDC(hWndDC));
    // With no default item the result is -1, which as an unsigned number equals no position, so
    // the plain font is used throughout. GMDI_USEDISABLED lets a disabled default item count as
    // well.
    const UINT nDefault = ::GetMenuDefaultItem(m_hMenu, TRUE, GMDI_USEDISABLED);
    const int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        // The previous font goes back at the end of each pass. The two local fonts are then no
        // longer selected when they are destroyed, and the height measurement after the loop sees
        // the DC's own font.
        CFont* pOld = dc.SelectObject(static_cast<UINT>(i) == nDefault ? &bold : &plain);
        char text[kMaxItemText + 1] = "";
        MENUITEMINFO info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_TYPE | MIIM_SUBMENU | MIIM_DATA;
        info.dwTypeData = text;
        info.cch = kMaxItemText;
        // A separator or an unreadable item adds nothing to the columns, but its font still has to
        // be taken out of the DC before the loop goes on.
        if (!::GetMenuItemInfo(m_hMenu, static_cast<UINT>(i), TRUE, &info) || (info.fType & MFT_SEPARATOR)) {
            dc.SelectObject(pOld);
            continue;
        }
        CString strText = text;
        if ((info.fType & MFT_OWNERDRAW) && info.dwItemData != 0) {
            const auto* pData = reinterpret_cast<const MenuItemData*>(info.dwItemData);
            if (pData->pImage != nullptr && pData->pImage->pImageList != nullptr) {
                IMAGEINFO image {};
                ImageList_GetImageInfo(pData->pImage->pImageList->m_hImageList, pData->pImage->nImage, &image);
                const int width = std::max<int>(image.rcImage.right - image.rcImage.left, pMetrics->nMinImageWidth);
                m_nImageWidth = std::max(m_nImageWidth, width);
            }
            // The text buffer serves items the system draws itself; an owner-drawn item's text
            // comes from its record.
            strText = pData->strText;
        }
        // The first tab divides label and shortcut: "Open\tCtrl+O" gives "Open" and "Ctrl+O".
        const int tab = strText.Find('\t');
        const CString label = tab >= 0 ? strText.Left(tab) : strText;
        // A submenu item without a shortcut counts as one "W" wide, so a menu with submenus keeps
        // some room in the shortcut column even when no item has a shortcut.
        const CString shortcut = tab >= 0 ? strText.Mid(tab + 1) : (info.hSubMenu != nullptr ? CString("W") : CString());
        CRect rcLabel;
        ::DrawText(dc.m_hDC, label, -1, &rcLabel, DT_CALCRECT | DT_SINGLELINE);
        m_nTextWidth = std::max<int>(m_nTextWidth, rcLabel.Width());
        if (!shortcut.IsEmpty()) {
            CRect rcShortcut;
            ::DrawText(dc.m_hDC, shortcut, -1, &rcShortcut, DT_CALCRECT | DT_SINGLELINE);
            m_nShortcutWidth = std::max<int>(m_nShortcutWidth, rcShortcut.Width());
        }
        dc.SelectObject(pOld);
    }
    // The image column keeps the painter's minimum width even when no item has an image.
    m_nImageWidth = std::max(m_nImageWidth, pMetrics->nMinImageWidth);
    // The text height comes from the main window's own DC font, not the menu font: items come out taller than the
    // menu font needs, which is the look the menus have always had.
    SIZE size {};
    ::GetTextExtentPoint32(dc.m_hDC, "A", 1, &size);
    m_nTextHeight = size.cy;
    ::ReleaseDC(hWndDC, dc.Detach());
}

void CUIBitmapMenu::UpdateMenuCmdUI(CWnd* pTarget, UINT, BOOL bSysMenu)
{
    // The system menu is left alone, and without a target there is nobody to ask for the items'
    // state.
    if (bSysMenu || pTarget == nullptr)
        return;
    // A target that is not a frame window has no automatic enabling of its own, so FALSE is passed
    // for it.
    auto* pFrame = dynamic_cast<CFrameWnd*>(pTarget);
    CBitmapMenuCmdUI state;
    CCmdUI::UpdateMenu(m_hMenu, pTarget, pFrame != nullptr ? pFrame->m_bAutoMenuEnable : FALSE, state);
}

// Works from the widths and height CalcExtents left behind, so stale extents give stale sizes.
// HitTestItem calls it too, which keeps hit testing in step with the heights reported to the
// system.
void CUIBitmapMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    const auto* pData = reinterpret_cast<const MenuItemData*>(lpMeasureItemStruct->itemData);
    const MenuSkinMetrics* m = GetMenuSkin()->GetMetrics();
    const UINT nID = lpMeasureItemStruct->itemID;
    // An item without a record gets a height only if it opens a submenu; otherwise the structure
    // stays as the caller filled it.
    if (pData == nullptr) {
        if (IsPopupItem(nID))
            lpMeasureItemStruct->itemHeight = static_cast<UINT>(m_nTextHeight + m->nTextExtra);
        return;
    }
    // Each item reports the full width of all columns, so they line up down the menu. The gap
    // before the shortcuts is added only if some item needs that column.
    int width = m_nTextWidth + m->nRightMargin + m->nImageTextGap + m_nImageWidth + m->nLeftMargin + m_nShortcutWidth;
    if (m_nShortcutWidth != 0)
        width += m->nTextShortcutGap;
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(width);
    if (IsSeparatorId(nID)) {
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(m->nSeparatorHeight);
        return;
    }
    // Stays 0 without an image; otherwise it is the image height plus 2. With a text height of 16,
    // nTextExtra 4 and nImageExtra 3, a 16-pixel image gives max(20, 21) = 21.
    int image = 0;
    if (pData->pImage != nullptr && pData->pImage->pImageList != nullptr) {
        IMAGEINFO info {};
        ImageList_GetImageInfo(pData->pImage->pImageList->m_hImageList, pData->pImage->nImage, &info);
        image = info.rcImage.bottom - info.rcImage.top + 2;
    }
    UINT height = static_cast<UINT>(std::max(m_nTextHeight + m->nTextExtra, image + m->nImageExtra));
    if (LOWORD(nID) == kMenuExpandCommand)
        GetMenuSkin()->AdjustExpandItemHeight(&height, this);
    lpMeasureItemStruct->itemHeight = height;
}

// Adds up the measured heights from the top until they reach point.y; point.x plays no part, and a
// point above the menu yields item 0.
int CUIBitmapMenu::HitTestItem(CPoint point, BOOL* pUpperHalf)
{
    int total = 0;
    const int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFO info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_ID | MIIM_SUBMENU;
        ::GetMenuItemInfo(m_hMenu, static_cast<UINT>(i), TRUE, &info);
        MEASUREITEMSTRUCT measure {};
        measure.CtlType = ODT_MENU;
        // For a submenu the item id is its handle cut to 32 bits, the form that IsPopupItem
        // compares against.
        measure.itemID = info.hSubMenu != nullptr ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(info.hSubMenu))
                                                  : info.wID;
        measure.itemData = info.dwItemData;
        MeasureItem(&measure);
        total += static_cast<int>(measure.itemHeight);
        if (total >= point.y) {
            // With two items of height 20 and y = 25, the sum reaches 40 at item 1. Its middle is
            // 40 - 10 = 30, so the point lies in the upper half.
            if (pUpperHalf != nullptr)
                *pUpperHalf = total - static_cast<int>(measure.itemHeight) / 2 >= point.y;
            return i;
        }
    }
    return -1;
}

BOOL CUIBitmapMenu::IsPopupItem(UINT nID)
{
    // GetMenuItemID reports -1 for an item that opens a submenu, so that value is accepted without
    // a search.
    if (nID == static_cast<UINT>(-1))
        return TRUE;
    const int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        const HMENU hSub = ::GetSubMenu(m_hMenu, i);
        // A submenu is compared by its truncated handle and a command by its id. The first match
        // decides, and an id not found in this menu is not a popup.
        if (hSub != nullptr ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(hSub)) == nID
                            : ::GetMenuItemID(m_hMenu, i) == nID)
            return hSub != nullptr;
    }
    return FALSE;
}

void CUIBitmapMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC dc;
    dc.Attach(lpDrawItemStruct->hDC);
    const auto* pData = reinterpret_cast<const MenuItemData*>(lpDrawItemStruct->itemData);
    const UINT nID = lpDrawItemStruct->itemID;
    const CRect rcItem(lpDrawItemStruct->rcItem);
    UINT nState = lpDrawItemStruct->itemState;
    const CString strText = pData != nullptr ? pData->strText : CString();
    const MenuCommandImage* pImage = pData != nullptr ? pData->pImage : nullptr;
    CRect rcButton;
    CRect rcImage;
    CRect rcText;
    CRect rcShortcut;
    // Separators have no columns, so their rectangles stay unset and the separator is drawn from
    // the item rectangle alone.
    if (!IsSeparatorId(nID))
        CalcItemLayout(nState, pImage, rcItem, &rcButton, &rcImage, &rcText, &rcShortcut);
    const int nPos = ItemPositionOf(*lpDrawItemStruct);
    CFrameMenuManager* pManager = CFrameMenuManager::FromMainWindow();
    // A rarely used item also learns whether its neighbours are regularly shown, which tells the
    // painter where a run of rarely used items begins and ends. The first and last items have no
    // neighbour on the outer side.
    if (pManager != nullptr && pManager->IsRecentlyUsedEnabled() && !pManager->IsItemShown(this, nPos)) {
        nState |= kMenuStateRarelyUsed;
        const int count = ::GetMenuItemCount(m_hMenu);
        if (nPos > 0 && pManager->IsItemShown(this, nPos - 1))
            nState |= kMenuStateAboveShown;
        if (nPos + 1 < count && pManager->IsItemShown(this, nPos + 1))
            nState |= kMenuStateBelowShown;
    }
    if (IsSeparatorId(nID)) {
        DrawSeparator(&dc, rcItem);
    } else if (pData == nullptr) {
        // An item the manager never gave a record: its text only.
        char text[kMaxItemText + 1] = "";
        ::GetMenuString(m_hMenu, static_cast<UINT>(std::max(nPos, 0)), text, sizeof text, MF_BYPOSITION);
        DrawText(&dc, nState, CString(text), rcText, rcShortcut);
    } else if (nID == static_cast<UINT>(-1) || (nPos >= 0 && ::GetSubMenu(m_hMenu, nPos) != nullptr)) {
        DrawSubmenuItem(&dc, nState, strText, pImage, rcItem, rcButton, rcText, rcShortcut);
    } else {
        DrawBackground(&dc, nState, pImage, rcItem, rcButton);
        DrawButton(&dc, nState, pImage, rcButton);
        DrawImage(&dc, nState, pImage, rcImage);
        if (LOWORD(nID) == kMenuExpandCommand)
            DrawExpandItem(&dc, rcItem, nState);
        else
            DrawText(&dc, nState, strText, rcText, rcShortcut);
    }
    if (m_nCustomizeItem >= 0 && ::GetMenuItemID(m_hMenu, m_nCustomizeItem) == nID && nPos == m_nCustomizeItem)
        DrawCustomizeFrame(&dc, rcItem);
    if (m_nDropInsertPos >= 0) {
        const int count = ::GetMenuItemCount(m_hMenu);
        // The position after the last item has no item of its own, so the last one carries the
        // mark on its far side: with 5 items, position 5 marks item 4 with bBefore FALSE, while
        // position 2 marks item 2 with TRUE.
        const int marked = m_nDropInsertPos == count ? m_nDropInsertPos - 1 : m_nDropInsertPos;
        if (nPos == marked)
            DrawInsertMark(&dc, rcItem, m_nDropInsertPos < count);
    }
    // The DC belongs to whoever sent the draw request, so it is detached before the local CDC
    // object is destroyed.
    dc.Detach();
}

int CUIBitmapMenu::ItemPositionOf(const DRAWITEMSTRUCT& dis)
{
    // Every record is one item's own, so its position identifies the item; a position found before is checked
    // against the menu and looked up again when items moved. Painting a popup stays linear in its items.
    const ULONG_PTR data = dis.itemData;
    if (data != 0) {
        auto matches = [&](int nPos) {
            MENUITEMINFO info {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_DATA;
            return ::GetMenuItemInfo(m_hMenu, static_cast<UINT>(nPos), TRUE, &info) && info.dwItemData == data;
        };
        const auto it = m_recordPositions.find(data);
        if (it != m_recordPositions.end() && matches(it->second))
            return it->second;
        // One stale entry means that items have moved, so the whole table is rebuilt in a single
        // pass instead of correcting just this record.
        m_recordPositions.clear();
        const int count = ::GetMenuItemCount(m_hMenu);
        for (int i = 0; i < count; ++i) {
            MENUITEMINFO info {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_DATA;
            if (::GetMenuItemInfo(m_hMenu, static_cast<UINT>(i), TRUE, &info) && info.dwItemData != 0)
                m_recordPositions[info.dwItemData] = i;
        }
        const auto found = m_recordPositions.find(data);
        if (found != m_recordPositions.end())
            return found->second;
    }
    // Reached by items without a record, and by a record that is no longer in the menu. The result
    // can be -1, which the caller has to allow for.
    return HitTestItem(CRect(dis.rcItem).CenterPoint());
}

// ---- painter forwarding ----

void CUIBitmapMenu::CalcItemLayout(UINT nState, const MenuCommandImage* pImage, const CRect& rcItem, CRect* pButton,
    CRect* pImageRect, CRect* pText, CRect* pShortcut)
{
    GetMenuSkin()->CalcItemLayout(nState, pImage, rcItem, pButton, pImageRect, pText, pShortcut, this);
}

void CUIBitmapMenu::DrawBackground(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcItem,
    const CRect& rcButton)
{
    GetMenuSkin()->DrawBackground(pDC, nState, pImage, rcItem, rcButton, this);
}

void CUIBitmapMenu::DrawButton(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcButton)
{
    GetMenuSkin()->DrawButton(pDC, nState, pImage, rcButton, this);
}

void CUIBitmapMenu::DrawImage(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcImage)
{
    GetMenuSkin()->DrawImage(pDC, nState, pImage, rcImage, this);
}

void CUIBitmapMenu::DrawText(CDC* pDC, UINT nState, CString strText, const CRect& rcText, const CRect& rcShortcut)
{
    GetMenuSkin()->DrawText(pDC, nState, strText, rcText, rcShortcut, this);
}

void CUIBitmapMenu::DrawSeparator(CDC* pDC, const CRect& rcItem) { GetMenuSkin()->DrawSeparator(pDC, rcItem, this); }

void CUIBitmapMenu::DrawCustomizeFrame(CDC* pDC, const CRect& rcItem)
{
    GetMenuSkin()->DrawCustomizeFrame(pDC, rcItem, this);
}

void CUIBitmapMenu::DrawInsertMark(CDC* pDC, const CRect& rcItem, BOOL bBefore)
{
    GetMenuSkin()->DrawInsertMark(pDC, rcItem, bBefore, this);
}

void CUIBitmapMenu::DrawSubmenuItem(CDC* pDC, UINT nState, CString strText, const MenuCommandImage* pImage,
    const CRect& rcItem, const CRect& rcButton, const CRect& rcText, const CRect& rcShortcut)
{
    GetMenuSkin()->DrawSubmenuItem(pDC, nState, strText, pImage, rcItem, rcButton, rcText, rcShortcut, this);
}

void CUIBitmapMenu::DrawExpandItem(CDC* pDC, const CRect& rcGlyph, UINT nState)
{
    GetMenuSkin()->DrawExpandItem(pDC, rcGlyph, nState, this);
}

// ---- pop-up windows ----

CUIBitmapMenu* CUIBitmapMenu::FromPopupWindow(HWND hWnd)
{
    // Menu windows answer MN_GETHMENU with the menu they show; a window that does not know the
    // message normally answers 0, which ends the search.
    const auto hMenu = reinterpret_cast<HMENU>(::SendMessage(hWnd, MN_GETHMENU, 0, 0));
    if (hMenu == nullptr)
        return nullptr;
    // The permanent map holds only menus that have an object of their own, so no temporary wrapper
    // is created for a foreign menu.
    auto* pMenu = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(hMenu));
    return pMenu != nullptr && LiveMenus().count(pMenu) != 0 ? pMenu : nullptr;
}

MenuShadowCache* CUIBitmapMenu::FindShadowCache(HWND hWnd, CUIBitmapMenu** ppOwner)
{
    for (CUIBitmapMenu* pMenu : LiveMenus())
        for (const auto& cache : pMenu->m_shadowCaches)
            if (cache->hWnd == hWnd) {
                // The owner is written only on success; after a null result *ppOwner still holds
                // what the caller put there.
                if (ppOwner != nullptr)
                    *ppOwner = pMenu;
                return cache.get();
            }
    return nullptr;
}

BOOL RegisterMenuPopupClass(HINSTANCE hInstance)
{
    // The static's initialiser runs at the first call only, so the instance handle of that call is
    // the one used and later arguments are ignored.
    static const BOOL registered = [hInstance] {
        WNDCLASS wc {};
        if (!::GetClassInfo(hInstance, "#32768", &wc))
            return FALSE;
        // If the class already has this procedure it must not be saved as the system's, or
        // forwarded messages would come straight back here.
        if (wc.lpfnWndProc != MenuPopupClassWndProc) {
            // Saved before the class is registered, so that the first message to a new menu window
            // already finds the procedure to forward to.
            SystemPopupProc() = wc.lpfnWndProc;
            wc.style = (wc.style | CS_SAVEBITS) & ~0x00020000u; // no system drop shadow: the painters draw theirs
            wc.lpfnWndProc = MenuPopupClassWndProc;
            wc.hInstance = hInstance;
            ::RegisterClass(&wc);
        }
        WNDCLASS check {};
        return ::GetClassInfo(hInstance, "#32768", &check);
    }();
    return registered;
}

LRESULT CALLBACK MenuPopupClassWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The painter is looked up for each message, so windows that are already open follow a change
    // of skin.
    return CUIBitmapMenu::GetMenuSkin()->PopupWindowProc(SystemPopupProc(), hWnd, message, wParam, lParam);
}
