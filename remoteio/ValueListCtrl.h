// The value list: the Rack Information page's list (1222), the slots of a rack with their modules. Over the clicked
// row of a module it shows the module's firmware versions, a "..." button in the Input and Output cells that opens
// Device Mapping, and the comment editor; a change goes straight into the station editor's working copy.
#pragma once

#include "afx/Button.h"
#include "afx/ComboBox.h"
#include "remoteio/InPlaceEdit.h"
#include "remoteio/StationListCtrl.h"

class CValueListCtrl : public CStationListCtrl {
public:
    enum : UINT {
        kIdInputButton = 4007,
        kIdOutputButton = 4008,
        kIdCommentEdit = 4009,
        kIdFirmwareCombo = 61693,
    };
    enum { kColumnFirmware = 2, kColumnInput = 4, kColumnOutput = 5, kColumnComment = 6 };

    ~CValueListCtrl() override;

    CInPlaceEdit m_editComment;
    CButton m_buttonOutput;
    CButton m_buttonInput;
    CComboBox m_comboFirmware;
    CIoModuleRecord* m_pModule = nullptr; // the current row's module
    int m_nRackBase = 0; // the station's record of the rack's first slot; set with the rows

    void CreateEditors() override;
    void HideEditors() override;
    void PlaceEditors(int nRow) override;
    // First rack: rows 0 and 1 hold no module, row r is record r - 2; later racks: row 0 holds none, row r is
    // record base + r - 1. A row without a name or a record without ids names none.
    CIoModuleRecord* FindRowModule(int nRow) override;
    // The record takes version block nIndex: version value, present lengths and channel descriptions.
    void ApplyFirmwareVersion(CIoModuleRecord& module, int nIndex);

protected:
    afx_msg BOOL OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnInputMapping();
    afx_msg void OnOutputMapping();
    afx_msg void OnCommentChange();
    afx_msg void OnFirmwareChange();
    DECLARE_MESSAGE_MAP()

private:
    void ShowFirmware(int nRow, const CIoModuleRecord& module);

    int m_nPlacing = 0; // the comment editor being filled: its change stores nothing
};
