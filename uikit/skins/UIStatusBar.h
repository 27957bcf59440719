// CUIStatusBar: the framework's status bar with a text colour per pane. A pane in any colour but the button-text
// colour is owner-drawn, so the bar draws its text itself in that colour.
#pragma once

#include "afx/Array.h"
#include "afx/StatusBar.h"

class CUIStatusBar : public CStatusBar {
    DECLARE_DYNAMIC(CUIStatusBar)
public:
    CUIStatusBar() = default;
    ~CUIStatusBar() override = default;

    // One pane per id, every pane's colour the button-text colour; the framework's result.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    using CStatusBar::SetPaneText;
    // The framework's SetPaneText (FALSE when it refuses the index), then the pane's colour: a new colour other
    // than the button-text colour makes the pane owner-drawn, the button-text colour makes it plain again.
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, COLORREF crText, BOOL bUpdate);
    // CLR_INVALID for an index the bar does not have.
    COLORREF GetPaneTextColor(int nIndex) const;

    // Draws an owner-drawn pane's text in the pane's colour, left-aligned and centred vertically.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

private:
    bool HasColor(int nIndex) const { return nIndex >= 0 && nIndex < static_cast<int>(m_paneColors.GetSize()); }

    CDWordArray m_paneColors;
};
