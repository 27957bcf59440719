// The number list: the I/O mapping page's list (1297), the rack, slot and input and output ranges of each serial
// module. Over the clicked row a "..." button in the Input and Output cells opens Device Mapping on the module's
// data range.
#pragma once

#include "afx/Button.h"
#include "remoteio/StationListCtrl.h"

class CNumberListCtrl : public CStationListCtrl {
public:
    enum : UINT { kIdInputButton = 4010, kIdOutputButton = 4011 };
    enum { kColumnRack = 0, kColumnSlot = 1, kColumnInput = 2, kColumnOutput = 3 };

    ~CNumberListCtrl() override;

    CButton m_buttonOutput;
    CButton m_buttonInput;
    CIoModuleRecord* m_pModule = nullptr; // the current row's module

    void CreateEditors() override;
    void HideEditors() override;
    void PlaceEditors(int nRow) override;
    // Record (rack <= 1 ? 0 : slots of racks 1 .. rack - 1) + slot of the row's "Rack" and "Slot" texts; none when
    // that lies outside the station's records.
    CIoModuleRecord* FindRowModule(int nRow) override;

protected:
    afx_msg void OnInputMapping();
    afx_msg void OnOutputMapping();
    DECLARE_MESSAGE_MAP()

private:
    void SelectRow(int nRow) override;
};
