/*
 * Emulates the Windows module and resource calls on top of one process-wide module table guarded
 * by a single mutex. Registration, which can run before main, fills the table with compiled
 * resource tables and named procedures; LoadLibraryEx turns a name into a module with a handle and
 * a use count, reading a bundle file when the name calls for one. A resource then passes from
 * FindResourceEx to LoadResource to LockResource, each step needing the previous step's handle.
 * Those handles are recorded in their module, so the last FreeLibrary can invalidate them all.
 * Strings take a shorter path: LoadString searches the sorted table directly.
 */
#include "win/resources.h"

#include "win/crt.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/handles.h"
#include "win/hostfs.h"
#include "win/process.h"
#include "win/resourcebundle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <mutex>

namespace win {
namespace {

// Compared with strcmp, so the case must match exactly; a table under another spelling would
// become a library.
constexpr const char* kProgramTable = "program";
// The number behind RT_STRING, kept as a WORD because the macro yields a pointer-typed value that
// cannot be compared with a parsed id.
constexpr WORD kStringType = 6;
// These flags are accepted but change nothing about how a module is loaded; a bit outside the set
// makes LoadLibraryEx fail with ERROR_INVALID_PARAMETER.
constexpr DWORD kKnownLoadFlags = DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE
    | LOAD_WITH_ALTERED_SEARCH_PATH | LOAD_IGNORE_CODE_AUTHZ_LEVEL | LOAD_LIBRARY_AS_IMAGE_RESOURCE
    | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_APPLICATION_DIR
    | LOAD_LIBRARY_SEARCH_USER_DIRS | LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;

enum class ModuleKind { Program, Library, Pseudo };

struct Module;

// Behind an HRSRC.
struct FoundResource {
    // A plain pointer, usable because Unload removes this entry's handle before the module can go,
    // and LoadResource follows it only under the table mutex.
    Module* owner;
    const void* data;
    size_t size;
    // Filled by the first LoadResource, so that repeated calls for one HRSRC return the same
    // HGLOBAL instead of issuing more.
    HGLOBAL loaded = nullptr;
};

// Behind the HGLOBAL of LoadResource.
struct LoadedResource {
    const void* data;
    size_t size;
};

struct Module {
    std::string fileName; // as registered, with its extension: "veltraneCHS.dll"
    ModuleKind kind = ModuleKind::Library;
    // Not owned: points to a registered table, which must outlive the module, or into the bundle
    // below.
    const ResourceModuleData* resources = nullptr;
    std::vector<std::pair<std::string, FARPROC>> procs;
    std::set<std::string> hiddenProcs; // a test hides an export, as an older system library lacks it
    // Resident modules are neither counted nor unloaded; LoadLibraryEx and FreeLibrary both skip
    // the count for them, and the two must stay in step.
    bool resident = false;
    int uses = 0;
    HMODULE handle = nullptr; // while loaded
    // Handles given out for the module's resources while it is loaded; all die with it.
    std::map<std::string, HRSRC> found;
    // Kept as raw values so that Unload can remove them from the handle table without going
    // through each found resource.
    std::vector<uintptr_t> resourceHandles;
    // Blocks built on demand, by block number. Found resources point straight into these strings,
    // so the container must not move its elements on insertion; a map keeps them in place, a
    // vector would not.
    std::map<UINT, std::string> stringBlocks;
    // A library loaded from a bundle file: its tables and the file it came from.
    std::unique_ptr<ResourceBundle> bundle;
    std::string hostPath;

    // A non-resident library counts as loaded only while it has both a handle and uses. A resident
    // one whose handle has not been issued yet is still reported as not loaded, which is why
    // GetModuleHandle issues the handle first.
    bool IsLoaded() const { return kind == ModuleKind::Program || (handle && (resident || uses > 0)); }
};

struct ModuleTable {
    std::mutex mutex;
    // Keyed by ModuleKey, that is, lower case with the extension. Entries stay after unloading, so
    // a later LoadLibrary can bring the same module back under a new handle.
    std::map<std::string, std::shared_ptr<Module>> byKey;
    // Holds only loaded modules: an entry is added after its handle is issued and erased with its
    // last use, both under the mutex. LoadLibraryEx relies on this when it returns the handle of
    // an entry it finds.
    std::map<std::string, std::shared_ptr<Module>> byPath; // libraries loaded from files, by host path
    // Held apart from both maps, so lookups by name or by table address have to treat it
    // separately.
    std::shared_ptr<Module> program;

    ModuleTable()
    {
        program = std::make_shared<Module>();
        program->kind = ModuleKind::Program;
        program->resident = true;
    }
};

// Never destroyed: globals of the program may free libraries from their destructors after main returns.
ModuleTable& Table()
{
    // Built on first use, so a registration running during static initialisation finds the table
    // ready whichever source file starts first.
    static ModuleTable* table = [] {
        auto* made = new ModuleTable;
        // The system libraries the layer offers from the start; loaded on demand like any other.
        auto msimg32 = std::make_shared<Module>();
        msimg32->fileName = "msimg32.dll";
        msimg32->kind = ModuleKind::Pseudo;
        msimg32->procs.emplace_back("GradientFill", reinterpret_cast<FARPROC>(&::GradientFill));
        made->byKey["msimg32.dll"] = msimg32;
        return made;
    }();
    return *table;
}

// The file name a module is known by: the last path component, ".dll" added when it has no extension (a trailing
// dot means "no extension", as LoadLibrary reads it).
std::string ModuleFileName(std::string_view path)
{
    // Both separators count, so Windows and host paths work alike: "C:\lang\veltraneCHS" gives
    // "veltraneCHS.dll", "lang/tool." gives "tool", and "a.b" stays as it is. A path ending in a
    // separator, or the name ".", gives an empty string, which callers treat as no module.
    const size_t slash = path.find_last_of("\\/");
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (name.empty())
        return name;
    if (name.back() == '.')
        name.pop_back();
    else if (name.find('.') == std::string::npos)
        name += ".dll";
    return name;
}

std::string ModuleKey(std::string_view path)
{
    // Makes names comparable without case: "VeltraneCHS" and "veltranechs.dll" both become
    // "veltranechs.dll". Every access to byKey must go through this function or the entry will be
    // missed.
    std::string key = ModuleFileName(path);
    std::transform(key.begin(), key.end(), key.begin(), AsciiLower);
    return key;
}

// The module a name stands for; the program answers to its executable's name.
std::shared_ptr<Module> FindByNameLocked(ModuleTable& table, std::string_view name)
{
    // The caller holds the table mutex. Registered modules win over the program, and the program
    // over bundle files. If two loaded files share a name, the one whose host path sorts first is
    // returned.
    const std::string key = ModuleKey(name);
    if (key.empty())
        return nullptr;
    if (const auto it = table.byKey.find(key); it != table.byKey.end())
        return it->second;
    // Both sides go through ModuleKey, so an executable without an extension still matches its
    // bare name: each gains the same ".dll".
    if (key == ModuleKey(ProgramExecutableHostPath()))
        return table.program;
    for (const auto& [path, module] : table.byPath)
        if (ModuleKey(module->fileName) == key)
            return module;
    return nullptr;
}

// A colon counts as well, so a drive-relative name such as "c:texts.dll" is treated as a path.
bool HasFolder(std::string_view path) { return path.find_first_of("\\/:") != std::string_view::npos; }

// The bundle file a LoadLibrary name stands for: the path as given when it names a folder, else the file of that name
// beside the program (searched first on Windows, here after the layer's own libraries). Empty when there is none.
std::string BundlePathFor(std::string_view fileName)
{
    std::string host;
    if (ModuleFileName(fileName).empty())
        return {};
    if (HasFolder(fileName)) {
        if (!hostfs::ToHostPath(std::string(fileName).c_str(), host))
            return {};
    } else {
        const std::string program = ProgramExecutableHostPath();
        // When the program path has no slash, npos + 1 wraps to 0 and the prefix is empty, leaving
        // a name relative to the current directory.
        host = program.substr(0, program.find_last_of('/') + 1) + ModuleFileName(fileName);
    }
    const hostfs::HostStat stat = hostfs::Stat(host);
    return stat.exists && !stat.isDirectory ? host : std::string();
}

bool IsProgramTable(const ResourceModuleData& data) { return std::strcmp(data.name, kProgramTable) == 0; }

// Issues the module's handle when it has none; false when the handle table is exhausted.
bool EnsureHandle(const std::shared_ptr<Module>& module)
{
    // Needs the table mutex, since it tests and then sets the handle. The use count is left to the
    // caller.
    if (module->handle)
        return true;
    module->handle = IssueHandle<HMODULE>(HandleKind::Module, module);
    return module->handle != nullptr;
}

// The module behind a handle (NULL: the program); null for anything that is not a live module.
std::shared_ptr<Module> ResolveLocked(ModuleTable& table, HMODULE handle)
{
    // The caller holds the table mutex. NULL means the program here, so a function that must
    // reject NULL, such as FreeLibrary, has to test for it first.
    if (!handle)
        return table.program;
    auto module = LookupHandle<Module>(handle, HandleKind::Module);
    if (!module || module->handle != handle)
        return nullptr;
    return module;
}

std::shared_ptr<Module> FindByData(ModuleTable& table, const ResourceModuleData& data)
{
    // Matches by address, not by content. The program's table is not found this way, because the
    // program is not in byKey.
    for (const auto& [key, module] : table.byKey)
        if (module->resources == &data)
            return module;
    return nullptr;
}

// Kills every handle issued for the module and returns it to its unloaded state; the caller holds
// the table mutex. The resource handles go before the string blocks are cleared, because found
// resources point into those blocks. The resources pointer stays, so a registered library can be
// loaded again.
void Unload(Module& module)
{
    HandleTable& handles = HandleTable::Instance();
    for (const auto& [key, info] : module.found)
        handles.Remove(reinterpret_cast<uintptr_t>(info), HandleKind::ResourceInfo);
    for (const uintptr_t value : module.resourceHandles)
        handles.Remove(value, HandleKind::ResourceData);
    module.found.clear();
    module.resourceHandles.clear();
    module.stringBlocks.clear();
    handles.Remove(reinterpret_cast<uintptr_t>(module.handle), HandleKind::Module);
    module.handle = nullptr;
    module.uses = 0;
}

const ResourceString* FindString(const ResourceModuleData& data, UINT id)
{
    // Binary search, correct only for rising ids; ValidateTable enforces that order for registered
    // tables. An empty table gives end at once and so null.
    const ResourceString* end = data.strings + data.stringCount;
    const ResourceString* it = std::lower_bound(data.strings, end, id,
        [](const ResourceString& s, UINT value) { return s.id < value; });
    return (it != end && it->id == id) ? it : nullptr;
}

// Returns the reason for refusal, or null for a table that can be served. The 0xFFFF limit on
// length matters because a string block stores each length in a WORD.
const char* ValidateTable(const ResourceModuleData& data)
{
    if (!data.name || !*data.name)
        return "no name";
    if (data.stringCount && !data.strings)
        return "no strings";
    if (data.itemCount && !data.items)
        return "no items";
    for (size_t i = 0; i < data.stringCount; ++i) {
        if (data.strings[i].id > 0xFFFF || !data.strings[i].text || data.strings[i].length > 0xFFFF)
            return "a string out of range";
        // The comparison is >= so that duplicates fail too: ids 5, 7, 7 are refused at the third
        // entry.
        if (i > 0 && data.strings[i - 1].id >= data.strings[i].id)
            return "strings not sorted by id";
    }
    return nullptr;
}

void Refuse(const ResourceModuleData& data, const char* why)
{
    // A missing name is itself a reason for refusal, so the name may be null here.
    std::fprintf(stderr, "veltrane: resource table %s refused: %s\n", data.name ? data.name : "(null)", why);
}

// A resource name or type as given: a number (MAKEINTRESOURCE or "#123") or a name, upper-cased.
struct ResourceId {
    bool isNumber = true;
    WORD number = 0;
    std::string name;

    bool Matches(WORD itemNumber, const char* itemName) const
    {
        // Numbers match only numbers and names only names: an item named "10" is not found by the
        // number 10.
        if (isNumber)
            return !itemName && itemNumber == number;
        // Comparing the lengths first keeps the loop below within both strings.
        if (!itemName || std::strlen(itemName) != name.size())
            return false;
        for (size_t i = 0; i < name.size(); ++i)
            if (AsciiUpper(itemName[i]) != name[i])
                return false;
        return true;
    }

    // The "#" keeps number 10 ("#10") apart from a resource named "10". A parsed name cannot start
    // with "#", because ParseResourceId reads such text as a number.
    std::string Key() const { return isNumber ? "#" + std::to_string(number) : name; }
};

// Fills a freshly constructed id; false means the text names nothing usable. The name is appended
// to and isNumber is not set back to true, so an id must not be reused for a second parse.
bool ParseResourceId(LPCTSTR text, ResourceId& id)
{
    if (!text)
        return false;
    // Must come before any character is read: a MAKEINTRESOURCE value is a small number in a
    // pointer's place and cannot be dereferenced.
    if (IS_INTRESOURCE(text)) {
        id.number = LOWORD(reinterpret_cast<uintptr_t>(text));
        return id.number != 0;
    }
    if (text[0] == '#') {
        unsigned long value = 0;
        const char* p = text + 1;
        // Stopping once the value passes 0xFFFF prevents overflow: the largest value reached is
        // 65535 * 10 + 9. "#655360" stops at 65536 with a digit left and is rejected below, as are
        // "#", "#0" and "#12a".
        for (; *p >= '0' && *p <= '9' && value <= 0xFFFF; ++p)
            value = value * 10 + static_cast<unsigned long>(*p - '0');
        if (p == text + 1 || *p || value == 0 || value > 0xFFFF)
            return false;
        id.number = static_cast<WORD>(value);
        return true;
    }
    id.isNumber = false;
    for (const char* p = text; *p; ++p)
        id.name += AsciiUpper(*p);
    return !id.name.empty();
}

// The sixteen strings of an RT_STRING block, each a WORD byte count and its bytes; empty when none exists.
std::string BuildStringBlock(const ResourceModuleData& data, UINT block)
{
    std::string bytes;
    bool any = false;
    // Blocks count from 1, so block must not be 0, which ParseResourceId ensures. String 1000 lies
    // in block (1000 >> 4) + 1 = 63, which covers ids 62 * 16 = 992 to 1007, in slot 8.
    const UINT first = (block - 1) * 16;
    for (UINT id = first; id < first + 16; ++id) {
        const ResourceString* s = FindString(data, id);
        const size_t length = s ? s->length : 0;
        any = any || length > 0;
        // The count is written low byte first whatever the host's byte order. A missing string
        // still takes its two zero bytes, since a reader reaches slot n by stepping over the n
        // slots before it.
        bytes += static_cast<char>(length & 0xFF);
        bytes += static_cast<char>((length >> 8) & 0xFF);
        if (length)
            bytes.append(s->text, length);
    }
    return any ? bytes : std::string();
}

HRSRC IssueFound(Module& module, const std::string& key, const void* data, size_t size)
{
    // One handle per resource while the module is loaded: repeated lookups return the earlier
    // HRSRC, so they do not use up the handle table.
    if (const auto it = module.found.find(key); it != module.found.end())
        return it->second;
    auto info = std::make_shared<FoundResource>(FoundResource { &module, data, size });
    const HRSRC handle = IssueHandle<HRSRC>(HandleKind::ResourceInfo, std::move(info));
    if (!handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    module.found.emplace(key, handle);
    return handle;
}

HRSRC FindStringBlockLocked(Module& module, const ResourceId& name, WORD language)
{
    const ResourceModuleData& data = *module.resources;
    // A module without strings lacks the whole type, while a block that is named or empty is only
    // a missing name; the two error codes keep these cases apart.
    if (!data.stringCount) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (!name.isNumber) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The block is stored in the module because the found resource keeps only a pointer and a
    // size; a local string would be gone before LockResource. Empty blocks are not stored.
    auto it = module.stringBlocks.find(name.number);
    if (it == module.stringBlocks.end()) {
        std::string block = BuildStringBlock(data, name.number);
        if (block.empty()) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        it = module.stringBlocks.emplace(name.number, std::move(block)).first;
    }
    return IssueFound(module, "#6|" + name.Key(), it->second.data(), it->second.size());
}

HRSRC FindItemLocked(Module& module, const ResourceId& type, const ResourceId& name)
{
    const ResourceModuleData& data = *module.resources;
    bool typeSeen = false;
    // A linear scan, so items need no order, and the first one that matches both type and name
    // wins.
    for (size_t i = 0; i < data.itemCount; ++i) {
        const ResourceItem& item = data.items[i];
        if (!type.Matches(item.typeId, item.typeName))
            continue;
        typeSeen = true;
        if (name.Matches(item.nameId, item.name))
            return IssueFound(module, type.Key() + "|" + name.Key(), item.data, item.size);
    }
    // Tells a module that has no item of this type from one that has the type but not this name.
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

} // namespace

ResourceModuleRegistration::ResourceModuleRegistration(const ResourceModuleData& (*data)())
{
    RegisterResourceModule(data());
}

// Keeps the address of data, not a copy, so the table must live as long as the module table does.
// Validation runs before the mutex is taken.
void RegisterResourceModule(const ResourceModuleData& data)
{
    if (const char* why = ValidateTable(data)) {
        Refuse(data, why);
        return;
    }
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (IsProgramTable(data)) {
        // The same address again is a harmless repeat; a different table is refused and the first
        // one stays.
        if (table.program->resources && table.program->resources != &data)
            return Refuse(data, "the program already has a table");
        table.program->resources = &data;
        return;
    }
    const std::string key = ModuleKey(data.name);
    const auto it = table.byKey.find(key);
    if (it == table.byKey.end()) {
        auto module = std::make_shared<Module>();
        module->fileName = ModuleFileName(data.name);
        module->kind = ModuleKind::Library;
        module->resources = &data;
        table.byKey.emplace(key, std::move(module));
        return;
    }
    Module& module = *it->second;
    if (module.resources && module.resources != &data)
        return Refuse(data, "another table has that name");
    module.resources = &data; // a pseudo-module may carry resources too
}

HMODULE ResidentResourceModule(const ResourceModuleData& data)
{
    // Must run before the lock below: it takes the same mutex, which is not recursive. If it
    // refuses the table, FindByData finds nothing and the result is null.
    RegisterResourceModule(data);
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto module = FindByData(table, data);
    if (!module)
        return nullptr;
    module->resident = true;
    return EnsureHandle(module) ? module->handle : nullptr;
}

void RegisterPseudoModule(std::string_view name, const std::vector<PseudoProc>& procs, PseudoModuleOptions options)
{
    const std::string key = ModuleKey(name);
    if (key.empty())
        return;
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    // Creates an empty slot for a new name. An existing one is extended, and it keeps its kind
    // even if it began as a resource library.
    auto& slot = table.byKey[key];
    if (!slot) {
        slot = std::make_shared<Module>();
        slot->fileName = ModuleFileName(name);
        slot->kind = ModuleKind::Pseudo;
    }
    // Once resident, a module stays so; a later registration without the option does not undo it.
    slot->resident = slot->resident || options.resident;
    for (const PseudoProc& proc : procs) {
        const auto same = std::find_if(slot->procs.begin(), slot->procs.end(),
            [&](const auto& entry) { return entry.first == proc.name; });
        if (same != slot->procs.end())
            same->second = proc.proc;
        else
            slot->procs.emplace_back(proc.name, proc.proc);
    }
}

void HidePseudoProc(std::string_view moduleName, std::string_view procName, bool hidden)
{
    const std::string key = ModuleKey(moduleName);
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.byKey.find(key);
    // The module must already be registered: hiding a procedure of an unknown module has no effect
    // and is not remembered.
    if (found == table.byKey.end())
        return;
    if (hidden)
        found->second->hiddenProcs.emplace(procName);
    else
        found->second->hiddenProcs.erase(std::string(procName));
}

void ForgetPseudoModuleForTesting(std::string_view name)
{
    const std::string key = ModuleKey(name);
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.byKey.find(key);
    if (found == table.byKey.end() || found->second->kind != ModuleKind::Pseudo || found->second->resident)
        return;
    // Ignores the use count, so handles still held elsewhere go dead. Unloading has to precede the
    // erase, because found resources refer back to the module.
    if (found->second->handle)
        Unload(*found->second);
    table.byKey.erase(found);
}

BOOL LookupString(HINSTANCE instance, UINT id, std::string_view& text)
{
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto module = ResolveLocked(table, instance);
    if (!module) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    if (!module->resources || !module->resources->stringCount) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    // A zero-length entry is indistinguishable from an empty slot of its block, so it counts as missing.
    const ResourceString* s = FindString(*module->resources, id);
    if (!s || s->length == 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return FALSE;
    }
    // The view points into the module's table; nothing is copied.
    text = std::string_view(s->text, s->length);
    return TRUE;
}

BOOL ModuleHostPath(HMODULE handle, std::string& hostPath)
{
    std::string fileName;
    std::string hostPathOfFile;
    bool isProgram = false;
    {
        ModuleTable& table = Table();
        std::lock_guard lock(table.mutex);
        const auto module = ResolveLocked(table, handle);
        if (!module || !module->IsLoaded()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // What is needed is copied out under the mutex, since another thread may unload the module
        // once it is released.
        isProgram = module->kind == ModuleKind::Program;
        fileName = module->fileName;
        hostPathOfFile = module->hostPath;
    }
    // A module read from a file reports that file; the others get a path built beside the
    // executable, which need not exist.
    if (!hostPathOfFile.empty()) {
        hostPath = hostPathOfFile;
        return TRUE;
    }
    const std::string program = ProgramExecutableHostPath();
    if (isProgram) {
        hostPath = program;
        return TRUE;
    }
    const size_t slash = program.find_last_of('/');
    hostPath = (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + fileName;
    return TRUE;
}

} // namespace win

using win::ModuleTable;

HMODULE LoadLibrary(LPCTSTR fileName) { return LoadLibraryEx(fileName, nullptr, 0); }

HMODULE LoadLibraryEx(LPCTSTR fileName, HANDLE file, DWORD flags)
{
    if (!fileName || file || (flags & ~win::kKnownLoadFlags)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ModuleTable& table = win::Table();
    std::unique_lock lock(table.mutex);
    auto module = win::FindByNameLocked(table, fileName);
    // A name with a folder loads that file; a bare name the layer does not know may be a file beside the program.
    const bool isProgram = module == table.program;
    // A name with a folder goes to the file search even when a module of that name is known, so
    // two files with one name in different folders can both be loaded. The program is exempt: its
    // name always gives the program itself.
    if (!isProgram && (!module || win::HasFolder(fileName))) {
        // Released because the search and the read touch the disk, which would hold up every other
        // module call. Whatever was learnt from byPath before an unlock must be checked again
        // afterwards.
        lock.unlock();
        const std::string hostPath = win::BundlePathFor(fileName);
        // With no such file but a known module, control falls through to that module: a full path
        // to msimg32.dll still gives the built-in one.
        if (hostPath.empty() && !module) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        if (!hostPath.empty()) {
            lock.lock();
            if (const auto it = table.byPath.find(hostPath); it != table.byPath.end()) {
                ++it->second->uses;
                return it->second->handle;
            }
            lock.unlock();
            std::unique_ptr<win::ResourceBundle> bundle = win::ReadResourceBundle(hostPath);
            if (!bundle)
                return nullptr;
            lock.lock();
            if (const auto it = table.byPath.find(hostPath); it != table.byPath.end()) {
                ++it->second->uses; // loaded meanwhile by another thread
                return it->second->handle;
            }
            auto loaded = std::make_shared<win::Module>();
            loaded->kind = win::ModuleKind::Library;
            loaded->fileName = win::ModuleFileName(hostPath);
            loaded->hostPath = hostPath;
            loaded->bundle = std::move(bundle);
            loaded->resources = &loaded->bundle->data;
            // Comes before the insertion into byPath, so a failure leaves no entry without a
            // handle behind.
            if (!win::EnsureHandle(loaded)) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
            loaded->uses = 1;
            table.byPath.emplace(hostPath, loaded);
            return loaded->handle;
        }
        lock.lock();
    }
    if (!win::EnsureHandle(module)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!module->resident)
        ++module->uses;
    return module->handle;
}

BOOL FreeLibrary(HMODULE handle)
{
    ModuleTable& table = win::Table();
    std::lock_guard lock(table.mutex);
    // ResolveLocked would turn NULL into the program, so NULL is excluded here and reported as an
    // invalid handle.
    const auto module = handle ? win::ResolveLocked(table, handle) : nullptr;
    if (!module || !module->IsLoaded()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (module->resident)
        return TRUE;
    // IsLoaded has shown that uses is above zero for a non-resident module, so the count cannot go
    // negative.
    if (--module->uses == 0) {
        win::Unload(*module);
        // A file's tables go with it: the next LoadLibrary reads the file again.
        if (!module->hostPath.empty())
            table.byPath.erase(module->hostPath);
    }
    return TRUE;
}

HMODULE GetModuleHandle(LPCTSTR moduleName)
{
    ModuleTable& table = win::Table();
    std::lock_guard lock(table.mutex);
    if (!moduleName) {
        if (!win::EnsureHandle(table.program)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        return table.program->handle;
    }
    const auto module = win::FindByNameLocked(table, moduleName);
    // A resident module counts as present before anyone has loaded it, so its handle is issued on
    // the first request. Other modules must have been loaded already.
    if (module && module->resident && win::EnsureHandle(module))
        return module->handle;
    if (!module || !module->IsLoaded()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return module->handle;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR procName)
{
    ModuleTable& table = win::Table();
    std::lock_guard lock(table.mutex);
    const auto module = win::ResolveLocked(table, handle);
    if (!module || !module->IsLoaded()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Pseudo-modules export by name only; an ordinal finds nothing.
    if (procName && !IS_INTRESOURCE(procName)) {
        // Procedure names are compared with case, unlike module names. A hidden one ends in the
        // same error as one that was never registered.
        for (const auto& [name, proc] : module->procs)
            if (name == procName && !module->hiddenProcs.contains(name))
                return proc;
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

// The order of name and type differs between the two functions, so they are swapped here; passing
// them straight through would compile, as both have the same type.
HRSRC FindResource(HMODULE module, LPCTSTR name, LPCTSTR type) { return FindResourceEx(module, type, name, 0); }

HRSRC FindResourceEx(HMODULE handle, LPCTSTR type, LPCTSTR name, WORD language)
{
    win::ResourceId typeId;
    win::ResourceId nameId;
    if (!win::ParseResourceId(type, typeId)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (!win::ParseResourceId(name, nameId)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    ModuleTable& table = win::Table();
    std::lock_guard lock(table.mutex);
    const auto module = win::ResolveLocked(table, handle);
    if (!module || !module->IsLoaded() || !module->resources) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // Strings are not among the items; their blocks are assembled from the string table, so that
    // type takes its own route.
    const HRSRC found = (typeId.isNumber && typeId.number == win::kStringType)
        ? win::FindStringBlockLocked(*module, nameId, language)
        : win::FindItemLocked(*module, typeId, nameId);
    if (!found)
        return nullptr;
    // Checked after the search, so a missing type or name is reported as such even when the
    // language would not fit either.
    const WORD own = module->resources->language;
    if (language != 0 && own != 0 && language != own) {
        SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
        return nullptr;
    }
    return found;
}

HGLOBAL LoadResource(HMODULE, HRSRC resInfo)
{
    ModuleTable& table = win::Table();
    std::lock_guard lock(table.mutex);
    const auto info = win::LookupHandle<win::FoundResource>(resInfo, win::HandleKind::ResourceInfo);
    if (!info) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (info->loaded)
        return info->loaded;
    auto loaded = std::make_shared<win::LoadedResource>(win::LoadedResource { info->data, info->size });
    info->loaded = win::IssueHandle<HGLOBAL>(win::HandleKind::ResourceData, std::move(loaded));
    if (!info->loaded) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Registers the handle with its owner, so that Unload removes it; without this it would
    // outlive the module.
    info->owner->resourceHandles.push_back(reinterpret_cast<uintptr_t>(info->loaded));
    return info->loaded;
}

LPVOID LockResource(HGLOBAL resData)
{
    const auto loaded = win::LookupHandle<win::LoadedResource>(resData, win::HandleKind::ResourceData);
    if (!loaded) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The cast only satisfies the Windows signature; the data must not be written to. A pointer
    // into a string block or a bundle is valid only until the module is unloaded.
    return const_cast<void*>(loaded->data);
}

DWORD SizeofResource(HMODULE, HRSRC resInfo)
{
    const auto info = win::LookupHandle<win::FoundResource>(resInfo, win::HandleKind::ResourceInfo);
    if (!info) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<DWORD>(info->size);
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadString(HINSTANCE instance, UINT id, LPTSTR buffer, int bufferMax)
{
    if (!buffer || bufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string_view text;
    const BOOL found = win::LookupString(instance, id, text);
    if (bufferMax == 0) {
        if (!found)
            return 0;
        const char* pointer = text.data();
        // Copied bytewise because buffer is typed as characters but here stands for a pointer
        // variable, whose alignment the type does not promise.
        std::memcpy(buffer, &pointer, sizeof pointer);
        return static_cast<int>(text.size());
    }
    size_t count = found ? std::min(text.size(), static_cast<size_t>(bufferMax - 1)) : 0;
    // Back off to the start of a character rather than leave half of one.
    while (count > 0 && count < text.size() && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80)
        --count;
    if (count > 0)
        std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}
