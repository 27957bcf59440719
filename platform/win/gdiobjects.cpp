// GDI object records: creation, stock objects, selection counting, DeleteObject and GetObject.
#include "win/gdiobjects.h"

#include "win/gdidc.h"
#include "display/ImageCodec.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/logfont.h"
#include "win/sysparams.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace win::gdi {

// The caller shares ownership of the result, so the object stays valid while in use even if its
// handle is deleted meanwhile.
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle)
{
    if (!handle)
        return nullptr;
    return LookupHandle<GdiObject>(handle, HandleKind::GdiObject);
}

// The last error is set here on failure, so the Create functions can pass a null handle straight
// on.
HGDIOBJ IssueObject(std::shared_ptr<GdiObject> object)
{
    HGDIOBJ handle = IssueHandle<HGDIOBJ>(HandleKind::GdiObject, std::move(object));
    if (!handle)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

// A Selection is one counted use of an object. Constructors add to the count and the destructor
// takes away, and DeleteObject refuses while the count is above zero, so each path that changes
// object_ must keep it balanced.
Selection::Selection(HGDIOBJ handle, std::shared_ptr<GdiObject> object)
    : handle_(handle)
    , object_(std::move(object))
{
    if (object_)
        ++object_->selections;
}

Selection::Selection(const Selection& other)
    : handle_(other.handle_)
    , object_(other.object_)
{
    if (object_)
        ++object_->selections;
}

Selection& Selection::operator=(const Selection& other)
{
    if (this == &other)
        return *this;
    // The new object is counted before the old one is released. When both Selections hold the same
    // object its count goes 1, 2, 1 and never touches 0, where a DeleteObject on another thread
    // could remove the handle.
    if (other.object_)
        ++other.object_->selections;
    if (object_)
        --object_->selections;
    handle_ = other.handle_;
    object_ = other.object_;
    return *this;
}

Selection::~Selection()
{
    if (object_)
        --object_->selections;
}

namespace {

// The stock mark is set before the handle exists, so the object can't be reached through its
// handle while still deletable.
template <class T>
HGDIOBJ MakeStock(std::shared_ptr<T> object)
{
    object->stock = true;
    return IssueObject(std::static_pointer_cast<GdiObject>(object));
}

std::shared_ptr<Pen> NewPen(UINT style, int width, COLORREF color)
{
    auto pen = std::make_shared<Pen>();
    pen->style = style;
    pen->width = width;
    // Only the three colour bytes are kept; whatever the caller put in the high byte of the
    // COLORREF is dropped.
    pen->color = color & 0xFFFFFF;
    return pen;
}

std::shared_ptr<Brush> NewSolidBrush(COLORREF color)
{
    auto brush = std::make_shared<Brush>();
    brush->style = BS_SOLID;
    brush->color = color & 0xFFFFFF;
    return brush;
}

// A positive height is the height of the character cell, a negative one that of the characters
// alone. The copy stops one short of the array's end and leaves the last byte as it was.
std::shared_ptr<Font> NewFont(const char* face, LONG height, LONG weight, BYTE pitchAndFamily, BYTE charSet)
{
    auto font = std::make_shared<Font>();
    font->logFont.lfHeight = height;
    font->logFont.lfWeight = weight;
    font->logFont.lfPitchAndFamily = pitchAndFamily;
    font->logFont.lfCharSet = charSet;
    std::strncpy(font->logFont.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// The array is indexed directly by the stock constants, the highest being DC_PEN at 19. Slots
// without an object, such as DEFAULT_PALETTE, stay null. The bitmap has no public index, so it is
// kept apart, both as a handle and as the object itself.
struct Stock {
    std::array<HGDIOBJ, 20> objects {};
    HGDIOBJ bitmap = nullptr;
    std::shared_ptr<Bitmap> bitmapObject;

    Stock()
    {
        objects[WHITE_BRUSH] = MakeStock(NewSolidBrush(RGB(255, 255, 255)));
        objects[LTGRAY_BRUSH] = MakeStock(NewSolidBrush(RGB(192, 192, 192)));
        objects[GRAY_BRUSH] = MakeStock(NewSolidBrush(RGB(128, 128, 128)));
        objects[DKGRAY_BRUSH] = MakeStock(NewSolidBrush(RGB(64, 64, 64)));
        objects[BLACK_BRUSH] = MakeStock(NewSolidBrush(RGB(0, 0, 0)));
        auto hollow = std::make_shared<Brush>();
        hollow->style = BS_NULL;
        objects[NULL_BRUSH] = MakeStock(hollow);
        objects[WHITE_PEN] = MakeStock(NewPen(PS_SOLID, 0, RGB(255, 255, 255)));
        objects[BLACK_PEN] = MakeStock(NewPen(PS_SOLID, 0, RGB(0, 0, 0)));
        objects[NULL_PEN] = MakeStock(NewPen(PS_NULL, 0, 0));
        objects[OEM_FIXED_FONT] = MakeStock(NewFont("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN, OEM_CHARSET));
        objects[ANSI_FIXED_FONT] = MakeStock(NewFont("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET));
        objects[ANSI_VAR_FONT] = MakeStock(NewFont("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET));
        objects[SYSTEM_FONT] = MakeStock(NewFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET));
        objects[DEVICE_DEFAULT_FONT] = MakeStock(NewFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET));
        objects[SYSTEM_FIXED_FONT] = MakeStock(NewFont("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET));
        objects[DEFAULT_GUI_FONT] = MakeStock(NewFont("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, DEFAULT_CHARSET));
        auto dcBrush = NewSolidBrush(RGB(255, 255, 255));
        // The flag is what tells this brush from WHITE_BRUSH, which has the same style and colour.
        // DC_PEN is told from BLACK_PEN in the same way.
        dcBrush->dcBrush = true;
        objects[DC_BRUSH] = MakeStock(dcBrush);
        auto dcPen = NewPen(PS_SOLID, 0, 0);
        dcPen->dcPen = true;
        objects[DC_PEN] = MakeStock(dcPen);
        bitmapObject = std::make_shared<Bitmap>();
        bitmapObject->raster = std::make_shared<display::Raster>(1, 1, 0xFF000000u);
        bitmapObject->bitsPixel = 1;
        bitmap = MakeStock(bitmapObject);
    }
};

// Built on the first call, once even when several threads arrive together, so no stock handle is
// issued before something asks for one.
Stock& Stocks()
{
    static Stock stock;
    return stock;
}

} // namespace

// Null both for an index out of range and for a slot that holds no object; no last error is set.
HGDIOBJ StockObject(int index)
{
    if (index < 0 || index >= 20)
        return nullptr;
    return Stocks().objects[static_cast<size_t>(index)];
}

std::shared_ptr<Bitmap> StockBitmap() { return Stocks().bitmapObject; }
HGDIOBJ StockBitmapHandle() { return Stocks().bitmap; }

namespace {

// The header is parsed afresh on each call, so the stored bytes remain the one record of a DIB
// section's layout. Only meant for bitmaps with dibSection set.
display::DibFormat FormatOf(const Bitmap& bitmap)
{
    display::DibFormat f;
    display::ParseDibHeader(bitmap.dibHeader.data(), bitmap.dibHeader.size(), f, display::kMaxRasterSide);
    return f;
}

} // namespace

namespace {

// Limits on what is pooled, counted in elements of Raster::pixels. With one element a pixel, a 512
// x 512 raster just qualifies, and the pool holds eight of 1920 x 1080 (16,588,800) but not a
// ninth.
constexpr size_t kPoolMinPixels = 256 * 1024;
constexpr size_t kPoolMaxPixels = 16u * 1024 * 1024;

// pixels is the sum of the sizes of all the rasters held. The two change together, under the
// mutex; if they drifted apart, the limit would let in too much or too little.
struct RasterPool {
    std::mutex mutex;
    std::vector<std::shared_ptr<display::Raster>> rasters;
    size_t pixels = 0;
};

RasterPool& Pool()
{
    static RasterPool* pool = new RasterPool; // outlives every static bitmap
    return *pool;
}

} // namespace

Bitmap::~Bitmap()
{
    // Only a raster that nobody else holds may be pooled: with another owner left, the next bitmap
    // to take it would draw over that owner's pixels. Small ones are simply freed, being cheap to
    // allocate again.
    if (dibSection || !raster || raster.use_count() != 1 || raster->pixels.size() < kPoolMinPixels)
        return;
    RasterPool& pool = Pool();
    std::lock_guard lock(pool.mutex);
    // A full pool turns the raster away rather than dropping an older one; the member's own
    // destructor then frees it.
    if (pool.pixels + raster->pixels.size() > kPoolMaxPixels)
        return;
    pool.pixels += raster->pixels.size();
    pool.rasters.push_back(std::move(raster));
}

// Takes only an exact match of width and height, and returns null when there is none, so the
// caller must be ready to allocate. The pixels are still those of the previous bitmap: a caller
// that needs a known content must fill them.
std::shared_ptr<display::Raster> TakePooledRaster(int width, int height)
{
    RasterPool& pool = Pool();
    std::lock_guard lock(pool.mutex);
    for (auto it = pool.rasters.begin(); it != pool.rasters.end(); ++it) {
        if ((*it)->width == width && (*it)->height == height) {
            // The pointer is moved out before erase, which destroys the list's element. The
            // function returns at once because erase has made the iterator invalid.
            std::shared_ptr<display::Raster> raster = std::move(*it);
            pool.rasters.erase(it);
            pool.pixels -= raster->pixels.size();
            return raster;
        }
    }
    return nullptr;
}

// The program can write to a DIB section's bits directly, without any GDI call, so the raster may
// lag behind them. Call this before reading the raster; CreatePatternBrush does. It does nothing
// for other bitmaps.
void PullDibBits(Bitmap& bitmap)
{
    if (!bitmap.dibSection || !bitmap.dibBits)
        return;
    display::DibFormat f = FormatOf(bitmap);
    display::Raster fresh;
    // Decoding goes to a separate raster, so a failure leaves the old picture whole. The result is
    // assigned into the existing Raster instead of replacing the pointer, so that others sharing
    // it see the new pixels too.
    if (display::DecodeDibPixels(f, bitmap.dibBits.get(), bitmap.dibBitsSize, fresh, true))
        *bitmap.raster = std::move(fresh);
}

// The way back: writes the raster to the bits the program sees. area only decides whether there is
// anything to do; when it is not empty the whole bitmap is encoded, so writes the program made to
// the bits since the last PullDibBits are overwritten.
void PushDibBits(Bitmap& bitmap, const display::RasterRect& area)
{
    if (!bitmap.dibSection || !bitmap.dibBits || area.IsEmpty())
        return;
    display::DibFormat f = FormatOf(bitmap);
    display::EncodeDibPixels(*bitmap.raster, f, bitmap.dibBits.get());
}

} // namespace win::gdi

using namespace win::gdi;

HGDIOBJ GetStockObject(int object)
{
    if (object == DEFAULT_PALETTE)
        return nullptr;
    return StockObject(object);
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    if (style < PS_SOLID || style > PS_INSIDEFRAME) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A negative width becomes 0, the same width the stock pens have.
    return static_cast<HPEN>(IssueObject(NewPen(static_cast<UINT>(style), std::max(0, width), color)));
}

HPEN CreatePenIndirect(const LOGPEN* logPen)
{
    if (!logPen) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreatePen(static_cast<int>(logPen->lopnStyle), logPen->lopnWidth.x, logPen->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles)
{
    // The mask strips the type, end cap and join bits, leaving only the line style to compare.
    if (!brush || (style & PS_STYLE_MASK) > PS_ALTERNATE) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const bool cosmetic = (style & PS_TYPE_MASK) == PS_COSMETIC;
    if (cosmetic && width != 1) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The width is capped at 1 << 20 (1,048,576) before the cast, so a huge DWORD can't turn into
    // a negative int.
    auto pen = NewPen(style, static_cast<int>(std::min<DWORD>(width, 1 << 20)), brush->lbStyle == BS_NULL ? 0 : brush->lbColor);
    // A null brush gives a pen that draws nothing. Only the style bits are replaced, the rest
    // being kept: PS_GEOMETRIC | PS_DASH (0x10001) becomes 0x10005.
    if (brush->lbStyle == BS_NULL)
        pen->style = (style & ~PS_STYLE_MASK) | PS_NULL;
    return static_cast<HPEN>(IssueObject(pen));
}

HBRUSH CreateSolidBrush(COLORREF color) { return static_cast<HBRUSH>(IssueObject(NewSolidBrush(color))); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto brush = std::make_shared<Brush>();
    brush->style = BS_HATCHED;
    brush->hatch = hatch;
    brush->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(IssueObject(brush));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    auto source = FindObjectOf<Bitmap>(bitmap, ObjectType::Bitmap);
    if (!source || !source->raster || source->raster->IsEmpty()) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Brings in what the program wrote directly to a DIB section's bits; otherwise the copy below
    // could hold an outdated picture.
    PullDibBits(*source);
    auto brush = std::make_shared<Brush>();
    brush->style = BS_PATTERN;
    // A copy: the brush outlives the bitmap, which the program may delete at once.
    brush->pattern = std::make_shared<display::Raster>(*source->raster);
    brush->monoPattern = source->IsMono();
    return static_cast<HBRUSH>(IssueObject(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush)
{
    if (!logBrush) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    switch (logBrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(logBrush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(logBrush->lbHatch), logBrush->lbColor);
    // Hands out the shared stock brush, not a new one. A caller may still pass it to DeleteObject,
    // which reports success and leaves stock objects alone.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_PATTERN:
    // For pattern styles lbHatch carries a bitmap handle rather than a hatch number. Styles not
    // listed, the DIB patterns among them, end in ERROR_INVALID_PARAMETER.
    case BS_PATTERN8X8: return CreatePatternBrush(reinterpret_cast<HBITMAP>(logBrush->lbHatch));
    default: break;
    }
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

HFONT CreateFontIndirect(const LOGFONT* logFont)
{
    if (!logFont) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->logFont = *logFont;
    // The caller's name may fill the whole array with no terminator; ending it here lets later
    // code read it as a string.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(IssueObject(font));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
    DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
    LPCTSTR faceName)
{
    const auto flag = [](DWORD value) { return static_cast<BYTE>(value ? 1 : 0); };
    // The values are in the order of LOGFONT's fields, so they can't be rearranged. The closing {}
    // zeroes the face name, which keeps it terminated after the strncpy below and empty when
    // faceName is null.
    LOGFONT lf { height, width, escapement, orientation, weight, flag(italic), flag(underline), flag(strikeOut),
        static_cast<BYTE>(charSet), static_cast<BYTE>(outPrecision), static_cast<BYTE>(clipPrecision),
        static_cast<BYTE>(quality), static_cast<BYTE>(pitchAndFamily), {} };
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// Removes the handle, not necessarily the object: whoever still holds a shared pointer to it can
// finish using it. Icons share the handle kind but are refused here.
BOOL DeleteObject(HGDIOBJ object)
{
    std::shared_ptr<GdiObject> found = FindObject(object);
    if (!found || found->type == ObjectType::Icon) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Tested before the selection count, so deleting a stock object succeeds even while it is
    // selected into a DC.
    if (found->stock)
        return TRUE;
    // A selected object stays: the DC still draws with it.
    if (found->selections.load() > 0)
        return FALSE;
    win::HandleTable::Instance().Remove(reinterpret_cast<uintptr_t>(object), win::HandleKind::GdiObject);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ object)
{
    std::shared_ptr<GdiObject> found = FindObject(object);
    if (!found) {
        // DCs are not found by FindObject, so a handle it doesn't know may still be one. This has
        // to be tried before the handle is called invalid.
        if (auto dc = win::gdi::FindDC(static_cast<HDC>(object)))
            return dc->memory ? OBJ_MEMDC : OBJ_DC;
        ::SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (found->type) {
    case ObjectType::Pen: return OBJ_PEN;
    case ObjectType::Brush: return OBJ_BRUSH;
    case ObjectType::Font: return OBJ_FONT;
    case ObjectType::Bitmap: return OBJ_BITMAP;
    case ObjectType::Region: return OBJ_REGION;
    case ObjectType::Icon: break;
    }
    ::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

namespace {

// The size rules shared by all the GetObject cases: a null buffer asks for the size needed, and a
// short one gets the leading bytes only. A 16-byte value with size 8 copies 8 bytes and returns 8.
template <class T>
int CopyOut(const T& value, int size, LPVOID buffer)
{
    if (!buffer)
        return static_cast<int>(sizeof(T));
    const int n = std::min(size, static_cast<int>(sizeof(T)));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, &value, static_cast<size_t>(n));
    return n;
}

BITMAP BitmapInfoOf(const Bitmap& bitmap)
{
    BITMAP bm {};
    const int w = bitmap.raster ? bitmap.raster->width : 0;
    const int h = bitmap.raster ? bitmap.raster->height : 0;
    bm.bmWidth = w;
    bm.bmHeight = h;
    bm.bmPlanes = 1;
    if (bitmap.dibSection) {
        display::DibFormat f = FormatOf(bitmap);
        bm.bmBitsPixel = static_cast<WORD>(f.bitCount);
        bm.bmWidthBytes = static_cast<LONG>(f.Stride());
        // Points into memory the bitmap owns, so it is good only as long as the bitmap lives. For
        // other bitmaps the field stays null.
        bm.bmBits = bitmap.dibBits.get();
    } else {
        bm.bmBitsPixel = static_cast<WORD>(bitmap.bitsPixel);
        // Device-dependent rows are padded to a WORD.
        bm.bmWidthBytes = ((w * bitmap.bitsPixel + 15) / 16) * 2;
    }
    return bm;
}

} // namespace

// Compared field by field, because the bytes after the end of a face name may differ between equal
// fonts and would upset a memcmp. The name comparison is case-sensitive and stops at the
// terminator.
bool SameLogFont(const LOGFONT& a, const LOGFONT& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement
        && a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic
        && a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet
        && a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision
        && a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily
        && std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

int GetObject(HGDIOBJ object, int size, LPVOID buffer)
{
    std::shared_ptr<GdiObject> found = FindObject(object);
    if (!found) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A null buffer passes whatever the size, since it only asks how much room is needed.
    if (buffer && size <= 0)
        return 0;
    switch (found->type) {
    case ObjectType::Pen: {
        const auto& pen = static_cast<const Pen&>(*found);
        LOGPEN lp { pen.style, POINT { pen.width, 0 }, pen.color };
        return CopyOut(lp, size, buffer);
    }
    case ObjectType::Brush: {
        const auto& brush = static_cast<const Brush&>(*found);
        LOGBRUSH lb { brush.style, brush.color, static_cast<ULONG_PTR>(brush.hatch) };
        return CopyOut(lb, size, buffer);
    }
    case ObjectType::Font: return CopyOut(static_cast<const Font&>(*found).logFont, size, buffer);
    case ObjectType::Bitmap: {
        const auto& bitmap = static_cast<const Bitmap&>(*found);
        const BITMAP bm = BitmapInfoOf(bitmap);
        // A DIB section answers with the larger DIBSECTION when asked for the size or given room
        // for all of it. With less room the caller gets a plain BITMAP, so code that knows only
        // that structure still works.
        if (bitmap.dibSection && (!buffer || size >= static_cast<int>(sizeof(DIBSECTION)))) {
            DIBSECTION ds {};
            ds.dsBm = bm;
            // The stored header may be longer or shorter than a BITMAPINFOHEADER, so the copy is
            // held to the smaller of the two. biSize is then set to match the structure returned:
            // a 124-byte header would otherwise still claim 124.
            std::memcpy(&ds.dsBmih, bitmap.dibHeader.data(), std::min(sizeof(BITMAPINFOHEADER), bitmap.dibHeader.size()));
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            display::DibFormat f = FormatOf(bitmap);
            for (int k = 0; k < 3; ++k)
                ds.dsBitfields[k] = f.masks[k];
            return CopyOut(ds, size, buffer);
        }
        return CopyOut(bm, size, buffer);
    }
    case ObjectType::Region:
    case ObjectType::Icon: break;
    }
    ::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

// Changes nothing; the result only tells whether the handle names a live object.
BOOL UnrealizeObject(HGDIOBJ object) { return FindObject(object) ? TRUE : FALSE; }

BOOL GdiFlush() { return TRUE; }
