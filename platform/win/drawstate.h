// DrawState: an image drawn normal, in one colour or embossed as disabled. Icons (DST_ICON) and one-line texts
// (DST_TEXT, DST_PREFIXTEXT) are drawn by this layer.
#pragma once

#include "win/wintypes.h"

#define DST_COMPLEX 0x0000
#define DST_TEXT 0x0001
#define DST_PREFIXTEXT 0x0002
#define DST_ICON 0x0003
#define DST_BITMAP 0x0004
#define DSS_NORMAL 0x0000
#define DSS_UNION 0x0010
#define DSS_DISABLED 0x0020
#define DSS_MONO 0x0080
#define DSS_RIGHT 0x8000

using DRAWSTATEPROC = BOOL (*)(HDC, LPARAM, WPARAM, int, int);

// DST_ICON: lData is the HICON; cx/cy 0 take the icon's size. DSS_MONO paints the icon's shape with brush (black
// without one), DSS_DISABLED embosses it in the 3-D highlight and shadow colours. DST_TEXT / DST_PREFIXTEXT: lData
// is the text, wData its length (0: up to the NUL), cx/cy 0 measure it; DST_PREFIXTEXT underlines the character
// after '&'. FALSE for the other kinds.
BOOL DrawState(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM lData, WPARAM wData, int x, int y, int cx, int cy,
    UINT flags);
