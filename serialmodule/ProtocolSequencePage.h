// The sequence page of the serial module editor: the execute sequence of one COM port in protocol mode. A child of
// the editor's tab; the editor sets the record before the window is made and the port before each showing.
#pragma once

#include "afx/ListCtrl.h"
#include "model/SerialModuleConfig.h"
#include "resources/resource.h"
#include "serialmodule/ScmPage.h"

class CProtocolSequencePage : public CScmPage {
public:
    enum { IDD = IDD_PROTOCOL_SEQUENCE_PAGE };

    CProtocolSequencePage();

    // Rebuilds the sequence list of the current port; a row other than -1 is selected.
    void FillSequenceList(int nRow);

    // The list text of a group: "%d - " and the name of the first group with that id, "%d - ?" when none has it.
    static CString GroupText(const CSerialModuleConfig& config, WORD wId);

    int m_nPort = 1; // 1 or 2
    CListCtrl m_listSequence;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnDown();
    afx_msg void OnUp();
    DECLARE_MESSAGE_MAP()

private:
    CProtocolSequence& Sequence();
    int Selected() const;
    void Swap(int nRow, int nOther);
};
