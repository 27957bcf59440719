// Edits of an ini file in place: only the lines a write concerns change, every other byte (comments, blank lines,
// line breaks, sections the program does not know) stays as it was.
#include "win/profilestore.h"

namespace win::detail {
namespace {

std::string Splice(std::string_view text, size_t begin, size_t end, std::string_view insert)
{
    std::string out;
    out.reserve(text.size() - (end - begin) + insert.size());
    out.append(text.substr(0, begin));
    out.append(insert);
    out.append(text.substr(end));
    return out;
}

bool EndsWithBreak(const IniDocument& doc, const IniLine& line)
{
    return line.end > line.begin && doc.text()[line.end - 1] == '\n';
}

// A new line after the given one; the last line of a file may lack its break.
std::string InsertAfter(const IniDocument& doc, size_t lineIndex, std::string_view newLines)
{
    const IniLine& line = doc.lines()[lineIndex];
    if (EndsWithBreak(doc, line))
        return Splice(doc.text(), line.end, line.end, newLines);
    // newLines ends with a break; the file did not, so move that break in front.
    const std::string_view br = doc.LineBreak();
    std::string moved = std::string(br) + std::string(newLines.substr(0, newLines.size() - br.size()));
    return Splice(doc.text(), line.end, line.end, moved);
}

std::string AppendSection(const IniDocument& doc, std::string_view section, const std::vector<std::string_view>& lines)
{
    const std::string_view br = doc.LineBreak();
    std::string text = doc.text();
    if (!text.empty() && text.back() != '\n')
        text += br;
    text += '[';
    text += section;
    text += ']';
    text += br;
    for (const std::string_view line : lines) {
        text += line;
        text += br;
    }
    return text;
}

std::string JoinLines(const IniDocument& doc, const std::vector<std::string_view>& lines)
{
    std::string body;
    for (const std::string_view line : lines) {
        body += line;
        body += doc.LineBreak();
    }
    return body;
}

} // namespace

std::optional<std::string> EditSetKey(const IniDocument& doc, std::string_view section, std::string_view key,
    std::string_view value)
{
    const std::string line = std::string(key) + "=" + std::string(value);
    const IniSection* sec = doc.FindSection(section);
    if (!sec)
        return AppendSection(doc, section, { line });
    if (const IniLine* found = doc.FindKey(*sec, key)) {
        // The key keeps the spelling the file gave it.
        const std::string replacement = std::string(found->name) + "=" + std::string(value);
        const std::string_view current(doc.text().data() + found->begin, found->contentEnd - found->begin);
        if (current == replacement)
            return std::nullopt;
        return Splice(doc.text(), found->begin, found->contentEnd, replacement);
    }
    return InsertAfter(doc, sec->lastKey, line + std::string(doc.LineBreak()));
}

std::optional<std::string> EditDeleteKey(const IniDocument& doc, std::string_view section, std::string_view key)
{
    const IniSection* sec = doc.FindSection(section);
    const IniLine* found = sec ? doc.FindKey(*sec, key) : nullptr;
    if (!found)
        return std::nullopt;
    return Splice(doc.text(), found->begin, found->end, "");
}

std::optional<std::string> EditDeleteSection(const IniDocument& doc, std::string_view section)
{
    const IniSection* sec = doc.FindSection(section);
    if (!sec)
        return std::nullopt;
    // Comments and blank lines after the last entry stay: they usually introduce the next section.
    return Splice(doc.text(), doc.lines()[sec->header].begin, doc.lines()[sec->lastContent].end, "");
}

std::optional<std::string> EditReplaceSection(const IniDocument& doc, std::string_view section,
    const std::vector<std::string_view>& lines)
{
    const IniSection* sec = doc.FindSection(section);
    if (!sec)
        return AppendSection(doc, section, lines);
    const IniLine& header = doc.lines()[sec->header];
    const std::string body = JoinLines(doc, lines);
    if (sec->lastContent == sec->header) {
        if (body.empty())
            return std::nullopt;
        return InsertAfter(doc, sec->header, body);
    }
    const size_t end = doc.lines()[sec->lastContent].end;
    const std::string_view current(doc.text().data() + header.end, end - header.end);
    if (current == body)
        return std::nullopt;
    return Splice(doc.text(), header.end, end, body);
}

} // namespace win::detail
