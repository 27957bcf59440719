// The one painter of the classic look: 3-D edges, focus rectangles and the frame-control pieces (caption buttons,
// scroll arrows and thumbs, the size grip, check boxes and radio buttons) with the system colours. Every control
// and the non-client code draw their 3-D parts through it, so the look stays the same everywhere. Rectangles are
// in the DC's logical units under MM_TEXT, as the non-client code and controls use them.
#pragma once

#include "win/wintypes.h"

namespace win::classic {

enum class CaptionButton { Close, Minimize, Maximize, Restore, Help };
enum class ScrollArrow { Up, Down, Left, Right };
enum class MarlettGlyph { Close, Minimize, Maximize, Restore, Help, ArrowUp, ArrowDown, ArrowLeft, ArrowRight,
    Check, SizeGrip };

// DrawEdge's work; rect is adjusted with BF_ADJUST.
void DrawEdge(HDC dc, RECT& rect, UINT edge, UINT flags);
// The dotted XOR rectangle: drawn twice it leaves the pixels as they were.
void DrawFocusRect(HDC dc, const RECT& rect);

// A caption button (16 x 14 in a 19-pixel caption): raised face with the glyph, sunken and shifted when pushed,
// embossed grey glyph when disabled.
void DrawCaptionButton(HDC dc, const RECT& rect, CaptionButton kind, bool pushed, bool disabled);
// A scroll bar arrow button.
void DrawScrollArrow(HDC dc, const RECT& rect, ScrollArrow kind, bool pushed, bool disabled);
// The thumb of a scroll bar: a raised button face.
void DrawScrollThumb(HDC dc, const RECT& rect);
// The track of a scroll bar (the 50 % pattern of button face and highlight); pushed darkens it.
void DrawScrollTrack(HDC dc, const RECT& rect, bool pushed);
// The diagonal grip at the bottom right of a sizable window or status bar.
void DrawSizeGrip(HDC dc, const RECT& rect);
// A check box or radio button square/circle (13 x 13) with its state.
void DrawCheckBox(HDC dc, const RECT& rect, bool checked, bool pushed, bool disabled);
void DrawRadioButton(HDC dc, const RECT& rect, bool checked, bool pushed, bool disabled);
// A push button face with its edge (DFCS_BUTTONPUSH).
void DrawPushButton(HDC dc, const RECT& rect, bool pushed, bool disabled);

// Disabled text embossed: the text in the highlight colour one pixel down and right, then in the shadow colour in
// place. The DC's text colour is left as it was.
void DrawDisabledText(HDC dc, const char* text, int length, const RECT& rect, UINT format);
// A disabled image embossed from a normal one: every dark opaque pixel of the image becomes a highlight pixel one
// down and right, then a shadow pixel in place.
void DrawDisabledImage(HDC dc, HIMAGELIST list, int index, int x, int y);
// A two-pixel etched line (shadow, then highlight) centred across rect: along its width, or its height if vertical.
void DrawEtchedLine(HDC dc, const RECT& rect, bool vertical);

// A Marlett symbol centred in rect in colour: the layer draws these itself, so no host font is needed.
void DrawMarlettGlyph(HDC dc, const RECT& rect, MarlettGlyph glyph, COLORREF color);

} // namespace win::classic
