#include "afx/afx.h"

#include "edswizard/EdsWizard.h"

IMPLEMENT_DYNAMIC(CEdsWizard, CPropertySheet)

CEdsWizard::CEdsWizard()
    : CPropertySheet("Test", nullptr, 0)
{
}

CEdsWizard::~CEdsWizard() = default;
