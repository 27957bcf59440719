// The floor of any reader of EDS and INI-shaped text files, for benchmarks whose work reads such files: their bytes
// read with plain POSIX calls and split once into their lines and keyword = value entries. Whatever a reader makes
// of the files, it must at least look at every byte once and find where each line and each entry starts, so the
// ratio of a reader's work to this stays put where a machine's file reads are cheaper or dearer than its computing
// (a plain read alone is a page-cache copy, and judged against it the same work measured 3x dearer on one machine).
//
// A line starting with '[' names a section; a line with '=' starts an entry of the text before it as keyword and
// after it as value; a line starting with '$' is a comment; any other line carries the last entry's value on (EDS
// entries run over several lines). Nothing more is made of the text (comments after a value, quotes), so this stays
// below what any reader must do with the same bytes.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace plainsplit {

struct Entry {
    std::string_view section;
    std::string_view keyword;
    std::string_view value;
};

inline std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The start of the next line at or after from that may be a header (its first character after blanks a '['), or end.
// Only a line holding '[' can be one: the search goes from one '[' to the next, as a reader that wants a few
// sections of a large file must at least do to find them.
inline const char* NextHeaderLine(const char* text, const char* from, const char* end)
{
    while (from < end) {
        const char* const bracket = static_cast<const char*>(std::memchr(from, '[', static_cast<size_t>(end - from)));
        if (bracket == nullptr)
            return end;
        const char* start = bracket;
        while (start > text && (start[-1] == ' ' || start[-1] == '\t'))
            --start;
        if (start == text || start[-1] == '\n')
            return start;
        from = bracket + 1;
    }
    return end;
}

// Adds the entries of the text to entries; returns the number of lines split. Where wanted names sections, only their
// lines are split, and the others are passed over to the next header.
inline size_t Split(std::string_view text, std::vector<Entry>& entries,
    std::initializer_list<std::string_view> wanted = {})
{
    size_t lines = 0;
    std::string_view section;
    bool splitting = wanted.size() == 0;
    const char* const end = text.data() + text.size();
    for (const char* line = text.data(); line < end; ++lines) {
        if (!splitting && (line = NextHeaderLine(text.data(), line, end)) == end)
            break;
        const void* const newline = std::memchr(line, '\n', static_cast<size_t>(end - line));
        const char* const stop = newline != nullptr ? static_cast<const char*>(newline) : end;
        const std::string_view body = Trim(std::string_view(line, static_cast<size_t>(stop - line)));
        line = stop + 1;
        if (body.empty() || body.front() == '$')
            continue;
        if (body.front() == '[') {
            section = body;
            splitting = wanted.size() == 0 || std::find(wanted.begin(), wanted.end(), body) != wanted.end();
        } else if (const void* const found = std::memchr(body.data(), '=', body.size())) {
            const size_t equals = static_cast<size_t>(static_cast<const char*>(found) - body.data());
            entries.push_back({ section, Trim(body.substr(0, equals)), Trim(body.substr(equals + 1)) });
        } else if (!entries.empty()) {
            // The value runs on to this line's end.
            Entry& last = entries.back();
            last.value = std::string_view(last.value.data(),
                static_cast<size_t>(body.data() + body.size() - last.value.data()));
        }
    }
    return lines;
}

// Reads the whole file into buffer (grown where the file is larger); returns its size, or -1 where it cannot be
// opened.
inline long ReadWhole(const char* path, std::vector<char>& buffer)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t size = 0;
    for (;;) {
        if (size == buffer.size())
            buffer.resize(buffer.size() * 2 + 4096);
        const ssize_t n = ::read(fd, buffer.data() + size, buffer.size() - size);
        if (n <= 0)
            break;
        size += static_cast<size_t>(n);
        if (size < buffer.size())
            break;
    }
    ::close(fd);
    return static_cast<long>(size);
}

// Reads the file and splits it (only the wanted sections, where some are named); entries is emptied first. Returns
// the number of lines, or 0 where the file cannot be read.
inline size_t ReadAndSplit(const char* path, std::vector<char>& buffer, std::vector<Entry>& entries,
    std::initializer_list<std::string_view> wanted = {})
{
    entries.clear();
    const long size = ReadWhole(path, buffer);
    if (size < 0)
        return 0;
    return Split(std::string_view(buffer.data(), static_cast<size_t>(size)), entries, wanted) + 1;
}

} // namespace plainsplit
