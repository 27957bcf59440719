// Every dialog template of the program shows its captions whole: each static text, check box, radio button, push
// button and group box caption fits its control in the font its dialog uses, at the dialog units that font gives.
#include "afx/afx.h"

#include "win/controls.h"
#include "win/dialog.h"
#include "win/dialogtemplate.h"
#include "win/resourcedata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

const win::ResourceModuleData& VeltraneResources_program();

namespace {

constexpr WORD kDialogType = 5;
constexpr int kCheckBox = 13; // the check box or radio circle, then 4 pixels before the caption

INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

bool EqualNoCase(const std::string& a, const char* b) { return CString(a.c_str()).CompareNoCase(b) == 0; }

std::string NameOf(const win::ResourceItem& item)
{
    return item.name != nullptr ? item.name : std::to_string(item.nameId);
}

// The room a caption has inside its control, and how the control draws it; false for a control without a caption
// (images, frames, owner-drawn and other classes).
bool CaptionRoom(const win::DialogItemTemplate& item, RECT& room, UINT& format)
{
    if (item.text.empty() || item.text[0] == '#')
        return false;
    if (EqualNoCase(item.className, "Static")) {
        const DWORD type = item.style & SS_TYPEMASK;
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP)
            return false;
        if (item.style & SS_ELLIPSISMASK)
            return false; // cut on purpose, with an ellipsis
        format = DT_EXPANDTABS | ((type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP || (item.style & SS_CENTERIMAGE))
                                         ? DT_SINGLELINE
                                         : DT_WORDBREAK);
        if (item.style & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        return true;
    }
    if (!EqualNoCase(item.className, "Button"))
        return false;
    format = (item.style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    switch (item.style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
        InflateRect(&room, -3, -3);
        return true;
    case BS_DEFPUSHBUTTON:
        InflateRect(&room, -4, -4);
        return true;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        if (item.style & BS_LEFTTEXT)
            room.right -= kCheckBox + 4;
        else
            room.left += kCheckBox + 4;
        return true;
    case BS_GROUPBOX:
        InflateRect(&room, -8, 0);
        format = DT_SINGLELINE;
        return true;
    default:
        return false;
    }
}

TEST(DialogCaptions, EveryCaptionFitsItsControl)
{
    const win::ResourceModuleData& program = VeltraneResources_program();
    int dialogs = 0;
    int captions = 0;
    std::vector<std::string> cut;
    for (size_t i = 0; i < program.itemCount; ++i) {
        const win::ResourceItem& resource = program.items[i];
        if (resource.typeName != nullptr || resource.typeId != kDialogType)
            continue;
        win::DialogTemplate dialog;
        ASSERT_TRUE(win::ParseDialogTemplate(resource.data, resource.size, dialog)) << NameOf(resource);
        ++dialogs;
        // An empty dialog with the template's style and font gives the dialog units and the font.
        win::DialogTemplate frame = dialog;
        frame.items.clear();
        frame.menu.clear();
        frame.className.clear();
        frame.style &= ~static_cast<DWORD>(WS_VISIBLE | WS_CHILD);
        frame.style |= WS_POPUP;
        const std::vector<BYTE> bytes = win::BuildDialogTemplate(frame);
        const HWND hwnd = CreateDialogIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), nullptr,
            &QuietProc, 0);
        ASSERT_NE(hwnd, nullptr) << NameOf(resource);
        const HDC dc = GetDC(hwnd);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(hwnd, WM_GETFONT, 0, 0)));
        for (const win::DialogItemTemplate& item : dialog.items) {
            RECT control {item.x, item.y, item.x + item.cx, item.y + item.cy};
            MapDialogRect(hwnd, &control);
            RECT room = control;
            UINT format = 0;
            if (!CaptionRoom(item, room, format))
                continue;
            ++captions;
            RECT text = room;
            DrawText(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text, format | DT_CALCRECT);
            const bool wide = text.right - text.left > room.right - room.left;
            const bool tall = (format & DT_WORDBREAK) && text.bottom - text.top > control.bottom - control.top;
            if (wide || tall)
                cut.push_back(NameOf(resource) + " \"" + item.text + "\": needs " + std::to_string(text.right - text.left)
                    + " x " + std::to_string(text.bottom - text.top) + ", has "
                    + std::to_string(room.right - room.left) + " x " + std::to_string(control.bottom - control.top));
        }
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
        DestroyWindow(hwnd);
    }
    EXPECT_GT(dialogs, 50);
    EXPECT_GT(captions, 300);
    std::string list;
    for (const std::string& line : cut)
        list += "\n  " + line;
    EXPECT_TRUE(cut.empty()) << cut.size() << " captions cut:" << list;
}

} // namespace
