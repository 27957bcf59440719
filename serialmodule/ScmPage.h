// CScmPage: a page of the serial module editor, a child dialog of the editor's tab that works on the editor's record
// (set before the window is made). Enter and Escape never end a page: it swallows their key-downs.
#pragma once

#include "afx/Dialog.h"
#include "model/SerialModuleConfig.h"

class CScmPage : public CDialog {
public:
    explicit CScmPage(UINT nIDTemplate)
        : CDialog(nIDTemplate)
    {
    }

    CSerialModuleConfig* m_pConfig = nullptr;

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
};
