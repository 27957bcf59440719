// Where the data of a station's modules land. A remote-I/O adapter's input and output data form a word image in
// its scanner's tables (offset 0 the status or control word, module data from offset 1); the scanner places the
// tables in the PLC's D registers. Addresses are shown as registers "D%d" while the adapter's node is in its
// scanner's scan list, else as image offsets "##+%d".
//
// Plain functions of the project document, the adapter's node, the station and a module record: no window. A mapped
// parameter's words are the plain count of CModuleParamRecord::PlainWords, the one every image size uses.
#pragma once

#include "afx/afx.h"

class CTessarinDoc;
class CRemoteIoStation;
class CIoModuleRecord;

// The adapter's image of one direction as its node's scanner places it.
struct CAdapterImage {
    static constexpr int kModularScanner = 0x42;
    static constexpr int kModularLength = 489;
    static constexpr int kSmallLength = 126;

    BOOL bInScanList = FALSE;
    BOOL bModularScanner = FALSE; // the owner scanner has product code 0x42; any other counts as the small family's
    long long nBase = 0;          // register of the scanner table's first slave word of the direction
    int nPolled = 0;              // the node's polled start in that table, bytes halved
    int nLength = kSmallLength;   // data words after the status or control word

    // The register of image offset 0 (the status or control word).
    long long FirstRegister() const { return nBase + nPolled; }
};

class CModuleDMapping {
public:
    // Looked up in the document's selected network; no document, network or node reads as not in a scan list.
    static CAdapterImage GetAdapterImage(const CTessarinDoc* pDoc, int nAdapterNode, BOOL bInput);

    // Words of parameter n (1-based) of the record: 1 or 2. A type without a word count (U8, none) counts 0 and is
    // reported with a message box; the callers open a win::MessageBoxSuppressionScope per user action, so that a
    // refresh that meets it for every later row reports it once. A number without a parameter counts 0 silently.
    static int GetParameterWords(const CIoModuleRecord& module, int n);
    // Words of the mapped parameters before parameter n; each refused type counts 0 and is reported as above.
    static int GetParameterWordOffset(const CIoModuleRecord& module, int n);

    // The module at nModule of pStation (its record may be an edited copy, passed to each call) of the adapter node
    // nAdapterNode in the document's selected network.
    CModuleDMapping(const CTessarinDoc* pDoc, int nAdapterNode, const CRemoteIoStation* pStation, int nModule);

    // The text of mapped parameter n in the input (bInput) or output image. An input text that would leave the
    // image (automatic addressing, node in the scan list) is empty.
    CString& FormatParameterMapping(CString& out, const CIoModuleRecord& module, int n, BOOL bInput) const;
    // The text of present-value channel s (0-based) of the input or output channel list; no range check.
    CString& FormatInputChannelMapping(CString& out, const CIoModuleRecord& module, int s) const;
    CString& FormatOutputChannelMapping(CString& out, const CIoModuleRecord& module, int s) const;

    // The register of the module's first word of a direction, the one every online read and write of the module's
    // block starts at: automatic addressing, base + 1 + polled start + the words of the modules before it;
    // user-defined with an offset B of 1 or more, base + polled start + B. FALSE (no register) when the node is not
    // in its scanner's scan list, for a user-defined offset below 1, or when the register leaves int.
    BOOL GetFirstRegister(const CIoModuleRecord& module, BOOL bInput, int& nRegister) const;

private:
    // Where the module's block of a direction starts: a register, or an image offset (bRegister FALSE).
    struct CBlockStart {
        long long nFirst = 0;
        BOOL bRegister = FALSE;
    };
    CBlockStart GetBlockStart(const CIoModuleRecord& module, BOOL bInput) const;
    CString& FormatChannelMapping(CString& out, const CIoModuleRecord& module, int s, BOOL bInput) const;
    // The words of the modules before this one in automatic addressing.
    long long WordsBefore(BOOL bInput) const;

    const CTessarinDoc* m_pDoc;
    int m_nAdapterNode;
    const CRemoteIoStation* m_pStation;
    int m_nModule;
};
