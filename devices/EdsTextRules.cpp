/*
 * Turns raw line text into comparable tokens and numbers: drops blanks, comments begun by "$" and
 * quotes, and reads decimal or hexadecimal digits. The functions keep no state between calls, so
 * they can be called in any order. Those returning a string_view give a part of the caller's
 * characters, which must outlive the result. The number parsers report no failure: text without
 * digits gives 0.
 */
#include "devices/EdsTextRules.h"

namespace eds {

namespace {

// Hexadecimal digits accumulate in unsigned 32-bit arithmetic: an over-long text keeps its last eight digits.
int32_t AccumulateHex(std::string_view digits)
{
    uint32_t value = 0;
    for (const char c : digits)
        value = value * 16u + static_cast<uint32_t>(HexDigitValue(c));
    return static_cast<int32_t>(value);
}

} // namespace

bool IsCommentLine(std::string_view line)
{
    size_t i = 0;
    while (i < line.size() && IsSpaceOrTab(line[i]))
        ++i;
    return i < line.size() && line[i] == '$';
}

std::string StripBlanks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendStripBlanks(text, out);
    return out;
}

// Adds to out without clearing it, so a caller can join several lines. The quote state starts
// afresh at each call, and the quotes themselves are kept: a "b c" d gives a"b c"d. A "$" ends the
// text even inside quotes.
void AppendStripBlanks(std::string_view text, std::string& out)
{
    bool quoted = false;
    for (const char c : text) {
        if (c == '$')
            break;
        if (c == '"')
            quoted = !quoted;
        else if (IsSpaceOrTab(c) && !quoted)
            continue;
        out += c;
    }
}

std::string TrimToken(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsSpaceOrTab(text[i]))
        ++i;
    // Most tokens hold no quote: their run of characters is the token, copied at once.
    size_t end = i;
    while (end < text.size() && text[end] != '$' && text[end] != ';' && text[end] != '"' && !IsSpaceOrTab(text[end]))
        ++end;
    // A quote touching the run sends the token to the slower loop, which starts again at i because
    // quotes must be dropped from it.
    if (end == text.size() || text[end] != '"')
        return std::string(text.substr(i, end - i));
    std::string out;
    int quotes = 0;
    bool started = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '$' || c == ';')
            break;
        if (c == '"') {
            ++quotes;
            continue;
        }
        if (IsSpaceOrTab(c)) {
            // Blanks are kept only between the first and second quote: "My Device" x gives My
            // Device, as the blank after the second quote ends the token.
            if (quotes == 1) {
                out += c;
                continue;
            }
            if (!started)
                continue;
            break;
        }
        out += c;
        started = true;
    }
    return out;
}

std::string_view TrimBlanks(std::string_view text)
{
    size_t first = 0;
    while (first < text.size() && IsSpaceOrTab(text[first]))
        ++first;
    size_t last = text.size();
    while (last > first && IsSpaceOrTab(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string_view TrimSpace(std::string_view text)
{
    size_t first = 0;
    while (first < text.size() && IsCSpace(text[first]))
        ++first;
    size_t last = text.size();
    while (last > first && IsCSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// The first ";" cuts the text even inside quotes.
std::string_view StripToSemicolon(std::string_view text)
{
    const size_t semicolon = text.find(';');
    return TrimBlanks(semicolon == std::string_view::npos ? text : text.substr(0, semicolon));
}

// The size test must come first, since front and back need a non-empty view.
bool IsSectionHeader(std::string_view stripped)
{
    return stripped.size() >= 2 && stripped.front() == '[' && stripped.back() == ']';
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

int32_t ParseDecimal(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    // Negating in unsigned arithmetic avoids signed overflow, so -2147483648 reads exactly; larger
    // values wrap, 4294967295 giving -1.
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

int32_t ParseNumber(std::string_view text)
{
    if (text.size() < 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return ParseDecimal(text);
    size_t x = text.find('x');
    if (x == std::string_view::npos)
        x = text.find('X');
    return AccumulateHex(text.substr(x + 1));
}

int32_t ParseHex(std::string_view text)
{
    if (text.size() < 2)
        return ParseDecimal(text);
    // A 0x prefix does no harm, as "x" counts as a zero digit: 0x1F gives 31.
    return AccumulateHex(text);
}

} // namespace eds
