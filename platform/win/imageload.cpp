// Loading icons, cursors and bitmaps from resources and files; the standard icons and cursors the layer draws.
#include "display/ImageCodec.h"
#include "win/crt.h"
#include "win/errors.h"
#include "win/fileinternal.h"
#include "win/gdidc.h"
#include "win/hostfs.h"
#include "win/image.h"
#include "win/imageinternal.h"
#include "win/resources.h"
#include "win/sysparams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <unistd.h>

using namespace win::gdi;

namespace {

// Reads a little-endian 16-bit value one byte at a time, so p needs no alignment. The caller must
// already have checked that two bytes are there.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

HICON IssueIcon(std::shared_ptr<Icon> icon) { return static_cast<HICON>(IssueObject(std::move(icon))); }

std::shared_ptr<Icon> MakeIcon(display::Raster color, display::Raster mask, bool isIcon, POINT hotspot)
{
    // Icons and cursors share one record type, and only isIcon tells them apart. The shared, stock
    // and standardId fields keep their defaults here; callers that need them set them afterwards.
    auto icon = std::make_shared<Icon>();
    icon->color = std::move(color);
    icon->mask = std::move(mask);
    icon->isIcon = isIcon;
    icon->hotspot = hotspot;
    return icon;
}

// ---- Standard icons and cursors, drawn here ----

void Disc(display::Raster& r, double cx, double cy, double radius, uint32_t color)
{
    // Distances are measured from pixel centres, which keeps a disc around (16, 16) symmetric on
    // the 32-pixel grid. In the middle rows radius 15 covers columns 1 to 30 and radius 14 covers
    // 2 to 29, so a smaller disc painted over a larger one leaves a thin ring.
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= radius * radius)
                r.At(x, y) = color;
}

void Box(display::Raster& r, int left, int top, int right, int bottom, uint32_t color)
{
    display::FillRect(r, { left, top, right, bottom }, color);
}

// Every shape is laid out on a 32 x 32 transparent grid and scaled only at the end, so the
// coordinates below hold whatever size is asked for. Later boxes paint over earlier ones, which
// makes the order of the calls part of the drawing.
display::Raster StandardIconImage(int id, int size)
{
    display::Raster r(32, 32, 0x00000000u);
    const uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu;
    switch (id) {
    case 32513: // IDI_HAND: a red disc with a white cross
        Disc(r, 16, 16, 15, black);
        Disc(r, 16, 16, 14, 0xFFFF0000u);
        // Each step moves two small squares one pixel down, one going right from x = 10 and the
        // other going left from x = 20. Together they trace both diagonals of the cross.
        for (int i = 0; i < 12; ++i) {
            Box(r, 10 + i, 10 + i, 12 + i, 12 + i, white);
            Box(r, 20 - i, 10 + i, 22 - i, 12 + i, white);
        }
        break;
    case 32514: // IDI_QUESTION
    case 32516: // IDI_ASTERISK
        Disc(r, 16, 16, 15, black);
        Disc(r, 16, 16, 14, white);
        if (id == 32516) {
            Box(r, 14, 7, 18, 11, 0xFF0000FFu);
            Box(r, 14, 13, 18, 25, 0xFF0000FFu);
        } else {
            Box(r, 11, 7, 21, 10, 0xFF0000FFu);
            Box(r, 18, 10, 21, 15, 0xFF0000FFu);
            Box(r, 14, 15, 19, 18, 0xFF0000FFu);
            Box(r, 14, 18, 17, 20, 0xFF0000FFu);
            Box(r, 14, 22, 17, 25, 0xFF0000FFu);
        }
        break;
    case 32515: // IDI_EXCLAMATION: a yellow triangle with a black mark
        for (int y = 2; y < 30; ++y) {
            // The half width grows by one every two rows: 1 at y = 2, giving 15 to 17, and 14 at y
            // = 29, giving 2 to 30. The fill goes first so that the two black edge pixels stay on
            // top.
            const int half = (y - 2) / 2 + 1;
            Box(r, 16 - half, y, 16 + half, y + 1, y == 29 ? black : 0xFFFFFF00u);
            Box(r, 16 - half, y, 16 - half + 1, y + 1, black);
            Box(r, 16 + half - 1, y, 16 + half, y + 1, black);
        }
        Box(r, 15, 10, 17, 22, black);
        Box(r, 15, 24, 17, 26, black);
        break;
    default: // IDI_APPLICATION, IDI_WINLOGO, IDI_SHIELD: a window
        Box(r, 2, 4, 30, 28, black);
        Box(r, 3, 5, 29, 27, white);
        Box(r, 3, 5, 29, 9, 0xFF0A246Au);
        break;
    }
    if (size != 32)
        return display::ScaleNearest(r, size, size);
    return r;
}

display::Raster StandardCursorImage()
{
    // An arrow: black outline, white inside.
    display::Raster r(32, 32, 0x00000000u);
    // Row y is min(y, 11) + 1 pixels wide, so the arrow starts as a single pixel at (0, 0), widens
    // to 12 pixels at row 11 and keeps that width down to the black bottom row. The tip lies on
    // the hot spot (0, 0) that StandardIcon gives it.
    for (int y = 0; y < 17; ++y) {
        const int width = std::min(y, 11);
        for (int x = 0; x <= width; ++x)
            r.At(x, y) = (x == 0 || x == width || y == 16) ? 0xFF000000u : 0xFFFFFFFFu;
    }
    return r;
}

// The mask is two-valued: white where the image is transparent, black where it covers. Partial
// alpha is cut at the middle, so 127 becomes white and 128 becomes black.
display::Raster MaskFromAlpha(const display::Raster& color)
{
    display::Raster mask(color.width, color.height);
    for (size_t k = 0; k < color.pixels.size(); ++k)
        mask.pixels[k] = display::AlphaOf(color.pixels[k]) < 128 ? 0xFFFFFFFFu : 0xFF000000u;
    return mask;
}

// Makes each standard image once and hands out the same handle from then on. The lock is held from
// look-up to insertion, so two threads asking together cannot issue two handles for one id. All
// cursor ids get the same arrow; the id survives only in standardId, where StandardCursorId reads
// it.
HICON StandardIcon(int id, bool cursor)
{
    static std::mutex m;
    static std::map<int, HICON> made;
    std::lock_guard lock(m);
    // Icon and cursor ids overlap from 32512 to 32516, so cursors are filed under the negated id:
    // icon 32512 has key 32512 and cursor 32512 has key -32512.
    const int key = cursor ? -id : id;
    auto it = made.find(key);
    if (it != made.end())
        return it->second;
    display::Raster color = cursor ? StandardCursorImage() : StandardIconImage(id, 32);
    display::Raster mask = MaskFromAlpha(color);
    auto icon = MakeIcon(std::move(color), std::move(mask), !cursor, POINT { 0, 0 });
    // The marks are set before the handle is issued, so nobody can look up a record that lacks
    // them.
    icon->shared = true;
    icon->stock = true;
    icon->standardId = id;
    HICON handle = IssueIcon(icon);
    made.emplace(key, handle);
    return handle;
}

bool IsStandardIconId(uintptr_t id) { return id >= 32512 && id <= 32518; }
bool IsStandardCursorId(uintptr_t id)
{
    return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651 && id != 32647);
}

// ---- Resources ----

bool ResourceBytes(HINSTANCE instance, LPCTSTR name, LPCTSTR type, const uint8_t*& data, size_t& size)
{
    // Sets no error of its own; the callers choose one. When the resource is not found, data and
    // size are left untouched, so they mean something only after a true result.
    HRSRC info = FindResource(instance, name, type);
    if (!info)
        return false;
    HGLOBAL loaded = LoadResource(instance, info);
    data = static_cast<const uint8_t*>(LockResource(loaded));
    size = SizeofResource(instance, info);
    return data != nullptr;
}

// An icon or cursor group resource: the member nearest width x height, decoded.
HICON IconFromGroup(HINSTANCE instance, LPCTSTR name, bool cursor, int width, int height)
{
    const uint8_t* group = nullptr;
    size_t groupSize = 0;
    if (!ResourceBytes(instance, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, group, groupSize) || groupSize < 6) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The count sits at offset 4 of a 6-byte header, followed by 14 bytes per entry, so 3 entries
    // need 6 + 42 = 48 bytes. This check is what lets the loop below read its entries without
    // testing bounds again.
    const uint16_t count = U16(group + 4);
    if (6 + static_cast<size_t>(count) * 14 > groupSize || count == 0) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::vector<display::IconFrame> frames;
    std::vector<uint16_t> ids;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* e = group + 6 + i * 14;
        display::IconFrame f;
        // Cursor entries hold 16-bit sizes whose height counts the colour and mask halves
        // together, so 64 means 32 rows. Icon entries hold one byte per side, where 0 stands for
        // 256.
        if (cursor) {
            f.width = U16(e);
            f.height = U16(e + 2) / 2;
        } else {
            f.width = e[0] ? e[0] : 256;
            f.height = e[1] ? e[1] : 256;
            f.bitCount = U16(e + 6);
        }
        frames.push_back(f);
        // Kept in step with frames, so the index NearestIconFrame returns also picks the resource
        // id of the image.
        ids.push_back(U16(e + 12));
    }
    const int k = display::NearestIconFrame(frames, width, height);
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (k < 0 || !ResourceBytes(instance, MAKEINTRESOURCE(ids[static_cast<size_t>(k)]), cursor ? RT_CURSOR : RT_ICON, data, size)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    POINT hotspot { 0, 0 };
    // A cursor resource puts its hot spot, two 16-bit values, ahead of the image. Those 4 bytes
    // must be stepped over, or the decoder would take them for the image header.
    if (cursor) {
        if (size < 4) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        hotspot = POINT { U16(data), U16(data + 2) };
        data += 4;
        size -= 4;
    }
    display::Raster color, mask;
    if (!display::DecodeIconImage(data, size, color, &mask)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    if (color.width != width || color.height != height) {
        // The hot spot moves in proportion and must be worked out before color is replaced, since
        // it needs the old size: x = 8 in a 32-wide image becomes 8 * 48 / 32 = 12 at width 48.
        hotspot.x = color.width ? hotspot.x * width / color.width : 0;
        hotspot.y = color.height ? hotspot.y * height / color.height : 0;
        color = display::ScaleNearest(color, width, height);
        mask = display::ScaleNearest(mask, width, height);
    }
    return IssueIcon(MakeIcon(std::move(color), std::move(mask), !cursor, hotspot));
}

// An icon or cursor file: the frame nearest width x height (0 x 0: the first frame's own size).
HICON IconFromFile(const std::string& bytes, bool cursor, int width, int height)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    std::vector<display::IconFrame> frames;
    bool isCursor = false;
    if (!display::ParseIconDirectory(data, bytes.size(), frames, &isCursor)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // One missing side replaces both: a request for 16 x 0 takes the first frame's width as well
    // as its height.
    if (width <= 0 || height <= 0) {
        width = frames.front().width;
        height = frames.front().height;
    }
    const int k = display::NearestIconFrame(frames, width, height);
    display::Raster color, mask;
    if (k < 0 || !display::DecodeIconFrame(data, bytes.size(), frames[static_cast<size_t>(k)], color, &mask)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    const display::IconFrame& f = frames[static_cast<size_t>(k)];
    POINT hotspot { f.hotspotX, f.hotspotY };
    if (color.width != width || color.height != height) {
        hotspot.x = color.width ? hotspot.x * width / color.width : 0;
        hotspot.y = color.height ? hotspot.y * height / color.height : 0;
        color = display::ScaleNearest(color, width, height);
        mask = display::ScaleNearest(mask, width, height);
        if (color.IsEmpty()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    // The record is an icon only if the caller asked for an icon and the file is not a cursor
    // file. A cursor file loaded as an icon therefore stays a cursor and keeps its hot spot.
    return IssueIcon(MakeIcon(std::move(color), std::move(mask), !(cursor || isCursor), hotspot));
}

bool ReadImageFile(LPCTSTR name, std::string& bytes)
{
    std::string host;
    win::detail::HostFile seenFile;
    if (!name)
        return false;
    // A file named as it is on disk costs its open, one stat and one read; anything else takes the full look-up.
    if (const int fd = win::detail::OpenAsGiven(name, host, seenFile); fd >= 0) {
        // ReadWholeAndClose takes over the descriptor. An oversized file is closed here instead
        // and goes on to the look-up below, where the size check reports the error.
        if (seenFile.size <= display::kMaxImageFileBytes)
            return win::detail::ReadWholeAndClose(fd, seenFile, bytes) != FALSE;
        close(fd);
    }
    bool seen = false;
    if (!win::detail::ToHostPathSeen(name, host, seenFile, seen))
        return false;
    // The look-up's own look at the file serves when it saw the file; a link is followed by a stat of its own.
    win::hostfs::HostStat st;
    // Only the three fields tested below are filled in from the look-up.
    if (seen) {
        st.exists = true;
        st.isRegular = seenFile.IsRegular();
        st.size = seenFile.size;
    } else {
        st = win::hostfs::Stat(host);
    }
    if (!st.exists || !st.isRegular) {
        win::hostfs::SetLastErrorForMissing(host);
        return false;
    }
    // Oversized files are refused before anything is read.
    if (st.size > display::kMaxImageFileBytes) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return win::hostfs::ReadWholeFile(host, bytes) != FALSE;
}

// Classic colour mapping of toolbar-style bitmaps.
void MapColors(display::Raster& r, UINT flags)
{
    if (r.IsEmpty())
        return;
    // Taken before the loop, because the loop may overwrite the first pixel itself. Alpha is left
    // out of this and the other comparisons.
    const uint32_t first = r.pixels.front() & 0xFFFFFF;
    for (uint32_t& p : r.pixels) {
        const uint32_t rgb = p & 0xFFFFFF;
        // The transparent colour wins over the 3D mapping: with both flags set and a first pixel
        // of 0xC0C0C0, that grey becomes the window colour and not the button face.
        if (flags & LR_LOADTRANSPARENT && rgb == first) {
            p = ToPixel(GetSysColor(COLOR_WINDOW));
            continue;
        }
        if (!(flags & LR_LOADMAP3DCOLORS))
            continue;
        if (rgb == 0x808080)
            p = ToPixel(GetSysColor(COLOR_BTNSHADOW));
        else if (rgb == 0xC0C0C0)
            p = ToPixel(GetSysColor(COLOR_BTNFACE));
        else if (rgb == 0xDFDFDF)
            p = ToPixel(GetSysColor(COLOR_3DLIGHT));
    }
}

HBITMAP BitmapFromRaster(display::Raster raster, bool dibSection)
{
    if (raster.IsEmpty())
        return nullptr;
    // Bitmaps made here are opaque throughout; whatever alpha the decoder produced is dropped and
    // the colour under it shows.
    for (uint32_t& p : raster.pixels)
        p |= 0xFF000000u;
    if (dibSection) {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = raster.width;
        // A negative height asks for a top-down DIB, with the first row stored first.
        info.bmiHeader.biHeight = -raster.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap)
            return nullptr;
        // The raster is copied and not moved, since its bounds are still needed for PushDibBits.
        // The record must hold the pixels before that call.
        auto record = FindObjectOf<Bitmap>(bitmap, ObjectType::Bitmap);
        *record->raster = raster;
        PushDibBits(*record, raster.Bounds());
        return bitmap;
    }
    HBITMAP bitmap = CreateBitmap(raster.width, raster.height, 1, 32, nullptr);
    if (!bitmap)
        return nullptr;
    auto record = FindObjectOf<Bitmap>(bitmap, ObjectType::Bitmap);
    *record->raster = std::move(raster);
    return bitmap;
}

HBITMAP LoadBitmapImage(HINSTANCE instance, LPCTSTR name, int cx, int cy, UINT flags)
{
    // Both sources end in one decoded raster, which then goes through colour mapping, scaling and
    // bitmap creation in the same way.
    display::Raster raster;
    if (flags & LR_LOADFROMFILE) {
        std::string bytes;
        if (!ReadImageFile(name, bytes))
            return nullptr;
        if (!display::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), raster)) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
    } else {
        const uint8_t* data = nullptr;
        size_t size = 0;
        display::DibFormat format;
        if (!ResourceBytes(instance, name, RT_BITMAP, data, size)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        // The order of these tests matters: headerBytes must be known to fit before it is
        // subtracted from size, as the unsigned difference would otherwise wrap to a huge length.
        if (!display::ParseDibHeader(data, size, format) || format.headerBytes > size
            || !display::DecodeDibPixels(format, data + format.headerBytes, size - format.headerBytes, raster)) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
    }
    // Mapping comes before scaling, so the transparent colour is taken from the first pixel of the
    // source image.
    MapColors(raster, flags);
    // A side given as 0 keeps its own length and is not scaled in proportion: a 16 x 32 image
    // asked for as 32 x 0 becomes 32 x 32.
    if ((cx > 0 || cy > 0) && (cx != raster.width || cy != raster.height))
        raster = display::ScaleNearest(raster, cx > 0 ? cx : raster.width, cy > 0 ? cy : raster.height);
    return BitmapFromRaster(std::move(raster), (flags & LR_CREATEDIBSECTION) != 0);
}

// Identifies a shared icon or cursor by what was asked for, not by the frame chosen, so one name
// requested at two sizes gives two entries and two handles.
struct SharedKey {
    HINSTANCE instance;
    std::string name;
    UINT type;
    int cx, cy;
    bool operator<(const SharedKey& o) const
    {
        return std::tie(instance, name, type, cx, cy) < std::tie(o.instance, o.name, o.type, o.cx, o.cy);
    }
};

// Integer ids become text such as "#101", and string names are upper-cased so that "App" and "APP"
// share one entry. The id test must come first, because such a name is a number and not a pointer
// that can be read.
std::string NameKey(LPCTSTR name)
{
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    std::string s = name;
    for (char& c : s)
        c = win::AsciiUpper(c);
    return s;
}

// Picks one of four routes: a standard image for an id without an instance, a file, a private copy
// from a resource, or a shared one from the cache. The standard route comes first and ignores the
// size and the other flags.
HANDLE LoadIconOrCursor(HINSTANCE instance, LPCTSTR name, bool cursor, int cx, int cy, UINT flags)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const uintptr_t id = IS_INTRESOURCE(name) ? reinterpret_cast<uintptr_t>(name) : 0;
    if (!instance && !(flags & LR_LOADFROMFILE) && id) {
        if (cursor ? IsStandardCursorId(id) : IsStandardIconId(id))
            return StandardIcon(static_cast<int>(id), cursor);
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const int systemSize = cursor ? GetSystemMetrics(SM_CXCURSOR) : GetSystemMetrics(SM_CXICON);
    if (flags & LR_LOADFROMFILE) {
        // The file's bytes go into a buffer this thread keeps between loads, as a list of many devices loads
        // thousands of small icon files one after another; one grown past kKeptFileBuffer is let go after its use.
        constexpr size_t kKeptFileBuffer = 1u << 20;
        thread_local std::string bytes;
        // Its destructor runs on each way out of this block, and only after IconFromFile has
        // finished with the bytes. Swapping with an empty string gives the memory back, which
        // clear() need not do.
        struct Trim {
            std::string& bytes;
            ~Trim()
            {
                if (bytes.capacity() > kKeptFileBuffer)
                    std::string().swap(bytes);
            }
        } trim { bytes };
        if (!ReadImageFile(name, bytes))
            return nullptr;
        // Without LR_DEFAULTSIZE a zero stays zero, and IconFromFile then uses the first frame's
        // size. Resources differ: below, they fall back to the system size whatever the flag says.
        if (cx == 0 && (flags & LR_DEFAULTSIZE))
            cx = systemSize;
        if (cy == 0 && (flags & LR_DEFAULTSIZE))
            cy = systemSize;
        return IconFromFile(bytes, cursor, cx, cy);
    }
    if (cx <= 0)
        cx = systemSize;
    if (cy <= 0)
        cy = systemSize;
    if (!(flags & LR_SHARED))
        return IconFromGroup(instance, name, cursor, cx, cy);
    // The lock covers the decoding too, so two threads asking for the same key end up with one
    // handle.
    static std::mutex m;
    static std::map<SharedKey, HICON> shared;
    std::lock_guard lock(m);
    const SharedKey key { instance, NameKey(name), cursor ? 2u : 1u, cx, cy };
    auto it = shared.find(key);
    // A cached handle counts only while its object still exists. If it has been destroyed, the
    // image is loaded again and the new handle replaces the old entry.
    if (it != shared.end() && FindObjectOf<Icon>(it->second, ObjectType::Icon))
        return it->second;
    HICON icon = IconFromGroup(instance, name, cursor, cx, cy);
    if (auto record = FindObjectOf<Icon>(icon, ObjectType::Icon))
        record->shared = true;
    // Failures are not stored, so the next request tries again.
    if (icon)
        shared[key] = icon;
    return icon;
}

} // namespace

namespace win {

// Gives 0 for a standard icon even where its id is also a cursor id, because the record must be
// marked as a cursor.
int StandardCursorId(HCURSOR cursor)
{
    auto icon = gdi::FindObjectOf<gdi::Icon>(cursor, gdi::ObjectType::Icon);
    return icon && !icon->isIcon ? icon->standardId : 0;
}

// True for cursors as well, since both kinds are issued under the same object type.
BOOL IsIconHandle(HICON icon) { return gdi::FindObjectOf<gdi::Icon>(icon, gdi::ObjectType::Icon) ? TRUE : FALSE; }

} // namespace win

HBITMAP LoadBitmap(HINSTANCE instance, LPCTSTR name)
{
    if (!name || !instance) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Zero sizes and flags mean the bitmap keeps its own size and colours and is not a DIB
    // section.
    return LoadBitmapImage(instance, name, 0, 0, 0);
}

HICON LoadIcon(HINSTANCE instance, LPCTSTR name)
{
    // With LR_SHARED, repeated calls return the same handle while it lives, so a caller must not
    // treat it as its own.
    return static_cast<HICON>(LoadIconOrCursor(instance, name, false, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

HCURSOR LoadCursor(HINSTANCE instance, LPCTSTR name)
{
    return static_cast<HCURSOR>(LoadIconOrCursor(instance, name, true, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

HCURSOR LoadCursorFromFile(LPCTSTR fileName)
{
    // Without LR_SHARED each call reads the file again and issues a new handle, scaled to the
    // system cursor size.
    return static_cast<HCURSOR>(LoadIconOrCursor(nullptr, fileName, true, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
}

HANDLE LoadImage(HINSTANCE instance, LPCTSTR name, UINT type, int cx, int cy, UINT flags)
{
    // Zero passes, since the loaders read it as the image's own or the default size.
    if (cx < 0 || cy < 0 || cx > display::kMaxImageSide || cy > display::kMaxImageSide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    switch (type) {
    case IMAGE_BITMAP: return LoadBitmapImage(instance, name, cx, cy, flags);
    case IMAGE_ICON: return LoadIconOrCursor(instance, name, false, cx, cy, flags);
    case IMAGE_CURSOR: return LoadIconOrCursor(instance, name, true, cx, cy, flags);
    default: break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}
