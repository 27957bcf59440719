/*
 * Sets up a grid of two text columns, without an icon column.
 */
#include "afx/afx.h"

#include "edswizard/EdsIconConfirmList.h"

#include "resources/resource.h"

CEdsIconConfirmList::CEdsIconConfirmList() : CEdsDeviceGrid(18, {{IDS_EDS_VENDOR_NAME, 195}, {IDS_EDS_PRODUCT_NAME, 245}})
{
}
