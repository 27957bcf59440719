/*
 * Sets up a device grid with columns for vendor, product and icon.
 */
#include "afx/afx.h"

#include "edswizard/EdsMultiIconGrid.h"

#include "resources/resource.h"

CEdsMultiIconGrid::CEdsMultiIconGrid() : CEdsDeviceGrid(32, {{IDS_EDS_VENDOR_NAME, 170}, {IDS_EDS_PRODUCT_NAME, 200}, {IDS_EDS_ICON, 32}})
{
}
