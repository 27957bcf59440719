// The network canvas: the one view of the document.
#pragma once

#include "afx/ScrollView.h"

class CTessarinDoc;

class CTessarinView : public CScrollView {
    DECLARE_DYNCREATE(CTessarinView)
public:
    ~CTessarinView() override;

    CTessarinDoc* GetDocument() const;

    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;

protected:
    CTessarinView();

    afx_msg void OnReservedCommand();
    DECLARE_MESSAGE_MAP()
};
