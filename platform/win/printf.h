// printf-style formatting checked against the arguments' real types. Format strings come from the string table
// and may be translated, so a conversion that does not fit its argument (a %s given an int, a missing argument,
// %n) prints "?" and logs one line instead of reading memory that is not there.
#pragma once

#include "win/wintypes.h"

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace win {

// One argument as the formatter sees it: what kind of value it is, and for integers their size, so that a
// conversion can truncate or extend it as the Windows run-time would (int and long are 32 bits there).
struct FormatArg {
    enum class Kind : unsigned char { None, Signed, Unsigned, Float, String, Pointer };
    Kind kind = Kind::None;
    unsigned char size = 0;
    const char* typeName = "nothing";
    union {
        long long i;
        unsigned long long u;
        double d;
        const char* s;
        const void* p;
    } value { 0 };
};

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
FormatArg MakeFormatArg(const T& v)
{
    FormatArg a;
    if constexpr (std::is_same_v<T, bool>) {
        a.kind = FormatArg::Kind::Unsigned;
        a.size = 1;
        a.typeName = "bool";
        a.value.u = v ? 1u : 0u;
    } else if constexpr (std::is_integral_v<T>) {
        a.size = sizeof(T);
        if constexpr (std::is_signed_v<T>) {
            a.kind = FormatArg::Kind::Signed;
            a.typeName = "signed integer";
            a.value.i = static_cast<long long>(v);
        } else {
            a.kind = FormatArg::Kind::Unsigned;
            a.typeName = "unsigned integer";
            a.value.u = static_cast<unsigned long long>(v);
        }
    } else if constexpr (std::is_enum_v<T>) {
        return MakeFormatArg(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        a.kind = FormatArg::Kind::Float;
        a.typeName = "floating point";
        a.value.d = static_cast<double>(v);
    } else if constexpr (std::is_array_v<T>) {
        static_assert(std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>, "only char arrays format");
        a.kind = FormatArg::Kind::String;
        a.typeName = "string";
        a.value.s = v;
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        a.kind = FormatArg::Kind::String;
        a.typeName = "string";
        a.value.s = v;
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        a.kind = FormatArg::Kind::Pointer;
        a.typeName = "null pointer";
        a.value.p = nullptr;
    } else if constexpr (std::is_pointer_v<T>) {
        a.kind = FormatArg::Kind::Pointer;
        a.typeName = "pointer";
        a.value.p = reinterpret_cast<const void*>(v);
    } else if constexpr (requires { { v.GetString() } -> std::convertible_to<const char*>; }) {
        a.kind = FormatArg::Kind::String;
        a.typeName = "string";
        a.value.s = v.GetString();
    } else if constexpr (requires { { v.c_str() } -> std::convertible_to<const char*>; }) {
        a.kind = FormatArg::Kind::String;
        a.typeName = "string";
        a.value.s = v.c_str();
    } else {
        static_assert(kAlwaysFalse<T>, "this type cannot be passed to a printf-style format");
    }
    return a;
}

// Formats fmt with args into out (appending). who names the caller in the log line of a mismatch.
void FormatChecked(std::string& out, const char* fmt, const FormatArg* args, size_t count, const char* who);

// The common formats alone (literal text with "%d", "%i", "%u", "%s" and "%%", each given an argument of its kind),
// written into buffer without a terminator: the length written as FormatChecked would write it, or SIZE_MAX when the
// format is not one of them or does not fit in capacity bytes, and FormatChecked must serve it.
size_t FormatSimpleInto(char* buffer, size_t capacity, const char* fmt, const FormatArg* args, size_t count);

// Formats one argument with one printf conversion ("%-8s", "%d", "%08lX" ...): FormatMessage's !spec! inserts.
// A conversion that does not fit the argument appends "?" and logs; returns false then.
bool FormatOneChecked(std::string& out, std::string_view conversion, const FormatArg& arg, const char* who);

// Appends "?" and logs one line about a conversion that could not be served.
void ReportFormatMismatch(std::string& out, const char* who, const char* fmt, std::string_view conversion,
                          const char* reason);

template <class... Args>
std::string FormatString(const char* who, const char* fmt, const Args&... args)
{
    const FormatArg list[] = { MakeFormatArg(args)..., FormatArg {} };
    std::string out;
    FormatChecked(out, fmt, list, sizeof...(Args), who);
    return out;
}

} // namespace win
