#include "devices/EdsText.h"

#include "devices/EdsTextRules.h"

CEdsText::CEdsText(std::string text)
    : m_text(std::move(text))
{
    SplitLines();
    IndexDeviceSection();
}

void CEdsText::SplitLines()
{
    const std::string_view all(m_text);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        m_lines.push_back(all.substr(start, end - start));
        start = end + 1;
    }
}

void CEdsText::IndexKeywords() const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const std::string_view line = m_lines[i];
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string keyword = eds::TrimToken(line.substr(0, equals));
        if (keyword.empty())
            continue;
        m_keywordLines[std::move(keyword)].push_back(static_cast<uint32_t>(i));
    }
}

// The values GetDeviceValue would find: from the first [Device] header up to the next other known header, skipping
// empty and comment lines; the first line of a keyword wins.
void CEdsText::IndexDeviceSection()
{
    bool inSection = false;
    for (const std::string_view line : m_lines) {
        if (line.empty() || eds::IsCommentLine(line))
            continue;
        if (!inSection) {
            inSection = eds::MayBeHeader(line) && eds::StripBlanks(line) == "[Device]";
            continue;
        }
        if (eds::MayBeHeader(line)) {
            const std::string stripped = eds::StripBlanks(line);
            if (stripped != "[Device]" && eds::IsKnownHeader(stripped))
                return;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string keyword = eds::TrimToken(line.substr(0, equals));
        if (m_deviceValues.find(keyword) == m_deviceValues.end())
            m_deviceValues.emplace(std::move(keyword), eds::TrimToken(line.substr(equals + 1)));
    }
}

size_t CEdsText::GetMemorySize() const
{
    constexpr size_t kNodeOverhead = 64;
    size_t size = m_text.size() + m_lines.size() * sizeof(std::string_view);
    // The keyword index as it is or will be: at most an entry per line holding "=", its keyword no longer than
    // the text before the "=".
    for (const std::string_view line : m_lines) {
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            size += kNodeOverhead + equals + sizeof(uint32_t);
    }
    for (const auto& [keyword, value] : m_deviceValues)
        size += kNodeOverhead + keyword.size() + value.size();
    return size;
}

bool CEdsText::FindDeviceValue(std::string_view keyword, std::string& value) const
{
    const auto it = m_deviceValues.find(keyword);
    if (it == m_deviceValues.end())
        return false;
    value = it->second;
    return true;
}

const std::vector<uint32_t>& CEdsText::GetKeywordLines(std::string_view keyword) const
{
    static const std::vector<uint32_t> none;
    std::call_once(m_keywordsIndexed, [this] { IndexKeywords(); });
    const auto it = m_keywordLines.find(keyword);
    return it == m_keywordLines.end() ? none : it->second;
}

std::string_view CEdsText::Derived(const std::string& key, const std::function<std::string()>& compute,
    std::string& spill) const
{
    {
        std::lock_guard lock(m_derivedMutex);
        const auto it = m_derived.find(key);
        if (it != m_derived.end())
            return it->second;
    }
    std::string value = compute();
    std::lock_guard lock(m_derivedMutex);
    // Callers ask for the keywords of the file; a runaway caller must not grow the memory without end.
    if (m_derived.size() >= kMaxDerived || m_derivedBytes + value.size() > kMaxDerivedBytes) {
        spill = std::move(value);
        return spill;
    }
    m_derivedBytes += key.size() + value.size();
    return m_derived.emplace(key, std::move(value)).first->second;
}
