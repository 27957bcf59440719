/*
 * Formats printf-style text from arguments that carry their own kind, so a conversion is served
 * only when its argument fits. FormatChecked first tries FormatSimple, which handles plain formats
 * without the host's printf; if that refuses, the output is cut back and Formatter walks the whole
 * format again. Formatter parses each conversion, fetches '*' values and the argument in order,
 * and passes them to FormatValue, which rebuilds a clean specification for the host's snprintf or
 * pads the text itself. A conversion that cannot be served becomes "?" in the output and a line on
 * stderr. FormatOneChecked reuses the same parser and FormatValue for a single conversion.
 */
#include "win/printf.h"
#include "win/printfinternal.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>

namespace win {
namespace {

// Widths and precisions beyond this are treated as a damaged format rather than honoured with a huge allocation.
constexpr int kMaxWidth = 65536;

// One parsed conversion. A width or precision of -1 means none was given, and HostSpec then leaves
// it out. flags is a view into the parsed text, so a Conversion must not outlive the format it
// came from.
struct Conversion {
    std::string_view flags; // "-+ #0" in any order and number
    int width = -1;
    bool widthFromArg = false;
    int precision = -1;
    bool precisionFromArg = false;
    bool leftFromStar = false; // a negative '*' width
    int intBits = 32; // the size an integer conversion reads, as on Windows (long is 32 bits)
    bool wide = false; // l/w on c and s: a wide character or string, which the layer never has
    char type = 0;
};

bool IsInteger(const FormatArg& a)
{
    return a.kind == FormatArg::Kind::Signed || a.kind == FormatArg::Kind::Unsigned;
}

// Parses "[flags][width][.precision][length]type" after the '%'. Returns the length consumed, or 0 when the
// text ends or a number runs away.
size_t ParseConversion(std::string_view text, Conversion& c)
{
    size_t i = 0;
    while (i < text.size() && std::strchr("-+ #0", text[i]) != nullptr)
        ++i;
    c.flags = text.substr(0, i);
    // Reads '*' or a run of digits at i. With neither present it succeeds and leaves out alone, so
    // an absent width stays -1. The limit is tested after each digit, so v cannot overflow however
    // long the run is.
    auto number = [&](int& out, bool& fromArg) {
        if (i < text.size() && text[i] == '*') {
            fromArg = true;
            ++i;
            return true;
        }
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return true;
        long long v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            v = v * 10 + (text[i++] - '0');
            if (v > kMaxWidth)
                return false;
        }
        out = static_cast<int>(v);
        return true;
    };
    if (!number(c.width, c.widthFromArg))
        return 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        // A lone '.' means precision zero, as in C: "%.f" formats 2.7 as "3".
        c.precision = 0;
        if (!number(c.precision, c.precisionFromArg))
            return 0;
    }
    auto next = [&](std::string_view s) {
        if (text.substr(i, s.size()) != s)
            return false;
        i += s.size();
        return true;
    };
    // Longer prefixes are tried before their own beginnings. If "I" came first, "%I64d" would
    // match it and leave '6' as the type; "ll" before "l" and "hh" before "h" matter likewise. "l"
    // sets only wide, which integer conversions ignore, so "%ld" keeps reading 32 bits.
    if (next("I64") || next("ll") || next("j") || next("L"))
        c.intBits = 64;
    else if (next("I32"))
        c.intBits = 32;
    else if (next("I") || next("z") || next("t"))
        c.intBits = static_cast<int>(sizeof(void*) * 8);
    else if (next("hh"))
        c.intBits = 8;
    else if (next("h"))
        c.intBits = 16;
    else if (next("l") || next("w"))
        c.wide = true;
    if (i >= text.size())
        return 0;
    c.type = text[i++];
    return i;
}

// Cuts an integer to its low bits, then sign-extends it if asSigned, whatever signedness the
// argument had. For 200 at 8 bits, v is 0xC8 with its top bit set: unsigned gives 200, while
// signed fills the upper bits and reads as -56. The argument must be an integer.
unsigned long long Truncate(const FormatArg& a, int bits, bool asSigned)
{
    const unsigned long long raw = a.kind == FormatArg::Kind::Signed ? static_cast<unsigned long long>(a.value.i)
                                                                     : a.value.u;
    // Must come before the mask, because shifting a 64-bit value by 64 is undefined.
    if (bits >= 64)
        return raw;
    const unsigned long long mask = (1ull << bits) - 1;
    unsigned long long v = raw & mask;
    if (asSigned && (v >> (bits - 1)) != 0)
        v |= ~mask;
    return v;
}

// The host's printf conversion for c: each flag once, then width, precision, length and type.
struct HostSpec {
    // The longest result fits: '%', five flags, ten digits of width, '.' with ten digits of
    // precision, "ll", the type and the terminator make 31 characters.
    char text[48];
    HostSpec(const Conversion& c, int width, int precision, const char* length, char type)
    {
        char* p = text;
        *p++ = '%';
        // Looping over the known flags rather than copying c.flags bounds the length, since a
        // format may repeat a flag any number of times. A negative '*' width adds '-' here
        // although the flag is not in the text.
        for (char flag : { '-', '+', ' ', '#', '0' })
            if (c.flags.find(flag) != std::string_view::npos || (flag == '-' && c.leftFromStar))
                *p++ = flag;
        if (width >= 0)
            p += std::snprintf(p, 12, "%d", width);
        if (precision >= 0)
            p += std::snprintf(p, 13, ".%d", precision);
        while (*length)
            *p++ = *length++;
        *p++ = type;
        *p = '\0';
    }
};

// Formats into a stack buffer first; snprintf returns the full length even when it had to cut the
// text, so a longer result is formatted a second time straight into out. T must match the length
// and type in spec, because snprintf cannot check it.
template <class T>
void AppendHost(std::string& out, const HostSpec& spec, T value)
{
    char small[128];
    const int n = std::snprintf(small, sizeof small, spec.text, value);
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
        return;
    }
    const size_t at = out.size();
    // The extra byte is for the terminator snprintf writes; the last resize drops it again.
    out.resize(at + static_cast<size_t>(n) + 1);
    std::snprintf(out.data() + at, static_cast<size_t>(n) + 1, spec.text, value);
    out.resize(at + static_cast<size_t>(n));
}

void Pad(std::string& out, std::string_view text, int width, bool left)
{
    // The comparison comes before the subtraction because the latter is unsigned: width 3 with
    // five characters of text would otherwise wrap to a huge fill. A width of -1 gives no fill.
    const size_t fill = width > 0 && static_cast<size_t>(width) > text.size() ? width - text.size() : 0;
    if (!left)
        out.append(fill, ' ');
    out.append(text);
    if (left)
        out.append(fill, ' ');
}

// Formats one value; returns a reason when the value cannot serve the conversion.
const char* FormatValue(std::string& out, const Conversion& c, int width, int precision, const FormatArg& a)
{
    const bool left = c.flags.find('-') != std::string_view::npos || c.leftFromStar;
    switch (c.type) {
    case 'd':
    case 'i':
        if (!IsInteger(a))
            return "needs an integer";
        // The value is widened to long long after truncation, so one host length, "ll", serves
        // every size the format can name.
        AppendHost(out, HostSpec(c, width, precision, "ll", 'd'),
                   static_cast<long long>(Truncate(a, c.intBits, true)));
        return nullptr;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (!IsInteger(a))
            return "needs an integer";
        AppendHost(out, HostSpec(c, width, precision, "ll", c.type), Truncate(a, c.intBits, false));
        return nullptr;
    case 'c':
    case 'C': {
        if (!IsInteger(a))
            return "needs a character";
        const unsigned long long v = Truncate(a, 32, false);
        // The wide forms accept ASCII only. A negative char such as -1 becomes 0xFFFFFFFF in v and
        // is refused here, while plain "%c" keeps its low byte.
        if ((c.wide || c.type == 'C') && v > 0x7F)
            return "needs a narrow character";
        const char ch = static_cast<char>(v & 0xFF);
        // Pad takes an explicit length, so a zero character is appended as a byte instead of
        // ending the text, as it would if passed on as a C string.
        Pad(out, std::string_view(&ch, 1), width, left);
        return nullptr;
    }
    case 's':
    case 'S':
        if (c.wide || c.type == 'S')
            return "asks for a wide string";
        if (a.kind == FormatArg::Kind::Pointer && a.value.p == nullptr) {
            // Passing the literal keeps a null pointer away from the host's printf. Width and
            // precision still apply: "%.3s" gives "(nu".
            AppendHost(out, HostSpec(c, width, precision, "", 's'), "(null)");
            return nullptr;
        }
        if (a.kind != FormatArg::Kind::String)
            return "needs a string";
        AppendHost(out, HostSpec(c, width, precision, "", 's'), a.value.s ? a.value.s : "(null)");
        return nullptr;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        if (a.kind != FormatArg::Kind::Float)
            return "needs a floating-point number";
        // The argument is always held as a double, so the host gets no length prefix, whatever the
        // format said.
        AppendHost(out, HostSpec(c, width, precision, "", c.type), a.value.d);
        return nullptr;
    case 'p': {
        if (a.kind != FormatArg::Kind::Pointer && a.kind != FormatArg::Kind::String && !IsInteger(a))
            return "needs a pointer";
        const unsigned long long v = IsInteger(a) ? Truncate(a, 64, false)
                                                  : static_cast<unsigned long long>(
                                                        reinterpret_cast<uintptr_t>(a.value.p));
        char digits[32];
        // Pads with zeros to the full pointer size, in capitals and without "0x": with 8-byte
        // pointers, 0x1234 prints as 0000000000001234. The width then applies to that text as a
        // whole.
        std::snprintf(digits, sizeof digits, "%0*llX", static_cast<int>(sizeof(void*) * 2), v);
        Pad(out, digits, width, left);
        return nullptr;
    }
    case 'n':
        return "is never served (it would write to memory)";
    default:
        return "is not a known conversion";
    }
}

// One pass over one format. It keeps references to the caller's output, format and arguments, so
// it must not outlive the call that made it.
class Formatter {
public:
    Formatter(std::string& out, const char* fmt, const FormatArg* args, size_t count, const char* who)
        : m_out(out), m_fmt(fmt ? fmt : ""), m_args(args), m_count(count), m_who(who)
    {
    }

    void Run()
    {
        const std::string_view text(m_fmt);
        size_t i = 0;
        while (i < text.size()) {
            const size_t percent = text.find('%', i);
            if (percent == std::string_view::npos) {
                m_out.append(text.substr(i));
                return;
            }
            m_out.append(text.substr(i, percent - i));
            i = percent + 1 + Convert(text.substr(percent + 1));
        }
    }

private:
    // Handles one conversion after its '%'; returns the characters consumed.
    size_t Convert(std::string_view rest)
    {
        Conversion c;
        const size_t used = ParseConversion(rest, c);
        if (used == 0) {
            // With no known end to the conversion there is nowhere to resume, so the rest of the
            // format is dropped: "abc %" gives "abc ?". The log shows at most 16 characters of it.
            Mismatch(rest.substr(0, 16), "is incomplete or malformed");
            return rest.size();
        }
        const std::string_view spec = rest.substr(0, used);
        if (c.type == '%') {
            m_out += '%';
            return used;
        }
        int width = c.width;
        int precision = c.precision;
        // Arguments are taken in C's order: '*' width, '*' precision, then the value.
        if (c.widthFromArg && !TakeStar(width, spec))
            return used;
        if (width < 0 && c.widthFromArg) {
            c.leftFromStar = true;
            // INT_MIN has no positive counterpart in an int, so it is mapped just past the limit
            // and refused below. Any other negative width is negated: "%*d" with -5 and 42 gives
            // "42" and three spaces. A negative '*' precision is left as it is, and HostSpec omits
            // it.
            width = width == INT_MIN ? kMaxWidth + 1 : -width;
        }
        if (c.precisionFromArg && !TakeStar(precision, spec))
            return used;
        if (width > kMaxWidth || precision > kMaxWidth) {
            Mismatch(spec, "asks for a width beyond the limit");
            return used;
        }
        if (c.type == 'n') {
            if (m_next < m_count)
                ++m_next; // its pointer is passed over, so the conversions after it keep their arguments
            Mismatch(spec, "is never served (it would write to memory)");
            return used;
        }
        if (m_next >= m_count) {
            Mismatch(spec, "has no argument");
            return used;
        }
        const FormatArg& a = m_args[m_next++];
        if (const char* reason = FormatValue(m_out, c, width, precision, a)) {
            std::string why(reason);
            why.append(", given ").append(a.typeName);
            Mismatch(spec, why.c_str());
        }
        return used;
    }

    // Reads a '*' argument as a signed 32-bit int. An argument of another kind is still passed
    // over, and the "?" is already written when this returns false, so the caller must only skip
    // the conversion.
    bool TakeStar(int& value, std::string_view spec)
    {
        if (m_next >= m_count || !IsInteger(m_args[m_next])) {
            Mismatch(spec, "needs an integer for '*'");
            if (m_next < m_count)
                ++m_next;
            return false;
        }
        const long long v = static_cast<long long>(Truncate(m_args[m_next++], 32, true));
        value = static_cast<int>(v);
        return true;
    }

    void Mismatch(std::string_view spec, const char* reason)
    {
        std::string conversion("%");
        conversion.append(spec);
        ReportFormatMismatch(m_out, m_who, m_fmt, conversion, reason);
    }

    std::string& m_out;
    const char* m_fmt;
    const FormatArg* m_args;
    size_t m_count;
    const char* m_who;
    // Index of the next unused argument, shared by Convert and TakeStar. It is raised only while
    // below m_count, so it never passes the end.
    size_t m_next = 0;
};

// Where FormatSimple writes: a string it appends to, or a buffer of fixed room, which refuses what does not fit.
struct StringSink {
    std::string& out;
    bool Put(const char* p, size_t n)
    {
        out.append(p, n);
        return true;
    }
};

// Each piece is stored whole or refused. used never exceeds capacity, which keeps the subtraction
// in Put from wrapping.
struct BufferSink {
    char* buffer;
    size_t capacity;
    size_t used = 0;
    bool Put(const char* p, size_t n)
    {
        if (n > capacity - used)
            return false;
        for (size_t i = 0; i < n; ++i)
            buffer[used + i] = p[i];
        used += n;
        return true;
    }
};

// The common formats, served without the host's printf: literal text with conversions "%d", "%i", "%u", "%x", "%X",
// "%c", "%s" and "%%", the integer ones with a zero-padded width of one digit ("%02d", "%04X") and no other flag,
// precision or size, each given an argument of its kind. Writes what the general path would and returns true;
// otherwise returns false (having written part of it), and the general path serves the format. Formats are short:
// the literal runs are found byte by byte.
template <typename Sink>
bool FormatSimple(Sink& out, const char* fmt, const FormatArg* args, size_t count)
{
    if (fmt == nullptr)
        return false;
    size_t next = 0;
    for (const char* p = fmt;;) {
        const char* percent = p;
        while (*percent != '%' && *percent != '\0')
            ++percent;
        if (!out.Put(p, static_cast<size_t>(percent - p)))
            return false;
        // Arguments left over at the end are ignored, as in the general path.
        if (*percent == '\0')
            return true;
        p = percent + 1;
        // Tested before an argument is fetched, since "%%" uses none.
        if (*p == '%') {
            ++p;
            if (!out.Put("%", 1))
                return false;
            continue;
        }
        size_t width = 0;
        if (p[0] == '0' && p[1] >= '1' && p[1] <= '9') {
            width = static_cast<size_t>(p[1] - '0');
            p += 2;
        }
        // For a format ending in '%' this reads the terminator and steps past it. Every path for
        // that type returns false, so p is not read again. Unsupported flags and sizes end the
        // same way: "%10d" arrives here with type '1'.
        const char type = *p++;
        if (next >= count)
            return false;
        const FormatArg& a = args[next++];
        if (type == 's' && width == 0) {
            if (a.kind != FormatArg::Kind::String || a.value.s == nullptr || !out.Put(a.value.s, std::strlen(a.value.s)))
                return false;
            continue;
        }
        if (!IsInteger(a))
            return false;
        if (type == 'c' && width == 0) {
            const char ch = static_cast<char>(Truncate(a, 32, false) & 0xFF);
            if (!out.Put(&ch, 1))
                return false;
            continue;
        }
        // Ample for 32-bit values, the longest being "-2147483648" with 11 characters, so to_chars
        // cannot run out of room.
        char digits[24];
        char* const end = digits + sizeof digits;
        std::to_chars_result r;
        if (type == 'd' || type == 'i')
            r = std::to_chars(digits, end, static_cast<long long>(Truncate(a, 32, true)));
        else if (type == 'u')
            r = std::to_chars(digits, end, Truncate(a, 32, false));
        else if (type == 'x' || type == 'X')
            r = std::to_chars(digits, end, Truncate(a, 32, false), 16);
        else
            return false;
        // to_chars writes hexadecimal digits in lower case only.
        if (type == 'X')
            for (char* c = digits; c < r.ptr; ++c)
                if (*c >= 'a')
                    *c = static_cast<char>(*c - 'a' + 'A');
        const size_t length = static_cast<size_t>(r.ptr - digits);
        // Zeros go between the sign and the digits, up to the width.
        const size_t sign = digits[0] == '-' ? 1 : 0;
        // The width counts the sign. For "%05d" with -42, length is 3: the '-' goes first, the
        // loop adds two zeros, then "42" follows, giving "-0042".
        if (sign != 0 && !out.Put(digits, 1))
            return false;
        for (size_t n = length; n < width; ++n)
            if (!out.Put("0", 1))
                return false;
        if (!out.Put(digits + sign, length - sign))
            return false;
    }
}

} // namespace

void ReportFormatMismatch(std::string& out, const char* who, const char* fmt, std::string_view conversion,
                          const char* reason)
{
    out += '?';
    std::string shown(fmt ? fmt : "");
    // Only the logged copy of the format is shortened.
    if (shown.size() > 160)
        shown.resize(160);
    std::fprintf(stderr, "%s: conversion \"%.*s\" %s in \"%s\"; printed \"?\"\n", who ? who : "format",
                 static_cast<int>(conversion.size()), conversion.data(), reason, shown.c_str());
}

void FormatChecked(std::string& out, const char* fmt, const FormatArg* args, size_t count, const char* who)
{
    // Text before mark belongs to the caller and must survive. FormatSimple may fail late: "%d of
    // %5d" has already appended "3 of " for a first argument of 3 when the second conversion is
    // refused, and the general path starts from the beginning.
    const size_t mark = out.size();
    StringSink sink { out };
    if (!FormatSimple(sink, fmt, args, count)) {
        out.resize(mark);
        FormatCheckedGeneral(out, fmt, args, count, who);
    }
}

size_t FormatSimpleInto(char* buffer, size_t capacity, const char* fmt, const FormatArg* args, size_t count)
{
    BufferSink sink { buffer, capacity };
    // After SIZE_MAX the buffer may already hold part of the text, so its content must be ignored.
    return FormatSimple(sink, fmt, args, count) ? sink.used : SIZE_MAX;
}

void FormatCheckedGeneral(std::string& out, const char* fmt, const FormatArg* args, size_t count, const char* who)
{
    Formatter(out, fmt, args, count, who).Run();
}

bool FormatOneChecked(std::string& out, std::string_view conversion, const FormatArg& arg, const char* who)
{
    // The log call needs a terminated string, which a view does not promise.
    const std::string fmt(conversion);
    Conversion c;
    const std::string_view body = conversion.empty() ? conversion : conversion.substr(1);
    const size_t used = conversion.empty() || conversion[0] != '%' ? 0 : ParseConversion(body, c);
    // The conversion must fill the whole text, so "%d " is refused. '*' is refused because the
    // single argument is the value itself, and "%%" because it would use no argument.
    if (used == 0 || used != body.size() || c.widthFromArg || c.precisionFromArg || c.type == '%') {
        ReportFormatMismatch(out, who, fmt.c_str(), conversion, "is not a single conversion");
        return false;
    }
    if (c.type == 'n') {
        ReportFormatMismatch(out, who, fmt.c_str(), conversion, "is never served (it would write to memory)");
        return false;
    }
    // No limit check is needed here: without '*', both numbers come from ParseConversion, which
    // already refuses those above kMaxWidth.
    if (const char* reason = FormatValue(out, c, c.width, c.precision, arg)) {
        std::string why(reason);
        why.append(", given ").append(arg.typeName);
        ReportFormatMismatch(out, who, fmt.c_str(), conversion, why.c_str());
        return false;
    }
    return true;
}

} // namespace win
