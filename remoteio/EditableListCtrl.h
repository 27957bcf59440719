// The Module Configuration list: the rows of one I/O module (input and output channels, parameters) drawn by the
// list itself, and fifteen in-place editors. Selecting a parameter row moves the editor of its field type over the
// value cell, the mapping box over column 0 and the comment editor over the comment; every accepted edit goes at
// once into the parameter's entry of the dialog's module record. The list keeps no data of its own: it reads and
// writes its owner's state.
//
// The owner-drawn pattern the station editor's lists share: the rows are as high as SetRowHeight says (the list
// view asks through WM_MEASUREITEM), the editors are children of the list made with its font over an empty
// rectangle, vertical scrolling hides them and horizontal scrolling puts them back over the current row.
#pragma once

#include "afx/Button.h"
#include "afx/ComboBox.h"
#include "afx/DateTimeCtrl.h"
#include "afx/Edit.h"
#include "afx/IPAddressCtrl.h"
#include "afx/ListCtrl.h"
#include "remoteio/CheckHeaderCtrl.h"

#include <array>

class CIoModuleRecord;
class CModuleConfigDlg;

// The comment editor: a plain edit whose owner handles its changes.
class CInPlaceEdit : public CEdit {
public:
    CInPlaceEdit() = default;
};

// Drawing shared by the owner-drawn lists: alternating rows, a rounded mark over the focused row, each cell's text
// 5 pixels in.
namespace ownerdrawnlist {
void DrawRow(CListCtrl& list, LPDRAWITEMSTRUCT lpDrawItemStruct);
// Stores nothing: sends the window WM_WINDOWPOSCHANGED with its own size and the flags 0x216, so that it measures
// its rows again.
void RemeasureRows(CWnd& list);
// Rectangle r moved in by the given pixels on each side.
CRect Inset(const CRect& r, int left, int top, int right, int bottom);
} // namespace ownerdrawnlist

// A report list in the owner-drawn pattern: rows as high as SetRowHeight says, drawn by DrawRow.
class COwnerDrawnListCtrl : public CListCtrl {
public:
    static constexpr int kDefaultRowHeight = 20;

    // The height every row is drawn with, in pixels; the list measures its rows again.
    void SetRowHeight(int nHeight);
    int GetRowHeight() const { return m_nRowHeight; }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    // The in-place controls over the current row: hidden while the rows scroll vertically, put back over the row
    // once it has scrolled sideways or Left/Right was released.
    virtual void HideEditors() {}
    virtual void PutBack() {}

protected:
    // The row a reflected click selects: the clicked item made the hot item and read back (-1 below the last row).
    int TakeClickedRow(NMHDR* pNMHDR);
    // The row an item-changed notice selects; FALSE for a change of texts only and when the item cannot be scrolled
    // fully into view.
    BOOL TakeChangedRow(NMHDR* pNMHDR, int& nRow);

    void PreSubclassWindow() override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    int m_nRowHeight = kDefaultRowHeight;
};

class CEditableListCtrl : public COwnerDrawnListCtrl {
public:
    static constexpr int kBitField = 10;

    enum : UINT {
        kIdDecimalEdit = 30000,
        kIdFloatEdit = 30001,
        kIdTextEdit = 30002,
        kIdText8Edit = 30003,
        kIdBinaryEdit = 30004,
        kIdHexEdit = 30005,
        kIdOctalEdit = 30006,
        kIdDatePicker = 30007,
        kIdTimePicker = 30008,
        kIdChoiceCombo = 30009,
        kIdMaskEdit = 30011,
        kIdFlagCheck = 30012,
        kIdAddress = 30033,
        kIdMappingCheck = 100001, // notifies as 34465
        kIdCommentEdit = 100007,  // notifies as 34471
    };

    CEditableListCtrl() = default;
    ~CEditableListCtrl() override;

    CCheckHeaderCtrl m_header;
    int m_nCurrentRow = -1;
    int m_nUnionItem = 0; // the selected bit of a bit-field parameter

    CEdit m_editDecimal;
    CInPlaceEdit m_editComment;
    CEdit m_editFloat;
    CEdit m_editText;
    CEdit m_editText8;
    CEdit m_editBinary;
    CEdit m_editOctal;
    CEdit m_editHex;
    CComboBox m_comboChoice;
    CButton m_checkMapping;
    CButton m_checkFlag;
    CIPAddressCtrl m_address;
    CEdit m_editMask;
    CDateTimeCtrl m_pickerDate;
    CDateTimeCtrl m_pickerTime;

    void CreateEditors();
    void HideEditors() override;

    // Words of the mapped parameters of the record plus those of parameter n, mapped or not.
    static int CountMappedWords(const CIoModuleRecord& record, int n);
    static BOOL IsDigitalModule(const CIoModuleRecord& record);
    // Whether parameter n may be mapped now: it has words, and they keep the module within its limit; otherwise
    // the reason is shown and FALSE returned.
    BOOL MayMap(int n);

    // The stored and shown forms of a value; FALSE with the message id (and its extra text) when it is refused.
    struct Commit {
        BOOL bOk = FALSE;
        CString strStored;
        CString strShown;
        UINT nMessage = 0;
        CString strExtra; // appended to the message
    };
    static Commit CommitDecimal(const CString& text, int nDataType, const ModuleParamDef& def);
    static Commit CommitFloat(const CString& text, const ModuleParamDef& def);
    static Commit CommitDigits(const CString& text, int nDataType, int nFieldType);
    static Commit CommitAddress(const CString& address, const CString& mask);

    static BOOL ParseDateText(const CString& text, SYSTEMTIME& st);
    static BOOL ParseTimeText(const CString& text, SYSTEMTIME& st);
    static CString GetAddressPart(const CString& text);
    static CString GetMaskPart(const CString& text);
    static CString ComposeAddressText(const CString& address, const CString& mask);

protected:
    afx_msg BOOL OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnClick(NMHDR* pNMHDR, LRESULT* pResult);

    afx_msg void OnMappingCheck();
    afx_msg void OnFlagCheck();
    afx_msg void OnDecimalKillFocus();
    afx_msg void OnFloatKillFocus();
    afx_msg void OnChoiceChange();
    afx_msg void OnDateChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimeChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTextChange();
    afx_msg void OnText8Change();
    afx_msg void OnAddressChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnMaskChange();
    afx_msg void OnBinaryChange();
    afx_msg void OnOctalChange();
    afx_msg void OnHexChange();
    afx_msg void OnCommentChange();
    DECLARE_MESSAGE_MAP()

private:
    // The fifteen editors in their order.
    std::array<CWnd*, 15> Editors();
    CModuleConfigDlg* Owner() const;
    // The selected parameter's entry and definition; null unless a parameter row is selected.
    CModuleParamRecord* SelectedEntry() const;
    const ModuleParamDef* SelectedDef() const;
    void SelectRow(int nRow);
    void PlaceEditors(int nRow, int nEntry);
    void ShowCellEditor(const ModuleParamDef& def);
    void FillChoiceCombo(CComboBox& combo, const ModuleParamDef& def);
    // Stores a committed value into the selected entry and shows it in column 5; shows the refusal otherwise.
    void Apply(const Commit& commit);
    void CommitChangedText(CWnd& edit);
    void AfterMappingChange();
    void PutBack() override;

    int m_nPlacing = 0; // editors being filled: their change notifications commit nothing
};
