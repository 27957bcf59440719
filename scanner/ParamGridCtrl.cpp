/*
 * Shows EDS parameters as grid rows and turns typed or chosen values back into raw numbers. The
 * grid works on its own copy of the parameter table: LoadParamTable fills it, edits and
 * SetParamValue change it, and GetParamEntry hands entries out. A row is tied to its parameter by
 * the number in its first cell, so the table must be loaded before rows are made, and rows may
 * show any part of it. Display runs from the raw value through scaling, decimals and units to the
 * cell text; CheckEnteredValue goes the opposite way after an edit. Enumerated parameters use a
 * drop list whose options come from the EDS file and are then kept in the cell's label.
 */
#include "afx/afx.h"

#include "scanner/ParamGridCtrl.h"

#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "resources/resource.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// The width of 10 only pads on the left, and the padding is trimmed off again. More than five
// decimals are shown as five.
CString CParamGridCtrl::FormatDecimals(double x, BYTE decimals)
{
    static const LPCTSTR kFormats[] = { _T("%10.0f"), _T("%10.1f"), _T("%10.2f"), _T("%10.3f"), _T("%10.4f"),
        _T("%10.5f") };
    CString text;
    text.Format(kFormats[decimals < 5 ? decimals : 5], x);
    text.TrimLeft(' ');
    return text;
}

// A scaled value is (raw + offset) * multiplier * base / divisor. Raw 125 with offset 0,
// multiplier 1, base 1, divisor 10 and one decimal gives "12.5". The which argument selects the
// value, minimum or maximum, so limits are formatted exactly like values.
CString CParamGridCtrl::FormatParamValue(const CEdsParamEntry& entry, int which)
{
    const int raw = entry.GetRaw(which);
    if (!(entry.m_nDescriptor & CEdsParamEntry::kDescScaled))
        return FormatDecimals(static_cast<double>(raw), entry.m_nDecimals);
    if (entry.m_nDivisor == 0)
        return _T("0");
    // The product in 64 bits; a file's extreme numbers wrap rather than overflow.
    const uint64_t product = (static_cast<uint64_t>(raw) + static_cast<uint64_t>(entry.m_nOffset))
        * static_cast<uint64_t>(entry.m_nMultiplier) * static_cast<uint64_t>(entry.m_nBase);
    // Going back to a signed type restores negative products, which the unsigned arithmetic
    // carried as large numbers.
    const double scaled = static_cast<double>(static_cast<int64_t>(product)) / entry.m_nDivisor;
    return FormatDecimals(scaled, entry.m_nDecimals);
}

// Gives one option per line, without its quotes. A comma separates options only after two quotes
// have been seen, so the entry "Off, now","On"; becomes the lines Off, now and On. An option is
// added when such a comma or the semicolon ends it.
CString CParamGridCtrl::SplitOptions(CString enumEntry)
{
    CString list;
    CString option;
    int quotes = 0;
    const auto endOption = [&] {
        option.Trim(_T(" \t"));
        list += option + _T("\n");
        option.Empty();
        quotes = 0;
    };
    for (const char c : std::string_view(enumEntry.GetString(), static_cast<size_t>(enumEntry.GetLength()))) {
        if (c == ';') {
            endOption();
            break;
        }
        if (c == '"')
            ++quotes;
        else if (c == ',' && quotes == 2)
            endOption();
        else
            option += c;
    }
    return list;
}

// Lines count from 0. A negative n, or one past the last line, gives an empty string.
CString CParamGridCtrl::GetOptionLine(CString list, int n)
{
    if (n < 0)
        return CString();
    int start = 0;
    for (int line = 0; line < n; ++line) {
        const int end = list.Find('\n', start);
        if (end < 0)
            return CString();
        start = end + 1;
    }
    const int end = list.Find('\n', start);
    return end < 0 ? list.Mid(start) : list.Mid(start, end - start);
}

CString CParamGridCtrl::GetOptionText(const CEdsParamEntry& entry, CString list, int raw)
{
    const int64_t k = static_cast<int64_t>(raw) - entry.m_nMinimum;
    if (k < 0 || k > INT32_MAX)
        return CString();
    return GetOptionLine(list, static_cast<int>(k));
}

// Units are removed only from the very end, so "12.5 Hz" with units "Hz" leaves "12.5"; text
// without them is merely trimmed.
CString CParamGridCtrl::StripUnits(CString text, const CString& units)
{
    const int n = units.GetLength();
    if (n > 0 && text.GetLength() >= n && text.Right(n) == units)
        text = text.Left(text.GetLength() - n);
    text.Trim(_T(" \t"));
    return text;
}

// ---- the grid of the dialog ----

namespace {

constexpr int kColumns = 4;
// Also the number of fixed columns to its left, and used as such in SetParamRow.
constexpr int kValueCol = 3;
// The narrowest the Value column becomes to fit beside the scroll bar.
constexpr int kMinValueWidth = 80;
constexpr int kRowHeight = 18;
constexpr int kFontHeight = 15;
constexpr int kFontWeight = 400;
constexpr LPCTSTR kFontFace = _T("Times New Roman");
// Told by the drop list when the user chose an entry: the parameter is its index.
constexpr int kNotifyChosenIndex = 102;
constexpr LPCTSTR kDropListLabel = _T("CELLTYPE_IS_DROP_LIST");

bool IsEnumerated(const CEdsParamEntry& e) { return (e.m_nDescriptor & CEdsParamEntry::kDescEnumerated) != 0; }

// The leading numeric part of a text as a number; 0 when there is none.
double LeadingNumber(const CString& text) { return std::strtod(text.GetString(), nullptr); }

// Used on text this code has formatted itself, so that calculations go on with the number as
// rounded for display.
double ReadBack(const CString& text) { return std::strtod(text.GetString(), nullptr); }

// Rounds by printing without decimals, so 2.6 becomes 3. The limits are tested before the cast,
// because converting a double outside the int range is undefined.
int RoundRaw(double x)
{
    CString text;
    text.Format(_T("%10.0f"), x);
    const double v = ReadBack(text);
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int>(v);
}

void ShowDivisionMessage(int index)
{
    CString text;
    CString part;
    part.LoadString(IDS_PARAM_IN_PARAM);
    text = part;
    part.Format(_T("%d"), index + 1);
    text += part;
    part.LoadString(IDS_PARAM_DIVIDED_BY_ZERO);
    text += part;
    CString caption;
    caption.LoadString(IDS_PARAM_ERROR_CAPTION);
    ::MessageBox(::GetActiveWindow(), text, caption, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void CParamGridCtrl::ShowDivisionError(int index) { ShowDivisionMessage(index); }

CParamGridCtrl::CParamGridCtrl() = default;

CParamGridCtrl::~CParamGridCtrl() = default;

CString CParamGridCtrl::GetEdsPath() const { return CEdsReader().GetAppDir() + _T("\\EDS\\") + m_strEdsFile; }

// Entries the source does not declare leave the grid's entry as it was. The answer counts the
// entries copied.
int CParamGridCtrl::LoadParamTable(const CEdsParamTable& table)
{
    int present = 0;
    for (int i = 0; i < CEdsParamTable::size(); ++i) {
        const CEdsParamEntry& from = table[i];
        if (!from.m_bPresent)
            continue;
        CEdsParamEntry& to = m_table[i];
        // Everything but the data size is copied; the grid's entry keeps the size it had.
        // GetParamEntry does the same in the other direction, so neither table overwrites the
        // other's sizes.
        const WORD size = to.m_nDataSize;
        to = from;
        to.m_nDataSize = size;
        ++present;
    }
    return present;
}

// For an index out of range or a parameter not present, out stays unchanged, so callers keep what
// they had.
void CParamGridCtrl::GetParamEntry(int index, CEdsParamEntry& out) const
{
    if (!CEdsParamTable::IsIndex(index) || !m_table[index].m_bPresent)
        return;
    const WORD size = out.m_nDataSize;
    out = m_table[index];
    out.m_nDataSize = size;
}

void CParamGridCtrl::SetParamValue(int index, int value)
{
    if (CEdsParamTable::IsIndex(index))
        m_table[index].m_nValue = value;
}

// Read from the ID cell rather than derived from the row number, because a group shows only some
// parameters. "12" gives index 11; a row outside the grid gives -1, which callers filter with
// IsIndex.
int CParamGridCtrl::GetRowParamIndex(int row)
{
    if (row < 0 || row >= GetRowCount())
        return -1;
    CString text = GetCellText(0, row);
    text.Trim(_T(" \t"));
    return std::atoi(text.GetString()) - 1;
}

void CParamGridCtrl::HighlightRow(int row)
{
    ClearSelection();
    SetRowSelect(TRUE, 1);
    for (int col = 0; col < kColumns; ++col)
        SelectCell(col, row);
    m_nSelectedRow = row;
    RedrawAll();
}

CString CParamGridCtrl::GetEnumOptions(int index)
{
    CString key;
    // Keys count from 1: index 0 is read from the entry Param1.
    key.Format(_T("Param%d"), index + 1);
    return SplitOptions(CEdsReader().GetEntry(GetEdsPath(), key));
}

CString CParamGridCtrl::ValueText(int index)
{
    const CEdsParamEntry& entry = m_table[index];
    return FormatParamValue(entry, CEdsParamEntry::kValue) + entry.m_strUnits;
}

void CParamGridCtrl::SetParamRow(int row, int index)
{
    const CEdsParamEntry& entry = m_table[index];
    CString number;
    number.Format(_T("%d"), index + 1);
    // Number, access and name are read-only; a cell is stored whole, so each gets its text and flag together.
    const LPCTSTR fixed[kValueCol] = { number, entry.m_bReadOnly ? _T("R") : _T("R/W"), entry.m_strName };
    for (int col = 0; col < kValueCol; ++col) {
        CGridCell cell;
        cell.SetText(fixed[col]);
        cell.SetReadOnly(1);
        SetCell(col, row, &cell);
    }
    CGridCell cell;
    if (IsEnumerated(entry)) {
        const CString options = GetEnumOptions(index);
        cell.SetCellTypeIndex(kDropListTypeIndex);
        cell.SetUserValue(kDropListUserValue);
        // The label keeps the whole option list, so later redraws find it in the cell without
        // reading the EDS file again.
        cell.SetLabelText(options);
        cell.SetText(GetOptionText(entry, options, entry.m_nValue));
    } else {
        cell.SetText(ValueText(index));
    }
    // A read-only parameter's value stays as it is, drop list or not.
    cell.SetReadOnly(entry.m_bReadOnly ? 1 : 0);
    SetCell(kValueCol, row, &cell);
}

void CParamGridCtrl::AppendParamRow(int index)
{
    // The count before appending is the number of the new row; when AppendRow reports anything but
    // 0, no cells are written.
    const int row = GetRowCount();
    if (AppendRow() != 0)
        return;
    SetParamRow(row, index);
}

void CParamGridCtrl::ShowValueCell(int row)
{
    const int index = GetRowParamIndex(row);
    if (!CEdsParamTable::IsIndex(index))
        return;
    const CEdsParamEntry& entry = m_table[index];
    // The option list comes from the cell's label, so SetParamRow must have built this row before.
    if (IsEnumerated(entry))
        SetCellText(kValueCol, row, GetOptionText(entry, GetRowOptionList(row), entry.m_nValue));
    else
        SetCellText(kValueCol, row, ValueText(index));
    RedrawCell(kValueCol, row);
}

// Rows are added behind those already there, in table order; nothing is cleared first.
void CParamGridCtrl::ShowAllParams()
{
    CEdsErrorScope scope;
    ChangeRows([this] {
        for (int i = 0; i < CEdsParamTable::size(); ++i)
            if (m_table[i].m_bPresent)
                AppendParamRow(i);
    });
}

// A number is taken when a comma or semicolon ends it: "1,2,5;" adds rows for indexes 0, 1 and 4,
// in the order of the list.
void CParamGridCtrl::ShowParamList(CString list)
{
    CEdsErrorScope scope;
    CString collected;
    SetRedraw(FALSE);
    for (int i = 0; i < list.GetLength(); ++i) {
        const char c = list[i];
        if (c != ',' && c != ';') {
            collected += c;
            continue;
        }
        collected.Trim(_T(" \t"));
        const int index = std::atoi(collected.GetString()) - 1;
        collected.Empty();
        // Numbers the table cannot hold, and numbers the file declares no parameter for, get no row.
        if (CEdsParamTable::IsIndex(index) && m_table[index].m_bPresent)
            AppendParamRow(index);
    }
    SetRedraw(TRUE);
    RedrawAll();
}

void CParamGridCtrl::ClearRows()
{
    ClearSelection();
    ChangeRows([this] {
        // Deleting from the bottom up keeps the numbers of the rows still to be deleted valid.
        for (int row = GetRowCount() - 1; row >= 0; --row)
            DeleteRow(row);
    });
}

// For a row that is not enumerated this answers the list kept from an earlier call, so callers
// test the parameter's kind first.
CString CParamGridCtrl::GetRowOptionList(int row)
{
    const int index = GetRowParamIndex(row);
    if (CEdsParamTable::IsIndex(index) && IsEnumerated(m_table[index])) {
        CGridCell cell;
        GetCell(kValueCol, row, &cell);
        m_strOptionList = cell.GetLabelText();
    }
    return m_strOptionList;
}

// Stores the raw value and answers TRUE only for an accepted number; text without a leading number
// counts as 0. Out of range resets the value to its default, while a zero scaling factor leaves it
// unchanged. After FALSE the caller has to show the table's value again.
BOOL CParamGridCtrl::CheckEnteredValue(int row, CString typed)
{
    const int index = GetRowParamIndex(row);
    if (!CEdsParamTable::IsIndex(index))
        return FALSE;
    CEdsParamEntry& entry = m_table[index];
    const double x = LeadingNumber(typed);
    int raw = 0;
    bool inRange = false;
    if (!(entry.m_nDescriptor & CEdsParamEntry::kDescScaled)) {
        inRange = entry.m_nMinimum <= x && x <= entry.m_nMaximum;
        raw = RoundRaw(x);
    } else {
        if (entry.m_nDivisor == 0) {
            ShowDivisionMessage(index);
            return FALSE;
        }
        // The limits are compared as they are displayed. A maximum of 1000 / 3 with one decimal
        // reads 333.3, and typing a limit as shown is accepted despite its rounding.
        const double low = ReadBack(FormatParamValue(entry, CEdsParamEntry::kMinimum));
        const double high = ReadBack(FormatParamValue(entry, CEdsParamEntry::kMaximum));
        inRange = low <= x && x <= high;
        if (inRange) {
            // These two are divisors in the reverse calculation, though harmless zeros when a
            // value is formatted.
            if (entry.m_nMultiplier == 0 || entry.m_nBase == 0) {
                ShowDivisionMessage(index);
                return FALSE;
            }
            // The inverse of FormatParamValue. The factors of 0.1 cancel out and keep the
            // arithmetic in floating point: 12.5 with divisor 10, multiplier 1, base 1 and offset
            // 0 gives raw 125.
            const double unscaled = x * entry.m_nDivisor * 0.1 / (entry.m_nMultiplier * 0.1 * entry.m_nBase)
                - entry.m_nOffset;
            CString text;
            // Rounding to five decimals first removes floating-point noise: 3.4999999 becomes
            // 3.50000, so the tiny error does not pull the integer down.
            text.Format(_T("%15.5f"), unscaled);
            text.Trim();
            raw = RoundRaw(ReadBack(text));
        }
    }
    if (!inRange) {
        CString caption;
        caption.LoadString(IDS_PARAM_ERROR_CAPTION);
        CString text;
        text.LoadString(IDS_PARAM_OUT_OF_RANGE);
        ::MessageBox(::GetActiveWindow(), text, caption, MB_OK | MB_ICONEXCLAMATION);
        entry.m_nValue = entry.m_nDefault;
        return FALSE;
    }
    entry.m_nValue = raw;
    return TRUE;
}

void CParamGridCtrl::OnSetup()
{
    SetDefaultRowHeight(kRowHeight);
    SetRowCount(m_nParamCount);
    SetColumnCount(kColumns);
    SetSideHeadingWidth(0);
    // The handle is tested so that a repeated setup does not create the font again.
    if (m_gridFont.m_hObject == nullptr)
        m_gridFont.CreateFont(kFontHeight, 0, 0, 0, kFontWeight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, kFontFace);
    const int font = AddFont(kFontFace, kFontHeight, kFontWeight);
    static const UINT kHeadings[kColumns] = { IDS_PARAM_COL_ID, IDS_PARAM_COL_TYPE, IDS_PARAM_COL_NAME,
        IDS_PARAM_COL_VALUE };
    static const int kWidths[kColumns] = { 30, 40, 155, 220 };
    for (int col = 0; col < kColumns; ++col) {
        CString heading;
        heading.LoadString(kHeadings[col]);
        CGridCell cell;
        cell.SetText(heading);
        cell.SetFont(GetFont(font));
        // Row -1 is the heading row.
        SetCell(col, -1, &cell);
        SetColumnWidth(col, kWidths[col]);
    }
    // The Value column takes what the others leave beside the vertical scroll bar: a click on a value then never
    // scrolls ID and Type out of sight to show the rest of its column.
    ShrinkColumnsBesideScrollBar(kValueCol, kValueCol, kMinValueWidth);
    // The rows are made again from the table: the count set above only reserves them.
    SetRowCount(0);
    ShowAllParams();
    // Needs the rows just made, as it selects the cells of the first one.
    HighlightRow(0);
    SetCurrentCellMode(2);
    SetVScrollMode(1);
    LayoutPanes();
}

void CParamGridCtrl::OnLClicked(int col, int row, int updn, RECT*, POINT*, int)
{
    if (col < 0 || row < 0)
        return;
    m_nSelectedRow = row;
    const int index = GetRowParamIndex(row);
    if (CEdsParamTable::IsIndex(index)) {
        const CEdsParamEntry& entry = m_table[index];
        if (updn == 0 && col == kValueCol && !entry.m_bReadOnly && !IsEnumerated(entry)) {
            // The units are taken off before the editor opens, so the user edits a bare number;
            // OnEditFinish puts them back, after a cancel as well.
            SetCellText(kValueCol, row, StripUnits(GetCellText(kValueCol, row), entry.m_strUnits));
            StartEditCurrent();
        }
    }
    SelectClickedRow(row);
}

void CParamGridCtrl::OnRClicked(int col, int row, int updn, RECT*, POINT*, int)
{
    if (col >= 0 && row >= 0 && updn == 1)
        SelectClickedRow(row);
}

void CParamGridCtrl::SelectClickedRow(int row)
{
    m_nSelectedRow = row;
    const int index = GetRowParamIndex(row);
    // Called for its side effect: it makes this row's options the list kept in m_strOptionList.
    if (CEdsParamTable::IsIndex(index) && IsEnumerated(m_table[index]))
        GetRowOptionList(row);
    HighlightRow(row);
}

void CParamGridCtrl::OnDClicked(int col, int row, RECT*, POINT*, int)
{
    if (col < 0 || row < 0)
        return;
    CGridCell cell;
    GetCell(col, row, &cell);
    const CString label = cell.GetLabelText();
    // Drop list cells are recognised by their user value or label and do not get the text editor.
    if (cell.GetUserValue() == kDropListUserValue || label == kDropListLabel)
        return;
    StartEditCurrent();
}

int CParamGridCtrl::OnCellTypeNotify(int, int, int row, int message, LPARAM param)
{
    if (message == kNotifyChosenIndex) {
        const int index = GetRowParamIndex(row);
        // The reverse of GetOptionText: entry 1 of a list with minimum 2 stores 3.
        if (CEdsParamTable::IsIndex(index) && !m_table[index].m_bReadOnly)
            m_table[index].m_nValue = m_table[index].m_nMinimum + static_cast<int>(param);
    }
    return 1;
}

int CParamGridCtrl::OnEditFinish(int col, int row, CWnd*, LPCTSTR pszText, BOOL cancelled)
{
    // The FinishEdit call below brings control back into this handler; the flag makes that inner
    // call return without checking or storing the value twice.
    if (m_bStoringEdit || col != kValueCol)
        return 1;
    const int index = GetRowParamIndex(row);
    if (!CEdsParamTable::IsIndex(index))
        return 1;
    const CEdsParamEntry& entry = m_table[index];
    if (entry.m_bReadOnly || IsEnumerated(entry))
        return 1;
    CString shown;
    if (cancelled) {
        shown = ValueText(index);
    } else if (CheckEnteredValue(row, pszText)) {
        // An accepted entry is shown as typed, only with the parameter's decimals and units; the
        // raw value has already been stored by CheckEnteredValue.
        shown = FormatDecimals(LeadingNumber(pszText), entry.m_nDecimals) + entry.m_strUnits;
    } else {
        // After a refusal the table holds either the default or the previous value, and this shows
        // whichever it is.
        shown = ValueText(index);
    }
    // The grid stores the text its editor closes with: close it here with the shown text instead, so the outer
    // finish finds the editor closed and stores nothing of its own.
    m_bStoringEdit = true;
    FinishEdit(shown, FALSE, FALSE, col, row);
    m_bStoringEdit = false;
    return 1;
}
