// The Module Configuration list: the rows of one I/O module (input and output channels, parameters) drawn by the
// list itself, and fifteen in-place editors. Selecting a parameter row moves the editor of its field type over the
// value cell, the mapping box over column 0 and the comment editor over the comment; every accepted edit goes at
// once into the parameter's entry of the dialog's module record. The list keeps no data of its own: it reads and
// writes its owner's state through CParamListOwner; the value rules are CParamValueRules'.
#pragma once

#include "afx/Button.h"
#include "afx/ComboBox.h"
#include "afx/DateTimeCtrl.h"
#include "afx/Edit.h"
#include "afx/IPAddressCtrl.h"
#include "remoteio/CheckHeaderCtrl.h"
#include "remoteio/InPlaceEdit.h"
#include "remoteio/OwnerDrawnListCtrl.h"
#include "remoteio/ParamValueRules.h"

#include <array>

class CIoModuleRecord;
class CParamListOwner;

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

    using Commit = CParamValueRules::Commit;

protected:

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
    CParamListOwner* Owner() const;
    // The selected parameter's entry and definition; null unless a parameter row is selected.
    CModuleParamRecord* SelectedEntry() const;
    const ModuleParamDef* SelectedDef() const;
    void SelectRow(int nRow) override;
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
