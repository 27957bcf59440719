// The shortcut bar's groups: the group table, validation and copying of group records, insertion, deletion and
// changes of a whole group. The one-field accessors, sorting and finding are in UIShortcutBarFields.cpp; layout,
// painting and expansion in UIShortcutBarPaint.cpp.
#include "afx/afx.h"

#include "uikit/shortcutbar/UIShortcutBar.h"

#include "afx/ImageList.h"
#include "afx/ThreadState.h"
#include "uikit/shortcutbar/UISHBListCtrl.h"
#include "uikit/skins/ShortcutBarSkin.h"
#include "uikit/skins/SkinLookup.h"

#include <algorithm>
#include <cstring>

// Keeps the column of groups as a table of handle to record, where each record carries an order
// number that fixes its place in the column. Insertions and whole-group changes first pass
// validation and then go through one copying routine, which takes its own copy of the text and
// keeps the order numbers consistent. The owner window is asked by a synchronous notification
// before an insertion or deletion, and a nonzero reply refuses it. A group shows either a window
// supplied by the caller or a list that the bar creates and owns. After the table changes, the
// header rectangles are recalculated and the group windows are told by message.
IMPLEMENT_DYNCREATE(CUIShortcutBar, CWnd)

BEGIN_MESSAGE_MAP(CUIShortcutBar, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_SCB_LARGEICONS, &CUIShortcutBar::OnLargeIcons)
    ON_COMMAND(ID_SCB_SMALLICONS, &CUIShortcutBar::OnSmallIcons)
    ON_UPDATE_COMMAND_UI(ID_SCB_LARGEICONS, &CUIShortcutBar::OnUpdateLargeIcons)
    ON_UPDATE_COMMAND_UI(ID_SCB_SMALLICONS, &CUIShortcutBar::OnUpdateSmallIcons)
    ON_COMMAND(ID_SCB_ADDGROUP, &CUIShortcutBar::OnAddGroup)
    ON_COMMAND(ID_SCB_REMOVEGROUP, &CUIShortcutBar::OnRemoveGroup)
    ON_COMMAND(ID_SCB_RENAMEGROUP, &CUIShortcutBar::OnRenameGroup)
    ON_COMMAND(ID_SCB_REMOVEITEM, &CUIShortcutBar::OnRemoveItem)
    ON_COMMAND(ID_SCB_RENAMEITEM, &CUIShortcutBar::OnRenameItem)
    ON_MESSAGE(DDM_DRAGOVER, &CUIShortcutBar::OnDragOverMessage)
    ON_MESSAGE(DDM_DRAGLEAVE, &CUIShortcutBar::OnDragLeaveMessage)
    ON_MESSAGE(SCBM_DISPOSELISTS, &CUIShortcutBar::OnDisposeLists)
END_MESSAGE_MAP()

namespace {

// Milliseconds between ticks of the hot-header timer.
constexpr UINT kHotHeaderPeriod = 500;

} // namespace

// One entry of the group table. Copying is forbidden because info may own its text through a raw
// pointer, and two copies would free the same buffer twice.
struct CUIShortcutBar::GroupRecord {
    ShortcutGroupInfo info {};
    GroupRecord() = default;
    GroupRecord(const GroupRecord&) = delete;
    GroupRecord& operator=(const GroupRecord&) = delete;
    ~GroupRecord() { FreeText(); }
    // Frees the text only if the record allocated it, then clears pointer, length and ownership
    // together so that a second call does nothing.
    void FreeText()
    {
        if (info.bOwnsText)
            delete[] info.pszText;
        info.pszText = nullptr;
        info.cchText = 0;
        info.bOwnsText = FALSE;
    }
};

// Throws a resource exception when the font cannot be created, so no bar exists without it.
CUIShortcutBar::CUIShortcutBar()
{
    if (!m_font.CreateFont(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif"))
        AfxThrowResourceException();
}

// With a live window the groups go through DeleteGroup, so owner and group windows still hear of
// it. The owner can refuse, hence the clearing of the tables afterwards. Virtual calls made from
// here reach this class's versions, not those of a derived class.
CUIShortcutBar::~CUIShortcutBar()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DeleteAllGroups();
    m_groups.clear();
    // The records point into m_appearances without owning it, so they are cleared first.
    m_appearances.clear();
    // Lists still in the table belong to groups that DeleteGroup did not remove. DisposeList may
    // take the object out of an entry; clear() deletes whatever is left.
    for (auto& entry : m_lists)
        DisposeList(entry.second);
    m_lists.clear();
    delete m_pGroupDragImage;
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
    // Deleted after the window is destroyed, because messages sent during destruction can still
    // ask for a painter.
    delete m_pClassicSkin;
}

BOOL CUIShortcutBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID))
        return FALSE;
    // A failed initialisation destroys the window again, so FALSE leaves no half-built bar behind.
    if (Initialize())
        return TRUE;
    DestroyWindow();
    return FALSE;
}

BOOL CUIShortcutBar::Initialize()
{
    if (!CreateEditControl())
        return FALSE;
    EnableToolTips(TRUE);
    SetTimer(kHotHeaderTimer, kHotHeaderPeriod);
    // Registration comes last and its result does not count: the bar works without drag and drop.
    if (COleDropTarget* pTarget = GetDropTarget())
        pTarget->Register(this);
    return TRUE;
}

void CUIShortcutBar::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // Inside CreateEx the creation hook still names this object; Create initialises once the window exists.
    if (AfxGetThreadState().m_pWndCreating == this)
        return;
    // Reached when an existing window is attached to this object. There is no call to Create in
    // that case, so the default style and the initialisation are supplied here.
    m_dwBarStyle = SCBS_ATTACHEDDEFAULT;
    Initialize();
}

BOOL CUIShortcutBar::CreateEditControl() { return m_wndEdit.CreateHidden(this); }

// The owner may supply its own drop target by writing to the pointer whose address travels in
// lParam and replying nonzero. Both are required; otherwise the bar's own target is used. The
// address of a local variable is enough because the notification is sent, not posted.
COleDropTarget* CUIShortcutBar::GetDropTarget()
{
    COleDropTarget* pTarget = nullptr;
    if (SendNotify(SCBN_GETDROPTARGET, 0, -1, reinterpret_cast<LPARAM>(&pTarget)) != 0 && pTarget != nullptr)
        return pTarget;
    return &m_dropTarget;
}

CShortcutBarSkin* CUIShortcutBar::GetShortcutBarSkin()
{
    return LookupSkinPainter(&CSkin::GetShortcutBarSkin, m_pClassicSkin);
}

DWORD CUIShortcutBar::SetBarStyle(DWORD dwStyle)
{
    const DWORD dwOld = m_dwBarStyle;
    m_dwBarStyle = dwStyle;
    // Exclusive or leaves exactly the bits that differ: going from 0x5 to 0x6 sends 0x3. An
    // unchanged style gives 0, and then neither messages nor a repaint follow.
    const DWORD dwChanged = dwOld ^ dwStyle;
    if (dwChanged != 0 && m_hWnd != nullptr) {
        for (const auto& entry : m_groups)
            if (CWnd* pWnd = GetGroupWindow(entry.first))
                pWnd->SendMessage(SCBM_BARSTYLECHANGED, 0, static_cast<LPARAM>(dwChanged));
        Invalidate();
    }
    return dwOld;
}

CImageList* CUIShortcutBar::SetImageList(CImageList* pImageList)
{
    CImageList* pOld = m_pImageList;
    m_pImageList = pImageList;
    if (m_hWnd != nullptr)
        Invalidate();
    return pOld;
}

LRESULT CUIShortcutBar::SendNotify(UINT nCode, UINT hGroup, int nItem, LPARAM lParam)
{
    return NotifyOwner(this, nCode, hGroup, nItem, lParam);
}

// The reply is 0 when the sender or its owner has no window. InsertGroup and DeleteGroup read 0 as
// consent, so a bar without an owner is not blocked.
LRESULT CUIShortcutBar::NotifyOwner(CWnd* pSender, UINT nCode, UINT hGroup, int nItem, LPARAM lParam)
{
    if (pSender == nullptr || pSender->m_hWnd == nullptr)
        return 0;
    ShortcutBarNotifyBlock block {};
    block.hdr.hwndFrom = pSender->m_hWnd;
    block.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(pSender->m_hWnd));
    block.hdr.code = nCode;
    block.hGroup = hGroup;
    block.iItem = nItem;
    block.lParam = lParam;
    CWnd* pTarget = pSender->GetOwner();
    if (pTarget == nullptr || pTarget->m_hWnd == nullptr)
        return 0;
    return pTarget->SendMessage(WM_NOTIFY, block.hdr.idFrom, reinterpret_cast<LPARAM>(&block));
}

// The layer's tool tips ask for narrow text only (TTN_NEEDTEXTA).
void CUIShortcutBar::FillToolTipText(NMHDR* pHdr, const InfoTipBlock& block)
{
    if (pHdr == nullptr || pHdr->code != TTN_NEEDTEXTA)
        return;
    auto* pInfo = reinterpret_cast<NMTTDISPINFOA*>(pHdr);
    // Bounded on both sides: strnlen stops at the end of the block's array even without a
    // terminator, and one byte of the target is kept for the zero written below.
    const size_t n = std::min(strnlen(block.szText, sizeof block.szText), sizeof pInfo->szText - 1);
    memcpy(pInfo->szText, block.szText, n);
    pInfo->szText[n] = '\0';
    // A pointer from the parent wins over the copied array, which allows texts longer than szText.
    pInfo->lpszText = block.pszText != nullptr ? block.pszText : pInfo->szText;
    pInfo->hinst = block.hInstance;
}

// ---- colours ----------------------------------------------------------------------------------------------------

COLORREF CUIShortcutBar::ShiftColorChannels(COLORREF cr, int nAmount)
{
    // The sum is clamped as an int before the cast. 250 + 10 gives 255, where a bare cast to BYTE
    // would wrap to 4; a negative amount darkens and stops at 0.
    auto shift = [nAmount](int c) { return static_cast<BYTE>(std::clamp(c + nAmount, 0, 255)); };
    return RGB(shift(GetRValue(cr)), shift(GetGValue(cr)), shift(GetBValue(cr)));
}

COLORREF CUIShortcutBar::InvertColorChannels(COLORREF cr)
{
    // Each channel is mirrored: RGB(255, 128, 0) becomes RGB(0, 127, 255).
    return RGB(255 - GetRValue(cr), 255 - GetGValue(cr), 255 - GetBValue(cr));
}

// Compares the mean channel difference with the tolerance. (10, 20, 30) and (16, 20, 35) differ by
// 6 + 0 + 5 = 11, and 11 / 3 rounds down to 3, so they are similar from a tolerance of 3 upwards.
BOOL CUIShortcutBar::AreColorsSimilar(COLORREF cr1, COLORREF cr2, int nTolerance)
{
    const int sum = std::abs(GetRValue(cr1) - GetRValue(cr2)) + std::abs(GetGValue(cr1) - GetGValue(cr2))
        + std::abs(GetBValue(cr1) - GetBValue(cr2));
    return sum / 3 <= nTolerance;
}

// ---- the group table --------------------------------------------------------------------------------------------

CUIShortcutBar::GroupRecord* CUIShortcutBar::Find(UINT hGroup) const
{
    const auto it = m_groups.find(hGroup);
    return it == m_groups.end() ? nullptr : it->second.get();
}

ShortcutGroupInfo* CUIShortcutBar::FindInfo(UINT hGroup) const
{
    GroupRecord* pRecord = Find(hGroup);
    return pRecord == nullptr ? nullptr : &pRecord->info;
}

// The first handle is 1. Counting upwards keeps the handle of a deleted group from being given to
// the next one; a wrap to 0 is turned down by InsertGroup.
UINT CUIShortcutBar::NewGroupHandle() { return ++m_hLastGroup; }

// Returns 0 when no group has that place. Callers pass the result on as a handle, where 0 means
// none.
UINT CUIShortcutBar::FindGroupByOrder(int nOrder) const
{
    for (const auto& [hGroup, pRecord] : m_groups)
        if ((pRecord->info.uMask & SCBGI_ORDER) && pRecord->info.iOrder == nOrder)
            return hGroup;
    return 0;
}

// Adds nAmount to each order in nFrom..nTo, both ends included. A negative nTo means the last
// place, taken from the number of groups in the table now, so it matters whether a group is
// entered or erased before or after the call. With orders 0, 1, 2 the call (1, -1, 1) gives 0, 2,
// 3 and opens place 1.
void CUIShortcutBar::ShiftGroupOrders(int nFrom, int nTo, int nAmount)
{
    if (nTo < 0)
        nTo = GetGroupCount() - 1;
    for (const auto& entry : m_groups) {
        ShortcutGroupInfo& info = entry.second->info;
        if ((info.uMask & SCBGI_ORDER) && info.iOrder >= nFrom && info.iOrder <= nTo)
            info.iOrder += nAmount;
    }
}

// ---- validation and copying -------------------------------------------------------------------------------------

BOOL CUIShortcutBar::ValidImage(int nImage) const
{
    if (nImage < 0)
        return TRUE; // clears the field when copied
    // An index of 0 or more needs an image list to be set already, and must be below its image
    // count.
    return m_pImageList != nullptr && m_pImageList->GetSafeHandle() != nullptr
        && nImage < m_pImageList->GetImageCount();
}

// Checks only the fields whose bits are in uMask; the rest may hold anything. A bit outside
// SCBGI_ALL refuses the whole request.
BOOL CUIShortcutBar::ValidateFields(const ShortcutGroupInfo& info, UINT uMask) const
{
    if (uMask & ~SCBGI_ALL)
        return FALSE;
    if ((uMask & SCBGI_IMAGE) && !ValidImage(info.iImage))
        return FALSE;
    if ((uMask & SCBGI_EXPANDEDIMAGE) && !ValidImage(info.iExpandedImage))
        return FALSE;
    // The special places are accepted as well as existing positions: with three groups 0 to 2 pass
    // and 3 is refused. A new group is not counted yet, so appending is asked for with SCBGO_LAST
    // or by leaving the order bit out.
    if ((uMask & SCBGI_ORDER) && !(info.iOrder >= SCBGO_SORTED && info.iOrder < GetGroupCount()))
        return FALSE;
    // The cast turns negative views into large numbers, so a single comparison admits just 0 to 3.
    if ((uMask & SCBGI_VIEW) && static_cast<UINT>(info.iView) >= 4)
        return FALSE;
    // A null window is valid and means the bar's own list. Any other must exist and already be a
    // direct child of this bar.
    if ((uMask & SCBGI_WINDOW) && info.hWnd != nullptr) {
        if (!::IsWindow(info.hWnd) || !(::GetWindowLong(info.hWnd, GWL_STYLE) & WS_CHILD)
            || ::GetParent(info.hWnd) != m_hWnd)
            return FALSE;
    }
    return TRUE;
}

BOOL CUIShortcutBar::ValidateGroupInfo(const ShortcutGroupInfo* pInfo) const
{
    return pInfo != nullptr && ValidateFields(*pInfo, pInfo->uMask);
}

// The bar owns the record and the group holds a plain pointer. Each record is allocated
// separately, so growth of the vector does not move it.
GroupAppearance* CUIShortcutBar::AllocateAppearance()
{
    m_appearances.push_back(std::make_unique<GroupAppearance>());
    return m_appearances.back().get();
}

void CUIShortcutBar::CopyAppearance(GroupAppearance& target, const GroupAppearance& source, UINT nOptions)
{
    // The options choose whose mask selects the fields: the source's when emptying first or with
    // kCopySourceMask, otherwise the target's, which refreshes only the fields it already has.
    const UINT uMask = (nOptions & (kCopyEmptyFirst | kCopySourceMask)) ? source.uMask : target.uMask;
    if (nOptions & kCopyEmptyFirst)
        target = GroupAppearance {};
    auto copy = [&](UINT bit, auto GroupAppearance::*field) {
        if (uMask & bit)
            target.*field = source.*field;
    };
    copy(SCBGA_BKCOLOR, &GroupAppearance::crBkColor);
    copy(SCBGA_TEXTCOLOR, &GroupAppearance::crTextColor);
    copy(SCBGA_HEADERBKCOLOR, &GroupAppearance::crHeaderBkColor);
    copy(SCBGA_HEADERTEXTCOLOR, &GroupAppearance::crHeaderTextColor);
    copy(SCBGA_HEADERFORMAT, &GroupAppearance::uHeaderFormat);
    copy(SCBGA_ITEMFONT, &GroupAppearance::lfItemFont);
    copy(SCBGA_HEADERFONT, &GroupAppearance::lfHeaderFont);
    copy(SCBGA_HEADERHEIGHT, &GroupAppearance::nHeaderHeight);
    // LOGFONT's face name is a fixed array; ending it here protects later string reads from a
    // source that filled it completely.
    if (uMask & SCBGA_ITEMFONT)
        target.lfItemFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    if (uMask & SCBGA_HEADERFONT)
        target.lfHeaderFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    target.uMask |= uMask;
}

// An existing group moved to the first, last or sorted place: it leaves its position, the others close up.
void CUIShortcutBar::MoveGroupToSpecialOrder(ShortcutGroupInfo& target, int nOrder)
{
    const int nLast = GetGroupCount() - 1;
    if (target.uMask & SCBGI_ORDER)
        ShiftGroupOrders(target.iOrder + 1, -1, -1);
    target.iOrder = -100; // out of the way while the others move
    if (nOrder == SCBGO_FIRST) {
        ShiftGroupOrders(0, -1, 1);
        target.iOrder = 0;
    } else {
        target.iOrder = nLast;
    }
    target.uMask |= SCBGI_ORDER;
}

// Every selected field is validated before any is copied, so a refused request leaves the target as it was.
BOOL CUIShortcutBar::CopyGroupInfo(ShortcutGroupInfo& target, const ShortcutGroupInfo& source, UINT nOptions)
{
    const UINT uMask = (nOptions & (kCopyEmptyFirst | kCopySourceMask)) ? source.uMask : target.uMask;
    if (!ValidateFields(source, uMask))
        return FALSE;
    const bool bNew = (nOptions & kCopyNewGroup) != 0;
    // Stays null for the record InsertGroup is building, since that is not in the table yet. Steps
    // that move other groups depend on this pointer.
    GroupRecord* pOwner = nullptr;
    for (const auto& entry : m_groups)
        if (&entry.second->info == &target)
            pOwner = entry.second.get();
    if (nOptions & kCopyEmptyFirst) {
        const int nOldOrder = target.iOrder;
        const bool bHadOrder = (target.uMask & SCBGI_ORDER) != 0;
        // The text is released before the structure is overwritten, as the assignment would lose
        // the only pointer to it.
        if (target.bOwnsText)
            delete[] target.pszText;
        target = ShortcutGroupInfo {};
        // A group keeps its place in the column whatever it is replaced with.
        if (!bNew && bHadOrder) {
            target.iOrder = nOldOrder;
            target.uMask |= SCBGI_ORDER;
        }
    }
    if (uMask & SCBGI_TEXT) {
        if (target.bOwnsText)
            delete[] target.pszText;
        target.pszText = nullptr;
        target.cchText = 0;
        target.bOwnsText = FALSE;
        if (source.pszText != nullptr && source.cchText > 0) {
            const size_t n = strnlen(source.pszText, static_cast<size_t>(source.cchText));
            target.pszText = new char[static_cast<size_t>(source.cchText)];
            memset(target.pszText, 0, static_cast<size_t>(source.cchText));
            memcpy(target.pszText, source.pszText, n);
            // cchText changes meaning here: in the source it is the size of the buffer, in the
            // record the length of the text without its terminator.
            target.cchText = static_cast<int>(n);
            target.bOwnsText = TRUE;
        }
        target.uMask |= SCBGI_TEXT;
    }
    // A negative value stores -1 and clears the mask bit, so the field then counts as not set.
    auto copyImage = [&target](UINT uBit, int& field, int value) {
        field = value < 0 ? -1 : value;
        target.uMask = value < 0 ? target.uMask & ~uBit : target.uMask | uBit;
    };
    if (uMask & SCBGI_IMAGE)
        copyImage(SCBGI_IMAGE, target.iImage, source.iImage);
    if (uMask & SCBGI_EXPANDEDIMAGE)
        copyImage(SCBGI_EXPANDEDIMAGE, target.iExpandedImage, source.iExpandedImage);
    if (uMask & SCBGI_DATA) {
        target.lParam = source.lParam;
        target.uMask |= SCBGI_DATA;
    }
    if (uMask & SCBGI_ORDER) {
        if (bNew) {
            // The requested order is stored as it is, special values included; InsertGroup turns
            // it into a real place.
            target.iOrder = source.iOrder;
            target.uMask |= SCBGI_ORDER;
        } else if (source.iOrder < 0) {
            if (pOwner != nullptr)
                MoveGroupToSpecialOrder(target, source.iOrder);
        } else if (!(target.uMask & SCBGI_ORDER) || target.iOrder != source.iOrder) {
            // A move to a given position is a swap, not a shift. With A, B, C at 0, 1, 2, moving A
            // to 2 puts C at 0 and leaves B alone, so the orders stay free of duplicates and gaps.
            if (const UINT hOther = FindGroupByOrder(source.iOrder); hOther != 0 && (target.uMask & SCBGI_ORDER))
                FindInfo(hOther)->iOrder = target.iOrder;
            target.iOrder = source.iOrder;
            target.uMask |= SCBGI_ORDER;
        }
    }
    if (uMask & SCBGI_VIEW) {
        target.iView = source.iView;
        target.uMask |= SCBGI_VIEW;
    }
    if (uMask & SCBGI_WINDOW) {
        target.hWnd = source.hWnd;
        // Clearing the bit with a null window hands the group back to the bar's own list.
        target.uMask = source.hWnd != nullptr ? target.uMask | SCBGI_WINDOW : target.uMask & ~SCBGI_WINDOW;
    }
    if (uMask & SCBGI_APPEARANCE) {
        if (source.pAppearance != nullptr) {
            if (target.pAppearance == nullptr)
                target.pAppearance = AllocateAppearance();
            // When both sides already share one record there is nothing to copy, and emptying the
            // target first would wipe the source too.
            if (target.pAppearance != source.pAppearance)
                CopyAppearance(*target.pAppearance, *source.pAppearance, nOptions);
            target.uMask |= SCBGI_APPEARANCE;
        } else {
            // Only the link is dropped; the record stays in m_appearances.
            target.pAppearance = nullptr;
            target.uMask &= ~SCBGI_APPEARANCE;
        }
    }
    // Sorting waits until the end because it compares the group texts, which this same request may
    // have changed.
    if ((uMask & SCBGI_ORDER) && !bNew && source.iOrder == SCBGO_SORTED && pOwner != nullptr)
        SortGroups(&CUIShortcutBar::CompareGroupTexts, 0, 1);
    return TRUE;
}

// ---- insertion and deletion -------------------------------------------------------------------------------------

UINT CUIShortcutBar::InsertGroup(const ShortcutGroupInfo* pInfo)
{
    if (pInfo == nullptr)
        return 0;
    // The owner is asked first, so validation sees the fields and the group count as they are
    // after its handler has run.
    if (SendNotify(SCBN_INSERTGROUP, 0, -1, reinterpret_cast<LPARAM>(pInfo)) != 0 || !ValidateGroupInfo(pInfo))
        return 0;
    const UINT hGroup = NewGroupHandle();
    if (hGroup == 0)
        return 0;
    auto pRecord = std::make_unique<GroupRecord>();
    if (!CopyGroupInfo(pRecord->info, *pInfo, kCopyEmptyFirst | kCopyNewGroup))
        return 0;
    ShortcutGroupInfo& info = pRecord->info;
    const int nCount = GetGroupCount();
    bool bSort = false;
    if (!(info.uMask & SCBGI_ORDER) || info.iOrder == SCBGO_LAST) {
        info.iOrder = nCount;
    } else if (info.iOrder == SCBGO_SORTED) {
        info.iOrder = nCount;
        bSort = true;
    } else if (info.iOrder == SCBGO_FIRST) {
        // The new record is not in the table yet, so the shift moves the existing groups only and
        // leaves the chosen place free.
        ShiftGroupOrders(0, -1, 1);
        info.iOrder = 0;
    } else {
        ShiftGroupOrders(info.iOrder, -1, 1);
    }
    info.uMask |= SCBGI_ORDER;
    const HWND hWndGroup = (info.uMask & SCBGI_WINDOW) ? info.hWnd : nullptr;
    // Entered before sorting and before the list is made, because both look the group up in the
    // table.
    m_groups[hGroup] = std::move(pRecord);
    if (bSort)
        SortGroups(&CUIShortcutBar::CompareGroupTexts, 0, 1);
    // A window supplied by the caller only has to learn its group handle; no list is created for
    // it.
    if (hWndGroup != nullptr) {
        ::SendMessage(hWndGroup, SCBM_SETGROUP, 0, static_cast<LPARAM>(hGroup));
        CalculateBoundRects();
        return hGroup;
    }
    if (!EnsureGroupList(hGroup)) {
        // The group is already in the table at this point, so it is taken out through the normal
        // deletion, which also closes the gap in the orders.
        DeleteGroup(hGroup);
        return 0;
    }
    CalculateBoundRects();
    return hGroup;
}

// The bar's own list for a group: allocated, entered in the list table and created; removed again on failure.
BOOL CUIShortcutBar::EnsureGroupList(UINT hGroup)
{
    if (m_lists.count(hGroup) != 0)
        return TRUE;
    CUISHBListCtrl* pList = NewGroupListCtrl();
    if (pList == nullptr)
        return FALSE;
    // Entered before creation because CreateGroupListCtrl takes the object from this table.
    m_lists[hGroup].reset(pList);
    if (CreateGroupListCtrl(hGroup))
        return TRUE;
    m_lists.erase(hGroup);
    return FALSE;
}

// A derived class can return its own list type, allocated with new since the table deletes it. A
// null result makes EnsureGroupList fail.
CUISHBListCtrl* CUIShortcutBar::NewGroupListCtrl() { return new CUISHBListCtrl; }

BOOL CUIShortcutBar::CreateGroupListCtrl(UINT hGroup)
{
    const auto it = m_lists.find(hGroup);
    if (Find(hGroup) == nullptr || it == m_lists.end() || m_hWnd == nullptr)
        return FALSE;
    CUISHBListCtrl* pList = it->second.get();
    // An object that already has a window loses it first, so the call can also rebuild a list.
    if (pList->m_hWnd != nullptr)
        pList->DestroyWindow();
    // Created empty and without WS_VISIBLE, so it does not appear until the group is shown.
    // LVS_SHAREIMAGELISTS keeps the control from destroying its image lists when it goes. The
    // group handle doubles as the child window's control ID.
    if (!pList->Create(WS_CHILD | LVS_SINGLESEL | LVS_SHAREIMAGELISTS | LVS_NOSCROLL, CRect(0, 0, 0, 0), this,
            hGroup))
        return FALSE;
    pList->SendMessage(SCBM_SETGROUP, 0, static_cast<LPARAM>(hGroup));
    return TRUE;
}

BOOL CUIShortcutBar::DeleteGroup(UINT hGroup)
{
    if (SendNotify(SCBN_DELETEGROUP, hGroup, -1, 0) != 0)
        return FALSE;
    // Looked up only after the owner has replied, since its handler may have deleted this very
    // group.
    GroupRecord* pRecord = Find(hGroup);
    if (pRecord == nullptr)
        return FALSE;
    const int nOrder = pRecord->info.iOrder;
    // Must run before the erase, while the count still includes this group. With four groups and
    // place 1 deleted, it moves 2 and 3; after the erase the range would end at 2 and the group at
    // 3 would be missed.
    ShiftGroupOrders(nOrder + 1, -1, -1);
    // A caller's window is hidden and told, not destroyed. The lookup needs the record, so this
    // too comes before the erase.
    if (CWnd* pWnd = GetGroupWindow(hGroup)) {
        pWnd->ShowWindow(SW_HIDE);
        pWnd->SendMessage(SCBM_GROUPREMOVED);
    }
    m_groups.erase(hGroup);
    m_headers.erase(hGroup);
    if (hGroup == m_hExpandedGroup) {
        m_hExpandedGroup = 0;
        if (!m_groups.empty()) {
            // After the shift the group that followed the deleted one has its number, so that one
            // is expanded. If the last group went, the place is empty and the first group is taken
            // instead.
            UINT hNext = FindGroupByOrder(nOrder);
            if (hNext == 0)
                hNext = FindGroupByOrder(0);
            ExpandGroup(hNext);
        } else {
            CalculateBoundRects();
            if (m_hWnd != nullptr)
                Invalidate();
        }
    } else {
        CalculateBoundRects();
        ShowGroupWindow(m_hExpandedGroup, FALSE);
        if (m_hWnd != nullptr)
            Invalidate();
    }
    // These members hold plain handles; resetting those that name the deleted group keeps painting
    // and mouse handling from referring to it.
    for (UINT* pState : { &m_hDropTargetGroup, &m_hRenamedGroup, &m_hContextGroup, &m_hDraggedGroup,
             &m_hPressedGroup, &m_hHotHeader })
        if (*pState == hGroup)
            *pState = 0;
    const auto it = m_lists.find(hGroup);
    if (it != m_lists.end()) {
        // DisposeList may leave the entry empty or still owning the object. The erase handles both
        // and deletes the object at once in the second case.
        DisposeList(it->second);
        m_lists.erase(it);
    }
    return TRUE;
}

// The list of a deleted group may be inside one of its own handlers (a notification's answer deleted the group):
// its window goes now, the object once the handlers are done. A list whose own drag loop runs deletes itself after
// the loop; any other waits for SCBM_DISPOSELISTS. Without a bar window (the bar's end) only a dragging list is
// left to itself.
void CUIShortcutBar::DisposeList(std::unique_ptr<CUISHBListCtrl>& pList)
{
    if (pList == nullptr)
        return;
    if (pList->m_bDragStarted) {
        // Ownership passes to the list itself: release() keeps the table's erase from deleting an
        // object whose drag loop is still on the stack.
        pList->m_bDeleteAfterDrag = TRUE;
        CUISHBListCtrl* pDragging = pList.release();
        if (pDragging->m_hWnd != nullptr)
            pDragging->DestroyWindow();
        return;
    }
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd))
        return;
    if (pList->m_hWnd != nullptr)
        pList->DestroyWindow();
    m_disposedLists.push_back(std::move(pList));
    // Posted, not sent, so it is handled once control returns to a message loop.
    PostMessage(SCBM_DISPOSELISTS);
}

LRESULT CUIShortcutBar::OnDisposeLists(WPARAM, LPARAM)
{
    // Deletes everything waiting. Several messages may be queued for one batch, and the later ones
    // then find nothing to do.
    m_disposedLists.clear();
    return 0;
}

BOOL CUIShortcutBar::DeleteAllGroups()
{
    // The handles are collected first because DeleteGroup erases from m_groups and would
    // invalidate an iterator over it. A group whose deletion is refused stays, and the loop goes
    // on with the rest.
    std::vector<UINT> handles;
    for (const auto& entry : m_groups)
        handles.push_back(entry.first);
    BOOL bAll = TRUE;
    for (const UINT hGroup : handles)
        if (!DeleteGroup(hGroup))
            bAll = FALSE;
    return bAll;
}

// ---- changing a group -------------------------------------------------------------------------------------------

BOOL CUIShortcutBar::SetGroupInfo(UINT hGroup, const ShortcutGroupInfo* pInfo, BOOL bReplace)
{
    ShortcutGroupInfo* pTarget = FindInfo(hGroup);
    if (pTarget == nullptr || pInfo == nullptr)
        return FALSE;
    const UINT uMask = pInfo->uMask;
    if (!CopyGroupInfo(*pTarget, *pInfo, kCopySourceMask | (bReplace ? kCopyEmptyFirst : 0)))
        return FALSE;
    // Order and appearance can move headers, so the whole layout is recalculated. Text and images
    // affect just the group's own header, and that rectangle alone is repainted.
    if (uMask & (SCBGI_ORDER | SCBGI_APPEARANCE)) {
        CalculateBoundRects();
        ShowGroupWindow(m_hExpandedGroup, FALSE);
        if (m_hWnd != nullptr)
            Invalidate();
    } else if ((uMask & (SCBGI_TEXT | SCBGI_IMAGE | SCBGI_EXPANDEDIMAGE)) && m_hWnd != nullptr) {
        CRect rect;
        if (GetHeaderRect(hGroup, &rect))
            InvalidateRect(rect);
    }
    if (uMask & SCBGI_WINDOW) {
        // A new window is told its group; a removed one is replaced by the bar's own list, created
        // now if the group had none.
        if (pTarget->hWnd != nullptr) {
            ::SendMessage(pTarget->hWnd, SCBM_SETGROUP, 0, static_cast<LPARAM>(hGroup));
        } else if (!EnsureGroupList(hGroup)) {
            return FALSE;
        }
        if (hGroup == m_hExpandedGroup)
            ShowGroupWindow(hGroup, TRUE);
    }
    // Fetched again here because the group's window may just have changed; it receives the mask of
    // the requested fields.
    if (CWnd* pWnd = GetGroupWindow(hGroup))
        pWnd->SendMessage(SCBM_GROUPINFOCHANGED, 0, static_cast<LPARAM>(uMask));
    return TRUE;
}

// The group records are known here only: the search over them stays beside them.
UINT CUIShortcutBar::FindGroup(const ShortcutGroupInfo* pInfo) const
{
    for (const auto& [hGroup, pRecord] : m_groups)
        if (CompareGroupInfo(pInfo, &pRecord->info))
            return hGroup;
    return 0;
}
