// CParamGridCtrl: the grid of the Parameters Edit dialog. One row per shown parameter (ID, Type, Parameter Name,
// Value); it keeps its own copy of the parameter table, which the user's edits and drop-list choices change, shows
// all parameters or one group's members, and checks typed values against the parameter's range.
#pragma once

#include "afx/String.h"
#include "devices/EdsParamEntry.h"
#include "grid/GridWnd.h"
#include "win/wintypes.h"

class CParamGridCtrl : public CGridWnd {
public:
    // The user value of a value cell that is a drop list.
    static constexpr int kDropListUserValue = 120;
    static constexpr int kDropListTypeIndex = 1;

    CParamGridCtrl();
    ~CParamGridCtrl() override;

    // x with the given decimal places (more than 4 show 5), leading blanks dropped.
    static CString FormatDecimals(double x, BYTE decimals);
    // One of the entry's raw values (CEdsParamEntry::Which) as the user reads it, without units: scaled when the
    // descriptor says so ("0" when the divisor is 0), with the entry's decimal places.
    static CString FormatParamValue(const CEdsParamEntry& entry, int which);

    // The option texts of an [EnumPar] entry, one a line, each ended by "\n": a comma after a closing quote ends an
    // option, any other belongs to it; the ';' ends the last one.
    static CString SplitOptions(CString enumEntry);
    // Line n (from 0) of a list made by SplitOptions; "" when there is none.
    static CString GetOptionLine(CString list, int n);
    // The option that stands for raw: option k is the raw value minimum + k.
    static CString GetOptionText(const CEdsParamEntry& entry, CString list, int raw);
    // text without units as its exact trailing suffix, blanks trimmed at both ends.
    static CString StripUnits(CString text, const CString& units);
    // "In Param <n>: integer divided by Zero" for the parameter of index.
    static void ShowDivisionError(int index);

    // ---- for the dialog ----
    void SetParamCount(int count) { m_nParamCount = count; }
    int GetParamCount() const { return m_nParamCount; }
    // The name of the node's EDS file, looked up in the program's EDS folder.
    void SetEdsFileName(const CString& name) { m_strEdsFile = name; }
    // Copies every present entry into the grid's copy (all but the data size); answers how many were present.
    int LoadParamTable(const CEdsParamTable& table);
    // Copies the grid's entry into out when it is present (all but the data size); else leaves out alone.
    void GetParamEntry(int index, CEdsParamEntry& out) const;
    const CEdsParamEntry& ParamEntry(int index) const { return m_table[index]; }
    void SetParamValue(int index, int value);
    // The number in column 0 of the row - 1; -1 for a row that does not exist.
    int GetRowParamIndex(int row);
    int GetSelectedRow() const { return m_nSelectedRow; }
    void SetSelectedRow(int row) { m_nSelectedRow = row; }
    // Selects the cells of the row one by one (the current cell stays) and makes it the selected row.
    void HighlightRow(int row);
    void ShowAllParams();
    // One row per parameter number of a member list ("1,2,5;"); numbers outside 1..4096 or without an entry are
    // skipped.
    void ShowParamList(CString list);
    void ClearRows();
    // The option list of the row's parameter when it is enumerated (kept for later calls); else the kept one.
    CString GetRowOptionList(int row);
    // The range check of a typed value; on success the new raw value is stored.
    BOOL CheckEnteredValue(int row, CString typed);
    // The value cell of a row written from the entry (the option, or the formatted value and units).
    void ShowValueCell(int row);
    // The options of an enumerated parameter read from the EDS file, one a line.
    CString GetEnumOptions(int index);

    // ---- grid notifications ----
    void OnSetup() override;
    void OnLClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint, int processed) override;
    // A right press selects the row as a left click does, without editing.
    void OnRClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint, int processed) override;
    void OnDClicked(int col, int row, RECT* pRect, POINT* pPoint, int processed) override;
    int OnCellTypeNotify(int typeIndex, int col, int row, int message, LPARAM param) override;
    int OnEditFinish(int col, int row, CWnd* pEditor, LPCTSTR pszText, BOOL cancelled) override;

private:
    // Rows made or removed one by one, with one repaint at the end instead of one per row.
    template <class Change>
    void ChangeRows(Change change)
    {
        SetRedraw(FALSE);
        change();
        SetRedraw(TRUE);
        RedrawAll();
    }
    void SetParamRow(int row, int index);
    // A clicked row becomes the selected row, highlighted alone; an enumerated parameter's options are kept.
    void SelectClickedRow(int row);
    void AppendParamRow(int index);
    CString GetEdsPath() const;
    // The value text of an entry: its option, or the formatted value followed by the units.
    CString ValueText(int index);

    CFont m_gridFont;
    int m_nParamCount = 0;
    CString m_strEdsFile;
    CEdsParamTable m_table;
    int m_nSelectedRow = 0;
    CString m_strOptionList;
    bool m_bStoringEdit = false;
};
