// CDockState: the places of a frame's control bars as the application profile keeps them between runs
// (CFrameWnd::SaveBarState / LoadBarState). CControlBarInfo is one bar's or one dock bar's entry: a dock bar lists
// its rows as bar ids, 0 separating the rows.
#pragma once

#include "afx/Array.h"
#include "afx/Geometry.h"
#include "afx/Object.h"

class CControlBar;

class CControlBarInfo {
public:
    UINT m_nBarID = 0;
    BOOL m_bVisible = TRUE;
    BOOL m_bFloating = FALSE;
    BOOL m_bHorz = TRUE;
    BOOL m_bDockBar = FALSE;
    CPoint m_pointPos {-1, -1}; // a bar: its top-left in its dock bar; a floating dock bar: its frame's (screen)
    UINT m_nMRUWidth = 32767;
    BOOL m_bDocking = FALSE;     // the bar can dock (it has a drag context)
    UINT m_uMRUDockID = 0;
    CRect m_rectMRUDockPos;
    DWORD m_dwMRUFloatStyle = 0;
    CPoint m_ptMRUFloatPos {-1, -1};
    CPtrArray m_arrBarID;        // a dock bar's rows: bar ids, 0 between rows, placeholders as id | 0x10000
    CControlBar* m_pBar = nullptr;

    // Section "<profile>-Bar<index>".
    BOOL LoadState(LPCTSTR lpszProfileName, int nIndex);
    BOOL SaveState(LPCTSTR lpszProfileName, int nIndex);
};

// The flag a placeholder's id carries in CControlBarInfo::m_arrBarID.
constexpr UINT_PTR AFX_BARINFO_PLACEHOLDER = 0x10000;

class CDockState : public CObject {
    DECLARE_DYNAMIC(CDockState)
public:
    CDockState() = default;
    ~CDockState() override;

    CPtrArray m_arrBarInfo; // owned CControlBarInfo entries

    // Section "<profile>-Summary" holds the count; a missing summary loads nothing.
    void LoadState(LPCTSTR lpszProfileName);
    void SaveState(LPCTSTR lpszProfileName);
    void Clear();
    // The screen size the state was saved on; floating positions are scaled from it to the current screen.
    CSize GetScreenSize() const { return m_sizeScreen; }
    CSize m_sizeScreen;
};
