// The group page of the serial module editor: one protocol group with its commands and packets. A child of the
// editor's tab; the editor sets the record before the window is made and the group index before each showing
// (-1 when no group is shown).
#pragma once

#include "afx/Dialog.h"
#include "model/SerialModuleConfig.h"
#include "resources/resource.h"

class CProtocolGroupPage : public CDialog {
public:
    enum { IDD = IDD_PROTOCOL_GROUP_PAGE };

    CProtocolGroupPage();

    // The group's id and name into the header fields.
    void ShowGroupHeader();
    // Rebuild the command and packet lists of the group; a row other than -1 is selected.
    void FillCommandList(int nRow);
    void FillPacketList(int nRow);

    CSerialModuleConfig* m_pConfig;
    int m_nGroupIndex;

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
};
