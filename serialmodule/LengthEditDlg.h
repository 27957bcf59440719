// Length Edit: the length segment of a packet: the size of its field (one or two bytes, the "Class:" list), its
// representation and its value. Works on a copy of the segment; the value is checked when its field loses the focus.
#pragma once

#include "serialmodule/SegmentFieldDlg.h"

class CLengthEditDlg : public CSegmentFieldDlg {
public:
    enum { IDD = IDD_LENGTH_EDIT };

    explicit CLengthEditDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;

    afx_msg void OnSizeChange();
    afx_msg void OnFormatChange();
    afx_msg void OnValueKillFocus();
    DECLARE_MESSAGE_MAP()
};
