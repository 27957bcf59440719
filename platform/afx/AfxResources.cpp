/*
 * Finds strings and resources across up to three modules and shows the framework's message boxes.
 * SearchOrder lists the modules and both lookups take the first hit, so a language library
 * overrides the program, and the program overrides the framework. The message boxes take their
 * caption from the application name and, in the id form, their text from the same lookup. The
 * resource handle is atomic and the name is guarded by a mutex, as both are shared by the whole
 * process.
 */
#include "afx/AfxResources.h"

#include "afx/AfxIds.h"

#include "afx/Dialog.h"
#include "win/synch.h"

#include <atomic>
#include <cstdio>
#include <mutex>

// The framework's own table, generated from res/afx.rc. Referenced here so that the static library always links it.
const win::ResourceModuleData& VeltraneResources_afx();

namespace {

// Null means that no resource module was set; AfxGetResourceHandle then answers with the program.
std::atomic<HINSTANCE> g_resourceHandle { nullptr };

HINSTANCE FrameworkModule()
{
    static const HINSTANCE module = win::ResidentResourceModule(VeltraneResources_afx());
    return module;
}

struct AppName {
    std::mutex mutex;
    std::string name = "Veltrane";
};

AppName& TheAppName()
{
    // Never deleted, so the name can still be read while static objects are being destroyed at
    // exit.
    static AppName* name = new AppName;
    return *name;
}

std::string AppNameCopy()
{
    AppName& app = TheAppName();
    std::lock_guard lock(app.mutex);
    return app.name;
}

// Resource module, program, framework: each once, in that order.
int SearchOrder(HINSTANCE (&modules)[3])
{
    int count = 0;
    for (const HINSTANCE module : { AfxGetResourceHandle(), AfxGetInstanceHandle(), FrameworkModule() }) {
        // Null handles and repeats are skipped. With no language library the first two handles are
        // both the program, so the result is program, framework and a count of 2.
        bool seen = module == nullptr;
        for (int i = 0; i < count; ++i)
            seen = seen || modules[i] == module;
        if (!seen)
            modules[count++] = module;
    }
    return count;
}

UINT WithDefaultIcon(UINT nType)
{
    // An icon chosen by the caller is kept; the button set decides only when there is none.
    if (nType & MB_ICONMASK)
        return nType;
    switch (nType & MB_TYPEMASK) {
    case MB_OK:
    case MB_OKCANCEL: return nType | MB_ICONEXCLAMATION;
    case MB_YESNO:
    case MB_YESNOCANCEL: return nType | MB_ICONQUESTION;
    default: return nType; // retry and abort boxes report errors and carry no default icon
    }
}

int ShowFrameworkBox(UINT nID, std::string text, UINT nType, UINT nIDHelp)
{
    win::MessageBoxRequest request;
    request.id = nID;
    request.text = std::move(text);
    request.caption = AppNameCopy();
    request.type = WithDefaultIcon(nType);
    request.helpId = nIDHelp;
    // Owned by what the main window has open on top, and modal to the whole family: the box's loop disables its
    // owner, and the family's top is disabled here when that is another window.
    HWND hWndTop = nullptr;
    if (!win::IsWorkerThread()) {
        const HWND hWndOwner = AfxGetSafeHwnd(CDialog::GetSafeOwner(nullptr, &hWndTop));
        // A window of another thread is not taken as owner; the box then opens without one.
        if (hWndOwner && ::GetWindowThreadProcessId(hWndOwner, nullptr) == ::GetCurrentThreadId())
            request.owner = hWndOwner;
    }
    const int result = win::ShowMessageBox(request);
    // Undoes the disabling done by GetSafeOwner, so no path may return between the two. The window
    // is tested first because it may have been destroyed while the box was open.
    if (hWndTop && ::IsWindow(hWndTop))
        ::EnableWindow(hWndTop, TRUE);
    return result;
}

} // namespace

HINSTANCE AfxGetResourceHandle()
{
    // Loaded once, so that the value tested is also the value returned even if another thread sets
    // the handle in between.
    const HINSTANCE current = g_resourceHandle.load();
    return current ? current : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) { g_resourceHandle.store(hInstResource); }

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandle(nullptr); }

HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType)
{
    HINSTANCE modules[3];
    const int count = SearchOrder(modules);
    for (int i = 0; i < count; ++i)
        if (FindResource(modules[i], lpszName, lpszType))
            return modules[i];
    // Not a sign of success: a caller still has to check its own FindResource on this module.
    return AfxGetResourceHandle();
}

BOOL AfxLoadResourceString(UINT nID, std::string& text)
{
    HINSTANCE modules[3];
    const int count = SearchOrder(modules);
    for (int i = 0; i < count; ++i) {
        std::string_view found;
        if (win::LookupString(modules[i], nID, found)) {
            text.assign(found);
            return TRUE;
        }
    }
    text.clear();
    return FALSE;
}

std::string AfxUntitledName()
{
    std::string untitled;
    AfxLoadResourceString(AFX_IDS_UNTITLED, untitled);
    return untitled;
}

LPCTSTR AfxGetAppName()
{
    AppName& app = TheAppName();
    std::lock_guard lock(app.mutex);
    // Points into the stored name, so it holds only until the next AfxSetAppName.
    return app.name.c_str();
}

void AfxSetAppName(LPCTSTR lpszAppName)
{
    AppName& app = TheAppName();
    std::lock_guard lock(app.mutex);
    app.name = lpszAppName ? lpszAppName : "Veltrane";
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    return ShowFrameworkBox(0, lpszText ? lpszText : "", nType, nIDHelp);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    std::string text;
    // A missing text is logged, and the box still appears, with an empty text.
    if (!AfxLoadResourceString(nIDPrompt, text))
        std::fprintf(stderr, "veltrane: message box %u has no text in the string table\n", nIDPrompt);
    return ShowFrameworkBox(nIDPrompt, std::move(text), nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
