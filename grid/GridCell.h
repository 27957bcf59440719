// CGridCell: the value through which every part of the grid talks about a cell. Each property is guarded by one bit
// of the property mask; a property whose bit is clear is "not set" and takes no part in copying, drawing or
// editing, so layers of cells (column default, stored cell, hooks, style cell) merge by copying set properties.
#pragma once

#include "afx/GdiObject.h"
#include "afx/Object.h"
#include "afx/String.h"

// Property bits of the mask.
enum : DWORD {
    GCP_TEXT = 0x1, // the text, and the number value of number, date and currency cells
    GCP_MASK = 0x2, // edit mask of the masked editor
    GCP_LABEL = 0x4,
    GCP_DATATYPE = 0x8,
    GCP_USERVALUE = 0x10,
    GCP_CELLTYPE = 0x20,
    GCP_CELLTYPESTYLE = 0x40,
    GCP_TEXTCOLOR = 0x80,
    GCP_BACKCOLOR = 0x100,
    GCP_HIGHLIGHTTEXTCOLOR = 0x200,
    GCP_HIGHLIGHTBACKCOLOR = 0x400,
    GCP_BORDER = 0x800,
    GCP_BORDERPEN = 0x1000,
    GCP_FONT = 0x2000,
    GCP_BITMAP = 0x4000,
    GCP_ALIGNMENT = 0x8000,
    GCP_DATABLOCK = 0x10000,
    GCP_JOIN = 0x20000,
    GCP_PROVIDER = 0x200000,
    GCP_STYLECELL = 0x800000,
    GCP_READONLY = 0x1000000,
    GCP_DECIMALS = 0x2000000,
    GCP_PLAINNUMBER = 0x4000000, // no field: a number's text without the locale's formatting
    GCP_HEADINGSTYLE = 0x8000000,
    GCP_DEFAULTMASK = 0x8008788, // data type, the four colours, alignment and heading style
};

// Data types.
enum : short {
    GCT_TEXT = 1,
    GCT_NUMBER = 2,
    GCT_DATETIME = 4,
    GCT_CURRENCY = 5,
};

class CGridCell;

// An object that completes the effective cell of a grid position after every other layer but the style cell.
class CGridPropertyProvider : public CObject {
public:
    virtual void CompleteCell(CGridCell* pCell) = 0;
};

class CGridCell : public CObject {
    DECLARE_DYNAMIC(CGridCell)
public:
    CGridCell();
    ~CGridCell() override;

    void Clear();

    void SetText(LPCTSTR pszText);
    // Null without the text property; a number cell's text is formatted anew on every call.
    LPCTSTR GetText();
    int GetTextLength() const;
    void SetNumber(double value);
    double GetNumber() const;
    void SetDataType(short type);
    short GetDataType() const;

    void SetMaskText(LPCTSTR pszMask);
    LPCTSTR GetMaskText() const;
    void SetLabelText(LPCTSTR pszLabel);
    LPCTSTR GetLabelText() const;
    int CopyLabelTo(CString& label) const;

    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    void SetBackColor(COLORREF color);
    COLORREF GetBackColor() const;
    COLORREF GetHighlightTextColor() const;
    void SetHighlightBackColor(COLORREF color);
    COLORREF GetHighlightBackColor() const;

    void SetAlignment(WORD alignment);
    WORD GetAlignment() const;
    void SetBorder(WORD border);
    WORD GetBorder() const;
    void SetBorderPen(CPen* pPen);
    CPen* GetBorderPen() const;
    void SetFont(CFont* pFont);
    CFont* GetFont() const;
    void SetBitmap(CBitmap* pBitmap);
    CBitmap* GetBitmap() const;

    void SetReadOnly(int readOnly);
    int GetReadOnly() const;
    void SetCellTypeIndex(int index);
    int GetCellTypeIndex() const;
    void SetCellTypeStyle(int style);
    int GetCellTypeStyle() const;
    void SetUserValue(int value);
    int GetUserValue() const;
    void SetDecimals(int decimals);
    int GetDecimals() const;
    void SetHeadingStyle(int style);
    int GetHeadingStyle() const;

    void SetJoin(int origin, int columns, int rows);
    int GetJoin(int* origin, int* columns, int* rows) const; // 1 without the join property

    void SetStyleCell(CGridCell* pCell);
    CGridCell* GetStyleCell() const;
    void SetPropertyProvider(CGridPropertyProvider* pProvider);
    CGridPropertyProvider* GetPropertyProvider() const;

    // The attached object and the data block belong to the cell stored in a data source; copies share them.
    void SetAttachedObject(CObject* pObject) { m_pAttached = pObject; }
    CObject* GetAttachedObject() const { return m_pAttached; }
    void SetDataBlock(BYTE* pData, int length); // pData from new BYTE[]; the stored cell frees it
    BYTE* GetDataBlock() const { return m_pDataBlock; }
    int GetDataBlockLength() const { return m_nDataBlockLength; }
    void ReleaseOwnedData();

    BOOL IsPropertySet(DWORD bits) const { return (m_dwMask & bits) != 0; }
    DWORD GetPropertyMask() const { return m_dwMask; }
    void SetPropertyMask(DWORD mask) { m_dwMask = mask; }
    BYTE GetThemed() const { return m_bThemed; }
    void SetThemed(BYTE themed) { m_bThemed = themed; }

    // The copying rules: only set properties travel (see Merge).
    void CopyTo(CGridCell& dst) const;
    void AssignFrom(const CGridCell& src);
    void MergeInto(CGridCell& dst) const;
    void MergeFrom(const CGridCell& src);

    // The text as a number in the user locale: its thousands separators and currency symbol dropped, its decimal
    // separator read as '.', then C-locale rules (0 without digits).
    static double ParseNumber(LPCTSTR pszText);

private:
    static void Merge(const CGridCell& src, CGridCell& dst);
    void FormatNumberText();

    CObject* m_pAttached = nullptr;
    DWORD m_dwMask = GCP_DEFAULTMASK;
    BYTE m_bThemed = 1;
    CGridPropertyProvider* m_pProvider = nullptr;
    CGridCell* m_pStyleCell = nullptr;
    double m_dNumber = 0;
    CString m_strText;
    CString m_strLabel;
    CString m_strMask;
    short m_nDataType = GCT_TEXT;
    int m_bReadOnly = 0;
    int m_nUserValue = -1;
    int m_nDecimals = 0;
    int m_nCellType = -1;
    int m_nCellTypeStyle = -1;
    COLORREF m_crText = 0;
    COLORREF m_crBack = 0;
    COLORREF m_crHighlightText = 0;
    COLORREF m_crHighlightBack = 0;
    WORD m_wBorder = 0;
    CPen* m_pBorderPen = nullptr;
    CFont* m_pFont = nullptr;
    CBitmap* m_pBitmap = nullptr;
    WORD m_wAlignment = 1;
    // A source without the data-block property nulls its own pointer too when merged (the copy rule), hence mutable.
    mutable BYTE* m_pDataBlock = nullptr;
    int m_nDataBlockLength = 0;
    int m_nJoinOrigin = 0;
    int m_nJoinRows = -1;
    int m_nJoinColumns = -1;
    int m_nHeadingStyle = 16;
};
