// CUISHBListCtrl: the item list a shortcut bar shows for one of its groups, a column of icons with their labels in
// large- or small-icon view. The native list view only stores the items; this class lays out, paints, hit-tests
// and scrolls them itself (one item a step, through two buttons at its right edge). It can also stand alone,
// outside a bar, taking its options from its own window styles.
#pragma once

#include "afx/Geometry.h"
#include "afx/ImageList.h"
#include "afx/ListCtrl.h"
#include "uikit/shortcutbar/ShortcutBarDefs.h"
#include "uikit/shortcutbar/UISHBInPlaceEdit.h"
#include "uikit/toolbars/DragDropTarget.h"

#include <string>
#include <vector>

class CUIShortcutBar;

// The bytes a dragged item carries under ClipboardFormat(): its text (zero-terminated), its item data (32 bits),
// the number of picture records (0 to 2), each record (kind 0, which list: 0 normal or 1 small, byte count, the
// picture as a one-image image-list stream), then the parent's extra bytes with their count. All numbers are
// 32-bit little-endian.
struct ShortcutItemDragData {
    struct Image {
        DWORD bKind = 0;
        DWORD nWhich = 0;
        std::vector<BYTE> bytes;
    };
    std::string text;
    LPARAM lParam = 0;
    std::vector<Image> images;
    std::vector<BYTE> extra;

    // "Shortcut bar child window item", registered once.
    static CLIPFORMAT ClipboardFormat();
    std::vector<BYTE> Write() const;
    // Reads only inside [pData, pData + nSize): FALSE for a block that is short, has more than two records, a
    // record or extra count running past its end, or bytes left over.
    static BOOL Read(const BYTE* pData, size_t nSize, ShortcutItemDragData& data);
};

class CUISHBListCtrl : public CListCtrl {
    DECLARE_DYNCREATE(CUISHBListCtrl)
    friend class CUIShortcutBar;
public:
    CUISHBListCtrl();
    ~CUISHBListCtrl() override;

    // CListCtrl's Create followed by Initialize.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
    // The hidden in-place edit, tool tips and the drop target. FALSE when the edit cannot be made.
    BOOL Initialize();

    // Null and 0 outside a bar.
    CUIShortcutBar* GetBar() const { return m_pBar; }
    UINT GetGroup() const { return m_hGroup; }
    // The bar's style in a bar; outside one, options derived from the window styles.
    DWORD GetOptions() const;
    // 1 large icons, 2 small icons; other views show no items.
    int GetView() const;
    // In a bar, its group's list colours; outside one, the native control's.
    COLORREF GetBkColor() const;
    COLORREF GetTextColor() const;
    // The image list of the view (null for views other than 1 and 2).
    CImageList* GetViewImageList() const;
    // The item's image in the view's list, -1 when it has none there.
    int GetItemImage(int nItem) const;

    // ---- places (client coordinates unless said) ----
    // LVIR_BOUNDS (icon and label), LVIR_ICON, LVIR_LABEL, or -1 for the whole item rectangle.
    BOOL GetItemRect(int nItem, LPRECT lpRect, int nCode) const;
    // The item at a point, -1 for none; pPlace gets LVHT_* or one of the SCBLHT_* places.
    int HitTest(CPoint point, int* pPlace, BOOL bIgnoreScrollButtons = FALSE) const;
    // Content coordinates: all items, or the part of them in view.
    CRect GetViewRect(BOOL bVisibleOnly) const;
    CPoint GetOrigin() const { return m_ptOrigin; }
    CRect GetUpButtonRect() const { return m_rectUpButton; }
    CRect GetDownButtonRect() const { return m_rectDownButton; }
    BOOL Scroll(int dx, int dy);
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    int GetTopIndex() const;
    int FindNearestItem(const LVFINDINFO* pFindInfo, int nStart) const;

    // ---- item states ----
    int GetPressedItem() const { return m_nPressedItem; }
    int GetHotItem() const { return m_nHotItem; }
    int GetActiveItem() const { return m_nActiveItem; }
    int SetHotItem(int nItem);
    int ActivateItem(int nItem);
    BOOL IsScrolling() const { return m_bScrollingUp || m_bScrollingDown; }

    // The common-controls version (major << 16 | minor), read once by the first list constructed.
    static DWORD ComCtlVersion();
    static void ResetComCtlVersionForTest() { ComCtlVersionValue() = 0; }

    // WM_NOTIFY through the bar (naming the bar) or, outside a bar, to the list's owner or parent.
    LRESULT SendNotify(UINT nCode, int nItem, LPARAM lParam);

    virtual void DrawItem(DRAWITEMSTRUCT* pDIS);
    virtual int SelectItem(int nItem);
    virtual void DrawScrollButtons(CDC* pDC);
    virtual void DrawPlaceHolder(CDC* pDC);
    virtual BOOL CreateEditControl();
    virtual void CalculateBoundRects();
    virtual void CalcScrollButtonRects();
    virtual COleDropTarget* GetDropTarget();
    virtual COleDropSource* GetDropSource();
    virtual LRESULT DoDragItem(int nItem, COleDataSource* pDataSource);
    virtual LRESULT OnDragEnter(WPARAM wParam, OleDropTargetParams* pParams);
    virtual LRESULT OnDragOver(WPARAM wParam, OleDropTargetParams* pParams);
    virtual LRESULT OnDragLeave(WPARAM wParam, OleDropTargetParams* pParams);
    virtual LRESULT OnDrop(WPARAM wParam, OleDropTargetParams* pParams);

    // Builds the item's drag data and posts SCBM_STARTITEMDRAG; -1 only forgets the drag item. The old drag item.
    int BeginDragItem(int nItem);
    int GetDragItem() const { return m_nDragItem; }
    int GetInsertPos() const { return m_nInsertPos; }
    // The item's icon and label drawn into a new image list the caller owns; null when it has no bounds.
    CImageList* CreateItemDragImage(int nItem);
    // Renames the item's label in place: the edit, or null without SCBS_EDITITEMS, when the parent refuses or the
    // label is not wholly inside the list. A rename still running is accepted first.
    CUISHBInPlaceEdit* EditLabel(int nItem);
    int GetEditedItem() const { return m_nEditedItem; }

    // A picture of an image list as a one-image image-list stream, and back: appended to pImages (made at the
    // picture's size when it has no list yet); the new index, -1 for a damaged stream.
    static BOOL SaveImageToBlob(CImageList* pImages, int nImage, std::vector<BYTE>& bytes);
    static int AddImageFromBlob(CImageList* pImages, const BYTE* pBytes, size_t nCount);

    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PreSubclassWindow() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnSetGroup(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGroupInfoChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBarStyleChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCheckMouseOverMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppendContextMenu(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CUIShortcutBar* m_pBar = nullptr;
    UINT m_hGroup = 0;
    int m_nPressedItem = -1;
    int m_nHotItem = -1;
    int m_nPrevHotItem = -1;
    int m_nActiveItem = -1;
    int m_nUnused = -1;
    int m_nDragItem = -1;
    int m_nEditedItem = -1;
    CUISHBInPlaceEdit m_wndEdit;
    BOOL m_bMouseOver = FALSE;
    BOOL m_bScrollingUp = FALSE;
    BOOL m_bScrollingDown = FALSE;
    BOOL m_bHoverScrolling = FALSE;
    BOOL m_bDrawingDragImage = FALSE;
    CPoint m_ptDragHotSpot;
    CPoint m_ptPress;
    int m_nDragCandidate = -1;
    BOOL m_bDragStarted = FALSE;
    BOOL m_bDragOver = FALSE;
    UINT_PTR m_nScrollTimer = 0;
    UINT_PTR m_nHoverTimer = 0;
    int m_nInsertPos = -1;
    int m_nOwnDropPos = -1; // where a drop of this list's own drag inserted its copy
    BOOL m_bDeleteAfterDrag = FALSE; // the bar let go of the list while its drag loop ran
    BOOL m_bRedrawOff = FALSE;

private:
    // Layout: one entry per item; the item in content coordinates, icon cell and label relative to its top-left.
    struct ItemBox {
        CRect item;
        CRect icon;
        CRect label;
    };

    static DWORD& ComCtlVersionValue();
    CRect InnerRect() const;
    CRect VisibleContent() const;
    CRect GetScrollLimits(int nItem) const;
    CRect CalcLabelRect(CDC* pDC, const CString& text, CRect& icon, int nWidth) const;
    void MakeFont(CFont& font, BOOL bUnderline) const;
    BOOL ValidItem(int nItem) const { return nItem >= 0 && nItem < static_cast<int>(m_boxes.size()); }
    void RedrawItem(int nItem);
    void RedrawItemParts(int nItem);
    // Moves the pressed or the active mark (nMark) to nItem unless the owner refuses the notification nCode; the
    // item that had it, redrawn with the new one.
    int MoveItemMark(int& nMark, UINT nCode, int nItem);
    void Relayout();
    void AdjustIndexesForInsert(int nItem);
    void AdjustIndexesForDelete(int nItem);
    BOOL CheckMouseOver();
    void UpdateHotItem();
    void StartScrolling(BOOL bUp);
    void StopScrolling();
    void ScrollStep(BOOL bUp);
    BOOL CursorOnButton(BOOL bUp) const;
    // The list-view messages answered here, by kind; FALSE leaves a message to the native list.
    BOOL OnListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    BOOL OnItemChangeMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    BOOL OnColourMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    BOOL OnGeometryMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    BOOL OnItemActionMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    CRect MarkerRect(int nPos) const;
    void SetInsertPos(int nPos);
    BOOL InsertDropped(COleDataObject* pDataObject, int nPos, bool bOwnDrag);
    void EndLabelEdit(BOOL bAccepted);
    static BOOL LoadImageRecord(const BYTE* pBytes, size_t nCount, CImageList& record);
    static int AddFirstImage(CImageList* pImages, CImageList& record);

    std::vector<ItemBox> m_boxes;
    CRect m_rectUpButton;
    CRect m_rectDownButton;
    CPoint m_ptOrigin;
    CDragDropSource m_dropSource;
    CDragDropTarget m_dropTarget;
    CImageList m_ownNormalImages;
    CImageList m_ownSmallImages;
    CImageList* m_pItemDragImage = nullptr;
};
