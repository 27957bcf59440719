// The gallery's folder page (F9): the folder picker, with its recent folders kept in the gallery's own profile;
// the folder chosen shows in a message box.
#include "support/gallery/GalleryPages.h"

#include "appcontrols/FolderPickDialog.h"

#include "afx/WinApp.h"
#include "win/messagebox.h"

#include <string>

namespace {

void Open(HWND owner)
{
    // The picker keeps its history in the application profile, so the gallery gets an application for it.
    static CWinApp* const app = [] {
        auto* created = new CWinApp("Gallery");
        created->SetRegistryKey("Veltrane Gallery");
        return created;
    }();
    (void)app;
    CFolderPickDialog dlg(nullptr, 0, CWnd::FromHandle(owner));
    if (dlg.DoModal() != IDOK)
        return;
    const std::string text = std::string("Chosen folder: ") + static_cast<LPCTSTR>(dlg.GetPath());
    MessageBox(owner, text.c_str(), "Select Folder", MB_OK | MB_ICONINFORMATION);
}

const bool registered = gallery::RegisterPage({ VK_F9, "F9 Select Folder: the folder picker with its history", &Open });

} // namespace
