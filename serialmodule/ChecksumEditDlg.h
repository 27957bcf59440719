// Checksum Edit: the checksum segment of a packet: its kind (the "Class:" list), representation, Reverse and initial
// value. Works on a copy of the segment; its covered range (data bytes 0 and 1) is the Packet Edit dialog's and is
// never touched here.
#pragma once

#include "afx/Button.h"
#include "serialmodule/SegmentFieldDlg.h"

class CChecksumEditDlg : public CSegmentFieldDlg {
public:
    enum { IDD = IDD_CHECKSUM_EDIT };

    explicit CChecksumEditDlg(CWnd* pParent = nullptr);

    CButton m_checkReverse;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnKindChange();
    afx_msg void OnFormatChange();
    afx_msg void OnReverseClick();
    afx_msg void OnInitialValueKillFocus();
    DECLARE_MESSAGE_MAP()
};
