// The library's resizable docking bar: a control bar whose size the user sets, docked in a CUISizeDockBar with a
// caption strip (title, close and maximise buttons) that the current skin's caption painter draws, or floating in a
// mini frame that draws the caption instead. Its caption buttons close it and maximise it within its row; its
// caption drags it between the dock bars of a size-docking frame (one whose main window answers WM_QUERYSIZEDOCKING)
// or floats it; it offers a context menu and shows in its caption whether the focus is inside it.
//
// Bars constructed with SBS_REGISTERED are destroyed and deleted by DestroyBarsOfFrame with their top-level frame:
// allocate them with new.
#pragma once

#include "afx/Array.h"
#include "afx/ControlBar.h"

class CCaptionSkin;
class CCaptionSkinClassic;
class CDockBarTabCtrl;
class CUISizeDockBar;
struct CCreateContext;

// Private messages of the resizable bars.
constexpr UINT WM_SIZEBAR_FILLCONTEXTMENU = 0x80CC; // lParam: HMENU to append the bar's items to; returns 1
constexpr UINT WM_SIZEBAR_FLOATFRAMECHANGED = 0x80CD; // the floating frame decides its mode again; returns 1

// Size-bar style bits (the constructor's argument).
#define SBS_DELETEONCLOSE 0x0001L
#define SBS_REGISTERED 0x0002L
#define SBS_CONTEXTMENU 0x0004L
#define SBS_MDIFLOAT 0x0010L
#define SBS_NOCAPTION 0x0020L
#define SBS_NOCLOSE 0x0040L
#define SBS_NOMAXIMIZE 0x0080L
#define SBS_NOTITLE 0x0100L
#define SBS_SOLIDCAPTION 0x0200L

class CUISizeControlBar : public CControlBar {
    DECLARE_DYNAMIC(CUISizeControlBar)
public:
    explicit CUISizeControlBar(DWORD dwSizeBarStyle);
    ~CUISizeControlBar() override;

    // rect equal to CFrameWnd::rectDefault: the bottom-right quarter-height half of the parent's client area.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
        UINT nID, CCreateContext* pContext = nullptr);
    BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTitle, UINT nID, DWORD dwStyle, const RECT& rect);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The active state follows the focus.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // The sides the bar may dock on (0: none); makes the dock context and the parent the owner when none is set.
    void EnableDocking(DWORD dwDockStyle);
    void SetActive(BOOL bActive, BOOL bDeactivateOthers);
    // Where the cursor sits in the floating frame a caption drag makes, from a client point; TRUE when floating.
    BOOL SetDragOffset(int x, int y);
    CSize GetDragOffset() const { return m_sizeDragOffset; }
    // Starts the bar's own drag with the capture (the caption drag, or a press on its tab).
    void BeginCaptionDrag();
    BOOL IsDragging() const { return m_bDragging; }
    // Shows or hides the bar with its tab.
    void ShowBar(BOOL bShow);
    // The tab strip of the sizing dock bar the bar has a tab on, or null.
    CDockBarTabCtrl* GetTabStrip() const;
    // Destroys the registered bars whose top-level frame is pFrame and deletes every registered bar whose window
    // is gone.
    static void DestroyBarsOfFrame(CWnd* pFrame);
    // The registered bars (null while there are none).
    static const CPtrArray* GetBarList();

    CSize GetFloatSize() const { return m_szFloat; }
    CSize GetHorzSize() const { return m_szHorz; }
    CSize GetVertSize() const { return m_szVert; }
    void SetFloatSize(CSize size) { m_szFloat = size; }
    // A bar deleted on close goes: its window, then the object when it does not delete itself with it.
    void DestroyAndDelete();
    // The floating size for a frame client of cx by cy: grown by the border on each side the bar draws one.
    void SetFloatSizeFromClient(int cx, int cy);
    void SetHorzSize(CSize size) { m_szHorz = size; }
    void SetVertSize(CSize size) { m_szVert = size; }
    DWORD GetSavedDockStyle() const { return m_dwSavedDockStyle; }
    // Floating in a CUIMDIFloatWnd inside the MDI client.
    BOOL IsInMDIFloatWnd() const;

    // TRUE when docked in a sizing dock bar beside at least one other bar of its row.
    virtual BOOL CanMaximize();
    virtual void DrawNonClient();
    // Called when the size or the floating state changed (changes: 1 size, 2 floating state).
    virtual void OnSizeOrDockChanged(int, int, BOOL, int) { }
    using CControlBar::DrawGripper;
    virtual void DrawGripper(CDC* pDC);
    virtual void DrawCloseButton(CDC* pDC);
    virtual void DrawMaximizeButton(CDC* pDC);

    CCaptionSkin* GetCaptionSkin();
    void LayoutCaption();
    void RedrawButtons();

    // What the caption painters read and LayoutCaption writes.
    DWORD GetSizeBarStyle() const { return m_dwSizeBarStyle; }
    BOOL IsFloatingBar() const { return m_pDockBar == nullptr || (m_dwStyle & CBRS_FLOATING) != 0; }
    // Docked at the top or bottom: the caption is a vertical strip on the left.
    BOOL IsHorzDocked() const { return !IsFloatingBar() && (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }
    BOOL HasCaption() const { return !IsFloatingBar() && !(m_dwSizeBarStyle & SBS_NOCAPTION); }
    CRect m_rectCaption;
    CRect m_rectClose;
    CRect m_rectMaximize;
    int m_nPressedButton = -1; // -2 maximise, -3 close
    BOOL m_bMaximized = FALSE;
    BOOL m_bActive = FALSE;
    BOOL m_bClientFrame = FALSE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // WindowProc's parts: the bar's end, a move or resize (the size, docking and caption follow), the mouse
    // (drags, caption buttons, docking toggled by a double click, the context menu) and the frame (non-client area,
    // background, hit test, cursor). The message handlers answer TRUE, result set, for a message they handled.
    void OnBarDestroy();
    void OnBarPosChanged();
    BOOL OnBarMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    BOOL OnBarFrameMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CSize m_szFloat;
    CSize m_szHorz;
    CSize m_szVert;
    CSize m_szRestore;
    DWORD m_dwSavedDockStyle = 0;
    DWORD m_dwSizeBarStyle;
    int m_nLastWidth = 65535;
    int m_nLastHeight = 65535;
    int m_nLastFloating = 3; // matches neither state
    BOOL m_bDragging = FALSE;
    BOOL m_bDragArmed = FALSE;
    int m_nSavedTab = -1;
    CSize m_sizeDragOffset;
    CPoint m_ptDragStart;
    int m_nTrackedButton = -1; // the button the captured press went down on
    BOOL m_bRelocating = FALSE; // a drag step is docking or floating the bar
    CCaptionSkinClassic* m_pPrivateSkin = nullptr;

    // The nearest frame above the bar (its floating frame while it floats).
    CFrameWnd* FrameOfBar() const;

    friend class CUISizeDockBar;
    friend class CDockBarTabCtrl;

private:
    void OnButtonDown(UINT nFlags, CPoint point);
    void OnPointerMove(UINT nFlags, CPoint point);
    void OnButtonUp(UINT nFlags, CPoint point);
    // One step of the caption drag at a client point.
    void DragTo(UINT nFlags, CPoint point);
    void EndCaptionDrag();
    void FillContextMenu(HMENU hMenu);
    void ToggleAllowDocking();
    // Between an ordinary floating frame and a float window in the MDI client.
    void ToggleFloatAsMDIWindow();

    // Which caption the non-client area was last computed for: 0 none, 1 on top, 2 on the left.
    int CaptionSide() const;
    // Docking changes the caption without resizing the bar (a bar docked at the top keeps its created size), and
    // Windows recomputes a frame only on a resize: the bar asks for it when the side differs.
    void SyncFrameToCaption();
    int m_nFrameCaptionSide = -1;
};
