// CFlagColorCtrl: a static whose background shows a flag, red when set and white when not.
#pragma once

#include "afx/Static.h"

class CFlagColorCtrl : public CStatic {
    DECLARE_DYNAMIC(CFlagColorCtrl)
public:
    CFlagColorCtrl() = default;
    ~CFlagColorCtrl() override;

    void SetFlag(BOOL bFlag);
    BOOL GetFlag() const { return m_bFlag; }

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bFlag = FALSE;
    HBRUSH m_hRedBrush = nullptr;   // each made when first asked for, kept until the control goes
    HBRUSH m_hWhiteBrush = nullptr;
};
