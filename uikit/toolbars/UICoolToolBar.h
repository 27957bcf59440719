// CUICoolToolBar: the library's flat tool bar. Until its skin painters arrive it looks and behaves as the
// framework's tool bar; what it adds here is docking with a kept option.
#pragma once

#include "uikit/toolbars/MFCToolBar.h"

class CUICoolToolBar : public CMFCToolBar {
    DECLARE_DYNAMIC(CUICoolToolBar)
public:
    CUICoolToolBar() = default;
    ~CUICoolToolBar() override = default;

    // Lets the bar dock on the CBRS_ALIGN_ sides given: makes its drag context when it has none, makes its parent
    // its owner when it has no owner yet, and keeps bOption with the bar.
    void EnableDocking(DWORD dwDockStyle, BOOL bOption);
    BOOL GetDockingOption() const { return m_bDockingOption; }

private:
    BOOL m_bDockingOption = FALSE;
};
