// CUISHBListCtrl: the item list a shortcut bar shows for one of its groups. It can also stand alone, outside a bar.
#pragma once

#include "afx/ListCtrl.h"

class CUIShortcutBar;

class CUISHBListCtrl : public CListCtrl {
    DECLARE_DYNCREATE(CUISHBListCtrl)
    friend class CUIShortcutBar;
public:
    CUISHBListCtrl() = default;

    // Null and 0 outside a bar.
    CUIShortcutBar* GetBar() const { return m_pBar; }
    UINT GetGroup() const { return m_hGroup; }
    // In a bar, its group's list background colour; outside one, the native control's.
    COLORREF GetBkColor() const;

private:
    CUIShortcutBar* m_pBar = nullptr;
    UINT m_hGroup = 0;
};
