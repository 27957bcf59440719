/*
 * Turns a part kind and a state into a class, part and state of the system's visual styles and
 * draws it through functions looked up by name in uxtheme.dll. The draw functions first go through
 * PartAndTheme, which checks the switch, finds the record and gets the theme handle; a failure in
 * any of these makes them return FALSE before anything is drawn. Records, open theme handles and
 * the library handle sit in one HelperState, filled on first use and emptied by
 * ThemeHelperCleanup. The switch starts off, so ThemeHelperEnable has to come before any drawing.
 */
#include "grid/ThemeDrawHelper.h"

#include "win/commctrl.h"
#include "win/process.h"
#include "win/resources.h"
#include "win/shlwapi.h"

#include <map>
#include <memory>
#include <vector>

namespace {

// One text per class: records of the same class share the cached theme opened for it.
constexpr WCHAR kTab[] = u"TAB";
constexpr WCHAR kTaskbar[] = u"TASKBAR";
constexpr WCHAR kWindow[] = u"WINDOW";
constexpr WCHAR kCombobox[] = u"COMBOBOX";
constexpr WCHAR kButton[] = u"BUTTON";
constexpr WCHAR kSpin[] = u"SPIN";
constexpr WCHAR kProgress[] = u"PROGRESS";
constexpr WCHAR kListview[] = u"LISTVIEW";
constexpr WCHAR kExplorerbar[] = u"EXPLORERBAR";
constexpr WCHAR kScrollbar[] = u"SCROLLBAR";

// One table row: key is a kind joined with a state by OR, and the other three are what the theme
// functions take. For example, 0x202 is THK_CHECK (0x200) with state 2.
struct PartRecord {
    DWORD key;
    LPCWSTR className;
    int part;
    int state;
};

// Records shared by both tables: the check boxes, radio buttons and push buttons.
const std::vector<PartRecord>& ButtonRecords()
{
    // The state bits are renumbered for the theme: 0x404 is THK_CHECKED with state 4 and gives
    // part 3, state 7. State 6 has no row here, so a button that is pressed and hot at once is not
    // found and the draw functions return FALSE for it.
    static const std::vector<PartRecord> records = {
        {0x201, kButton, 3, 1}, {0x202, kButton, 3, 2}, {0x204, kButton, 3, 3}, {0x208, kButton, 3, 4},
        {0x401, kButton, 3, 5}, {0x402, kButton, 3, 6}, {0x404, kButton, 3, 7}, {0x408, kButton, 3, 8},
        {0x801, kButton, 3, 9}, {0x802, kButton, 3, 10}, {0x804, kButton, 3, 11}, {0x808, kButton, 3, 12},
        {0x1001, kButton, 2, 1}, {0x1002, kButton, 2, 2}, {0x1004, kButton, 2, 3},
        {0x2001, kButton, 2, 5}, {0x2002, kButton, 2, 6}, {0x2004, kButton, 2, 7},
        {0x4001, kButton, 2, 5}, {0x4002, kButton, 2, 6}, {0x4004, kButton, 2, 7},
        {0x8001, kButton, 1, 1}, {0x8002, kButton, 1, 2}, {0x8004, kButton, 1, 5}, {0x8010, kButton, 1, 3},
    };
    return records;
}

// Built once, on the first call, with the shared button rows spliced in. It holds the same keys as
// SecondTable, so the choice of table changes how a part looks but not which parts are found.
const std::vector<PartRecord>& FirstTable()
{
    static const std::vector<PartRecord> records = [] {
        std::vector<PartRecord> r = {
            {0x11, kTab, 1, 1}, {0x12, kTab, 1, 3}, {0x14, kTab, 1, 2}, {0x18, kTab, 1, 4}, {0x16, kTab, 1, 5},
            {0x41, kTaskbar, 4, 0}, {0x42, kTaskbar, 8, 0}, {0x21, kTaskbar, 3, 0}, {0x22, kTaskbar, 7, 0},
            {0x81, kWindow, 11, 0},
            {0x101, kCombobox, 1, 0}, {0x102, kCombobox, 1, 0}, {0x104, kCombobox, 1, 0}, {0x106, kCombobox, 1, 0},
        };
        r.insert(r.end(), ButtonRecords().begin(), ButtonRecords().end());
        r.insert(r.end(), {
            {0x10001, kSpin, 1, 1}, {0x10002, kSpin, 1, 2}, {0x10004, kSpin, 1, 2}, {0x10010, kSpin, 1, 3},
            {0x20001, kSpin, 2, 1}, {0x20002, kSpin, 2, 2}, {0x20004, kSpin, 2, 2}, {0x20010, kSpin, 2, 3},
            {0x80001, kProgress, 1, 1}, {0x80002, kProgress, 1, 1}, {0x80004, kProgress, 1, 1},
            {0x80006, kProgress, 1, 1},
            {0x40001, kProgress, 3, 0}, {0x40002, kProgress, 3, 0}, {0x40004, kProgress, 3, 0},
            {0x40006, kProgress, 3, 0},
        });
        return r;
    }();
    return records;
}

const std::vector<PartRecord>& SecondTable()
{
    static const std::vector<PartRecord> records = [] {
        std::vector<PartRecord> r = {
            {0x11, kListview, 1, 1}, {0x12, kListview, 1, 3}, {0x14, kListview, 1, 2}, {0x18, kListview, 1, 4},
            {0x16, kListview, 1, 5},
            {0x41, kExplorerbar, 1, 0}, {0x42, kExplorerbar, 9, 0}, {0x21, kExplorerbar, 5, 0},
            {0x22, kExplorerbar, 9, 0}, {0x81, kExplorerbar, 5, 0},
            {0x101, kExplorerbar, 4, 1}, {0x102, kExplorerbar, 4, 2}, {0x104, kExplorerbar, 4, 3},
            {0x106, kExplorerbar, 4, 3},
        };
        r.insert(r.end(), ButtonRecords().begin(), ButtonRecords().end());
        // Both directions use part 1 here and differ by state, 1 to 3 for up and 5 to 7 for down,
        // where the first table uses parts 1 and 2 of SPIN.
        r.insert(r.end(), {
            {0x10001, kScrollbar, 1, 1}, {0x10002, kScrollbar, 1, 2}, {0x10004, kScrollbar, 1, 2},
            {0x10010, kScrollbar, 1, 3},
            {0x20001, kScrollbar, 1, 5}, {0x20002, kScrollbar, 1, 6}, {0x20004, kScrollbar, 1, 6},
            {0x20010, kScrollbar, 1, 7},
            {0x80001, kExplorerbar, 1, 0}, {0x80002, kExplorerbar, 1, 0}, {0x80004, kExplorerbar, 1, 0},
            {0x80006, kExplorerbar, 1, 0},
            {0x40001, kExplorerbar, 12, 0}, {0x40002, kExplorerbar, 12, 0}, {0x40004, kExplorerbar, 12, 0},
            {0x40006, kExplorerbar, 12, 0},
        });
        return r;
    }();
    return records;
}

struct HelperState {
    BYTE enabled = 0;
    int selector = 0;
    HMODULE uxtheme = nullptr;
    // An absent key keeps an empty entry, so it is not looked for again.
    std::map<DWORD, std::unique_ptr<ThemePartInfo>> parts;
    // Keyed by the address of the class text, not by its characters, which is why the records must
    // share one array per class. The handles are owned here and closed in ThemeHelperCleanup.
    std::map<LPCWSTR, HTHEME> themes;
};

HelperState& State()
{
    static HelperState state;
    return state;
}

// The library's function of that name, or null when the library or the function is missing.
template <class F>
F* ThemeProc(const char* name)
{
    // Loads the library on the first request. The address is looked up anew at each call, so none
    // is left over after ThemeHelperCleanup frees the library.
    if (!ThemeHelperLoadLibrary())
        return nullptr;
    return reinterpret_cast<F*>(GetProcAddress(State().uxtheme, name));
}

BOOL CallIsAppThemed()
{
    auto* proc = ThemeProc<BOOL()>("IsAppThemed");
    return proc ? proc() : FALSE;
}

BOOL CallIsThemeActive()
{
    auto* proc = ThemeProc<BOOL()>("IsThemeActive");
    return proc ? proc() : FALSE;
}

HRESULT CallDrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    auto* proc = ThemeProc<HRESULT(HTHEME, HDC, int, int, const RECT*, const RECT*)>("DrawThemeBackground");
    // E_FAIL for a missing function reads to the caller like a drawing that failed.
    return proc ? proc(theme, dc, part, state, rect, clip) : E_FAIL;
}

BOOL CallIsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state)
{
    auto* proc = ThemeProc<BOOL(HTHEME, int, int)>("IsThemeBackgroundPartiallyTransparent");
    // FALSE for a missing function makes the caller take the part as opaque and draw nothing
    // beneath it.
    return proc ? proc(theme, part, state) : FALSE;
}

HRESULT CallDrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags,
    DWORD flags2, const RECT* rect)
{
    auto* proc
        = ThemeProc<HRESULT(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*)>("DrawThemeText");
    return proc ? proc(theme, dc, part, state, text, count, flags, flags2, rect) : E_FAIL;
}

HRESULT CallDrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* rect, UINT edge, UINT flags,
    RECT* content)
{
    auto* proc = ThemeProc<HRESULT(HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*)>("DrawThemeEdge");
    return proc ? proc(theme, dc, part, state, rect, edge, flags, content) : E_FAIL;
}

// The record for kind | state and its theme, opened against hwnd the first time; false when either is missing.
bool PartAndTheme(HWND hwnd, DWORD kind, DWORD state, const ThemePartInfo** info, HTHEME* theme)
{
    // Checked first, so that with the switch off neither the tables nor the library are touched.
    if (!State().enabled)
        return false;
    *info = ThemeHelperLookupPart(kind, state);
    if (!*info)
        return false;
    *theme = ThemeHelperOpenTheme(hwnd, (*info)->className, TRUE);
    return *theme != nullptr;
}

} // namespace

void ThemeHelperEnable(BOOL on) { State().enabled = on ? 1 : 0; }

// Counts when the rows are next read into the cache: once a lookup has filled it, the old table
// stays in use until ThemeHelperCleanup empties it.
void ThemeHelperSelectTable(int selector) { State().selector = selector; }

DWORD ThemeHelperStateFromFlags(BOOL pressed, BOOL hot)
{
    // 6 is the pressed bit 4 with the hot bit 2. With neither flag the result is 1 and not 0,
    // because the tables have no row for a kind without state bits.
    if (pressed && hot)
        return 6;
    if (pressed)
        return 4;
    return hot ? 2 : 1;
}

BOOL ThemeHelperLoadLibrary()
{
    HelperState& s = State();
    // One reference is held however often this is called; a load that failed is tried again at the
    // next call.
    if (!s.uxtheme)
        s.uxtheme = LoadLibrary("uxtheme.dll");
    return s.uxtheme != nullptr;
}

BOOL ThemeHelperIsThemed()
{
    if (!State().enabled)
        return FALSE;
    OSVERSIONINFO version = {};
    // GetVersionEx fails unless the size is filled in beforehand.
    version.dwOSVersionInfoSize = sizeof(version);
    // 5.1 is Windows XP; on any other version the answer is FALSE before uxtheme.dll is loaded.
    if (!GetVersionEx(&version) || version.dwMajorVersion != 5 || version.dwMinorVersion != 1)
        return FALSE;
    if (!CallIsAppThemed() || !CallIsThemeActive())
        return FALSE;
    // Loaded just to ask it for DllGetVersion, and released again below whether or not that
    // function exists.
    HMODULE comctl = LoadLibrary("comctl32.dll");
    if (!comctl)
        return FALSE;
    BOOL themed = FALSE;
    if (auto* proc = reinterpret_cast<HRESULT (*)(DLLVERSIONINFO*)>(GetProcAddress(comctl, "DllGetVersion"))) {
        DLLVERSIONINFO info = {};
        info.cbSize = sizeof(info);
        themed = proc(&info) == S_OK;
    }
    FreeLibrary(comctl);
    return themed;
}

// The first key not in the cache copies the whole selected table into it, and a key the table
// lacks is then stored with a null entry. 0x200 with state 2 gives BUTTON, part 3, state 2. The
// returned record belongs to the cache and lives until ThemeHelperCleanup.
const ThemePartInfo* ThemeHelperLookupPart(DWORD kind, DWORD state)
{
    HelperState& s = State();
    const DWORD key = kind | state;
    auto found = s.parts.find(key);
    if (found == s.parts.end()) {
        // Entries already there are skipped, so records handed out earlier stay valid when a later
        // unknown key walks the table again.
        for (const PartRecord& record : s.selector == 1 ? SecondTable() : FirstTable())
            if (!s.parts.contains(record.key))
                s.parts.emplace(record.key,
                    std::make_unique<ThemePartInfo>(ThemePartInfo {record.className, record.part, record.state}));
        found = s.parts.try_emplace(key).first;
    }
    return found->second.get();
}

// hwnd counts only while the class has no cached handle; after that the same handle serves
// whatever window asks. A failed open is not stored, so it is tried again at the next call.
HTHEME ThemeHelperOpenTheme(HWND hwnd, LPCWSTR className, BOOL cached)
{
    HelperState& s = State();
    if (const auto found = s.themes.find(className); found != s.themes.end())
        return found->second;
    auto* open = ThemeProc<HTHEME(HWND, LPCWSTR)>("OpenThemeData");
    HTHEME theme = open ? open(hwnd, className) : nullptr;
    if (theme && cached)
        s.themes[className] = theme;
    return theme;
}

BOOL ThemeHelperDrawFrameControl(HWND hwnd, HDC dc, DWORD kind, DWORD state, RECT* rect, RECT* clip)
{
    const ThemePartInfo* info = nullptr;
    HTHEME theme = nullptr;
    if (!PartAndTheme(hwnd, kind, state, &info, &theme))
        return FALSE;
    if (CallIsThemeBackgroundPartiallyTransparent(theme, info->part, info->state)) {
        // A tab is itself the background used below, so there is nothing to put under it and the
        // drawing is left to the caller.
        if (kind == THK_TAB)
            return FALSE;
        // What shows through is a tab item's background.
        const DWORD tabState = (state == 8 || state == 0x10) ? 1 : state;
        // States 8 and 0x10 became 1 above: a button with state 0x10 has key 0x8010 and gets the
        // tab of key 0x11 beneath it. Joined with THK_TAB, 0x10 would add no bit and match no row.
        const ThemePartInfo* tab = nullptr;
        HTHEME tabTheme = nullptr;
        // A background that cannot be found or drawn is passed over; the part itself decides the
        // result.
        if (PartAndTheme(hwnd, THK_TAB, tabState, &tab, &tabTheme))
            CallDrawThemeBackground(tabTheme, dc, tab->part, tab->state, rect, clip);
    }
    return SUCCEEDED(CallDrawThemeBackground(theme, dc, info->part, info->state, rect, clip));
}

BOOL ThemeHelperDrawText(HWND hwnd, HDC dc, DWORD kind, DWORD state, LPCSTR text, int count, DWORD flags, RECT* rect)
{
    const ThemePartInfo* info = nullptr;
    HTHEME theme = nullptr;
    if (!PartAndTheme(hwnd, kind, state, &info, &theme))
        return FALSE;
    // A length of -1 makes the conversion run up to the terminating zero and count it, so text
    // must be zero-terminated. count is handed on unchanged and applies to the converted
    // characters.
    const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::vector<WCHAR> wide(static_cast<size_t>(units > 0 ? units : 1), 0);
    if (units > 0)
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), units);
    CallDrawThemeText(theme, dc, info->part, info->state, wide.data(), count, flags, 0, rect);
    return TRUE;
}

BOOL ThemeHelperDrawEdge(HWND hwnd, HDC dc, DWORD kind, DWORD state, RECT* rect, UINT edge, UINT flags, RECT* content)
{
    const ThemePartInfo* info = nullptr;
    HTHEME theme = nullptr;
    if (!PartAndTheme(hwnd, kind, state, &info, &theme))
        return FALSE;
    // One bit reduces the caller's edge to two styles: 0x2006 is drawn as EDGE_ETCHED, 0x0005 as
    // EDGE_BUMP.
    const UINT drawn = (edge & 0x2000) ? EDGE_ETCHED : EDGE_BUMP;
    // Collected here first, so that content keeps its old value when the drawing fails.
    RECT result = {};
    if (!SUCCEEDED(CallDrawThemeEdge(theme, dc, info->part, info->state, rect, drawn, flags, &result)))
        return FALSE;
    if (content)
        *content = result;
    return TRUE;
}

// Leaves the switch and the table selector alone, so a later draw loads and opens everything anew.
// Records returned by ThemeHelperLookupPart must not be used after this.
void ThemeHelperCleanup()
{
    HelperState& s = State();
    s.parts.clear();
    // Looked up directly, since ThemeProc would load the library just to close nothing. The
    // handles have to be closed before FreeLibrary, while the function is still mapped.
    auto* close = s.uxtheme ? reinterpret_cast<HRESULT (*)(HTHEME)>(GetProcAddress(s.uxtheme, "CloseThemeData"))
                            : nullptr;
    for (const auto& [name, theme] : s.themes)
        if (close)
            close(theme);
    s.themes.clear();
    if (s.uxtheme)
        FreeLibrary(s.uxtheme);
    s.uxtheme = nullptr;
}

void ThemeHelperResetForTesting()
{
    // Has to come first: the assignment alone would drop the theme handles and the library without
    // releasing them.
    ThemeHelperCleanup();
    State() = HelperState {};
}
