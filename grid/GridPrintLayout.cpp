/*
 * Stores and loads the page-column rectangles, with one routine working in both directions.
 */
#include "grid/GridPrintLayout.h"

#include "afx/Archive.h"

static_assert(sizeof(RECT) == 16, "page columns are stored as 16-byte records");

void CGridPrintLayout::SerializePageColumns(CArchive& ar)
{
    // The framework's count: a WORD, or 0xFFFF and a DWORD for a long array.
    if (ar.IsStoring()) {
        const DWORD count = static_cast<DWORD>(m_pageColumns.GetSize());
        // A count of 65534 still fits the WORD; 65535 takes the long form, because that value is
        // the mark for it.
        if (count < 0xFFFF) {
            ar << static_cast<WORD>(count);
        } else {
            ar << static_cast<WORD>(0xFFFF);
            ar << count;
        }
        if (count)
            ar.Write(m_pageColumns.GetData(), static_cast<UINT>(count * sizeof(RECT)));
        return;
    }
    WORD shortCount = 0;
    ar >> shortCount;
    DWORD count = shortCount;
    if (shortCount == 0xFFFF)
        ar >> count;
    m_pageColumns.SetSize(0);
    for (DWORD i = 0; i < count; ++i) {
        RECT column = {};
        // Reads the fields in RECT's memory order, which matches the raw block written when
        // storing.
        ar >> column.left >> column.top >> column.right >> column.bottom;
        m_pageColumns.Add(column);
    }
}
