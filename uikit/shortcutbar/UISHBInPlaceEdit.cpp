#include "afx/afx.h"

#include "uikit/shortcutbar/UISHBInPlaceEdit.h"

#include "uikit/shortcutbar/ShortcutBarDefs.h"

CUISHBInPlaceEdit::CUISHBInPlaceEdit() { m_brush.CreateSolidBrush(::GetSysColor(COLOR_WINDOW)); }

CUISHBInPlaceEdit::~CUISHBInPlaceEdit()
{
    delete m_pParams;
    m_brush.DeleteObject();
    m_font.DeleteObject();
}

BOOL CUISHBInPlaceEdit::CreateHidden(CWnd* pParent)
{
    if (m_hWnd != nullptr)
        return TRUE;
    return Create(WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), pParent, SCB_EDITCONTROLID);
}
