// The layer's message box: a modal dialog laid out from its text, with icons drawn for this program.
#include "win/dialogimpl.h"

#include "win/sysparams.h"

#include <algorithm>
#include <vector>

namespace win {
namespace {

// The layout constants are pixels, not dialog units: Layout passes them straight to window and
// drawing calls.
constexpr int kMargin = 11;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

// What the dialog procedure needs while the box is up. It lives on ShowLayerMessageBox's stack and
// points at the caller's request, so it is valid only until the modal loop returns.
struct Box {
    const MessageBoxRequest* request = nullptr;
    std::vector<int> buttons;
    UINT icon = 0; // MB_ICONHAND ... or 0
    RECT textRect {};
    RECT iconRect {};
};

// Adds the Alt-key letters. OK, Cancel and Help stay without one and take their plain names, which
// leaves C to Continue in the box that also has Cancel.
const char* ButtonLabel(int button)
{
    switch (button) {
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    case IDTRYAGAIN: return "&Try Again";
    case IDCONTINUE: return "&Continue";
    default: return MessageBoxButtonName(button);
    }
}

// Null until WM_INITDIALOG has stored the pointer, so handlers of messages that can come earlier
// must check it.
Box* BoxOf(HWND hwnd) { return reinterpret_cast<Box*>(GetWindowLongPtr(hwnd, DWLP_USER)); }

void DrawBoxIcon(HDC dc, UINT icon, const RECT& r)
{
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    COLORREF fill = RGB(0, 80, 200);
    const char* glyph = "i";
    switch (icon) {
    case MB_ICONHAND: fill = RGB(200, 30, 30); glyph = "x"; break;
    case MB_ICONQUESTION: fill = RGB(40, 90, 200); glyph = "?"; break;
    case MB_ICONEXCLAMATION: fill = RGB(240, 200, 20); glyph = "!"; break;
    default: break;
    }
    const HBRUSH brush = CreateSolidBrush(fill);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    if (icon == MB_ICONEXCLAMATION) {
        const POINT triangle[3] = { { (r.left + r.right) / 2, r.top }, { r.right - 1, r.bottom - 1 },
            { r.left, r.bottom - 1 } };
        Polygon(dc, triangle, 3);
    } else {
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
    }
    // The brush must be out of the DC before it is deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, icon == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255));
    RECT glyphRect = r;
    // A triangle is widest at its base, so the mark is centred lower: in an icon from 11 to 43 its
    // middle moves from 27 to 30.
    if (icon == MB_ICONEXCLAMATION)
        glyphRect.top += 6;
    DrawText(dc, glyph, 1, &glyphRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Measures the text first, then derives the button row, the client size and the window size from
// it. Runs from WM_INITDIALOG, once box.icon and box.buttons are set.
void Layout(HWND hwnd, Box& box)
{
    const HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0));
    HDC dc = GetDC(hwnd);
    const HGDIOBJ old = SelectObject(dc, font);
    // Wrapped to a width that fits the desktop.
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    const int textLeft = kMargin + (box.icon ? kIconSize + kMargin : 0);
    // On a screen 1920 wide, a box with an icon has textLeft 54, so lines wrap at 1200 - 54 - 11 =
    // 1135. The floor of 100 keeps the width positive on a tiny screen.
    const int maxText = std::max(100, screen * 5 / 8 - textLeft - kMargin);
    RECT text { 0, 0, maxText, 0 };
    // Font, wrapping, prefix and tab flags must match those in WM_PAINT, or the drawn text would
    // break differently and not fit the measured rectangle.
    DrawText(dc, box.request->text.c_str(), static_cast<int>(box.request->text.size()), &text,
        DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    const int textHeight = text.bottom - text.top;
    // Text lower than the icon is centred beside it: at a height of 13, top is 11 + (32 - 13) / 2
    // = 20. Taller text starts at the margin.
    const int top = kMargin + (box.icon && textHeight < kIconSize ? (kIconSize - textHeight) / 2 : 0);
    box.textRect = RECT { textLeft, top, textLeft + (text.right - text.left), top + textHeight };
    box.iconRect = RECT { kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize };

    const int count = static_cast<int>(box.buttons.size());
    // Three buttons take 3 * 75 + 2 * 6 = 237, so such a box is at least 259 wide however short
    // its text.
    const int row = count * kButtonWidth + (count - 1) * kButtonGap;
    const int contentBottom = std::max(box.textRect.bottom, box.icon ? box.iconRect.bottom : 0);
    const int width = std::max<int>(box.textRect.right + kMargin, row + 2 * kMargin);
    const int buttonsTop = contentBottom + kMargin;
    const int height = buttonsTop + kButtonHeight + kMargin;

    // MB_YESNO with MB_DEFBUTTON2 gives IDNO here. The same id selects the button style, the
    // DM_SETDEFID value and the focus below, which must agree.
    const int def = MessageBoxDefaultButton(box.request->type);
    int x = (width - row) / 2;
    HWND defButton = nullptr;
    for (const int id : box.buttons) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        // One group starts at the first button, so the arrow keys move among all of them.
        if (id == box.buttons.front())
            style |= WS_GROUP;
        // For a child window the menu argument is its id, which comes back in the low word of
        // WM_COMMAND's wParam.
        const HWND button = CreateWindowEx(0, "Button", ButtonLabel(id), style, x, buttonsTop, kButtonWidth,
            kButtonHeight, hwnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (id == def)
            defButton = button;
        x += kButtonWidth + kButtonGap;
    }
    SendMessage(hwnd, DM_SETDEFID, static_cast<WPARAM>(def), 0);

    RECT frame { 0, 0, width, height };
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)), FALSE,
        static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE)));
    const int cx = frame.right - frame.left;
    const int cy = frame.bottom - frame.top;
    const int cyScreen = GetSystemMetrics(SM_CYSCREEN);
    const bool topmost = (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    // A topmost box needs the z-order change, so SWP_NOZORDER is set only for the others, where
    // the null handle is then ignored. A box larger than the screen is held at 0, keeping its
    // caption reachable.
    SetWindowPos(hwnd, topmost ? HWND_TOPMOST : nullptr, std::max(0, (screen - cx) / 2),
        std::max(0, (cyScreen - cy) / 2), cx, cy, SWP_NOACTIVATE | (topmost ? 0 : SWP_NOZORDER));
    if (const auto state = FindDialogState(hwnd))
        state->savedFocus = defButton;
}

bool HasButton(const Box& box, int id) { return std::find(box.buttons.begin(), box.buttons.end(), id) != box.buttons.end(); }

INT_PTR CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        Box* box = reinterpret_cast<Box*>(lParam);
        SetWindowLongPtr(hwnd, DWLP_USER, lParam);
        Layout(hwnd, *box);
        return FALSE; // the default button has the focus once the box is active
    }
    case WM_COMMAND: {
        Box* box = BoxOf(hwnd);
        const int id = LOWORD(wParam);
        // Help is swallowed, so the box stays open.
        if (!box || id == IDHELP)
            return TRUE;
        if (id == IDCANCEL && !HasButton(*box, IDCANCEL)) {
            // Esc and the close box act only with a Cancel button, or on a box with OK alone.
            if (box->buttons.size() == 1 && box->buttons.front() == IDOK)
                EndDialog(hwnd, IDOK);
            return TRUE;
        }
        // The id becomes the caller's answer, so one that is not a button of this box is ignored.
        if (HasButton(*box, id))
            EndDialog(hwnd, id);
        return TRUE;
    }
    case WM_PAINT: {
        Box* box = BoxOf(hwnd);
        PAINTSTRUCT ps;
        // Runs even without a Box: BeginPaint validates the window, and without it WM_PAINT would
        // keep coming.
        const HDC dc = BeginPaint(hwnd, &ps);
        if (box) {
            if (box->icon)
                DrawBoxIcon(dc, box->icon, box->iconRect);
            const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0)));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            RECT r = box->textRect;
            DrawText(dc, box->request->text.c_str(), static_cast<int>(box->request->text.size()), &r,
                DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
            SelectObject(dc, old);
        }
        EndPaint(hwnd, &ps);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

struct DisabledWindows {
    std::vector<HWND> windows;
    static BOOL CALLBACK Collect(HWND hwnd, LPARAM lParam)
    {
        auto* self = reinterpret_cast<DisabledWindows*>(lParam);
        // Windows already disabled are left out, since enabling them afterwards would change a
        // state this box did not set.
        if (IsWindowEnabled(hwnd) && !(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD))
            self->windows.push_back(hwnd);
        return TRUE;
    }
};

} // namespace

int ShowLayerMessageBox(const MessageBoxRequest& request, const std::function<void(HWND box)>& firstIdle)
{
    Box box;
    box.request = &request;
    box.buttons = MessageBoxButtons(request.type);
    if (box.buttons.empty())
        return 0;
    const UINT icon = request.type & MB_ICONMASK;
    // An exact match on the masked bits: MB_USERICON or an unknown combination leaves icon at 0,
    // and Layout then reserves no room for one.
    if (icon == MB_ICONHAND || icon == MB_ICONQUESTION || icon == MB_ICONEXCLAMATION || icon == MB_ICONASTERISK)
        box.icon = icon;
    MessageBeep(icon);

    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_NOIDLEMSG;
    if (request.type & MB_SETFOREGROUND)
        d.style |= DS_SETFOREGROUND;
    if (request.type & (MB_TOPMOST | MB_SYSTEMMODAL))
        d.exStyle |= WS_EX_TOPMOST;
    d.caption = request.caption;
    d.pointSize = 8;
    d.face = "MS Shell Dlg";
    // A provisional size; Layout replaces it during WM_INITDIALOG.
    d.cx = 100;
    d.cy = 40;

    // A handle to a destroyed window counts as no owner, so the task-modal branch below can still
    // apply.
    HWND owner = request.owner && IsWindow(request.owner) ? request.owner : nullptr;
    // A task-modal box without an owner disables every top-level window of the thread while it shows.
    DisabledWindows disabled;
    if (!owner && (request.type & MB_TASKMODAL)) {
        EnumThreadWindows(GetCurrentThreadId(), DisabledWindows::Collect, reinterpret_cast<LPARAM>(&disabled));
        for (const HWND w : disabled.windows)
            EnableWindow(w, FALSE);
    }
    const INT_PTR result = RunDialogModal(nullptr, d, owner, BoxProc, reinterpret_cast<LPARAM>(&box), "messagebox",
        firstIdle);
    for (const HWND w : disabled.windows) {
        // The modal loop dispatches messages, so a collected window may have been destroyed
        // meanwhile.
        if (IsWindow(w))
            EnableWindow(w, TRUE);
    }
    return result <= 0 ? 0 : static_cast<int>(result); // 0: the box could not be shown
}

} // namespace win
