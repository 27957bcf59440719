// The shortcut bar's one-field accessors of a group, sorting and finding.
#include "afx/afx.h"

#include "uikit/shortcutbar/UIShortcutBar.h"

#include "afx/ImageList.h"
#include "afx/ThreadState.h"
#include "uikit/shortcutbar/UISHBListCtrl.h"
#include "uikit/skins/ShortcutBarSkin.h"
#include "uikit/skins/SkinLookup.h"

#include <algorithm>
#include <cstring>

// ---- one field of a group -------------------------------------------------------------------------------------------

BOOL CUIShortcutBar::GetGroupInfo(UINT hGroup, ShortcutGroupInfo* pInfo) const
{
    const ShortcutGroupInfo* pSource = FindInfo(hGroup);
    if (pSource == nullptr || pInfo == nullptr)
        return FALSE;
    // The caller's mask must be read before the structure copy below, which overwrites it.
    const UINT uWanted = pInfo->uMask & SCBGI_ALL;
    const UINT uMask = pInfo->uMask;
    *pInfo = *pSource;
    // The copied text pointer still refers to the group's own buffer. Clearing the flag marks it
    // as borrowed: the caller must not free it or use it after the group's text changes.
    pInfo->bOwnsText = FALSE;
    // The returned mask names the fields that were both asked for and set, with text counted as
    // set in every case. Asking for text and image of a group without an image returns the text
    // bit alone. Other members are copied too, but only those named by the mask count.
    pInfo->uMask = uMask & (pSource->uMask | SCBGI_TEXT);
    if (!(uWanted & SCBGI_TEXT)) {
        pInfo->pszText = nullptr;
        pInfo->cchText = 0;
    }
    return TRUE;
}

// The structure is taken by value, so SetGroupInfo works on a copy and the caller's structure
// stays as it was.
BOOL CUIShortcutBar::SetOneField(UINT hGroup, ShortcutGroupInfo info) { return SetGroupInfo(hGroup, &info, FALSE); }

// Stops at the first group that refuses.
BOOL CUIShortcutBar::SetFieldOfEveryGroup(const ShortcutGroupInfo& info)
{
    // The handles are collected first, so the loop that calls SetGroupInfo holds no iterator into
    // m_groups. Groups changed before a refusal keep their new value, and a bar without groups
    // reports success.
    std::vector<UINT> handles;
    for (const auto& entry : m_groups)
        handles.push_back(entry.first);
    for (const UINT h : handles)
        if (!SetOneField(h, info))
            return FALSE;
    return TRUE;
}

CString CUIShortcutBar::GetGroupText(UINT hGroup) const
{
    // An unknown group and a group without text both give an empty string. The length comes from
    // cchText, not from a search for the terminator.
    const ShortcutGroupInfo* pInfo = FindInfo(hGroup);
    if (pInfo == nullptr || pInfo->pszText == nullptr)
        return CString();
    return CString(pInfo->pszText, pInfo->cchText);
}

BOOL CUIShortcutBar::SetGroupText(UINT hGroup, LPCSTR lpszText)
{
    ShortcutGroupInfo info {};
    info.uMask = SCBGI_TEXT;
    info.pszText = const_cast<char*>(lpszText);
    // A null text is passed on with length 0 instead of going to strlen, which requires a valid
    // pointer.
    info.cchText = lpszText != nullptr ? static_cast<int>(strlen(lpszText)) : 0;
    return SetOneField(hGroup, info);
}

int CUIShortcutBar::GetGroupImage(UINT hGroup) const
{
    return GetField(hGroup, SCBGI_IMAGE, &ShortcutGroupInfo::iImage, int(-1));
}

BOOL CUIShortcutBar::SetGroupImage(UINT hGroup, int nImage) { return SetField(hGroup, SCBGI_IMAGE, &ShortcutGroupInfo::iImage, nImage); }

int CUIShortcutBar::GetGroupExpandedImage(UINT hGroup) const
{
    const ShortcutGroupInfo* pInfo = FindInfo(hGroup);
    if (pInfo == nullptr)
        return -1;
    // A group without an image of its own for the expanded state uses its normal image.
    return (pInfo->uMask & SCBGI_EXPANDEDIMAGE) ? pInfo->iExpandedImage : GetGroupImage(hGroup);
}

BOOL CUIShortcutBar::SetGroupExpandedImage(UINT hGroup, int nImage) { return SetField(hGroup, SCBGI_EXPANDEDIMAGE, &ShortcutGroupInfo::iExpandedImage, nImage); }

LPARAM CUIShortcutBar::GetGroupData(UINT hGroup) const
{
    return GetField(hGroup, SCBGI_DATA, &ShortcutGroupInfo::lParam, LPARAM(0));
}

BOOL CUIShortcutBar::SetGroupData(UINT hGroup, LPARAM lParam) { return SetField(hGroup, SCBGI_DATA, &ShortcutGroupInfo::lParam, lParam); }

int CUIShortcutBar::GetGroupOrder(UINT hGroup) const
{
    return GetField(hGroup, SCBGI_ORDER, &ShortcutGroupInfo::iOrder, int(-1));
}

BOOL CUIShortcutBar::SetGroupOrder(UINT hGroup, int nOrder) { return SetField(hGroup, SCBGI_ORDER, &ShortcutGroupInfo::iOrder, nOrder); }

int CUIShortcutBar::GetGroupView(UINT hGroup) const
{
    const ShortcutGroupInfo* pInfo = FindInfo(hGroup);
    if (pInfo == nullptr)
        return -1;
    // A group whose view was never set counts as large icons, while an unknown group gives -1,
    // which matches neither view.
    return (pInfo->uMask & SCBGI_VIEW) ? pInfo->iView : SCBV_LARGEICONS;
}

BOOL CUIShortcutBar::SetGroupView(UINT hGroup, int nView)
{
    ShortcutGroupInfo info {};
    info.uMask = SCBGI_VIEW;
    info.iView = nView;
    // Handle 0 addresses every group. Callers that mean a single group must rule out 0 themselves,
    // as SetExpandedView does.
    return hGroup != 0 ? SetOneField(hGroup, info) : SetFieldOfEveryGroup(info);
}

BOOL CUIShortcutBar::SetGroupAppearance(UINT hGroup, const GroupAppearance* pAppearance)
{
    ShortcutGroupInfo info {};
    info.uMask = SCBGI_APPEARANCE;
    // The cast is needed only because the structure's member is not const.
    info.pAppearance = const_cast<GroupAppearance*>(pAppearance);
    return hGroup != 0 ? SetOneField(hGroup, info) : SetFieldOfEveryGroup(info);
}

BOOL CUIShortcutBar::SetAppearanceFields(UINT hGroup, const GroupAppearance& fields)
{
    // The lookup keeps handle 0 from reaching SetGroupAppearance, where it would mean every group.
    // The colour setters below therefore change one existing group or fail.
    return FindInfo(hGroup) != nullptr && SetGroupAppearance(hGroup, &fields);
}

CUISHBListCtrl* CUIShortcutBar::GetGroupListCtrl(UINT hGroup) const
{
    const auto it = m_lists.find(hGroup);
    // The map entry owns the list, so callers get a borrowed pointer and must not delete it.
    return it == m_lists.end() ? nullptr : it->second.get();
}

CWnd* CUIShortcutBar::GetGroupWindow(UINT hGroup) const
{
    const ShortcutGroupInfo* pInfo = FindInfo(hGroup);
    if (pInfo == nullptr)
        return nullptr;
    // A window assigned to the group takes precedence over its list. FromHandle may return a
    // temporary object in MFC, so the pointer is for immediate use and should not be stored.
    if ((pInfo->uMask & SCBGI_WINDOW) && pInfo->hWnd != nullptr)
        return CWnd::FromHandle(pInfo->hWnd);
    CUISHBListCtrl* pList = GetGroupListCtrl(hGroup);
    // A list whose window does not exist yet, or no longer exists, counts as no window, so callers
    // may send messages to whatever is returned.
    return pList != nullptr && pList->m_hWnd != nullptr ? pList : nullptr;
}

const GroupAppearance* CUIShortcutBar::AppearanceOf(UINT hGroup, UINT uBit) const
{
    // Null covers an unknown group, a group without an appearance and an appearance that does not
    // set this field. Getters that must tell the first case from the others call FindInfo before
    // this.
    const ShortcutGroupInfo* pInfo = FindInfo(hGroup);
    if (pInfo == nullptr || !(pInfo->uMask & SCBGI_APPEARANCE) || pInfo->pAppearance == nullptr)
        return nullptr;
    return (pInfo->pAppearance->uMask & uBit) ? pInfo->pAppearance : nullptr;
}

COLORREF CUIShortcutBar::GetGroupBkColor(UINT hGroup)
{
    // The value -1 marks an unknown group; as a COLORREF it is 0xFFFFFFFF, which is no RGB colour.
    if (FindInfo(hGroup) == nullptr)
        return static_cast<COLORREF>(-1);
    if (const GroupAppearance* p = AppearanceOf(hGroup, SCBGA_BKCOLOR))
        return p->crBkColor;
    // The group's own colour wins, then the skin's, and the system colour serves only when there
    // is no skin.
    CShortcutBarSkin* pSkin = GetShortcutBarSkin();
    return pSkin != nullptr ? pSkin->GetGroupBackgroundColor(this) : ::GetSysColor(COLOR_BTNSHADOW);
}

// GetGroupBkColor cannot show whether its colour is the group's own or a fallback; this tells the
// two apart.
BOOL CUIShortcutBar::HasGroupBkColor(UINT hGroup) const { return AppearanceOf(hGroup, SCBGA_BKCOLOR) != nullptr; }

BOOL CUIShortcutBar::SetGroupBkColor(UINT hGroup, COLORREF cr)
{
    GroupAppearance fields {};
    // The mask names the one field that carries a value; the other members are zero only because
    // the structure was cleared.
    fields.uMask = SCBGA_BKCOLOR;
    fields.crBkColor = cr;
    return SetAppearanceFields(hGroup, fields);
}

COLORREF CUIShortcutBar::GetGroupTextColor(UINT hGroup)
{
    if (FindInfo(hGroup) == nullptr)
        return static_cast<COLORREF>(-1);
    if (const GroupAppearance* p = AppearanceOf(hGroup, SCBGA_TEXTCOLOR))
        return p->crTextColor;
    CShortcutBarSkin* pSkin = GetShortcutBarSkin();
    return pSkin != nullptr ? pSkin->GetGroupTextColor(this) : ::GetSysColor(COLOR_CAPTIONTEXT);
}

BOOL CUIShortcutBar::SetGroupTextColor(UINT hGroup, COLORREF cr)
{
    GroupAppearance fields {};
    fields.uMask = SCBGA_TEXTCOLOR;
    fields.crTextColor = cr;
    return SetAppearanceFields(hGroup, fields);
}

COLORREF CUIShortcutBar::GetGroupHeaderBkColor(UINT hGroup) const
{
    if (FindInfo(hGroup) == nullptr)
        return static_cast<COLORREF>(-1);
    // Unlike the group's background and text colours, the header colours do not ask the skin:
    // without a value of the group's own they go straight to the system colour.
    const GroupAppearance* p = AppearanceOf(hGroup, SCBGA_HEADERBKCOLOR);
    return p != nullptr ? p->crHeaderBkColor : ::GetSysColor(COLOR_BTNFACE);
}

COLORREF CUIShortcutBar::GetGroupHeaderTextColor(UINT hGroup) const
{
    if (FindInfo(hGroup) == nullptr)
        return static_cast<COLORREF>(-1);
    const GroupAppearance* p = AppearanceOf(hGroup, SCBGA_HEADERTEXTCOLOR);
    return p != nullptr ? p->crHeaderTextColor : ::GetSysColor(COLOR_BTNTEXT);
}

UINT CUIShortcutBar::GetGroupHeaderFormat(UINT hGroup) const
{
    // An unknown group gives 0, while an existing group without a format of its own gets the
    // default.
    if (FindInfo(hGroup) == nullptr)
        return 0;
    const GroupAppearance* p = AppearanceOf(hGroup, SCBGA_HEADERFORMAT);
    return p != nullptr ? p->uHeaderFormat : SCB_DEFAULTHEADERFORMAT;
}

int CUIShortcutBar::GetGroupHeaderHeight(UINT hGroup) const
{
    if (FindInfo(hGroup) == nullptr)
        return -1;
    const GroupAppearance* p = AppearanceOf(hGroup, SCBGA_HEADERHEIGHT);
    return p != nullptr ? p->nHeaderHeight : SCB_DEFAULTHEADERHEIGHT;
}

void CUIShortcutBar::FontOf(LOGFONT& lf) const
{
    // Clearing first means that the caller gets a zeroed structure, not leftover data, if the bar
    // has no font to read.
    lf = LOGFONT {};
    m_font.GetObject(sizeof lf, &lf);
}

const LOGFONT* CUIShortcutBar::GetGroupItemFont(UINT hGroup) const
{
    // Every bar and group shares this buffer, and a later call overwrites it. Callers that need
    // the font for longer must copy the structure.
    static LOGFONT itemFont;
    if (FindInfo(hGroup) == nullptr)
        return nullptr;
    // This pointer leads into the group's appearance instead, so it is good only as long as that
    // appearance is.
    if (const GroupAppearance* p = AppearanceOf(hGroup, SCBGA_ITEMFONT))
        return &p->lfItemFont;
    CWnd* pWnd = GetGroupWindow(hGroup);
    // The font is taken from the window that shows the items. A window that reports none, or a
    // group without a window, falls back to the bar's own font.
    const HFONT hFont = pWnd != nullptr ? reinterpret_cast<HFONT>(pWnd->SendMessage(WM_GETFONT)) : nullptr;
    itemFont = LOGFONT {};
    if (hFont == nullptr || ::GetObject(hFont, sizeof itemFont, &itemFont) == 0)
        FontOf(itemFont);
    return &itemFont;
}

const LOGFONT* CUIShortcutBar::GetGroupHeaderFont(UINT hGroup) const
{
    // As with the item font, the buffer is shared by all calls; EditGroupHeader copies the result
    // before using it.
    static LOGFONT headerFont;
    if (FindInfo(hGroup) == nullptr)
        return nullptr;
    if (const GroupAppearance* p = AppearanceOf(hGroup, SCBGA_HEADERFONT))
        return &p->lfHeaderFont;
    FontOf(headerFont);
    return &headerFont;
}

// ---- sorting and finding ----------------------------------------------------------------------------------------

int CUIShortcutBar::CompareGroupTexts(CUIShortcutBar* pBar, UINT hGroup1, UINT hGroup2, LPARAM)
{
    // Case is ignored, and a group without text compares as an empty string, ahead of any text.
    return pBar->GetGroupText(hGroup1).CompareNoCase(pBar->GetGroupText(hGroup2));
}

BOOL CUIShortcutBar::SortGroups(PFNSCBCOMPARE pfnCompare, LPARAM lParamSort, int nDirection)
{
    const int nCount = GetGroupCount();
    // Too few groups, no direction or no comparison function leaves the order untouched and still
    // reports success.
    if (nCount < 2 || nDirection == 0 || pfnCompare == nullptr)
        return TRUE;
    // Neighbours trade positions until a full pass changes nothing. Texts B, C, A become B, A, C
    // in the first pass and A, B, C in the second; the third finds nothing to exchange and ends
    // the loop. The comparison must be consistent, or the loop may not end.
    bool bExchanged = true;
    while (bExchanged) {
        bExchanged = false;
        for (int i = 0; i + 1 < nCount; ++i) {
            const UINT h1 = FindGroupByOrder(i);
            const UINT h2 = FindGroupByOrder(i + 1);
            if (h1 == 0 || h2 == 0)
                continue;
            // A negative direction reverses the order. Equal groups give 0 and are not exchanged,
            // which keeps their relative order and lets the loop finish.
            if (nDirection * pfnCompare(this, h1, h2, lParamSort) > 0) {
                // Both positions are written together, before the next FindGroupByOrder, so no two
                // groups hold the same position when it looks them up.
                FindInfo(h1)->iOrder = i + 1;
                FindInfo(h2)->iOrder = i;
                bExchanged = true;
            }
        }
    }
    // The layout is computed once after all exchanges. The window test allows sorting a bar that
    // has no window yet.
    CalculateBoundRects();
    if (m_hWnd != nullptr)
        Invalidate();
    return TRUE;
}

// Lengths first, then the bytes: a long text never reads past a short one.
BOOL CUIShortcutBar::CompareGroupInfo(const ShortcutGroupInfo* pInfo1, const ShortcutGroupInfo* pInfo2) const
{
    if (!ValidateGroupInfo(pInfo1) || !ValidateGroupInfo(pInfo2))
        return FALSE;
    const UINT uMask = pInfo1->uMask;
    // The comparison is one-sided: the second structure must have every field the first one names,
    // and its extra fields are ignored. Text against text and image can match; the other way round
    // it fails.
    if ((uMask & pInfo2->uMask) != uMask)
        return FALSE;
    if (uMask & SCBGI_TEXT) {
        // A null text counts as length 0 whatever cchText says, so it equals an empty one.
        const int n1 = pInfo1->pszText != nullptr ? pInfo1->cchText : 0;
        const int n2 = pInfo2->pszText != nullptr ? pInfo2->cchText : 0;
        // The bytes must match exactly, so unlike in CompareGroupTexts a difference in case
        // counts. The test for a positive length keeps null pointers away from memcmp.
        if (n1 != n2 || (n1 > 0 && memcmp(pInfo1->pszText, pInfo2->pszText, static_cast<size_t>(n1)) != 0))
            return FALSE;
    }
    if ((uMask & SCBGI_IMAGE) && pInfo1->iImage != pInfo2->iImage)
        return FALSE;
    if ((uMask & SCBGI_EXPANDEDIMAGE) && pInfo1->iExpandedImage != pInfo2->iExpandedImage)
        return FALSE;
    if ((uMask & SCBGI_DATA) && pInfo1->lParam != pInfo2->lParam)
        return FALSE;
    if ((uMask & SCBGI_ORDER) && pInfo1->iOrder != pInfo2->iOrder)
        return FALSE;
    if ((uMask & SCBGI_VIEW) && pInfo1->iView != pInfo2->iView)
        return FALSE;
    if ((uMask & SCBGI_APPEARANCE) && pInfo1->pAppearance != pInfo2->pAppearance)
        return FALSE;
    if ((uMask & SCBGI_WINDOW) && pInfo1->hWnd != pInfo2->hWnd)
        return FALSE;
    return TRUE;
}
