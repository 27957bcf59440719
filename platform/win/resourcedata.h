// Compiled resource tables, as tools/rcgen.py writes them from a resource script.
#pragma once

#include "win/wintypes.h"

namespace win {

struct ResourceString {
    UINT id;
    const char* text;
    size_t length;
};

struct ResourceModuleData {
    const char* name;          // "program", "afx", or a language module's name
    const ResourceString* strings; // sorted by id
    size_t stringCount;
};

// A generated table registers itself with the module table before main runs; registration only records the
// pointer in a function-local registry, so the order of static initialisation does not matter.
struct ResourceModuleRegistration {
    explicit ResourceModuleRegistration(const ResourceModuleData& (*data)());
};

} // namespace win
