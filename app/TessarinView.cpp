#include "afx/afx.h"

#include "app/TessarinView.h"

#include "model/TessarinDoc.h"

namespace {

constexpr UINT ID_RESERVED_COMMAND = 32781; // on no menu or bar; handled so that it counts as enabled

} // namespace

BEGIN_MESSAGE_MAP(CTessarinView, CScrollView)
    ON_COMMAND(ID_RESERVED_COMMAND, &CTessarinView::OnReservedCommand)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CTessarinView, CScrollView)

CTessarinView::CTessarinView() = default;

CTessarinView::~CTessarinView() = default;

CTessarinDoc* CTessarinView::GetDocument() const
{
    return static_cast<CTessarinDoc*>(m_pDocument);
}

void CTessarinView::OnInitialUpdate()
{
    // The canvas sizes itself when it draws; until then one page of it.
    SetScrollSizes(MM_TEXT, CSize(800, 560));
    CScrollView::OnInitialUpdate();
}

void CTessarinView::OnDraw(CDC* pDC)
{
}

void CTessarinView::OnReservedCommand()
{
}
