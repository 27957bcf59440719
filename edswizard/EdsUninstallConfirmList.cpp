/*
 * Builds a CEdsDeviceGrid with just a vendor and a product column.
 */
#include "afx/afx.h"

#include "edswizard/EdsUninstallConfirmList.h"

#include "resources/resource.h"

CEdsUninstallConfirmList::CEdsUninstallConfirmList() : CEdsDeviceGrid(18, {{IDS_EDS_VENDOR_NAME, 195}, {IDS_EDS_PRODUCT_NAME, 220}})
{
}
