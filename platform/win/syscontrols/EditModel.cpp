#include "win/syscontrols/EditModel.h"

#include <algorithm>

namespace win::controls {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool IsWordChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

} // namespace

void EditModel::SetSelection(int anchor, int caret)
{
    anchor_ = Clamp(anchor);
    caret_ = Clamp(caret);
}

void EditModel::ReplaceSelection(const std::string& s, bool canUndo)
{
    // The snapshot is the whole text with its selection, taken before the replacement, and it
    // overwrites the previous one, so undo is a single level deep.
    if (canUndo) {
        undoText_ = text_;
        undoAnchor_ = anchor_;
        undoCaret_ = caret_;
        undoValid_ = true;
    }
    const int start = SelStart();
    text_.replace(static_cast<size_t>(start), static_cast<size_t>(SelEnd() - start), s);
    anchor_ = caret_ = start + static_cast<int>(s.size());
}

void EditModel::SetText(std::string s)
{
    text_ = std::move(s);
    anchor_ = caret_ = 0;
    EmptyUndo();
}

bool EditModel::Undo()
{
    if (!undoValid_)
        return false;
    // Swapping rather than copying turns the snapshot into the state just left, so a second call
    // redoes the change. The positions are clamped only after the text they refer to is in place.
    std::swap(text_, undoText_);
    std::swap(anchor_, undoAnchor_);
    std::swap(caret_, undoCaret_);
    anchor_ = Clamp(anchor_);
    caret_ = Clamp(caret_);
    return true;
}

int EditModel::Next(int pos) const
{
    const int len = Length();
    if (pos >= len)
        return len;
    if (text_[static_cast<size_t>(pos)] == '\r' && pos + 1 < len && text_[static_cast<size_t>(pos) + 1] == '\n')
        return pos + 2;
    // A UTF-8 character has at most three continuation bytes, so the loop stops there even if
    // malformed text has a longer run.
    ++pos;
    for (int i = 0; i < 3 && pos < len && IsContinuation(text_[static_cast<size_t>(pos)]); ++i)
        ++pos;
    return pos;
}

int EditModel::Prev(int pos) const
{
    if (pos <= 0)
        return 0;
    if (pos >= 2 && text_[static_cast<size_t>(pos) - 1] == '\n' && text_[static_cast<size_t>(pos) - 2] == '\r')
        return pos - 2;
    return Snap(pos - 1);
}

// Moves a position back to the start of the character it falls in, or in front of a "\r\n" it
// would split. In "€x", positions 1 and 2 both become 0.
int EditModel::Snap(int pos) const
{
    const int len = Length();
    if (pos <= 0 || pos >= len)
        return std::clamp(pos, 0, len);
    for (int i = 0; i < 3 && pos > 0 && IsContinuation(text_[static_cast<size_t>(pos)]); ++i)
        --pos;
    if (pos > 0 && text_[static_cast<size_t>(pos)] == '\n' && text_[static_cast<size_t>(pos) - 1] == '\r')
        --pos;
    return pos;
}

int EditModel::WordLeft(int pos) const
{
    // The first step back makes a call from the start of a word go to the previous one: in "foo
    // bar", position 4 leads to 0.
    pos = Prev(pos);
    while (pos > 0 && !IsWordChar(text_[static_cast<size_t>(pos)]))
        pos = Prev(pos);
    while (pos > 0 && IsWordChar(text_[static_cast<size_t>(Prev(pos))]))
        pos = Prev(pos);
    return pos;
}

// Skips the rest of the word and then the blanks after it, so it lands on the next word's start:
// in "foo bar", 0 leads to 4. Line breaks count as blanks.
int EditModel::WordRight(int pos) const
{
    const int len = Length();
    while (pos < len && IsWordChar(text_[static_cast<size_t>(pos)]))
        pos = Next(pos);
    while (pos < len && !IsWordChar(text_[static_cast<size_t>(pos)]))
        pos = Next(pos);
    return pos;
}

int EditModel::LineOf(int pos) const
{
    // The last line starting at or before pos; a position at a wrapped line's end belongs to the next line.
    const auto it = std::upper_bound(lines_.begin(), lines_.end(), pos,
                                     [](int p, const EditLine& l) { return p < l.start; });
    if (it == lines_.begin())
        return 0;
    return static_cast<int>(it - lines_.begin()) - 1;
}

EditLine EditModel::LayOutLine(int start, bool multiLine, int wrapWidth, const MeasureFn& measure) const
{
    EditLine line;
    line.start = start;
    const int len = Length();
    int pos = start;
    int x = 0;
    int lastBreak = -1; // the end of the last space run, where a wrapped line may end
    int widthAtBreak = 0;
    while (pos < len) {
        const char c = text_[static_cast<size_t>(pos)];
        if (multiLine && c == '\n') {
            line.length = pos - start;
            line.breakLen = 1;
            line.width = x;
            return line;
        }
        if (multiLine && c == '\r' && pos + 1 < len && text_[static_cast<size_t>(pos) + 1] == '\n') {
            line.length = pos - start;
            line.breakLen = 2;
            line.width = x;
            return line;
        }
        const int next = Next(pos);
        const int w = measure(text_, pos, next - pos, x);
        // A line takes at least one character, however narrow the width, and a space never starts
        // a new line but hangs over the edge. At 10 per character and a width of 55, "foo barbaz"
        // overflows at the first "a", so the line ends after the blank with length 4 and width 40.
        if (wrapWidth > 0 && x + w > wrapWidth && pos > start && c != ' ') {
            // Wrap after the last blank, or inside a word too long for the line.
            if (lastBreak > start) {
                line.length = lastBreak - start;
                line.width = widthAtBreak;
            } else {
                line.length = pos - start;
                line.width = x;
            }
            return line;
        }
        x += w;
        pos = next;
        if (c == ' ' || c == '\t') {
            lastBreak = pos;
            widthAtBreak = x;
        }
    }
    line.length = len - start;
    line.width = x;
    return line;
}

void EditModel::RelayoutAt(int pos, bool multiLine, int wrapWidth, const MeasureFn& measure)
{
    // The old table still serves here, because an edit at pos does not move the start of the line
    // that contains it.
    int line = LineOf(std::min(pos, Length()));
    // A change may let the previous wrapped line take more of the text.
    if (line > 0 && lines_[static_cast<size_t>(line) - 1].breakLen == 0)
        --line;
    RelayoutFrom(line, multiLine, wrapWidth, measure);
}

void EditModel::RelayoutFrom(int line, bool multiLine, int wrapWidth, const MeasureFn& measure)
{
    line = std::clamp(line, 0, LineCount() - 1);
    // The start of this line is taken as correct and the lines above it are kept, so the text
    // before it must be unchanged. The table must hold at least one line on entry, and it does
    // again on return, even for empty text.
    int start = lines_[static_cast<size_t>(line)].start;
    lines_.resize(static_cast<size_t>(line));
    const int len = Length();
    for (;;) {
        EditLine l = LayOutLine(start, multiLine, wrapWidth, measure);
        lines_.push_back(l);
        const int next = l.start + l.length + l.breakLen;
        if (!multiLine || (l.breakLen == 0 && next >= len))
            break;
        // Text that ends in a line break gets an empty last line for the caret: "a\n" gives one
        // line at 0 and another at 2.
        if (next == len && l.breakLen != 0) {
            lines_.push_back(EditLine {len, 0, 0, 0});
            break;
        }
        // A wrapped line of blanks only would not advance: take one character.
        start = next > l.start ? next : Next(l.start);
    }
}

} // namespace win::controls
