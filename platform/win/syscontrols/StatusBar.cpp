// The "msctls_statusbar32" class: parts with texts and drawing types, the simple mode, owner-drawn parts and the
// size grip. Part rectangles come from one function that painting, SB_GETRECT and hit testing share.
#include "win/classicpainter.h"
#include "win/commctrl.h"
#include "win/syscontrols/controlcommon.h"
#include "win/crt.h"
#include "win/statusbar.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace win {
namespace {

// Lays out and paints a bar of parts, or one single text in simple mode, and keeps the bar fitted
// to its parent. StatusMessage passes the SB_ range to OnStatusMessage and handles the window
// messages itself, both working on the same StatusState. Setters change that state and invalidate;
// Paint later reads it through PartRect and DrawPart. FitToParent runs on creation and on WM_SIZE
// and works out the height afresh, so a new minimum height shows only when it runs again.
constexpr int kMaxParts = 256;
constexpr int kHorzBorder = 0; // SB_GETBORDERS: no border left and right of the parts
constexpr int kVertBorder = 2; // above and below the parts
constexpr int kSpacing = 2;    // between parts
constexpr int kGrip = 16;      // the size grip's square

struct Part {
    std::string text;
    UINT type = 0;       // SBT_ bits
    LPARAM data = 0;     // an owner-drawn part's value
    int right = -1;      // the part's right edge; -1 to the end of the bar
};

struct StatusState {
    // Never empty: it starts with one part and SetParts refuses a count of zero. The window text
    // messages rely on this when they use parts[0] unchecked.
    std::vector<Part> parts = std::vector<Part>(1);
    // Kept apart from the parts, so switching simple mode on and off loses neither set of texts.
    Part simple;
    bool simpleMode = false;
    int minHeight = 0;
    HFONT font = nullptr;
    COLORREF background = CLR_DEFAULT;
};

StatusState* State(HWND hwnd) { return controls::StateOf<StatusState>(hwnd); }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

bool GripShown(HWND hwnd)
{
    if (!(controls::StyleOf(hwnd) & SBARS_SIZEGRIP))
        return false;
    // No grip while the top-level window is maximised: it cannot be sized then.
    const HWND root = GetAncestor(hwnd, GA_ROOT);
    return root == nullptr || !IsZoomed(root);
}

int TextHeight(HWND hwnd, const StatusState& s)
{
    const HDC dc = GetDC(hwnd);
    // A fresh DC carries its own default font, so the bar's font must be selected before
    // measuring, and the old one put back before the DC is released.
    const HGDIOBJ old = SelectObject(dc, controls::FontOr(s.font));
    TEXTMETRIC tm {};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return tm.tmHeight;
}

int BarHeight(HWND hwnd, const StatusState& s)
{
    // The minimum applies to the inner height, before borders are added: a text height of 13 gives
    // max(0, 16) + 4 + 2 = 22, and a minimum of 30 gives 36.
    return std::max(s.minHeight, TextHeight(hwnd, s) + 3) + 2 * kVertBorder + 2;
}

// The rectangle of part i (SB_SIMPLEID in simple mode), borders included.
RECT PartRect(HWND hwnd, const StatusState& s, size_t i)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const int top = client.top + kVertBorder;
    const int bottom = client.bottom;
    // The index is ignored here, so callers may pass 0 for the simple part.
    if (s.simpleMode)
        return RECT {client.left + kHorzBorder, top, client.right - kHorzBorder, bottom};
    // A part starts one gap after the right edge of the part before it. With edges 100, 250 and -1
    // in a client 400 wide, the parts span 0 to 100, 102 to 250 and 252 to 400.
    const int left = i == 0 ? client.left + kHorzBorder : s.parts[i - 1].right + kSpacing;
    int right = s.parts[i].right < 0 ? client.right - kHorzBorder : s.parts[i].right;
    // Edges need not ascend, and the bar may be narrower than a fixed edge; such a part shrinks to
    // zero width instead of getting a negative one.
    if (right < left)
        right = left;
    return RECT {left, top, right, bottom};
}

RECT GripRect(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return RECT {client.right - kGrip, client.bottom - kGrip, client.right, client.bottom};
}

// Tabs split the text into left, centred and right-aligned pieces.
void DrawPartText(HDC dc, const std::string& text, RECT rc, UINT type)
{
    std::string pieces[3];
    size_t piece = 0;
    for (const char c : text) {
        // Only the first two tabs split: "a\tb\tc" gives left, centred and right text, "\tb" gives
        // centred text alone, and a third tab stays as a character in the right piece.
        if (c == '\t' && !(type & SBT_NOTABPARSING) && piece < 2) {
            ++piece;
            continue;
        }
        pieces[piece] += c;
    }
    rc.left += 3;
    rc.right -= 3;
    const UINT base = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    const UINT aligns[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    // The three pieces share one rectangle and differ only in alignment, so long pieces can
    // overlap.
    for (size_t i = 0; i < 3; ++i)
        if (!pieces[i].empty())
            DrawText(dc, pieces[i].c_str(), static_cast<int>(pieces[i].size()), &rc, base | aligns[i]);
}

void DrawPart(HWND hwnd, HDC dc, const Part& part, RECT rc, UINT index)
{
    if (!(part.type & SBT_NOBORDERS)) {
        RECT edge = rc;
        classic::DrawEdge(dc, edge, (part.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    }
    // The inset is applied even without a border, so the text stays in the same place whichever
    // border type is set.
    InflateRect(&rc, -1, -1);
    if (part.type & SBT_OWNERDRAW) {
        DRAWITEMSTRUCT dis {};
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        dis.itemID = index;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = rc;
        // Hands back the value that SetText stored, which is how the parent knows what to draw.
        // Its rectangle already lies inside the border.
        dis.itemData = static_cast<ULONG_PTR>(part.data);
        SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    DrawPartText(dc, part.text, rc, part.type);
}

void Paint(HWND hwnd, HDC dc)
{
    const StatusState* s = State(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    if (s->background == CLR_DEFAULT) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    } else {
        // Unlike the system brush above, this brush is created for a single paint and must be
        // deleted again.
        const HBRUSH brush = CreateSolidBrush(s->background);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    }
    const HGDIOBJ oldFont = SelectObject(dc, controls::FontOr(s->font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    if (s->simpleMode) {
        DrawPart(hwnd, dc, s->simple, PartRect(hwnd, *s, 0), SB_SIMPLEID);
    } else {
        for (size_t i = 0; i < s->parts.size(); ++i)
            DrawPart(hwnd, dc, s->parts[i], PartRect(hwnd, *s, i), static_cast<UINT>(i));
    }
    SelectObject(dc, oldFont);
    // Drawn last, so the grip lies over the right end of the last part.
    if (GripShown(hwnd))
        classic::DrawSizeGrip(dc, GripRect(hwnd));
}

// Without CCS_NORESIZE the bar keeps itself along the bottom (or top) of its parent.
void FitToParent(HWND hwnd)
{
    const DWORD style = controls::StyleOf(hwnd);
    if (style & CCS_NORESIZE)
        return;
    const HWND parent = GetParent(hwnd);
    if (parent == nullptr)
        return;
    RECT pc;
    GetClientRect(parent, &pc);
    const int height = BarHeight(hwnd, *State(hwnd));
    RECT now;
    GetWindowRect(hwnd, &now);
    // Brings the screen rectangle into the parent's client coordinates, the same space as the
    // wanted rectangle and the one SetWindowPos expects for a child.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&now), 2);
    // CCS_BOTTOM includes the bit of CCS_TOP, so the masked value is compared as a whole. A style
    // naming neither edge counts as bottom: with a 400 by 300 parent and a height of 22, the bar
    // is placed at 0, 278, 400, 300.
    const bool top = (style & CCS_BOTTOM) == CCS_TOP;
    RECT want {pc.left, top ? pc.top : pc.bottom - height, pc.right, top ? pc.top + height : pc.bottom};
    // The bar keeps its current top, while its width still follows the parent and its height the
    // font.
    if (style & CCS_NOPARENTALIGN) {
        want.top = now.top;
        want.bottom = now.top + height;
    }
    if (style & CCS_NOMOVEY) {
        want.top = now.top;
        want.bottom = now.top + height;
    }
    // SetWindowPos can send WM_SIZE, which calls this function again. Stopping once the bar
    // already fits ends that recursion.
    if (EqualRect(&want, &now))
        return;
    SetWindowPos(hwnd, nullptr, want.left, want.top, want.right - want.left, want.bottom - want.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT SetParts(HWND hwnd, StatusState& s, WPARAM count, const int* edges)
{
    if (count == 0 || count > kMaxParts || edges == nullptr)
        return FALSE;
    // Parts that remain keep their text and type, and added ones start empty. The checks above
    // come first, so a refused call changes nothing.
    s.parts.resize(count);
    for (size_t i = 0; i < count; ++i)
        s.parts[i].right = edges[i];
    Redraw(hwnd);
    return TRUE;
}

LRESULT SetText(HWND hwnd, StatusState& s, WPARAM wParam, LPARAM lParam)
{
    // The low byte is the part and the next byte holds the drawing type: 0x0201 means part 1 with
    // SBT_POPOUT.
    const UINT index = LOBYTE(LOWORD(wParam));
    const UINT type = wParam & 0xFF00;
    Part* part = index == SB_SIMPLEID ? &s.simple : (index < s.parts.size() ? &s.parts[index] : nullptr);
    if (part == nullptr)
        return FALSE;
    part->type = type;
    // An owner-drawn part keeps only the caller's value, which is not interpreted here. Otherwise
    // the text is copied, so the caller's buffer may go away afterwards; a null pointer gives an
    // empty text.
    if (type & SBT_OWNERDRAW) {
        part->data = lParam;
        part->text.clear();
    } else {
        const char* text = reinterpret_cast<const char*>(lParam);
        part->text = text != nullptr ? text : "";
        part->data = 0;
    }
    // Repaints only when the changed part belongs to the mode now shown. Text set for the other
    // mode is stored and appears after the next SB_SIMPLE.
    if (index == SB_SIMPLEID ? s.simpleMode : !s.simpleMode) {
        const RECT rc = index == SB_SIMPLEID ? PartRect(hwnd, s, 0) : PartRect(hwnd, s, index);
        InvalidateRect(hwnd, &rc, TRUE);
    }
    return TRUE;
}

LRESULT GetText(const StatusState& s, WPARAM wParam, char* out)
{
    const size_t index = wParam;
    const Part* part = s.simpleMode && index == SB_SIMPLEID ? &s.simple
                                                            : (index < s.parts.size() ? &s.parts[index] : nullptr);
    if (part == nullptr)
        return 0;
    if (part->type & SBT_OWNERDRAW)
        return part->data;
    if (out != nullptr)
        std::memcpy(out, part->text.c_str(), part->text.size() + 1);
    // The length goes in the low word and the type in the high word: "Ready" with SBT_POPOUT
    // returns 0x02000005.
    return MAKELRESULT(part->text.size(), part->type);
}

LRESULT OnStatusMessage(HWND hwnd, StatusState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case SB_SETPARTS: return SetParts(hwnd, s, wParam, reinterpret_cast<const int*>(lParam));
    case SB_GETPARTS: {
        if (auto* out = reinterpret_cast<int*>(lParam))
            for (size_t i = 0; i < std::min<size_t>(wParam, s.parts.size()); ++i)
                out[i] = s.parts[i].right;
        return static_cast<LRESULT>(s.parts.size());
    }
    case SB_SETTEXT: return SetText(hwnd, s, wParam, lParam);
    case SB_GETTEXT: return GetText(s, wParam, reinterpret_cast<char*>(lParam));
    case SB_GETTEXTLENGTH: {
        const LRESULT r = GetText(s, wParam, nullptr);
        const size_t index = wParam;
        const Part* part = index < s.parts.size() ? &s.parts[index] : nullptr;
        // For an owner-drawn part GetText returns the stored value, which is no length, so the
        // answer is rebuilt with a length of 0.
        if (part != nullptr && (part->type & SBT_OWNERDRAW))
            return MAKELRESULT(0, part->type);
        return r;
    }
    case SB_GETRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        // In simple mode any index is accepted and gets the rectangle of the whole bar.
        if (rc == nullptr || (!s.simpleMode && wParam >= s.parts.size()))
            return FALSE;
        *rc = PartRect(hwnd, s, s.simpleMode ? 0 : wParam);
        return TRUE;
    }
    case SB_GETBORDERS: {
        auto* out = reinterpret_cast<int*>(lParam);
        if (out == nullptr)
            return FALSE;
        out[0] = kHorzBorder;
        out[1] = kVertBorder;
        out[2] = kSpacing;
        return TRUE;
    }
    case SB_SETMINHEIGHT:
        // Only stored; the bar's size follows at the next FitToParent. The comparison is unsigned,
        // so a negative value also ends up as 1000.
        s.minHeight = static_cast<int>(std::min<WPARAM>(wParam, 1000));
        return 0;
    case SB_SIMPLE: {
        const bool simple = wParam != 0;
        if (simple == s.simpleMode)
            return 0;
        // The mode is switched before the parent is told, so a parent that sends SB_ISSIMPLE from
        // its handler sees the new mode. Setting the same mode again sends nothing.
        s.simpleMode = simple;
        Redraw(hwnd);
        NMHDR nm {hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), SBN_SIMPLEMODECHANGE};
        SendMessage(GetParent(hwnd), WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
        return 0;
    }
    case SB_ISSIMPLE: return s.simpleMode;
    default: return 0;
    }
}

LRESULT StatusMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, StatusState* s)
{
    // Messages in this range never reach DefWindowProc; those without a case of their own return
    // 0. SB_SETBKCOLOR lies outside the range and so is handled further down.
    if (msg >= SB_SETTEXTA && msg <= SB_GETICON)
        return OnStatusMessage(hwnd, *s, msg, wParam, lParam);
    if (const auto r = controls::PaintAndFontMessage(hwnd, msg, wParam, lParam, s->font, Paint))
        return *r;
    switch (msg) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs != nullptr && cs->lpszName != nullptr)
            s->parts[0].text = cs->lpszName;
        FitToParent(hwnd);
        return 0;
    }
    case SB_SETBKCOLOR: {
        const COLORREF old = s->background;
        s->background = static_cast<COLORREF>(lParam);
        Redraw(hwnd);
        return static_cast<LRESULT>(old);
    }
    case WM_SETTEXT:
        // The window text is the text of part 0, so it is stored there and not by DefWindowProc,
        // and the two reading messages below must answer from the same place. Passing 0 also
        // resets the part's drawing type.
        return SetText(hwnd, *s, 0, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(s->parts[0].text.size());
    case WM_GETTEXT:
        return static_cast<LRESULT>(win::CopyTextTruncated(s->parts[0].text, reinterpret_cast<char*>(lParam), wParam));
    case WM_SIZE:
        FitToParent(hwnd);
        Redraw(hwnd);
        return 0;
    case WM_NCHITTEST: {
        POINT pt = MAKEPOINT(lParam);
        // Hit-test coordinates arrive in screen space, while GripRect works in client space.
        ScreenToClient(hwnd, &pt);
        const RECT grip = GripRect(hwnd);
        if (GripShown(hwnd) && PtInRect(&grip, pt))
            return HTBOTTOMRIGHT;
        return HTCLIENT;
    }
    case WM_NCLBUTTONDOWN:
        // The grip sizes the top-level window, as its own corner would.
        if (wParam == HTBOTTOMRIGHT) {
            const HWND root = GetAncestor(hwnd, GA_ROOT);
            // Without the second test, a bar that is itself the top-level window would send the
            // message to itself without end.
            if (root != nullptr && root != hwnd)
                return SendMessage(root, WM_NCLBUTTONDOWN, wParam, lParam);
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterStatusBarClass()
{
    static std::once_flag once;
    // The redraw flags repaint the whole bar on a resize, since the last part and the grip move
    // with its right edge.
    controls::RegisterControlClassOnce(once, STATUSCLASSNAME, controls::StatefulWndProc<StatusState, StatusMessage>,
        CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace win

HWND CreateStatusWindow(LONG style, LPCSTR lpszText, HWND hwndParent, UINT wID)
{
    // The size can be zero because WM_CREATE fits the bar to its parent. For a child window the
    // menu argument carries the control's identifier, and the text becomes part 0. The style is
    // passed on unchanged, so WS_CHILD has to come from the caller.
    return CreateWindowEx(0, STATUSCLASSNAME, lpszText, static_cast<DWORD>(style), 0, 0, 0, 0, hwndParent,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(wID)), nullptr, nullptr);
}
