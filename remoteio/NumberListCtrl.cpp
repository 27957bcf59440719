#include "afx/afx.h"

#include "remoteio/NumberListCtrl.h"

void CNumberListCtrl::CreateEditors()
{
}
