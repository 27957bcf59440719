/*
 * Finds a program's path, the MIME type of a path or URL, and whether an installed program is
 * associated with a type. The queries share no state and cache nothing: each call reads the
 * environment and the files again, so a change on disk shows at the next call and each call pays
 * for the scan. Folder lists are built in order of precedence, and later steps depend on that
 * order: the first holder of a desktop id decides it, and an association list's removals act on
 * the lists after it. MimeTypeOf's result can go straight to HasProgramFor, which answers false
 * for an empty type.
 */
#include "win/desktopapps.h"

#include "win/crt.h"
#include "win/hostfs.h"

#include <cstdlib>
#include <filesystem>
#include <fnmatch.h>
#include <map>
#include <set>
#include <unistd.h>
#include <vector>

namespace win::desktop {
namespace {

// Unset and set to nothing both come back empty, so callers choose their defaults with one test.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        // Empty pieces are dropped: "a;;b;" gives a and b. Callers read the first character of a
        // piece without a length check and rely on this.
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        // After the last piece, end is the text's size and start goes one past it, which ends the
        // loop: for "a:b" start runs 0, 2, 4.
        start = end + 1;
    }
    return parts;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = AsciiLower(c);
    return text;
}

// An XDG base directory: the variable when set (and absolute), else the default under the user's home.
std::string BaseHome(const char* variable, const char* underHome)
{
    const std::string value = Env(variable);
    if (!value.empty() && value[0] == '/')
        return value;
    const std::string home = Env("HOME");
    // Without HOME the result is empty, not a folder at the root, and BaseDirs then leaves the
    // user's folder out.
    return home.empty() ? std::string() : home + underHome;
}

// The user's base directory (when there is one) followed by the system's list of them (the absolute ones).
std::vector<std::string> BaseDirs(const char* homeVariable, const char* underHome, const char* listVariable,
                                  const char* fallback)
{
    std::vector<std::string> dirs;
    if (std::string home = BaseHome(homeVariable, underHome); !home.empty())
        dirs.push_back(home);
    // The fallback stands in for an unset or empty variable. One that holds nothing but relative
    // folders adds none and does not bring the fallback back.
    for (const std::string& dir : Split(Env(listVariable).empty() ? fallback : Env(listVariable), ':'))
        if (dir[0] == '/')
            dirs.push_back(dir);
    return dirs;
}

// The data folders, the user's first.
std::vector<std::string> DataDirs()
{
    return BaseDirs("XDG_DATA_HOME", "/.local/share", "XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}

// A desktop file's groups and keys (the first of a repeated key counts; localised keys are kept by their full name).
using KeyFile = std::map<std::string, std::map<std::string, std::string>>;

KeyFile ReadKeyFile(const std::string& path)
{
    KeyFile groups;
    std::string bytes;
    if (!hostfs::ReadWholeFile(path, bytes))
        return groups;
    // Points into the map, whose elements stay in place as groups are added. It is null before the
    // first header and after a header without ']', so the keys found there are dropped.
    std::map<std::string, std::string>* group = nullptr;
    for (std::string line : Split(bytes, '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // A group that appears twice is merged. For "[Desktop Entry]" the bracket is at 14, so
            // 13 characters are taken from position 1.
            group = close == std::string::npos ? nullptr : &groups[line.substr(1, close - 1)];
            continue;
        }
        const size_t equals = line.find('=');
        if (!group || equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        size_t from = equals + 1;
        while (from < line.size() && line[from] == ' ')
            ++from;
        group->emplace(key, line.substr(from));
    }
    return groups;
}

// A missing group, a missing key and an empty value look alike here; a caller that must know
// whether the group exists asks the map itself.
std::string Value(const KeyFile& file, const std::string& group, const std::string& key)
{
    const auto g = file.find(group);
    if (g == file.end())
        return {};
    const auto k = g->second.find(key);
    return k == g->second.end() ? std::string() : k->second;
}

bool IsExecutable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

// The program of an Exec line: its first word, which may be quoted.
std::string ExecProgram(const std::string& exec)
{
    size_t at = exec.find_first_not_of(' ');
    if (at == std::string::npos)
        return {};
    std::string program;
    if (exec[at] == '"') {
        for (++at; at < exec.size() && exec[at] != '"'; ++at) {
            // A backslash inside the quotes is dropped and the character after it kept, so an
            // escaped quote does not end the program's name.
            if (exec[at] == '\\' && at + 1 < exec.size())
                ++at;
            program += exec[at];
        }
        return program;
    }
    // Without a further space find gives npos, and the count is still larger than what is left, so
    // the rest of the line is taken.
    return exec.substr(at, exec.find(' ', at) - at);
}

// Entries that are not installed are kept too: a hidden one in the user's folder must still hold
// its id against a system entry with the same id.
struct Entry {
    bool installed = false;
    std::set<std::string> mimeTypes;
};

// Every desktop entry by its id (its path below applications/, '/' read as '-'); the first folder holding an id
// decides it.
std::map<std::string, Entry> InstalledEntries()
{
    namespace fs = std::filesystem;
    std::map<std::string, Entry> entries;
    for (const std::string& dir : DataDirs()) {
        const fs::path applications = fs::path(dir) / "applications";
        std::error_code error;
        // The error-code forms keep a missing or unreadable folder from throwing. An error from
        // the constructor skips the loop; one from increment ends this folder's scan and keeps the
        // entries already found.
        for (fs::recursive_directory_iterator it(applications, error), end; !error && it != end; it.increment(error)) {
            if (it->path().extension() != ".desktop" || !it->is_regular_file(error))
                continue;
            // For example, applications/tools/view.desktop gets the id tools-view.desktop.
            std::string id = it->path().lexically_relative(applications).string();
            for (char& c : id)
                if (c == '/')
                    c = '-';
            if (entries.count(id))
                continue;
            const KeyFile file = ReadKeyFile(it->path().string());
            // Creating the entry claims the id before any test is made, so later folders cannot
            // replace it even when this one turns out unusable.
            Entry& entry = entries[id];
            const std::string group = "Desktop Entry";
            const std::string tryExec = Value(file, group, "TryExec");
            // TryExec is tested only when present, but the program of Exec must be found in every
            // case; an entry without Exec therefore counts as not installed.
            entry.installed = file.count(group) && Value(file, group, "Type") == "Application"
                && Value(file, group, "Hidden") != "true" && (tryExec.empty() || !FindProgram(tryExec).empty())
                && !FindProgram(ExecProgram(Value(file, group, "Exec"))).empty();
            for (const std::string& type : Split(Value(file, group, "MimeType"), ';'))
                entry.mimeTypes.insert(Lower(type));
        }
    }
    return entries;
}

// The association lists in the order they take precedence: the user's configuration, the system's, then the data
// folders' applications/; in each folder the current desktops' own lists before the common one.
std::vector<std::string> AssociationLists()
{
    std::vector<std::string> folders = BaseDirs("XDG_CONFIG_HOME", "/.config", "XDG_CONFIG_DIRS", "/etc/xdg");
    for (const std::string& dir : DataDirs())
        folders.push_back(dir + "/applications");
    std::vector<std::string> lists;
    for (const std::string& folder : folders) {
        // With XDG_CURRENT_DESKTOP set to "One:Two" a folder gives one-mimeapps.list,
        // two-mimeapps.list, then mimeapps.list. Lists are named whether or not they exist;
        // reading a missing one gives no groups.
        for (const std::string& desktop : Split(Env("XDG_CURRENT_DESKTOP"), ':'))
            lists.push_back(folder + "/" + Lower(desktop) + "-mimeapps.list");
        lists.push_back(folder + "/mimeapps.list");
    }
    return lists;
}

// The types a glob line of the database gives a name: the best weight, then the longest pattern, wins.
struct GlobMatch {
    int weight = -1;
    size_t length = 0;
    std::set<std::string> types;

    // At weight 50, "*.gz" followed by "*.tar.gz" leaves the types of the second (8 characters
    // against 4), and a later "*.gz" is refused. A pattern of weight 60 replaces both, however
    // short. An equal weight and length adds its type beside the others.
    void Offer(int w, const std::string& pattern, const std::string& type)
    {
        if (w < weight || (w == weight && pattern.size() < length))
            return;
        if (w > weight || pattern.size() > length)
            types.clear();
        weight = w;
        length = pattern.size();
        types.insert(type);
    }
};

// A URL's scheme: a letter, then letters, digits, '+', '-' or '.', before the colon; empty for a path.
std::string Scheme(const std::string& target)
{
    const size_t colon = target.find(':');
    // A single letter before the colon, as in "C:", is read as part of a path and not as a scheme.
    if (colon == std::string::npos || colon < 2)
        return {};
    for (size_t i = 0; i < colon; ++i) {
        const char c = AsciiLower(target[i]);
        const bool letter = c >= 'a' && c <= 'z';
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return {};
    }
    return Lower(target.substr(0, colon));
}

} // namespace

std::string FindProgram(const std::string& program)
{
    if (program.empty())
        return {};
    // A name with a slash is tested as it stands and is not looked up on PATH.
    if (program.find('/') != std::string::npos)
        return IsExecutable(program) ? program : std::string();
    const std::string path = Env("PATH").empty() ? "/usr/local/bin:/usr/bin:/bin" : Env("PATH");
    for (const std::string& folder : Split(path, ':'))
        if (IsExecutable(folder + "/" + program))
            return folder + "/" + program;
    return {};
}

std::string MimeTypeOf(const std::string& target)
{
    if (const std::string scheme = Scheme(target); !scheme.empty())
        return "x-scheme-handler/" + scheme;
    if (hostfs::Stat(target).isDirectory)
        return "inode/directory";
    // Without a slash, npos + 1 wraps to 0 and the whole target is the name.
    const std::string name = target.substr(target.find_last_of('/') + 1);
    // One match is shared by all data folders, so weight and length decide between them, not the
    // folder order.
    GlobMatch match;
    for (const std::string& dir : DataDirs()) {
        std::string bytes;
        // The older globs file is read only where globs2 cannot be, so one folder's patterns are
        // not offered from both.
        const bool weighted = hostfs::ReadWholeFile(dir + "/mime/globs2", bytes);
        if (!weighted && !hostfs::ReadWholeFile(dir + "/mime/globs", bytes))
            continue;
        for (const std::string& line : Split(bytes, '\n')) {
            if (line[0] == '#')
                continue;
            // globs2: weight:type:pattern[:flags]; globs: type:pattern with the default weight.
            std::vector<std::string> fields = Split(line, ':');
            if (!weighted)
                fields.insert(fields.begin(), "50");
            if (fields.size() < 3)
                continue;
            const bool caseSensitive = fields.size() > 3 && fields[3].find("cs") != std::string::npos;
            if (fnmatch(fields[2].c_str(), name.c_str(), caseSensitive ? 0 : FNM_CASEFOLD) == 0)
                match.Offer(std::atoi(fields[0].c_str()), fields[2], fields[1]);
        }
    }
    // Types that tie come out in the set's sorted order, so the answer does not depend on the
    // order of lines or folders.
    return match.types.empty() ? std::string() : *match.types.begin();
}

bool HasProgramFor(const std::string& mimeType)
{
    if (mimeType.empty())
        return false;
    const std::string type = Lower(mimeType);
    const std::map<std::string, Entry> entries = InstalledEntries();
    const auto installed = [&entries](const std::string& id) {
        const auto it = entries.find(id);
        return it != entries.end() && it->second.installed;
    };
    // Ids removed by the lists read so far; it grows as the loop moves to lists of lower
    // precedence.
    std::set<std::string> removed;
    for (const std::string& list : AssociationLists()) {
        const KeyFile file = ReadKeyFile(list);
        // An id with no installed program is passed over, so a default left behind by a removed
        // program does not stop the search.
        for (const char* group : { "Default Applications", "Added Associations" })
            for (const auto& [key, ids] : file.count(group) ? file.at(group) : std::map<std::string, std::string> {})
                if (Lower(key) == type)
                    for (const std::string& id : Split(ids, ';'))
                        if (installed(id) && !removed.count(id))
                            return true;
        // Read after the list's own additions, so a removal does not cancel an association in the
        // same list, only those in later lists and in the entries' MimeType.
        for (const auto& [key, ids] : file.count("Removed Associations") ? file.at("Removed Associations")
                                                                         : std::map<std::string, std::string> {})
            if (Lower(key) == type)
                for (const std::string& id : Split(ids, ';'))
                    removed.insert(id);
    }
    for (const auto& [id, entry] : entries)
        if (entry.installed && entry.mimeTypes.count(type) && !removed.count(id))
            return true;
    return false;
}

} // namespace win::desktop
