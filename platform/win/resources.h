// Modules and their resources. The module table holds the program itself, the resource libraries compiled from
// resource scripts (a language's texts, the framework's own table) and pseudo-modules through which the layer
// offers procedures by name, as system libraries do. Nothing is read from disk: a LoadLibrary path is matched by
// its file name only.
#pragma once

#include "win/resourcedata.h"
#include "win/wintypes.h"

#include <string>
#include <string_view>
#include <vector>

// Windows returns INT_PTR here; a procedure type with no result is the one the compiler lets callers cast to
// their real function types without a warning, which every caller of GetProcAddress does.
typedef void (*FARPROC)();

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_DLGINCLUDE MAKEINTRESOURCE(17)
#define RT_PLUGPLAY MAKEINTRESOURCE(19)
#define RT_VXD MAKEINTRESOURCE(20)
#define RT_ANICURSOR MAKEINTRESOURCE(21)
#define RT_ANIICON MAKEINTRESOURCE(22)
#define RT_HTML MAKEINTRESOURCE(23)
#define RT_MANIFEST MAKEINTRESOURCE(24)
#define RT_TOOLBAR MAKEINTRESOURCE(241)

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_IGNORE_CODE_AUTHZ_LEVEL 0x00000010
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#define LOAD_LIBRARY_SEARCH_APPLICATION_DIR 0x00000200
#define LOAD_LIBRARY_SEARCH_USER_DIRS 0x00000400
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000

#ifndef ERROR_RESOURCE_LANG_NOT_FOUND
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815L
#endif

// Loads (or counts one more use of) a module; fails with ERROR_MOD_NOT_FOUND for a name the table does not hold.
HMODULE LoadLibrary(LPCTSTR fileName);
HMODULE LoadLibraryEx(LPCTSTR fileName, HANDLE file, DWORD flags);
inline HMODULE LoadLibraryA(LPCSTR fileName) { return LoadLibrary(fileName); }
// Drops one use; the module is unloaded, its handle and its resource handles dead, when the last use is gone.
// The program and the layer's resident modules are never unloaded.
BOOL FreeLibrary(HMODULE module);
// A loaded module by name (no use counted), or the program's own instance for NULL.
HMODULE GetModuleHandle(LPCTSTR moduleName);
inline HMODULE GetModuleHandleA(LPCSTR moduleName) { return GetModuleHandle(moduleName); }
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// Names and types are numbers (MAKEINTRESOURCE, or "#123") or names compared without case. A NULL module is the
// program. RT_STRING finds a block of sixteen strings, (id >> 4) + 1; each slot is a WORD byte count followed by
// that many UTF-8 bytes (the narrow form of the table Windows keeps in UTF-16).
HRSRC FindResource(HMODULE module, LPCTSTR name, LPCTSTR type);
inline HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) { return FindResource(module, name, type); }
// Language 0 takes the resource in whatever language the module has; another language must be the module's own,
// or the resource must be neutral, else ERROR_RESOURCE_LANG_NOT_FOUND.
HRSRC FindResourceEx(HMODULE module, LPCTSTR type, LPCTSTR name, WORD language);
HGLOBAL LoadResource(HMODULE module, HRSRC resInfo);
LPVOID LockResource(HGLOBAL resData);
DWORD SizeofResource(HMODULE module, HRSRC resInfo);
BOOL FreeResource(HGLOBAL resData); // obsolete: does nothing and returns FALSE

// Copies string id into buffer, at most bufferMax - 1 bytes, always terminated; a cut never splits a UTF-8
// character. Returns the bytes copied, 0 when there is no such string (the buffer then holds ""). With bufferMax 0,
// buffer receives a read-only pointer to the string itself (buffer must hold a pointer) and the result is its
// length. A NULL buffer or a negative size fails with ERROR_INVALID_PARAMETER.
int LoadString(HINSTANCE instance, UINT id, LPTSTR buffer, int bufferMax);
inline int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax)
{
    return LoadString(instance, id, buffer, bufferMax);
}

namespace win {

// One procedure of a pseudo-module, any function pointer type: GetProcAddress hands it back as FARPROC and the
// caller casts it back to its real type, as with a real library.
struct PseudoProc {
    template <class F>
    PseudoProc(const char* procName, F* function)
        : name(procName)
        , proc(reinterpret_cast<FARPROC>(function))
    {
    }
    std::string name;
    FARPROC proc;
};

struct PseudoModuleOptions {
    bool resident = false; // loaded from the start and never unloaded, as kernel32 is
};

// Adds a pseudo-module ("uxtheme.dll"; ".dll" is implied when the name has no extension). Registering a name again
// adds its procedures (a procedure given again replaces the earlier one), so several files can each offer their
// part of one library. Callable before main.
void RegisterPseudoModule(std::string_view name, const std::vector<PseudoProc>& procs, PseudoModuleOptions options = {});

// Test switch: GetProcAddress finds no procedure of that name in the module while it is hidden (an older system
// library without the export).
void HidePseudoProc(std::string_view moduleName, std::string_view procName, bool hidden);

// Between tests in one process: a pseudo-module a test registered goes (unloaded, its handles dead), so the next
// test's LoadLibrary of that name fails as on a system without the library. Resident modules stay.
void ForgetPseudoModuleForTesting(std::string_view name);

// Adds a compiled resource table (what a ResourceModuleRegistration does). The same table twice is ignored; a
// second table under a name already taken, or a string table out of order, is refused with a line on stderr.
void RegisterResourceModule(const ResourceModuleData& data);

// Registers the table if needed, loads it for good and returns its handle: the framework's own texts.
HMODULE ResidentResourceModule(const ResourceModuleData& data);

// The text of string id in module (NULL: the program) without copying; FALSE, with the last error set, when the
// module holds no such string. The text lives as long as the table, which is for the whole run.
BOOL LookupString(HINSTANCE module, UINT id, std::string_view& text);

// The host file that stands for a module: the program's executable, or a file of the module's name beside it.
// FALSE with ERROR_INVALID_HANDLE for a handle that is not a live module.
BOOL ModuleHostPath(HMODULE module, std::string& hostPath);

} // namespace win
