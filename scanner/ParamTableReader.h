// The parameter table of a node's EDS file, read in three passes ([Groups], [Params], [EnumPar]), and the two text
// operations that split EDS entries. Nothing here needs a window: the Parameters Edit dialog reads its table through
// it when it opens, and a reader of the table alone needs no dialog.
#pragma once

#include "afx/String.h"
#include "devices/EdsParamEntry.h"
#include "win/wintypes.h"

#include <vector>

class CNodeConfig;

// One [Groups] entry: its name and its member list ("1,2,5;"), the text after its name and member count.
struct CParamGroup {
    CString m_strName;
    CString m_strMembers;
};

class CParamTableReader {
public:
    // The text after a leading "Param" (exact case) when something follows it; else "".
    static CString StripParamPrefix(CString line);
    // Field n (from 1) of an entry text: commas inside double quotes belong to the field, a ';' ends the entry
    // wherever it stands. The field keeps its quotes and blanks. Past the last field: "" when the text holds a ';',
    // else the last field.
    static CString GetParamField(CString entry, int n);

    // What reading the EDS file came to.
    enum ReadResult {
        kReadDone,
        kReadNoFile, // the file could not be opened at all (nothing shown)
        kReadFailed, // it could not be opened again for a later pass (the file-error box was shown)
    };
    // The three passes in order, with node's stored names and values merged when its flag is set.
    ReadResult ReadParamTable(const CNodeConfig& node);
    // Called between the first pass and the second when set (tests take the file away there).
    static void (*s_pfnBetweenPasses)();
    // [Groups] into m_groups; FALSE, silently, when the file cannot be opened.
    BOOL ReadGroups();
    // [Params] into m_paramTable; FALSE after the file-error box when the file cannot be opened.
    BOOL ReadParams(const CNodeConfig& node);
    // [EnumPar] flags into m_paramTable; FALSE after the file-error box when the file cannot be opened.
    BOOL ReadEnumPars();
    // The node's EDS file in the program's EDS folder.
    CString GetEdsPath() const;

    CString m_strEdsFile; // a bare file name, looked up in the program's EDS folder
    int m_nParamCount = 0; // the number of the last [Params] entry read
    CEdsParamTable m_paramTable;
    // Group k of the dialog's group combo is m_groups[k - 1] (position 0 is "All Parameters").
    std::vector<CParamGroup> m_groups;
};
