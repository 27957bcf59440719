// The framework's resource handles, its string lookup and its message box.
#pragma once

#include "win/messagebox.h"
#include "win/resources.h"
#include "win/wintypes.h"

#include <string>

// The module texts and other resources are taken from first: the program itself until a language library is made
// the resource module. NULL restores the program.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
HINSTANCE AfxGetInstanceHandle();
// The first of the resource module, the program and the framework's own table that holds the resource; the
// resource module when none does.
HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);

// String nID from the resource module, else the program, else the framework's own table. FALSE (text emptied)
// when none holds it.
BOOL AfxLoadResourceString(UINT nID, std::string& text);
// The name a document without one is shown by ("Untitled" unless the resources say otherwise).
std::string AfxUntitledName();

// The application's name, the caption of the framework's boxes: "Veltrane" until the application object sets it.
LPCTSTR AfxGetAppName();
void AfxSetAppName(LPCTSTR lpszAppName);

// Both go through the layer's message-box sink (win/messagebox.h) with the application's name as caption. As the
// framework does, a box given no icon gets one: the exclamation mark for MB_OK and MB_OKCANCEL, the question mark
// for MB_YESNO and MB_YESNOCANCEL. The id form records nIDPrompt as the box's id and uses it as the help id unless
// one is given.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
