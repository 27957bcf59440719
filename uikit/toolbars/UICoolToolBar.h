// CUICoolToolBar: the library's flat, skinnable tool bar. Everything it paints goes through the current skin's
// tool-bar painter; on top of the framework's bar it keeps per-state colours, button texts from the string table or
// the menu, drop-down arrows and an indent, and keeps its layout when buttons are inserted, deleted or moved.
#pragma once

#include "afx/CmdUI.h"
#include "resources/resource.h"
#include "uikit/toolbars/DragDropTarget.h"
#include "uikit/toolbars/MFCToolBar.h"

#include <map>
#include <vector>

class CToolBarSkin;
class CToolBarSkinClassic;

// The private message a bar sends its main window before the bar is dragged: a frame that docks with size-docking
// bars answers nonzero.
constexpr UINT WM_QUERYSIZEDOCKING = 0x045C;

// Customisation: every operation is first announced to the bar's notification window (else its parent) as a
// WM_NOTIFY with this code; a nonzero reply means the receiver took the operation over.
constexpr UINT CTBN_CUSTOMIZE = 0x8083;
// The operations (ID_CTB_*, resources/resource.h); all but the first are also the commands of the bar's context
// menu, which only the bar receives.

// The block of CTBN_CUSTOMIZE.
struct NMCTBCUSTOMIZE {
    NMHDR hdr;
    int nOperation;
    void* pData;
};

// The common controls' version as major and minor; E_INVALIDARG for a null pointer, E_FAIL when the library or its
// version call fails; without a version call 4.0.
HRESULT GetComCtlVersion(DWORD* pdwMajor, DWORD* pdwMinor);

// The command-UI object of the bar's buttons: a state goes to the control only when it changes.
class CArchive;
class CUICoolToolBar;

// A control hosted in a button slot of cool tool bars (a combo box, an edit). A registered template serves every
// bar: the first bar gets the template's own window, every further bar a copy.
class CCoolToolBarControl {
public:
    virtual ~CCoolToolBarControl() = default;
    // The control's window; null before it is created.
    virtual CWnd* GetControlWnd() = 0;
    // Creates the window as a child of pBar with the id given; FALSE when it cannot.
    virtual BOOL CreateInBar(UINT nID, CUICoolToolBar* pBar, DWORD dwStyle, DWORD dwExStyle, LPCTSTR lpszClass,
        LPCTSTR lpszName) = 0;
    // A control of the same kind with its own window in pBar (the caller destroys it with DestroyControl); null
    // when none can be made.
    virtual CCoolToolBarControl* CopyForBar(CUICoolToolBar* pBar) = 0;
    // TRUE: the control is dropped, not kept, when a loaded state rebuilds the bar's hosted controls.
    virtual BOOL IsDiscardedOnRebuild() { return FALSE; }
    virtual void OnCustomizeMode(BOOL) { }
    // Destroys the window; a copy made for a bar also frees itself.
    virtual void DestroyControl() = 0;
    // The control's own settings, kept with the templates' settings in the profile.
    virtual void SaveSettings(CArchive&) { }
    virtual void LoadSettings(CArchive&) { }
};

// One hosted control: its slot's width, its height (-1: the slot's), when it shows (bit 2 floating, bit 1 docked
// horizontally, bit 0 docked vertically) and the image its slot shows as an ordinary button when it does not.
struct CustomButtonInfo {
    CCoolToolBarControl* pControl = nullptr;
    UINT nID = 0;
    int nWidth = -1;
    int nHeight = -1;
    DWORD dwShowMask = 7;
    int nImage = -1;
};

class CCoolToolBarCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;

private:
    void Apply(UINT nClear, UINT nSet);
};

class CUICoolToolBar : public CMFCToolBar {
    DECLARE_DYNAMIC(CUICoolToolBar)
public:
    // The twelve state colours, in the bar's order.
    enum StateColour {
        clrDefaultText, clrHotText, clrSelectedText, clrCheckedText,
        clrDefaultBack, clrHotBack, clrSelectedBack, clrCheckedBack,
        clrDefaultBorder, clrHotBorder, clrSelectedBorder, clrCheckedBorder,
        clrCount
    };
    // Indexes into one of the three colour groups above.
    enum ColourState { stateDefault, stateHot, stateSelected, stateChecked };

    CUICoolToolBar();
    ~CUICoolToolBar() override;

    // Lets the bar dock on the CBRS_ALIGN_ sides given: makes its drag context when it has none, makes its parent
    // its owner when it has no owner yet, and keeps bOption with the bar.
    void EnableDocking(DWORD dwDockStyle, BOOL bOption);
    BOOL GetDockingOption() const { return m_bDockingOption; }
    // Client point of a press that starts moving the bar; kept as the offset from the window's top-left corner.
    void SetDragOffset(int x, int y);
    CPoint GetDragOffset() const { return m_ptDragOffset; }
    // Starts moving the bar from a client point: the drag offset, the capture and the moving cursor.
    void BeginMove(CPoint point);

    // The nearest frame window among the bar's parents (the mini frame while floating).
    CFrameWnd* GetParentFrame() const;

    // The current skin's painter, else the bar's own Classic one.
    CToolBarSkin* GetToolbarSkin();

    // 0 prompt, 1 tip, 2 menu text up to its tab, 3 texts as they are, 4 none (above 4 is stored as 4).
    void SetButtonTextType(UINT nFirst, UINT nLast, int nType);
    int GetButtonTextType() const { return m_nTextType; }
    void SetDropDownArrow(BOOL bOn);
    BOOL IsDropDownArrow();
    int GetDropDownArrowWidth() const { return m_nDropDownArrowWidth; }
    // The '6' glyph of the "Marlett" symbol font at the menu check height; 0 without the font.
    static int MeasureDropDownArrowWidth();

    COLORREF GetStateColour(int n) const { return n >= 0 && n < clrCount ? m_colours[n] : CLR_DEFAULT; }
    void SetStateColour(int n, COLORREF cr);
    BOOL GetSeparatorFlag() const { return m_bSeparators; }
    BOOL IsCool() const { return m_bCool; }
    // The cool flag leaves creation, sizing, painting and position changes to the control alone; set it before
    // the bar is created.
    void SetCool(BOOL bCool) { m_bCool = bCool; }
    int GetIndent() const { return m_nIndent; }
    void SetIndent(int nIndent);
    void SetClickAnywhere(BOOL bOn) { m_bClickAnywhere = bOn; }
    BOOL GetClickAnywhere() const { return m_bClickAnywhere; }
    int GetCustomizedButton() const { return m_nCustomizedButton; }
    // Selects a button for customisation (-1: none), tells the notification window and answers the former one.
    int SetCustomizedButton(int nIndex);
    // The drop-down button whose menu is open; the Office painters draw it open once and then forget it.
    int GetDroppedDownCommand() const { return m_nDroppedDownCommand; }
    void ResetDroppedDownCommand() { m_nDroppedDownCommand = -1; }
    // ---- hosted controls ----
    // Registers a template for every bar (its control, id and record; the caller keeps the control); the template
    // index, or -1 for a null control, id 0 or an id already registered.
    static int RegisterCustomTemplate(const CustomButtonInfo& info);
    // Forgets every template (their controls stay the callers').
    static void RemoveCustomTemplates();
    static int GetCustomTemplateCount();
    // The record of template nTemplate (a default record outside the list).
    static CustomButtonInfo GetCustomTemplate(int nTemplate);
    // The template index of a control id, -1 when none.
    static int FindCustomTemplate(UINT nID);
    // A slot hosting template nTemplate's control inserted at nIndex; FALSE when the control cannot be made.
    BOOL InsertCustomButton(int nIndex, int nTemplate, DWORD dwStyle = WS_CHILD | WS_VISIBLE, DWORD dwExStyle = 0,
        LPCTSTR lpszClass = nullptr, LPCTSTR lpszName = nullptr);
    BOOL CreateCustomControl(int nTemplate, CustomButtonInfo& info, DWORD dwStyle, DWORD dwExStyle, LPCTSTR lpszClass,
        LPCTSTR lpszName);
    // Places the control of slot nIndex (or turns the slot into an ordinary button where the control is hidden).
    BOOL PositionCustomControl(int nIndex);
    void PositionCustomControls(int nFirst = 0, int nLast = -1);
    BOOL HasCustomControl(int nIndex) const { return m_customButtons.count(nIndex) != 0; }
    BOOL HasCustomButtons() const { return !m_customButtons.empty(); }
    // The record of slot nIndex; null when it hosts none.
    const CustomButtonInfo* GetCustomButton(int nIndex) const;
    int FindCustomButtonByControlId(UINT nID) const;
    BOOL IsCustomButtonControlId(UINT nID) const { return FindCustomButtonByControlId(nID) != -1; }
    DWORD GetPendingIdleWork() const { return m_dwPendingIdleWork; }
    // The icon drawn in the non-client area before the buttons, and where it was drawn (window coordinates).
    HICON GetBarIcon() const { return m_hIcon; }
    const CRect& GetIconRect() const { return m_rcIcon; }

    // 0x40047 (4.71) and above count as new common controls.
    static DWORD GetComCtlVersionValue();
    static BOOL IsNewComCtl() { return GetComCtlVersionValue() >= 0x40047; }
    // Test hook: the next bar constructed reads the version again.
    static void ResetComCtlVersionForTest();

    void RecalcLayout(BOOL bRecalcFrame = TRUE, BOOL bRedraw = TRUE);
    void RedrawButton(int nIndex);
    BOOL MoveButton(int nFrom, int nTo);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    virtual BOOL IsCustomizable(BOOL bAdvanced);
    // bAdvanced: the library's own customisation (dragging, the context menu); otherwise the platform's
    // (CCS_ADJUSTABLE).
    void SetCustomizable(BOOL bOn, BOOL bAdvanced);
    // A text the button does not show (image only), kept to show again; empty when there is none.
    CString GetRememberedText(UINT nID) const;
    CString GetCustomText(UINT nID) const { return GetRememberedText(nID); }
    void SetRememberedText(UINT nID, const CString& text);

    // Customisation mode: presses select and drag buttons instead of running commands, a right click opens the
    // context menu. It takes effect on a bar customisable by the library (SetCustomizable (TRUE, TRUE)).
    void SetCustomizeMode(BOOL bOn);
    BOOL IsCustomizeMode() const { return m_bCustomizing; }
    // Customisation mode on a bar customisable by the library.
    BOOL IsCustomizing() { return m_bCustomizing && IsCustomizable(TRUE); }
    // The commands a user may put on the bar; entry i uses image i. Without them the bar is not customisable.
    void SetCustomizableCommands(const UINT* pIDs, int nCount);
    const std::vector<UINT>& GetCustomizableCommands() const { return m_customCommands; }
    // The receiver of CTBN_CUSTOMIZE; null: the parent.
    void SetNotifyWindow(HWND hWnd) { m_hWndNotify = hWnd; }
    HWND GetNotifyWindow() const { return m_hWndNotify; }
    // Registers the bar's drop target with its window, so buttons can be dropped on it.
    BOOL RegisterDropTarget();
    // Sends CTBN_CUSTOMIZE; the reply (0 with no receiver).
    LRESULT NotifyCustomize(int nOperation, void* pData);
    // The context menu of button nIndex at a screen point; FALSE when it cannot be made.
    virtual BOOL ShowCustomizeMenu(int nIndex, CPoint point);
    // The drop source, owned by this bar for the drag it hands it to.
    virtual COleDropSource* GetDropSource();
    virtual COleDropTarget* GetDropTarget() { return &m_dropTarget; }
    virtual void DeleteDraggedButton(int nIndex);
    int GetDraggedButton() const { return m_nDraggedButton; }

    // The bar's buttons, texts and hosted-control positions in the profile section lpszSection (a customisable bar
    // only), and with bProperties its styles, colours and sizes in the section "<section>_<entry>". FALSE when a
    // customisable bar finds no registry key, profile name or section key. Damaged values are skipped.
    virtual BOOL SaveBarState(LPCTSTR lpszSection, LPCTSTR lpszEntry, BOOL bProperties);
    virtual BOOL LoadBarState(LPCTSTR lpszSection, LPCTSTR lpszEntry, BOOL bProperties);
    // Test hook: the hosted-control templates' settings are written and read once per process.
    static void ResetTemplateSettingsForTest();
    virtual CSize CalcLayout(DWORD dwMode, int nLength = -1);
    // The size of the buttons as pData breaks them into rows (TBSTATE_WRAP after a row's last button).
    virtual CSize CalcSize(TBBUTTON* pData, int nCount);
    // Breaks pData into rows no wider than nWidth, at a separator where one ends the row; the number of rows.
    virtual int WrapToolBar(TBBUTTON* pData, int nCount, int nWidth);
    // The breaks for a length: the narrowest width with as many rows as nLength allows, or with bVert the
    // layout whose height comes closest to nLength.
    virtual void SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert = FALSE);
    void DrawGripper(CDC* pDC, const CRect& rect) override;
    virtual void DrawSeparator(CDC* pDC, const RECT& rect);
    virtual void DrawIcon(CDC* pDC, RECT& rect);
    virtual void DrawCustomizeFrame(CDC* pDC, const RECT& rect);
    virtual void GetExtraMargins(RECT* pMargins, DWORD dwMode);
    virtual void DrawNonClientExtra(CDC* pDC, const RECT& rect);
    virtual void OnFloatingChanged(BOOL bFloating);
    virtual void OnDockAlignmentChanged(DWORD dwAlignment);
    virtual void EraseNonClient();
    void CalcInsideRect(CRect& rect, BOOL bHorz) const override;

protected:
    // A new icon (null: none) empties the icon rectangle until the next non-client paint.
    void SetBarIcon(HICON hIcon)
    {
        m_hIcon = hIcon;
        m_rcIcon.SetRectEmpty();
    }
    // Commits the layout of the bar's place: its docked side or its floating width.
    void Layout() override;

    // For a bar whose buttons stand for something else (the menu bar's stand for menu items): the block a drag of
    // button nIndex carries (null: no drag), whether a record dragged in from elsewhere may come onto the bar, and
    // putting a block dropped from elsewhere at button nIndex (FALSE: nothing taken).
    virtual COleDataSource* CreateDragData(int nIndex);
    virtual BOOL AcceptsDroppedButton(const CommandButtonDragData& record);
    virtual BOOL InsertDropped(int nIndex, COleDataObject* pDataObject);
    // The first record of a dragged command-button block, read within the block; FALSE for a foreign or short one.
    static BOOL ReadDroppedButton(COleDataObject* pDataObject, CommandButtonDragData& record);

    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCustomizeCommand(UINT nID);
    afx_msg BOOL OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGetButtonInfo(NMHDR* pNMHDR, LRESULT* pResult);
    // The drop target's messages (OleDropTargetParams* in lParam); nonzero when handled.
    afx_msg virtual LRESULT OnDropTargetEnter(WPARAM wParam, LPARAM lParam);
    afx_msg virtual LRESULT OnDropTargetOver(WPARAM wParam, LPARAM lParam);
    afx_msg virtual LRESULT OnDropTargetLeave(WPARAM wParam, LPARAM lParam);
    afx_msg virtual LRESULT OnDropTargetDrop(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInsertButton(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteButton(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMoveButton(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnDropDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnToolBarChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnQueryInsertOrDelete(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnEndDrag(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // The button text for a command under text types 0, 1, 2 and 4.
    CString TextFor(UINT nID, int nType) const;
    int HitButton(CPoint point) const;
    // The width a button takes in a row.
    int ButtonWidth(int nIndex, const TBBUTTON& b, int cxButton, bool bArrows) const;
    // Every button of the control, hidden ones included.
    std::vector<TBBUTTON> ReadButtons() const;
    // Writes the row breaks of pData back to the control and moves the child windows of separator slots with
    // their slots.
    void CommitWraps(const std::vector<TBBUTTON>& buttons);
    // Room for the bar icon and a derived bar's extra margins, taken off a client or inside rectangle.
    void AddIconAndMargins(CRect& rect, BOOL bHorz) const;
    // The profile's key of a section, null when the application has none (no registry key or profile name).
    static HKEY OpenProfileSection(LPCTSTR lpszSection);
    void SaveProperties(const CString& section);
    // Applies the saved properties; TRUE when the layout has to be recalculated.
    BOOL LoadProperties(const CString& section);
    void SaveButtons(LPCTSTR lpszSection, LPCTSTR lpszEntry);
    void LoadButtons(LPCTSTR lpszSection, LPCTSTR lpszEntry);
    // Takes every hosted control out of the bar before a load; the records kept by control id.
    std::map<UINT, CustomButtonInfo> TakeCustomButtons();
    void RestoreCustomButtons(const std::vector<BYTE>& positions, std::map<UINT, CustomButtonInfo>& kept);
    static void SaveTemplateSettings(CArchive& ar);
    static void LoadTemplateSettings(CArchive& ar, size_t nBytes);
    // The orientation bit of the bar's place: 4 floating, 2 docked horizontally, 1 docked vertically.
    DWORD OrientationBit() const;
    // Selects the button a press of the customising mouse hit (a hosted control's slot too), else none.
    void SelectHit(CPoint point);
    // Clears TBSTATE_PRESSED of button nIndex; FALSE when it was not set.
    BOOL ClearPressed(int nIndex);
    // A separator without a hosted control.
    BOOL IsBareSeparator(int nIndex) const;
    BOOL InsertSeparator(int nIndex);
    // The drop's separator gestures for an own move of button s onto insertion mark m (bAfter); TRUE when one
    // ended the drop.
    BOOL DropGesture(int s, int m, BOOL bAfter);
    void InsertDroppedButton(int nIndex, const CommandButtonDragData& record);

    int m_nTextType = 3;
    BOOL m_bCool = FALSE;
    BOOL m_bSeparators = TRUE;
    BOOL m_bDropDownArrow = FALSE;
    int m_nIndent = 0;
    int m_nMinButtonWidth = -1;
    int m_nMaxButtonWidth = -1;
    COLORREF m_colours[clrCount];
    int m_nLastFloating = 3;
    DWORD m_dwLastDockAlignment = static_cast<DWORD>(-1);
    HICON m_hIcon = nullptr;
    CRect m_rcIcon;
    int m_nCustomizedButton = -1;
    BOOL m_bAdvancedCustomization = FALSE;
    BOOL m_bCustomizing = FALSE;
    int m_nDraggedButton = -1;
    BOOL m_bDockingOption = FALSE;
    BOOL m_bMovingBar = FALSE;
    BOOL m_bInternalChange = FALSE;
    DWORD m_dwPendingIdleWork = 0; // bit 0: recalculate the layout; bit 1: reposition hosted controls
    BOOL m_bClickAnywhere = TRUE;
    int m_nDroppedDownCommand = -1;
    CPoint m_ptDragOffset;
    CToolBarSkinClassic* m_pPrivateSkin = nullptr;
    int m_nDropDownArrowWidth = 0;
    bool m_bInLayout = false;
    std::map<UINT, CString> m_rememberedTexts;
    std::map<int, CustomButtonInfo> m_customButtons; // button index -> hosted control
    HWND m_hWndNotify = nullptr;
    std::vector<UINT> m_customCommands;
    CDragDropSource m_dropSource;
    CDragDropTarget m_dropTarget;
    BOOL m_bOwnDrag = FALSE;
    BOOL m_bRemoveOnCompletion = FALSE;
    BOOL m_bDragTookPress = FALSE; // a drag ran inside the control's press
};
