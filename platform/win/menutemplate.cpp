// Menus from templates (RT_MENU resources and LoadMenuIndirect): the MENU layout (version 0) and the MENUEX layout
// (version 1), with UTF-8 texts as the resource generator writes them. A damaged template fails with
// ERROR_INVALID_DATA and leaves no menu behind.
#include "win/menuimpl.h"

#include "win/errors.h"
#include "win/resources.h"

#include <cstring>
#include <limits>

namespace win::menu {
namespace {

// The level readers recurse once for each nested submenu, so this bounds the stack they use. The
// top level is depth 0 and the test is depth > 32, so 33 levels load and one more fails the whole
// template.
constexpr int kMaxDepth = 32;
constexpr WORD kExPopup = 0x01;
constexpr WORD kExLast = 0x80;

// A cursor over the template bytes. m_pos never passes m_size, so m_size - m_pos cannot wrap, and
// comparing a length with that remainder avoids the overflow that m_pos + n could have. A failed
// read leaves the position where it was.
class Reader {
public:
    Reader(const BYTE* data, size_t size) : m_data(data), m_size(size) { }

    bool Word(WORD& out) { return Take(&out, sizeof out); }
    bool Dword(DWORD& out) { return Take(&out, sizeof out); }
    bool Text(std::string& out)
    {
        const void* end = m_pos < m_size ? std::memchr(m_data + m_pos, 0, m_size - m_pos) : nullptr;
        if (!end)
            return false;
        const size_t length = static_cast<const BYTE*>(end) - (m_data + m_pos);
        out.assign(reinterpret_cast<const char*>(m_data + m_pos), length);
        m_pos += length + 1;
        return true;
    }
    // Rounds up to a multiple of four counted from the start of the data, not from the memory
    // address: position 5 becomes 8, and 8 stays 8.
    bool AlignDword()
    {
        const size_t aligned = (m_pos + 3) & ~static_cast<size_t>(3);
        if (aligned > m_size)
            return false;
        m_pos = aligned;
        return true;
    }
    bool Skip(size_t n)
    {
        if (n > m_size - m_pos)
            return false;
        m_pos += n;
        return true;
    }

private:
    bool Take(void* out, size_t n)
    {
        if (n > m_size - m_pos)
            return false;
        // Copied bytewise because MENU items follow texts of any length without padding, so a WORD
        // can lie at an odd address.
        std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

bool ReadLevel(Reader& in, HMENU menu, int depth);

bool AddSubmenu(Reader& in, HMENU menu, UINT flags, UINT id, const std::string& text, bool ex, int depth)
{
    const HMENU sub = CreatePopupMenu();
    if (!sub)
        return false;
    MENUITEMINFO info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_SUBMENU | MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_ID;
    info.hSubMenu = sub;
    info.fType = flags & (MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_RIGHTJUSTIFY | MFT_RADIOCHECK | MFT_OWNERDRAW);
    // For a MENUEX item flags holds the type in the low word and the state in the high word: a
    // checked item (state 0x8) arrives as 0x00080000 and is shifted back to 0x8.
    info.fState = ex ? flags >> 16 : flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    info.dwTypeData = const_cast<char*>(text.c_str());
    info.wID = ex ? id : static_cast<UINT>(reinterpret_cast<uintptr_t>(sub));
    const int position = GetMenuItemCount(menu);
    if (!InsertMenuItem(menu, static_cast<UINT>(position), TRUE, &info)) {
        // Not attached yet, so no parent would free it.
        DestroyMenu(sub);
        return false;
    }
    (void)ex;
    // sub now belongs to menu, so a failure further down is not undone here: LoadTemplate destroys
    // the top menu, and its submenus go with it.
    return ReadLevel(in, sub, depth + 1);
}

// One level of a MENU template: items until one carries MF_END.
bool ReadMenuLevel(Reader& in, HMENU menu, int depth)
{
    if (depth > kMaxDepth)
        return false;
    for (;;) {
        WORD option = 0;
        WORD id = 0;
        std::string text;
        if (!in.Word(option))
            return false;
        // A popup entry has no id word, its text follows the option directly. Reading an id here
        // would shift everything after it.
        if (!(option & MF_POPUP) && !in.Word(id))
            return false;
        if (!in.Text(text))
            return false;
        // These two bits describe the template, not the item. MF_END has the same value as
        // MF_HILITE, so passing it on would ask for a highlighted item.
        const UINT flags = option & ~static_cast<UINT>(MF_END | MF_POPUP);
        bool ok = false;
        if (option & MF_POPUP) {
            const HMENU sub = CreatePopupMenu();
            ok = sub && AppendMenu(menu, MF_POPUP | flags, reinterpret_cast<UINT_PTR>(sub), text.c_str());
            if (!ok && sub)
                DestroyMenu(sub);
            // The children follow their parent's text at once. The nested call consumes them up to
            // their own MF_END, and this loop then goes on with the popup's next sibling.
            ok = ok && ReadMenuLevel(in, sub, depth + 1);
        } else if (id == 0 && text.empty() && !(flags & (MF_OWNERDRAW | MF_BITMAP))) {
            ok = AppendMenu(menu, MF_SEPARATOR | (flags & (MF_MENUBREAK | MF_MENUBARBREAK)), 0, nullptr);
        } else {
            // The last argument is always a string here, while AppendMenu would read it as a
            // bitmap handle or as owner data if these bits stayed in.
            ok = AppendMenu(menu, flags & ~static_cast<UINT>(MF_BITMAP | MF_OWNERDRAW), id, text.c_str());
        }
        if (!ok)
            return false;
        if (option & MF_END)
            return true;
    }
}

// One level of a MENUEX template: items until one carries the last-item bit.
bool ReadLevel(Reader& in, HMENU menu, int depth)
{
    if (depth > kMaxDepth)
        return false;
    for (;;) {
        DWORD type = 0;
        DWORD state = 0;
        DWORD id = 0;
        WORD resInfo = 0;
        std::string text;
        if (!in.Dword(type) || !in.Dword(state) || !in.Dword(id) || !in.Word(resInfo) || !in.Text(text)
            || !in.AlignDword())
            return false;
        bool ok = false;
        if (resInfo & kExPopup) {
            DWORD helpId = 0;
            // Only a popup has a help id, between the padding and its children. It is read to step
            // past it and then dropped; AddSubmenu must find the reader at the first child.
            ok = in.Dword(helpId) && AddSubmenu(in, menu, (state << 16) | type, id, text, true, depth);
        } else {
            MENUITEMINFO info {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
            info.fType = type;
            info.fState = state;
            info.wID = id;
            info.dwTypeData = const_cast<char*>(text.c_str());
            ok = InsertMenuItem(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
        }
        if (!ok)
            return false;
        // Tested after the children are consumed: a resInfo of 0x81 is a popup that also ends its
        // level.
        if (resInfo & kExLast)
            return true;
    }
}

} // namespace

HMENU LoadTemplate(const void* bytes, size_t size)
{
    Reader in(static_cast<const BYTE*>(bytes), size);
    WORD version = 0;
    WORD offset = 0;
    // offset counts from the end of this four-byte header to the first item: with 4, the items
    // start at byte 8.
    if (!in.Word(version) || !in.Word(offset) || version > 1 || !in.Skip(offset)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    const HMENU menu = CreateMenu();
    if (!menu)
        return nullptr;
    const bool ok = version == 0 ? ReadMenuLevel(in, menu, 0) : ReadLevel(in, menu, 0);
    if (!ok) {
        DestroyMenu(menu);
        // Set after DestroyMenu, so that call cannot overwrite it. A menu call that failed while
        // reading ends with this error too.
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return menu;
}

} // namespace win::menu

HMENU LoadMenuIndirect(const MENUTEMPLATE* lpMenuTemplate)
{
    if (!lpMenuTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A template in memory carries no size: the caller vouches for it, as with the system's call.
    return win::menu::LoadTemplate(reinterpret_cast<const BYTE*>(lpMenuTemplate), std::numeric_limits<size_t>::max() / 2);
}

HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpMenuName)
{
    const HRSRC info = FindResource(hInstance, lpMenuName, RT_MENU);
    if (!info)
        return nullptr;
    const HGLOBAL data = LoadResource(hInstance, info);
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return win::menu::LoadTemplate(static_cast<const BYTE*>(bytes), SizeofResource(hInstance, info));
}
