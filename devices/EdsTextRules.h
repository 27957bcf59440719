// The character rules of the EDS reader on plain byte strings, shared by CEdsReader's methods and the parsed file
// it reads from (CEdsText), so both apply exactly one rule.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace eds {

inline bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
// White space as the C run-time's isspace sees it: blank, tab, LF, VT, FF, CR.
inline bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The first character that is not a blank or tab is "$". An empty or all-blank line is not a comment.
bool IsCommentLine(std::string_view line);
// Blanks and tabs outside double quotes dropped, quotes kept; the first "$" (inside quotes too) ends the text.
std::string StripBlanks(std::string_view text);
// The same, appended to out: a caller gathering an entry's lines keeps one buffer.
void AppendStripBlanks(std::string_view text, std::string& out);
// The first token of a keyword or value: quotes dropped, blanks kept inside the first quoted run only, "$" and ";"
// end it anywhere.
std::string TrimToken(std::string_view text);
// The text before the first ";", blanks and tabs trimmed at both ends.
std::string_view StripToSemicolon(std::string_view text);
// Blanks and tabs trimmed at both ends.
std::string_view TrimBlanks(std::string_view text);
// White space (blank, tab, CR, LF, VT, FF) trimmed at both ends.
std::string_view TrimSpace(std::string_view text);

// The text before the first "$" (a line's comment), all of it when there is none.
inline std::string_view BeforeComment(std::string_view line)
{
    return line.substr(0, std::min(line.find('$'), line.size()));
}

// Whether the line can strip to a section header at all: every header holds "[", which most lines do not, so a
// search for one goes by lines without stripping each.
inline bool MayBeHeader(std::string_view line) { return line.find('[') != std::string_view::npos; }
// A line is a section header when its StripBlanks form is a bracketed name ("[Params]", "[Assembly]"): every
// header ends the section before it, whether the reader knows that section or not.
bool IsSectionHeader(std::string_view stripped);

int HexDigitValue(char c);
// The C run-time's atoi, but wrapping modulo 2^32 instead of overflowing.
int32_t ParseDecimal(std::string_view text);
int32_t ParseNumber(std::string_view text);
int32_t ParseHex(std::string_view text);

} // namespace eds
