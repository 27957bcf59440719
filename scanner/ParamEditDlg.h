// The Parameters Edit dialog: the EDS parameters of one node. The caller names the node's EDS file and MAC ID and
// runs the dialog; the dialog keeps the edited values in the node itself, so nothing is read back.
//
// The parameter table and the reading of the EDS file work without the window: the report generator uses the two
// text operations on a dialog it never shows, and the reading passes are plain operations the dialog's
// initialisation calls (ParamTableReader.cpp).
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"
#include "scanner/EdsParamEntry.h"

#include <vector>

class CNodeConfig;

// One [Groups] entry: its name and its member list ("1,2,5;"), the text after its name and member count.
struct CParamGroup {
    CString m_strName;
    CString m_strMembers;
};

class CParamEditDlg : public CDialog {
public:
    enum { IDD = IDD_PARAM_EDIT };

    explicit CParamEditDlg(CWnd* pParent = nullptr);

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
    // [Groups] into m_groups; FALSE, silently, when the file cannot be opened.
    BOOL ReadGroups();
    // [Params] into m_paramTable; FALSE after the file-error box when the file cannot be opened.
    BOOL ReadParams(const CNodeConfig& node);
    // [EnumPar] flags into m_paramTable; FALSE after the file-error box when the file cannot be opened.
    BOOL ReadEnumPars();
    // The node's EDS file in the program's EDS folder.
    CString GetEdsPath() const;

    CString m_strEdsFile; // a bare file name, looked up in the program's EDS folder
    BYTE m_nNodeMacId = 0;
    int m_nValueScope = 0; // 1: Read and Write act on the current parameter only; else on all of them
    int m_nParamCount = 0; // the number of the last [Params] entry read
    CEdsParamTable m_paramTable;
    // Group k of the group combo is m_groups[k - 1] (position 0 is "All Parameters").
    std::vector<CParamGroup> m_groups;
};
