// The "ToolbarWindow32" class: the window procedure, the buttons and their states, bitmaps, tool tips and
// notifications. Geometry is in ToolbarLayout.cpp, painting in ToolbarPaint.cpp, the mouse in ToolbarInput.cpp.
#include "win/syscontrols/toolbarimpl.h"
#include "win/crt.h"
#include "win/registry.h"
#include "win/resources.h"
#include "win/tooltips.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

namespace win::toolbar {

namespace {

// Runs the tool bar window: ToolbarProc creates the per-window State, keeps it until WM_NCDESTROY
// and sends the TB_ messages through handler families that read or edit the button vector. An edit
// that can move buttons ends in Changed, which lays out, refills the tool tip and repaints, while
// a purely visual one invalidates a rectangle. Clients address buttons either by position or by
// command id, and IndexOf turns an id into a position. The hot and pressed items are stored as
// positions too, so they go stale when the vector shifts. Notifications leave through SendNotify
// to the window NotifyWindow picks.
bool Valid(const State& s, WPARAM index) { return index < s.buttons.size(); }

} // namespace

// Linear search in which the first match wins. When several buttons share an id, as separators
// may, the later ones can be reached by position but not by id. An unknown id gives -1, which
// callers must test before indexing.
int IndexOf(const State& s, int id)
{
    for (size_t i = 0; i < s.buttons.size(); ++i)
        if (s.buttons[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// Separators, disabled buttons and hidden buttons all fail this test. TB_SETHOTITEM uses it to
// decide whether an index may become the hot item.
bool Clickable(const Button& b)
{
    return !(b.style & BTNS_SEP) && (b.state & TBSTATE_ENABLED) && !(b.state & TBSTATE_HIDDEN);
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// Accepts -1 or an index past the end and does nothing then, so a position that may mean "none"
// can be passed unchecked. The rectangle is the one the last layout stored.
void RedrawButton(HWND hwnd, const State& s, int index)
{
    if (index < 0 || index >= static_cast<int>(s.buttons.size()))
        return;
    InvalidateRect(hwnd, &s.buttons[static_cast<size_t>(index)].rect, TRUE);
}

namespace {

// ---- tool tips: one tool per button, its text asked of the parent with TTN_GETDISPINFO ----

void SyncTools(HWND hwnd, const State& s)
{
    // The handle may come from TB_SETTOOLTIPS and its window may have gone since, hence the
    // IsWindow test as well as the null test.
    if (s.tooltip == nullptr || !IsWindow(s.tooltip))
        return;
    // Deleting a tool shifts the rest down, so the loop asks for tool 0 each time instead of
    // counting upward. The count taken at the start bounds the loop even if a deletion has no
    // effect.
    for (int n = static_cast<int>(SendMessage(s.tooltip, TTM_GETTOOLCOUNT, 0, 0)); n > 0; --n) {
        TOOLINFO ti {};
        ti.cbSize = sizeof ti;
        if (!SendMessage(s.tooltip, TTM_ENUMTOOLS, 0, reinterpret_cast<LPARAM>(&ti)))
            break;
        SendMessage(s.tooltip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    }
    for (const Button& b : s.buttons) {
        // Separators and hidden buttons get no tool. A change of the hidden bit therefore has to
        // come back through here, which Changed sees to.
        if (b.style & BTNS_SEP || b.state & TBSTATE_HIDDEN)
            continue;
        TOOLINFO ti {};
        ti.cbSize = sizeof ti;
        ti.hwnd = hwnd;
        // The tool is identified by the command id, not the position, so the parent can tell from
        // the tip's question which command is meant. This is also why TB_SETCMDID has to refill
        // the tools.
        ti.uId = static_cast<UINT_PTR>(b.id);
        ti.rect = b.rect;
        // With the callback value the control holds no tip text itself. The tip asks the bar with
        // TTN_GETDISPINFO when it is about to show, and OnNotify hands the question on.
        ti.lpszText = LPSTR_TEXTCALLBACK;
        SendMessage(s.tooltip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

// The order matters: Layout runs first because SyncTools copies each button's rectangle into its
// tool. Called before the layout, it would register the old places.
void Changed(HWND hwnd)
{
    Layout(hwnd);
    SyncTools(hwnd, *StateOf(hwnd));
    Redraw(hwnd);
}

// ---- buttons ----

Button FromTbButton(const State& s, const TBBUTTON& tb)
{
    Button b;
    b.image = tb.iBitmap;
    b.id = tb.idCommand;
    b.state = tb.fsState;
    b.style = tb.fsStyle;
    b.data = tb.dwData;
    // iString is an index into the string pool, or (large) a pointer to the text.
    if (tb.iString >= 0 && static_cast<size_t>(tb.iString) < s.strings.size())
        b.text = s.strings[static_cast<size_t>(tb.iString)];
    else if (tb.iString > 0xFFFF)
        b.text = reinterpret_cast<const char*>(tb.iString);
    return b;
}

// Inserts count records before position at, keeping their order: X and Y inserted at 1 into A B
// give A X Y B. A position past the end appends. A null pointer or an excessive count returns
// FALSE before anything has changed.
BOOL InsertButtons(HWND hwnd, State& s, size_t at, const TBBUTTON* tb, size_t count)
{
    // A count no bar could show is a caller's mistake, not a reason to read that far.
    constexpr size_t kMaxButtons = 0x4000;
    // count is compared alone first, so the sum after it cannot wrap around and slip under the
    // limit.
    if (tb == nullptr || count > kMaxButtons || s.buttons.size() + count > kMaxButtons)
        return FALSE;
    at = std::min(at, s.buttons.size());
    const auto* bytes = reinterpret_cast<const BYTE*>(tb);
    for (size_t i = 0; i < count; ++i) {
        // Records of the size TB_BUTTONSTRUCTSIZE gave; a shorter one leaves the rest zero.
        TBBUTTON one {};
        // The source advances by the caller's record size, not by sizeof(TBBUTTON), because the
        // array was laid out with the caller's stride. The copy length is capped at the local
        // record.
        std::memcpy(&one, bytes + i * s.structSize, std::min<size_t>(s.structSize, sizeof one));
        s.buttons.insert(s.buttons.begin() + static_cast<std::ptrdiff_t>(at + i), FromTbButton(s, one));
    }
    s.hot = -1;
    Changed(hwnd);
    return TRUE;
}

// Removes the button at a position, not by id. An index past the end returns FALSE without a
// notification.
BOOL DeleteButton(HWND hwnd, State& s, WPARAM index)
{
    if (!Valid(s, index))
        return FALSE;
    // The notification goes out before the erase, so the parent can still query the button while
    // handling it, for instance to release what its data refers to.
    NMTOOLBAR nm {};
    nm.iItem = s.buttons[index].id;
    SendNotify(hwnd, TBN_DELETINGBUTTON, &nm.hdr);
    s.buttons.erase(s.buttons.begin() + static_cast<std::ptrdiff_t>(index));
    // Both fields hold positions. After the erase the same number would name the following button,
    // or none, so they are reset instead of adjusted.
    s.hot = -1;
    s.pressed = -1;
    Changed(hwnd);
    return TRUE;
}

// TB_SAVERESTORE's value: the 32-bit button count, then per button its command id and image (32-bit each), state,
// style and two zero bytes.
constexpr size_t kSavedButtonSize = 12;

// Writes position, id, image, state and style, but neither text nor data, which RestoreButtons
// takes from the bar's current buttons. The key is created if it does not exist yet.
BOOL SaveButtons(const State& s, const TBSAVEPARAMS* params)
{
    if (params == nullptr || params->hkr == nullptr || params->pszSubKey == nullptr)
        return FALSE;
    // Three buttons make 4 + 3 * 12 = 40 bytes. The vector starts zeroed, which supplies the two
    // padding bytes of each record without writing them.
    std::vector<BYTE> data(4 + s.buttons.size() * kSavedButtonSize);
    const auto count = static_cast<DWORD>(s.buttons.size());
    std::memcpy(data.data(), &count, 4);
    BYTE* p = data.data() + 4;
    for (const Button& b : s.buttons) {
        std::memcpy(p, &b.id, 4);
        std::memcpy(p + 4, &b.image, 4);
        p[8] = b.state;
        p[9] = b.style;
        p += kSavedButtonSize;
    }
    HKEY key = nullptr;
    if (RegCreateKeyEx(params->hkr, params->pszSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
            nullptr) != ERROR_SUCCESS)
        return FALSE;
    const LONG result = RegSetValueEx(key, params->pszValueName, 0, REG_BINARY, data.data(),
        static_cast<DWORD>(data.size()));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// The saved buttons replace the bar's: a button the bar still has keeps its text, data and width; one it lost
// comes back without a text. A value of the wrong type or size restores nothing.
BOOL RestoreButtons(HWND hwnd, State& s, const TBSAVEPARAMS* params)
{
    if (params == nullptr || params->hkr == nullptr || params->pszSubKey == nullptr)
        return FALSE;
    HKEY key = nullptr;
    if (RegOpenKeyEx(params->hkr, params->pszSubKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = 0, size = 0;
    std::vector<BYTE> data;
    // The first query fetches just type and size, so the buffer can be sized before the second one
    // reads the data. For a wrong type or fewer than 4 bytes the buffer stays empty, and the test
    // after closing the key rejects it.
    LONG result = RegQueryValueEx(key, params->pszValueName, nullptr, &type, nullptr, &size);
    if (result == ERROR_SUCCESS && type == REG_BINARY && size >= 4) {
        data.resize(size);
        result = RegQueryValueEx(key, params->pszValueName, nullptr, &type, data.data(), &size);
    }
    RegCloseKey(key);
    // size is compared again because the value may have been rewritten with a shorter one between
    // the two queries. A longer one makes the second query itself fail.
    if (result != ERROR_SUCCESS || type != REG_BINARY || data.size() < 4 || size != data.size())
        return FALSE;
    DWORD count = 0;
    std::memcpy(&count, data.data(), 4);
    // The stored count must agree exactly with the length: a count of 3 is accepted with 40 bytes
    // and refused with 39 or 41. Nothing in the bar has been touched up to here, so a refusal
    // leaves the buttons as they were.
    if (count > 0x4000 || data.size() != 4 + static_cast<size_t>(count) * kSavedButtonSize)
        return FALSE;
    // The old buttons are kept aside as the source of text, data and width. The clear that follows
    // is needed because a moved-from vector has no guaranteed content.
    std::vector<Button> old = std::move(s.buttons);
    // Marks old buttons already matched, so that two saved records with the same id take over two
    // different old buttons, in order, instead of both copying the first.
    std::vector<bool> taken(old.size(), false);
    s.buttons.clear();
    const BYTE* p = data.data() + 4;
    for (DWORD i = 0; i < count; ++i, p += kSavedButtonSize) {
        Button b;
        std::memcpy(&b.id, p, 4);
        std::memcpy(&b.image, p + 4, 4);
        b.state = p[8];
        b.style = p[9];
        // Separators are not matched, since their ids need not tell them apart. They come back
        // from the saved record alone.
        if (!(b.style & BTNS_SEP)) {
            for (size_t j = 0; j < old.size(); ++j) {
                if (!taken[j] && old[j].id == b.id && !(old[j].style & BTNS_SEP)) {
                    taken[j] = true;
                    b.text = old[j].text;
                    b.data = old[j].data;
                    b.cx = old[j].cx;
                    break;
                }
            }
        }
        s.buttons.push_back(std::move(b));
    }
    s.hot = -1;
    s.pressed = -1;
    Changed(hwnd);
    return TRUE;
}

} // namespace

// The text is lent, not copied: iString points into the button's own string. The pointer holds
// until that text changes or the button is moved or removed, so a caller has to copy it before
// editing the bar. An empty text gives -1, which FromTbButton reads back as no text.
void ToTbButton(const Button& b, TBBUTTON& tb)
{
    tb = TBBUTTON {};
    tb.iBitmap = b.image;
    tb.idCommand = b.id;
    tb.fsState = b.state;
    tb.fsStyle = b.style;
    tb.dwData = b.data;
    tb.iString = b.text.empty() ? -1 : reinterpret_cast<INT_PTR>(b.text.c_str());
}

namespace {

// Sets or clears one state bit of the button with this id. An unknown id is FALSE, while a bit
// that already has the wanted value is TRUE without any repaint.
BOOL SetStateBit(HWND hwnd, State& s, int id, BYTE bit, bool on)
{
    const int i = IndexOf(s, id);
    if (i < 0)
        return FALSE;
    Button& b = s.buttons[static_cast<size_t>(i)];
    const BYTE state = on ? static_cast<BYTE>(b.state | bit) : static_cast<BYTE>(b.state & ~bit);
    if (state == b.state)
        return TRUE;
    b.state = state;
    // Hiding a button or ending a row at it moves its neighbours, so these two bits need a full
    // layout. The others alter just the look of this one button.
    if (bit == TBSTATE_HIDDEN || bit == TBSTATE_WRAP)
        Changed(hwnd);
    else
        RedrawButton(hwnd, s, i);
    // A disabled button cannot stay hot, in line with Clickable. Clearing the index after the
    // invalidation is early enough, because InvalidateRect merely marks the area and painting
    // comes later.
    if (bit == TBSTATE_ENABLED && !on && s.hot == i)
        s.hot = -1;
    return TRUE;
}

} // namespace

// Checks one button and unchecks the rest of its group, a group being an unbroken run of
// check-group buttons. With such buttons at 2, 3 and 4 and index 3, the walk goes back to 2 and
// then forward to 4, leaving 3 checked. The caller must pass the index of a check-group button.
void CheckInGroup(HWND hwnd, State& s, int index)
{
    auto inGroup = [&](int i) {
        return i >= 0 && i < static_cast<int>(s.buttons.size())
            && (s.buttons[static_cast<size_t>(i)].style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP;
    };
    int first = index;
    while (inGroup(first - 1))
        --first;
    for (int i = first; inGroup(i); ++i) {
        Button& b = s.buttons[static_cast<size_t>(i)];
        const BYTE state = i == index ? static_cast<BYTE>(b.state | TBSTATE_CHECKED)
                                      : static_cast<BYTE>(b.state & ~TBSTATE_CHECKED);
        // Buttons whose state stays the same are not invalidated, so choosing the already checked
        // one causes no flicker.
        if (state != b.state) {
            b.state = state;
            RedrawButton(hwnd, s, i);
        }
    }
}

namespace {

// Fills in the fields the mask asks for and returns the button's position, or -1 if the structure
// is too small or no button matches. TBIF_BYINDEX makes wParam a position; otherwise it is a
// command id.
LRESULT GetButtonInfo(const State& s, WPARAM wParam, TBBUTTONINFO* info)
{
    if (info == nullptr || info->cbSize < sizeof(TBBUTTONINFO))
        return -1;
    const int i = (info->dwMask & TBIF_BYINDEX) ? (Valid(s, wParam) ? static_cast<int>(wParam) : -1)
                                                 : IndexOf(s, static_cast<int>(wParam));
    if (i < 0)
        return -1;
    const Button& b = s.buttons[static_cast<size_t>(i)];
    if (info->dwMask & TBIF_COMMAND)
        info->idCommand = b.id;
    if (info->dwMask & TBIF_IMAGE)
        info->iImage = b.image;
    if (info->dwMask & TBIF_STATE)
        info->fsState = b.state;
    if (info->dwMask & TBIF_STYLE)
        info->fsStyle = b.style;
    if (info->dwMask & TBIF_LPARAM)
        info->lParam = b.data;
    // Reports the laid-out width from the rectangle, not the cx that SetButtonInfo stores, so the
    // number read back can differ from the one requested.
    if (info->dwMask & TBIF_SIZE)
        info->cx = static_cast<WORD>(b.rect.right - b.rect.left);
    if ((info->dwMask & TBIF_TEXT) && info->pszText != nullptr && info->cchText > 0) {
        win::CopyTextTruncated(b.text, info->pszText, info->cchText);
    }
    return i;
}

// Writes the masked fields and finds its button in the same way as GetButtonInfo. The position is
// resolved once at the start, so a new id set here does not divert the remaining fields to another
// button.
BOOL SetButtonInfo(HWND hwnd, State& s, WPARAM wParam, const TBBUTTONINFO* info)
{
    if (info == nullptr || info->cbSize < sizeof(TBBUTTONINFO))
        return FALSE;
    const int i = (info->dwMask & TBIF_BYINDEX) ? (Valid(s, wParam) ? static_cast<int>(wParam) : -1)
                                                 : IndexOf(s, static_cast<int>(wParam));
    if (i < 0)
        return FALSE;
    Button& b = s.buttons[static_cast<size_t>(i)];
    if (info->dwMask & TBIF_COMMAND)
        b.id = info->idCommand;
    if (info->dwMask & TBIF_IMAGE)
        b.image = info->iImage;
    if (info->dwMask & TBIF_STATE)
        b.state = info->fsState;
    if (info->dwMask & TBIF_STYLE)
        b.style = info->fsStyle;
    if (info->dwMask & TBIF_LPARAM)
        b.data = info->lParam;
    if (info->dwMask & TBIF_SIZE)
        b.cx = info->cx;
    // The callback marker is not a real string pointer and must not be read as one. Like null, it
    // leaves the button with an empty text.
    if (info->dwMask & TBIF_TEXT)
        b.text = info->pszText != nullptr && info->pszText != LPSTR_TEXTCALLBACK ? info->pszText : "";
    Changed(hwnd);
    return TRUE;
}

// TB_ADDBITMAP: the bitmap's images join the control's own list; the index of the first one, or -1.
LRESULT AddBitmap(State& s, int count, const TBADDBITMAP* add)
{
    // Requests for the common controls' built-in bitmaps are refused with -1 before nID is
    // interpreted.
    if (add == nullptr || count <= 0 || add->hInst == HINST_COMMCTRL)
        return -1;
    // Without a module, nID is itself a bitmap handle that still belongs to the caller. With one,
    // it is a resource id, and the bitmap loaded here has to be deleted again below.
    HBITMAP bitmap = add->hInst == nullptr
        ? reinterpret_cast<HBITMAP>(add->nID)
        : LoadBitmap(add->hInst, MAKEINTRESOURCE(static_cast<UINT>(add->nID)));
    if (bitmap == nullptr)
        return -1;
    // The list is created on the first bitmap with the image size in force at that moment, and a
    // later TB_SETBITMAPSIZE does not rebuild it. The size therefore has to be set before the
    // first TB_ADDBITMAP.
    if (s.ownImages == nullptr)
        s.ownImages = ImageList_Create(s.bitmapSize.cx, s.bitmapSize.cy, ILC_COLOR24 | ILC_MASK, count, 4);
    // Taken before adding, the count is the index of the first new image: a list already holding 5
    // images returns 5.
    const int first = ImageList_GetImageCount(s.ownImages);
    // Button-face grey is the bitmaps' transparent colour, as the framework's tool-bar bitmaps are drawn.
    const int added = ImageList_AddMasked(s.ownImages, bitmap, RGB(192, 192, 192));
    if (add->hInst != nullptr)
        DeleteObject(bitmap);
    return added < 0 ? -1 : first;
}

// Puts a caller's list into the given slot and returns the previous one. Neither is destroyed
// here: lists set by message stay with the caller, unlike ownImages, which the window frees at its
// end.
HIMAGELIST SwapList(HWND hwnd, HIMAGELIST& slot, LPARAM lParam)
{
    HIMAGELIST old = slot;
    slot = reinterpret_cast<HIMAGELIST>(lParam);
    Redraw(hwnd);
    return old;
}

// Runs once, from WM_CREATE, so adding TBSTYLE_TOOLTIPS later does not create a tip. The bar is
// passed as owner of the popup, which lets WM_DESTROY recognise the tip by GetParent.
void CreateToolTip(HWND hwnd, State& s)
{
    if (!(controls::StyleOf(hwnd) & TBSTYLE_TOOLTIPS))
        return;
    s.tooltip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
}

LRESULT OnNotify(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    // The tips' text questions go on to the bar's parent, which knows the commands.
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr != nullptr && hdr->code == TTN_GETDISPINFO)
        return SendMessage(NotifyWindow(hwnd), WM_NOTIFY, wParam, lParam);
    return 0;
}

// Last handler in the chain, for messages that address one button's state by command id. An
// unknown id leaves i at -1 and state at 0, so the queries answer 0, TB_GETSTATE answers -1 and
// the setters return FALSE.
LRESULT OnButtonMessage(HWND hwnd, State& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const int id = static_cast<int>(wParam);
    const bool on = LOWORD(lParam) != 0;
    const int i = IndexOf(s, id);
    const BYTE state = i >= 0 ? s.buttons[static_cast<size_t>(i)].state : 0;
    switch (msg) {
    case TB_ENABLEBUTTON: return SetStateBit(hwnd, s, id, TBSTATE_ENABLED, on);
    case TB_CHECKBUTTON: return SetStateBit(hwnd, s, id, TBSTATE_CHECKED, on);
    case TB_PRESSBUTTON: return SetStateBit(hwnd, s, id, TBSTATE_PRESSED, on);
    case TB_HIDEBUTTON: return SetStateBit(hwnd, s, id, TBSTATE_HIDDEN, on);
    case TB_INDETERMINATE: return SetStateBit(hwnd, s, id, TBSTATE_INDETERMINATE, on);
    case TB_MARKBUTTON: return SetStateBit(hwnd, s, id, TBSTATE_MARKED, on);
    case TB_ISBUTTONENABLED: return i >= 0 && (state & TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED: return i >= 0 && (state & TBSTATE_CHECKED);
    case TB_ISBUTTONPRESSED: return i >= 0 && (state & TBSTATE_PRESSED);
    case TB_ISBUTTONHIDDEN: return i >= 0 && (state & TBSTATE_HIDDEN);
    case TB_ISBUTTONINDETERMINATE: return i >= 0 && (state & TBSTATE_INDETERMINATE);
    case TB_ISBUTTONHIGHLIGHTED: return i >= 0 && (state & TBSTATE_MARKED);
    case TB_GETSTATE: return i >= 0 ? state : -1;
    case TB_SETSTATE: {
        if (i < 0)
            return FALSE;
        Button& b = s.buttons[static_cast<size_t>(i)];
        // The exclusive or leaves just the bits that differ. Going from 0x04 to 0x0C leaves 0x08,
        // the hidden bit, so a layout is needed; going from 0x04 to 0x05 leaves 0x01 and a repaint
        // is enough.
        const bool relayout = ((b.state ^ LOWORD(lParam)) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) != 0;
        b.state = static_cast<BYTE>(LOWORD(lParam));
        if (relayout)
            Changed(hwnd);
        else
            RedrawButton(hwnd, s, i);
        return TRUE;
    }
    default: return 0;
    }
}

// The buttons themselves: adding, removing, reading and changing them, their texts and images.
std::optional<LRESULT> OnButtonListMessage(HWND hwnd, State& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case TB_BUTTONSTRUCTSIZE:
        // Only sizes the layer can read safely: at least up to fsStyle, at most a whole record.
        if (wParam >= offsetof(TBBUTTON, bReserved) && wParam <= sizeof(TBBUTTON))
            s.structSize = static_cast<UINT>(wParam);
        return 0;
    case TB_ADDBUTTONS:
        return InsertButtons(hwnd, s, s.buttons.size(), reinterpret_cast<const TBBUTTON*>(lParam), wParam);
    case TB_INSERTBUTTON: {
        const auto at = static_cast<int>(wParam);
        return InsertButtons(hwnd, s, at < 0 ? s.buttons.size() : static_cast<size_t>(at),
                             reinterpret_cast<const TBBUTTON*>(lParam), 1);
    }
    case TB_DELETEBUTTON: return DeleteButton(hwnd, s, wParam);
    case TB_MOVEBUTTON: {
        if (!Valid(s, wParam) || !Valid(s, static_cast<WPARAM>(lParam)))
            return FALSE;
        // Copied first, because the erase destroys the original. The target is the position after
        // the removal: moving 0 to 2 in A B C D gives B C D, then B C A D. The largest valid
        // target equals the shortened size, so the insert then appends.
        const Button moved = s.buttons[wParam];
        s.buttons.erase(s.buttons.begin() + static_cast<std::ptrdiff_t>(wParam));
        s.buttons.insert(s.buttons.begin() + lParam, moved);
        s.hot = -1;
        s.pressed = -1;
        Changed(hwnd);
        return TRUE;
    }
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(s.buttons.size());
    case TB_CUSTOMIZE:
        Customize(hwnd);
        return 0;
    case TB_SAVERESTORE: {
        const auto* params = reinterpret_cast<const TBSAVEPARAMS*>(lParam);
        return wParam ? SaveButtons(s, params) : RestoreButtons(hwnd, s, params);
    }
    case TB_GETBUTTON: {
        auto* tb = reinterpret_cast<TBBUTTON*>(lParam);
        if (!Valid(s, wParam) || tb == nullptr)
            return FALSE;
        ToTbButton(s.buttons[wParam], *tb);
        return TRUE;
    }
    case TB_COMMANDTOINDEX: return IndexOf(s, static_cast<int>(wParam));
    case TB_GETBUTTONINFO: return GetButtonInfo(s, wParam, reinterpret_cast<TBBUTTONINFO*>(lParam));
    case TB_SETBUTTONINFO: return SetButtonInfo(hwnd, s, wParam, reinterpret_cast<const TBBUTTONINFO*>(lParam));
    case TB_GETBUTTONTEXT: {
        const int i = IndexOf(s, static_cast<int>(wParam));
        if (i < 0)
            return -1;
        // The message carries no buffer size, so the caller must provide room for the text and its
        // NUL. Passing 0 for the buffer returns the length alone, for sizing it.
        const std::string& text = s.buttons[static_cast<size_t>(i)].text;
        if (auto* out = reinterpret_cast<char*>(lParam))
            std::memcpy(out, text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case TB_ADDSTRING: {
        if (wParam != 0 || lParam == 0)
            return -1; // string resources of a module are not kept here
        // The result is the pool index for TBBUTTON's iString. With 2 strings in the pool, a list
        // of two more returns 2 and they become numbers 2 and 3.
        const auto first = static_cast<LRESULT>(s.strings.size());
        // A list of NUL-terminated strings ending with an empty one.
        for (const char* p = reinterpret_cast<const char*>(lParam); *p != '\0'; p += std::strlen(p) + 1)
            s.strings.emplace_back(p);
        return first;
    }
    case TB_SETCMDID: {
        if (!Valid(s, wParam))
            return FALSE;
        s.buttons[wParam].id = static_cast<int>(lParam);
        // The id takes no part in the geometry, but the tools carry it, so they are refilled
        // without a layout.
        SyncTools(hwnd, s);
        return TRUE;
    }
    case TB_CHANGEBITMAP: {
        const int i = IndexOf(s, static_cast<int>(wParam));
        if (i < 0)
            return FALSE;
        s.buttons[static_cast<size_t>(i)].image = static_cast<int>(LOWORD(lParam));
        RedrawButton(hwnd, s, i);
        return TRUE;
    }
    case TB_GETBITMAP: {
        const int i = IndexOf(s, static_cast<int>(wParam));
        return i < 0 ? -1 : s.buttons[static_cast<size_t>(i)].image;
    }
    default: return std::nullopt;
    }
}

// Sizes, rectangles, rows and hit testing.
std::optional<LRESULT> OnGeometryMessage(HWND hwnd, State& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case TB_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!Valid(s, wParam) || rc == nullptr || (s.buttons[wParam].state & TBSTATE_HIDDEN))
            return FALSE;
        *rc = s.buttons[wParam].rect;
        return TRUE;
    }
    case TB_GETRECT: {
        const int i = IndexOf(s, static_cast<int>(wParam));
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (i < 0 || rc == nullptr)
            return FALSE;
        *rc = s.buttons[static_cast<size_t>(i)].rect;
        return TRUE;
    }
    case TB_HITTEST: {
        const auto* pt = reinterpret_cast<const POINT*>(lParam);
        return pt != nullptr ? HitTest(s, *pt) : -1;
    }
    case TB_SETBITMAPSIZE: {
        const int cx = LOWORD(lParam), cy = HIWORD(lParam);
        if (cx <= 0 || cy <= 0 || cx > 256 || cy > 256)
            return FALSE;
        s.bitmapSize = {cx, cy};
        // The default button leaves 7 pixels around the image, so 16 x 15 gives 23 x 22. Once
        // TB_SETBUTTONSIZE has set an explicit size, a new bitmap size no longer overrides it.
        if (!s.buttonSizeSet)
            s.buttonSize = {cx + 7, cy + 7};
        Changed(hwnd);
        return TRUE;
    }
    case TB_SETBUTTONSIZE: {
        const int cx = LOWORD(lParam), cy = HIWORD(lParam);
        if (cx <= 0 || cy <= 0)
            return FALSE;
        s.buttonSize = {cx, cy};
        s.buttonSizeSet = true;
        Changed(hwnd);
        return TRUE;
    }
    case TB_GETBUTTONSIZE: {
        const SIZE sz = ButtonExtent(hwnd, s);
        return MAKELONG(sz.cx, sz.cy);
    }
    case TB_SETINDENT:
        s.indent = static_cast<int>(wParam);
        Changed(hwnd);
        return TRUE;
    case TB_SETBUTTONWIDTH:
        s.minButtonWidth = LOWORD(lParam);
        s.maxButtonWidth = HIWORD(lParam);
        Changed(hwnd);
        return TRUE;
    case TB_SETMAXTEXTROWS:
        s.maxTextRows = std::max(0, static_cast<int>(wParam));
        Changed(hwnd);
        return TRUE;
    case TB_GETTEXTROWS: return s.maxTextRows;
    case TB_SETINSERTMARK: {
        const auto* mark = reinterpret_cast<const TBINSERTMARK*>(lParam);
        // A null pointer removes the mark by storing index -1.
        s.insertMark = mark != nullptr ? *mark : TBINSERTMARK {-1, 0};
        Redraw(hwnd);
        return 0;
    }
    case TB_GETINSERTMARK:
        if (auto* mark = reinterpret_cast<TBINSERTMARK*>(lParam))
            *mark = s.insertMark;
        return 0;
    case TB_GETROWS: {
        // A non-empty bar has one row, plus one for each visible button that ends a row. A wrap on
        // the last button starts nothing and is not counted: five buttons with wraps on the second
        // and fifth make 2 rows.
        int rows = s.buttons.empty() ? 0 : 1;
        for (const Button& b : s.buttons)
            rows += (b.state & TBSTATE_WRAP) && !(b.state & TBSTATE_HIDDEN) && &b != &s.buttons.back() ? 1 : 0;
        return rows;
    }
    case TB_GETMAXSIZE: {
        auto* sz = reinterpret_cast<SIZE*>(lParam);
        if (sz == nullptr)
            return FALSE;
        *sz = SIZE {0, 0};
        // Takes the furthest right and bottom edges, not a sum of widths, so the result covers
        // several rows and the space before the first button. Hidden buttons do not count, and a
        // bar without visible ones gives 0 x 0.
        for (const Button& b : s.buttons)
            if (!(b.state & TBSTATE_HIDDEN)) {
                sz->cx = std::max(sz->cx, b.rect.right);
                sz->cy = std::max(sz->cy, b.rect.bottom);
            }
        return TRUE;
    }
    case TB_AUTOSIZE: {
        const DWORD style = controls::StyleOf(hwnd);
        // Comes before TB_GETMAXSIZE below, which reads the rectangles this call refreshes. It
        // also runs when CCS_NORESIZE then leaves the window's size alone.
        Layout(hwnd);
        if (style & CCS_NORESIZE)
            return 0;
        const HWND parent = GetParent(hwnd);
        RECT pc {};
        if (parent != nullptr)
            GetClientRect(parent, &pc);
        SIZE maxSize {};
        SendMessage(hwnd, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&maxSize));
        // Two pixels are added for the divider unless CCS_NODIVIDER is set: buttons reaching down
        // to 28 give a height of 30.
        const int height = maxSize.cy + ((style & CCS_NODIVIDER) ? 0 : 2);
        // Both branches take the parent's client width. CCS_NOPARENTALIGN keeps the bar where it
        // is, while otherwise it also moves to the parent's top left corner.
        if (style & CCS_NOPARENTALIGN)
            SetWindowPos(hwnd, nullptr, 0, 0, pc.right, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        else
            SetWindowPos(hwnd, nullptr, 0, 0, pc.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default: return std::nullopt;
    }
}

// The bitmaps and image lists the buttons are drawn from.
std::optional<LRESULT> OnImageMessage(HWND hwnd, State& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case TB_ADDBITMAP: {
        const LRESULT r = AddBitmap(s, static_cast<int>(wParam), reinterpret_cast<const TBADDBITMAP*>(lParam));
        Redraw(hwnd);
        return r;
    }
    case TB_SETIMAGELIST: return reinterpret_cast<LRESULT>(SwapList(hwnd, s.images, lParam));
    case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(s.images);
    case TB_SETHOTIMAGELIST: return reinterpret_cast<LRESULT>(SwapList(hwnd, s.hotImages, lParam));
    case TB_GETHOTIMAGELIST: return reinterpret_cast<LRESULT>(s.hotImages);
    case TB_SETDISABLEDIMAGELIST: return reinterpret_cast<LRESULT>(SwapList(hwnd, s.disabledImages, lParam));
    case TB_GETDISABLEDIMAGELIST: return reinterpret_cast<LRESULT>(s.disabledImages);
    default: return std::nullopt;
    }
}

// The bar as a whole: hot item, styles, the window notified and the tool tips.
std::optional<LRESULT> OnBarMessage(HWND hwnd, State& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case TB_GETHOTITEM: return s.hot;
    case TB_SETHOTITEM: {
        const int old = s.hot;
        const auto index = static_cast<int>(wParam);
        const bool ok = index >= 0 && Valid(s, static_cast<WPARAM>(index)) && Clickable(s.buttons[wParam]);
        // An index that is out of range or not clickable clears the hot item instead of failing.
        // The caller gets the previous position in either case.
        SetHot(hwnd, s, ok ? index : -1, HICF_OTHER);
        return old;
    }
    case TB_SETEXTENDEDSTYLE: {
        const DWORD old = s.exStyle;
        s.exStyle = static_cast<DWORD>(lParam);
        Changed(hwnd);
        return old;
    }
    case TB_GETEXTENDEDSTYLE: return s.exStyle;
    case TB_SETSTYLE:
        SetWindowLongPtr(hwnd, GWL_STYLE, lParam);
        Changed(hwnd);
        return 0;
    case TB_GETSTYLE: return static_cast<LRESULT>(controls::StyleOf(hwnd));
    case TB_SETPARENT: {
        // Read before the field changes, and through NotifyWindow, so the caller gets the window
        // that really received notifications, even if that was just the parent. Setting null goes
        // back to the parent.
        const HWND old = NotifyWindow(hwnd);
        s.notify = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(s.tooltip);
    case TB_SETTOOLTIPS:
        s.tooltip = reinterpret_cast<HWND>(wParam);
        // The new tip starts without this bar's tools, so they are added at once instead of at the
        // next change.
        SyncTools(hwnd, s);
        return 0;
    default: return std::nullopt;
    }
}
// Asks the families in turn and stops at the first that returns a value. What they all decline
// goes to OnButtonMessage, whose default answers 0, so an unknown message in the TB_ range does
// not reach DefWindowProc.
LRESULT OnToolbarMessage(HWND hwnd, State& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    for (const auto family : {OnButtonListMessage, OnGeometryMessage, OnImageMessage, OnBarMessage})
        if (const std::optional<LRESULT> result = family(hwnd, s, msg, wParam, lParam))
            return *result;
    return OnButtonMessage(hwnd, s, msg, wParam, lParam);
}

LRESULT CALLBACK ToolbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        controls::CreateState<State>(hwnd);
        // The bar never takes the focus from a click and has no border of its own.
    }
    State* s = StateOf(hwnd);
    // Windows sends some messages, such as WM_GETMINMAXINFO, before WM_NCCREATE, when there is no
    // state yet. They get the default handling.
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg >= TB_ENABLEBUTTON && msg <= TB_SETPADDING)
        return OnToolbarMessage(hwnd, *s, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        CreateToolTip(hwnd, *s);
        return 0;
    case WM_DESTROY:
        // A tip owned by another window, handed in through TB_SETTOOLTIPS, is left to its owner.
        // The field is cleared in both cases, so that SyncTools stops using it.
        if (s->tooltip != nullptr && GetParent(s->tooltip) == hwnd)
            DestroyWindow(s->tooltip);
        s->tooltip = nullptr;
        return 0;
    case WM_NCDESTROY:
        // Freed here and not in WM_DESTROY, because this is the window's last message and nothing
        // can paint from the list afterwards. It must precede DeleteState, which ends the life of
        // s.
        if (s->ownImages != nullptr)
            ImageList_Destroy(s->ownImages);
        controls::DeleteState<State>(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND:
        return 1; // the paint fills the whole client area
    case WM_PAINT:
    case WM_PRINTCLIENT: return controls::PaintMessage(hwnd, msg, wParam, Paint);
    case WM_SIZE:
        // No explicit repaint is needed: the class is registered with CS_HREDRAW and CS_VREDRAW,
        // so a change of size invalidates the whole client area.
        Layout(hwnd);
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        Changed(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_NOTIFY: return OnNotify(hwnd, wParam, lParam);
    case WM_SYSCOLORCHANGE:
    case WM_ENABLE:
        Redraw(hwnd);
        return 0;
    default:
        // Input handling comes last and reports whether it consumed the message. WM_NCCREATE also
        // ends up here and needs DefWindowProc's result, since returning 0 would abort the
        // creation of the window.
        if (OnInputMessage(hwnd, *s, msg, wParam, lParam))
            return 0;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

State* StateOf(HWND hwnd) { return controls::StateOf<State>(hwnd); }

// A list set by TB_SETIMAGELIST takes precedence over the one built from TB_ADDBITMAP. The result
// can be null when neither exists.
HIMAGELIST NormalImages(const State& s) { return s.images != nullptr ? s.images : s.ownImages; }

// The window set with TB_SETPARENT wins over the real parent. It also works without a state, and
// may return null for a window with no parent.
HWND NotifyWindow(HWND hwnd)
{
    const State* s = StateOf(hwnd);
    if (s != nullptr && s->notify != nullptr)
        return s->notify;
    return GetParent(hwnd);
}

// Fills in the header and sends it synchronously, so hdr may live on the caller's stack. For a
// larger structure such as NMTOOLBAR the header must be its first member, because the receiver
// casts the pointer back. With no receiver the result is 0, the same as an unhandled notification.
LRESULT SendNotify(HWND hwnd, UINT code, NMHDR* hdr)
{
    hdr->hwndFrom = hwnd;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    hdr->code = code;
    const HWND to = NotifyWindow(hwnd);
    if (to == nullptr)
        return 0;
    return SendMessage(to, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

} // namespace win::toolbar

namespace win {

// May be called repeatedly: the static flag is there to limit registration to one time. CS_DBLCLKS
// is what makes Windows deliver double-click messages to the bar.
void RegisterToolbarClass()
{
    static std::once_flag once;
    controls::RegisterControlClassOnce(once, TOOLBARCLASSNAME, toolbar::ToolbarProc,
                                       CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace win
