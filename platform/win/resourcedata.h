// Compiled resource tables, as tools/rcgen.py writes them from a resource script. A table is plain constant data;
// the module table (win/resources.h) serves it through LoadString, FindResource and LoadResource.
#pragma once

#include "win/wintypes.h"

namespace win {

struct ResourceString {
    UINT id;
    const char* text; // UTF-8, NUL-terminated; length excludes the terminator
    size_t length;
};

// Any resource other than the string table. Its type and its name are each either a number (the name pointer is
// null) or an upper-case name, as resource scripts give them.
struct ResourceItem {
    WORD typeId;
    const char* typeName;
    WORD nameId;
    const char* name;
    const void* data;
    size_t size;
};

struct ResourceModuleData {
    const char* name;                       // "program", "afx", or a resource library's name ("veltraneCHS")
    WORD language = 0;                      // the script's LANGUAGE; 0 is neutral
    const ResourceString* strings = nullptr; // sorted by id, no id twice
    size_t stringCount = 0;
    const ResourceItem* items = nullptr;
    size_t itemCount = 0;
};

// A generated table registers itself with the module table before main runs; registration only records the table
// in a function-local registry, so the order of static initialisation does not matter. The table named "program"
// becomes the resources of the program module; any other name becomes a resource library that LoadLibrary finds
// by that name (".dll" implied).
struct ResourceModuleRegistration {
    explicit ResourceModuleRegistration(const ResourceModuleData& (*data)());
};

} // namespace win
