// The GDI's object records behind HPEN, HBRUSH, HFONT, HBITMAP, HRGN and HICON. A record is plain data until a
// DC uses it: fonts find their host font on first selection, so globals may create them before main.
#pragma once

#include "display/Raster.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/region.h"

#include <atomic>
#include <memory>
#include <vector>

namespace display {
class Font;
}

namespace win::gdi {

enum class ObjectType { Pen, Brush, Font, Bitmap, Region, Icon };

struct GdiObject {
    explicit GdiObject(ObjectType t) : type(t) {}
    virtual ~GdiObject() = default;
    const ObjectType type;
    bool stock = false;                // stock objects ignore DeleteObject
    std::atomic<int> selections { 0 }; // slots of DCs (current and saved states) holding it
};

struct Pen : GdiObject {
    Pen() : GdiObject(ObjectType::Pen) {}
    UINT style = PS_SOLID; // whole style, with end cap, join and type bits
    int width = 1;
    COLORREF color = 0;
    bool dcPen = false; // DC_PEN: takes the DC's pen colour
    int Kind() const { return static_cast<int>(style & PS_STYLE_MASK); }
};

struct Bitmap;

struct Brush : GdiObject {
    Brush() : GdiObject(ObjectType::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    bool dcBrush = false; // DC_BRUSH: takes the DC's brush colour
    // BS_PATTERN: a copy of the bitmap taken at creation (the bitmap may be deleted afterwards).
    std::shared_ptr<display::Raster> pattern;
    bool monoPattern = false;
    int sysColor = -1; // a GetSysColorBrush brush
};

struct Font : GdiObject {
    Font() : GdiObject(ObjectType::Font) {}
    LOGFONT logFont {};
    std::shared_ptr<display::Font> host; // found on first use, for the device height below
    LONG hostHeight = 0;
    bool hostValid = false;
};

struct Bitmap : GdiObject {
    Bitmap() : GdiObject(ObjectType::Bitmap) {}
    ~Bitmap() override;
    std::shared_ptr<display::Raster> raster;
    int bitsPixel = 32; // 1 for a monochrome bitmap; a DIB section keeps its own format in dib
    bool dibSection = false;
    // DIB section: the program's view of the pixels in its own format, kept in step with raster.
    std::vector<uint8_t> dibHeader; // BITMAPINFOHEADER + colour table (or masks)
    std::unique_ptr<uint8_t[]> dibBits;
    size_t dibBitsSize = 0;
    SIZE dimension { 0, 0 }; // SetBitmapDimensionEx
    bool IsMono() const { return bitsPixel == 1; }
};

struct RegionObject : GdiObject {
    RegionObject() : GdiObject(ObjectType::Region) {}
    Region region;
};

struct Icon : GdiObject {
    Icon() : GdiObject(ObjectType::Icon) {}
    bool isIcon = true;
    POINT hotspot { 0, 0 };
    display::Raster color; // with the mask folded in as alpha, for drawing
    display::Raster mask;  // AND mask: white where transparent (same size as color)
    bool monochrome = false;
    bool shared = false;   // standard and LR_SHARED: DestroyIcon leaves them
    int standardId = 0;    // IDI_* / IDC_* number for standard ones
};

// Looks up a live object of any GDI kind; null for stale or foreign handles.
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> FindObjectOf(HGDIOBJ handle, ObjectType type)
{
    std::shared_ptr<GdiObject> object = FindObject(handle);
    if (!object || object->type != type)
        return nullptr;
    return std::static_pointer_cast<T>(object);
}
// The same, setting ERROR_INVALID_HANDLE when there is none.
template <class T>
std::shared_ptr<T> FindObjectOrFail(HGDIOBJ handle, ObjectType type)
{
    std::shared_ptr<T> found = FindObjectOf<T>(handle, type);
    if (!found)
        SetLastError(ERROR_INVALID_HANDLE);
    return found;
}
HGDIOBJ IssueObject(std::shared_ptr<GdiObject> object);

// A slot of a DC holding an object: counts the selection so DeleteObject can refuse a selected object.
class Selection {
public:
    Selection() = default;
    Selection(HGDIOBJ handle, std::shared_ptr<GdiObject> object);
    Selection(const Selection& other);
    Selection& operator=(const Selection& other);
    ~Selection();
    HGDIOBJ handle() const { return handle_; }
    GdiObject* get() const { return object_.get(); }
    template <class T>
    T* as() const { return static_cast<T*>(object_.get()); }

private:
    HGDIOBJ handle_ = nullptr;
    std::shared_ptr<GdiObject> object_;
};

// COLORREF (palette-relative forms taken as their RGB) to an opaque raster pixel, and back.
inline uint32_t ToPixel(COLORREF c)
{
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColorRef(uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }
// The black or white a monochrome surface stores for a colour.
inline uint32_t ToMonoPixel(uint32_t p)
{
    const uint32_t sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    return sum >= 384 ? 0xFFFFFFFFu : 0xFF000000u;
}

// Stock objects (made on first use).
HGDIOBJ StockObject(int index);
std::shared_ptr<Bitmap> StockBitmap(); // the 1 x 1 monochrome bitmap of a new memory DC
HGDIOBJ StockBitmapHandle();

// Large rasters of deleted bitmaps wait here for the next compatible bitmap of the same size: a paint that
// double-buffers makes and deletes one every time. Their pixels are left as they were (a new compatible bitmap's
// contents are undefined on Windows too).
std::shared_ptr<display::Raster> TakePooledRaster(int width, int height);

// Copies a bitmap's DIB bits into its raster (before the GDI reads it) and back (after the GDI drew on it).
void PullDibBits(Bitmap& bitmap);
void PushDibBits(Bitmap& bitmap, const display::RasterRect& area);

} // namespace win::gdi
