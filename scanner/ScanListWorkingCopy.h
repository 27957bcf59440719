// The working copy of a scanner's scan list while its dialogs are open: the entries the view loads, the occupancy
// of the scanner's input and output tables, and the placement of nodes in them. It needs no window: the dialogs
// mirror what it reports through a ScanListObserver into their list controls.
#pragma once

#include "afx/String.h"
#include "scanner/ScanListEntry.h"
#include "win/wintypes.h"

class CNetworkConfig;

// The scanner's input table holds the data it receives from its slaves, the output table the data it sends.
enum ScanTable { kInputTable = 0, kOutputTable = 1 };
enum ScanNodeList { kAvailableNodes = 0, kScanListNodes = 1 };

// What a dialog shows of the working copy; every call is one change to mirror.
class ScanListObserver {
public:
    virtual ~ScanListObserver() = default;
    // Building the tables: row `row` of `table` is inserted with its register label.
    virtual void OnTableRow(ScanTable table, int row, const CString& strLabel) { }
    // The second column of a row now shows this text (empty when the row was freed).
    virtual void OnRowText(ScanTable table, int row, const CString& strText) { }
    // Building the tables: the node is appended to a list.
    virtual void OnNodeListed(ScanNodeList list, BYTE nNode) { }
    // The node leaves the other list and is appended to `list`.
    virtual void OnNodeMoved(BYTE nNode, ScanNodeList list) { }
    // A message box with this string id and text is due.
    virtual void OnMessage(UINT nId, const CString& strText) { }
    virtual void OnRowsDeselected() { }
    virtual void OnRowsSelected(ScanTable table, int nFirst, int nCount) { }
    virtual void OnEnsureVisible(ScanTable table, int row) { }
};

// A node the user gave addresses in the Manual Address dialog: which of its Poll directions were placed there.
struct NamedPlacement {
    BYTE nNode = 100;
    bool bInputNamed = false;
    bool bOutputNamed = false;
};

struct ScanListWorkingCopy {
    static constexpr int kNodeCount = 64;
    static constexpr UINT kTableBytes = 1000;
    static constexpr BYTE kNone = 100;
    static constexpr int kLargeScannerProduct = 66; // its tables hold 490 words; every other scanner's 190

    ScanListWorkingCopy();

    // Filled by the view from the network before the dialog opens, read back after OK. The register names are
    // the network's: its Master->Slave start (m_nOutStart) is the first register of the input table.
    int m_nScannerSlot = 0; // the network's slot byte: shown as it is by the modular scanner, + 1 by the small one
    BYTE m_nScannerMac = 0;
    BYTE m_availableMacs[kNodeCount];  // per canvas position the MAC ID of a node that is no scanner, 100 none
    CScanListEntry m_entries[kNodeCount]; // by MAC ID
    BYTE m_inScanList[kNodeCount] {};     // by MAC ID
    int m_nOutDevice = 0; // register type of the Master->Slave start: 0 "D", anything else no prefix
    int m_nOutStart = 0;  // Master->Slave start register: the input table's
    int m_nInDevice = 0;  // register type of the Master<-Slave start
    int m_nInStart = 0;   // Master<-Slave start register: the output table's

    // Set by BuildTables from the network.
    UINT m_nTableSize[2] {}; // bytes, by ScanTable
    int m_nScannerProductCode = 0;
    int m_nModel = -1;
    int m_nStoredStart[2] {}; // the network's start registers of each table as stored, whatever the dialog edits
    // One flag per table byte, by ScanTable. Only the committed tables carry meaning between operations; the
    // working ones hold the trial marks of one Add or one named placement.
    BYTE m_committed[2][kTableBytes];
    BYTE m_working[2][kTableBytes];

    // Clears and sizes the tables, inserts their rows, lists every node and marks the scan list's bytes. A node
    // whose stored data lies outside the tables or on bytes another connection holds goes to Available Nodes,
    // and one message names all such nodes.
    void BuildTables(const CNetworkConfig& network, ScanListObserver& observer);
    int RegisterOffset() const; // of the row labels: the master's own five registers on the modular scanner
    CString RowLabel(ScanTable table, int row) const;

    // First fit of every listed available node, in order; stops at the first node that does not fit. Returns the
    // number of nodes placed.
    int AddNodes(const BYTE* pNodes, int nCount, ScanListObserver& observer);
    void RemoveNodes(const BYTE* pNodes, int nCount, ScanListObserver& observer);
    // Selects the node's rows and scrolls each table to its first range.
    void ShowNodeRows(BYTE nNode, ScanListObserver& observer) const;

    // Places the node's Poll data of one table at a register given as decimal text; the end register's text comes
    // back on success.
    BOOL PlaceAt(ScanTable table, BYTE nNode, LPCTSTR pszRegister, CString& strEndRegister, ScanListObserver& observer);
    // Frees the bytes of the node's Poll data of one table.
    void FreePlacement(ScanTable table, BYTE nNode);
    // Takes nodes whose named Poll ranges are placed into the scan list. Every other connection of theirs that
    // counts is placed by first fit, in the search order, so none joins without its bytes. All or nothing: when
    // one does not fit, the table-full message is due, nothing changes and FALSE comes back.
    BOOL AdmitNamedNodes(const NamedPlacement* pNodes, int nCount, ScanListObserver& observer);

private:
    static constexpr size_t kRowLabelCapacity = 32; // "D", a sign, 20 digits, "_H"
    char* PutRowLabel(char* end, ScanTable table, int row) const;
    bool PollSizesTooLarge(const CScanListEntry& entry) const;
    void RefreshWorkingTables();
};
