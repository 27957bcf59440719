// TextOut, ExtTextOut and text measurement. The cell's top-left lies at the point (TA_TOP | TA_LEFT); in OPAQUE
// mode the cell is filled with the background colour; a negative font height is the character height.
#include "win/gditext.h"

#include "win/crt.h"
#include "win/errors.h"
#include "win/gdirecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace win::gdi {

std::shared_ptr<display::Font> RealizeFont(DeviceContext& dc)
{
    // Without a font there is nothing to realise, and callers treat the null result as failure.
    Font* font = dc.state.font.as<Font>();
    if (!font)
        return nullptr;
    const LOGFONT& lf = font->logFont;
    // Heights are logical units: the mapping mode scales them.
    const double scaled = std::fabs(static_cast<double>(lf.lfHeight) * dc.ScaleY());
    // The scale can be negative where y grows upwards, so the size is worked out as a magnitude,
    // capped at a million and given lfHeight's own sign again below. That sign must survive
    // because it tells character height from cell height: -12 at a scale of 2 becomes -24.
    const LONG magnitude = static_cast<LONG>(std::min(1e6, std::lround(scaled) * 1.0));
    const LONG height = lf.lfHeight < 0 ? -magnitude : magnitude;
    // The realised font is kept on the Font object with its device height as the only key, since
    // the rest of the request comes from the same LOGFONT. Using one font at two scales in turn
    // looks it up again at each change, and a lookup that found nothing is retried next time.
    if (font->hostValid && font->hostHeight == height && font->host)
        return font->host;
    display::FontRequest request;
    // The length is bounded because a face name that fills the whole array has no terminator.
    request.face = std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    request.height = height;
    // A weight of 0 means the caller does not care, and is asked for as normal.
    request.weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    request.italic = lf.lfItalic != 0;
    request.underline = lf.lfUnderline != 0;
    request.strikeOut = lf.lfStrikeOut != 0;
    request.pitchAndFamily = lf.lfPitchAndFamily;
    font->host = display::FindFont(request);
    font->hostHeight = height;
    font->hostValid = true;
    return font->host;
}

// Decodes the bytes into characters and fills three parallel lists, one entry per character: the
// code, the advance in device pixels and the byte offset where the character starts. Callers need
// the offsets to get back from characters to bytes.
void MeasureText(display::Font& font, const char* text, int length, int extra, TextLine& out)
{
    // Clears whatever an earlier measurement left, since the width below is summed up from zero.
    out = TextLine {};
    std::vector<display::TextChar> chars;
    display::DecodeText(text, length, chars);
    out.codes.reserve(chars.size());
    out.advances.reserve(chars.size());
    out.offsets.reserve(chars.size());
    for (const display::TextChar& c : chars) {
        // The extra spacing is added to every character, the last included, so the line's width
        // ends with one trailing gap.
        const int advance = font.Advance(c.code) + extra;
        out.codes.push_back(c.code);
        out.advances.push_back(advance);
        out.offsets.push_back(c.offset);
        out.width += advance;
    }
}

namespace {

// Sine and cosine of tenths of a degree, exact at the quarter turns so that turned pixels land on whole pixels.
void SinCos(int tenths, double& sine, double& cosine)
{
    // Brings negative angles and full turns into 0 to 3599; -900 becomes 2700.
    const int t = ((tenths % 3600) + 3600) % 3600;
    if (t % 900 == 0) {
        static constexpr int sines[] = { 0, 1, 0, -1 };
        sine = sines[t / 900];
        // The cosine is the sine a quarter turn further on: for 900 the sine is sines[1] = 1 and
        // the cosine sines[2] = 0.
        cosine = sines[(t / 900 + 1) % 4];
        return;
    }
    const double a = t * 3.14159265358979323846 / 1800.0;
    sine = std::sin(a);
    cosine = std::cos(a);
}

// Holds a turn as its sine and cosine; the defaults mean no turn. Apply takes an offset from
// upright to turned, and Undo is its exact inverse.
struct Rotation {
    double s = 0;
    double c = 1;
    // Counter-clockwise on a screen whose y grows downward.
    void Apply(double x, double y, double& outX, double& outY) const
    {
        // At a quarter turn s is 1 and c is 0, so the offset (1, 0) becomes (0, -1): text that ran
        // right now runs up the screen.
        outX = x * c + y * s;
        outY = -x * s + y * c;
    }
    void Undo(double x, double y, double& outX, double& outY) const
    {
        // The same matrix transposed, which for a rotation is the inverse: (0, -1) at a quarter
        // turn gives back (1, 0).
        outX = x * c - y * s;
        outY = x * s + y * c;
    }
};

// Copies the covered pixels of the upright cell, columns [u0, u1), turned: the column u0 sits on the baseline at
// base, the rows run from top (relative to the baseline's point) in the character's own direction.
void CopyTurned(Canvas& canvas, const display::Raster& cell, int u0, int u1, double baseX, double baseY, double top,
    const Rotation& r, const std::vector<display::RasterRect>& rects)
{
    // The strip's four corners relative to its point on the baseline. Turned, they bound the part
    // of the raster that has to be looked at.
    const double corners[4][2] = { { 0, top }, { double(u1 - u0), top }, { 0, top + cell.height },
        { double(u1 - u0), top + cell.height } };
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (const auto& k : corners) {
        double x = 0, y = 0;
        r.Apply(k[0], k[1], x, y);
        minX = std::min(minX, baseX + x);
        maxX = std::max(maxX, baseX + x);
        minY = std::min(minY, baseY + y);
        maxY = std::max(maxY, baseY + y);
    }
    // Rounded outwards with one pixel to spare. The box may be too large, because each pixel is
    // tested against the strip below.
    const display::RasterRect box { static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
        static_cast<int>(std::ceil(maxX)) + 1, static_cast<int>(std::ceil(maxY)) + 1 };
    display::Raster& raster = canvas.raster();
    for (const display::RasterRect& c : rects) {
        // Cutting to the raster's bounds as well as to the clip keeps the pixel writes below
        // inside the raster.
        const display::RasterRect area = display::Intersect(display::Intersect(box, c), raster.Bounds());
        if (area.IsEmpty())
            continue;
        // Starts inside out, with left and top at the far edges, so the first pixel written sets
        // all four sides and later ones widen them.
        display::RasterRect touched { area.right, area.bottom, area.left, area.top };
        for (int py = area.top; py < area.bottom; ++py) {
            for (int px = area.left; px < area.right; ++px) {
                double s = 0, t = 0;
                // Works backwards from each destination pixel's centre to the cell. Going forwards
                // from cell pixels would leave holes at slanted angles, where neighbouring sources
                // can round to the same target.
                r.Undo(px + 0.5 - baseX, py + 0.5 - baseY, s, t);
                const int u = u0 + static_cast<int>(std::floor(s));
                const int v = static_cast<int>(std::floor(t - top));
                // Pixels of the box that fall outside the turned strip are passed over, as are
                // neighbouring characters' columns when only one character is copied.
                if (u < u0 || u >= u1 || v < 0 || v >= cell.height)
                    continue;
                const uint32_t p = cell.At(u, v);
                // Cell pixels with no alpha leave what is already on the raster.
                if (display::AlphaOf(p) == 0)
                    continue;
                // The cell's pixel replaces the old one outright; nothing is blended here.
                raster.At(px, py) = p;
                touched = { std::min(touched.left, px), std::min(touched.top, py), std::max(touched.right, px + 1),
                    std::max(touched.bottom, py + 1) };
            }
        }
        if (!touched.IsEmpty())
            canvas.Touch(touched);
    }
}

// A turned line: drawn upright into a cell of its own, then copied pixel by pixel at its turn. With escapement and
// orientation apart, each character turns about its own point on the turned baseline.
void DrawTurned(Canvas& canvas, display::Font& font, const TextLine& line, int x, int y, bool opaque,
    const TextTurn& turn, const std::vector<display::RasterRect>& marks, const std::vector<display::RasterRect>& rects)
{
    const DcState& s = canvas.dc().state;
    display::Raster cell;
    // A line without width, or a cell that cannot be set up, draws nothing.
    if (line.width <= 0 || !cell.Reset(line.width, font.Metrics().height, 0))
        return;
    if (opaque)
        display::FillRect(cell, cell.Bounds(), canvas.Pixel(s.bkColor));
    const uint32_t ink = canvas.Pixel(s.textColor);
    // The glyphs are clipped to the cell alone; the canvas's clip is applied later, when the
    // turned pixels are copied.
    if (!line.codes.empty())
        font.Draw(cell, 0, 0, line.codes.data(), static_cast<int>(line.codes.size()), line.advances.data(), ink,
            { cell.Bounds() });
    // Marks are relative to the cell's top-left, so here they need no shift, while the upright
    // path in DrawTextLine adds x and y.
    for (const display::RasterRect& m : marks)
        display::FillRect(cell, m, ink);

    // Two turns are kept apart: along follows the escapement and places points on the baseline,
    // each follows the orientation and turns the glyphs.
    Rotation along;
    SinCos(turn.escapement, along.s, along.c);
    Rotation each;
    SinCos(turn.orientation, each.s, each.c);
    const double left = x - turn.pivotX;
    const double top = y - turn.pivotY;
    // Angles that differ by whole turns count as equal. The line can then go over as one strip.
    if ((turn.escapement - turn.orientation) % 3600 == 0) {
        double bx = 0, by = 0;
        // Only the distance along the baseline is turned here; top goes to CopyTurned, which turns
        // it with the glyph's own angle.
        along.Apply(left, 0, bx, by);
        CopyTurned(canvas, cell, 0, line.width, turn.pivotX + bx, turn.pivotY + by, top, each, rects);
        return;
    }
    int pen = 0;
    for (const int advance : line.advances) {
        double bx = 0, by = 0;
        along.Apply(left + pen, 0, bx, by);
        // A character with no positive advance has no columns of its own and is skipped, but pen
        // still moves by its advance. The upper limit keeps the strip within the cell.
        if (advance > 0)
            CopyTurned(canvas, cell, pen, std::min(pen + advance, line.width), turn.pivotX + bx, turn.pivotY + by, top,
                each, rects);
        pen += advance;
    }
}

} // namespace

// The pivot is passed through in the caller's coordinates; callers that want only the angles give
// 0, 0. With no font selected the angles stay at TextTurn's defaults.
TextTurn TurnOf(const DeviceContext& dc, int pivotX, int pivotY)
{
    TextTurn turn;
    turn.pivotX = pivotX;
    turn.pivotY = pivotY;
    if (const Font* font = dc.state.font.as<Font>()) {
        turn.escapement = font->logFont.lfEscapement;
        // Outside GM_ADVANCED the orientation follows the escapement, so characters stand square
        // on their baseline, and DrawTurned copies the line in one piece.
        turn.orientation = dc.state.graphicsMode == GM_ADVANCED ? font->logFont.lfOrientation : turn.escapement;
    }
    return turn;
}

void DrawTextLine(Canvas& canvas, display::Font& font, const TextLine& line, int x, int y, bool opaque,
    const display::RasterRect* clip, const TextTurn& turn, const std::vector<display::RasterRect>& marks)
{
    // The canvas's clip, narrowed by the caller's rectangle when there is one. Recording and
    // drawing below both use this list, so the page and the raster are cut alike.
    std::vector<display::RasterRect> rects;
    for (const display::RasterRect& c : canvas.clip()) {
        const display::RasterRect r = clip ? display::Intersect(c, *clip) : c;
        if (!r.IsEmpty())
            rects.push_back(r);
    }
    // Text that is wholly clipped away neither draws nor adds anything to a page.
    if (rects.empty())
        return;
    if (!turn.Upright()) {
        // Turned text has no recorded form, so the canvas is marked before the pixels are drawn.
        canvas.NeedsImage();
        DrawTurned(canvas, font, line, x, y, opaque, turn, marks, rects);
        return;
    }
    const DcState& s = canvas.dc().state;
    const display::FontMetrics& m = font.Metrics();
    // Recording comes on top of the raster drawing and does not replace it. The order is the same
    // in both, background, then marks, then glyphs, so that they overlap alike.
    if (Recording(canvas)) {
        if (opaque && line.width > 0)
            RecordFillColor(canvas, display::PageShape::Box(x, y, x + line.width, y + m.height),
                canvas.Pixel(s.bkColor), &rects);
        for (const display::RasterRect& mark : marks)
            RecordFillColor(canvas,
                display::PageShape::Box(x + mark.left, y + mark.top, x + mark.right, y + mark.bottom),
                canvas.Pixel(s.textColor), &rects);
        if (!line.codes.empty())
            RecordText(canvas, font, line, x, y, canvas.Pixel(s.textColor), rects);
    }
    display::Raster& raster = canvas.raster();
    // The background fills the cell over the full font height and the summed advances, whatever
    // the glyphs themselves cover.
    if (opaque) {
        const display::RasterRect cell { x, y, x + line.width, y + m.height };
        const uint32_t back = canvas.Pixel(s.bkColor);
        for (const display::RasterRect& c : rects) {
            const display::RasterRect r = display::Intersect(cell, c);
            display::FillRect(raster, r, back);
            canvas.Touch(r);
        }
    }
    const uint32_t ink = canvas.Pixel(s.textColor);
    for (const display::RasterRect& mark : marks) {
        const display::RasterRect placed { x + mark.left, y + mark.top, x + mark.right, y + mark.bottom };
        for (const display::RasterRect& c : rects) {
            const display::RasterRect r = display::Intersect(placed, c);
            display::FillRect(raster, r, ink);
            canvas.Touch(r);
        }
    }
    // Tested only now, because a line without characters may still have had marks to draw.
    if (line.codes.empty())
        return;
    // Draw reports the area it changed, and that is what gets marked as touched.
    const display::RasterRect touched = font.Draw(raster, x, y, line.codes.data(), static_cast<int>(line.codes.size()),
        line.advances.data(), ink, rects);
    canvas.Touch(touched);
}

} // namespace win::gdi

using namespace win::gdi;

namespace {

// Logical spacing to whole device pixels, rounded once here so that each character gets the same
// gap.
int ExtraDevice(DeviceContext& dc) { return static_cast<int>(std::lround(dc.state.charExtra * dc.ScaleX())); }

int ToLogicalX(DeviceContext& dc, int device)
{
    // The magnitude is used so that a width stays positive on a flipped axis. A scale of zero
    // cannot be divided by, so the device value is then returned as it is.
    const double s = std::fabs(dc.ScaleX());
    return s > 0 ? static_cast<int>(std::lround(device / s)) : device;
}

int ToLogicalY(DeviceContext& dc, int device)
{
    const double s = std::fabs(dc.ScaleY());
    return s > 0 ? static_cast<int>(std::lround(device / s)) : device;
}

// A negative length means the text ends at its terminator, and null text then counts as empty. The
// tabbed calls go through this; Output itself refuses negative lengths.
int Length(LPCTSTR text, int length) { return length < 0 ? (text ? static_cast<int>(std::strlen(text)) : 0) : length; }

// Draws text at a reference point with the DC's alignment; returns the width drawn (device pixels).
BOOL Output(HDC dc, int x, int y, UINT options, const RECT* rect, LPCTSTR text, int length, const INT* dx)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found || length < 0 || (length > 0 && !text))
        return FALSE;
    DeviceContext& d = *found;
    std::shared_ptr<display::Font> font = RealizeFont(d);
    if (!font)
        return FALSE;
    TextLine line;
    // Needed even when dx is given, since the codes and byte offsets come from here; only the
    // advances and the width are replaced.
    MeasureText(*font, text, length, ExtraDevice(d), line);
    if (dx) {
        // One advance per byte, in logical units: a character takes the sum over its bytes.
        line.width = 0;
        for (size_t i = 0; i < line.codes.size(); ++i) {
            const int first = line.offsets[i];
            // A character's bytes run up to the next one's offset, the last character's to the end
            // of the text. If the first character has two bytes and dx starts 5, 5, its advance is
            // 10 logical units.
            const int last = i + 1 < line.offsets.size() ? line.offsets[i + 1] : length;
            long long sum = 0;
            for (int k = first; k < last; ++k)
                sum += dx[k];
            // Rounded per character, and the width is the sum of the rounded values, so it matches
            // where the glyphs end. The DC's extra spacing has no part in advances given by the
            // caller.
            line.advances[i] = static_cast<int>(std::lround(static_cast<double>(sum) * d.ScaleX()));
            line.width += line.advances[i];
        }
    }
    const UINT align = d.state.textAlign;
    // With TA_UPDATECP the current position replaces x and y altogether.
    const POINT ref = (align & TA_UPDATECP) ? d.ToDevice(d.state.position.x, d.state.position.y) : d.ToDevice(x, y);
    const display::FontMetrics& m = font->Metrics();
    int left = ref.x;
    if (d.Mirrored()) {
        // Glyphs stay readable; the text's box is reflected: TA_LEFT's text runs from the point towards device left.
        const int edge = ref.x + 1;
        // TA_CENTER contains the TA_RIGHT bit, so it must be compared in full and tested first, or
        // centred text would be taken for right-aligned. With ref.x = 99 and a width of 40, edge
        // is 100 and left-aligned text covers 60 to 99.
        if ((align & TA_CENTER) == TA_CENTER)
            left = edge - (line.width - line.width / 2);
        else if (align & TA_RIGHT)
            left = edge;
        else
            left = edge - line.width;
    } else if ((align & TA_CENTER) == TA_CENTER) {
        left = ref.x - line.width / 2;
    } else if (align & TA_RIGHT) {
        left = ref.x - line.width;
    }
    int top = ref.y;
    // As with TA_CENTER, TA_BASELINE includes the TA_BOTTOM bit and has to be tested first. For
    // ref.y = 50 and an ascent of 12 the cell starts at 38.
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = ref.y - m.ascent;
    else if (align & TA_BOTTOM)
        top = ref.y - m.height;

    Canvas canvas(d);
    // Without a usable canvas nothing is drawn, yet the current position still moves and the call
    // succeeds.
    if (canvas.Ok()) {
        // Declared outside the block below because clip may point at it until the text is drawn.
        display::RasterRect box {};
        const display::RasterRect* clip = nullptr;
        if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
            const RECT r = d.ToDeviceRect(*rect);
            box = { canvas.X(r.left), canvas.Y(r.top), canvas.X(r.right), canvas.Y(r.bottom) };
            // This fill covers the caller's rectangle whatever the background mode, and comes
            // before the text so that it lies beneath it.
            if (options & ETO_OPAQUE) {
                const uint32_t back = canvas.Pixel(d.state.bkColor);
                if (!box.IsEmpty())
                    RecordFillColor(canvas, display::PageShape::Box(box.left, box.top, box.right, box.bottom), back);
                for (const display::RasterRect& c : canvas.clip()) {
                    const display::RasterRect f = display::Intersect(box, c);
                    display::FillRect(canvas.raster(), f, back);
                    canvas.Touch(f);
                }
            }
            if (options & ETO_CLIPPED)
                clip = &box;
        }
        // The pivot is the reference point itself, not the aligned corner, so turned text swings
        // around the point the caller gave.
        DrawTextLine(canvas, *font, line, canvas.X(left), canvas.Y(top), d.state.bkMode == OPAQUE, clip,
            TurnOf(d, canvas.X(ref.x), canvas.Y(ref.y)));
    }
    // Centred text leaves the current position where it was.
    if (align & TA_UPDATECP && (align & TA_CENTER) != TA_CENTER) {
        // The current position moves along the baseline, turned with the escapement.
        const int logicalWidth = ToLogicalX(d, line.width) * ((align & TA_RIGHT) ? -1 : 1);
        const TextTurn turn = TurnOf(d, 0, 0);
        const double a = turn.escapement * 3.14159265358979323846 / 1800.0;
        d.state.position.x += static_cast<LONG>(std::lround(logicalWidth * std::cos(a)));
        // Subtracted because logical y is taken to grow downwards while the angle runs
        // counter-clockwise: a width of 40 at an escapement of 900 leaves x alone and lowers y by
        // 40.
        d.state.position.y -= static_cast<LONG>(std::lround(logicalWidth * std::sin(a)));
    }
    return TRUE;
}

} // namespace

BOOL TextOut(HDC dc, int x, int y, LPCTSTR text, int length)
{
    return Output(dc, x, y, 0, nullptr, text, length, nullptr);
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCTSTR text, UINT length, const INT* dx)
{
    // The limit is checked while the length is still unsigned, so the cast to int below cannot
    // turn it negative.
    if (length > (1u << 24))
        return FALSE;
    // Null text becomes an empty string of length 0, so a call that only fills its rectangle with
    // ETO_OPAQUE still works.
    return Output(dc, x, y, options, rect, text ? text : "", text ? static_cast<int>(length) : 0, dx);
}

namespace {

// Measures text in the DC's font and gives its size in logical units, then lets more(DC, line) use the line;
// FALSE, nothing written, for a stale DC, a missing size or text, or a font that cannot be realised.
template <class More>
BOOL MeasureExtent(HDC dc, LPCTSTR text, int length, LPSIZE size, More more)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found || !size || length < 0 || (length > 0 && !text))
        return FALSE;
    std::shared_ptr<display::Font> font = RealizeFont(*found);
    if (!font)
        return FALSE;
    TextLine line;
    MeasureText(*font, text, length, ExtraDevice(*found), line);
    // Runs after all the failure checks, so the callers' own outputs, like size, are untouched
    // when the call fails.
    more(*found, line);
    size->cx = ToLogicalX(*found, line.width);
    size->cy = ToLogicalY(*found, font->Metrics().height);
    return TRUE;
}

} // namespace

BOOL GetTextExtentPoint32(HDC dc, LPCTSTR text, int length, LPSIZE size)
{
    return MeasureExtent(dc, text, length, size, [](DeviceContext&, const TextLine&) { });
}

BOOL GetTextExtentPoint(HDC dc, LPCTSTR text, int length, LPSIZE size) { return GetTextExtentPoint32(dc, text, length, size); }

BOOL GetTextExtentExPoint(HDC dc, LPCTSTR text, int length, int maxExtent, LPINT fit, LPINT dx, LPSIZE size)
{
    return MeasureExtent(dc, text, length, size, [&](DeviceContext& d, const TextLine& line) {
        int total = 0;
        int fitted = 0;
        bool fitting = true;
        for (size_t i = 0; i < line.codes.size(); ++i) {
            total += line.advances[i];
            // The running total is converted each time, not the single advances, so rounding
            // errors do not add up along the line.
            const int logical = ToLogicalX(d, total);
            const int first = line.offsets[i];
            const int last = i + 1 < line.offsets.size() ? line.offsets[i + 1] : length;
            // The count is in bytes and covers whole characters only. With three one-byte
            // characters of 6 units and a limit of 13, the totals are 6, 12 and 18, and fit is 2.
            // Once a character does not fit, fitting stays off for the rest.
            if (fitting && logical <= maxExtent)
                fitted = last;
            else
                fitting = false;
            // Each byte of a character gets the extent up to that character's end. Filling goes on
            // past the limit, so dx needs room for the full length.
            if (dx)
                for (int k = first; k < last; ++k)
                    dx[k] = logical;
        }
        if (fit)
            *fit = fitted;
    });
}

BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC tm)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found || !tm)
        return FALSE;
    std::shared_ptr<display::Font> font = RealizeFont(*found);
    // The LOGFONT is needed beside the realised font, because the family and the character set
    // below are taken from what was requested.
    const Font* record = found->state.font.as<Font>();
    if (!font || !record)
        return FALSE;
    const display::FontMetrics& m = font->Metrics();
    DeviceContext& d = *found;
    *tm = TEXTMETRIC {};
    tm->tmHeight = ToLogicalY(d, m.height);
    tm->tmAscent = ToLogicalY(d, m.ascent);
    tm->tmDescent = ToLogicalY(d, m.descent);
    tm->tmInternalLeading = ToLogicalY(d, m.internalLeading);
    tm->tmExternalLeading = ToLogicalY(d, m.externalLeading);
    tm->tmAveCharWidth = ToLogicalX(d, m.aveCharWidth);
    tm->tmMaxCharWidth = ToLogicalX(d, m.maxCharWidth);
    tm->tmWeight = m.weight;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = m.symbol ? 0x20 : 0x1E;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = m.symbol ? 0x20 : 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = m.italic ? 0xFF : 0;
    tm->tmUnderlined = m.underline ? 0xFF : 0;
    tm->tmStruckOut = m.strikeOut ? 0xFF : 0;
    // TMPF_FIXED_PITCH set means a variable-pitch font, as Windows has it.
    BYTE family = static_cast<BYTE>(record->logFont.lfPitchAndFamily & 0xF0);
    // With no family requested, one is chosen from the pitch of the font that was found.
    if (family == FF_DONTCARE)
        family = m.fixedPitch ? FF_MODERN : FF_SWISS;
    tm->tmPitchAndFamily = static_cast<BYTE>(family | TMPF_TRUETYPE | TMPF_VECTOR | (m.fixedPitch ? 0 : TMPF_FIXED_PITCH));
    // A symbol font reports its own set whatever was requested, and DEFAULT_CHARSET is resolved to
    // ANSI_CHARSET.
    tm->tmCharSet = m.symbol ? SYMBOL_CHARSET
                             : (record->logFont.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : record->logFont.lfCharSet);
    return TRUE;
}

int GetTextFace(HDC dc, int count, LPTSTR faceName)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return 0;
    std::shared_ptr<display::Font> font = RealizeFont(*found);
    if (!font)
        return 0;
    // The name of the font actually found, which may differ from the face the LOGFONT requested.
    const std::string& face = font->Metrics().face;
    // Without a buffer the result is the size to provide, terminator included: 6 for "Arial".
    if (!faceName)
        return static_cast<int>(face.size() + 1);
    return static_cast<int>(win::CopyTextTruncated(face, faceName, count));
}

BOOL GetCharWidth32(HDC dc, UINT first, UINT last, LPINT widths)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    // The order matters: once last is known not to be below first, the unsigned difference cannot
    // wrap. A range may span at most 65536 codes.
    if (!found || !widths || last < first || last - first > 0xFFFF)
        return FALSE;
    std::shared_ptr<display::Font> font = RealizeFont(*found);
    if (!font)
        return FALSE;
    for (UINT c = first; c <= last; ++c) {
        // Codes below 256 are the bytes of the narrow character set.
        const char32_t code = c < 256 ? display::Windows1252(static_cast<unsigned char>(c)) : static_cast<char32_t>(c);
        // Indexed from first, so widths needs last - first + 1 entries. The DC's extra spacing is
        // not included.
        widths[c - first] = ToLogicalX(*found, font->Advance(code));
    }
    return TRUE;
}

namespace {

// Tabbed text: each tab moves to the next stop (positions relative to origin, or every eight average widths).
LONG Tabbed(HDC dc, int x, int y, LPCTSTR text, int length, int tabCount, const INT* tabStops, int origin, bool draw)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found || length < 0 || (length > 0 && !text))
        return 0;
    std::shared_ptr<display::Font> font = RealizeFont(*found);
    if (!font)
        return 0;
    const int ave = ToLogicalX(*found, font->Metrics().aveCharWidth);
    int penX = x;
    int start = 0;
    // Runs one step past the end so that the piece after the last tab is handled as well; the test
    // on i comes first, so text[length] is never read.
    for (int i = 0; i <= length; ++i) {
        if (i < length && text[i] != '\t')
            continue;
        SIZE part {};
        GetTextExtentPoint32(dc, text + start, i - start, &part);
        if (draw) {
            const UINT align = GetTextAlign(dc);
            // With TA_UPDATECP set, TextOut would ignore penX and draw at the current position, so
            // the flag is taken off for each piece and then put back. The current position
            // therefore does not move.
            SetTextAlign(dc, align & ~TA_UPDATECP);
            TextOut(dc, penX, y, text + start, i - start);
            SetTextAlign(dc, align);
        }
        penX += part.cx;
        if (i < length) {
            int next = 0;
            if (tabCount <= 0 || !tabStops) {
                // At least 1, because the step is a divisor on the next line.
                const int step = std::max(1, ave * 8);
                // Always moves on to a later stop, even from a stop itself: with origin 0 and a
                // step of 64, a pen at 70 goes to 128, and so does one at 64.
                next = origin + ((penX - origin) / step + 1) * step;
            } else if (tabCount == 1) {
                const int step = std::max(1, tabStops[0]);
                next = origin + ((penX - origin) / step + 1) * step;
            } else {
                // With a list, the first stop beyond the pen is taken, so the stops are expected
                // in ascending order: with 50 and 100, a pen at 60 goes to 100. Past the last stop
                // the tab takes no room.
                next = penX;
                for (int k = 0; k < tabCount; ++k)
                    if (origin + tabStops[k] > penX) {
                        next = origin + tabStops[k];
                        break;
                    }
            }
            penX = next;
        }
        start = i + 1;
    }
    const int height = ToLogicalY(*found, font->Metrics().height);
    // The width goes in the low word and the height in the high word, each cut to 16 bits. A
    // failed call returns 0.
    return MAKELONG(static_cast<WORD>(penX - x), static_cast<WORD>(height));
}

} // namespace

LONG TabbedTextOut(HDC dc, int x, int y, LPCTSTR text, int length, int tabCount, const INT* tabStops, int tabOrigin)
{
    return Tabbed(dc, x, y, text, Length(text, length), tabCount, tabStops, tabOrigin, true);
}

DWORD GetTabbedTextExtent(HDC dc, LPCTSTR text, int length, int tabCount, const INT* tabStops)
{
    // Measures from 0 with the stops counted from 0 and draws nothing, so the extent holds for a
    // line whose tab origin is its own start.
    return static_cast<DWORD>(Tabbed(dc, 0, 0, text, Length(text, length), tabCount, tabStops, 0, false));
}
