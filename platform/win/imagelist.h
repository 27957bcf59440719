// Image lists: rows of same-sized images with masks, drawn by index; and the one drag image of the process, shown
// over the desktop (never drawn into a window) while something is dragged.
#pragma once

#include "win/gdi.h"
#include "win/image.h"
#include "win/wintypes.h"

// Creation flags. Images are kept in 32-bit colour whatever ILC_COLOR* asks for.
#define ILC_MASK 0x00000001u
#define ILC_COLOR 0x00000000u
#define ILC_COLORDDB 0x000000FEu
#define ILC_COLOR4 0x00000004u
#define ILC_COLOR8 0x00000008u
#define ILC_COLOR16 0x00000010u
#define ILC_COLOR24 0x00000018u
#define ILC_COLOR32 0x00000020u
#define ILC_PALETTE 0x00000800u
#define ILC_MIRROR 0x00002000u
#define ILC_PERITEMMIRROR 0x00008000u

// Draw styles.
#define ILD_NORMAL 0x00000000u
#define ILD_TRANSPARENT 0x00000001u
#define ILD_MASK 0x00000010u
#define ILD_IMAGE 0x00000020u
#define ILD_ROP 0x00000040u
#define ILD_BLEND25 0x00000002u
#define ILD_BLEND50 0x00000004u
#define ILD_OVERLAYMASK 0x00000F00u
#define ILD_PRESERVEALPHA 0x00001000u
#define ILD_SCALE 0x00002000u
#define ILD_DPISCALE 0x00004000u
#define ILD_SELECTED ILD_BLEND50
#define ILD_FOCUS ILD_BLEND25
#define ILD_BLEND ILD_BLEND50
#define INDEXTOOVERLAYMASK(i) (static_cast<UINT>(i) << 8)

#define ILS_NORMAL 0x00000000u

// The highlight colour (blends) or the list's background (rgbBk).
#define CLR_HILIGHT CLR_DEFAULT

struct IMAGEINFO {
    HBITMAP hbmImage; // the list's own bitmaps: the caller must not delete them
    HBITMAP hbmMask;
    int Unused1;
    int Unused2;
    RECT rcImage;     // the image's rectangle in hbmImage
};
typedef IMAGEINFO* LPIMAGEINFO;

struct IMAGELISTDRAWPARAMS {
    DWORD cbSize;
    HIMAGELIST himl;
    int i;
    HDC hdcDst;
    int x;
    int y;
    int cx;        // 0: the image's width
    int cy;
    int xBitmap;   // offset inside the image
    int yBitmap;
    COLORREF rgbBk;
    COLORREF rgbFg;
    UINT fStyle;
    DWORD dwRop;
    DWORD fState;
    DWORD Frame;
    COLORREF crEffect;
};
typedef IMAGELISTDRAWPARAMS* LPIMAGELISTDRAWPARAMS;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST himl);
int ImageList_GetImageCount(HIMAGELIST himl);
// Grows with empty (transparent) images or drops images from the end.
BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT count);
// A bitmap wider than one image adds as many images as it holds. mask may be NULL (all opaque). -1 on failure.
int ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask);
// Pixels of colour mask are transparent.
int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF mask);
// i == -1 appends. A null or stale icon gives -1 and changes nothing.
int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST himl, HICON icon) { return ImageList_ReplaceIcon(himl, -1, icon); }
BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP image, HBITMAP mask);
// i == -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST himl, int i);
inline BOOL ImageList_RemoveAll(HIMAGELIST himl) { return ImageList_Remove(himl, -1); }
// CLR_NONE draws transparently; another colour fills the masked pixels with it. Returns the previous colour.
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST himl);
// Overlay image iOverlay (1..15) is image iImage; drawn with INDEXTOOVERLAYMASK(iOverlay).
BOOL ImageList_SetOverlayImage(HIMAGELIST himl, int image, int overlay);

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC dc, int x, int y, UINT style);
// dx/dy 0 draw the whole image; rgbBk CLR_DEFAULT takes the list's colour, CLR_NONE is transparent; rgbFg
// CLR_DEFAULT blends with the highlight colour.
BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC dc, int x, int y, int dx, int dy, COLORREF rgbBk, COLORREF rgbFg,
                      UINT style);
BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* params);

// A new icon made from image i (the caller destroys it); flags are ILD_* styles.
HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT flags);
inline HICON ImageList_ExtractIcon(HINSTANCE, HIMAGELIST himl, int i) { return ImageList_GetIcon(himl, i, ILD_NORMAL); }
BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* info);
BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
// Changes the size and removes every image.
BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy);
HIMAGELIST ImageList_Duplicate(HIMAGELIST himl);
// A list holding image i1 of himl1 with image i2 of himl2 drawn over it at (dx, dy).
HIMAGELIST ImageList_Merge(HIMAGELIST himl1, int i1, HIMAGELIST himl2, int i2, int dx, int dy);

// A bitmap resource cut into images cx wide; crMask CLR_NONE for no mask, CLR_DEFAULT for the top-left pixel.
HIMAGELIST ImageList_LoadImage(HINSTANCE instance, LPCTSTR name, int cx, int grow, COLORREF crMask, UINT type,
                               UINT flags);
inline HIMAGELIST ImageList_LoadBitmap(HINSTANCE instance, LPCTSTR name, int cx, int grow, COLORREF crMask)
{
    return ImageList_LoadImage(instance, name, cx, grow, crMask, IMAGE_BITMAP, 0);
}

// Drag images. One per process: BeginDrag copies image i; DragEnter shows it locked to a window (NULL: the
// desktop) at (x, y) relative to the window's top-left corner (not the client area); DragMove moves it in the same
// coordinates; DragShowNolock hides and shows it; DragLeave hides it; EndDrag ends the drag. The image lies over the
// desktop's composition: the windows under it keep exactly what they drew.
BOOL ImageList_BeginDrag(HIMAGELIST himlTrack, int iTrack, int dxHotspot, int dyHotspot);
BOOL ImageList_DragEnter(HWND hwndLock, int x, int y);
BOOL ImageList_DragMove(int x, int y);
BOOL ImageList_DragShowNolock(BOOL show);
BOOL ImageList_DragLeave(HWND hwndLock);
void ImageList_EndDrag();
// The drag's image list (owned by the drag: do not destroy it); ppt gets the position, pptHotspot the hot spot.
HIMAGELIST ImageList_GetDragImage(POINT* ppt, POINT* pptHotspot);
// Combines image iDrag of himlDrag with the drag image (a cursor drawn beside it).
BOOL ImageList_SetDragCursorImage(HIMAGELIST himlDrag, int iDrag, int dxHotspot, int dyHotspot);
