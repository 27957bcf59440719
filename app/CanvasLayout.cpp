#include "afx/afx.h"

#include "app/CanvasLayout.h"

#include <algorithm>
#include <cstring>

CanvasLayout CanvasLayout::Compute(int clientWidth)
{
    CanvasLayout layout;
    layout.width = std::max(clientWidth, kMinWidth);
    int column = 0;
    int row = 0;
    for (int i = 0; i < kPositions; ++i) {
        if (100 * (column + 1) > layout.width - 50) {
            column = 1;
            ++row;
        } else {
            ++column;
        }
        layout.anchors[i] = POINT { 100 * column, TrunkY(row) };
        layout.rows[i] = row;
    }
    layout.lastRow = row;
    return layout;
}

namespace {

// The name as characters: where each starts in its UTF-8 bytes, so cuts never split a character.
class CharText {
public:
    explicit CharText(const CString& text)
        : m_text(text)
    {
        const LPCTSTR p = m_text;
        const int length = m_text.GetLength();
        for (int i = 0; i < length;) {
            const unsigned char lead = static_cast<unsigned char>(p[i]);
            int size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            size = std::min(size, length - i);
            m_starts.push_back(i);
            i += size;
        }
        m_starts.push_back(length);
    }
    int Length() const { return static_cast<int>(m_starts.size()) - 1; }
    // Index of the first blank at or after start, -1 when none (a negative start searches from 0).
    int Find(int start) const
    {
        for (int i = std::max(start, 0); i < Length(); ++i)
            if (IsBlank(i))
                return i;
        return -1;
    }
    // Blanks from position 1 on: the searches below start there, so a leading blank is part of the first word.
    int CountFromSecond() const
    {
        int count = 0;
        for (int i = 1; i < Length(); ++i)
            count += IsBlank(i) ? 1 : 0;
        return count;
    }
    // Mid and Left clamp as the framework's string does: a negative start or count is 0, a count past the end stops
    // at the end. A piece ends at a NUL byte, as a C string would.
    CString Mid(int start, int count) const
    {
        start = std::clamp(start, 0, Length());
        count = std::clamp(count, 0, Length() - start);
        const LPCTSTR from = static_cast<LPCTSTR>(m_text) + m_starts[start];
        const size_t bytes = static_cast<size_t>(m_starts[start + count] - m_starts[start]);
        return CString(from, static_cast<int>(strnlen(from, bytes)));
    }
    CString Mid(int start) const { return Mid(start, Length()); }
    CString Left(int count) const { return Mid(0, count); }

private:
    bool IsBlank(int i) const { return m_starts[i + 1] - m_starts[i] == 1 && m_text[m_starts[i]] == ' '; }

    CString m_text;
    std::vector<int> m_starts; // one more than the characters: the end
};

constexpr int kLineChars = 10;
constexpr int kCutChars = 8;

int Chars(const CString& s) { return CharText(s).Length(); }
bool Fits(const CString& s) { return Chars(s) <= kLineChars; }
CString Cut(const CString& s) { return CharText(s).Left(kCutChars) + "..."; }
CString Head(const CString& s) { return CharText(s).Left(kLineChars); }
CString FitOrCut(const CString& s) { return Fits(s) ? s : Cut(s); }

} // namespace

std::vector<CString> LayoutNodeName(const CString& name)
{
    const CharText text(name);
    if (text.Length() <= kLineChars)
        return { name };
    const int n = text.CountFromSecond();
    if (n == 0)
        return { Cut(name) };
    // Each blank is searched from one past the previous; the first from 1, so a leading blank does not end W1.
    const int b1 = text.Find(1);
    const int b2 = text.Find(b1 + 1);
    const int b3 = text.Find(b2 + 1);
    const int b4 = text.Find(b3 + 1);
    const CString w1 = text.Left(b1 + 1);
    const CString w2 = n == 1 ? text.Mid(b1 + 1) : text.Mid(b1 + 1, b2 - b1);
    if (n == 1)
        return { Head(w1), FitOrCut(w2) };
    const CString w3 = n == 2 ? text.Mid(b2 + 1) : text.Mid(b2 + 1, b3 - b2);
    if (n == 2) {
        if (Fits(w1 + w2))
            return { w1 + w2, FitOrCut(w3) };
        if (!Fits(w2))
            return { Head(w1), Cut(w2) };
        if (Fits(w2 + w3))
            return { Head(w1), w2 + w3 };
        return { Head(w1), w2, FitOrCut(w3) };
    }
    // Text after the fourth blank is never shown.
    const CString w4 = n == 3 ? text.Mid(b3 + 1) : text.Mid(b3 + 1, b4 - b3);
    if (Fits(w1 + w2)) {
        if (!Fits(w3))
            return { w1 + w2, Cut(w3) };
        if (Fits(w3 + w4))
            return { w1 + w2, w3 + w4 };
        return { w1 + w2, w3, FitOrCut(w4) };
    }
    if (!Fits(w2))
        return { Head(w1), Cut(w2) };
    if (Fits(w2 + w3))
        return { Head(w1), w2 + w3, FitOrCut(w4) };
    return { Head(w1), w2, FitOrCut(w3 + w4) };
}
