// CStatic: the framework's wrapper of the layer's "Static" control; each member is one message of the control.
#pragma once

#include "afx/ControlWnd.h"
#include "win/controls.h"
#include "win/image.h"

class CStatic : public CControlWnd<"Static"> {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() = default;
    HICON SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon))); }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
    HBITMAP SetBitmap(HBITMAP hBitmap)
    {
        return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
};
