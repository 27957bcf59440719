// TextOut, ExtTextOut and text measurement. The cell's top-left lies at the point (TA_TOP | TA_LEFT); in OPAQUE
// mode the cell is filled with the background colour; a negative font height is the character height.
#include "win/gditext.h"

#include "win/crt.h"
#include "win/errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace win::gdi {

std::shared_ptr<display::Font> RealizeFont(DeviceContext& dc)
{
    Font* font = dc.state.font.as<Font>();
    if (!font)
        return nullptr;
    const LOGFONT& lf = font->logFont;
    // Heights are logical units: the mapping mode scales them.
    const double scaled = std::fabs(static_cast<double>(lf.lfHeight) * dc.ScaleY());
    const LONG magnitude = static_cast<LONG>(std::min(1e6, std::lround(scaled) * 1.0));
    const LONG height = lf.lfHeight < 0 ? -magnitude : magnitude;
    if (font->hostValid && font->hostHeight == height && font->host)
        return font->host;
    display::FontRequest request;
    request.face = std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    request.height = height;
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

void MeasureText(display::Font& font, const char* text, int length, int extra, TextLine& out)
{
    out = TextLine {};
    std::vector<display::TextChar> chars;
    display::DecodeText(text, length, chars);
    out.codes.reserve(chars.size());
    out.advances.reserve(chars.size());
    out.offsets.reserve(chars.size());
    for (const display::TextChar& c : chars) {
        const int advance = font.Advance(c.code) + extra;
        out.codes.push_back(c.code);
        out.advances.push_back(advance);
        out.offsets.push_back(c.offset);
        out.width += advance;
    }
}

void DrawTextLine(Canvas& canvas, display::Font& font, const TextLine& line, int x, int y, bool opaque,
    const display::RasterRect* clip)
{
    std::vector<display::RasterRect> rects;
    for (const display::RasterRect& c : canvas.clip()) {
        const display::RasterRect r = clip ? display::Intersect(c, *clip) : c;
        if (!r.IsEmpty())
            rects.push_back(r);
    }
    if (rects.empty())
        return;
    const DcState& s = canvas.dc().state;
    const display::FontMetrics& m = font.Metrics();
    display::Raster& raster = canvas.raster();
    if (opaque) {
        const display::RasterRect cell { x, y, x + line.width, y + m.height };
        const uint32_t back = canvas.Pixel(s.bkColor);
        for (const display::RasterRect& c : rects) {
            const display::RasterRect r = display::Intersect(cell, c);
            display::FillRect(raster, r, back);
            canvas.Touch(r);
        }
    }
    if (line.codes.empty())
        return;
    const display::RasterRect touched = font.Draw(raster, x, y, line.codes.data(), static_cast<int>(line.codes.size()),
        line.advances.data(), canvas.Pixel(s.textColor), rects);
    canvas.Touch(touched);
}

} // namespace win::gdi

using namespace win::gdi;

namespace {

int ExtraDevice(DeviceContext& dc) { return static_cast<int>(std::lround(dc.state.charExtra * dc.ScaleX())); }

int ToLogicalX(DeviceContext& dc, int device)
{
    const double s = std::fabs(dc.ScaleX());
    return s > 0 ? static_cast<int>(std::lround(device / s)) : device;
}

int ToLogicalY(DeviceContext& dc, int device)
{
    const double s = std::fabs(dc.ScaleY());
    return s > 0 ? static_cast<int>(std::lround(device / s)) : device;
}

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
    MeasureText(*font, text, length, ExtraDevice(d), line);
    if (dx) {
        // One advance per byte, in logical units: a character takes the sum over its bytes.
        line.width = 0;
        for (size_t i = 0; i < line.codes.size(); ++i) {
            const int first = line.offsets[i];
            const int last = i + 1 < line.offsets.size() ? line.offsets[i + 1] : length;
            long long sum = 0;
            for (int k = first; k < last; ++k)
                sum += dx[k];
            line.advances[i] = static_cast<int>(std::lround(static_cast<double>(sum) * d.ScaleX()));
            line.width += line.advances[i];
        }
    }
    const UINT align = d.state.textAlign;
    const POINT ref = (align & TA_UPDATECP) ? d.ToDevice(d.state.position.x, d.state.position.y) : d.ToDevice(x, y);
    const display::FontMetrics& m = font->Metrics();
    int left = ref.x;
    if ((align & TA_CENTER) == TA_CENTER)
        left = ref.x - line.width / 2;
    else if (align & TA_RIGHT)
        left = ref.x - line.width;
    int top = ref.y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = ref.y - m.ascent;
    else if (align & TA_BOTTOM)
        top = ref.y - m.height;

    Canvas canvas(d);
    if (canvas.Ok()) {
        display::RasterRect box {};
        const display::RasterRect* clip = nullptr;
        if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
            const RECT r = d.ToDeviceRect(*rect);
            box = { canvas.X(r.left), canvas.Y(r.top), canvas.X(r.right), canvas.Y(r.bottom) };
            if (options & ETO_OPAQUE) {
                const uint32_t back = canvas.Pixel(d.state.bkColor);
                for (const display::RasterRect& c : canvas.clip()) {
                    const display::RasterRect f = display::Intersect(box, c);
                    display::FillRect(canvas.raster(), f, back);
                    canvas.Touch(f);
                }
            }
            if (options & ETO_CLIPPED)
                clip = &box;
        }
        DrawTextLine(canvas, *font, line, canvas.X(left), canvas.Y(top), d.state.bkMode == OPAQUE, clip);
    }
    if (align & TA_UPDATECP) {
        const int logicalWidth = ToLogicalX(d, line.width);
        if ((align & TA_CENTER) != TA_CENTER)
            d.state.position.x += (align & TA_RIGHT) ? -logicalWidth : logicalWidth;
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
    if (length > (1u << 24))
        return FALSE;
    return Output(dc, x, y, options, rect, text ? text : "", text ? static_cast<int>(length) : 0, dx);
}

BOOL GetTextExtentPoint32(HDC dc, LPCTSTR text, int length, LPSIZE size)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found || !size || length < 0 || (length > 0 && !text))
        return FALSE;
    std::shared_ptr<display::Font> font = RealizeFont(*found);
    if (!font)
        return FALSE;
    TextLine line;
    MeasureText(*font, text, length, ExtraDevice(*found), line);
    size->cx = ToLogicalX(*found, line.width);
    size->cy = ToLogicalY(*found, font->Metrics().height);
    return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, LPCTSTR text, int length, LPSIZE size) { return GetTextExtentPoint32(dc, text, length, size); }

BOOL GetTextExtentExPoint(HDC dc, LPCTSTR text, int length, int maxExtent, LPINT fit, LPINT dx, LPSIZE size)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found || !size || length < 0 || (length > 0 && !text))
        return FALSE;
    std::shared_ptr<display::Font> font = RealizeFont(*found);
    if (!font)
        return FALSE;
    TextLine line;
    MeasureText(*font, text, length, ExtraDevice(*found), line);
    int total = 0;
    int fitted = 0;
    bool fitting = true;
    for (size_t i = 0; i < line.codes.size(); ++i) {
        total += line.advances[i];
        const int logical = ToLogicalX(*found, total);
        const int first = line.offsets[i];
        const int last = i + 1 < line.offsets.size() ? line.offsets[i + 1] : length;
        if (fitting && logical <= maxExtent)
            fitted = last;
        else
            fitting = false;
        if (dx)
            for (int k = first; k < last; ++k)
                dx[k] = logical;
    }
    if (fit)
        *fit = fitted;
    size->cx = ToLogicalX(*found, line.width);
    size->cy = ToLogicalY(*found, font->Metrics().height);
    return TRUE;
}

BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC tm)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found || !tm)
        return FALSE;
    std::shared_ptr<display::Font> font = RealizeFont(*found);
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
    if (family == FF_DONTCARE)
        family = m.fixedPitch ? FF_MODERN : FF_SWISS;
    tm->tmPitchAndFamily = static_cast<BYTE>(family | TMPF_TRUETYPE | TMPF_VECTOR | (m.fixedPitch ? 0 : TMPF_FIXED_PITCH));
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
    const std::string& face = font->Metrics().face;
    if (!faceName)
        return static_cast<int>(face.size() + 1);
    return static_cast<int>(win::CopyTextTruncated(face, faceName, count));
}

BOOL GetCharWidth32(HDC dc, UINT first, UINT last, LPINT widths)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found || !widths || last < first || last - first > 0xFFFF)
        return FALSE;
    std::shared_ptr<display::Font> font = RealizeFont(*found);
    if (!font)
        return FALSE;
    for (UINT c = first; c <= last; ++c) {
        // Codes below 256 are the bytes of the narrow character set.
        const char32_t code = c < 256 ? display::Windows1252(static_cast<unsigned char>(c)) : static_cast<char32_t>(c);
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
    for (int i = 0; i <= length; ++i) {
        if (i < length && text[i] != '\t')
            continue;
        SIZE part {};
        GetTextExtentPoint32(dc, text + start, i - start, &part);
        if (draw) {
            const UINT align = GetTextAlign(dc);
            SetTextAlign(dc, align & ~TA_UPDATECP);
            TextOut(dc, penX, y, text + start, i - start);
            SetTextAlign(dc, align);
        }
        penX += part.cx;
        if (i < length) {
            int next = 0;
            if (tabCount <= 0 || !tabStops) {
                const int step = std::max(1, ave * 8);
                next = origin + ((penX - origin) / step + 1) * step;
            } else if (tabCount == 1) {
                const int step = std::max(1, tabStops[0]);
                next = origin + ((penX - origin) / step + 1) * step;
            } else {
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
    return MAKELONG(static_cast<WORD>(penX - x), static_cast<WORD>(height));
}

} // namespace

LONG TabbedTextOut(HDC dc, int x, int y, LPCTSTR text, int length, int tabCount, const INT* tabStops, int tabOrigin)
{
    return Tabbed(dc, x, y, text, Length(text, length), tabCount, tabStops, tabOrigin, true);
}

DWORD GetTabbedTextExtent(HDC dc, LPCTSTR text, int length, int tabCount, const INT* tabStops)
{
    return static_cast<DWORD>(Tabbed(dc, 0, 0, text, Length(text, length), tabCount, tabStops, 0, false));
}
