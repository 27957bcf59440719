// CUISHBInPlaceEdit: the edit the shortcut bar lays over a group header, and a group list over an item label, to
// rename it. Its owner creates it once, hidden; each rename starts it with an InPlaceEditParams block.
#pragma once

#include "afx/Edit.h"
#include "afx/GdiObject.h"

constexpr UINT SCBE_TEXT = 0x001;
constexpr UINT SCBE_RECT = 0x002;
constexpr UINT SCBE_BOUNDRECT = 0x004;
constexpr UINT SCBE_STYLE = 0x008;
constexpr UINT SCBE_AUTOSIZE = 0x010;
constexpr UINT SCBE_SELECTION = 0x020;
constexpr UINT SCBE_FONT = 0x040;
constexpr UINT SCBE_MINRECT = 0x080;
constexpr UINT SCBE_TEXTCOLOR = 0x100;
constexpr UINT SCBE_BKCOLOR = 0x200;

// Zeroed by the caller before filling; each field is valid only with its mask bit.
struct InPlaceEditParams {
    LPCSTR pszText;
    RECT rect;       // the parent's client coordinates
    RECT rectBound;  // where the edit may grow
    DWORD dwStyle;
    BOOL bAutoSize;
    int nSelStart;
    int nSelEnd;
    CFont* pFont;
    RECT rectMin;
    COLORREF crText;
    COLORREF crBk;
    UINT uMask;
};

// What the edit tells its parent when it ends (WM_NOTIFY, code SCBN_INPLACEEDITDONE).
struct InPlaceEditResult {
    NMHDR hdr;
    BOOL bAccepted;
};

class CUISHBInPlaceEdit : public CEdit {
public:
    CUISHBInPlaceEdit();
    ~CUISHBInPlaceEdit() override;

    // The edit as its owners keep it between renames: a hidden child with WS_BORDER, an empty rectangle and
    // control id 0xFFFF. TRUE when it exists already.
    BOOL CreateHidden(CWnd* pParent);
    BOOL IsActive() const { return m_bActive; }

    // Shows the edit as the block says and gives it the focus. FALSE with nothing shown when the block is null or
    // invalid or the window cannot be re-created.
    virtual BOOL StartEdit(const InPlaceEditParams* pParams);
    // Ends the edit, tells the parent (SCBN_INPLACEEDITDONE) and hides the window; the text stays for the parent.
    virtual void FinishEdit(BOOL bAccept);
    // Whether a block would be accepted: see StartEdit.
    BOOL ValidateParams(const InPlaceEditParams& params);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnUpdate();
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    // Passes a mouse message that landed outside the edit on to the window under it.
    void ForwardMouse(UINT message, WPARAM wParam, CPoint point);
    void AutoSize();

    InPlaceEditParams* m_pParams = nullptr;
    CFont m_font;
    CBrush m_brush;
    BOOL m_bActive = FALSE;
};
