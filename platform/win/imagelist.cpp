// Image lists: creation, adding and replacing images from bitmaps and icons, removal, and the list's bitmaps for
// GetImageInfo. Drawing is in imagelistdraw.cpp, the drag image in imagelistdrag.cpp.
#include "display/ImageCodec.h"
#include "win/errors.h"
#include "win/gdiobjects.h"
#include "win/handles.h"
#include "win/imagelistimpl.h"

#include <algorithm>

using namespace win::gdi;

namespace win::imagelist {

// Keeps image lists behind handles and edits their contents. An image is a 32-bit raster of the
// list's size whose alpha serves as its mask. Bitmaps are cut into such images by CutStrip and
// icons are fitted by FromIcon; Append then adds them at the end and returns the first new index.
// The two bitmaps that ImageList_GetImageInfo reports are built when first asked for and kept in
// the list. Code that changes the images of an existing list therefore has to call
// DropInfoBitmaps, or callers would be shown old pictures.
ImageList::~ImageList() { DropInfoBitmaps(); }

// Clearing the handles matters as much as deleting the bitmaps: a null infoImage tells
// MakeInfoBitmaps to build anew, and a second call finds nothing to delete. Callers should not
// keep handles from ImageList_GetImageInfo across a change to the list.
void ImageList::DropInfoBitmaps()
{
    if (infoImage)
        DeleteObject(infoImage);
    if (infoMask)
        DeleteObject(infoMask);
    infoImage = nullptr;
    infoMask = nullptr;
}

// The returned pointer shares ownership, so the list outlives the call that is using it even if
// its handle is removed meanwhile.
std::shared_ptr<ImageList> Find(HIMAGELIST himl)
{
    auto list = LookupHandle<ImageList>(himl, HandleKind::ImageList);
    if (!list)
        SetLastError(ERROR_INVALID_HANDLE);
    return list;
}

HIMAGELIST Issue(std::shared_ptr<ImageList> list) { return IssueHandle<HIMAGELIST>(HandleKind::ImageList, list); }

// Tests whether the list could hold more further images within kMaxPixels in total. The count is a
// long long, so the products are computed in 64 bits: 3 images plus 2 at 16 by 16 make 1280
// pixels.
bool RoomFor(const ImageList& list, long long more)
{
    const long long count = static_cast<long long>(list.images.size()) + more;
    return count >= 0 && count * list.cx * list.cy <= kMaxPixels;
}

} // namespace win::imagelist

using namespace win::imagelist;

namespace {

// Gives null for a handle without pixels and sets no error itself; FromBitmaps does that for its
// callers.
std::shared_ptr<Bitmap> FindBitmap(HBITMAP bitmap)
{
    auto found = FindObjectOf<Bitmap>(bitmap, ObjectType::Bitmap);
    if (!found || !found->raster)
        return nullptr;
    PullDibBits(*found);
    return found;
}

// The images of a bitmap strip: one per full image width (at least one for a narrower bitmap), opaque except where
// transparent(x, y) of the strip says otherwise.
template <class Transparent>
std::vector<display::Raster> CutStrip(const ImageList& list, const display::Raster& strip, Transparent transparent)
{
    std::vector<display::Raster> out;
    // A strip 70 wide with images 16 wide gives 4 images, and the last 6 columns are dropped. A
    // strip 10 wide still gives one, whose right 6 columns stay as Blank made them.
    const int count = std::max(1, strip.width / list.cx);
    // An empty result means there is no room; Append turns it into -1.
    if (!RoomFor(list, count))
        return out;
    for (int n = 0; n < count; ++n) {
        display::Raster image = list.Blank();
        const int x0 = n * list.cx;
        // Rows beyond the image height are cut off, and a strip lower than the image leaves the
        // remaining rows blank.
        for (int y = 0; y < std::min(list.cy, strip.height); ++y) {
            for (int x = 0; x < list.cx && x0 + x < strip.width; ++x) {
                const uint32_t p = strip.At(x0 + x, y);
                image.At(x, y) = transparent(x0 + x, y) ? (p & 0xFFFFFFu) : (p | 0xFF000000u);
            }
        }
        out.push_back(std::move(image));
    }
    return out;
}

std::vector<display::Raster> FromBitmaps(const ImageList& list, HBITMAP image, HBITMAP mask)
{
    const auto color = FindBitmap(image);
    if (!color) {
        SetLastError(ERROR_INVALID_HANDLE);
        return {};
    }
    // The mask is optional: a null handle, or one that FindBitmap cannot resolve, leaves the whole
    // strip opaque.
    const auto maskBitmap = mask ? FindBitmap(mask) : nullptr;
    const display::Raster* m = maskBitmap ? maskBitmap->raster.get() : nullptr;
    return CutStrip(list, *color->raster, [m](int x, int y) {
        // A mask pixel other than black makes the image pixel transparent. Contains guards a mask
        // smaller than the strip, and pixels outside it count as opaque.
        return m != nullptr && m->Contains(x, y) && (m->At(x, y) & 0xFFFFFFu) != 0;
    });
}

// Takes the icon's colour raster with its alpha and does not consult the icon's mask. The result
// has exactly the list's size, which MakeInfoBitmaps needs when it reads cx by cy pixels.
display::Raster FromIcon(const ImageList& list, const Icon& icon)
{
    const display::Raster& c = icon.color;
    if (c.width == list.cx && c.height == list.cy)
        return c;
    return display::ScaleNearest(c, list.cx, list.cy);
}

// With 5 images in the list and 3 added, the result is 5 and the new ones are 5 to 7. An empty
// vector gives -1 and leaves both the list and its info bitmaps as they were.
int Append(ImageList& list, std::vector<display::Raster> images)
{
    if (images.empty())
        return -1;
    const int first = static_cast<int>(list.images.size());
    for (auto& image : images)
        list.images.push_back(std::move(image));
    list.DropInfoBitmaps();
    return first;
}

// Copies the pixels unchanged, so a caller asking for a mono bitmap must already supply black and
// white, as MakeInfoBitmaps does.
HBITMAP NewBitmap(const display::Raster& raster, bool mono)
{
    HBITMAP bitmap = CreateBitmap(raster.width, raster.height, 1, mono ? 1 : 32, nullptr);
    auto record = FindObjectOf<Bitmap>(bitmap, ObjectType::Bitmap);
    if (!record || !record->raster)
        return nullptr;
    *record->raster = raster;
    return bitmap;
}

// Images laid out four to a row, as GetImageInfo reports them.
constexpr int kInfoColumns = 4;

// Image 6 of a 16 by 16 list is in column 2 of row 1, which gives the rectangle (32, 16) to (48,
// 32).
RECT InfoRect(const ImageList& list, int i)
{
    const int x = (i % kInfoColumns) * list.cx, y = (i / kInfoColumns) * list.cy;
    return RECT { x, y, x + list.cx, y + list.cy };
}

void MakeInfoBitmaps(ImageList& list)
{
    if (list.infoImage)
        return;
    const int n = static_cast<int>(list.images.size());
    // Rounds up to whole rows: 5 images need (5 + 3) / 4 = 2. An empty list still gets one row, so
    // the bitmaps have a height.
    const int rows = std::max(1, (n + kInfoColumns - 1) / kInfoColumns);
    // Colour starts black and mask white, so cells without an image read as transparent.
    display::Raster color(kInfoColumns * list.cx, rows * list.cy, 0xFF000000u);
    display::Raster mask(color.width, color.height, 0xFFFFFFFFu);
    for (int i = 0; i < n; ++i) {
        const RECT r = InfoRect(list, i);
        const display::Raster& image = list.images[static_cast<size_t>(i)];
        for (int y = 0; y < list.cy; ++y) {
            for (int x = 0; x < list.cx; ++x) {
                const uint32_t p = image.At(x, y);
                // The mask has one bit per pixel, so any alpha above 0 counts as opaque.
                // Transparent pixels are written black, which leaves the background alone when the
                // pair is drawn with AND and XOR.
                const bool opaque = display::AlphaOf(p) != 0;
                color.At(r.left + x, r.top + y) = opaque ? (p | 0xFF000000u) : 0xFF000000u;
                mask.At(r.left + x, r.top + y) = opaque ? 0xFF000000u : 0xFFFFFFFFu;
            }
        }
    }
    list.infoImage = NewBitmap(color, false);
    list.infoMask = NewBitmap(mask, true);
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow)
{
    if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide || initial < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto list = std::make_shared<ImageList>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    list->grow = std::max(grow, 1);
    // The initial count just reserves memory, and the list starts with no images. A count too
    // large for RoomFor skips the reservation but does not fail the call.
    if (RoomFor(*list, initial))
        list->images.reserve(static_cast<size_t>(initial));
    return Issue(list);
}

// Removes the handle. The list itself goes when its last shared pointer does, and its destructor
// then deletes the info bitmaps.
BOOL ImageList_Destroy(HIMAGELIST himl)
{
    if (!win::HandleTable::Instance().Remove(reinterpret_cast<uintptr_t>(himl), win::HandleKind::ImageList)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST himl)
{
    const auto list = Find(himl);
    return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT count)
{
    const auto list = Find(himl);
    if (!list)
        return FALSE;
    // Image counts are returned as int, hence the first limit. The second test widens count before
    // multiplying, so the product is not cut to 32 bits.
    if (count > static_cast<UINT>(INT32_MAX) || static_cast<long long>(count) * list->cx * list->cy > kMaxPixels) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    list->images.resize(count, list->Blank());
    list->DropInfoBitmaps();
    return TRUE;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask)
{
    const auto list = Find(himl);
    if (!list)
        return -1;
    return Append(*list, FromBitmaps(*list, image, mask));
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF mask)
{
    const auto list = Find(himl);
    const auto color = list ? FindBitmap(image) : nullptr;
    if (!color)
        return -1;
    const display::Raster& strip = *color->raster;
    // The key is compared without its alpha byte, so the strip's own alpha has no influence on
    // what matches.
    const uint32_t key = ToPixel(mask) & 0xFFFFFFu;
    return Append(*list, CutStrip(*list, strip, [&strip, key, mask](int x, int y) {
        // With CLR_NONE no pixel matches and the images are fully opaque.
        return mask != CLR_NONE && (strip.At(x, y) & 0xFFFFFFu) == key;
    }));
}

int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON icon)
{
    const auto list = Find(himl);
    if (!list)
        return -1;
    const auto record = FindObjectOf<Icon>(icon, ObjectType::Icon);
    if (!record || record->color.IsEmpty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    if (i == -1) {
        // Appending needs room for one more image, whereas replacing below keeps the count and
        // needs no such test.
        if (!RoomFor(*list, 1))
            return -1;
        std::vector<display::Raster> image; // moved in: a braced list would copy the pixels once more
        image.push_back(FromIcon(*list, *record));
        return Append(*list, std::move(image));
    }
    if (!list->Valid(i))
        return -1;
    list->images[static_cast<size_t>(i)] = FromIcon(*list, *record);
    list->DropInfoBitmaps();
    return i;
}

BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP image, HBITMAP mask)
{
    const auto list = Find(himl);
    if (!list || !list->Valid(i))
        return FALSE;
    std::vector<display::Raster> images = FromBitmaps(*list, image, mask);
    if (images.empty())
        return FALSE;
    // A strip may yield several images; the first replaces image i and the others are discarded.
    list->images[static_cast<size_t>(i)] = std::move(images.front());
    list->DropInfoBitmaps();
    return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST himl, int i)
{
    const auto list = Find(himl);
    if (!list)
        return FALSE;
    if (i == -1) {
        list->images.clear();
    } else {
        if (!list->Valid(i))
            return FALSE;
        // Later images move down by one, so after removing image 2 the former image 3 is found at
        // index 2.
        list->images.erase(list->images.begin() + i);
    }
    list->DropInfoBitmaps();
    return TRUE;
}

// The info bitmaps do not contain the background colour, so they stay valid here. CLR_NONE is
// returned for a bad handle as well as for a list that had no colour.
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF color)
{
    const auto list = Find(himl);
    if (!list)
        return CLR_NONE;
    const COLORREF previous = list->bk;
    list->bk = color;
    return previous;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl)
{
    const auto list = Find(himl);
    return list ? list->bk : CLR_NONE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST himl, int image, int overlay)
{
    const auto list = Find(himl);
    if (!list || overlay < 1 || overlay > 15 || (image != -1 && !list->Valid(image)))
        return FALSE;
    // The overlay is stored as an index, not as a copy, so replacing that image later changes the
    // overlay too. An image of -1 is accepted without the Valid test.
    list->overlays[static_cast<size_t>(overlay)] = image;
    return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* info)
{
    const auto list = Find(himl);
    if (!list || !info || !list->Valid(i))
        return FALSE;
    // Has to run before the handles are read, since they are null until the first request and
    // after each change.
    MakeInfoBitmaps(*list);
    *info = IMAGEINFO {};
    info->hbmImage = list->infoImage;
    info->hbmMask = list->Masked() ? list->infoMask : nullptr;
    info->rcImage = InfoRect(*list, i);
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy)
{
    const auto list = Find(himl);
    if (!list || !cx || !cy)
        return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy)
{
    const auto list = Find(himl);
    if (!list || cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide)
        return FALSE;
    list->cx = cx;
    list->cy = cy;
    // The old images have the old size, and code that reads cx by cy pixels from each would run
    // past smaller ones, so they go along with the change.
    list->images.clear();
    list->DropInfoBitmaps();
    return TRUE;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST himl)
{
    const auto list = Find(himl);
    if (!list)
        return nullptr;
    auto copy = std::make_shared<ImageList>();
    copy->cx = list->cx;
    copy->cy = list->cy;
    copy->flags = list->flags;
    copy->grow = list->grow;
    copy->bk = list->bk;
    // Images and overlays are copied, but the info bitmaps are not: each list deletes its own on
    // destruction, so two lists must not hold the same handles.
    copy->images = list->images;
    copy->overlays = list->overlays;
    return Issue(copy);
}

HIMAGELIST ImageList_Merge(HIMAGELIST himl1, int i1, HIMAGELIST himl2, int i2, int dx, int dy)
{
    const auto a = Find(himl1);
    const auto b = Find(himl2);
    if (!a || !b || !a->Valid(i1) || !b->Valid(i2))
        return nullptr;
    // The merged image spans both, the second placed at (dx, dy) from the first.
    const int left = std::min(0, dx), top = std::min(0, dy);
    const int right = std::max(a->cx, dx + b->cx), bottom = std::max(a->cy, dy + b->cy);
    HIMAGELIST merged = ImageList_Create(right - left, bottom - top, ILC_MASK | ILC_COLOR32, 1, 1);
    const auto out = Find(merged);
    if (!out)
        return nullptr;
    display::Raster image = out->Blank();
    display::BlendOver(image, -left, -top, a->images[static_cast<size_t>(i1)]);
    display::BlendOver(image, dx - left, dy - top, b->images[static_cast<size_t>(i2)]);
    // BlendOver leaves the destination's alpha as it was where the source is transparent.
    const display::Raster& first = a->images[static_cast<size_t>(i1)];
    const display::Raster& second = b->images[static_cast<size_t>(i2)];
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Converts a merged pixel back to each source's coordinates. Either may fall outside
            // its image, which Contains checks before At reads it.
            const int ax = x + left, ay = y + top, bx = ax - dx, by = ay - dy;
            uint32_t alpha = first.Contains(ax, ay) ? display::AlphaOf(first.At(ax, ay)) : 0;
            // The larger alpha wins, so a pixel shows if either image has it: 128 in one and 255
            // in the other give 255.
            if (second.Contains(bx, by))
                alpha = std::max(alpha, display::AlphaOf(second.At(bx, by)));
            image.At(x, y) = (image.At(x, y) & 0xFFFFFFu) | (alpha << 24);
        }
    }
    out->images.push_back(std::move(image));
    return merged;
}

HIMAGELIST ImageList_LoadImage(HINSTANCE instance, LPCTSTR name, int cx, int grow, COLORREF crMask, UINT type,
                               UINT flags)
{
    if (type != IMAGE_BITMAP) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto bitmap = static_cast<HBITMAP>(LoadImage(instance, name, IMAGE_BITMAP, 0, 0, flags));
    const auto record = bitmap ? FindBitmap(bitmap) : nullptr;
    if (!record) {
        if (bitmap)
            DeleteObject(bitmap);
        return nullptr;
    }
    const display::Raster& raster = *record->raster;
    // Without a width the images are taken as square: a 64 by 16 bitmap is cut into four of 16 by
    // 16.
    const int width = cx > 0 ? cx : raster.height;
    const UINT masked = crMask != CLR_NONE ? ILC_MASK : 0u;
    // The divisor is at least 1, so a bitmap of height 0 cannot cause a division by zero;
    // ImageList_Create then refuses the size.
    HIMAGELIST himl = ImageList_Create(width, raster.height, ILC_COLOR32 | masked, raster.width / std::max(width, 1),
                                       grow);
    if (himl) {
        // CLR_DEFAULT is replaced by the colour of the top-left pixel, turned back into a COLORREF
        // because ImageList_AddMasked expects one.
        const COLORREF key = crMask == CLR_DEFAULT && !raster.IsEmpty() ? ToColorRef(raster.At(0, 0)) : crMask;
        // A list that could not take the images is destroyed, so the caller gets either a filled
        // list or null.
        if (ImageList_AddMasked(himl, bitmap, key) < 0) {
            ImageList_Destroy(himl);
            himl = nullptr;
        }
    }
    // The list holds its own pixels by now, so the loaded bitmap can go. It must last until here
    // because ImageList_AddMasked looks it up by handle.
    DeleteObject(bitmap);
    return himl;
}
