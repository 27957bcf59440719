// The messages the cross-process test peer (xproc_peer) understands, shared by the peer and the tests.
#pragma once

#include "win/win32.h"

namespace xproc {

constexpr UINT kGreet = WM_USER + 200;    // wParam: the greeter's window; the peer posts kAnswer to it
constexpr UINT kAnswer = WM_USER + 201;   // wParam: the peer's port, lParam: the peer's window
constexpr UINT kProbe = WM_USER + 202;    // sent: returns wParam * 3 + lParam
constexpr UINT kEcho = WM_USER + 203;     // posted: the peer posts kEchoed with the same parameters to the greeter
constexpr UINT kEchoed = WM_USER + 204;
constexpr UINT kSendBack = WM_USER + 205; // sent: the peer sends kBack(wParam) to the greeter, returns its result + 1
constexpr UINT kBack = WM_USER + 206;
constexpr UINT kRename = WM_USER + 207;   // sent: the peer retitles its window kRenamedTitle
constexpr UINT kHold = WM_USER + 208;     // sent: the peer answers only after a line arrives on its standard input
constexpr UINT kQuit = WM_USER + 209;     // posted: the peer destroys its window and ends

constexpr const char* kPeerClass = "XprocPeer";
constexpr const char* kRenamedTitle = "KELVOR-RENAMED";

} // namespace xproc
