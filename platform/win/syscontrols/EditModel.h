// The edit control's text, selection, lines and undo, apart from the window: positions are byte offsets into the
// UTF-8 text (as an ANSI edit counts in its code page's units), and the caret steps over a whole character and
// over a "\r\n" pair at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace win::controls {

struct EditLine {
    int start = 0;    // offset of the first byte
    int length = 0;   // bytes shown, without the line break
    int breakLen = 0; // 2 for "\r\n", 1 for a lone "\n", 0 for a wrapped line or the last line
    int width = 0;    // pixels
};

// Width of the character at text[pos] (of len bytes) when it starts at pixel x.
using MeasureFn = std::function<int(const std::string& text, int pos, int len, int x)>;

class EditModel {
public:
    const std::string& Text() const { return text_; }
    int Length() const { return static_cast<int>(text_.size()); }

    // Selection: the anchor stays, the caret moves. Start/End are the ordered ends.
    int Anchor() const { return anchor_; }
    int Caret() const { return caret_; }
    int SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    int SelEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    bool HasSelection() const { return anchor_ != caret_; }
    void SetSelection(int anchor, int caret);

    // Replaces the selection with s; the caret ends after it. Keeps the old state for Undo when canUndo.
    void ReplaceSelection(const std::string& s, bool canUndo);
    // Replaces everything, caret at 0, undo emptied.
    void SetText(std::string s);
    bool CanUndo() const { return undoValid_; }
    // Swaps the text with the undo copy, so a second undo redoes.
    bool Undo();
    void EmptyUndo() { undoValid_ = false; undoText_.clear(); }

    // Character steps.
    int Next(int pos) const;
    int Prev(int pos) const;
    int Snap(int pos) const; // back to the start of the character holding pos
    int Clamp(int pos) const { return Snap(pos < 0 ? 0 : (pos > Length() ? Length() : pos)); }
    int WordLeft(int pos) const;
    int WordRight(int pos) const;

    // Lines of a multi-line edit (one line for a single-line one). wrapWidth <= 0: no word wrap.
    void Layout(bool multiLine, int wrapWidth, const MeasureFn& measure) { RelayoutFrom(0, multiLine, wrapWidth, measure); }
    // Lays out again from the line holding pos (the lines before it keep their breaks).
    void RelayoutAt(int pos, bool multiLine, int wrapWidth, const MeasureFn& measure);
    const std::vector<EditLine>& Lines() const { return lines_; }
    int LineCount() const { return static_cast<int>(lines_.size()); }
    int LineOf(int pos) const;
    // The caret's line: a caret at the end of a wrapped line belongs to the next line.

private:
    void RelayoutFrom(int line, bool multiLine, int wrapWidth, const MeasureFn& measure);
    EditLine LayOutLine(int start, bool multiLine, int wrapWidth, const MeasureFn& measure) const;

    std::string text_;
    int anchor_ = 0;
    int caret_ = 0;
    std::vector<EditLine> lines_ {EditLine {}};
    bool undoValid_ = false;
    std::string undoText_;
    int undoAnchor_ = 0;
    int undoCaret_ = 0;
};

} // namespace win::controls
