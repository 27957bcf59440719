// Replacing a text file's lines as one step, for the reader's rewrites of its tables.
#pragma once

#include "win/wintypes.h"

#include <string>
#include <vector>

namespace eds {

// Writes lines, each followed by CR LF, to a uniquely named temporary file in the folder of path and renames it over
// path. On failure the reader's file-error box names path, the file keeps its bytes and the temporary file is
// removed (a failed removal is ignored). Two instances of the program never share a temporary file.
BOOL ReplaceLines(LPCTSTR path, const std::vector<std::string>& lines);

} // namespace eds
