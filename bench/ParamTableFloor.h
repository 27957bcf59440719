// The floor of reading an EDS file's parameter table, with the standard library alone: the file's bytes read and split
// once into lines and keyword = value entries (PlainSplit.h), then each [Params] entry's fields split, its numbers
// parsed and its texts found (kept where they lie in the bytes read), each [EnumPar] entry's options and each [Groups]
// entry's fields split. Whatever a reader makes of the table, it must at least do this much.
#pragma once

#include "PlainSplit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace paramfloor {

// The fields of an entry's value, up to its ';': split at the commas outside double quotes, comments ('$' to the line's
// end) passed over, blanks and quotes trimmed off. The fields are views into value. Runs of ordinary characters are
// passed by a table look-up each, and a quoted run by one search for its closing quote.
inline void Fields(std::string_view value, std::vector<std::string_view>& fields)
{
    static constexpr std::array<bool, 256> kMarks = [] {
        std::array<bool, 256> marks {};
        marks['"'] = marks[','] = marks[';'] = marks['$'] = true;
        return marks;
    }();
    fields.clear();
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t start = 0, stop = std::string_view::npos; // the field's characters; stop where a comment cut it short
    for (size_t i = 0; i <= value.size(); ++i) {
        while (i < value.size() && !kMarks[static_cast<unsigned char>(value[i])])
            ++i;
        const char c = i < value.size() ? value[i] : ';';
        if (c == '"') {
            // An open quote runs to the value's end: its field is not ended.
            i = value.find('"', i + 1);
            if (i == std::string_view::npos)
                break;
            continue;
        }
        if (c == '$') {
            size_t first = start;
            while (first < i && blank(value[first]))
                ++first;
            if (first < i && stop == std::string_view::npos)
                stop = i;
            i = std::min(value.find('\n', i), value.size());
            if (first == i || stop == std::string_view::npos)
                start = i;
            continue;
        }
        size_t a = start, z = std::min(i, stop);
        while (a < z && blank(value[a]))
            ++a;
        while (z > a && blank(value[z - 1]))
            --z;
        if (z - a >= 2 && value[a] == '"' && value[z - 1] == '"') {
            ++a;
            --z;
        }
        fields.push_back(value.substr(a, z - a));
        start = i + 1;
        stop = std::string_view::npos;
        if (c == ';')
            break;
    }
}

// A field's number: decimal, or hexadecimal after "0x"; 0 where it holds none.
inline long Number(std::string_view field)
{
    int base = 10;
    if (field.size() > 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X')) {
        field.remove_prefix(2);
        base = 16;
    }
    long value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value, base);
    return value;
}

// A parameter as the table keeps it.
struct Param {
    std::string_view path, name, units, help;
    long descriptor = 0, type = 0, size = 0, minimum = 0, maximum = 0, value = 0;
    long multiplier = 0, divisor = 0, base = 0, offset = 0, decimals = 0;
    bool enumerated = false; // an [EnumPar] entry lists its options
};

// A group: its name and its members' numbers.
struct Group {
    std::string name;
    std::vector<long> members;
};

struct Table {
    std::vector<Param> params;                          // ParamN at N - 1
    std::vector<std::vector<std::string_view>> options; // the options of ParamN at N - 1, where it has any
    std::vector<Group> groups;                          // GroupN at N - 1
};

// Reads the file at path into table; false where it cannot be read or a parameter has too few fields. The options of
// the enumerations are taken only where asked for (a reader that only needs to know which parameters have them
// takes no more than the entry's number). The table's storage is kept from the last read.
inline bool ReadTable(const char* path, std::vector<char>& buffer, std::vector<plainsplit::Entry>& entries,
    Table& table, bool withOptions = true)
{
    if (plainsplit::ReadAndSplit(path, buffer, entries) == 0)
        return false;
    table.params.clear();
    for (std::vector<std::string_view>& options : table.options)
        options.clear();
    for (Group& group : table.groups)
        group.name.clear();
    size_t optionCount = 0, groupCount = 0; // the highest numbers met, so that a shorter table drops the rest
    std::vector<std::string_view> fields;
    std::string_view section;
    int kind = -1;
    for (const plainsplit::Entry& entry : entries) {
        if (entry.section.data() != section.data() || entry.section.size() != section.size()) {
            section = entry.section;
            kind = section == "[Params]" ? 0 : section == "[EnumPar]" ? 1 : section == "[Groups]" ? 2 : -1;
        }
        const size_t digits = kind < 0 ? std::string_view::npos : entry.keyword.find_first_of("0123456789");
        const long n = digits == std::string_view::npos ? 0 : Number(entry.keyword.substr(digits));
        if (n <= 0)
            continue;
        const size_t at = static_cast<size_t>(n) - 1;
        if (kind == 1) {
            optionCount = std::max(optionCount, at + 1);
            if (at < table.params.size())
                table.params[at].enumerated = true;
            if (!withOptions)
                continue;
            if (table.options.size() <= at)
                table.options.resize(at + 1);
            Fields(entry.value, fields);
            table.options[at].assign(fields.begin(), fields.end());
            continue;
        }
        Fields(entry.value, fields);
        if (kind == 0) {
            if (fields.size() < 21)
                return false;
            if (table.params.size() <= at)
                table.params.resize(at + 1);
            Param& p = table.params[at];
            p.path = fields[2];
            p.descriptor = Number(fields[3]);
            p.type = Number(fields[4]);
            p.size = Number(fields[5]);
            p.name = fields[6];
            p.units = fields[7];
            p.help = fields[8];
            p.minimum = Number(fields[9]);
            p.maximum = Number(fields[10]);
            p.value = Number(fields[11]);
            p.multiplier = Number(fields[12]);
            p.divisor = Number(fields[13]);
            p.base = Number(fields[14]);
            p.offset = Number(fields[15]);
            p.decimals = Number(fields[20]);
        } else if (!fields.empty()) {
            if (table.groups.size() <= at)
                table.groups.resize(at + 1);
            groupCount = std::max(groupCount, at + 1);
            Group& group = table.groups[at];
            group.name = fields[0];
            group.members.clear();
            for (size_t k = 2; k < fields.size(); ++k)
                group.members.push_back(Number(fields[k]));
        }
    }
    table.options.resize(withOptions ? optionCount : 0);
    table.groups.resize(groupCount);
    return true;
}

} // namespace paramfloor
