/*
 * Builds message text from a caller's string or from a built-in table of system error texts, then
 * delivers it in the caller's buffer or in a newly allocated block. FormatMessage picks the source
 * and passes the text to ExpandMessage, which resolves the '%' escapes and calls back for each
 * numbered insert. The callback takes the value from the caller's array, wraps it through
 * ArrayArgument and has it formatted. Nothing is delivered until the whole text has been expanded,
 * so a failed insert leaves the caller's buffer untouched. Failures set the last error and return
 * 0.
 */
#include "win/formatmessage.h"

#include "win/errors.h"
#include "win/globalmem.h"
#include "win/printf.h"

#include <algorithm>
#include <cstring>

namespace win {
namespace {

struct SystemMessage {
    DWORD code;
    const char* text;
};

// English texts of the error numbers the layer sets, as the system states them.
constexpr SystemMessage kSystemMessages[] = {
    { 0, "The operation completed successfully." },
    { 1, "Incorrect function." },
    { 2, "The system cannot find the file specified." },
    { 3, "The system cannot find the path specified." },
    { 4, "The system cannot open the file." },
    { 5, "Access is denied." },
    { 6, "The handle is invalid." },
    { 8, "Not enough memory resources are available to process this command." },
    { 13, "The data is invalid." },
    { 14, "Not enough memory resources are available to complete this operation." },
    { 15, "The system cannot find the drive specified." },
    { 16, "The directory cannot be removed." },
    { 17, "The system cannot move the file to a different disk drive." },
    { 18, "There are no more files." },
    { 19, "The media is write protected." },
    { 32, "The process cannot access the file because it is being used by another process." },
    { 33, "The process cannot access the file because another process has locked a portion of the file." },
    { 38, "Reached the end of the file." },
    { 39, "The disk is full." },
    { 50, "The request is not supported." },
    { 53, "The network path was not found." },
    { 80, "The file exists." },
    { 82, "The directory or file cannot be created." },
    { 87, "The parameter is incorrect." },
    { 109, "The pipe has been ended." },
    { 112, "There is not enough space on the disk." },
    { 122, "The data area passed to a system call is too small." },
    { 123, "The filename, directory name, or volume label syntax is incorrect." },
    { 126, "The specified module could not be found." },
    { 127, "The specified procedure could not be found." },
    { 131, "An attempt was made to move the file pointer before the beginning of the file." },
    { 145, "The directory is not empty." },
    { 158, "The segment is already unlocked." },
    { 161, "The specified path is invalid." },
    { 183, "Cannot create a file when that file already exists." },
    { 206, "The filename or extension is too long." },
    { 234, "More data is available." },
    { 259, "No more data is available." },
    { 267, "The directory name is invalid." },
    { 288, "Attempt to release mutex not owned by caller." },
    { 317, "The system cannot find message text for message number 0x%1 in the message file for %2." },
    { 487, "Attempt to access invalid address." },
    { 1009, "The configuration registry database is corrupt." },
    { 1010, "The configuration registry key is invalid." },
    { 1011, "The configuration registry key could not be opened." },
    { 1012, "The configuration registry key could not be read." },
    { 1013, "The configuration registry key could not be written." },
    { 1015, "The registry is corrupted." },
    { 1018, "Illegal operation attempted on a registry key that has been marked for deletion." },
    { 1113, "No mapping for the Unicode character exists in the target multi-byte code page." },
    { 1223, "The operation was canceled by the user." },
    { 1400, "Invalid window handle." },
    { 1401, "Invalid menu handle." },
    { 1410, "Class already exists." },
    { 1411, "Class does not exist." },
    { 1450, "Insufficient system resources exist to complete the requested service." },
    { 1460, "This operation returned because the timeout period expired." },
    { 1812, "The specified image file did not contain a resource section." },
    { 1813, "The specified resource type cannot be found in the image file." },
    { 1814, "The specified resource name cannot be found in the image file." },
    { 1815, "The specified resource language ID cannot be found in the image file." },
    { 10004, "A blocking operation was interrupted by a call to WSACancelBlockingCall." },
    { 10035, "A non-blocking socket operation could not be completed immediately." },
    { 10048, "Only one usage of each socket address (protocol/network address/port) is normally permitted." },
    { 10053, "An established connection was aborted by the software in your host machine." },
    { 10054, "An existing connection was forcibly closed by the remote host." },
    { 10060, "A connection attempt failed because the connected party did not properly respond after a period of "
             "time, or established connection failed because connected host has failed to respond." },
    { 10061, "No connection could be made because the target machine actively refused it." },
};

// A formatted message larger than this fails, as the system's does with an allocated buffer.
constexpr size_t kMaxAllocatedMessage = 128 * 1024;

// A plain range test, which doesn't depend on the locale and accepts any char value, negative ones
// included.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads "N[N][!spec!]" at text[i] (just after '%'); returns the index and sets conversion and the end position.
int ParseInsert(std::string_view text, size_t& i, std::string& conversion)
{
    // The caller has checked that text[i] is a digit. At most two digits are read, so "%123" is
    // insert 12 followed by a literal '3'.
    int index = text[i++] - '0';
    if (i < text.size() && IsDigit(text[i]))
        index = index * 10 + (text[i++] - '0');
    // An insert without a spec is text. "%1!04d!" gives index 1 and "%04d", with i left just after
    // the second '!'.
    conversion = "%s";
    if (i < text.size() && text[i] == '!') {
        const size_t close = text.find('!', i + 1);
        // Without a closing '!' the first one isn't consumed; it stays in the message as ordinary
        // text.
        if (close != std::string_view::npos) {
            conversion.assign("%").append(text.substr(i + 1, close - i - 1));
            i = close + 1;
        }
    }
    return index;
}

// An insert of a DWORD_PTR array: its conversion says whether the value is a pointer to text or a number.
FormatArg ArrayArgument(DWORD_PTR value, std::string_view conversion)
{
    FormatArg a;
    // The last character of the conversion is its type, whatever flags or width precede it:
    // "%08lx" gives 'x'.
    const char type = conversion.empty() ? 's' : conversion.back();
    if (type == 's' || type == 'S') {
        a.kind = FormatArg::Kind::String;
        a.typeName = "string";
        // The value is taken as a pointer to characters, so the caller's array must hold one
        // wherever the message has a text insert.
        a.value.s = reinterpret_cast<const char*>(value);
        return a;
    }
    // Other conversions get the whole pointer-sized value as unsigned, also where the spec names a
    // signed type.
    a.kind = FormatArg::Kind::Unsigned;
    a.size = sizeof(DWORD_PTR);
    a.typeName = "DWORD_PTR";
    a.value.u = value;
    return a;
}

// Returns the 0 that FormatMessage reports on failure, so an error exit fits in one return
// statement.
DWORD Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

} // namespace

// Appends to out and returns false only when an insert is needed but can't be produced; out then
// keeps the part expanded so far. The insert callback may be empty, which matters only if the text
// has inserts and they aren't ignored.
bool ExpandMessage(std::string_view text, DWORD flags, const MessageInsert& insert, std::string& out)
{
    const bool ignoreInserts = (flags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0;
    // Joining needs all bits of the mask set; any other width value leaves line breaks as they
    // are.
    const bool joinLines = (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) == FORMAT_MESSAGE_MAX_WIDTH_MASK;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (joinLines && (c == '\r' || c == '\n')) {
            // A "\r\n" pair counts as one break and becomes a single space, not two.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            out += ' ';
            continue;
        }
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        // A lone '%' at the very end is dropped.
        if (++i >= text.size())
            break;
        const char e = text[i];
        // "%0" ends the message at once, and whatever follows is ignored. It must be tested before
        // the digits, or it would be read as insert 0; "%10" isn't affected, as its first digit is
        // 1.
        if (e == '0')
            return true;
        if (IsDigit(e)) {
            const size_t start = i;
            std::string conversion;
            const int index = ParseInsert(text, i, conversion);
            // Ignored inserts are copied back as written, spec included, so "%1!d!" comes out
            // unchanged and can be expanded later.
            if (ignoreInserts)
                out.append("%").append(text.substr(start, i - start));
            else if (!insert || !insert(index, conversion, out))
                return false;
            continue;
        }
        // Steps over the escape letter before the switch, so every case continues with the
        // character after it.
        ++i;
        switch (e) {
        case 'n': out += "\r\n"; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += ' '; break;
        // Any other character stands for itself, which is how "%%" gives '%' and "%!" gives '!'.
        default: out += e; break;
        }
    }
    return true;
}

bool SystemMessageText(DWORD code, std::string& text)
{
    // A linear search by code; for a code not in the table, text is left as it was.
    const auto* end = std::end(kSystemMessages);
    const auto* hit = std::find_if(std::begin(kSystemMessages), end,
                                   [code](const SystemMessage& m) { return m.code == code; });
    if (hit == end)
        return false;
    // The table holds the bare sentences; the line break that ends a system message is added here.
    text.assign(hit->text).append("\r\n");
    return true;
}

} // namespace win

DWORD FormatMessage(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD /*dwLanguageId*/, LPTSTR lpBuffer,
                    DWORD nSize, va_list* Arguments)
{
    std::string text;
    // The sources are tried in this order: a string wins over the system table, and the table over
    // a module. With both the system and module flags set, a code missing from the table fails
    // without reaching the module branch.
    if (dwFlags & FORMAT_MESSAGE_FROM_STRING) {
        if (lpSource == nullptr)
            return win::Fail(ERROR_INVALID_PARAMETER);
        text = static_cast<const char*>(lpSource);
    } else if (dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) {
        if (!win::SystemMessageText(dwMessageId, text))
            return win::Fail(ERROR_MR_MID_NOT_FOUND);
    } else if (dwFlags & FORMAT_MESSAGE_FROM_HMODULE) {
        return win::Fail(ERROR_RESOURCE_TYPE_NOT_FOUND); // no module carries a message table
    } else {
        return win::Fail(ERROR_INVALID_PARAMETER);
    }
    // Needed in both modes: lpBuffer is either the destination of the text or, with
    // ALLOCATE_BUFFER, the place where the block's address is stored.
    if (lpBuffer == nullptr)
        return win::Fail(ERROR_INVALID_PARAMETER);

    const bool array = (dwFlags & FORMAT_MESSAGE_ARGUMENT_ARRAY) != 0;
    // The parameter is declared as a va_list pointer, but with ARGUMENT_ARRAY it carries an array
    // of pointer-sized values.
    const DWORD_PTR* values = reinterpret_cast<const DWORD_PTR*>(Arguments);
    std::string out;
    const bool expanded = win::ExpandMessage(text, dwFlags, [&](int index, std::string_view conversion, std::string& to) {
        // Inserts count from 1, so "%1" reads values[0]. The array's length isn't known here: it
        // must cover the highest insert in the message. Without the array flag any insert makes
        // the call fail, unless inserts are ignored.
        if (!array || values == nullptr || index < 1)
            return false;
        return win::FormatOneChecked(to, conversion, win::ArrayArgument(values[index - 1], conversion),
                                     "FormatMessage");
    }, out);
    if (!expanded)
        return win::Fail(ERROR_INVALID_PARAMETER);

    if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // The terminator counts toward the limit: 131071 characters fill exactly 128 * 1024 bytes
        // and pass, one more fails.
        if (out.size() >= win::kMaxAllocatedMessage)
            return win::Fail(ERROR_MORE_DATA);
        // Here nSize is the least size to allocate, not a limit: a 30-character message takes 100
        // bytes with nSize 100 and 31 with nSize 0.
        const size_t bytes = std::max<size_t>(out.size() + 1, nSize);
        // The block passes to the caller, who frees it with LocalFree.
        char* block = static_cast<char*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, bytes));
        if (block == nullptr)
            return win::Fail(ERROR_NOT_ENOUGH_MEMORY);
        std::memcpy(block, out.c_str(), out.size() + 1);
        *reinterpret_cast<LPTSTR*>(lpBuffer) = block;
        return static_cast<DWORD>(out.size());
    }
    // nSize must include the terminator: "Access is denied." with its line break has 19 characters
    // and needs 20. A smaller buffer gets nothing, not a shortened text.
    if (out.size() + 1 > nSize)
        return win::Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(lpBuffer, out.c_str(), out.size() + 1);
    // The length leaves out the terminator, so a message that expands to nothing also returns 0.
    return static_cast<DWORD>(out.size());
}
