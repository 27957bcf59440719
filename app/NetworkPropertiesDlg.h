// Properties of a scanner network: its module, master or slave mode, rack and slot (modular family) or unit (small
// family) and the scanner's node address. OK refuses a rack and slot, or a unit, another network of the document
// already uses. The caller sets the members before the modal run and reads them after OK.
#pragma once

#include "afx/ComboBox.h"
#include "afx/Dialog.h"
#include "afx/Geometry.h"
#include "resources/resource.h"

class CTessarinDoc;

class CNetworkPropertiesDlg : public CDialog {
public:
    enum { IDD = IDD_NETWORK_PROPERTIES };
    static constexpr int kModeShift = 10; // pixels the Mode row moves down for the small family

    explicit CNetworkPropertiesDlg(CWnd* pParent = nullptr);

    int m_bModuleEnabled = 1;
    int m_bEditExisting = 0; // the conflict test skips the selected network
    CComboBox m_comboModule;
    CComboBox m_comboMode;
    int m_nMode = 0;   // 0 master, 1 slave
    int m_nModule = 0; // 0 modular family, 1 small family
    int m_nNodeId = 0;
    int m_nRack = 1;
    int m_nSlot = 0;
    CRect m_rectModeLabel;
    CRect m_rectModeCombo;
    int m_nUnit = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSelChangeModule();
    DECLARE_MESSAGE_MAP()

private:
    // Rack and slot rows for the modular family, the Unit row and a lower Mode row for the small family.
    void ApplyModuleLayout();
    // TRUE when another network of the document has the dialog's rack and slot (or, for the small family, unit).
    BOOL PositionTaken(const CTessarinDoc& doc) const;
};
