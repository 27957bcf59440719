// Pages of the gallery beyond its main window: each opens with a function key (F5 and up, then Shift with F5 and up
// once those run out). A page lives in a file of its own and registers itself with a static object; the gallery lists
// the pages in its echo pane at start.
#pragma once

#include <initializer_list>

#include "win/wintypes.h"
#include "win/window.h"

#include <vector>

class CFrameWnd;
class CImageList;
class CUICoolToolBar;
class CUISkinnedApp;

namespace gallery {

// The skinned application the skinned pages share ("Office XP" when made, its profile under the gallery's own
// registry key); made on first use.
CUISkinnedApp& SkinnedApp();
// A frame page's own loop with the framework's idle passes, until the frame closes (false) or the gallery is ending
// while it is open (true: the caller destroys the frame and posts the quit message again with *exitCode).
bool RunFrameLoop(HWND frame, int* exitCode);
// Runs a skinned page whose frame is the skinned application's main window until it closes, then gives the
// application back without a main window and in "Office XP"; when the gallery is ending meanwhile, destroys the
// frame and posts the quit message again.
void RunSkinnedFramePage(HWND frame);
// The Skin menu's choice at index (0 Classic, 1 Office XP, 2 Office 2003), and whether it is the current skin.
void ChooseSkin(UINT index);
bool IsCurrentSkin(UINT index);
// A skinned page's menu bar: "Skin" with the three skins from firstSkinId on, then themeId and highlightId (the
// stand-in visual style and the highlight colour; 0 leaves both out), then closeId to close the page.
HMENU BuildSkinMenu(UINT firstSkinId, UINT themeId, UINT highlightId, UINT closeId);

// The program's main tool bar (IDR_MAINFRAME) as a cool tool bar with the pictures of its commands, docked at the
// top of frame (which gets docking on every side). False when the bar cannot be made.
bool CreatePictureToolBar(CFrameWnd* frame, CUICoolToolBar& bar, CImageList& images);

// Gives every bar without customisable commands those on pCommandsFrom (null: on the bar itself) now.
void GiveCustomizableCommands(std::initializer_list<CUICoolToolBar*> bars, const CUICoolToolBar* pCommandsFrom = nullptr);
// Switches bars into (or out of) customisation by the library; a bar without customisable commands gets those on
// pCommandsFrom (null: on itself). The drop targets are registered the first time (registered notes it).
void SwitchCustomization(std::initializer_list<CUICoolToolBar*> bars, BOOL bOn, BOOL& registered,
    const CUICoolToolBar* pCommandsFrom = nullptr);
// One bar's buttons as the user left them, in the skinned application's profile: the section, the bar's own entry.
struct SavedBar {
    CUICoolToolBar* pBar;
    const char* entry;
};
// Saves (bSave) or loads the bars' buttons, texts and hosted controls; a bar is customisable by the library for the
// moment it takes (it needs its customisable commands).
void KeepToolBarStates(std::initializer_list<SavedBar> bars, const char* section, bool bSave);

struct Page {
    UINT key = 0;             // VK_F5 ...
    const char* title = "";   // shown in the echo pane
    void (*open)(HWND owner) = nullptr;
    bool shift = false;       // opened with Shift and the key
};

// Call from a static initialiser of the page's file: `const bool registered = gallery::RegisterPage({...});`.
bool RegisterPage(const Page& page);
const std::vector<Page>& Pages();

// A page's top-level window, not yet shown; its class (face-coloured background) is registered on first use.
HWND CreatePageWindow(const char* className, WNDPROC proc, const char* title, DWORD style, int x, int y, int cx, int cy,
                      HWND owner);
// A visible child control of a page, with its control id.
HWND CreatePageChild(HWND page, const char* className, const char* text, DWORD style, int x, int y, int cx, int cy,
                     int id);

} // namespace gallery
