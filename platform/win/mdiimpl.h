// What the MDI client (mdi.cpp) shares with the default procedures of frames and children (mdidefprocs.cpp).
#pragma once

#include "win/wintypes.h"

#include <string>
#include <vector>

namespace win::mdi {

struct ClientState {
    HWND frame = nullptr;
    HMENU windowMenu = nullptr;
    UINT idFirstChild = 0;
    std::vector<HWND> children; // creation order
    HWND active = nullptr;
    bool listed = false;         // the separator and the list are in the Window menu
    HWND merged = nullptr;       // the maximised child shown in the frame's caption and menu bar
    HMENU mergedMenu = nullptr;  // the frame menu holding its items
    std::string frameTitle;      // the frame's own text, without the child's
};

// The state of a client window; null for anything else.
ClientState* StateOf(HWND client);
// The client of an MDI child (its parent), when that is a client.
HWND ClientOf(HWND child);
bool IsListedChild(const ClientState& s, HWND child);
// Forgets children that are gone.
void Prune(ClientState& s);
// The Window menu's list of children, written again.
void RefreshWindowList(ClientState& s);
// The frame's caption: its own text, and the maximised child's in brackets.
void ShowFrameCaption(const ClientState& s);
// The maximised child's system menu and buttons in the frame's menu bar, and its text in the caption; Unmerge
// takes them out.
void Merge(ClientState& s, HWND child);
void Unmerge(ClientState& s);
RECT MaximizedChildRect(HWND client, HWND child);
void ArrangeIcons(HWND client, ClientState& s);
void Activate(HWND client, HWND child);
// A child leaving the client: another takes over, it leaves the list and the Window menu follows.
void ChildGone(HWND client, HWND child);

} // namespace win::mdi
