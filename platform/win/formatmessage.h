// FormatMessage: message texts with %1..%99 inserts, from a string or from the layer's table of system messages.
#pragma once

#include "win/nls.h"
#include "win/wintypes.h"

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

#ifndef ERROR_MR_MID_NOT_FOUND
#define ERROR_MR_MID_NOT_FOUND 317L
#endif

// The language ids (MAKELANGID, LANG_NEUTRAL ...) are the national-language header's, so the two headers go together
// in either order.

// Inserts come from Arguments as an array of DWORD_PTR (FORMAT_MESSAGE_ARGUMENT_ARRAY: pass the array cast to
// va_list*), which must hold every index the text names, as on Windows; a string insert is a pointer to text, a
// numeric one a value. A va_list proper is not read: without
// FORMAT_MESSAGE_ARGUMENT_ARRAY or FORMAT_MESSAGE_IGNORE_INSERTS a text with inserts fails with
// ERROR_INVALID_PARAMETER. FORMAT_MESSAGE_FROM_SYSTEM knows the error numbers the layer sets (English texts ending
// in CR LF); other numbers fail with ERROR_MR_MID_NOT_FOUND. FORMAT_MESSAGE_ALLOCATE_BUFFER stores a LocalAlloc'd
// block in *(LPTSTR*)lpBuffer, which the caller frees with LocalFree. A width in the low byte other than 0 and
// FORMAT_MESSAGE_MAX_WIDTH_MASK is treated as 0 (no wrapping). FROM_HMODULE (message tables) is not offered.
// Returns the characters stored without the terminator, 0 on failure (ERROR_INSUFFICIENT_BUFFER when nSize is too
// small).
DWORD FormatMessage(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPTSTR lpBuffer,
                    DWORD nSize, va_list* Arguments);
inline DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPSTR lpBuffer,
                            DWORD nSize, va_list* Arguments)
{
    return FormatMessage(dwFlags, lpSource, dwMessageId, dwLanguageId, lpBuffer, nSize, Arguments);
}

namespace win {

// Called for insert index (1..99) with its printf conversion ("%s" unless the text gives "!...!"); appends the
// insert to out, or returns false to fail the whole message.
using MessageInsert = std::function<bool(int index, std::string_view conversion, std::string& out)>;

// Expands a message text by FormatMessage's rules: inserts, %0 (end, no line break), %n (CR LF), %r, %t, %b, and
// any other "%c" as c ("%%", "%.", "%!", "% "). flags take FORMAT_MESSAGE_IGNORE_INSERTS (inserts copied as they
// stand) and FORMAT_MESSAGE_MAX_WIDTH_MASK (the text's own line breaks become blanks). False when insert refused.
bool ExpandMessage(std::string_view text, DWORD flags, const MessageInsert& insert, std::string& out);

// The layer's text for a system error number ("The system cannot find the file specified.\r\n"); false when
// the number is unknown.
bool SystemMessageText(DWORD code, std::string& text);

} // namespace win
