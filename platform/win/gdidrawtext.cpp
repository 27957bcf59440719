// DrawText: lines, word breaks, ellipses, '&' prefixes, tabs, alignment in a rectangle, and DT_CALCRECT.
#include "win/gditext.h"

#include "win/errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace win::gdi;

namespace {

// One character of the laid-out text.
struct Glyph {
    // Decode leaves tab advances at 0 and ExpandTabs fills them in, so a width summed before that
    // step leaves tabs out. The offset stays tied to the source bytes even after '&' characters
    // are dropped.
    char32_t code;
    int advance;   // device pixels; tabs get theirs at layout
    int offset;    // byte offset in the caller's text
    bool prefixed; // underlined: it followed a single '&'
};

// The width must equal the sum of the glyph advances. ExpandTabs sets it, and the ellipsis
// functions keep it right as they remove and append glyphs.
struct Line {
    std::vector<Glyph> glyphs;
    int width = 0;
};

// All sizes here are device pixels; Core converts to logical units only for what it hands back to
// the caller.
struct Layout {
    std::vector<Line> lines;
    int lineHeight = 0;
};

// Turns the text into glyphs with device advances, resolving '&' on the way unless DT_NOPREFIX is
// set. "&File" gives four glyphs with F underlined, while "A&&B" gives "A&B" with no underline.
std::vector<Glyph> Decode(display::Font& font, const char* text, int length, UINT format, int extra)
{
    std::vector<display::TextChar> chars;
    display::DecodeText(text, length, chars);
    std::vector<Glyph> out;
    out.reserve(chars.size());
    const bool prefixes = !(format & DT_NOPREFIX);
    for (size_t i = 0; i < chars.size(); ++i) {
        bool prefixed = false;
        if (prefixes && chars[i].code == U'&') {
            if (i + 1 < chars.size() && chars[i + 1].code == U'&') {
                ++i; // "&&" is one '&'
            } else if (i + 1 < chars.size()) {
                ++i;
                // DT_HIDEPREFIX still swallows the '&' and only drops the underline, so the text
                // measures the same with or without it.
                prefixed = !(format & DT_HIDEPREFIX);
            } else {
                continue; // a trailing '&' shows nothing
            }
        }
        const char32_t c = chars[i].code;
        // Line breaks and tabs get no character extra either, because the first never reach a line
        // and the second are measured from their position.
        const int advance = (c == U'\r' || c == U'\n' || c == U'\t') ? 0 : font.Advance(c) + extra;
        out.push_back({ c, advance, chars[i].offset, prefixed });
    }
    return out;
}

int Width(const std::vector<Glyph>& glyphs)
{
    int w = 0;
    for (const Glyph& g : glyphs)
        w += g.advance;
    return w;
}

// Gives tabs their advance: to the next multiple of tabWidth from the line's start.
void ExpandTabs(Line& line, int tabWidth)
{
    int x = 0;
    for (Glyph& g : line.glyphs) {
        // A tab that starts exactly on a stop moves a full stop further. With tabWidth 40, x = 50
        // gives an advance of 30 and x = 40 gives 40. A tabWidth of 0 makes tabs take no room.
        if (g.code == U'\t')
            g.advance = tabWidth > 0 ? (x / tabWidth + 1) * tabWidth - x : 0;
        x += g.advance;
    }
    line.width = x;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Splits one paragraph into lines no wider than width, breaking after spaces; a word wider than the line stays
// whole (DT_EDITCONTROL breaks it too). Spaces at a break are dropped.
void WrapParagraph(const std::vector<Glyph>& para, int width, bool breakWords, int tabWidth, std::vector<Line>& out)
{
    const size_t n = para.size();
    size_t start = 0;
    // The body runs once even for an empty paragraph, so a blank line in the text still yields an
    // empty Line and keeps its height.
    do {
        int x = 0;
        size_t i = start;
        size_t breakAt = std::string::npos; // just after the last space on the line
        // Measures tabs from the current x of this line, with the same formula as ExpandTabs. The
        // two must agree, or lines would be broken at widths other than those they finally get.
        auto advance = [&](size_t k) {
            if (para[k].code != U'\t')
                return para[k].advance;
            return tabWidth > 0 ? (x / tabWidth + 1) * tabWidth - x : 0;
        };
        for (; i < n; ++i) {
            const int a = advance(i);
            // Spaces never trigger a break, so they may hang past the edge. The i > start test
            // lets the first glyph through even when it is wider than the line, which guarantees
            // progress and ends the outer loop.
            if (!IsSpace(para[i].code) && x + a > width && i > start) {
                // A space seen earlier on the line wins, and the scan goes back to just after it.
                // Without one, the word either runs on to its end or, with breakWords, is cut
                // right here at i.
                if (breakAt != std::string::npos) {
                    i = breakAt;
                } else if (!breakWords) {
                    while (i < n && !IsSpace(para[i].code))
                        ++i;
                }
                break;
            }
            x += a;
            if (IsSpace(para[i].code))
                breakAt = i + 1;
        }
        Line line;
        line.glyphs.assign(para.begin() + static_cast<long>(start), para.begin() + static_cast<long>(i));
        // Trailing spaces go only when more text follows, so those at the end of the paragraph
        // still count towards the width.
        while (i < n && !line.glyphs.empty() && IsSpace(line.glyphs.back().code))
            line.glyphs.pop_back();
        ExpandTabs(line, tabWidth);
        out.push_back(std::move(line));
        start = i;
        // The next line starts at a word. If only spaces remain, start reaches n and no further
        // line is added.
        while (start < n && IsSpace(para[start].code))
            ++start;
    } while (start < n);
}

// Cuts a line to width with "..." at the end.
void EndEllipsis(display::Font& font, Line& line, int width, int extra)
{
    if (line.width <= width)
        return;
    const int dot = font.Advance(U'.') + extra;
    const int dots = 3 * dot;
    // With width 100 and dots of 4 pixels each, glyphs are removed until the rest takes at most
    // 88. If nothing is left, the three dots are still added, even when they alone are wider than
    // the line.
    while (!line.glyphs.empty() && line.width + dots > width) {
        line.width -= line.glyphs.back().advance;
        line.glyphs.pop_back();
    }
    // The dots have no bytes of their own in the caller's text, so they borrow the offset of the
    // last glyph kept.
    const int offset = line.glyphs.empty() ? 0 : line.glyphs.back().offset;
    for (int k = 0; k < 3; ++k)
        line.glyphs.push_back({ U'.', dot, offset, false });
    line.width += dots;
}

// Keeps the last path element whole and cuts the middle: "C:\...\file.txt".
void PathEllipsis(display::Font& font, Line& line, int width, int extra)
{
    if (line.width <= width)
        return;
    size_t slash = std::string::npos;
    for (size_t i = 0; i < line.glyphs.size(); ++i)
        if (line.glyphs[i].code == U'\\' || line.glyphs[i].code == U'/')
            slash = i;
    // With no separator, or only a leading one, there is no middle to cut, so the end is cut
    // instead.
    if (slash == std::string::npos || slash == 0) {
        EndEllipsis(font, line, width, extra);
        return;
    }
    const int dot = font.Advance(U'.') + extra;
    std::vector<Glyph> tail(line.glyphs.begin() + static_cast<long>(slash), line.glyphs.end());
    std::vector<Glyph> head(line.glyphs.begin(), line.glyphs.begin() + static_cast<long>(slash));
    const int tailWidth = Width(tail);
    int headWidth = Width(head);
    // The tail includes its separator. With every glyph 10 wide and a width of 150,
    // "C:\docs\file.txt" has a tail of 90 and dots of 30, so the head shrinks from 70 to 30,
    // giving "C:\...\file.txt".
    while (!head.empty() && headWidth + 3 * dot + tailWidth > width) {
        headWidth -= head.back().advance;
        head.pop_back();
    }
    // The last element does not fit even with an empty head. The line itself is still untouched,
    // since head and tail are copies, so EndEllipsis starts from the full text.
    if (headWidth + 3 * dot + tailWidth > width) {
        EndEllipsis(font, line, width, extra);
        return;
    }
    const int offset = head.empty() ? 0 : head.back().offset;
    line.glyphs = head;
    for (int k = 0; k < 3; ++k)
        line.glyphs.push_back({ U'.', dot, offset, false });
    line.glyphs.insert(line.glyphs.end(), tail.begin(), tail.end());
    line.width = Width(line.glyphs);
}

Layout Arrange(display::Font& font, const char* text, int length, UINT format, int width, int extra, int tabChars)
{
    Layout layout;
    const display::FontMetrics& m = font.Metrics();
    layout.lineHeight = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
    const int tabWidth = (format & DT_EXPANDTABS) ? std::max(1, m.aveCharWidth) * tabChars : 0;
    std::vector<Glyph> glyphs = Decode(font, text, length, format, extra);
    // Line breaks are dropped rather than turned into spaces, so "a\nb" is laid out as "ab".
    if (format & DT_SINGLELINE) {
        Line line;
        for (const Glyph& g : glyphs)
            if (g.code != U'\r' && g.code != U'\n')
                line.glyphs.push_back(g);
        ExpandTabs(line, tabWidth);
        layout.lines.push_back(std::move(line));
    } else {
        std::vector<Glyph> para;
        // The index runs one past the end so that the last paragraph is flushed by the same code
        // as the others.
        for (size_t i = 0; i <= glyphs.size(); ++i) {
            const bool end = i == glyphs.size();
            if (!end && glyphs[i].code != U'\r' && glyphs[i].code != U'\n') {
                para.push_back(glyphs[i]);
                continue;
            }
            if (format & DT_WORDBREAK) {
                WrapParagraph(para, width, (format & DT_EDITCONTROL) != 0, tabWidth, layout.lines);
            } else {
                Line line;
                line.glyphs = para;
                ExpandTabs(line, tabWidth);
                layout.lines.push_back(std::move(line));
            }
            para.clear();
            if (end)
                break;
            // "\r\n" is one break.
            if (glyphs[i].code == U'\r' && i + 1 < glyphs.size() && glyphs[i + 1].code == U'\n')
                ++i;
            // A line break at the very end adds no empty line: "a\n" is one line, "a\n\n" is two.
            if (i + 1 == glyphs.size())
                break;
        }
    }
    // This must follow tab expansion, since it compares final line widths. It also runs when only
    // measuring, so DT_CALCRECT reports the shortened width.
    for (Line& line : layout.lines) {
        if (format & DT_END_ELLIPSIS || format & DT_WORD_ELLIPSIS)
            EndEllipsis(font, line, width, extra);
        else if (format & DT_PATH_ELLIPSIS)
            PathEllipsis(font, line, width, extra);
    }
    return layout;
}

int Core(HDC dc, LPCTSTR text, int length, LPRECT rect, UINT format, int tabChars, int* drawnLength)
{
    std::shared_ptr<DeviceContext> found = FindDC(dc);
    if (!found || !rect || (!text && length != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative length means the text ends with a zero byte. Null text cannot get here with one,
    // because the check above allows null only with length 0.
    if (length < 0)
        length = static_cast<int>(std::strlen(text));
    if (drawnLength)
        *drawnLength = length;
    DeviceContext& d = *found;
    std::shared_ptr<display::Font> font = RealizeFont(d);
    if (!font)
        return 0;
    const RECT box = d.ToDeviceRect(*rect);
    // The character extra is kept in logical units, while layout adds it to device advances.
    const int extra = static_cast<int>(std::lround(d.state.charExtra * d.ScaleX()));
    const int boxWidth = box.right - box.left;
    const Layout layout = Arrange(*font, text ? text : "", length, format, boxWidth, extra, tabChars);
    const int lines = static_cast<int>(layout.lines.size());
    const int textHeight = lines * layout.lineHeight;
    int widest = 0;
    for (const Line& line : layout.lines)
        widest = std::max(widest, line.width);
    // Takes the scale without its sign, so heights stay positive on a flipped axis: 30 device
    // pixels at a scale of -1.5 give 20.
    auto logicalHeight = [&](int device) {
        const double s = std::fabs(d.ScaleY());
        return s > 0 ? static_cast<int>(std::lround(device / s)) : device;
    };
    auto logicalWidth = [&](int device) {
        const double s = std::fabs(d.ScaleX());
        return s > 0 ? static_cast<int>(std::lround(device / s)) : device;
    };

    // Measuring ends here, before a canvas is created. The left and top stay fixed while right and
    // bottom move to fit the text.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + logicalWidth(widest);
        rect->bottom = rect->top + logicalHeight(textHeight);
        return logicalHeight(textHeight);
    }

    int top = box.top;
    const bool single = (format & DT_SINGLELINE) != 0;
    // Vertical alignment applies to DT_SINGLELINE only. In a box 100 high, a line of 20 starts 40
    // below the top; a line taller than the box starts above it.
    if (single && (format & DT_VCENTER))
        top = box.top + (box.bottom - box.top - layout.lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = box.bottom - layout.lineHeight;

    Canvas canvas(d);
    if (canvas.Ok()) {
        const display::RasterRect clipBox { canvas.X(box.left), canvas.Y(box.top), canvas.X(box.right), canvas.Y(box.bottom) };
        const display::RasterRect* clip = (format & DT_NOCLIP) ? nullptr : &clipBox;
        const bool opaque = d.state.bkMode == OPAQUE;
        const display::FontMetrics& m = font->Metrics();
        for (int i = 0; i < lines; ++i) {
            const Line& line = layout.lines[static_cast<size_t>(i)];
            // A mirrored DC keeps the glyphs readable and reflects the alignment: its left is the device's right.
            int x = d.Mirrored() ? box.right - line.width : box.left;
            // Centring is the same on a mirrored DC, so only the left and right cases need
            // swapping.
            if (format & DT_CENTER)
                x = box.left + (boxWidth - line.width) / 2;
            else if (format & DT_RIGHT)
                x = d.Mirrored() ? box.left : box.right - line.width;
            const int y = top + i * layout.lineHeight;
            TextLine run;
            for (const Glyph& g : line.glyphs) {
                // A tab is drawn as a space but keeps the tab's advance, so what follows lands
                // where layout put it.
                run.codes.push_back(g.code == U'\t' ? U' ' : g.code);
                run.advances.push_back(g.advance);
                run.offsets.push_back(g.offset);
            }
            run.width = line.width;
            // Prefixed characters are underlined on the row below the baseline.
            std::vector<display::RasterRect> underlines;
            int penX = 0;
            for (const Glyph& g : line.glyphs) {
                if (g.prefixed)
                    underlines.push_back({ penX, m.ascent + 1, penX + g.advance, m.ascent + 2 });
                penX += g.advance;
            }
            // DT_PREFIXONLY draws the underlines alone.
            if (format & DT_PREFIXONLY) {
                // The underlines were computed above from the line's own glyphs, so they keep
                // their places although the run is now empty.
                run.codes.clear();
                run.advances.clear();
                run.offsets.clear();
            }
            // A turned font turns each line about its own top-left, as laid out upright.
            DrawTextLine(canvas, *font, run, canvas.X(x), canvas.Y(y), opaque && !(format & DT_PREFIXONLY), clip,
                TurnOf(d, canvas.X(x), canvas.Y(y)), underlines);
        }
    }
    // For an aligned line the result is the distance from the rectangle's top to the line's
    // bottom: 60 for a line of 20 centred in 100, at a scale of 1.
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return logicalHeight(top - box.top + layout.lineHeight);
    return logicalHeight(textHeight);
}

} // namespace

// With DT_TABSTOP, bits 8 to 15 of the format hold the tab size in characters. They overlap flags
// such as DT_CALCRECT, so they are cleared before Core sees them; otherwise a tab size of 4 would
// read as DT_CALCRECT.
int DrawText(HDC dc, LPCTSTR text, int length, LPRECT rect, UINT format)
{
    const int tabChars = (format & DT_TABSTOP) ? std::max(1, static_cast<int>((format >> 8) & 0xFF)) : 8;
    const UINT flags = (format & DT_TABSTOP) ? (format & ~0xFF00u) | DT_TABSTOP : format;
    return Core(dc, text, length, rect, flags, tabChars, nullptr);
}

// Margins narrow a copy of the rectangle, and Core works on that copy. The tab size comes from
// params here, not from the format bits.
int DrawTextEx(HDC dc, LPTSTR text, int length, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params)
{
    if (!rect)
        return 0;
    if (!params)
        return DrawText(dc, text, length, rect, format);
    if (params->cbSize != sizeof(DRAWTEXTPARAMS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    RECT inner { rect->left + params->iLeftMargin, rect->top, rect->right - params->iRightMargin, rect->bottom };
    int drawn = 0;
    const int result = Core(dc, text, length, &inner, format, params->iTabLength > 0 ? params->iTabLength : 8, &drawn);
    params->uiLengthDrawn = static_cast<UINT>(drawn);
    if (format & DT_CALCRECT) {
        // Core set inner.right from the indented left edge, so only the right margin is missing.
        // With left 0, margins 5 and 10 and text 80 wide, inner.right is 85 and the caller gets
        // 95.
        rect->right = inner.right + params->iRightMargin;
        rect->bottom = inner.bottom;
    }
    return result;
}
