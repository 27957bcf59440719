// CCatalogTables: the device catalogue's tables in "SYS\" and the serial counter of one catalogue build, without a
// window: the main frame's and the view's members (GetVendorName, GetDeviceTypeText, AssignCatalogKey,
// LookupCatalogKey, LookupNodeKey) call these and only set their tree items' data.
//   vendName.ini   [vendor name]  <decimal vendor id>=<name>, learned from the EDS files
//   deviceType.ini [new] (learned) and [obsolete] (shipped, never written)  <decimal type>=<text>
//   nodeKey.ini    [file]  <file stem>=<serial>, emptied at the start of every build
#pragma once

#include "afx/String.h"
#include "win/wintypes.h"

#include <string>
#include <unordered_map>
#include <vector>

class CCatalogTables {
public:
    CCatalogTables() = default;

    CString GetVendorName(int vendorId, CString edsName);
    CString GetDeviceTypeText(CString edsFile);
    // GetDeviceTypeText with the EDS file's ProdType number and ProdTypeStr already read.
    CString GetDeviceTypeTextOf(int type, const CString& prodTypeStr);
    // What the tables alone give ("" when they do not know it), for a caller that asks many times in one action.
    CString LookupVendorName(int vendorId);
    CString LookupDeviceTypeText(int type);

    // Empties the node-key table (creating it); FALSE after the file-error box when that fails.
    BOOL ClearNodeKeyTable();
    // The serial of the key in the node-key table; a key not listed yet gets m_nNextCatalogKey, which then grows.
    // A key the table cannot hold (empty, with "=", starting with ";" or "[") names no device: 0.
    int AssignCatalogKey(CString key);
    // The key listed with the serial (the last such line wins), or "" (after the file-error box when the table
    // cannot be read).
    CString LookupCatalogKey(int serial);
    static CString LookupNodeKey(int serial);

    // TRUE when the ini table can hold key as "key=serial" and find it again: not empty, no blank at either end
    // (the profile functions trim them), no "=", no control character, not starting with ";" (a comment) or "["
    // (a section).
    static BOOL IsCatalogKey(const CString& key);

    // The icon table read once for many lookups: identity key -> icon number by the table's rule (the first line
    // of a key wins). A table that cannot be read gives the reader's file-error box and an empty index.
    static std::unordered_map<std::string, CString> ReadIconTable();

    // The node-key table's key of an EDS file: its name without the folder and the final ".eds", so any file name
    // round-trips, not only the 20-digit identity keys.
    static CString CatalogKeyFromPath(CString path);

    static CString TablePath(LPCTSTR name); // "<program folder>\SYS\<name>"

    // 1 at the start of each fill pass of a build.
    int m_nNextCatalogKey = 1;
};

// The node keys of one catalogue build, kept in memory beside the node-key table: the build gives its serials here
// and writes the table once at its end (rewriting the table for every device would make a build quadratic), and
// the frame's lookups answer from here, so they still work when "SYS\" cannot be written or read. Keys compare
// without regard to case, as the table's keys do.
class CCatalogKeyMap {
public:
    // The key's serial; a key not listed yet gets nextSerial, which then grows. 0 for a key the table cannot hold.
    int Assign(const CString& key, int& nextSerial);
    // The key given the serial, or "".
    CString KeyOf(int serial) const;
    int GetCount() const { return static_cast<int>(m_keys.size()); }
    void RemoveAll();
    // The keys as the node-key table's section "file", in the order they were given (one write). Nothing is
    // written for an empty map; a failed write is not reported, as no profile write is.
    BOOL WriteNodeKeyTable() const;

private:
    std::unordered_map<std::string, int> m_serials; // by upper-case key
    std::unordered_map<int, size_t> m_bySerial;     // index into m_keys
    std::vector<std::pair<CString, int>> m_keys;    // in the order given
};
