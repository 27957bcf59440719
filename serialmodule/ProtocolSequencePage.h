// The sequence page of the serial module editor: the execute sequence of one COM port in protocol mode. A child of
// the editor's tab; the editor sets the record before the window is made and the port before each showing.
#pragma once

#include "afx/Dialog.h"
#include "model/SerialModuleConfig.h"
#include "resources/resource.h"

class CProtocolSequencePage : public CDialog {
public:
    enum { IDD = IDD_PROTOCOL_SEQUENCE_PAGE };

    CProtocolSequencePage();

    // Rebuilds the sequence list of the current port; a row other than -1 is selected.
    void FillSequenceList(int nRow);

    CSerialModuleConfig* m_pConfig;
    int m_nPort; // 1 or 2

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
};
