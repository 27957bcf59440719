// Shared by the window-core tests: a class whose procedure records the messages it gets by window name, and helpers
// to create windows of it.
#pragma once

#include "support/Pump.h"
#include "win/win32.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace wintest {

// Recorded lines look like "main WM_CREATE" or "HCBT_CREATEWND main".
struct Recorder {
    std::vector<std::string> lines;
    std::set<UINT> messages;              // recorded messages; empty: every message
    std::map<HWND, std::string> names;    // windows by the name they were created with
    // Per-name handlers run before the default processing; returning true means "handled, result in *result".
    std::map<std::string, std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>> handlers;
    HHOOK cbt = nullptr;

    std::string NameOf(HWND hwnd) const
    {
        const auto it = names.find(hwnd);
        return it == names.end() ? "?" : it->second;
    }
    void Add(const std::string& line) { lines.push_back(line); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

Recorder& Rec();

// The recording class "Rec" (CS_DBLCLKS, white background) and its procedure.
const char* RecClass();
LRESULT CALLBACK RecProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Creates a window of the recording class named name (its text).
HWND Make(const std::string& name, DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr, int id = 0,
          DWORD exStyle = 0);

// Records HCBT_CREATEWND and HCBT_DESTROYWND too.
void RecordCbt();

} // namespace wintest
