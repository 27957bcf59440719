// The clipboard, kept in the process: formats (CF_TEXT and registered ones, win/window.h) mapped to global memory
// blocks that the clipboard owns once set.
#pragma once

#include "win/window.h"

#ifndef ERROR_CLIPBOARD_NOT_OPEN
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#endif

// Fails while another thread or window has it open.
BOOL OpenClipboard(HWND newOwner);
BOOL CloseClipboard();
// Frees every block held and makes the opening window the owner.
BOOL EmptyClipboard();
// Takes ownership of mem (a GlobalAlloc block) and replaces the format's block; NULL on failure. Rendering on
// demand (a NULL block) is not supported.
HANDLE SetClipboardData(UINT format, HANDLE mem);
// The clipboard's own block: valid until the clipboard is emptied; the caller must not free it.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
UINT EnumClipboardFormats(UINT format);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
