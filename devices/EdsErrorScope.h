// CEdsErrorScope: opened by a caller around one user action (a catalogue build, a browse, an Add, a drop) so that a
// file the reader cannot open is reported once in it: while a scope is open on this thread, the reader's file-error
// box for a given file name and cause appears once. A silent scope (painting) shows none. Outside any scope every
// failed open is reported. Scopes nest; what an inner scope showed is remembered until the outermost one closes, and
// any open silent scope keeps the boxes back.
//
// A scope is also the reader's user action: while one is open on this thread, the reader looks at each file on disk
// once it has found it settled (a stamp it trusts stands for the rest of the action), so an action's many calls on
// one file do not each resolve its path and ask for its size and time. A file the reader writes is looked at afresh.
#pragma once

#include "afx/FileException.h"
#include "devices/EdsTextCache.h"
#include "win/wintypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CEdsErrorScope {
public:
    explicit CEdsErrorScope(BOOL bSilent = FALSE);
    ~CEdsErrorScope();
    CEdsErrorScope(const CEdsErrorScope&) = delete;
    CEdsErrorScope& operator=(const CEdsErrorScope&) = delete;

    // Shows the framework's box for e (the cause's text naming the file as the caller gave it), unless the open
    // scopes hold it back.
    static void ReportFileError(CFileException& e);

    // The stamp of path found earlier in the open scopes; false when none is open or the file was not found.
    static bool RecallStamp(const std::string& path, CEdsTextCache::FileStamp& stamp);
    // Keeps the trusted stamp of an existing file for the rest of the outermost open scope (nothing outside a scope).
    static void RememberStamp(const std::string& path, const CEdsTextCache::FileStamp& stamp);
    static void ForgetStamp(const std::string& path);

    // The text the reader last gave for path in the open scopes, while the cache is at the same generation (nothing
    // stored or dropped since): an action's run of calls on one file then skips the cache's look-up. Null otherwise.
    static std::shared_ptr<const CEdsText> RecallText(std::string_view path, uint64_t generation);
    // The same text without a reference of the caller's own: it stays good while the scopes remember it, that is
    // until the reader's next look-up of a file on this thread.
    static const CEdsText* PeekText(const CString& path, uint64_t generation);
    static void RememberText(const std::string& path, uint64_t generation, std::shared_ptr<const CEdsText> text);
    // Counts this thread's changes to what PeekText answers: a text remembered or forgotten, a caller's string taken
    // for the last path, the outermost scope closed. While the count and the cache's generation stand, the string
    // PeekText holds (see HoldsText) is answered the same text, which the scopes keep: a caller may keep what it
    // worked out from that text for that string as long.
    static uint64_t PeekCount() { return t_peekCount; }
    // Whether path is the caller's string PeekText holds, and the text it answers for it at generation is text.
    static bool HoldsText(const CString& path, uint64_t generation, const CEdsText* text);

private:
    static void TextChanged() { ++t_peekCount; }

    static inline thread_local constinit uint64_t t_peekCount = 0;
    BOOL m_bSilent;
};
