// The "Static" class: text, icon and bitmap labels, frames, rectangles and etched lines.
#include "win/classicpainter.h"
#include "win/syscontrols/controlcommon.h"
#include "win/image.h"
#include "win/windowimpl.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace win {
namespace {

using controls::StyleOf;

// Draws a label whose style decides what it shows: text, an icon or bitmap, a filled or framed
// rectangle, or an etched line. StaticMessage receives the window's messages together with its
// StaticState, and Paint picks PaintShape, PaintImage or PaintText by the style's type bits, or
// leaves the drawing to the parent for SS_OWNERDRAW. The image handle is shared: SetImage replaces
// it, whether it was loaded from the window text or sent in a message, and PaintImage reads it.
// The text is not kept here but fetched from the window when it is needed.
struct StaticState {
    HFONT font = nullptr;
    HANDLE image = nullptr; // the icon of SS_ICON or the bitmap of SS_BITMAP
};

StaticState* State(HWND hwnd) { return controls::StateOf<StaticState>(hwnd); }

// The type is one number held in the masked bits, not a set of flags, so it must be compared as a
// whole and never tested bit by bit.
UINT TypeOf(DWORD style) { return style & SS_TYPEMASK; }
bool IsImageType(UINT type) { return type == SS_ICON || type == SS_BITMAP; }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

std::string TextOf(HWND hwnd)
{
    // One extra character makes room for the terminator GetWindowText writes. Its return value
    // leaves the terminator out, so "OK" uses a buffer of 3 and is then cut back to 2.
    std::string text(static_cast<size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A template's icon or bitmap static names its image by resource ordinal ("#<n>") or name in its text.
HANDLE LoadImageFromText(HWND hwnd, UINT type)
{
    const std::string text = TextOf(hwnd);
    if (text.empty())
        return nullptr;
    const HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtr(hwnd, GWLP_HINSTANCE));
    LPCSTR name = text.c_str();
    // "#101" becomes the integer resource 101; other text is passed on as a resource name. The
    // name points into the local string, which therefore has to outlive the load call.
    if (text[0] == '#')
        name = MAKEINTRESOURCE(static_cast<WORD>(std::strtoul(text.c_str() + 1, nullptr, 10)));
    if (type == SS_ICON)
        return LoadIcon(inst, name);
    return LoadBitmap(inst, name);
}

SIZE ImageSize(UINT type, HANDLE image)
{
    SIZE size {0, 0};
    if (image == nullptr)
        return size;
    if (type == SS_BITMAP) {
        BITMAP bm {};
        // If GetObject fails, the size stays 0 by 0, and SetImage then leaves the control's size
        // alone.
        if (GetObject(image, sizeof bm, &bm) != 0)
            size = {bm.bmWidth, bm.bmHeight};
        return size;
    }
    // An icon is taken to have the system icon size, whatever its own dimensions; PaintImage
    // stretches it to the same size, so layout and drawing agree.
    return SIZE {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
}

// Stores the new handle and returns the one it replaced without destroying it, so that a sender of
// STM_SETIMAGE or STM_SETICON gets its earlier image back. A null image clears the control and
// keeps its size.
HANDLE SetImage(HWND hwnd, HANDLE image)
{
    StaticState* s = State(hwnd);
    HANDLE old = s->image;
    s->image = image;
    const DWORD style = StyleOf(hwnd);
    // Without SS_CENTERIMAGE or SS_REALSIZECONTROL the control takes the image's size.
    if (image != nullptr && !(style & (SS_CENTERIMAGE | SS_REALSIZECONTROL))) {
        const SIZE size = ImageSize(TypeOf(style), image);
        if (size.cx > 0 && size.cy > 0)
            SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Redraw(hwnd);
    return old;
}

void PaintImage(HWND hwnd, HDC dc, const RECT& rc, UINT type)
{
    const HANDLE image = State(hwnd)->image;
    if (image == nullptr)
        return;
    const SIZE size = ImageSize(type, image);
    int x = rc.left;
    int y = rc.top;
    // Half the spare room goes on each side: a 32 by 32 icon in a 100 by 40 area moves by 34 and
    // 4. An image larger than the area gives negative offsets and is cropped evenly at both ends.
    if (StyleOf(hwnd) & SS_CENTERIMAGE) {
        x += (rc.right - rc.left - size.cx) / 2;
        y += (rc.bottom - rc.top - size.cy) / 2;
    }
    if (type == SS_ICON) {
        DrawIconEx(dc, x, y, static_cast<HICON>(image), size.cx, size.cy, 0, nullptr, DI_NORMAL);
        return;
    }
    HDC mem = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(mem, image);
    BitBlt(dc, x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before the DC is deleted, because a bitmap can be
    // selected into only one DC at a time and later paints select it again.
    SelectObject(mem, old);
    DeleteDC(mem);
}

void PaintText(HWND hwnd, HDC dc, const RECT& rc, DWORD style)
{
    const UINT type = TypeOf(style);
    UINT fmt = DT_EXPANDTABS;
    if (type == SS_CENTER)
        fmt |= DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT)
        fmt |= DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_LEFT)
        fmt |= DT_WORDBREAK;
    else
        fmt |= DT_SINGLELINE; // SS_SIMPLE, SS_LEFTNOWORDWRAP
    if (style & SS_NOPREFIX)
        fmt |= DT_NOPREFIX;
    // DrawText centres vertically only in single-line mode, so word wrapping has to be given up
    // here.
    if (style & SS_CENTERIMAGE)
        fmt = (fmt & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
    if ((style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS)
        fmt |= DT_END_ELLIPSIS;
    else if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS)
        fmt |= DT_PATH_ELLIPSIS;
    else if ((style & SS_ELLIPSISMASK) == SS_WORDELLIPSIS)
        fmt |= DT_WORD_ELLIPSIS;
    const std::string text = TextOf(hwnd);
    SetBkMode(dc, TRANSPARENT);
    // This comes after Paint has called ControlColor, so the grey replaces a text colour set on
    // the DC during that call.
    if (!IsWindowEnabled(hwnd))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    RECT r = rc;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, fmt);
}

void PaintShape(HDC dc, RECT rc, UINT type)
{
    // The order matches the black, grey, white order of both style groups, so subtracting the
    // first style of a group gives the index: SS_GRAYFRAME minus SS_BLACKFRAME is 1, which picks
    // COLOR_BTNSHADOW.
    const int colors[] = {COLOR_3DDKSHADOW, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
    if (type >= SS_BLACKRECT && type <= SS_WHITERECT) {
        FillRect(dc, &rc, GetSysColorBrush(colors[type - SS_BLACKRECT]));
        return;
    }
    if (type >= SS_BLACKFRAME && type <= SS_WHITEFRAME) {
        FrameRect(dc, &rc, GetSysColorBrush(colors[type - SS_BLACKFRAME]));
        return;
    }
    if (type == SS_ETCHEDHORZ)
        classic::DrawEdge(dc, rc, EDGE_ETCHED, BF_TOP);
    else if (type == SS_ETCHEDVERT)
        classic::DrawEdge(dc, rc, EDGE_ETCHED, BF_LEFT);
    else if (type == SS_ETCHEDFRAME)
        classic::DrawEdge(dc, rc, EDGE_ETCHED, BF_RECT);
}

void Paint(HWND hwnd, HDC dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const DWORD style = StyleOf(hwnd);
    const UINT type = TypeOf(style);
    // The parent draws the whole control: no background, font or sunken edge is applied before it
    // is asked. SendMessage returns only when the parent is done, so the structure can live on the
    // stack.
    if (type == SS_OWNERDRAW) {
        DRAWITEMSTRUCT dis {};
        dis.CtlType = ODT_STATIC;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = rc;
        SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    const HGDIOBJ oldFont = SelectObject(dc, controls::FontOr(State(hwnd)->font));
    const HBRUSH brush = controls::ControlColor(hwnd, dc, WM_CTLCOLORSTATIC);
    const bool shape = (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || type >= SS_ETCHEDHORZ;
    // Solid rectangles cover the area themselves, and frames leave their inside unfilled. Text,
    // images and etched lines need the background first.
    if (!shape || type >= SS_ETCHEDHORZ)
        FillRect(dc, &rc, brush);
    if (style & SS_SUNKEN) {
        RECT edge = rc;
        classic::DrawEdge(dc, edge, BDR_SUNKENOUTER, BF_RECT);
        // Moves the content one pixel inwards so that it does not paint over the edge just drawn.
        InflateRect(&rc, -1, -1);
    }
    if (shape)
        PaintShape(dc, rc, type);
    else if (IsImageType(type))
        PaintImage(hwnd, dc, rc, type);
    else
        PaintText(hwnd, dc, rc, style);
    SelectObject(dc, oldFont);
}

LRESULT StaticMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, StaticState* s)
{
    const UINT type = TypeOf(StyleOf(hwnd));
    // Painting and font messages are tried first; a message answered there never reaches the
    // switch below.
    if (const auto r = controls::PaintAndFontMessage(hwnd, msg, wParam, lParam, s->font, Paint))
        return *r;
    switch (msg) {
    case WM_CREATE:
        if (IsImageType(type))
            SetImage(hwnd, LoadImageFromText(hwnd, type));
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Clicks pass through a label to what lies beneath unless it asked to hear them.
        return (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (StyleOf(hwnd) & SS_NOTIFY)
            controls::NotifyParent(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (StyleOf(hwnd) & SS_NOTIFY)
            controls::NotifyParent(hwnd, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        if (StyleOf(hwnd) & SS_NOTIFY)
            controls::NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
        Redraw(hwnd);
        return 0;
    case WM_SETTEXT: {
        // The default handler must store the new text first, because LoadImageFromText reads it
        // back from the window.
        const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        if (IsImageType(type))
            SetImage(hwnd, LoadImageFromText(hwnd, type));
        Redraw(hwnd);
        return r;
    }
    case STM_SETICON:
        if (type != SS_ICON)
            return 0;
        return reinterpret_cast<LRESULT>(SetImage(hwnd, reinterpret_cast<HANDLE>(wParam)));
    case STM_GETICON:
        return type == SS_ICON ? reinterpret_cast<LRESULT>(s->image) : 0;
    case STM_SETIMAGE:
        // The image kind has to match the control's type: IMAGE_BITMAP sent to an SS_ICON control
        // returns 0 and changes nothing, as does a kind other than icon or bitmap.
        if ((wParam == IMAGE_ICON && type != SS_ICON) || (wParam == IMAGE_BITMAP && type != SS_BITMAP)
            || (wParam != IMAGE_ICON && wParam != IMAGE_BITMAP))
            return 0;
        return reinterpret_cast<LRESULT>(SetImage(hwnd, reinterpret_cast<HANDLE>(lParam)));
    case STM_GETIMAGE:
        if ((wParam == IMAGE_ICON && type == SS_ICON) || (wParam == IMAGE_BITMAP && type == SS_BITMAP))
            return reinterpret_cast<LRESULT>(s->image);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterStaticClass()
{
    static std::once_flag once;
    // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK, and so STN_DBLCLK, possible. The two redraw flags
    // repaint the whole control on a resize, which centred content needs.
    controls::RegisterControlClassOnce(once, "Static", controls::StatefulWndProc<StaticState, StaticMessage>,
        CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
}

} // namespace win
