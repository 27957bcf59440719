#include "afx/afx.h"

#include "remoteio/ValueListCtrl.h"

void CValueListCtrl::CreateEditors()
{
}
