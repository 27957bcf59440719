// The GDI as the program sees it: device contexts, pens, brushes, fonts, bitmaps, regions, drawing and text, with
// Windows' numbers and pixel rules. DCs, objects and regions live in the handle table; a stale handle fails the call.
#pragma once

#include "win/rect.h"
#include "win/wintypes.h"

// Declares the constants, structures and functions through which the program draws, in the shapes
// and numbers of the Win32 GDI. Drawing goes through a device context: pens, brushes, fonts and
// bitmaps are created, selected into the DC with SelectObject, and then used implicitly by calls
// such as LineTo or Rectangle. The text, mapping-mode and clipping setters change state kept in
// the same DC, so their order relative to the drawing calls matters. The usual sequence is to
// create an object, select it while keeping the previous one, draw, select the previous one back
// and delete the object. The inline functions with an A suffix pass straight on to the unsuffixed
// ones.
typedef int* LPINT;

// ---- Results and special values ----
#define CLR_INVALID 0xFFFFFFFFu
// Has the same bits as CLR_INVALID, so the value alone cannot tell "no colour" from a failed
// colour call; the context has to decide.
#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u
#define GDI_ERROR 0xFFFFFFFFu
// The -1 is widened through intptr_t before the cast, so on a 64-bit build all 64 bits are set.
// GDI_ERROR is a 32-bit unsigned value and would widen with zeros, so a handle result must be
// compared with this constant and not with GDI_ERROR.
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))

// Region kinds, the results of CombineRgn, GetClipBox, SelectClipRgn ...
constexpr int ERROR = 0;
// An empty region is a success and differs from ERROR, which is 0. A plain truth test on
// CombineRgn therefore detects failure, while emptiness needs a comparison with NULLREGION. As
// these are constexpr constants and not macros, #ifdef cannot see them.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = ERROR;
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// ---- Stock objects ----
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
// The stock numbers jump from 8 to 10, so a loop or table over them must allow for the hole at 9.
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
// The colour of this brush, and of DC_PEN, belongs to the DC it is selected into: SetDCBrushColor
// and SetDCPenColor change it without creating an object.
#define DC_BRUSH 18
#define DC_PEN 19

// ---- Object types (GetObjectType, GetCurrentObject) ----
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

// ---- Pens ----
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
// A pen style is four packed fields, each cut out with its own mask. PS_GEOMETRIC | PS_JOIN_MITER
// | PS_ENDCAP_FLAT | PS_DASH is 0x00012201, which the masks split into type 0x10000, join 0x2000,
// end cap 0x200 and style 1.
#define PS_STYLE_MASK 0x0000000F
// Zero is the round cap, so it cannot be tested with a bitwise AND; compare style & PS_ENDCAP_MASK
// with it. The same holds for PS_SOLID, PS_JOIN_ROUND and PS_COSMETIC in their fields.
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

struct LOGPEN {
    UINT lopnStyle;
    // A POINT although a pen has one width: x carries the width and y is not used.
    POINT lopnWidth;
    COLORREF lopnColor;
};
typedef LOGPEN* LPLOGPEN;

// ---- Brushes ----
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    // The meaning follows lbStyle: an HS_ number for BS_HATCHED, a bitmap handle for BS_PATTERN.
    // It is pointer-sized so that a handle fits without being cut.
    ULONG_PTR lbHatch;
};
typedef LOGBRUSH* LPLOGBRUSH;

// ---- Fonts ----
#define LF_FACESIZE 32
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_ULTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_DEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_ULTRABOLD 800
#define FW_HEAVY 900
#define FW_BLACK 900

#define ANSI_CHARSET 0
// The default is 1 and not 0, so a LOGFONT cleared to zero asks for ANSI_CHARSET; set lfCharSet
// explicitly when any character set will do.
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define MAC_CHARSET 77
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define HANGUL_CHARSET 129
#define JOHAB_CHARSET 130
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define VIETNAMESE_CHARSET 163
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8
#define OUT_SCREEN_OUTLINE_PRECIS 9
#define OUT_PS_ONLY_PRECIS 10
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
// Separates the precision number in the low four bits from the flags above it (16, 32 and 128),
// which may be combined with it.
#define CLIP_MASK 0xF
#define CLIP_LH_ANGLES 16
#define CLIP_TT_ALWAYS 32
#define CLIP_EMBEDDED 128
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
// The family sits in the high four bits and the pitch in the low two, so both share
// lfPitchAndFamily: FIXED_PITCH | FF_MODERN is 0x31.
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// Face names are UTF-8 ("宋体" takes 6 bytes of the 32).
struct LOGFONT {
    // The sign selects what is measured: a positive value is the cell height, a negative one the
    // character height without internal leading, and 0 asks for a default size. -16 thus gives a
    // taller cell than 16 when the font has internal leading.
    LONG lfHeight;
    LONG lfWidth;
    // In tenths of a degree, counterclockwise: 900 makes the text run upwards.
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // The terminator takes one of the 32 bytes, leaving 31 for the name. Ten three-byte characters
    // (30 bytes) fit, eleven (33 bytes) do not, and a cut in the middle of a character leaves
    // invalid UTF-8.
    CHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONT LOGFONTA;
typedef LOGFONT* LPLOGFONT;
typedef const LOGFONT* LPCLOGFONT;

// The name reads the wrong way round: in tmPitchAndFamily this bit is set for a variable-pitch
// font and clear for a fixed-pitch one.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

struct TEXTMETRIC {
    // The sum of tmAscent and tmDescent. Internal leading is already inside it, while external
    // leading is not, so the line step is tmHeight + tmExternalLeading.
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
typedef TEXTMETRIC TEXTMETRICA;
typedef TEXTMETRIC* LPTEXTMETRIC;

// ---- Bitmaps and DIBs ----
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define BI_JPEG 4
#define BI_PNG 5
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
typedef BITMAP* LPBITMAP;

struct RGBQUAD {
    // Blue comes first in memory, while a COLORREF keeps red in its low byte. Read as a
    // little-endian DWORD a quad is 0x00RRGGBB against a COLORREF's 0x00BBGGRR, so red and blue
    // must be swapped when converting.
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    // Holds the size of the header itself and must be set before the structure is passed on, since
    // it tells header versions apart.
    DWORD biSize;
    LONG biWidth;
    // The sign gives the row order: positive means the first row in memory is the bottom one,
    // negative means it is the top one. Take the absolute value before computing sizes.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    // Rows are padded to 4 bytes, so an uncompressed size is ((biWidth * biBitCount + 31) / 32) *
    // 4 times the number of rows. Three pixels at 24 bits give 72 + 31 = 103, 103 / 32 = 3, hence
    // 12 bytes a row and not 9. The field may be 0 for BI_RGB.
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // The first entry of a table whose real length depends on the bit depth. sizeof(BITMAPINFO)
    // counts just one entry, so an 8-bit image with 256 colours needs sizeof(BITMAPINFOHEADER) +
    // 256 * sizeof(RGBQUAD) = 40 + 1024 bytes allocated by the caller.
    RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* LPBITMAPINFO;

#pragma pack(push, 2)
// Two-byte packing keeps this at the 14 bytes found in a .bmp file. With natural alignment bfSize
// would move from offset 2 to 4 and the structure would grow to 16 bytes, so reading it straight
// from a file would give wrong fields.
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    // The red, green and blue channel masks, in that order, which matter with BI_BITFIELDS.
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

// ---- Binary (ROP2) and ternary raster operations ----
#define R2_BLACK 1
// Each code minus 1 is a four-bit truth table, where bit (pen * 2 + destination) is the result for
// that pair of input bits. R2_COPYPEN gives 12 = 1100, the pen itself; R2_XORPEN gives 6 = 0110,
// set where the two differ.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Bits 16 to 23 are the truth table of the operation, with 0xF0 standing for the pattern, 0xCC for
// the source and 0xAA for the destination. SRCCOPY therefore has 0xCC, and SRCINVERT has 0xCC ^
// 0xAA = 0x66.
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
// Despite its name this one needs a source: 0xFB is pattern | ~source | destination (0xF0 | 0x33 |
// 0xAA). PATCOPY, PATINVERT, DSTINVERT, BLACKNESS and WHITENESS do not depend on the source and so
// suit PatBlt.
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u
// This and CAPTUREBLT are flags above the truth table, to be ORed with an operation. SRCCOPY |
// CAPTUREBLT is 0x40CC0020, so mask the flags off before comparing with a named operation.
#define NOMIRRORBITMAP 0x80000000u
#define CAPTUREBLT 0x40000000u

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

#define ALTERNATE 1
#define WINDING 2
#define AD_COUNTERCLOCKWISE 1
#define AD_CLOCKWISE 2

// ---- Text ----
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
// Contains the TA_RIGHT bit (6 = 4 + 2), so align & TA_RIGHT is also nonzero for centred text.
// Compare align & TA_CENTER with the wanted value instead; TA_BASELINE (24) contains TA_BOTTOM (8)
// in the same way.
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
// The terms share no bits, so the sum equals their OR: 24 + 6 + 1 + 256 = 287, or 0x11F. TA_RIGHT
// and TA_BOTTOM are covered by TA_CENTER and TA_BASELINE.
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)

// Graphics modes: in GM_ADVANCED a font's orientation turns its characters apart from its escapement.
#define GM_COMPATIBLE 1
#define GM_ADVANCED 2

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_RTLREADING 0x0080
#define ETO_IGNORELANGUAGE 0x1000

#define DT_TOP 0x00000000
// Left and top are the absence of the other alignment bits, so format & DT_LEFT is 0 for every
// format.
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
// Lets the drawing call write the shortened text back into the caller's buffer, which must then be
// writable; DrawTextEx takes LPTSTR for this, while DrawText takes a const string.
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_NOFULLWIDTHCHARBREAK 0x00080000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

struct DRAWTEXTPARAMS {
    // Set to sizeof(DRAWTEXTPARAMS) by the caller before the call.
    UINT cbSize;
    int iTabLength;
    int iLeftMargin;
    int iRightMargin;
    // Filled in by DrawTextEx with the amount of text it processed; the other fields are input.
    UINT uiLengthDrawn;
};
typedef DRAWTEXTPARAMS* LPDRAWTEXTPARAMS;

// ---- Mapping modes ----
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

// ---- Device capabilities ----
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SCALINGFACTORX 114
#define SCALINGFACTORY 115
#define VREFRESH 116
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define BLTALIGNMENT 119

#define DT_PLOTTER 0
// The TECHNOLOGY results share the DT_ prefix and the numbers of the DrawText flags: this one
// equals DT_CENTER. The compiler cannot catch a mix-up, as both are plain integers.
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6

#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

// ---- Edges (DrawEdge) ----
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
#define BDR_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define BDR_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
// Combines opposite directions, a sunken outer line and a raised inner one (0x2 | 0x4 = 0x6),
// which reads as a groove; EDGE_BUMP is the reverse, 0x9.
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_TOPRIGHT (BF_TOP | BF_RIGHT)
#define BF_BOTTOMLEFT (BF_BOTTOM | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_DIAGONAL 0x0010
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
// Makes DrawEdge shrink the caller's rectangle to what is left inside the edge, which is why it
// takes a non-const LPRECT.
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000

// ---- Frame controls (DrawFrameControl) ----
#define DFC_CAPTION 1
#define DFC_MENU 2
#define DFC_SCROLL 3
#define DFC_BUTTON 4
#define DFC_POPUPMENU 5
#define DFCS_CAPTIONCLOSE 0x0000
// The low values mean something only together with the DFC_ type: 0x0001 is the minimize button
// here, a check mark for DFC_MENU and a down arrow for DFC_SCROLL. The caption values are a
// numbering and not flags, so 3 is restore and not minimize plus maximize. From DFCS_INACTIVE
// upwards they are flags to be ORed in.
#define DFCS_CAPTIONMIN 0x0001
#define DFCS_CAPTIONMAX 0x0002
#define DFCS_CAPTIONRESTORE 0x0003
#define DFCS_CAPTIONHELP 0x0004
#define DFCS_MENUARROW 0x0000
#define DFCS_MENUCHECK 0x0001
#define DFCS_MENUBULLET 0x0002
#define DFCS_MENUARROWRIGHT 0x0004
#define DFCS_SCROLLUP 0x0000
#define DFCS_SCROLLDOWN 0x0001
#define DFCS_SCROLLLEFT 0x0002
#define DFCS_SCROLLRIGHT 0x0003
#define DFCS_SCROLLCOMBOBOX 0x0005
#define DFCS_SCROLLSIZEGRIP 0x0008
#define DFCS_SCROLLSIZEGRIPRIGHT 0x0010
#define DFCS_BUTTONCHECK 0x0000
#define DFCS_BUTTONRADIOIMAGE 0x0001
#define DFCS_BUTTONRADIOMASK 0x0002
#define DFCS_BUTTONRADIO 0x0004
#define DFCS_BUTTON3STATE 0x0008
#define DFCS_BUTTONPUSH 0x0010
#define DFCS_INACTIVE 0x0100
#define DFCS_PUSHED 0x0200
#define DFCS_CHECKED 0x0400
#define DFCS_TRANSPARENT 0x0800
#define DFCS_HOT 0x1000
#define DFCS_ADJUSTRECT 0x2000
#define DFCS_FLAT 0x4000
#define DFCS_MONO 0x8000

// ---- Device contexts ----
// Layouts (SetLayout): a right-to-left DC measures x from its right edge; bitmaps blitted into it are reflected
// unless their orientation is preserved.
#define LAYOUT_LTR 0x00000000u
#define LAYOUT_RTL 0x00000001u
// A separate bit, so a layout can be 0x9, mirrored with bitmaps kept as they are. Test layout &
// LAYOUT_RTL rather than comparing the whole value with LAYOUT_RTL.
#define LAYOUT_BITMAPORIENTATIONPRESERVED 0x00000008u

// A memory DC made compatible with a mirrored DC is mirrored too.
HDC CreateCompatibleDC(HDC dc);
DWORD GetLayout(HDC dc);
// The previous layout, or GDI_ERROR.
DWORD SetLayout(HDC dc, DWORD layout);
// For DCs made by CreateCompatibleDC. Select the original bitmap back first, so that the program's
// own bitmap is free to be deleted.
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
// A positive savedDC is a number returned by SaveDC, a negative one counts back from the latest
// save, so -1 undoes the last. Saves made after the restored one are dropped with it.
BOOL RestoreDC(HDC dc, int savedDC);
HWND WindowFromDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);
BOOL GdiFlush();

// ---- Objects ----
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* logPen);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush);
HFONT CreateFontIndirect(const LOGFONT* logFont);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
    DWORD pitchAndFamily, LPCTSTR faceName);
inline HFONT CreateFontIndirectA(const LOGFONT* logFont) { return CreateFontIndirect(logFont); }
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// On success *bits points at the pixel memory, which belongs to the bitmap and goes away when it
// is deleted. Call GdiFlush before touching the pixels directly, so that pending drawing has
// reached them.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
    const BITMAPINFO* info, UINT usage);
HGDIOBJ GetStockObject(int object);
// Returns the object that was selected before, which the caller keeps and selects back before
// deleting its own. For a region the result is a region kind instead of a handle, and HGDI_ERROR
// marks the failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
// The buffer type depends on the object: LOGPEN, LOGBRUSH, LOGFONT or BITMAP, and DIBSECTION for a
// DIB section. size is the number of bytes the buffer really has.
int GetObject(HGDIOBJ object, int size, LPVOID buffer);
inline int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) { return GetObject(object, size, buffer); }
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
BOOL UnrealizeObject(HGDIOBJ object);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF GetDCBrushColor(HDC dc);
COLORREF SetDCPenColor(HDC dc, COLORREF color);
COLORREF GetDCPenColor(HDC dc);
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetBrushOrgEx(HDC dc, LPPOINT origin);

// Bitmap bits: monochrome and colour bitmaps as DIBs.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
// info is read and written: its header states the wanted format and receives the description. With
// null bits the call just fills in the header, so callers can learn the size first and allocate
// the rows afterwards.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
    UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
    int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);

// ---- State ----
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);
int SetGraphicsMode(HDC dc, int mode);
int GetGraphicsMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetArcDirection(HDC dc, int direction);
int GetArcDirection(HDC dc);
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
// Mapping takes a logical x to (x - window origin) * viewport extent / window extent + viewport
// origin. With window origin 10, viewport origin 5 and equal extents, logical 12 lands on device
// 7; raising the window origin thus moves the drawing left.
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL GetWindowExtEx(HDC dc, LPSIZE extent);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL GetViewportExtEx(HDC dc, LPSIZE extent);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
// Multiplies each viewport extent by num and divides by denom: 100 with 3 and 2 becomes 150.
// Neither denominator may be 0.
BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE previous);
BOOL ScaleWindowExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE previous);
// Converts the array in place, so keep a copy if the logical points are still needed. A RECT can
// be passed as two points.
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT position);

// ---- Drawing ----
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// Starts at the current position and leaves it at the last point, whereas Polyline neither uses
// nor moves it.
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines);
// Outlined with the DC's pen and filled with its brush. The right and bottom edges are exclusive:
// 0, 0, 10, 10 covers pixels 0 to 9 each way.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
// Drawn by XOR, so a second call with the same rectangle removes it; show and hide calls must stay
// paired.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
    int srcHeight, DWORD rop);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
// Moves the pixels of scroll (logical; null: the whole surface) by dx, dy device units, only within clip (logical;
// null: no limit) and the DC's clipping. What the move left to repaint, sources that were clipped away included,
// goes to hrgnUpdate and its bounds to prcUpdate, both in device (client) coordinates.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate, LPRECT prcUpdate);

// ---- Gradients (msimg32) ----
typedef USHORT COLOR16;
struct TRIVERTEX {
    LONG x;
    LONG y;
    // For the colour value 0x80 store 0x8000; storing 0x0080 leaves the high byte 0 and gives
    // practically black.
    COLOR16 Red; // 16-bit channels: the 8-bit value is the high byte
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
};
typedef TRIVERTEX* PTRIVERTEX;
struct GRADIENT_RECT {
    // An index into the vertex array passed to GradientFill, not a coordinate. meshCount counts
    // these structures and not the indices in them, so two separate rectangles take 4 vertices and
    // a count of 2.
    ULONG UpperLeft;
    ULONG LowerRight;
};
struct GRADIENT_TRIANGLE {
    ULONG Vertex1;
    ULONG Vertex2;
    ULONG Vertex3;
};
#define GRADIENT_FILL_RECT_H 0x00000000
#define GRADIENT_FILL_RECT_V 0x00000001
#define GRADIENT_FILL_TRIANGLE 0x00000002
// Rectangles shade from the upper-left vertex's colour to the lower-right one's, left to right (H) or top to bottom
// (V); triangles interpolate their three vertices' colours. FALSE for a bad mode, a vertex index out of range or
// no vertices. Offered through the "msimg32.dll" module, as on Windows.
BOOL GradientFill(HDC dc, PTRIVERTEX vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);

// ---- Text ----
// Text is UTF-8; bytes that are not UTF-8 are drawn and measured as Windows-1252 characters.
BOOL TextOut(HDC dc, int x, int y, LPCTSTR text, int length);
inline BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) { return TextOut(dc, x, y, text, length); }
// length is unsigned, so the -1 that DrawText accepts for terminated text would become a huge
// count here; pass the real byte length.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCTSTR text, UINT length, const INT* dx);
inline BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx)
{
    return ExtTextOut(dc, x, y, options, rect, text, length, dx);
}
// A length of -1 means NUL-terminated. Returns the height of the text (with DT_VCENTER or DT_BOTTOM the offset
// from the top of rect to the bottom of the text), 0 on failure.
int DrawText(HDC dc, LPCTSTR text, int length, LPRECT rect, UINT format);
inline int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    return DrawText(dc, text, length, rect, format);
}
int DrawTextEx(HDC dc, LPTSTR text, int length, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params);
BOOL GetTextExtentPoint32(HDC dc, LPCTSTR text, int length, LPSIZE size);
inline BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size)
{
    return GetTextExtentPoint32(dc, text, length, size);
}
BOOL GetTextExtentPoint(HDC dc, LPCTSTR text, int length, LPSIZE size);
// How many bytes fit in maxExtent (fit), and the extent after each byte (dx, one entry per byte).
BOOL GetTextExtentExPoint(HDC dc, LPCTSTR text, int length, int maxExtent, LPINT fit, LPINT dx, LPSIZE size);
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics);
inline BOOL GetTextMetricsA(HDC dc, LPTEXTMETRIC metrics) { return GetTextMetrics(dc, metrics); }
int GetTextFace(HDC dc, int count, LPTSTR faceName);
// Both ends are included, so widths needs last - first + 1 entries: 26 for 'A' (65) to 'Z' (90).
BOOL GetCharWidth32(HDC dc, UINT first, UINT last, LPINT widths);
inline BOOL GetCharWidth(HDC dc, UINT first, UINT last, LPINT widths) { return GetCharWidth32(dc, first, last, widths); }
LONG TabbedTextOut(HDC dc, int x, int y, LPCTSTR text, int length, int tabCount, const INT* tabStops, int tabOrigin);
// Packs both sizes into one value, width in the low word and height in the high word: 0x00100040
// is 64 wide and 16 high.
DWORD GetTabbedTextExtent(HDC dc, LPCTSTR text, int length, int tabCount, const INT* tabStops);

// ---- Regions ----
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// The pixels the polygon fills with fillMode (ALTERNATE or WINDING), closed from its last point to its first; null
// for no points or another mode.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// Several polygons, counts[i] points each, filled as one shape.
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// dest must be an existing region, for instance an empty one from CreateRectRgn(0, 0, 0, 0), and
// may also be one of the sources. RGN_DIFF gives src1 without src2, so the order matters there;
// RGN_COPY ignores src2.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
int GetRgnBox(HRGN region, LPRECT rect);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL PaintRgn(HDC dc, HRGN region);
BOOL InvertRgn(HDC dc, HRGN region);

// ---- Clipping ----
int SelectClipRgn(HDC dc, HRGN region);
// Combines the region with the current clipping by an RGN_ mode; SelectClipRgn corresponds to
// RGN_COPY, where a null region removes the clipping. The DC works on a copy, so the caller still
// has to delete its region.
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
// Takes logical coordinates, unlike the regions given to SelectClipRgn, which are in device units.
// It can just narrow the clipping, so wrap it in SaveDC and RestoreDC to get the old area back.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, LPRECT rect);
// 1 with the DC's clipping region copied into region, 0 when the DC has none, -1 on error.
int GetClipRgn(HDC dc, HRGN region);
BOOL RectVisible(HDC dc, const RECT* rect);
BOOL PtVisible(HDC dc, int x, int y);
