// Paths, filters and listings of the file dialogs (private to the layer).
#pragma once

#include "win/wintypes.h"

#include <string>
#include <vector>

namespace win::filedialog {

struct Filter {
    std::string description;
    std::vector<std::string> patterns; // "*.dnt", "*.*"
};

// The description/pattern pairs of OPENFILENAME::lpstrFilter; a missing or empty filter is "*.*".
std::vector<Filter> ParseFilters(LPCSTR filter);
// Windows' wildcards (* and ?) without case; "*.*" also matches names without a dot.
bool MatchesPattern(const std::string& name, const std::string& pattern);
bool MatchesAny(const std::string& name, const std::vector<std::string>& patterns);

// Drive-rooted folder paths always end without a backslash except the roots themselves ("C:\").
std::string JoinPath(const std::string& folder, const std::string& name);
std::string ParentFolder(const std::string& folder); // the root stays the root
std::string FolderOf(const std::string& path);       // "" when the path has no folder
std::string NameOf(const std::string& path);
bool IsAbsolute(const std::string& path);
bool IsFolder(const std::string& path);
bool IsFile(const std::string& path);
bool HasExtension(const std::string& name);

struct Listing {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};
// The folder's subfolders and the files that match, in the layer's listing order; hidden entries are left out.
Listing ListFolder(const std::string& folder, const std::vector<std::string>& patterns);

// The kind of file a dialog is for: its default extension, else the extension of its first pattern of the type it
// starts with ("*.tzd" gives "tzd"), in lower case; "" for any file.
std::string KindOfFiles(LPCSTR defExt, const Filter& startingType);
// Where a dialog given no folder starts: the folder the program last took a file of that kind from, else the folder
// it last took any file from, else the user's documents folder. Remembered per program in the registry, per kind as
// the shell keeps them.
std::string StartingFolder(const std::string& kind = "");
void RememberFolder(const std::string& folder, const std::string& kind = "");

} // namespace win::filedialog
