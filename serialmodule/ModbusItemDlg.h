// Parameter Edit: one MODBUS operation of a COM port: which slave data (slave id, device type, address format,
// start address, length) is read into or written from which master data (a D word, or one bit of it, in the
// module's input or output range), its description and, for read word operations, its conversion format. Works on
// a copy of the item; every value is checked when its field loses the focus or its combo changes.
#pragma once

#include "afx/ComboBox.h"
#include "afx/Static.h"
#include "appcontrols/CommitOnOkDlg.h"
#include "model/SerialModuleConfig.h"
#include "resources/resource.h"
#include "serialmodule/ScmAddress.h"

class CModbusItemDlg : public CCommitOnOkDlg {
public:
    enum { IDD = IDD_MODBUS_ITEM };
    // The item's slave address format.
    enum SlaveAddressFormat : BYTE { DeviceAddress = 0, HexAddress = 1, SixDigitAddress = 2 };
    static constexpr int kDeviceTypes = 9;
    static constexpr int kMaxLength = 100;
    static constexpr int kMaxSlaveId = 255;
    static constexpr int kMaxPrefix = 63; // the download keeps six bits of it
    static constexpr int kMaxDescription = 30;

    explicit CModbusItemDlg(CWnd* pParent = nullptr);

    // The highest slave address an item of this device type and kind may reach.
    static int LastAddressLimit(int nDeviceType, BOOL bBit);

    BYTE m_bBit = 0;  // 1 bit list, 0 word list
    BYTE m_bRead = 1; // 1 read list, 0 write list
    CSerialModuleConfig* m_pConfig = nullptr;
    CModbusItem m_item;
    CStatic m_pictureLeft;
    CStatic m_pictureRight;
    CComboBox m_comboBit;
    CComboBox m_comboDeviceType;
    CComboBox m_comboDataType;
    CString m_strConversion;
    CString m_strDescription;
    CString m_strLength;
    CString m_strMaster;
    CString m_strPlcType;
    CString m_strStart;
    CString m_strSlaveId;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnMasterAddressKillFocus();
    afx_msg void OnBitChange();
    afx_msg void OnDescriptionChange();
    afx_msg void OnSlaveIdKillFocus();
    afx_msg void OnDeviceTypeChange();
    afx_msg void OnLengthKillFocus();
    afx_msg void OnDataTypeChange();
    afx_msg void OnStartAddressKillFocus();
    afx_msg void OnStartAddressChange();
    afx_msg void OnConversionFormat();
    DECLARE_MESSAGE_MAP()

private:
    scm::Area MasterArea() const;
    CString StartText() const;
    void FillDataTypes();
    // Members to controls without the change handlers reading them back.
    void ShowTexts();
    // A refused value: the message, the field's text of the stored value back, the focus and the whole text selected.
    void Refuse(int nID, const CString& message, const CString& storedText);
    CString LimitMessage(int limit) const;

    BOOL m_bShowing = FALSE;
    BOOL m_bChecking = FALSE;
};
