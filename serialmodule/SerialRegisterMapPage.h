// The register mapping page of the serial module editor: the module's name, place and register areas. A child of the
// editor's tab; the editor sets the record before the window is made.
#pragma once

#include "afx/Dialog.h"
#include "model/SerialModuleConfig.h"
#include "resources/resource.h"

class CSerialRegisterMapPage : public CDialog {
public:
    enum { IDD = IDD_SCM_REGISTER_MAP_PAGE };

    CSerialRegisterMapPage();

    CSerialModuleConfig* m_pConfig;

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
};
