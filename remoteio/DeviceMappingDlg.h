// The Device Mapping dialog: where one module's data start in the adapter's input or output image. In module-block
// mode it sets the module's own base offset of the direction; in data-range mode, for the serial module, the start
// and length of the range its ports exchange. The user types a register (the node in its scanner's scan list) or an
// image offset; OK converts it, checks that the block stays in the image and overlaps no other block of the station,
// and stores it in the editor's station at once. Cancel changes nothing.
#pragma once

#include "afx/ComboBox.h"
#include "afx/Dialog.h"
#include "remoteio/ModuleDMapping.h"
#include "resources/resource.h"

class CIoModuleRecord;
class CRemoteIoConfigDlg;
class CRemoteIoStation;
class CTessarinDoc;

class CDeviceMappingDlg : public CDialog {
public:
    enum { IDD = IDD_DEVICE_MAPPING };
    // Data ranges of a serial module longer than this are refused.
    static constexpr int kMaxDataRangeWords = 100;

    explicit CDeviceMappingDlg(CWnd* pParent = nullptr);

    // Set by the opener.
    BYTE m_bDataRange = 0;  // the serial module's data range rather than the module's own block
    int m_bStoreLength = 0; // the typed length is stored (with the data range)
    // Results of the checks of the last OK.
    int m_bSelfConflict = 0;
    int m_bOutOfRange = 0;
    int m_nConflictModule = 0; // the slot whose block the new one overlaps
    int m_nOffset = 0;         // the typed start converted to an image offset
    // Set by the opener: the document and the adapter's node in its selected network give the image; the editor
    // holds the station whose blocks are checked and the lists refilled after OK; the record is one of its modules.
    CTessarinDoc* m_pDoc = nullptr;
    int m_nAdapterNode = 0;
    int m_nDirection = 0; // 0 input, anything else output
    CIoModuleRecord* m_pModule = nullptr;
    CRemoteIoConfigDlg* m_pEditor = nullptr;
    int m_nStartAddress = 0; // edit 1357
    CString m_strDevice;
    int m_nLength = 0; // edit 1359; in module-block mode the module's words of the direction

    // The start shown on opening: a register in the scan list, else an offset; 0 for an undefined start.
    int GetShownStartAddress() const;
    // The range hint of static 1363.
    CString FormatMappingRange() const;
    void ShowMappingRange();
    // A typed address as an offset in the image: in the scan list the register less the status word's register
    // (an address below 1 is kept as typed), else the address itself.
    int AddressToOffset(int nAddress) const;
    // CheckRange, then (only when it passes) CheckConflicts.
    BOOL CheckMapping(int nOffset);
    // The block [offset, offset + length - 1] within the image: the limit is 489 words out of the scan list or
    // under the modular scanner, else 126.
    BOOL CheckRange(int nOffset);
    // The block overlaps none of the station's other blocks of the direction, visited in slot order.
    BOOL CheckConflicts(int nOffset);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    BOOL IsInput() const { return m_nDirection == 0; }
    // Data-range mode for a module that has a serial range; any other module is treated in module-block mode.
    BOOL EditsDataRange() const;
    CAdapterImage Image() const;
    // The serial range of the direction: start and words; 0, 0 without a serial configuration.
    int SerialStart(const CIoModuleRecord& module) const;
    int SerialWords(const CIoModuleRecord& module) const;
    int BlockOffset(const CIoModuleRecord& module) const;
    // The IDS_MAPPING_CONFLICT text naming the conflicting slot's rack (from 1) and slot (from 0).
    CString FormatConflict() const;

    CComboBox m_comboDevice;
};
