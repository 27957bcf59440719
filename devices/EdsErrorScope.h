// CEdsErrorScope: opened by a caller around one user action (a catalogue build, a browse, an Add, a drop) so that a
// file the reader cannot open is reported once in it: while a scope is open on this thread, the reader's file-error
// box for a given file name and cause appears once. A silent scope (painting) shows none. Outside any scope every
// failed open is reported. Scopes nest; what an inner scope showed is remembered until the outermost one closes, and
// any open silent scope keeps the boxes back.
#pragma once

#include "afx/FileException.h"
#include "win/wintypes.h"

class CEdsErrorScope {
public:
    explicit CEdsErrorScope(BOOL bSilent = FALSE);
    ~CEdsErrorScope();
    CEdsErrorScope(const CEdsErrorScope&) = delete;
    CEdsErrorScope& operator=(const CEdsErrorScope&) = delete;

    // Shows the framework's box for e (the cause's text naming the file as the caller gave it), unless the open
    // scopes hold it back.
    static void ReportFileError(CFileException& e);

private:
    BOOL m_bSilent;
};
