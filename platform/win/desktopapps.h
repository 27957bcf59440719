// The desktop's programs for a document, as the freedesktop.org desktop decides them: the shared MIME database's
// globs give a file its type (a folder is inode/directory, a URL x-scheme-handler/<scheme>), and the MIME
// applications associations (mimeapps.list defaults, added and removed associations, the MimeType lists of the
// installed desktop entries) give the programs for that type. The folders are the XDG base directories:
// $XDG_CONFIG_HOME and $XDG_CONFIG_DIRS for mimeapps.list, $XDG_DATA_HOME and $XDG_DATA_DIRS for mime/ and
// applications/. Only files are read; no program is run.
#pragma once

#include <string>

namespace win::desktop {

// The host path of a program: an absolute path when it is executable, else a name found on PATH; empty when
// there is none.
std::string FindProgram(const std::string& program);

// The MIME type of a host path or URL; empty when the database knows none for it.
std::string MimeTypeOf(const std::string& target);

// True when an installed program (a desktop entry that is not hidden and whose program is there) is associated
// with the type: a default or added association of a mimeapps.list, or the entry's own MimeType list unless an
// association list removes it.
bool HasProgramFor(const std::string& mimeType);

} // namespace win::desktop
