// The "Edit" class: single-line and multi-line text editing with caret, selection, undo and the clipboard.
#include "win/syscontrols/EditView.h"

#include "win/caret.h"
#include "win/globalmem.h"
#include "win/image.h"
#include "win/input.h"
#include "win/messagebox.h"
#include "win/scrollbar.h"
#include "win/windowimpl.h"
#include "win/clipboard.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <optional>

namespace win {
namespace {

using controls::EditState;
using controls::NotifyParent;

// Text positions are ints, so the limit stays just below the largest int. EM_LIMITTEXT clamps to
// this value, and a limit of 0 selects it too.
constexpr int kMaxLimit = 0x7FFFFFFE;

EditState* State(HWND hwnd) { return controls::StateOf<EditState>(hwnd); }

DWORD Style(const EditState& s) { return controls::EditStyle(s); }
bool ReadOnly(const EditState& s) { return (Style(s) & ES_READONLY) != 0; }

void Beep() { MessageBeep(MB_OK); }

// EN_UPDATE once the text is formatted, EN_CHANGE once it shows.
void NotifyChanged(EditState& s)
{
    // The order matters to the parent: UpdateWindow paints the invalid area at once, so a handler
    // for EN_CHANGE runs with the new text on screen, while one for EN_UPDATE still runs before
    // the paint.
    NotifyParent(s.hwnd, EN_UPDATE);
    UpdateWindow(s.hwnd);
    NotifyParent(s.hwnd, EN_CHANGE);
}

bool IsUtf8Lead(unsigned char c) { return c >= 0xC0 && c <= 0xF7; }

// The longest prefix of s within max bytes that ends on a character boundary and not inside "\r\n".
size_t FitPrefix(const std::string& s, size_t max)
{
    if (s.size() <= max)
        return s.size();
    // s[n] is the first byte that would be cut off. If it is a continuation byte, the cut would
    // split a character, so n backs up to the lead byte. With "\r\n" and max 1, the second test
    // brings n down to 0, so a line break is kept whole or dropped whole.
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    if (n > 0 && s[n] == '\n' && s[n - 1] == '\r')
        --n;
    return n;
}

// Measures text as one unwrapped line in a throwaway model, so the edit's own model and its line
// table stay untouched while Insert tries out candidates.
int TextWidth(EditState& s, const std::string& text)
{
    controls::EditModel probe;
    probe.SetText(text);
    probe.Layout(false, 0, controls::Measurer(s));
    return probe.Lines().front().width;
}

// Inserts in place of the selection: truncated to the limit (EN_MAXTEXT), to the first line of a single-line
// edit, and to what fits when the edit cannot scroll. user: typed or pasted, so the case styles apply.
bool Insert(EditState& s, std::string text, bool user, bool canUndo)
{
    // A single-line edit keeps only what precedes the first CR or LF, so text that begins with a
    // line break becomes empty here.
    const bool multi = controls::IsMultiLine(s);
    if (!multi) {
        const size_t eol = text.find_first_of("\r\n");
        if (eol != std::string::npos)
            text.resize(eol);
    }
    const DWORD style = Style(s);
    // toupper and tolower take an int in unsigned char range, hence the casts: a byte above 0x7F
    // held in a signed char would otherwise be passed as a negative number.
    if (user && (style & (ES_UPPERCASE | ES_LOWERCASE)))
        for (char& c : text)
            c = static_cast<char>((style & ES_UPPERCASE) ? std::toupper(static_cast<unsigned char>(c))
                                                         : std::tolower(static_cast<unsigned char>(c)));
    // The limit counts bytes, and the selection about to be replaced does not count against it.
    // With a limit of 10, 8 bytes of text and 3 of them selected, kept is 5 and room is 5. Text
    // already over the limit gives a room of 0 and is not cut itself.
    const int kept = s.model.Length() - (s.model.SelEnd() - s.model.SelStart());
    const size_t room = s.limit > kept ? static_cast<size_t>(s.limit - kept) : 0;
    bool maxed = false;
    if (text.size() > room) {
        text.resize(FitPrefix(text, room));
        maxed = true;
    }
    if (!multi && !(style & ES_AUTOHSCROLL) && !text.empty()) {
        // Without horizontal scrolling a single line takes only what fits its width.
        const RECT rc = controls::FormatRect(s);
        const int width = static_cast<int>(rc.right - rc.left);
        // whole is the text as it will be without the selection. The loop tries the insertion on a
        // copy of it and drops one whole character from the end of text until the result fits, so
        // the beginning of a paste survives.
        std::string whole = s.model.Text();
        const size_t start = static_cast<size_t>(s.model.SelStart());
        whole.erase(start, static_cast<size_t>(s.model.SelEnd()) - start);
        while (!text.empty() && TextWidth(s, std::string(whole).insert(start, text)) > width) {
            text.resize(FitPrefix(text, text.size() - 1));
            maxed = true;
        }
    }
    // Empty text with a selection is a deletion and goes on. Without a selection there is nothing
    // to change, so no change is notified, but the parent still hears EN_MAXTEXT if trimming is
    // what emptied the text.
    if (text.empty() && !s.model.HasSelection()) {
        if (maxed)
            NotifyParent(s.hwnd, EN_MAXTEXT);
        return false;
    }
    // Only an edit that may have to refuse the text pays for a copy of the whole model. It must be
    // taken before ReplaceSelection, because it also carries the selection and the undo snapshot
    // that a refusal has to bring back.
    std::optional<controls::EditModel> before;
    if (multi && !(style & ES_AUTOVSCROLL))
        before = s.model;
    // Both values are read before the replacement, which moves the selection and makes the line
    // table stale. Nothing before start changes, so the layout can resume from there.
    const int start = s.model.SelStart();
    const int firstChanged = s.model.LineOf(start);
    s.model.ReplaceSelection(text, canUndo);
    controls::LayoutFrom(s, start);
    if (multi && !(style & ES_AUTOVSCROLL) && s.model.LineCount() > controls::VisibleLines(s)) {
        // A multi-line edit that cannot scroll refuses text beyond its last visible line.
        s.model = std::move(*before);
        controls::LayoutAll(s);
        NotifyParent(s.hwnd, EN_MAXTEXT);
        return false;
    }
    s.modified = true;
    // When ScrollCaret returns false, the repaint is left to this code. It begins one line above
    // the change, because a shorter word may now fit at the end of the previous wrapped line.
    if (!controls::ScrollCaret(s)) {
        controls::InvalidateFromLine(s, std::max(0, firstChanged - 1));
        controls::UpdateScrollBars(s);
        controls::PlaceCaret(s);
    }
    // The parent is told last, when text, layout, scroll position and caret agree, since its
    // handler may query the edit or even change it.
    NotifyChanged(s);
    if (maxed)
        NotifyParent(s.hwnd, EN_MAXTEXT);
    return true;
}

// Deletes the selection, or the character before or after the caret.
void DeleteChar(EditState& s, bool before)
{
    if (ReadOnly(s)) {
        Beep();
        return;
    }
    if (!s.model.HasSelection()) {
        const int caret = s.model.Caret();
        const int other = before ? s.model.Prev(caret) : s.model.Next(caret);
        if (other == caret)
            return;
        s.model.SetSelection(other, caret);
    }
    Insert(s, std::string(), true, true);
}

// Extending keeps the anchor and moves only the caret; otherwise both go to pos, which drops the
// selection. The window is invalidated if there was a selection before or there is one now,
// because its highlight has to be redrawn or removed.
void MoveCaret(EditState& s, int pos, bool extend)
{
    const bool hadSelection = s.model.HasSelection();
    s.model.SetSelection(extend ? s.model.Anchor() : pos, pos);
    if (hadSelection || s.model.HasSelection())
        InvalidateRect(s.hwnd, nullptr, FALSE);
    controls::ScrollCaret(s);
    controls::PlaceCaret(s);
}

void SelectAll(EditState& s)
{
    s.model.SetSelection(0, s.model.Length());
    InvalidateRect(s.hwnd, nullptr, FALSE);
    controls::PlaceCaret(s);
}

// ---------------------------------------------------------------------------------------------------------------
// Clipboard

void CopySelection(EditState& s)
{
    // Password text never reaches the clipboard. With nothing selected the function returns before
    // EmptyClipboard, so the clipboard keeps what it held.
    if (controls::IsPassword(s) || !s.model.HasSelection())
        return;
    const std::string text = s.model.Text().substr(static_cast<size_t>(s.model.SelStart()),
                                                   static_cast<size_t>(s.model.SelEnd() - s.model.SelStart()));
    if (!OpenClipboard(s.hwnd))
        return;
    EmptyClipboard();
    // The extra byte is the terminating zero that CF_TEXT requires. The block must be movable for
    // SetClipboardData.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (mem != nullptr) {
        auto* p = static_cast<char*>(GlobalLock(mem));
        if (p != nullptr) {
            std::memcpy(p, text.c_str(), text.size() + 1);
            GlobalUnlock(mem);
            // Once SetClipboardData succeeds, the system owns the block and it must not be freed
            // here. On failure it still belongs to this function.
            if (SetClipboardData(CF_TEXT, mem) == nullptr)
                GlobalFree(mem);
        } else {
            GlobalFree(mem);
        }
    }
    CloseClipboard();
}

void Paste(EditState& s)
{
    if (ReadOnly(s) || !OpenClipboard(s.hwnd))
        return;
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        const auto* p = static_cast<const char*>(GlobalLock(data));
        if (p != nullptr) {
            // The block may be larger than the string or lack a terminating zero, so the search
            // for the end is bounded by the size of the block. The handle belongs to the clipboard
            // and is only unlocked, not freed.
            const size_t size = GlobalSize(data);
            text.assign(p, strnlen(p, size));
            GlobalUnlock(data);
        }
    }
    // The text has been copied out, so the clipboard is closed before Insert notifies the parent,
    // whose handler may want to open it itself.
    CloseClipboard();
    // Pasted text is not checked against ES_NUMBER, as typing is.
    if (!text.empty())
        Insert(s, text, true, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Keyboard

bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

// Keeps the caret's horizontal place while changing lines. x includes the alignment offset of the
// current line, and the offset of the target line is taken off again, so centred or right-aligned
// lines of different widths still line up. The target is clamped, so moving up from the first line
// stays on it.
int VerticalTarget(EditState& s, int lines)
{
    const int caret = s.model.Caret();
    const int line = s.model.LineOf(caret);
    const int x = controls::AlignOffset(s, line) + controls::XInLine(s, line, caret);
    const int target = std::clamp(line + lines, 0, s.model.LineCount() - 1);
    return controls::PosInLine(s, target, x - controls::AlignOffset(s, target));
}

void OnKeyDown(EditState& s, WPARAM vk)
{
    const bool shift = KeyDown(VK_SHIFT);
    const bool ctrl = KeyDown(VK_CONTROL);
    const controls::EditModel& m = s.model;
    const int caret = m.Caret();
    const controls::EditLine& line = m.Lines()[static_cast<size_t>(m.LineOf(caret))];
    switch (vk) {
    case VK_LEFT:
        // Without Shift, an arrow key collapses a selection to its near edge instead of moving one
        // step from the caret.
        if (m.HasSelection() && !shift)
            return MoveCaret(s, m.SelStart(), false);
        return MoveCaret(s, ctrl ? m.WordLeft(caret) : m.Prev(caret), shift);
    case VK_RIGHT:
        if (m.HasSelection() && !shift)
            return MoveCaret(s, m.SelEnd(), false);
        return MoveCaret(s, ctrl ? m.WordRight(caret) : m.Next(caret), shift);
    case VK_HOME:
        return MoveCaret(s, ctrl ? 0 : line.start, shift);
    case VK_END:
        return MoveCaret(s, ctrl ? m.Length() : line.start + line.length, shift);
    case VK_UP:
    case VK_DOWN:
        // In a single-line edit, Up and Down act as Left and Right.
        if (!controls::IsMultiLine(s))
            return MoveCaret(s, vk == VK_UP ? m.Prev(caret) : m.Next(caret), shift);
        return MoveCaret(s, VerticalTarget(s, vk == VK_UP ? -1 : 1), shift);
    case VK_PRIOR:
    case VK_NEXT: {
        if (!controls::IsMultiLine(s))
            return;
        const int page = controls::VisibleLines(s);
        // The view moves by a page first and the caret follows by the same number of lines, so it
        // stays at about the same height in the window. MoveCaret then scrolls further only if the
        // caret needs it.
        controls::ScrollTo(s, s.firstLine + (vk == VK_PRIOR ? -page : page), s.xOffset);
        return MoveCaret(s, VerticalTarget(s, vk == VK_PRIOR ? -page : page), shift);
    }
    case VK_DELETE:
        if (shift) {
            CopySelection(s);
            return DeleteChar(s, false);
        }
        return DeleteChar(s, false);
    case VK_INSERT:
        if (ctrl)
            return CopySelection(s);
        if (shift)
            return Paste(s);
        return;
    default:
        return;
    }
}

// Checks for typed characters only. ch is one whole character, possibly several UTF-8 bytes; under
// ES_NUMBER only a single byte from '0' to '9' passes.
void TypeCharacter(EditState& s, const std::string& ch)
{
    if (ReadOnly(s)) {
        Beep();
        return;
    }
    if ((Style(s) & ES_NUMBER) && !(ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9')) {
        Beep();
        return;
    }
    Insert(s, ch, true, true);
}

void OnChar(EditState& s, WPARAM wParam)
{
    const auto c = static_cast<unsigned char>(wParam & 0xFF);
    // A character beyond ASCII arrives as its UTF-8 bytes, one WM_CHAR each.
    if (c >= 0x80) {
        if (IsUtf8Lead(c)) {
            s.pendingChar.assign(1, static_cast<char>(c));
            // The lead byte tells the length of the sequence. For the bytes E2 82 AC the need is
            // 3: E2 starts the buffer, 82 makes it two bytes long, and AC completes it, so the
            // character is inserted in one piece. A new lead byte discards an unfinished sequence.
            s.pendingNeed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            return;
        }
        // A continuation byte with no lead before it, or a byte that cannot occur here, is dropped
        // together with whatever was pending.
        if ((c & 0xC0) != 0x80 || s.pendingChar.empty())
            return s.pendingChar.clear();
        s.pendingChar.push_back(static_cast<char>(c));
        if (s.pendingChar.size() < s.pendingNeed)
            return;
        // The buffer is emptied before the character is typed, because the insertion notifies the
        // parent and a moved-from string has no guaranteed content.
        const std::string ch = std::move(s.pendingChar);
        s.pendingChar.clear();
        return TypeCharacter(s, ch);
    }
    // An ASCII character ends an unfinished sequence, so its bytes cannot join a later one.
    s.pendingChar.clear();
    const bool multi = controls::IsMultiLine(s);
    switch (c) {
    case 1: // Ctrl+A
        return SelectAll(s);
    case 3: // Ctrl+C
        return CopySelection(s);
    case 22: // Ctrl+V
        return Paste(s);
    case 24: // Ctrl+X
        if (ReadOnly(s))
            return Beep();
        CopySelection(s);
        // DeleteChar without a selection would remove the character after the caret, so it runs
        // only when something was selected. A password edit is left alone because CopySelection
        // refused to copy, and the text would be lost.
        if (s.model.HasSelection() && !controls::IsPassword(s))
            DeleteChar(s, false);
        return;
    case 26: // Ctrl+Z
        // Sent as a message rather than called, so it passes through the window procedure and any
        // subclass of it on its way to Undo.
        SendMessage(s.hwnd, EM_UNDO, 0, 0);
        return;
    case '\b':
        return DeleteChar(s, true);
    case '\r':
        if (!multi)
            return;
        if (ReadOnly(s))
            return Beep();
        // A line break goes in as a pair, and the limit check in Insert takes both bytes or
        // neither.
        Insert(s, "\r\n", true, true);
        return;
    case '\t':
        if (multi)
            TypeCharacter(s, "\t");
        return;
    default:
        if (c < 32 || c == 127)
            return;
        return TypeCharacter(s, std::string(1, static_cast<char>(c)));
    }
}

// A multi-line edit claims all keys, then withdraws the claim if lParam carries a key press that
// the dialog should handle. lParam is null when the dialog asks in general rather than about one
// message, and then the claim stands.
LRESULT DialogCode(EditState& s, LPARAM lParam)
{
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (!controls::IsMultiLine(s))
        return code;
    code |= DLGC_WANTALLKEYS;
    // Enter without ES_WANTRETURN, Esc and Tab stay with the dialog.
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg != nullptr && msg->message == WM_KEYDOWN
        && ((msg->wParam == VK_RETURN && !(Style(s) & ES_WANTRETURN)) || msg->wParam == VK_ESCAPE
            || msg->wParam == VK_TAB))
        code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
    return code;
}

// ---------------------------------------------------------------------------------------------------------------
// Mouse

void OnButtonDown(EditState& s, LPARAM lParam, bool dbl)
{
    if (GetFocus() != s.hwnd)
        SetFocus(s.hwnd);
    // A kill-focus handler elsewhere that kept the focus makes this press nothing.
    if (GetFocus() != s.hwnd)
        return;
    const int pos = controls::PosFromPoint(s, MAKEPOINT(lParam));
    if (dbl) {
        // WordLeft starts from the character after pos, because from the first letter of a word it
        // would run into the previous word. In "foo bar", a double-click at 4 gives WordLeft(5) =
        // 4 and WordRight(4) = 7, which selects "bar". At 1 it selects 0 to 4, including the blank
        // after "foo".
        const int end = s.model.WordRight(pos);
        const int start = s.model.WordLeft(s.model.Next(pos) > pos ? s.model.Next(pos) : pos);
        s.model.SetSelection(std::min(start, pos), end);
        InvalidateRect(s.hwnd, nullptr, FALSE);
        controls::PlaceCaret(s);
        return;
    }
    // With Shift held, the press extends the selection from the existing anchor. The capture keeps
    // mouse moves coming when the pointer leaves the window, and tracking tells OnMouseMove that
    // they belong to this drag.
    MoveCaret(s, pos, KeyDown(VK_SHIFT));
    SetCapture(s.hwnd);
    s.tracking = true;
}

void OnMouseMove(EditState& s, LPARAM lParam)
{
    if (!s.tracking)
        return;
    MoveCaret(s, controls::PosFromPoint(s, MAKEPOINT(lParam)), true);
}

void StopTracking(EditState& s)
{
    if (!s.tracking)
        return;
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED to
    // this window while the call is still running.
    s.tracking = false;
    if (GetCapture() == s.hwnd)
        ReleaseCapture();
}

void OnScroll(EditState& s, UINT msg, WPARAM wParam)
{
    const bool vert = msg == WM_VSCROLL;
    if (!controls::IsMultiLine(s))
        return;
    const int page = vert ? controls::VisibleLines(s)
                          : std::max(1, static_cast<int>(controls::FormatRect(s).right - controls::FormatRect(s).left));
    // Vertical positions count lines, horizontal ones pixels, so one step is a line or an average
    // character width.
    const int line = vert ? 1 : s.aveWidth;
    const int cur = vert ? s.firstLine : s.xOffset;
    const int end = vert ? s.model.LineCount() : 1 << 20;
    const auto target =
        controls::ScrollCodeTarget(s.hwnd, vert ? SB_VERT : SB_HORZ, LOWORD(wParam), cur, line, page, end);
    if (!target)
        return;
    const int pos = *target;
    if (pos == cur)
        return;
    // The parent is notified only if the position would change, and before the view moves.
    NotifyParent(s.hwnd, vert ? EN_VSCROLL : EN_HSCROLL);
    if (vert)
        controls::ScrollTo(s, pos, s.xOffset);
    else
        controls::ScrollTo(s, s.firstLine, pos);
}

// ---------------------------------------------------------------------------------------------------------------
// Messages

LRESULT SetSel(EditState& s, WPARAM wParam, LPARAM lParam)
{
    // A start of -1 collapses the selection to the caret, and a negative end means the end of the
    // text, so 0 and -1 select everything. The start becomes the anchor and the end the caret,
    // which is then scrolled into view.
    const int start = static_cast<int>(static_cast<INT_PTR>(wParam));
    int end = static_cast<int>(lParam);
    if (start == -1) {
        s.model.SetSelection(s.model.Caret(), s.model.Caret());
    } else {
        if (end < 0)
            end = s.model.Length();
        const bool had = s.model.HasSelection();
        s.model.SetSelection(std::max(0, start), end);
        if (had || s.model.HasSelection())
            InvalidateRect(s.hwnd, nullptr, FALSE);
    }
    controls::ScrollCaret(s);
    controls::PlaceCaret(s);
    return 0;
}


// Replaces everything and resets the view, the modified flag and, through the model, the undo
// snapshot. A null pointer counts as empty text. The byte limit is not applied, as it holds only
// for insertions.
LRESULT SetText(EditState& s, const char* text)
{
    s.model.SetText(text != nullptr ? text : "");
    s.modified = false;
    s.firstLine = 0;
    s.xOffset = 0;
    controls::LayoutAll(s);
    InvalidateRect(s.hwnd, nullptr, FALSE);
    controls::UpdateScrollBars(s);
    controls::PlaceCaret(s);
    // A multi-line edit tells nobody about text set by the program.
    if (!controls::IsMultiLine(s))
        NotifyChanged(s);
    return TRUE;
}


int LineArg(const EditState& s, WPARAM wParam)
{
    // An argument of -1 means the line that holds the caret. Other values pass unchecked, so the
    // range test is up to the caller.
    const int line = static_cast<int>(static_cast<INT_PTR>(wParam));
    return line == -1 ? s.model.LineOf(s.model.Caret()) : line;
}





LRESULT LineScroll(EditState& s, WPARAM wParam, LPARAM lParam)
{
    if (!controls::IsMultiLine(s))
        return FALSE;
    const auto chars = static_cast<int>(static_cast<INT_PTR>(wParam));
    const auto lines = static_cast<int>(lParam);
    // The counts come from the application and could overflow an int, so the sums are made in long
    // long and clamped before they are narrowed. With xOffset 10, 3 characters and an average
    // width of 8, x is 34.
    const long long x = static_cast<long long>(s.xOffset) + static_cast<long long>(chars) * s.aveWidth;
    const long long first = static_cast<long long>(s.firstLine) + lines;
    controls::ScrollTo(s, static_cast<int>(std::clamp<long long>(first, 0, s.model.LineCount())),
                       static_cast<int>(std::clamp<long long>(x, 0, 1 << 24)));
    return TRUE;
}

LRESULT Undo(EditState& s)
{
    if (ReadOnly(s) || !s.model.Undo())
        return FALSE;
    // The undo swaps whole texts, so nothing is known about where they differ: the layout and the
    // repaint cover the whole edit. A second undo brings the change back, and it too counts as a
    // modification.
    s.modified = true;
    controls::LayoutAll(s);
    InvalidateRect(s.hwnd, nullptr, FALSE);
    controls::ScrollCaret(s);
    controls::UpdateScrollBars(s);
    controls::PlaceCaret(s);
    NotifyChanged(s);
    return TRUE;
}

void SetFont(EditState& s, HFONT font, bool redraw)
{
    s.font = font;
    controls::UpdateMetrics(s);
    controls::LayoutAll(s);
    // The caret is as tall as a line, so a new font needs a new caret. CreateCaret replaces the
    // old one and leaves the new one hidden until ShowCaret. Without the focus no caret is made,
    // since a thread's message queue has just one.
    if (s.focus) {
        CreateCaret(s.hwnd, nullptr, 1, s.lineHeight);
        controls::PlaceCaret(s);
        ShowCaret(s.hwnd);
    }
    controls::UpdateScrollBars(s);
    if (redraw)
        InvalidateRect(s.hwnd, nullptr, TRUE);
}

void SetFocusState(EditState& s, bool focus)
{
    s.focus = focus;
    if (focus) {
        CreateCaret(s.hwnd, nullptr, 1, s.lineHeight);
        controls::PlaceCaret(s);
        ShowCaret(s.hwnd);
    } else {
        // Losing the focus ends a drag and drops a half-received character, so neither can carry
        // on when the focus returns. The caret is destroyed because the next focus window may
        // create its own.
        StopTracking(s);
        s.pendingChar.clear();
        DestroyCaret();
    }
    if (s.model.HasSelection())
        InvalidateRect(s.hwnd, nullptr, FALSE);
    NotifyParent(s.hwnd, focus ? EN_SETFOCUS : EN_KILLFOCUS);
}

LRESULT EditMessage(EditState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = s.hwnd;
    switch (msg) {
    case EM_GETSEL: return controls::GetSel(s, wParam, lParam);
    case EM_SETSEL: return SetSel(s, wParam, lParam);
    case EM_REPLACESEL:
        // Text from the program goes straight to Insert, so a read-only edit accepts it and the
        // case styles do not apply. The limit still does, and wParam decides whether it can be
        // undone.
        Insert(s, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "", false, wParam != 0);
        return 0;
    case EM_LIMITTEXT: {
        const auto limit = static_cast<UINT_PTR>(wParam);
        // The comparison is unsigned, so a -1 from the caller becomes a huge value and gives the
        // maximum. Text already longer than the new limit stays.
        s.limit = limit == 0 || limit > static_cast<UINT_PTR>(kMaxLimit) ? kMaxLimit : static_cast<int>(limit);
        return 0;
    }
    case EM_GETLIMITTEXT: return s.limit;
    case EM_SETREADONLY: {
        const DWORD style = controls::StyleOf(hwnd); // the live style: the cache holds only the ES_ bits' truth
        // Changing the style sends WM_STYLECHANGED, whose handler copies the new style into
        // s.style.
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? style | ES_READONLY : style & ~static_cast<DWORD>(ES_READONLY)));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_GETLINECOUNT: return controls::IsMultiLine(s) ? s.model.LineCount() : 1;
    case EM_GETLINE: return controls::GetLine(s, wParam, lParam);
    case EM_LINEINDEX: {
        const int line = LineArg(s, wParam);
        if (line < 0 || line >= s.model.LineCount())
            return -1;
        return s.model.Lines()[static_cast<size_t>(line)].start;
    }
    case EM_LINELENGTH: return controls::LineLength(s, wParam);
    case EM_LINEFROMCHAR: {
        const int ch = static_cast<int>(static_cast<INT_PTR>(wParam));
        if (ch == -1)
            return s.model.LineOf(s.model.HasSelection() ? s.model.SelStart() : s.model.Caret());
        return s.model.LineOf(std::clamp(ch, 0, s.model.Length()));
    }
    case EM_GETFIRSTVISIBLELINE:
        // A multi-line edit answers with a line number, a single-line edit with the position of
        // the character at its left edge.
        if (controls::IsMultiLine(s))
            return s.firstLine;
        return controls::PosInLine(s, 0, s.xOffset);
    case EM_LINESCROLL: return LineScroll(s, wParam, lParam);
    case EM_SCROLL: {
        if (!controls::IsMultiLine(s))
            return FALSE;
        // The answer reports the number of lines really moved, so it is taken from firstLine
        // before and after and is 0 at either end of the text.
        const int before = s.firstLine;
        OnScroll(s, WM_VSCROLL, wParam);
        return MAKELONG(static_cast<WORD>(s.firstLine - before), TRUE);
    }
    case EM_SCROLLCARET:
        controls::ScrollCaret(s);
        return TRUE;
    case EM_CHARFROMPOS: return controls::CharFromPos(s, lParam);
    case EM_POSFROMCHAR: return controls::PosFromChar(s, wParam);
    case EM_GETMODIFY: return s.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        s.modified = wParam != 0;
        return 0;
    case EM_CANUNDO: return s.model.CanUndo() ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO: return Undo(s);
    case EM_EMPTYUNDOBUFFER:
        s.model.EmptyUndo();
        return 0;
    case EM_SETPASSWORDCHAR: {
        const DWORD style = controls::StyleOf(hwnd);
        if (wParam != 0)
            s.passwordChar = static_cast<char>(wParam);
        // The style has to change before the metrics and the layout are redone, as mask characters
        // and real text differ in width. A zero wParam turns masking off but leaves the stored
        // character as it was.
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? style | ES_PASSWORD : style & ~static_cast<DWORD>(ES_PASSWORD)));
        controls::UpdateMetrics(s);
        controls::LayoutAll(s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case EM_GETPASSWORDCHAR: return controls::IsPassword(s) ? static_cast<unsigned char>(s.passwordChar) : 0;
    case EM_GETRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            *r = controls::FormatRect(s);
        return 0;
    case EM_SETMARGINS:
        // Only the margins named in wParam change: the left one comes from the low word of lParam,
        // the right one from the high word, each capped at 1000. EC_USEFONTINFO gives 1.
        if (wParam & EC_LEFTMARGIN)
            s.leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? 1 : std::min<int>(LOWORD(lParam), 1000);
        if (wParam & EC_RIGHTMARGIN)
            s.rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? 1 : std::min<int>(HIWORD(lParam), 1000);
        controls::LayoutAll(s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_GETMARGINS: return MAKELONG(s.leftMargin, s.rightMargin);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT WindowMessage(EditState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = s.hwnd;
    switch (msg) {
    case WM_CREATE:
        // The text was stored during WM_NCCREATE without a layout. The first one is made here,
        // once the client area and the font metrics are known.
        GetClientRect(hwnd, &s.client);
        controls::UpdateMetrics(s);
        controls::LayoutAll(s);
        controls::UpdateScrollBars(s);
        return 0;
    case WM_GETDLGCODE: return DialogCode(s, lParam);
    case WM_SETTEXT: return SetText(s, reinterpret_cast<const char*>(lParam));
    case WM_GETTEXT: return controls::GetText(s, wParam, lParam);
    case WM_GETTEXTLENGTH: return s.model.Length();
    case WM_SETFONT:
        SetFont(s, reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_SIZE:
        GetClientRect(hwnd, &s.client);
        controls::LayoutAll(s);
        // Rewrapping to a new width can leave fewer lines than firstLine, so the old offsets are
        // put through ScrollTo again after the layout.
        controls::ScrollTo(s, s.firstLine, s.xOffset);
        controls::UpdateScrollBars(s);
        controls::PlaceCaret(s);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return controls::PaintMessage(hwnd, msg, wParam,
                                      [&s](HWND, HDC dc, const RECT& area) { controls::PaintEdit(s, dc, area); });
    case WM_STYLECHANGED:
        if (wParam == static_cast<WPARAM>(GWL_STYLE) && lParam != 0)
            s.style = reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocusState(s, true);
        return 0;
    case WM_KILLFOCUS:
        SetFocusState(s, false);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(s, wParam);
        return 0;
    case WM_CHAR:
        OnChar(s, wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnButtonDown(s, lParam, msg == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(s, lParam);
        return 0;
    case WM_LBUTTONUP:
        StopTracking(s);
        return 0;
    case WM_CANCELMODE:
        StopTracking(s);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CAPTURECHANGED:
        // The capture has already gone to another window, so only the flag is cleared and nothing
        // is released.
        if (reinterpret_cast<HWND>(lParam) != hwnd)
            s.tracking = false;
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        OnScroll(s, msg, wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        if (!controls::IsMultiLine(s))
            return 0;
        // One wheel notch of 120 gives -3, three lines towards the start; a negative delta scrolls
        // towards the end. The parent is notified only if ScrollTo reports a move.
        const int lines = -GET_WHEEL_DELTA_WPARAM(wParam) * 3 / WHEEL_DELTA;
        if (lines != 0 && controls::ScrollTo(s, s.firstLine + lines, s.xOffset))
            NotifyParent(hwnd, EN_VSCROLL);
        return 0;
    }
    case WM_COPY:
        CopySelection(s);
        return 0;
    case WM_CUT:
        // A password edit must stop here, because CopySelection would copy nothing and the text
        // would still be deleted.
        if (ReadOnly(s) || controls::IsPassword(s))
            return 0;
        CopySelection(s);
        if (s.model.HasSelection())
            Insert(s, std::string(), false, true);
        return 0;
    case WM_CLEAR:
        if (!ReadOnly(s) && s.model.HasSelection())
            Insert(s, std::string(), false, true);
        return 0;
    case WM_PASTE:
        Paste(s);
        return 0;
    default: return EditMessage(s, msg, wParam, lParam);
    }
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The state is created with the first non-client message. Messages that arrive earlier, such
    // as WM_GETMINMAXINFO, find no state and go to DefWindowProc.
    if (msg == WM_NCCREATE) {
        EditState* s = controls::CreateState<EditState>(hwnd);
        s->hwnd = hwnd;
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs != nullptr) {
            s->style = static_cast<DWORD>(cs->style);
            s->vscroll = (cs->style & WS_VSCROLL) != 0;
            s->hscroll = (cs->style & WS_HSCROLL) != 0;
        }
        // lpszName may hold a resource number instead of a pointer, and reading that as a string
        // would crash, so such a name counts as empty text.
        s->model.SetText(cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : "");
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    EditState* s = State(hwnd);
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // WM_NCDESTROY is the last message of a window, so the state is freed here and s must not be
    // used afterwards.
    if (msg == WM_NCDESTROY) {
        if (s->focus)
            DestroyCaret();
        controls::DeleteState<EditState>(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    return WindowMessage(*s, msg, wParam, lParam);
}

} // namespace

// Gives code outside this unit a way to reach EditProc, which has internal linkage.
LRESULT CALLBACK controls::EditWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return EditProc(hwnd, msg, wParam, lParam);
}

void RegisterEditClass()
{
    static std::once_flag once;
    // CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK, on which word selection depends.
    controls::RegisterControlClassOnce(once, "Edit", EditProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM);
}

} // namespace win
