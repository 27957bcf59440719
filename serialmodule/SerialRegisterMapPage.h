// The register mapping page of the serial module editor: the module's name and place, and its four register areas
// I1, I2 (module to D registers) and O1, O2 (D registers to module) placed within the words the station grants the
// module. A child of the editor's tab; the editor sets the record before the window is made, and every accepted
// entry goes into the record at once.
#pragma once

#include "model/SerialModuleConfig.h"
#include "resources/resource.h"
#include "serialmodule/ScmPage.h"

class CSerialRegisterMapPage : public CScmPage {
public:
    enum { IDD = IDD_SCM_REGISTER_MAP_PAGE };
    static constexpr int kMaxAddressChars = 10;
    static constexpr UINT kMaxQuantity = 255; // the record's word counts are bytes

    CSerialRegisterMapPage();

    // By area: I1, I2, O1, O2 (CSerialModuleConfig::AreaIndex).
    CString m_strAddress[CSerialModuleConfig::AreaCount];
    UINT m_nQuantity[CSerialModuleConfig::AreaCount];
    CString m_strModuleName;
    UINT m_nRack = 0;
    UINT m_nSlot = 0;
    CString m_strHeading;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg void OnAddressKillFocus(UINT nID);
    afx_msg void OnQuantityKillFocus(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    // The string-table text of the failed test followed by the area's range.
    CString RangeMessage(int nArea, BOOL bWithQuantity) const;
    void Refuse(int nID, const CString& message, const CString& previousText);

    BOOL m_bChecking = FALSE;
};
