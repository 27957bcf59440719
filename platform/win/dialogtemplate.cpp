/*
 * Converts dialog templates between packed bytes and structs, and reads dialog-init rows. Parsing
 * goes through a Reader whose failure is sticky: after one short read the rest yield zeros and
 * empty strings, so the parsers can read many fields and test once. Both parsers fill a local
 * result and move it to the caller only on success, leaving the output untouched on failure.
 * Building appends the fields in the same order as parsing takes them, so a change to one side
 * must be made to the other. Numbers are copied in the host's byte order without alignment.
 */
#include "win/dialogtemplate.h"

#include <cstring>

namespace win {
namespace {

// A forward cursor over a block it does not own, which must outlive it. pos_ never passes size_,
// and once ok_ is false it stays so. Null data counts as an empty block.
class Reader {
public:
    Reader(const void* data, size_t size) : p_(static_cast<const BYTE*>(data)), size_(data ? size : 0) {}

    bool Read(void* out, size_t n)
    {
        // Comparing with the bytes left, rather than adding n to pos_, cannot overflow. A refused
        // read copies nothing and does not move the cursor.
        if (!ok_ || size_ - pos_ < n)
            return ok_ = false;
        std::memcpy(out, p_ + pos_, n);
        pos_ += n;
        return true;
    }
    template <typename T> T Get()
    {
        // The value starts zeroed, so a failed read gives 0 rather than stray memory.
        T value {};
        Read(&value, sizeof value);
        return value;
    }
    std::string String()
    {
        std::string s;
        while (ok_) {
            const BYTE c = Get<BYTE>();
            // A string that meets the end of the data before its NUL marks the whole read as
            // failed; the characters gathered so far are still returned.
            if (!ok_ || c == 0)
                break;
            s.push_back(static_cast<char>(c));
        }
        return s;
    }
    // An ordinal comes back as "#<n>" unless a name is given for it.
    std::string NameOrOrdinal(const char* (*ordinalName)(WORD) = nullptr)
    {
        if (!ok_ || pos_ >= size_)
            return ok_ = false, std::string();
        // The byte 0xFF never occurs in UTF-8, so it can mark an ordinal without clashing with a
        // string's first character.
        if (p_[pos_] != 0xFF)
            return String();
        ++pos_;
        const WORD ordinal = Get<WORD>();
        const char* name = ordinalName ? ordinalName(ordinal) : nullptr;
        return name ? std::string(name) : "#" + std::to_string(ordinal);
    }
    bool ok() const { return ok_; }

private:
    const BYTE* p_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Parsing and building share this table, so the two directions agree. An unknown ordinal gives
// null, and the reader then keeps it as "#<n>".
const char* ClassOrdinalName(WORD ordinal)
{
    switch (ordinal) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
    default: return nullptr;
    }
}

template <typename T> void Put(std::vector<BYTE>& out, T value)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

void PutString(std::vector<BYTE>& out, const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

// The reverse of NameOrOrdinal: "#32" is written as 0xFF and the WORD 32. At most five digits are
// accepted, so stoul cannot overflow; "#65536" passes the digit test but exceeds a WORD and is
// written as a string.
void PutNameOrOrdinal(std::vector<BYTE>& out, const std::string& s)
{
    if (s.size() > 1 && s[0] == '#' && s.find_first_not_of("0123456789", 1) == std::string::npos && s.size() <= 6) {
        const unsigned long n = std::stoul(s.substr(1));
        if (n <= 0xFFFF) {
            out.push_back(0xFF);
            Put<WORD>(out, static_cast<WORD>(n));
            return;
        }
    }
    PutString(out, s);
}

// The match is exact, case included: "Button" becomes ordinal 0x80, while "button" is written as a
// string.
void PutClass(std::vector<BYTE>& out, const std::string& name)
{
    for (WORD ordinal = 0x80; ordinal <= 0x85; ++ordinal) {
        if (name == ClassOrdinalName(ordinal)) {
            out.push_back(0xFF);
            Put<WORD>(out, ordinal);
            return;
        }
    }
    PutNameOrOrdinal(out, name);
}

} // namespace

bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate& out)
{
    Reader r(data, size);
    // The two leading WORDs must be 1 and 0xFFFF, as BuildDialogTemplate writes them. Empty data
    // fails here too, because the first read gives 0.
    if (r.Get<WORD>() != 1 || r.Get<WORD>() != 0xFFFF)
        return false;
    DialogTemplate d;
    d.helpId = r.Get<DWORD>();
    d.exStyle = r.Get<DWORD>();
    d.style = r.Get<DWORD>();
    const WORD count = r.Get<WORD>();
    d.x = r.Get<short>();
    d.y = r.Get<short>();
    d.cx = r.Get<short>();
    d.cy = r.Get<short>();
    d.menu = r.NameOrOrdinal();
    d.className = r.NameOrOrdinal();
    d.caption = r.String();
    // The font fields are present only with this style bit; reading them without it would shift
    // the items that follow.
    if (d.style & 0x40) { // DS_SETFONT
        d.pointSize = r.Get<WORD>();
        d.weight = r.Get<WORD>();
        d.italic = r.Get<BYTE>();
        d.charset = r.Get<BYTE>();
        d.face = r.String();
    }
    // The count comes from the data, so the loop also stops at the first failed read instead of
    // adding empty items up to 65535.
    for (WORD i = 0; i < count && r.ok(); ++i) {
        DialogItemTemplate item;
        item.helpId = r.Get<DWORD>();
        item.exStyle = r.Get<DWORD>();
        item.style = r.Get<DWORD>();
        item.x = r.Get<short>();
        item.y = r.Get<short>();
        item.cx = r.Get<short>();
        item.cy = r.Get<short>();
        item.id = r.Get<DWORD>();
        item.className = r.NameOrOrdinal(ClassOrdinalName);
        item.text = r.NameOrOrdinal();
        const WORD extra = r.Get<WORD>();
        // The length is a WORD, so a damaged one costs at most 65535 bytes before the read refuses
        // it.
        item.extra.resize(r.ok() ? extra : 0);
        if (extra != 0)
            r.Read(item.extra.data(), extra);
        d.items.push_back(std::move(item));
    }
    if (!r.ok())
        return false;
    out = std::move(d);
    return true;
}

std::vector<BYTE> BuildDialogTemplate(const DialogTemplate& d)
{
    std::vector<BYTE> out;
    Put<WORD>(out, 1);
    Put<WORD>(out, 0xFFFF);
    Put<DWORD>(out, d.helpId);
    Put<DWORD>(out, d.exStyle);
    Put<DWORD>(out, d.style);
    Put<WORD>(out, static_cast<WORD>(d.items.size()));
    for (const short v : { d.x, d.y, d.cx, d.cy })
        Put<short>(out, v);
    PutNameOrOrdinal(out, d.menu);
    PutNameOrOrdinal(out, d.className);
    PutString(out, d.caption);
    if (d.style & 0x40) {
        Put<WORD>(out, d.pointSize);
        Put<WORD>(out, d.weight);
        Put<BYTE>(out, d.italic);
        Put<BYTE>(out, d.charset);
        PutString(out, d.face);
    }
    for (const DialogItemTemplate& item : d.items) {
        Put<DWORD>(out, item.helpId);
        Put<DWORD>(out, item.exStyle);
        Put<DWORD>(out, item.style);
        for (const short v : { item.x, item.y, item.cx, item.cy })
            Put<short>(out, v);
        Put<DWORD>(out, item.id);
        PutClass(out, item.className);
        PutNameOrOrdinal(out, item.text);
        Put<WORD>(out, static_cast<WORD>(item.extra.size()));
        out.insert(out.end(), item.extra.begin(), item.extra.end());
    }
    return out;
}

// Reads rows until a control id of zero. Data that ends without that row is refused, because the
// failed read of the id is tested before its value.
bool ParseDialogInit(const void* data, size_t size, std::vector<DialogInitEntry>& out)
{
    Reader r(data, size);
    std::vector<DialogInitEntry> entries;
    for (;;) {
        DialogInitEntry e;
        e.controlId = r.Get<WORD>();
        if (!r.ok())
            return false;
        if (e.controlId == 0)
            break;
        e.message = r.Get<WORD>();
        const DWORD length = r.Get<DWORD>();
        // The length is a full DWORD, so it is held against the block's size before the resize;
        // otherwise a damaged row could ask for gigabytes.
        if (!r.ok() || length > size)
            return false;
        e.text.resize(length);
        if (length != 0 && !r.Read(e.text.data(), length))
            return false;
        // The rows carry the text's NUL; the string stops at the first one.
        e.text.resize(std::strlen(e.text.c_str()));
        entries.push_back(std::move(e));
    }
    out = std::move(entries);
    return true;
}

} // namespace win
