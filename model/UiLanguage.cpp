#include "model/UiLanguage.h"

#include <atomic>

namespace {

// Set on the user-interface thread at start-up; tests set it from theirs.
std::atomic<WORD> g_wUiLangId { 1033 };

} // namespace

WORD GetUiLanguageId() { return g_wUiLangId.load(std::memory_order_relaxed); }

void SetUiLanguageId(WORD wLangId) { g_wUiLangId.store(wLangId, std::memory_order_relaxed); }
