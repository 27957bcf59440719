// CCatalogTables: the device catalogue's tables in "SYS\" and the serial counter of one catalogue build, without a
// window: the main frame's and the view's members (GetVendorName, GetDeviceTypeText, AssignCatalogKey,
// LookupCatalogKey, LookupNodeKey) call these and only set their tree items' data.
//   vendName.ini   [vendor name]  <decimal vendor id>=<name>, learned from the EDS files
//   deviceType.ini [new] (learned) and [obsolete] (shipped, never written)  <decimal type>=<text>
//   nodeKey.ini    [file]  <file stem>=<serial>, emptied at the start of every build
#pragma once

#include "afx/String.h"
#include "win/wintypes.h"

class CCatalogTables {
public:
    CCatalogTables() = default;

    CString GetVendorName(int vendorId, CString edsName);
    CString GetDeviceTypeText(CString edsFile);

    // Empties the node-key table (creating it); FALSE after the file-error box when that fails.
    BOOL ClearNodeKeyTable();
    // The serial of the key in the node-key table; a key not listed yet gets m_nNextCatalogKey, which then grows.
    // A key the table cannot hold (empty, with "=", starting with ";" or "[") names no device: 0.
    int AssignCatalogKey(CString key);
    // The key listed with the serial (the last such line wins), or "" (after the file-error box when the table
    // cannot be read).
    CString LookupCatalogKey(int serial);
    static CString LookupNodeKey(int serial);

    // The node-key table's key of an EDS file: its name without the folder and the final ".eds", so any file name
    // round-trips, not only the 20-digit identity keys.
    static CString CatalogKeyFromPath(CString path);

    static CString TablePath(LPCTSTR name); // "<program folder>\SYS\<name>"

    // 1 at the start of each fill pass of a build.
    int m_nNextCatalogKey = 1;
};
