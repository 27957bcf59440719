// The RTU special-module descriptions: one "*.RCF" file per module model in the program folder's "\RTUCONF\". The
// model lists take code and name from every such file; everything else about a model (its Auto-mode links and its
// control registers, CRs) is read from the file named "%04X0000.RCF" after its code.
//
// A CRcfTable reads a model's keys once, each through the reader once, and answers from memory afterwards: one
// table per user action (opening a dialog, choosing a model or work mode), so that a list of many rows asks the file
// nothing per row. The readers of a table open a CEdsErrorScope around the action, so that a missing file shows one
// box.
#pragma once

#include "afx/String.h"
#include "win/wintypes.h"

#include <vector>

// Code and name of one listed RCF file.
struct RcfModelEntry {
    int nCode{};
    CString strName;
};

// One CR entry as written: "name|CR number|access".
struct RcfCrEntry {
    CString strName;
    int nCr{};
    CString strAccess;
};

namespace rcf {

// The model list and each side's CR choices hold this many; files and entries past it are ignored.
constexpr int kMaxModels = 300;
constexpr int kMaxCrChoices = 300;
// At most this many "C%d" keys are read, whatever "CRNumber" says, so a damaged count cannot run on.
constexpr int kMaxCrKeys = 1000;

enum Side { Input = 0, Output = 1 };

CString GetFolder();
CString GetFilePath(int nCode);

// Every "*.RCF" file of the folder that is a file, in the layer's listing order, with a non-empty Name; at most
// kMaxModels entries.
std::vector<RcfModelEntry> LoadModelList();
// The first entry of the list with that code; -1 when none.
int FindModel(const std::vector<RcfModelEntry>& models, int nCode);

// Field 0 (name), 1 (CR number text) or 2 (access) of a CR entry; a missing field is empty.
CString SplitCrField(const CString& entry, int nField);
// Whether an access (compared upper-cased) offers the entry as an input or output link: RW both, RO input, WO
// output.
BOOL IsOnSide(const CString& access, Side side);

} // namespace rcf

// One model's description read from the file named after its code.
class CRcfTable {
public:
    // Reads the file of nCode (an empty table when it is missing or unreadable, the reader having said so).
    void Read(int nCode);
    BOOL IsReadFor(int nCode) const { return m_bRead && m_nCode == nCode; }

    BOOL m_bRead = FALSE;
    int m_nCode{};
    CString m_strName;
    int m_nLinkCr[2]{};  // [DeviceInfo] InLinkCR, OutLinkCR
    int m_nLinkLen[2]{}; // InLinkLen, OutLinkLen: 0 = no link in Auto mode
    std::vector<RcfCrEntry> m_entries; // C0 ... C(CRNumber - 1), at most rcf::kMaxCrKeys

    // Name of the first entry whose CR number is nCr, whatever its access; empty when none.
    CString FindLinkName(int nCr) const;
};

// Lookups without a window. Each reads the file: a caller asking for many rows keeps a CRcfTable instead.
CString GetRcfModelName(int nCode);
CString GetRcfLinkName(int nCode, int nCr);
