/*
 * Keeps, per thread, what the open scopes share: the nesting counts, the error boxes already
 * shown, the file stamps and the last text read. Constructors and destructors move the counts, and
 * the static methods consult them, so outside a scope nothing is remembered or recalled.
 * Everything kept goes when the outermost scope closes. Each change to the remembered text or to
 * the shared path string is followed by TextChanged, which tells holders of a peeked text to ask
 * again.
 */
#include "devices/EdsErrorScope.h"

#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

struct ScopeState {
    int depth = 0;
    int silent = 0;
    std::set<std::pair<std::string, int>> shown; // file name as given, cause
    std::unordered_map<std::string, CEdsTextCache::FileStamp> stamps; // path as given
    std::string lastPath;
    uint64_t lastGeneration = 0;
    std::shared_ptr<const CEdsText> lastText;
    // A caller's string found equal to lastPath, shared: while it is shared its characters cannot change, so the
    // caller's next call with the same string is known by its characters' address.
    CString lastPathShared;

    // Does not move the peek count itself, so callers follow it with TextChanged.
    void ForgetText()
    {
        lastPath.clear();
        lastText.reset();
        lastPathShared.Empty();
    }
};

ScopeState& State()
{
    thread_local ScopeState state;
    return state;
}

} // namespace

CEdsErrorScope::CEdsErrorScope(BOOL bSilent)
    : m_bSilent(bSilent)
{
    ScopeState& state = State();
    ++state.depth;
    if (m_bSilent)
        ++state.silent;
}

CEdsErrorScope::~CEdsErrorScope()
{
    ScopeState& state = State();
    if (m_bSilent)
        --state.silent;
    // With two scopes open, closing the inner one takes depth from 2 to 1 and keeps everything;
    // only the step to 0 clears.
    if (--state.depth == 0) {
        state.shown.clear();
        state.stamps.clear();
        state.ForgetText();
        TextChanged();
    }
}

void CEdsErrorScope::ReportFileError(CFileException& e)
{
    ScopeState& state = State();
    if (state.silent > 0)
        return;
    // The set refuses a pair it already holds, so a repeat returns here, while the same file with
    // another cause still gets its box. At depth 0 the pair is not recorded.
    if (state.depth > 0 && !state.shown.emplace(std::string(e.m_strFileName.GetString()), e.m_cause).second)
        return;
    e.ReportError();
}

bool CEdsErrorScope::RecallStamp(const std::string& path, CEdsTextCache::FileStamp& stamp)
{
    ScopeState& state = State();
    if (state.depth == 0)
        return false;
    const auto it = state.stamps.find(path);
    if (it == state.stamps.end())
        return false;
    stamp = it->second;
    return true;
}

void CEdsErrorScope::RememberStamp(const std::string& path, const CEdsTextCache::FileStamp& stamp)
{
    ScopeState& state = State();
    if (state.depth > 0 && stamp.valid)
        state.stamps[path] = stamp;
}

void CEdsErrorScope::ForgetStamp(const std::string& path)
{
    ScopeState& state = State();
    // The last text goes too, whichever path it belongs to.
    state.stamps.erase(path);
    state.ForgetText();
    TextChanged();
}

std::shared_ptr<const CEdsText> CEdsErrorScope::RecallText(std::string_view path, uint64_t generation)
{
    const ScopeState& state = State();
    if (state.depth == 0 || !state.lastText || state.lastGeneration != generation || state.lastPath != path)
        return nullptr;
    return state.lastText;
}

const CEdsText* CEdsErrorScope::PeekText(const CString& path, uint64_t generation)
{
    ScopeState& state = State();
    if (state.depth == 0 || !state.lastText || state.lastGeneration != generation)
        return nullptr;
    // Equal addresses prove equal paths only for a non-empty string, since empty strings may share
    // one buffer; otherwise the characters decide.
    if (path.GetString() != state.lastPathShared.GetString() || path.IsEmpty()) {
        if (state.lastPath != std::string_view(path.GetString(), static_cast<size_t>(path.GetLength())))
            return nullptr;
        state.lastPathShared = path;
        TextChanged();
    }
    return state.lastText.get();
}

bool CEdsErrorScope::HoldsText(const CString& path, uint64_t generation, const CEdsText* text)
{
    const ScopeState& state = State();
    return state.depth > 0 && text != nullptr && state.lastText.get() == text && state.lastGeneration == generation
        && !path.IsEmpty() && path.GetString() == state.lastPathShared.GetString();
}

void CEdsErrorScope::RememberText(const std::string& path, uint64_t generation, std::shared_ptr<const CEdsText> text)
{
    ScopeState& state = State();
    if (state.depth == 0)
        return;
    // A caller's string known for the last path names another file now.
    if (state.lastPath != path)
        state.lastPathShared.Empty();
    // For an unchanged path the shared string stays, so HoldsText then answers for the new text.
    state.lastPath = path;
    state.lastGeneration = generation;
    state.lastText = std::move(text);
    TextChanged();
}
