#include "devices/EdsErrorScope.h"

#include <set>
#include <string>
#include <utility>

namespace {

struct ScopeState {
    int depth = 0;
    int silent = 0;
    std::set<std::pair<std::string, int>> shown; // file name as given, cause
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
    if (--state.depth == 0)
        state.shown.clear();
}

void CEdsErrorScope::ReportFileError(CFileException& e)
{
    ScopeState& state = State();
    if (state.silent > 0)
        return;
    if (state.depth > 0 && !state.shown.emplace(std::string(e.m_strFileName.GetString()), e.m_cause).second)
        return;
    e.ReportError();
}
