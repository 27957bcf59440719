// The image list record shared by the image list files: images kept as 32-bit pixels with the mask folded into
// alpha (0 transparent, 255 opaque, between for images with an alpha channel of their own).
#pragma once

#include "display/Raster.h"
#include "win/imagelist.h"

#include <array>
#include <memory>
#include <vector>

namespace win::imagelist {

struct ImageList {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    int grow = 4;
    COLORREF bk = CLR_NONE;
    std::vector<display::Raster> images;
    std::array<int, 16> overlays {}; // overlay n (1..15) is image overlays[n]; -1 unset
    // GetImageInfo's bitmaps, made on demand and freed with the list.
    HBITMAP infoImage = nullptr;
    HBITMAP infoMask = nullptr;

    ImageList() { overlays.fill(-1); }
    ~ImageList();
    bool Masked() const { return (flags & ILC_MASK) != 0; }
    bool Valid(int i) const { return i >= 0 && i < static_cast<int>(images.size()); }
    display::Raster Blank() const { return display::Raster(cx, cy, 0u); }
    void DropInfoBitmaps();
};

// A list's image count may not take its pixels past this (bad counts fail instead of allocating).
constexpr long long kMaxPixels = 1LL << 24;
constexpr int kMaxSide = 2048;

std::shared_ptr<ImageList> Find(HIMAGELIST himl);
HIMAGELIST Issue(std::shared_ptr<ImageList> list);
bool RoomFor(const ImageList& list, long long more);

// Image i drawn with the ILD_* style, rgbBk and rgbFg resolved; the result's alpha says what covers the target.
display::Raster Render(const ImageList& list, int i, UINT style, COLORREF rgbBk, COLORREF rgbFg);

} // namespace win::imagelist
