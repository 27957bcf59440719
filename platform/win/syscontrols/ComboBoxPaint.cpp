// Painting the combo box: the sunken field, the arrow button and, without an edit, the chosen item's text.
#include "win/syscontrols/comboboximpl.h"

#include "win/classicpainter.h"

#include <algorithm>

namespace win::combo {

void Paint(Combo& c, HDC dc)
{
    RECT rc = ClientOf(c);
    // In CBS_SIMPLE the area below the closed height belongs to the list, so the frame stops
    // there.
    if (Simple(c))
        rc.bottom = std::min(rc.bottom, static_cast<LONG>(ClosedHeight(c)));
    const bool enabled = IsWindowEnabled(c.hwnd) != FALSE;
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    classic::DrawEdge(dc, rc, EDGE_SUNKEN, BF_RECT);
    const RECT button = ButtonRect(c);
    if (!Simple(c))
        classic::DrawScrollArrow(dc, button, classic::ScrollArrow::Down, c.dropped, !enabled);
    RECT field = FieldRect(c);
    RECT inner = { 2, 2, button.left, rc.bottom - 2 };
    // WM_CTLCOLOREDIT lets the owner set the text colour in dc as well as choose the brush, so
    // this must come before GetTextColor is read below.
    HBRUSH bg = enabled ? controls::ControlColor(c.hwnd, dc, WM_CTLCOLOREDIT) : GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &inner, bg);
    // The edit draws its own text, so just the frame, button and background are painted for it.
    if (c.edit)
        return;
    // While the list is down the highlight is shown there, not in the field.
    const bool highlight = c.focused && !c.dropped;
    if (highlight)
        FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT)
                     : highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetTextColor(dc));
    HGDIOBJ oldFont = SelectObject(dc, controls::FontOr(c.font));
    // A committed index of -1 means no selection and leaves the field blank.
    if (c.committed >= 0) {
        const std::string text = ItemText(c, c.committed);
        RECT tr = field;
        tr.left += 2;
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    }
    // The caller's font goes back into dc, so the control's font is not left selected in it.
    SelectObject(dc, oldFont);
    if (highlight)
        classic::DrawFocusRect(dc, field);
}

} // namespace win::combo
