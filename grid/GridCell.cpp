/*
 * Holds the value and the look of one grid cell, together with a mask that tells which properties
 * are set. Setters store a value and raise its bit, and getters answer a default while the bit is
 * clear, so a field may hold a value that isn't in force. Text and number share the GCP_TEXT bit:
 * SetNumber empties the text, and GetText formats it anew for the user's locale on request. The
 * copying methods all go through Merge, which takes over just the properties set in the source.
 * Pointers are copied as they are, so copies share what they point to, and deletion happens only
 * in ReleaseOwnedData.
 */
#include "grid/GridCell.h"

#include "win/win32.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CGridCell, CObject)

namespace {

// printf's "%.<decimals>f" in the C locale, whatever the size of the value (1e300 has 301 digits).
std::string FixedText(double value, int decimals)
{
    // Large enough for a finite double: up to 309 digits, a sign, a point and the 15 decimals that
    // callers ask for at most. to_chars ignores the C locale, so the separator is a point on each
    // system.
    std::string text(400, '\0');
    const std::to_chars_result r = std::to_chars(text.data(), text.data() + text.size(), value,
                                                 std::chars_format::fixed, decimals);
    // A failed conversion gives an empty string, which FormatNumberText turns into "0".
    text.resize(r.ec == std::errc() ? static_cast<size_t>(r.ptr - text.data()) : 0);
    return text;
}

// One locale setting of the user as text, with one byte added to the capacity for the terminating
// zero. Failure gives an empty string, which ReplaceAll ignores when it is the text to look for.
std::string LocaleText(LCTYPE type, int capacity)
{
    std::vector<char> buffer(static_cast<size_t>(capacity) + 1, '\0');
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer.data(), capacity + 1) == 0)
        return std::string();
    return buffer.data();
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // An empty search text is found at each position and would keep the loop going without end.
    if (what.empty())
        return;
    // The search resumes after the inserted text, so a replacement that contains the search text
    // isn't replaced again.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

CGridCell::CGridCell()
{
    Clear();
}

CGridCell::~CGridCell() = default;

// Resets the mask and the values it governs. The attached object is let go, not deleted; deleting
// it takes a call to ReleaseOwnedData beforehand.
void CGridCell::Clear()
{
    m_pAttached = nullptr;
    m_dwMask = GCP_DEFAULTMASK;
    m_pProvider = nullptr;
    m_pStyleCell = nullptr;
    m_dNumber = 0;
    m_strText.Empty();
    m_strLabel.Empty();
    m_strMask.Empty();
    m_nDataType = GCT_TEXT;
    m_bReadOnly = 0;
    m_nUserValue = -1;
    m_nDecimals = 0;
    m_nCellType = -1;
    m_nCellTypeStyle = -1;
    m_crText = GetSysColor(COLOR_WINDOWTEXT);
    m_crBack = GetSysColor(COLOR_WINDOW);
    m_crHighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_crHighlightBack = GetSysColor(COLOR_HIGHLIGHT);
    m_wBorder = 0;
    m_pBorderPen = nullptr;
    m_pFont = nullptr;
    m_pBitmap = nullptr;
    // Not what GetAlignment answers after Clear unless the default mask includes the alignment
    // bit: without the bit it gives 0.
    m_wAlignment = 1;
    m_nJoinOrigin = 0;
    m_nJoinRows = -1;
    m_nJoinColumns = -1;
    m_nHeadingStyle = 16;
}

// An empty or null text clears GCP_TEXT, so GetText then answers null, not an empty string.
void CGridCell::SetText(LPCTSTR pszText)
{
    m_strText = pszText ? pszText : "";
    m_nDataType = GCT_TEXT;
    if (m_strText.IsEmpty())
        m_dwMask &= ~GCP_TEXT;
    else
        m_dwMask |= GCP_TEXT | GCP_DATATYPE;
}

// A number is formatted again on each call, so a change of decimals or locale shows at once. The
// pointer leads into m_strText and is good until the text changes next.
LPCTSTR CGridCell::GetText()
{
    if (!(m_dwMask & GCP_TEXT))
        return nullptr;
    if (m_nDataType == GCT_NUMBER)
        FormatNumberText();
    return m_strText;
}

int CGridCell::GetTextLength() const
{
    return (m_dwMask & GCP_TEXT) ? m_strText.GetLength() : 0;
}

void CGridCell::SetNumber(double value)
{
    m_strText.Empty();
    m_dNumber = value;
    m_nDataType = GCT_NUMBER;
    m_dwMask |= GCP_TEXT | GCP_DATATYPE;
}

// Text cells are parsed on each call, whereas the other three types answer the stored number
// directly.
double CGridCell::GetNumber() const
{
    if (!(m_dwMask & GCP_TEXT))
        return 0;
    if (m_nDataType == GCT_NUMBER || m_nDataType == GCT_DATETIME || m_nDataType == GCT_CURRENCY)
        return m_dNumber;
    return ParseNumber(m_strText);
}

// Converts the stored value along with the type. A cell without a value just takes the type.
void CGridCell::SetDataType(short type)
{
    if (type == m_nDataType && (m_dwMask & GCP_DATATYPE))
        return;
    if (m_dwMask & GCP_TEXT) {
        if (type == GCT_NUMBER) {
            // The text has to be parsed before it is emptied; from then on GetText rebuilds it
            // from the number.
            m_dNumber = ParseNumber(GetText());
            m_strText.Empty();
        } else if (type == GCT_DATETIME) {
            // Never an exception: a text that is no date reads as 0, a date out of range as -1.
            DATE date = 0;
            const HRESULT hr = VarDateFromStr(GetText(), LOCALE_USER_DEFAULT, 0, &date);
            m_dNumber = hr == S_OK ? date : hr == DISP_E_OVERFLOW ? -1 : 0;
        } else if (type == GCT_CURRENCY) {
            if (m_nDataType == GCT_NUMBER) {
                // The text is rounded to two decimals while m_dNumber keeps its full precision, so
                // 2.375 still calculates as 2.375.
                m_strText = FixedText(m_dNumber, 2).c_str();
            } else {
                CY amount { 0 };
                const HRESULT hr = VarCyFromStr(m_strText, LOCALE_USER_DEFAULT, 0, &amount);
                // CY is an integer counting ten-thousandths: 12.5 is held as 125000.
                m_dNumber = hr == S_OK ? static_cast<double>(amount.int64) / 10000.0 : 0;
            }
        }
    }
    // Changed last, because GetText and the branches above still need the old type.
    m_nDataType = type;
    m_dwMask |= GCP_DATATYPE;
}

short CGridCell::GetDataType() const
{
    return (m_dwMask & GCP_DATATYPE) ? m_nDataType : static_cast<short>(GCT_TEXT);
}

// Writes m_dNumber into m_strText. With GCP_DECIMALS the number of decimals is fixed; without it
// there are up to six and trailing zeros go. GCP_PLAINNUMBER skips the locale step.
void CGridCell::FormatNumberText()
{
    const bool fixed = (m_dwMask & GCP_DECIMALS) != 0;
    const int decimals = std::clamp(m_nDecimals, 0, 15);
    std::string text = FixedText(m_dNumber, fixed ? decimals : 6);
    if (!fixed) {
        // Traced: 0.5 goes from "0.500000" to ".5", 100 from "100.000000" to "100.", and 0 ends as
        // ".". The point stops the trimming from eating the zeros of 100. The minimum covers a
        // search that finds nothing.
        text.erase(0, std::min(text.find_first_not_of('0'), text.size()));
        text.erase(text.find_last_not_of('0') + 1);
    }
    // Drops a point left at the end, so "100." becomes "100" and "." becomes empty, which the next
    // step makes "0".
    if (!text.empty() && text.back() == '.')
        text.erase(text.find_last_not_of('.') + 1);
    if (text.empty())
        text = "0";

    if (!(m_dwMask & GCP_PLAINNUMBER)) {
        // Named strings, not temporaries, because the format structure keeps pointers into them
        // until the last GetNumberFormatA call.
        std::string decimal = LocaleText(LOCALE_SDECIMAL, 3);
        std::string thousand = LocaleText(LOCALE_STHOUSAND, 3);
        const size_t point = text.rfind('.');
        NUMBERFMTA format;
        // Asks for as many decimals as the text has, so formatting doesn't round or pad it: ".5"
        // has its point at 0 and a length of 2, which gives one digit.
        format.NumDigits = fixed ? static_cast<UINT>(decimals)
                                 : point == std::string::npos ? 0u : static_cast<UINT>(text.size() - point - 1);
        // The zero trimmed before the point comes back here if the user's locale asks for it.
        format.LeadingZero = static_cast<UINT>(_ttoi(LocaleText(LOCALE_ILZERO, 3).c_str()));
        // Groups of three whatever the locale says: 1234567 becomes 1,234,567 with a comma as
        // separator.
        format.Grouping = 3;
        format.lpDecimalSep = decimal.data();
        format.lpThousandSep = thousand.data();
        format.NegativeOrder = static_cast<UINT>(_ttoi(LocaleText(LOCALE_INEGNUMBER, 3).c_str()));
        char small[256];
        int written = GetNumberFormatA(LOCALE_USER_DEFAULT, 0, text.c_str(), &format, small, sizeof small);
        if (written > 0) {
            text = small;
        } else if (GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            // A call with size 0 answers the room needed. A value such as 1e300, with 301 digits
            // plus separators, needs more than the 256 bytes. The maximum keeps the vector from
            // being empty if that call fails.
            std::vector<char> large(static_cast<size_t>(
                std::max(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, text.c_str(), &format, nullptr, 0), 1)));
            written = GetNumberFormatA(LOCALE_USER_DEFAULT, 0, text.c_str(), &format, large.data(),
                                       static_cast<int>(large.size()));
            if (written > 0)
                text = large.data();
        }
        // When formatting fails altogether, the number still gets the locale's decimal separator,
        // but no grouping.
        if (written <= 0)
            ReplaceAll(text, ".", decimal);
    }
    m_strText = text.c_str();
}

// Undoes the locale's formatting before converting; null counts as empty text.
double CGridCell::ParseNumber(LPCTSTR pszText)
{
    std::string text = pszText ? pszText : "";
    // Thousands separators must go before the decimal separator becomes a point. Where the point
    // groups and the comma divides, "1.234,5" becomes "1234,5" and then "1234.5"; the other order
    // would remove the new decimal point as well.
    ReplaceAll(text, LocaleText(LOCALE_STHOUSAND, 3), "");
    ReplaceAll(text, LocaleText(LOCALE_SCURRENCY, 5), "");
    ReplaceAll(text, LocaleText(LOCALE_SDECIMAL, 3), ".");
    return win::StringToDouble(text.c_str());
}

// Unlike SetText, this raises the bit for an empty or null mask too, and GetMaskText then answers
// an empty string. SetLabelText works the same way.
void CGridCell::SetMaskText(LPCTSTR pszMask)
{
    m_strMask = pszMask ? pszMask : "";
    m_dwMask |= GCP_MASK;
}

LPCTSTR CGridCell::GetMaskText() const
{
    return (m_dwMask & GCP_MASK) ? static_cast<LPCTSTR>(m_strMask) : nullptr;
}

void CGridCell::SetLabelText(LPCTSTR pszLabel)
{
    m_strLabel = pszLabel ? pszLabel : "";
    m_dwMask |= GCP_LABEL;
}

LPCTSTR CGridCell::GetLabelText() const
{
    return (m_dwMask & GCP_LABEL) ? static_cast<LPCTSTR>(m_strLabel) : nullptr;
}

// Returns 0 on success. Without a label it returns 1 and leaves the caller's string as it was.
int CGridCell::CopyLabelTo(CString& label) const
{
    if (!(m_dwMask & GCP_LABEL))
        return 1;
    label = m_strLabel;
    return 0;
}

void CGridCell::SetTextColor(COLORREF color)
{
    m_crText = color;
    m_dwMask |= GCP_TEXTCOLOR;
}

// The default is asked for at the time of the call, so a cell without its own colour follows a
// change of the system colours. The other colour getters do the same.
COLORREF CGridCell::GetTextColor() const
{
    return (m_dwMask & GCP_TEXTCOLOR) ? m_crText : GetSysColor(COLOR_WINDOWTEXT);
}

void CGridCell::SetBackColor(COLORREF color)
{
    m_crBack = color;
    m_dwMask |= GCP_BACKCOLOR;
}

COLORREF CGridCell::GetBackColor() const
{
    return (m_dwMask & GCP_BACKCOLOR) ? m_crBack : GetSysColor(COLOR_WINDOW);
}

COLORREF CGridCell::GetHighlightTextColor() const
{
    return (m_dwMask & GCP_HIGHLIGHTTEXTCOLOR) ? m_crHighlightText : GetSysColor(COLOR_HIGHLIGHTTEXT);
}

void CGridCell::SetHighlightBackColor(COLORREF color)
{
    m_crHighlightBack = color;
    m_dwMask |= GCP_HIGHLIGHTBACKCOLOR;
}

COLORREF CGridCell::GetHighlightBackColor() const
{
    return (m_dwMask & GCP_HIGHLIGHTBACKCOLOR) ? m_crHighlightBack : GetSysColor(COLOR_HIGHLIGHT);
}

void CGridCell::SetAlignment(WORD alignment)
{
    m_wAlignment = alignment;
    m_dwMask |= GCP_ALIGNMENT;
}

WORD CGridCell::GetAlignment() const
{
    return (m_dwMask & GCP_ALIGNMENT) ? m_wAlignment : 0;
}

void CGridCell::SetBorder(WORD border)
{
    m_wBorder = border;
    m_dwMask |= GCP_BORDER;
}

WORD CGridCell::GetBorder() const
{
    return (m_dwMask & GCP_BORDER) ? m_wBorder : 0;
}

// Stores the pointer alone. The pen is not deleted by this class, so it has to outlive the cell
// and its copies; the same goes for the font and the bitmap.
void CGridCell::SetBorderPen(CPen* pPen)
{
    m_pBorderPen = pPen;
    m_dwMask |= GCP_BORDERPEN;
}

CPen* CGridCell::GetBorderPen() const
{
    return (m_dwMask & GCP_BORDERPEN) ? m_pBorderPen : nullptr;
}

void CGridCell::SetFont(CFont* pFont)
{
    m_pFont = pFont;
    m_dwMask |= GCP_FONT;
}

CFont* CGridCell::GetFont() const
{
    return (m_dwMask & GCP_FONT) ? m_pFont : nullptr;
}

// Null clears the bit, so the cell counts as having no bitmap, whereas SetFont and SetBorderPen
// raise theirs for null as well.
void CGridCell::SetBitmap(CBitmap* pBitmap)
{
    m_pBitmap = pBitmap;
    if (pBitmap)
        m_dwMask |= GCP_BITMAP;
    else
        m_dwMask &= ~GCP_BITMAP;
}

CBitmap* CGridCell::GetBitmap() const
{
    return (m_dwMask & GCP_BITMAP) ? m_pBitmap : nullptr;
}

void CGridCell::SetReadOnly(int readOnly)
{
    m_bReadOnly = readOnly ? 1 : 0;
    m_dwMask |= GCP_READONLY;
}

int CGridCell::GetReadOnly() const
{
    return (m_dwMask & GCP_READONLY) ? m_bReadOnly : 0;
}

void CGridCell::SetCellTypeIndex(int index)
{
    m_nCellType = index;
    m_dwMask |= GCP_CELLTYPE;
}

// Unset reads as type 0, although Clear leaves -1 in the field.
int CGridCell::GetCellTypeIndex() const
{
    return (m_dwMask & GCP_CELLTYPE) ? m_nCellType : 0;
}

void CGridCell::SetCellTypeStyle(int style)
{
    m_nCellTypeStyle = style;
    m_dwMask |= GCP_CELLTYPESTYLE;
}

int CGridCell::GetCellTypeStyle() const
{
    return (m_dwMask & GCP_CELLTYPESTYLE) ? m_nCellTypeStyle : 0;
}

void CGridCell::SetUserValue(int value)
{
    m_nUserValue = value;
    m_dwMask |= GCP_USERVALUE;
}

int CGridCell::GetUserValue() const
{
    return (m_dwMask & GCP_USERVALUE) ? m_nUserValue : 0;
}

// Stored as given; FormatNumberText limits it to 0 through 15 when it formats, so 20 shows 15
// decimals.
void CGridCell::SetDecimals(int decimals)
{
    m_nDecimals = decimals;
    m_dwMask |= GCP_DECIMALS;
}

int CGridCell::GetDecimals() const
{
    return (m_dwMask & GCP_DECIMALS) ? m_nDecimals : 0;
}

void CGridCell::SetHeadingStyle(int style)
{
    m_nHeadingStyle = style;
    m_dwMask |= GCP_HEADINGSTYLE;
}

int CGridCell::GetHeadingStyle() const
{
    return (m_dwMask & GCP_HEADINGSTYLE) ? m_nHeadingStyle : 16;
}

void CGridCell::SetJoin(int origin, int columns, int rows)
{
    m_nJoinOrigin = origin;
    m_nJoinColumns = columns;
    m_nJoinRows = rows;
    m_dwMask |= GCP_JOIN;
}

// Returns 0 for a joined cell. Otherwise it returns 1 and the outputs keep their values, so check
// the result before using them. Null may be passed for a part that isn't wanted.
int CGridCell::GetJoin(int* origin, int* columns, int* rows) const
{
    if (!(m_dwMask & GCP_JOIN))
        return 1;
    if (origin)
        *origin = m_nJoinOrigin;
    if (columns)
        *columns = m_nJoinColumns;
    if (rows)
        *rows = m_nJoinRows;
    return 0;
}

void CGridCell::SetStyleCell(CGridCell* pCell)
{
    m_pStyleCell = pCell;
    m_dwMask |= GCP_STYLECELL;
}

CGridCell* CGridCell::GetStyleCell() const
{
    return (m_dwMask & GCP_STYLECELL) ? m_pStyleCell : nullptr;
}

void CGridCell::SetPropertyProvider(CGridPropertyProvider* pProvider)
{
    m_pProvider = pProvider;
    m_dwMask |= GCP_PROVIDER;
}

CGridPropertyProvider* CGridCell::GetPropertyProvider() const
{
    return (m_dwMask & GCP_PROVIDER) ? m_pProvider : nullptr;
}

// Takes the pointer without copying the bytes and without deleting an earlier block.
// ReleaseOwnedData frees it with delete[], so it must come from new[] if it is to be released that
// way.
void CGridCell::SetDataBlock(BYTE* pData, int length)
{
    m_pDataBlock = pData;
    m_nDataBlockLength = pData ? length : 0;
    m_dwMask |= GCP_DATABLOCK;
}

// Cells filled by Merge can share these pointers, so call this for one of them alone; a second
// call on a copy would delete the same memory again.
void CGridCell::ReleaseOwnedData()
{
    delete m_pAttached;
    m_pAttached = nullptr;
    m_dwMask &= ~GCP_DATABLOCK;
    delete[] m_pDataBlock;
    m_pDataBlock = nullptr;
    m_nDataBlockLength = 0;
}

void CGridCell::CopyTo(CGridCell& dst) const
{
    // Replacing the mask first makes this a copy and not a merge, since Merge only adds bits. Old
    // values without a bit stay in the target's fields, but the getters no longer answer them.
    dst.m_dwMask = m_dwMask;
    Merge(*this, dst);
}

void CGridCell::AssignFrom(const CGridCell& src)
{
    m_dwMask = src.m_dwMask;
    Merge(src, *this);
}

// Adds this cell's properties to the target, overwriting those set in both and keeping the
// target's others.
void CGridCell::MergeInto(CGridCell& dst) const
{
    Merge(*this, dst);
}

void CGridCell::MergeFrom(const CGridCell& src)
{
    Merge(src, *this);
}

void CGridCell::Merge(const CGridCell& s, CGridCell& d)
{
    d.m_bThemed = s.m_bThemed;
    d.m_dwMask |= s.m_dwMask;
    // The source's mask decides what is taken; the target's mask has already been widened and
    // would let unset fields through.
    const DWORD m = s.m_dwMask;
    if (m & GCP_TEXT) {
        // One bit covers both, and the type has a bit of its own, so a source that lacks
        // GCP_DATATYPE leaves the target's type in place.
        d.m_strText = s.m_strText;
        d.m_dNumber = s.m_dNumber;
    }
    if (m & GCP_MASK)
        d.m_strMask = s.m_strMask;
    if (m & GCP_LABEL)
        d.m_strLabel = s.m_strLabel;
    if (m & GCP_DATATYPE)
        d.m_nDataType = s.m_nDataType;
    if (m & GCP_USERVALUE)
        d.m_nUserValue = s.m_nUserValue;
    if (m & GCP_CELLTYPE)
        d.m_nCellType = s.m_nCellType;
    if (m & GCP_CELLTYPESTYLE)
        d.m_nCellTypeStyle = s.m_nCellTypeStyle;
    if (m & GCP_TEXTCOLOR)
        d.m_crText = s.m_crText;
    if (m & GCP_BACKCOLOR)
        d.m_crBack = s.m_crBack;
    if (m & GCP_HIGHLIGHTTEXTCOLOR)
        d.m_crHighlightText = s.m_crHighlightText;
    if (m & GCP_HIGHLIGHTBACKCOLOR)
        d.m_crHighlightBack = s.m_crHighlightBack;
    if (m & GCP_BORDER)
        d.m_wBorder = s.m_wBorder;
    if (m & GCP_BORDERPEN)
        d.m_pBorderPen = s.m_pBorderPen;
    if (m & GCP_FONT)
        d.m_pFont = s.m_pFont;
    if (m & GCP_BITMAP)
        d.m_pBitmap = s.m_pBitmap;
    if (m & GCP_ALIGNMENT)
        d.m_wAlignment = s.m_wAlignment;
    if (m & GCP_HEADINGSTYLE)
        d.m_nHeadingStyle = s.m_nHeadingStyle;
    if (m & GCP_JOIN) {
        d.m_nJoinOrigin = s.m_nJoinOrigin;
        d.m_nJoinRows = s.m_nJoinRows;
        d.m_nJoinColumns = s.m_nJoinColumns;
    }
    if (m & GCP_DECIMALS)
        d.m_nDecimals = s.m_nDecimals;
    if (m & GCP_READONLY)
        d.m_bReadOnly = s.m_bReadOnly;
    if (m & GCP_PROVIDER)
        d.m_pProvider = s.m_pProvider;
    if (m & GCP_STYLECELL)
        d.m_pStyleCell = s.m_pStyleCell;
    if (m & GCP_DATABLOCK) {
        // Both cells now point to the same block.
        d.m_pDataBlock = s.m_pDataBlock;
        d.m_nDataBlockLength = s.m_nDataBlockLength;
    } else {
        d.m_pDataBlock = nullptr;
        s.m_pDataBlock = nullptr;
    }
    // Taken over whatever the mask says, as the themed flag is, so a source without an attached
    // object sets the target's pointer to null.
    d.m_pAttached = s.m_pAttached;
}
