/*
 * Loads icon files one by one into an image list, growing the list by one empty slot for a file
 * that fails to load.
 */
#include "afx/afx.h"

#include "devices/ProgramIcons.h"

#include "devices/EdsReader.h"

void AddProgramIcons(CImageList& list, std::span<const char* const> names)
{
    const CString folder = CEdsReader().GetAppDir() + "\\ICON\\";
    for (const char* name : names) {
        const auto icon = static_cast<HICON>(::LoadImage(nullptr, folder + name, IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
        if (icon == nullptr) {
            list.SetImageCount(static_cast<UINT>(list.GetImageCount() + 1));
            continue;
        }
        // The list copies the picture, so the icon is destroyed straight after.
        list.Add(icon);
        ::DestroyIcon(icon);
    }
}
