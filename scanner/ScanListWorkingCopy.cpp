#include "afx/afx.h"

#include "scanner/ScanListWorkingCopy.h"

#include "model/NetworkConfig.h"
#include "resources/resource.h"

#include <array>
#include <climits>
#include <cstring>
#include <vector>

namespace {

enum Connection { kPollIn, kPollOut, kStrobeIn, kCosIn, kCosOut };

// Building, removing and showing go through a node's connections in this order; the first-fit search and its
// commit take COS/CC output before COS/CC input.
constexpr Connection kTableOrder[] = { kPollIn, kPollOut, kStrobeIn, kCosIn, kCosOut };
constexpr Connection kSearchOrder[] = { kPollIn, kPollOut, kStrobeIn, kCosOut, kCosIn };

constexpr UINT kNoPlace = UINT_MAX;

ScanTable TableOf(Connection c) { return c == kPollOut || c == kCosOut ? kOutputTable : kInputTable; }

// The start field of a connection, writable through a writable entry.
template <class Entry>
auto& StartField(Entry& e, Connection c)
{
    switch (c) {
    case kPollIn: return e.nPollInStart;
    case kPollOut: return e.nPollOutStart;
    case kStrobeIn: return e.nStrobeInStart;
    case kCosIn: return e.nCosInStart;
    case kCosOut: break;
    }
    return e.nCosOutStart;
}

UINT StartOf(const CScanListEntry& e, Connection c) { return static_cast<UINT>(StartField(e, c)); }

// Records declare sizes and starts as int; a negative one reads as a huge unsigned value and so never fits.
UINT SizeOf(const CScanListEntry& e, Connection c)
{
    switch (c) {
    case kPollIn: return static_cast<UINT>(e.nPollInSize);
    case kPollOut: return static_cast<UINT>(e.nPollOutSize);
    case kStrobeIn: return static_cast<UINT>(e.nStrobeInSize);
    case kCosIn: return static_cast<UINT>(e.nCosInSize);
    case kCosOut: break;
    }
    return static_cast<UINT>(e.nCosOutSize);
}

// A connection takes bytes only when enabled and not empty; COS/CC output only while Poll is off.
bool Counts(const CScanListEntry& e, Connection c)
{
    if (SizeOf(e, c) == 0)
        return false;
    switch (c) {
    case kPollIn:
    case kPollOut: return e.bPolled != 0;
    case kStrobeIn: return e.bStrobed != 0;
    case kCosIn: return e.bCosCyclic != 0;
    case kCosOut: break;
    }
    return e.bCosCyclic != 0 && e.bPolled == 0;
}

bool Fits(UINT start, UINT size, UINT tableSize) { return start <= tableSize && size <= tableSize - start; }

bool RangeFree(const BYTE* table, UINT start, UINT size) { return std::memchr(table + start, 1, size) == nullptr; }

CString RowText(const CScanListEntry& e, Connection c, BYTE nNode)
{
    CString text;
    if (c == kPollIn || c == kPollOut)
        text.Format("[Poll]%02d-", nNode);
    else if (c == kStrobeIn)
        text.Format("[Strobe]%02d-", nNode);
    else
        text.Format(e.bCyclic ? "[CC]%02d-" : "[COS]%02d-", nNode);
    return text + e.strName;
}

void ReportRows(ScanListObserver& observer, ScanTable table, UINT start, UINT size, const CString& text)
{
    for (UINT row = start; row < start + size; ++row)
        observer.OnRowText(table, static_cast<int>(row), text);
}

void ShowMessage(ScanListObserver& observer, UINT nId)
{
    CString text;
    text.LoadString(nId);
    observer.OnMessage(nId, text);
}

// Lowest even byte at or after `from` (even) that starts `size` free bytes within the table. Jumping past each
// taken byte found keeps a search linear in the table size.
UINT FirstFit(const BYTE* table, UINT tableSize, UINT size, UINT from)
{
    for (UINT b = from; size <= tableSize && b <= tableSize - size;) {
        const void* taken = std::memchr(table + b, 1, size);
        if (taken == nullptr)
            return b;
        b = (static_cast<UINT>(static_cast<const BYTE*>(taken) - table) + 2) & ~1U;
    }
    return kNoPlace;
}

// Every even byte below the result is taken, so no first fit can start there.
UINT FirstFreeEven(const BYTE* table, UINT tableSize, UINT from)
{
    UINT b = from;
    while (b < tableSize && table[b] != 0)
        b += 2;
    return b;
}

} // namespace

ScanListWorkingCopy::ScanListWorkingCopy()
{
    std::memset(m_availableMacs, kNone, sizeof m_availableMacs);
    std::memset(m_committed, 0, sizeof m_committed);
    std::memset(m_working, 0, sizeof m_working);
}

int ScanListWorkingCopy::RegisterOffset() const { return m_nModel == 0 ? 5 : 0; }

// The label's characters end at `end`; returns where they start.
char* ScanListWorkingCopy::PutRowLabel(char* end, ScanTable table, int row) const
{
    const int device = table == kInputTable ? m_nOutDevice : m_nInDevice;
    const int start = table == kInputTable ? m_nOutStart : m_nInStart;
    // Any stored start is shown as the register it names, without overflow.
    const long long reg = static_cast<long long>(start) + RegisterOffset() + row / 2;
    // Built by hand: a dialog labels up to 1,960 rows as it opens.
    char* p = end;
    *--p = row % 2 == 0 ? 'H' : 'L';
    *--p = '_';
    unsigned long long magnitude = reg < 0 ? 0ULL - static_cast<unsigned long long>(reg) : reg;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (reg < 0)
        *--p = '-';
    if (device == 0)
        *--p = 'D';
    return p;
}

CString ScanListWorkingCopy::RowLabel(ScanTable table, int row) const
{
    char text[kRowLabelCapacity];
    const char* p = PutRowLabel(text + sizeof text, table, row);
    return CString(p, static_cast<int>(text + sizeof text - p));
}

void ScanListWorkingCopy::RefreshWorkingTables()
{
    for (int t = 0; t < 2; ++t)
        std::memcpy(m_working[t], m_committed[t], m_nTableSize[t]);
}

bool ScanListWorkingCopy::PollSizesTooLarge(const CScanListEntry& entry) const
{
    // The small scanner carries at most 255 bytes a direction per node, whether Poll is on or not.
    return m_nScannerProductCode != kLargeScannerProduct
        && (static_cast<UINT>(entry.nPollInSize) > 255 || static_cast<UINT>(entry.nPollOutSize) > 255);
}

void ScanListWorkingCopy::BuildTables(const CNetworkConfig& network, ScanListObserver& observer)
{
    const CNodeConfig* pScanner = network.GetNode(m_nScannerMac);
    m_nScannerProductCode = pScanner != nullptr ? pScanner->m_nProductCode : 0;
    m_nModel = network.m_nModel;
    m_nStoredStart[kInputTable] = network.m_nSlaveOutStart;
    m_nStoredStart[kOutputTable] = network.m_nSlaveInStart;
    const UINT size = m_nScannerProductCode == kLargeScannerProduct ? 980 : 380;
    m_nTableSize[kInputTable] = m_nTableSize[kOutputTable] = size;
    std::memset(m_committed, 0, sizeof m_committed);
    std::memset(m_working, 0, sizeof m_working);

    // One string for every label: its buffer is written again for each row (copied first only if an observer
    // kept the one before).
    CString label;
    for (ScanTable table : { kInputTable, kOutputTable }) {
        for (UINT row = 0; row < size; ++row) {
            char text[kRowLabelCapacity];
            const char* p = PutRowLabel(text + sizeof text, table, static_cast<int>(row));
            const int length = static_cast<int>(text + sizeof text - p);
            std::memcpy(label.GetBuffer(length), p, static_cast<size_t>(length));
            label.ReleaseBuffer(length);
            observer.OnTableRow(table, static_cast<int>(row), label);
        }
    }

    // Project files are taken as they are: a stored range is marked only when it lies in its table on free bytes,
    // so Remove later frees nothing but the node's own bytes.
    bool listed[kNodeCount] {};
    CString rejected;
    for (BYTE n : m_availableMacs) {
        if (n >= kNodeCount || listed[n])
            continue;
        listed[n] = true;
        if (m_inScanList[n] == 0) {
            observer.OnNodeListed(kAvailableNodes, n);
            continue;
        }
        const CScanListEntry& entry = m_entries[n];
        if (entry.nOwnerScanner != m_nScannerMac)
            continue;
        Connection marked[5];
        int nMarked = 0;
        bool valid = true;
        for (Connection c : kTableOrder) {
            if (!Counts(entry, c))
                continue;
            BYTE* table = m_committed[TableOf(c)];
            const UINT start = StartOf(entry, c);
            const UINT bytes = SizeOf(entry, c);
            if (!Fits(start, bytes, size) || !RangeFree(table, start, bytes)) {
                valid = false;
                break;
            }
            std::memset(table + start, 1, bytes);
            marked[nMarked++] = c;
        }
        if (!valid) {
            // Undo this node's marks: those bytes were free before it.
            for (int k = 0; k < nMarked; ++k)
                std::memset(m_committed[TableOf(marked[k])] + StartOf(entry, marked[k]), 0, SizeOf(entry, marked[k]));
            m_inScanList[n] = 0;
            observer.OnNodeListed(kAvailableNodes, n);
            CString item;
            item.Format("%s%02d %s", rejected.IsEmpty() ? "" : ", ", n, static_cast<LPCTSTR>(entry.strName));
            rejected += item;
            continue;
        }
        observer.OnNodeListed(kScanListNodes, n);
        for (Connection c : kTableOrder) {
            if (Counts(entry, c))
                ReportRows(observer, TableOf(c), StartOf(entry, c), SizeOf(entry, c), RowText(entry, c, n));
        }
    }
    RefreshWorkingTables();
    if (!rejected.IsEmpty()) {
        CString text;
        text.Format(IDS_SCAN_LIST_RANGES_INVALID, static_cast<LPCTSTR>(rejected));
        observer.OnMessage(IDS_SCAN_LIST_RANGES_INVALID, text);
    }
}

int ScanListWorkingCopy::AddNodes(const BYTE* pNodes, int nCount, ScanListObserver& observer)
{
    if (nCount <= 0)
        return 0;
    RefreshWorkingTables();
    UINT firstFree[2];
    for (int t = 0; t < 2; ++t)
        firstFree[t] = FirstFreeEven(m_working[t], m_nTableSize[t], 0);

    int placed = 0;
    for (int i = 0; i < nCount; ++i) {
        const BYTE n = pNodes[i];
        // Only an available node can be added: marking a listed one again would hold its bytes twice.
        if (n >= kNodeCount || m_inScanList[n] != 0)
            continue;
        CScanListEntry& entry = m_entries[n];
        if (PollSizesTooLarge(entry)) {
            ShowMessage(observer, IDS_POLL_SIZE_TOO_LARGE);
            return placed;
        }
        UINT starts[5];
        int found = 0;
        for (Connection c : kSearchOrder) {
            if (!Counts(entry, c))
                continue;
            const ScanTable t = TableOf(c);
            const UINT bytes = SizeOf(entry, c);
            const UINT b = FirstFit(m_working[t], m_nTableSize[t], bytes, firstFree[t]);
            if (b == kNoPlace) {
                // Drop this node's trial marks; the nodes placed before it are committed already.
                RefreshWorkingTables();
                ShowMessage(observer, t == kInputTable ? IDS_INPUT_TABLE_FULL : IDS_OUTPUT_TABLE_FULL);
                return placed;
            }
            std::memset(m_working[t] + b, 1, bytes);
            firstFree[t] = FirstFreeEven(m_working[t], m_nTableSize[t], firstFree[t]);
            starts[found++] = b;
        }
        int k = 0;
        for (Connection c : kSearchOrder) {
            if (!Counts(entry, c))
                continue;
            const ScanTable t = TableOf(c);
            const UINT b = starts[k++];
            const UINT bytes = SizeOf(entry, c);
            StartField(entry, c) = static_cast<int>(b);
            std::memset(m_committed[t] + b, 1, bytes);
            ReportRows(observer, t, b, bytes, RowText(entry, c, n));
        }
        m_inScanList[n] = 1;
        entry.nOwnerScanner = m_nScannerMac;
        observer.OnNodeMoved(n, kScanListNodes);
        ++placed;
    }
    return placed;
}

void ScanListWorkingCopy::RemoveNodes(const BYTE* pNodes, int nCount, ScanListObserver& observer)
{
    const CString empty;
    for (int i = 0; i < nCount; ++i) {
        const BYTE n = pNodes[i];
        // Freeing a node of no scan list would free bytes that other nodes hold.
        if (n >= kNodeCount || m_inScanList[n] == 0 || m_entries[n].nOwnerScanner != m_nScannerMac)
            continue;
        CScanListEntry& entry = m_entries[n];
        observer.OnNodeMoved(n, kAvailableNodes);
        m_inScanList[n] = 0;
        entry.nOwnerScanner = kNone;
        for (Connection c : kTableOrder) {
            if (!Counts(entry, c))
                continue;
            const ScanTable t = TableOf(c);
            const UINT start = StartOf(entry, c);
            const UINT bytes = SizeOf(entry, c);
            if (!Fits(start, bytes, m_nTableSize[t]))
                continue;
            std::memset(m_committed[t] + start, 0, bytes);
            ReportRows(observer, t, start, bytes, empty);
        }
        observer.OnRowsDeselected();
    }
}

void ScanListWorkingCopy::ShowNodeRows(BYTE nNode, ScanListObserver& observer) const
{
    if (nNode >= kNodeCount)
        return;
    const CScanListEntry& entry = m_entries[nNode];
    observer.OnRowsDeselected();
    bool scrolled[2] {};
    for (Connection c : kTableOrder) {
        const ScanTable t = TableOf(c);
        const UINT start = StartOf(entry, c);
        const UINT bytes = SizeOf(entry, c);
        if (!Counts(entry, c) || !Fits(start, bytes, m_nTableSize[t]))
            continue;
        observer.OnRowsSelected(t, static_cast<int>(start), static_cast<int>(bytes));
        // The first range of each table in this order is the one to scroll to: Poll before Strobe before COS/CC.
        if (scrolled[t])
            continue;
        scrolled[t] = true;
        const UINT pastEnd = start + bytes < m_nTableSize[t] ? start + bytes : m_nTableSize[t] - 1;
        observer.OnEnsureVisible(t, static_cast<int>(start));
        observer.OnEnsureVisible(t, static_cast<int>(pastEnd));
        observer.OnEnsureVisible(t, static_cast<int>(start));
    }
}

BOOL ScanListWorkingCopy::PlaceAt(
    ScanTable table, BYTE nNode, LPCTSTR pszRegister, CString& strEndRegister, ScanListObserver& observer)
{
    if (nNode >= kNodeCount)
        return FALSE;
    RefreshWorkingTables();
    CScanListEntry& entry = m_entries[nNode];
    if (PollSizesTooLarge(entry)) {
        ShowMessage(observer, IDS_POLL_SIZE_TOO_LARGE);
        return FALSE;
    }
    // The named placement takes the master's registers from the product code, and the start register as the
    // network stores it.
    const int offset = m_nScannerProductCode == kLargeScannerProduct ? 5 : 0;
    const Connection c = table == kInputTable ? kPollIn : kPollOut;
    const UINT size = SizeOf(entry, c);
    const UINT tableSize = m_nTableSize[table];
    const long long reg = _ttoi64(pszRegister != nullptr ? pszRegister : "");
    const long long b = reg >= INT_MIN && reg <= INT_MAX ? (reg - m_nStoredStart[table] - offset) * 2 : -1;
    const bool ok = entry.bPolled != 0 && size > 0 && b >= 0 && b <= tableSize && size <= tableSize - b
        && RangeFree(m_working[table], static_cast<UINT>(b), size);
    if (!ok) {
        ShowMessage(observer, IDS_ADDRESS_OUT_OF_SCOPE);
        return FALSE;
    }
    std::memset(m_working[table] + b, 1, size);
    StartField(entry, c) = static_cast<int>(b);
    strEndRegister.Format("%lld", reg + (size - 1) / 2);
    std::memset(m_committed[table] + b, 1, size);
    return TRUE;
}

void ScanListWorkingCopy::FreePlacement(ScanTable table, BYTE nNode)
{
    if (nNode >= kNodeCount)
        return;
    const CScanListEntry& entry = m_entries[nNode];
    const Connection c = table == kInputTable ? kPollIn : kPollOut;
    const UINT start = StartOf(entry, c);
    const UINT size = SizeOf(entry, c);
    if (Fits(start, size, m_nTableSize[table]))
        std::memset(m_committed[table] + start, 0, size);
}

BOOL ScanListWorkingCopy::AdmitNamedNodes(const NamedPlacement* pNodes, int nCount, ScanListObserver& observer)
{
    const auto named = [](const NamedPlacement& p, Connection c) {
        return (c == kPollIn && p.bInputNamed) || (c == kPollOut && p.bOutputNamed);
    };
    const auto admitted = [this](BYTE n) { return n < kNodeCount && m_inScanList[n] == 0; };

    // The trial: the named ranges are committed already, so the working tables start with them.
    RefreshWorkingTables();
    std::vector<std::array<UINT, 5>> starts(static_cast<size_t>(nCount > 0 ? nCount : 0));
    for (int i = 0; i < nCount; ++i) {
        const NamedPlacement& p = pNodes[i];
        if (!admitted(p.nNode))
            continue;
        const CScanListEntry& entry = m_entries[p.nNode];
        for (Connection c : kSearchOrder) {
            if (!Counts(entry, c) || named(p, c))
                continue;
            const ScanTable t = TableOf(c);
            const UINT bytes = SizeOf(entry, c);
            const UINT b = FirstFit(m_working[t], m_nTableSize[t], bytes, 0);
            if (b == kNoPlace) {
                RefreshWorkingTables();
                ShowMessage(observer, t == kInputTable ? IDS_INPUT_TABLE_FULL : IDS_OUTPUT_TABLE_FULL);
                return FALSE;
            }
            std::memset(m_working[t] + b, 1, bytes);
            starts[static_cast<size_t>(i)][c] = b;
        }
    }

    for (int i = 0; i < nCount; ++i) {
        const NamedPlacement& p = pNodes[i];
        const BYTE n = p.nNode;
        if (!admitted(n))
            continue;
        CScanListEntry& entry = m_entries[n];
        for (Connection c : kSearchOrder) {
            if (!Counts(entry, c) || named(p, c))
                continue;
            const UINT b = starts[static_cast<size_t>(i)][c];
            StartField(entry, c) = static_cast<int>(b);
            std::memset(m_committed[TableOf(c)] + b, 1, SizeOf(entry, c));
        }
        for (Connection c : kTableOrder) {
            if (Counts(entry, c))
                ReportRows(observer, TableOf(c), StartOf(entry, c), SizeOf(entry, c), RowText(entry, c, n));
        }
        m_inScanList[n] = 1;
        entry.nOwnerScanner = m_nScannerMac;
        observer.OnNodeMoved(n, kScanListNodes);
    }
    return TRUE;
}
