// Reading a dropped block of bytes that may come from anywhere: every read stays inside [p, end) and reports
// whether the block held what was asked for. Numbers are 32-bit little-endian.
#pragma once

#include "afx/String.h"
#include "win/wintypes.h"

#include <cstring>

struct DropReader {
    const BYTE* p;
    const BYTE* end;

    size_t Left() const { return static_cast<size_t>(end - p); }
    bool Read32(DWORD& value)
    {
        if (end - p < 4)
            return false;
        value = static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16
            | static_cast<DWORD>(p[3]) << 24;
        p += 4;
        return true;
    }
    // A zero-terminated text; false when the block ends before its zero.
    bool ReadText(CString& text)
    {
        const void* nul = std::memchr(p, 0, Left());
        if (nul == nullptr)
            return false;
        text = CString(reinterpret_cast<const char*>(p));
        p = static_cast<const BYTE*>(nul) + 1;
        return true;
    }
};
