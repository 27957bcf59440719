// CEdsWizard: the EDS installation wizard, one property sheet that lives as long as the network view and serves
// every run of the EDS operation. The caller puts it into wizard mode and runs DoModal: ID_WIZFINISH after Finish,
// another value after Cancel.
#pragma once

#include "afx/PropertySheet.h"

class CEdsWizard : public CPropertySheet {
    DECLARE_DYNAMIC(CEdsWizard)
public:
    CEdsWizard();
    ~CEdsWizard() override;
    CEdsWizard(const CEdsWizard&) = delete;
    CEdsWizard& operator=(const CEdsWizard&) = delete;
};
