// CUIShortcutBar: a child window stacking a column of group headers, one group expanded at a time with its item
// list below its header. It paints through the current skin's shortcut-bar painter and tells its owner (or parent)
// of every step by WM_NOTIFY with a ShortcutBarNotifyBlock.
#pragma once

#include "afx/GdiObject.h"
#include "afx/Geometry.h"
#include "afx/String.h"
#include "afx/Wnd.h"
#include "uikit/shortcutbar/ShortcutBarDefs.h"
#include "uikit/shortcutbar/UISHBInPlaceEdit.h"
#include "uikit/toolbars/DragDropTarget.h"

#include <map>
#include <memory>
#include <vector>

class CCmdUI;
class CImageList;
class CShortcutBarSkin;
class CShortcutBarSkinClassic;
class CUISHBListCtrl;

// Orders two groups for SortGroups: negative, zero or positive as strcmp.
typedef int (*PFNSCBCOMPARE)(CUIShortcutBar* pBar, UINT hGroup1, UINT hGroup2, LPARAM lParamSort);

class CUIShortcutBar : public CWnd {
    DECLARE_DYNCREATE(CUIShortcutBar)
public:
    CUIShortcutBar();
    ~CUIShortcutBar() override;

    using CWnd::Create;
    // Creates the bar window (WS_CHILD is added) and initialises it.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The in-place edit, tool tips, the hot-header timer and the drop target. FALSE when the edit cannot be made.
    BOOL Initialize();

    // ---- bar style and header images ----
    DWORD GetBarStyle() const { return m_dwBarStyle; }
    // Every group window hears which bits changed (SCBM_BARSTYLECHANGED). Returns the old style.
    DWORD SetBarStyle(DWORD dwStyle);
    CImageList* GetImageList() const { return m_pImageList; }
    // Not owned; null shows no header images. Returns the old list.
    CImageList* SetImageList(CImageList* pImageList);

    // ---- groups ----
    // The new group's handle, 0 when refused or invalid. The new group is neither expanded nor shown.
    UINT InsertGroup(const ShortcutGroupInfo* pInfo);
    BOOL DeleteGroup(UINT hGroup);
    // TRUE only when every group went.
    BOOL DeleteAllGroups();
    // 0 collapses. Returns the group expanded before.
    UINT ExpandGroup(UINT hGroup);
    UINT GetExpandedGroup() const { return m_hExpandedGroup; }
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    // Copies the fields named by pInfo's mask; with bReplace the group keeps only those. A request that fails
    // validation changes nothing.
    BOOL SetGroupInfo(UINT hGroup, const ShortcutGroupInfo* pInfo, BOOL bReplace = FALSE);
    // Fills the fields named by pInfo's mask; the text points into the bar's record (valid until the next change).
    BOOL GetGroupInfo(UINT hGroup, ShortcutGroupInfo* pInfo) const;
    UINT FindGroup(const ShortcutGroupInfo* pInfo) const;
    UINT FindGroupByOrder(int nOrder) const;
    BOOL SortGroups(PFNSCBCOMPARE pfnCompare, LPARAM lParamSort, int nDirection);
    static int CompareGroupTexts(CUIShortcutBar* pBar, UINT hGroup1, UINT hGroup2, LPARAM lParamSort);
    BOOL ValidateGroupInfo(const ShortcutGroupInfo* pInfo) const;

    // ---- one field of a group (results for an unknown group: empty, FALSE, -1 or null) ----
    CString GetGroupText(UINT hGroup) const;
    BOOL SetGroupText(UINT hGroup, LPCSTR lpszText);
    int GetGroupImage(UINT hGroup) const;
    BOOL SetGroupImage(UINT hGroup, int nImage);
    int GetGroupExpandedImage(UINT hGroup) const;
    BOOL SetGroupExpandedImage(UINT hGroup, int nImage);
    LPARAM GetGroupData(UINT hGroup) const;
    BOOL SetGroupData(UINT hGroup, LPARAM lParam);
    int GetGroupOrder(UINT hGroup) const;
    BOOL SetGroupOrder(UINT hGroup, int nOrder);
    int GetGroupView(UINT hGroup) const;
    // Group 0: every group, stopping at the first failure.
    BOOL SetGroupView(UINT hGroup, int nView);
    BOOL SetGroupAppearance(UINT hGroup, const GroupAppearance* pAppearance);
    // The group's window: the caller's, else the bar's list, else null.
    CWnd* GetGroupWindow(UINT hGroup) const;
    CUISHBListCtrl* GetGroupListCtrl(UINT hGroup) const;
    COLORREF GetGroupBkColor(UINT hGroup);
    BOOL HasGroupBkColor(UINT hGroup) const;
    BOOL SetGroupBkColor(UINT hGroup, COLORREF cr);
    COLORREF GetGroupTextColor(UINT hGroup);
    BOOL SetGroupTextColor(UINT hGroup, COLORREF cr);
    COLORREF GetGroupHeaderBkColor(UINT hGroup) const;
    COLORREF GetGroupHeaderTextColor(UINT hGroup) const;
    UINT GetGroupHeaderFormat(UINT hGroup) const;
    int GetGroupHeaderHeight(UINT hGroup) const;
    // Either the appearance record's LOGFONT or one process-wide buffer per kind that the next call overwrites:
    // callers copy the LOGFONT at once.
    const LOGFONT* GetGroupItemFont(UINT hGroup) const;
    const LOGFONT* GetGroupHeaderFont(UINT hGroup) const;
    // The header font as drawn: with SCBS_BOLDEXPANDED the expanded group's is 300 heavier (at most 1000).
    LOGFONT GetHeaderDrawFont(UINT hGroup) const;

    // ---- places ----
    // The group at a client point and where: SCBHT_CHILD (the expanded group's child area), SCBHT_HEADER, or
    // SCBHT_NOWHERE with group 0.
    UINT HitTest(CPoint point, int* pPlace) const;
    BOOL GetHeaderRect(UINT hGroup, CRect* pRect) const;
    CRect GetChildArea() const { return m_rectChild; }
    CSize GetScrollButtonSize() const { return m_sizeScrollButton; }
    UINT GetScrollPeriod() const { return m_nScrollPeriod; }
    UINT GetHoverScrollPeriod() const { return m_nHoverScrollPeriod; }
    // The group whose header is being renamed (0 none).
    UINT GetRenamedGroup() const { return m_hRenamedGroup; }
    // Starts renaming the group's header in place: the edit, or null without SCBS_EDITGROUPS, when the parent
    // refuses or when the header is not wholly visible. A rename still running is finished as accepted first.
    CUISHBInPlaceEdit* EditGroupHeader(UINT hGroup);
    CUISHBInPlaceEdit* GetEditControl() { return &m_wndEdit; }

    // The current skin's shortcut-bar painter, else the bar's own Classic painter (null when it cannot be made).
    CShortcutBarSkin* GetShortcutBarSkin();

    // WM_NOTIFY with a zeroed block naming the bar, to its owner or else its parent; the reply.
    LRESULT SendNotify(UINT nCode, UINT hGroup, int nItem, LPARAM lParam);
    // The same from any window of the bar's family (a list standing alone names itself).
    static LRESULT NotifyOwner(CWnd* pSender, UINT nCode, UINT hGroup, int nItem, LPARAM lParam);
    // Fills a tool tip's text request (TTN_NEEDTEXTA or TTN_NEEDTEXTW) from the parent's InfoTipBlock.
    static void FillToolTipText(NMHDR* pHdr, const InfoTipBlock& block);

    static COLORREF ShiftColorChannels(COLORREF cr, int nAmount);
    static COLORREF InvertColorChannels(COLORREF cr);
    static BOOL AreColorsSimilar(COLORREF cr1, COLORREF cr2, int nTolerance);

    virtual CImageList* CreateGroupDragImage(UINT hGroup);
    virtual void DrawHeader(DRAWITEMSTRUCT* pDIS);
    virtual void FillBackground(CDC* pDC);
    virtual BOOL CreateEditControl();
    virtual BOOL CreateGroupListCtrl(UINT hGroup);
    virtual CUISHBListCtrl* NewGroupListCtrl();
    virtual void CalculateBoundRects();
    virtual UINT NewGroupHandle();
    virtual BOOL CompareGroupInfo(const ShortcutGroupInfo* pInfo1, const ShortcutGroupInfo* pInfo2) const;
    virtual COleDropTarget* GetDropTarget();

    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Dragged data over the bar (outside a group window): a header it rests on expands after a quarter of the
    // hover delay. 0 with SCBS_NODROP.
    LRESULT OnDragOverMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnDragLeaveMessage(WPARAM wParam, LPARAM lParam);

protected:
    void PreSubclassWindow() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnLargeIcons();
    afx_msg void OnSmallIcons();
    afx_msg void OnUpdateLargeIcons(CCmdUI* pCmdUI);
    afx_msg void OnUpdateSmallIcons(CCmdUI* pCmdUI);
    afx_msg void OnAddGroup();
    afx_msg void OnRemoveGroup();
    afx_msg void OnRenameGroup();
    afx_msg void OnRemoveItem();
    afx_msg void OnRenameItem();
    BOOL OnToolTipText(NMHDR* pHdr, LRESULT* pResult);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()

    void SetHotHeader(UINT hGroup);
    void SetDropTargetGroup(UINT hGroup);
    void RepaintHeader(UINT hGroup);
    UINT HeaderAt(CPoint point) const;
    void ForgetReleasedPress();
    // Arms the hover-expand timer for a group the cursor rests on (0 stops it).
    void StartHoverExpand(UINT hGroup, UINT nDelay);
    void BeginHeaderDrag(CPoint point);
    void TrackHeaderDrag(CPoint point);
    void EndHeaderDrag();
    void SetExpandedView(int nView);
    CUISHBListCtrl* CommandItem(int& nItem) const;

    void ShowGroupWindow(UINT hGroup, BOOL bRepaint);
    void HideGroupWindow(UINT hGroup);
    void OffsetHeaders(int nFromTop, int dy);
    void ShiftGroupOrders(int nFrom, int nTo, int nAmount);

    // Header state read by DrawHeader (the mouse handling sets it).
    UINT m_hDropTargetGroup = 0;
    UINT m_hExpandedGroup = 0;
    UINT m_hRenamedGroup = 0;
    UINT m_hContextGroup = 0;
    UINT m_hDraggedGroup = 0;
    UINT m_hPressedGroup = 0;
    UINT m_hHotHeader = 0;
    BOOL m_bDrawingDragImage = FALSE;
    UINT_PTR m_nHoverExpandTimer = 0;
    UINT m_hHoverGroup = 0;
    UINT m_hDragCandidate = 0;   // the header pressed with a drag possible
    DWORD m_dwDragPressTime = 0;      // when that header was pressed
    CPoint m_ptDragHotSpot;
    CUISHBInPlaceEdit m_wndEdit;

private:
    // The bar's timers: the header the cursor rests on expands; the hot header follows the cursor.
    static constexpr UINT_PTR kHoverExpandTimer = 3;
    static constexpr UINT_PTR kHotHeaderTimer = 4;
    // CopyGroupInfo's and CopyAppearance's options.
    static constexpr UINT kCopyEmptyFirst = 1;
    static constexpr UINT kCopyNewGroup = 2;
    static constexpr UINT kCopySourceMask = 4;

    struct GroupRecord;
    GroupRecord* Find(UINT hGroup) const;
    ShortcutGroupInfo* FindInfo(UINT hGroup) const;
    BOOL ValidImage(int nImage) const;
    BOOL ValidateFields(const ShortcutGroupInfo& info, UINT uMask) const;
    BOOL CopyGroupInfo(ShortcutGroupInfo& target, const ShortcutGroupInfo& source, UINT nOptions);
    void CopyAppearance(GroupAppearance& target, const GroupAppearance& source, UINT nOptions);
    GroupAppearance* AllocateAppearance();
    void MoveGroupToSpecialOrder(ShortcutGroupInfo& target, int nOrder);
    const GroupAppearance* AppearanceOf(UINT hGroup, UINT uBit) const;
    BOOL SetAppearanceFields(UINT hGroup, const GroupAppearance& fields);
    BOOL SetOneField(UINT hGroup, ShortcutGroupInfo info);
    BOOL SetFieldOfEveryGroup(const ShortcutGroupInfo& info);
    template <class T> BOOL SetField(UINT hGroup, UINT uBit, T ShortcutGroupInfo::*pField, T value)
    {
        ShortcutGroupInfo info {};
        info.uMask = uBit;
        info.*pField = value;
        return SetOneField(hGroup, info);
    }
    template <class T> T GetField(UINT hGroup, UINT uBit, T ShortcutGroupInfo::*pField, T none) const
    {
        const ShortcutGroupInfo* pInfo = FindInfo(hGroup);
        return pInfo != nullptr && (pInfo->uMask & uBit) ? pInfo->*pField : none;
    }
    BOOL EnsureGroupList(UINT hGroup);
    void DisposeList(std::unique_ptr<CUISHBListCtrl>& pList);
    LRESULT OnDisposeLists(WPARAM wParam, LPARAM lParam);
    void SlideHeaders(UINT hPrevious, UINT hGroup);
    void PaintHeader(CDC* pDC, UINT hGroup, const CRect& rect);
    void DrawDropMarker(CDC* pDC, const CRect& rect, COLORREF crFace, BOOL bUp);
    void FontOf(LOGFONT& lf) const;

    DWORD m_dwBarStyle = 0;
    CImageList* m_pImageList = nullptr;
    std::map<UINT, std::unique_ptr<GroupRecord>> m_groups;
    std::vector<std::unique_ptr<GroupAppearance>> m_appearances;
    std::map<UINT, std::unique_ptr<CUISHBListCtrl>> m_lists;
    std::vector<std::unique_ptr<CUISHBListCtrl>> m_disposedLists; // windows gone, objects deleted on SCBM_DISPOSELISTS
    std::map<UINT, CRect> m_headers;
    CRect m_rectChild;
    int m_nHeaderGap = 0;
    CRect m_rectChildMargins { 5, 5, 5, 5 };
    CSize m_sizeScrollButton { 16, 16 };
    UINT m_nScrollPeriod = 200;
    UINT m_nHoverScrollPeriod = 400;
    UINT m_nHoverExpandDelay = 800;
    CDragDropTarget m_dropTarget;
    UINT m_hLastGroup = 0;
    CFont m_font;
    CImageList* m_pGroupDragImage = nullptr;
    CShortcutBarSkinClassic* m_pClassicSkin = nullptr;
};
