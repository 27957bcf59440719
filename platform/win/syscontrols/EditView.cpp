/*
 * Turns the edit model into pixels and back: measures characters, has the model break lines with
 * those widths, maps byte offsets to client points and points to offsets, scrolls and paints. The
 * functions share one EditState. UpdateMetrics fills its widths and line height, the layout calls
 * then build the line table from them, and the functions after that index this table, so a new
 * font needs both steps in that order. CharWidth supplies the widths for layout, caret, hit
 * testing and painting alike, which keeps them in agreement. ScrollTo stores a new scroll position
 * before it refreshes the bars and the caret, as both read it.
 */
#include "win/syscontrols/EditView.h"

#include "win/caret.h"
#include "win/crt.h"
#include "win/errors.h"
#include "win/logfont.h"
#include "win/scrollbar.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace win::controls {

DWORD EditStyle(const EditState& s) { return s.style; }
bool IsMultiLine(const EditState& s) { return (EditStyle(s) & ES_MULTILINE) != 0; }
// A multi-line edit ignores ES_PASSWORD and shows its text.
bool IsPassword(const EditState& s) { return !IsMultiLine(s) && (EditStyle(s) & ES_PASSWORD) != 0; }
bool Wraps(const EditState& s)
{
    // Either a horizontal bar or ES_AUTOHSCROLL is enough to turn wrapping off.
    return IsMultiLine(s) && !s.hscroll && (EditStyle(s) & ES_AUTOHSCROLL) == 0;
}

namespace {

int MeasureBytes(EditState& s, const char* bytes, int len)
{
    HDC dc = GetDC(s.hwnd);
    const HGDIOBJ old = SelectObject(dc, FontOr(s.font));
    SIZE size {0, 0};
    GetTextExtentPoint32(dc, bytes, len, &size);
    SelectObject(dc, old);
    ReleaseDC(s.hwnd, dc);
    return size.cx;
}

// Here x is the distance from the start of the line, before alignment and scrolling. It matters
// for tabs alone, but a caller has to pass the running sum of the widths before pos or its tab
// stops will differ from the layout's.
int CharWidth(EditState& s, const std::string& text, int pos, int len, int x)
{
    if (IsPassword(s))
        return s.passwordWidth;
    const auto c = static_cast<unsigned char>(text[static_cast<size_t>(pos)]);
    if (c == '\t') {
        // Tab stops are eight average widths apart. With aveWidth 7 they come every 56 pixels: a
        // tab starting at 60 is 56 - 4 = 52 wide and ends at 112, and one starting exactly on a
        // stop gets the full 56, never 0.
        const int tab = std::max(1, s.aveWidth * 8);
        return tab - x % tab;
    }
    if (len == 1 && c < 128)
        return s.ascii[c];
    // The key is the character's bytes packed with the first one highest, so C3 A9 becomes 0xC3A9.
    // A UTF-8 character has at most four bytes, so it fits in 32 bits without loss.
    uint32_t key = 0;
    for (int i = 0; i < len && i < 4; ++i)
        key = key << 8 | static_cast<unsigned char>(text[static_cast<size_t>(pos + i)]);
    const auto it = s.wide.find(key);
    if (it != s.wide.end())
        return it->second;
    const int w = MeasureBytes(s, text.data() + pos, len);
    // The cap bounds the memory that text with many different characters can take. Once the map is
    // full, a character not in it is measured through a DC each time it is met.
    if (s.wide.size() < 4096)
        s.wide.emplace(key, w);
    return w;
}

} // namespace

namespace {

// What UpdateMetrics measures depends on the font's description alone (a window's DC starts in its default state,
// and a font never changes once made): two fonts made from one LOGFONT measure alike. So the edits of a dialog, which
// share its font, measure it once, and so do those of the next dialog made from the same template, whose font is a
// new one of the same description.
struct FontMetrics {
    bool valid = false;
    LOGFONT logFont {};
    // Part of the lookup key beside the font, because passwordWidth and passwordInk depend on it.
    char passwordChar = 0;
    int lineHeight = 0;
    int aveWidth = 0;
    int ascii[128] {};
    int passwordWidth = 0;
    BYTE ink[128] {};
    BYTE passwordInk = 0;
};

// The measurements a cache entry keeps, listed once for storing them and for taking them back.
template <typename From, typename To>
void CopyMeasurements(const From& from, To& to)
{
    // Works in both directions because EditState and FontMetrics name these fields alike. A new
    // measurement has to be added to both and to this list, or a cache hit would leave the
    // previous font's value in the edit.
    to.lineHeight = from.lineHeight;
    to.aveWidth = from.aveWidth;
    std::copy(std::begin(from.ascii), std::end(from.ascii), to.ascii);
    to.passwordWidth = from.passwordWidth;
    std::copy(std::begin(from.ink), std::end(from.ink), to.ink);
    to.passwordInk = from.passwordInk;
}

// The description of a font still live; false for one that is not.
bool DescribeFont(HFONT font, LOGFONT& out)
{
    const DWORD error = GetLastError(); // a question of this cache's own, not the caller's
    // The type is checked first, and a description of any other size counts as no description, so
    // out is meaningful only when this returns true.
    const bool live = GetObjectType(font) == OBJ_FONT && GetObject(font, sizeof out, &out) == sizeof out;
    SetLastError(error);
    return live;
}

// Draws the printable ASCII characters and the password character side by side, each in a cell with room on both
// sides, and notes for each whether its glyph has ink in (or beyond) its cell's first and last columns.
void MeasureInk(EditState& s, HDC screen, HFONT font)
{
    // Three spare columns on each side of a cell catch ink that overhangs the advance width.
    constexpr int kPad = 3;
    constexpr int kFirst = 33;
    // 127 - 33 + 1 = 95 cells: 94 for the characters 33 to 126, and the last for the password
    // character. Space and the control characters get no cell and keep ink 0.
    constexpr int kCount = 127 - kFirst + 1; // the printable characters and the password character
    // One cell width serves for all, so cell i simply starts at i * cell; it must hold the widest
    // advance, the password character's included.
    int widest = std::max(1, s.passwordWidth);
    for (int c = kFirst; c < 127; ++c)
        widest = std::max(widest, s.ascii[c]);
    const int cell = widest + 2 * kPad;
    const int width = cell * kCount;
    const int height = s.lineHeight;
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    // On this early return the ink stays at the zeros UpdateMetrics put there, and the caret is
    // then not shifted for any character.
    if (!dc || !bitmap) {
        DeleteObject(bitmap);
        DeleteDC(dc);
        return;
    }
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    const RECT all {0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // With an opaque background, drawing one character could wipe out ink that its neighbour left
    // in the padding.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    for (int i = 0; i < kCount; ++i) {
        const char ch = i + kFirst < 127 ? static_cast<char>(i + kFirst) : s.passwordChar;
        TextOut(dc, i * cell + kPad, 0, &ch, 1);
    }
    // The bitmap must be out of the DC before GetDIBits reads it, and both objects before they or
    // the DC are deleted.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks for rows from the top down. At 32 bits a pixel the rows have no
    // padding, so pixel (x, y) is at y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> bits(static_cast<size_t>(width) * static_cast<size_t>(height));
    const bool read = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS) == height;
    DeleteObject(bitmap);
    DeleteDC(dc);
    if (!read)
        return;
    // Looks at the columns from up to but not including to, cut to the bitmap. Anything not pure
    // white counts, so the grey edge of a smoothed glyph is ink too; the mask drops the top byte,
    // which holds no colour.
    const auto inked = [&](int from, int to) {
        for (int x = std::max(0, from); x < std::min(width, to); ++x)
            for (int y = 0; y < height; ++y)
                if ((bits[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] & 0xFFFFFF) != 0xFFFFFF)
                    return true;
        return false;
    };
    for (int i = 0; i < kCount; ++i) {
        const int left = i * cell + kPad;
        const int advance = i + kFirst < 127 ? s.ascii[i + kFirst] : s.passwordWidth;
        BYTE ink = 0;
        // For an advance of 7 this tests columns left - 3 to left, and the next test columns left
        // + 6 to left + 9: the edge column of the cell and the three beyond it. A character
        // without advance has no last column to test.
        if (inked(left - kPad, left + 1))
            ink |= kInkFirstColumn;
        if (advance > 0 && inked(left + advance - 1, left + advance + kPad))
            ink |= kInkLastColumn;
        if (i + kFirst < 127)
            s.ink[i + kFirst] = ink;
        else
            s.passwordInk = ink;
    }
}

BYTE InkAt(const EditState& s, int pos)
{
    const std::string& text = s.model.Text();
    // Positions outside the text, such as the caret's place after the last character, have no ink.
    // Characters beyond ASCII also report none, as their glyphs are not examined.
    if (pos < 0 || pos >= static_cast<int>(text.size()))
        return 0;
    if (IsPassword(s))
        return s.passwordInk;
    const auto c = static_cast<unsigned char>(text[static_cast<size_t>(pos)]);
    return c < 128 ? s.ink[c] : 0;
}

} // namespace

void UpdateMetrics(EditState& s)
{
    constexpr size_t kRecent = 4;
    // One set for each thread, so no lock is needed.
    thread_local FontMetrics recent[kRecent];
    thread_local size_t nextRecent = 0;
    // Cleared ahead of the cache lookup because cache entries do not hold these widths; the early
    // return would otherwise keep those of the old font.
    s.wide.clear();
    const HFONT font = FontOr(s.font);
    LOGFONT logFont {};
    const bool live = DescribeFont(font, logFont);
    for (const FontMetrics& m : recent) {
        if (live && m.valid && SameLogFont(m.logFont, logFont) && m.passwordChar == s.passwordChar) {
            CopyMeasurements(m, s);
            return;
        }
    }
    HDC dc = GetDC(s.hwnd);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm {};
    GetTextMetrics(dc, &tm);
    // At least 1, since VisibleLines and PosFromPoint divide by it.
    s.lineHeight = std::max(1, static_cast<int>(tm.tmHeight));
    s.aveWidth = std::max(1, static_cast<int>(tm.tmAveCharWidth));
    for (int c = 0; c < 128; ++c) {
        // Control characters take the width of a space. A tab's entry goes unused in a normal
        // edit, where CharWidth works out tabs by position.
        const char ch = c < 32 ? ' ' : static_cast<char>(c);
        SIZE size {0, 0};
        GetTextExtentPoint32(dc, &ch, 1, &size);
        s.ascii[c] = size.cx;
    }
    SIZE pw {0, 0};
    GetTextExtentPoint32(dc, &s.passwordChar, 1, &pw);
    s.passwordWidth = pw.cx;
    SelectObject(dc, old);
    // MeasureInk writes only the entries for 33 to 126 and may give up early, so values from the
    // previous font have to go first.
    std::fill(std::begin(s.ink), std::end(s.ink), BYTE {0});
    s.passwordInk = 0;
    // Has to follow the measuring above: it sizes its cells from the widths and line height just
    // stored.
    MeasureInk(s, dc, font);
    ReleaseDC(s.hwnd, dc);
    // A result is kept only if the font could be described and was really selected; otherwise
    // wrong widths would be handed to later edits.
    if (live && dc && old) {
        // The slots are used in turn: the fifth description measured replaces the first.
        FontMetrics& m = recent[nextRecent++ % kRecent];
        m.valid = true;
        m.logFont = logFont;
        m.passwordChar = s.passwordChar;
        CopyMeasurements(s, m);
    }
}

MeasureFn Measurer(EditState& s)
{
    // Holds s by reference and may add to s.wide while measuring, so the returned function must
    // not outlive s.
    return [&s](const std::string& text, int pos, int len, int x) { return CharWidth(s, text, pos, len, x); };
}

RECT FormatRect(const EditState& s)
{
    RECT rc = s.client;
    rc.left += s.leftMargin;
    // Margins wider than the client give an empty rectangle, not a negative width: for a client 10
    // wide with margins 8 and 5, left is 8 and right is max(8, 5) = 8.
    rc.right = std::max(rc.left, rc.right - static_cast<LONG>(s.rightMargin));
    return rc;
}

int VisibleLines(const EditState& s)
{
    const RECT rc = FormatRect(s);
    // Counts whole lines: 100 pixels at 16 a line give 6. A client lower than one line still
    // counts as 1, so paging and scrolling have something to work with.
    return std::max(1, static_cast<int>(rc.bottom - rc.top) / s.lineHeight);
}

void LayoutAll(EditState& s)
{
    const RECT rc = FormatRect(s);
    // The model takes 0 to mean no wrapping, so a wrapping edit with no room passes 1 instead.
    s.model.Layout(IsMultiLine(s), Wraps(s) ? std::max(1, static_cast<int>(rc.right - rc.left)) : 0, Measurer(s));
}

// Enough after a change to the text at pos. A new font or width also affects the lines before pos
// and calls for LayoutAll.
void LayoutFrom(EditState& s, int pos)
{
    const RECT rc = FormatRect(s);
    s.model.RelayoutAt(pos, IsMultiLine(s), Wraps(s) ? std::max(1, static_cast<int>(rc.right - rc.left)) : 0,
                       Measurer(s));
}

int XInLine(EditState& s, int line, int pos)
{
    const EditLine& l = s.model.Lines()[static_cast<size_t>(line)];
    const std::string& text = s.model.Text();
    // A position inside the line break counts as the end of the shown text.
    const int end = std::min(pos, l.start + l.length);
    int x = 0;
    // Adds up from the line's start because a tab's width depends on where it begins; the cost
    // grows with the distance to pos.
    for (int p = l.start; p < end;) {
        const int next = s.model.Next(p);
        x += CharWidth(s, text, p, next - p, x);
        p = next;
    }
    return x;
}

int AlignOffset(const EditState& s, int line)
{
    const RECT rc = FormatRect(s);
    const int room = static_cast<int>(rc.right - rc.left) - s.model.Lines()[static_cast<size_t>(line)].width;
    // A line that fills or exceeds the rectangle starts at the left whatever the alignment. With
    // 100 pixels and a line of 40, room is 60: centred text starts at 30, right-aligned text at
    // 60.
    if (room <= 0)
        return 0;
    // With both bits set neither comparison matches, and the line stays at the left.
    const DWORD align = EditStyle(s) & (ES_CENTER | ES_RIGHT);
    if (align == ES_CENTER)
        return room / 2;
    if (align == ES_RIGHT)
        return room;
    return 0;
}

POINT PointOf(EditState& s, int pos)
{
    const RECT rc = FormatRect(s);
    const int line = s.model.LineOf(pos);
    return POINT {rc.left + AlignOffset(s, line) + XInLine(s, line, pos) - s.xOffset,
                  rc.top + (line - s.firstLine) * s.lineHeight};
}

POINT CaretPointOf(EditState& s, int pos)
{
    POINT pt = PointOf(s, pos);
    const int line = s.model.LineOf(pos);
    const EditLine& l = s.model.Lines()[static_cast<size_t>(line)];
    // Only neighbours on the same line count. At a line's start the character before is on another
    // line, and at its end the one after is a break or belongs to the next line.
    const bool glyphAfter = pos < l.start + l.length && (InkAt(s, pos) & kInkFirstColumn);
    const bool glyphBefore = pos > l.start && (InkAt(s, s.model.Prev(pos)) & kInkLastColumn);
    // The column before the cell is the previous glyph's last, or the margin at a line's start.
    if (glyphAfter && !glyphBefore)
        --pt.x;
    return pt;
}

int PosInLine(EditState& s, int line, int x)
{
    line = std::clamp(line, 0, s.model.LineCount() - 1);
    const EditLine& l = s.model.Lines()[static_cast<size_t>(line)];
    const std::string& text = s.model.Text();
    int cx = 0;
    for (int p = l.start; p < l.start + l.length;) {
        const int next = s.model.Next(p);
        const int w = CharWidth(s, text, p, next - p, cx);
        // The nearer side of the character wins. For a width of 7, (7 + 1) / 2 = 4, so offsets 0
        // to 3 land before it and 4 to 6 after it. An x left of the line gives its first position,
        // one beyond it the end of the shown text.
        if (x < cx + (w + 1) / 2)
            return p;
        cx += w;
        p = next;
    }
    return l.start + l.length;
}

int PosFromPoint(EditState& s, POINT pt, int* lineOut)
{
    const RECT rc = FormatRect(s);
    int line = s.firstLine;
    if (IsMultiLine(s)) {
        const int dy = static_cast<int>(pt.y - rc.top);
        // Rounds down above the rectangle too, where plain division would round towards zero: with
        // 16-pixel lines, -1 and -16 give one line up and -17 gives two.
        line += dy >= 0 ? dy / s.lineHeight : -((-dy + s.lineHeight - 1) / s.lineHeight);
    }
    line = std::clamp(line, 0, s.model.LineCount() - 1);
    if (lineOut)
        *lineOut = line;
    // Undoes what PointOf adds: margin and alignment come off, the scrolled distance goes back on.
    return PosInLine(s, line, pt.x - rc.left - AlignOffset(s, line) + s.xOffset);
}

void InvalidateFromLine(EditState& s, int line)
{
    RECT rc {};
    GetClientRect(s.hwnd, &rc);
    const int top = FormatRect(s).top + (line - s.firstLine) * s.lineHeight;
    // For a line at or above the top the whole client is redrawn; for one below the bottom the
    // rectangle becomes empty. It reaches to the client's bottom so that lines which moved or
    // vanished further down are redrawn too.
    if (top > rc.top)
        rc.top = std::min(static_cast<int>(rc.bottom), top);
    InvalidateRect(s.hwnd, &rc, FALSE);
}

bool ScrollTo(EditState& s, int firstLine, int xOffset)
{
    // The last page stays full: 20 lines with 6 visible allow a top line of 14 at most, and text
    // that fits allows only 0.
    const int maxFirst = std::max(0, s.model.LineCount() - VisibleLines(s));
    firstLine = IsMultiLine(s) ? std::clamp(firstLine, 0, maxFirst) : 0;
    xOffset = Wraps(s) ? 0 : std::max(0, xOffset);
    // With no movement the bars and caret are left alone as well, so after a text change the
    // caller cannot count on this function to refresh them.
    if (firstLine == s.firstLine && xOffset == s.xOffset)
        return false;
    s.firstLine = firstLine;
    s.xOffset = xOffset;
    InvalidateRect(s.hwnd, nullptr, FALSE);
    UpdateScrollBars(s);
    PlaceCaret(s);
    return true;
}

bool ScrollCaret(EditState& s)
{
    const int caret = s.model.Caret();
    const int line = s.model.LineOf(caret);
    int first = s.firstLine;
    const int visible = VisibleLines(s);
    if (line < first)
        first = line;
    else if (line >= first + visible)
        first = line - visible + 1;
    int x = s.xOffset;
    const DWORD style = EditStyle(s);
    const bool hscroll = IsMultiLine(s) ? !Wraps(s) : (style & ES_AUTOHSCROLL) != 0;
    if (hscroll) {
        const RECT rc = FormatRect(s);
        const int width = std::max(1, static_cast<int>(rc.right - rc.left));
        const int cx = AlignOffset(s, line) + XInLine(s, line, caret);
        // Jumps by a third of the width beyond the caret, so that typing on does not scroll at
        // each character. With width 90, unscrolled, and the caret at 100, x becomes 100 - 90 + 30
        // = 40 and the caret stands 60 in.
        if (cx < x)
            x = std::max(0, cx - width / 3);
        else if (cx >= x + width)
            x = cx - width + width / 3;
        // Text that got shorter does not stay scrolled past its end.
        const int lineWidth = s.model.Lines()[static_cast<size_t>(line)].width;
        // In that example, if the line also ends at 100, only 60 pixels of text would show, so x
        // drops to 100 - 90 + 2 = 12. The caret at the end then stands at 88, still inside the 90.
        if (!IsMultiLine(s) && x > 0 && lineWidth - x < width - 1)
            x = std::max(0, std::min(x, lineWidth - width + 2));
    }
    return ScrollTo(s, first, x);
}

void UpdateScrollBars(EditState& s)
{
    if (!IsMultiLine(s))
        return;
    if (s.vscroll) {
        // Unchanged numbers are not set again: a log window appends far more often than its bar changes.
        const int max = s.model.LineCount() - 1;
        const int page = VisibleLines(s);
        // Compared before the new numbers overwrite the old. The initial -1 can't match a page,
        // which is at least 1, so the first call does set the bar.
        const bool same = s.shownV[0] == max && s.shownV[1] == page && s.shownV[2] == s.firstLine;
        s.shownV[0] = max;
        s.shownV[1] = page;
        s.shownV[2] = s.firstLine;
        SCROLLINFO si {};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        // A bar's highest position is nMax - nPage + 1: for 20 lines and a page of 6 that is 19 -
        // 6 + 1 = 14, the same limit ScrollTo applies.
        si.nMax = s.model.LineCount() - 1;
        si.nPage = static_cast<UINT>(VisibleLines(s));
        si.nPos = s.firstLine;
        if (!same)
            SetScrollInfo(s.hwnd, SB_VERT, &si, TRUE);
    }
    if (s.hscroll) {
        int widest = 0;
        // The widest line may be any of them, so each call walks the whole table.
        for (const EditLine& l : s.model.Lines())
            widest = std::max(widest, l.width);
        const RECT rc = FormatRect(s);
        SCROLLINFO si {};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = widest;
        si.nPage = static_cast<UINT>(std::max(1, static_cast<int>(rc.right - rc.left)));
        si.nPos = s.xOffset;
        SetScrollInfo(s.hwnd, SB_HORZ, &si, TRUE);
    }
}

void PlaceCaret(EditState& s)
{
    // The caret is shared by the windows of a thread, and SetCaretPos takes no window: without the
    // focus this could move another control's caret.
    if (!s.focus)
        return;
    const POINT pt = CaretPointOf(s, s.model.Caret());
    SetCaretPos(pt.x, pt.y);
}

namespace {

// Draws bytes from up to to, which must be wholly selected or wholly unselected. The width serves
// the highlight alone, and the text colour is put back so the next run starts from the normal one.
void DrawRun(EditState& s, HDC dc, int x, int y, int from, int to, int width, bool selected)
{
    if (from >= to)
        return;
    const COLORREF oldText = GetTextColor(dc);
    if (selected) {
        const RECT r {x, y, x + width, y + s.lineHeight};
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    const std::string& text = s.model.Text();
    if (IsPassword(s)) {
        int count = 0;
        // One password character for each character, not each byte: a two-byte letter shows one,
        // just as CharWidth counts one passwordWidth for it.
        for (int p = from; p < to; p = s.model.Next(p))
            ++count;
        const std::string stars(static_cast<size_t>(count), s.passwordChar);
        TextOut(dc, x, y, stars.data(), static_cast<int>(stars.size()));
    } else {
        TextOut(dc, x, y, text.data() + from, to - from);
    }
    SetTextColor(dc, oldText);
}

void PaintLine(EditState& s, HDC dc, int line, int y, bool showSelection)
{
    const EditLine& l = s.model.Lines()[static_cast<size_t>(line)];
    const std::string& text = s.model.Text();
    const RECT rc = FormatRect(s);
    const int x0 = rc.left + AlignOffset(s, line) - s.xOffset;
    // A hidden selection becomes the empty range 0 to 0, so no position tests as selected.
    const int selStart = showSelection ? s.model.SelStart() : 0;
    const int selEnd = showSelection ? s.model.SelEnd() : 0;
    int runStart = l.start;
    int runX = 0;
    int x = 0;
    const int end = l.start + l.length;
    auto selectedAt = [&](int p) { return p >= selStart && p < selEnd; };
    for (int p = l.start; p < end;) {
        const int next = s.model.Next(p);
        const bool tab = text[static_cast<size_t>(p)] == '\t';
        // A run ends where the selection state changes and before a tab. For "ab", a tab and "c",
        // this draws "ab", the tab forms a run of its own, and "c" is left for the call after the
        // loop. At the line's start the run can be empty, which DrawRun ignores.
        if (tab || selectedAt(p) != selectedAt(runStart)) {
            DrawRun(s, dc, x0 + runX, y, runStart, p, x - runX, selectedAt(runStart));
            runStart = p;
            runX = x;
        }
        x += CharWidth(s, text, p, next - p, x);
        p = next;
        // A tab is not drawn as text; it gets at most a highlight as wide as the gap, and the next
        // run starts at the tab stop.
        if (tab) {
            if (selectedAt(runStart)) {
                const RECT r {x0 + runX, y, x0 + x, y + s.lineHeight};
                FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            }
            runStart = p;
            runX = x;
        }
    }
    DrawRun(s, dc, x0 + runX, y, runStart, end, x - runX, selectedAt(runStart));
    // A selected line break shows as a little highlighted space.
    if (l.breakLen > 0 && selectedAt(end)) {
        const RECT r {x0 + x, y, x0 + x + s.aveWidth / 2 + 1, y + s.lineHeight};
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
}

} // namespace

void PaintEdit(EditState& s, HDC dc, const RECT& area)
{
    const DWORD style = EditStyle(s);
    const bool enabled = IsWindowEnabled(s.hwnd) != FALSE;
    const HGDIOBJ oldFont = SelectObject(dc, FontOr(s.font));
    RECT client {};
    GetClientRect(s.hwnd, &client);
    if (s.rich) {
        const HBRUSH own = CreateSolidBrush(s.ownBackground ? s.background : GetSysColor(COLOR_WINDOW));
        FillRect(dc, &client, own);
        DeleteObject(own);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    } else {
        const UINT colorMsg = (style & ES_READONLY) || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
        // A read-only or disabled edit asks for the static colours: the button face by default.
        FillRect(dc, &client, ControlColor(s.hwnd, dc, colorMsg));
    }
    // Follows both branches so that grey replaces whatever text colour they left in the DC.
    if (!enabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    const bool showSelection = s.focus || (style & ES_NOHIDESEL);
    const RECT rc = FormatRect(s);
    // One more than the whole lines, for a last line that shows only in part.
    const int visible = VisibleLines(s) + 1;
    for (int i = 0; i < visible; ++i) {
        const int line = s.firstLine + i;
        if (line >= s.model.LineCount())
            break;
        const int y = rc.top + i * s.lineHeight;
        if (y >= area.bottom)
            break;
        if (y + s.lineHeight <= area.top)
            continue;
        PaintLine(s, dc, line, y, showSelection);
    }
    SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------------------------------------------------------
// Queries of the EM_ messages

LRESULT GetSel(const EditState& s, WPARAM wParam, LPARAM lParam)
{
    const int start = s.model.SelStart();
    const int end = s.model.SelEnd();
    if (auto* p = reinterpret_cast<DWORD*>(wParam))
        *p = static_cast<DWORD>(start);
    if (auto* p = reinterpret_cast<DWORD*>(lParam))
        *p = static_cast<DWORD>(end);
    // The return value has 16 bits for each end, so larger offsets give -1. The pointers, either
    // of which may be null, have already received the full values.
    if (start > 0xFFFF || end > 0xFFFF)
        return -1;
    return MAKELONG(start, end);
}

LRESULT GetText(const EditState& s, WPARAM size, LPARAM lParam)
{
    return static_cast<LRESULT>(win::CopyTextTruncated(s.model.Text(), reinterpret_cast<char*>(lParam), size));
}

LRESULT GetLine(const EditState& s, WPARAM wParam, LPARAM lParam)
{
    auto* buffer = reinterpret_cast<char*>(lParam);
    const int line = IsMultiLine(s) ? static_cast<int>(static_cast<INT_PTR>(wParam)) : 0;
    if (buffer == nullptr || line < 0 || line >= s.model.LineCount())
        return 0;
    WORD size = 0;
    // On entry the buffer's first two bytes hold its size, so they must be read before the text
    // overwrites them. The copy avoids assuming alignment, and no terminating zero is added.
    std::memcpy(&size, buffer, sizeof size);
    const EditLine& l = s.model.Lines()[static_cast<size_t>(line)];
    const size_t n = std::min(static_cast<size_t>(l.length), static_cast<size_t>(size));
    std::memcpy(buffer, s.model.Text().data() + l.start, n);
    return static_cast<LRESULT>(n);
}

LRESULT LineLength(const EditState& s, WPARAM wParam)
{
    const int ch = static_cast<int>(static_cast<INT_PTR>(wParam));
    const EditModel& m = s.model;
    if (ch == -1) {
        // The unselected characters on the lines the selection touches.
        const EditLine& first = m.Lines()[static_cast<size_t>(m.LineOf(m.SelStart()))];
        const EditLine& last = m.Lines()[static_cast<size_t>(m.LineOf(m.SelEnd()))];
        // For an 11-byte line with bytes 2 to 5 selected this gives 2 + (11 - 5) = 8. The max
        // keeps a selection that ends beyond the shown bytes from lowering the sum.
        return (m.SelStart() - first.start) + std::max(0, last.start + last.length - m.SelEnd());
    }
    // The argument is a character offset, not a line number. The text's length itself is accepted
    // and means the last line.
    if (ch < 0 || ch > m.Length())
        return 0;
    return m.Lines()[static_cast<size_t>(m.LineOf(ch))].length;
}

LRESULT PosFromChar(EditState& s, WPARAM wParam)
{
    const int ch = static_cast<int>(static_cast<INT_PTR>(wParam));
    // Here the end of the text is refused, since no character stands there.
    if (ch < 0 || ch >= s.model.Length())
        return -1;
    const POINT pt = PointOf(s, ch);
    // A character scrolled out of view can have negative coordinates; each keeps its low 16 bits,
    // so -5 travels as 0xFFFB and reads back as -5 when taken as signed.
    return MAKELONG(static_cast<WORD>(static_cast<short>(pt.x)), static_cast<WORD>(static_cast<short>(pt.y)));
}

LRESULT CharFromPos(EditState& s, LPARAM lParam)
{
    int line = 0;
    const int pos = PosFromPoint(s, MAKEPOINT(lParam), &line);
    // The position goes in the low half and the line in the high half, which is 0 for a
    // single-line edit.
    return MAKELONG(static_cast<WORD>(pos), static_cast<WORD>(IsMultiLine(s) ? line : 0));
}

} // namespace win::controls
