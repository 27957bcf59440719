// Shared by the menu tests: an owner window whose procedure writes the menu messages it gets as short lines
// ("INITPOPUP file 0 0", "SELECT 101 0x8080 file", "COMMAND 101 0"), menus named for those lines, and answers the
// test sets (WM_MEASUREITEM sizes, WM_MENUCHAR results).
#pragma once

#include "support/Pump.h"
#include "win/win32.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace menutest {

struct Owner {
    HWND hwnd = nullptr;
    std::vector<std::string> log;
    std::map<HMENU, std::string> names;
    bool logDraw = false;
    SIZE measure { 60, 20 };
    LRESULT menuChar = 0;
    // Runs first; true: handled, result in *result.
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT*)> handler;

    std::string Name(HMENU menu) const;
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

Owner& TheOwner();

// A visible overlapped window at (100, 100), 400 x 300, with the menu as its bar (or none).
HWND MakeOwner(HMENU bar = nullptr, DWORD style = WS_OVERLAPPEDWINDOW);

// File (Open 101, Save 102, separator, Recent > (One 111, Two 112), Exit 103) and Edit (Cut 201 grayed,
// Copy 202 checked) as a bar; the menus are named "bar", "file", "recent", "edit".
HMENU MakeBar();

// Dispatches everything waiting, the way the application's loop does (no idle pass).
void Drain();

} // namespace menutest
