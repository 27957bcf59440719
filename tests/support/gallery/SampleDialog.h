// The gallery's sample dialog: one control of each standard kind and each kind of data exchange, so a person can
// try filling a dialog by keyboard alone or by mouse alone. Header-only, so tests can run the very same dialog.
#pragma once

#include "afx/Dialog.h"
#include "win/dialogtemplate.h"

#include <vector>

namespace gallery {

// Describes a dialog in memory, without a resource, and exchanges its controls with the members of
// a CDialog class. SampleDialogTemplate lays out the controls; the constructor hands the result to
// the modal dialog, OnInitDialog fills the lists, and DoDataExchange moves values both ways. The
// ids tie the layout, the list filling and the exchange together.
enum SampleId {
    kSampleCount = 1000, // int 1..99
    kSampleName,         // CString, at most 8 characters
    kSampleRatio,        // double 0..1
    kSampleFirstRadio,   // three radio buttons
    // The radio buttons take 1003, 1004 and 1005, so this one is 1006.
    kSampleCheck = kSampleFirstRadio + 3,
    kSampleKind,   // drop-down list: index
    kSampleColour, // drop-down: string
    kSampleList,   // list box: string
    kSampleScroll,
};


// Item order is tab order, and it also sends a label's mnemonic to the control after it, so a
// label must stay directly before its field. Positions and sizes are in dialog units, which scale
// with the font.
inline std::vector<BYTE> SampleDialogTemplate()
{
    win::DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    d.cx = 250;
    d.cy = 170;
    d.caption = "Sample dialog";
    d.pointSize = 8;
    d.face = "MS Shell Dlg";
    const DWORD tab = WS_TABSTOP;
    // WS_GROUP on "Slow" opens the radio group and WS_GROUP on "Online" ends it. Without the
    // second, the group would run on past "Fast".
    d.items = {
        win::MakeDialogItem("Static", -1, "&Count:", SS_LEFT, 7, 9, 40, 8),
        win::MakeDialogItem("Edit", kSampleCount, "", tab | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER, 50, 7, 60, 12),
        win::MakeDialogItem("Static", -1, "&Name:", SS_LEFT, 7, 25, 40, 8),
        win::MakeDialogItem("Edit", kSampleName, "", tab | WS_BORDER | ES_AUTOHSCROLL, 50, 23, 60, 12),
        win::MakeDialogItem("Static", -1, "R&atio:", SS_LEFT, 7, 41, 40, 8),
        win::MakeDialogItem("Edit", kSampleRatio, "", tab | WS_BORDER | ES_AUTOHSCROLL, 50, 39, 60, 12),
        win::MakeDialogItem("Button", -1, "Speed", BS_GROUPBOX, 7, 56, 103, 50),
        win::MakeDialogItem("Button", kSampleFirstRadio, "&Slow", WS_GROUP | tab | BS_AUTORADIOBUTTON, 14, 67, 80, 10),
        win::MakeDialogItem("Button", kSampleFirstRadio + 1, "&Medium", BS_AUTORADIOBUTTON, 14, 79, 80, 10),
        win::MakeDialogItem("Button", kSampleFirstRadio + 2, "&Fast", BS_AUTORADIOBUTTON, 14, 91, 80, 10),
        win::MakeDialogItem("Button", kSampleCheck, "&Online", WS_GROUP | tab | BS_AUTOCHECKBOX, 7, 112, 80, 10),
        win::MakeDialogItem("Static", -1, "&Kind:", SS_LEFT, 120, 9, 40, 8),
        win::MakeDialogItem("ComboBox", kSampleKind, "", tab | CBS_DROPDOWNLIST | WS_VSCROLL, 160, 7, 83, 60),
        win::MakeDialogItem("Static", -1, "C&olour:", SS_LEFT, 120, 25, 40, 8),
        win::MakeDialogItem("ComboBox", kSampleColour, "", tab | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 160, 23, 83, 60),
        win::MakeDialogItem("Static", -1, "&List:", SS_LEFT, 120, 41, 40, 8),
        win::MakeDialogItem("ListBox", kSampleList, "", tab | WS_BORDER | LBS_NOTIFY | WS_VSCROLL, 160, 41, 83, 50),
        win::MakeDialogItem("ScrollBar", kSampleScroll, "", SBS_HORZ, 120, 96, 123, 10),
        win::MakeDialogItem("Static", -1, "", SS_ETCHEDHORZ, 7, 128, 236, 1),
        win::MakeDialogItem("Button", IDOK, "OK", WS_GROUP | tab | BS_DEFPUSHBUTTON, 139, 149, 50, 14),
        win::MakeDialogItem("Button", IDCANCEL, "Cancel", tab | BS_PUSHBUTTON, 193, 149, 50, 14),
    };
    return win::BuildDialogTemplate(d);
}

class CGallerySampleDlg : public CDialog {
public:
    explicit CGallerySampleDlg(CWnd* pParent = nullptr)
        : m_template(SampleDialogTemplate())
    {
        // The dialog keeps the pointer and reads it in DoModal, so the bytes have to outlive the
        // constructor; that is why they are a member.
        InitModalIndirect(m_template.data(), pParent);
    }

    int m_count = 10;
    CString m_name = "node";
    double m_ratio = 0.5;
    // Zero-based position in the radio group: 1 selects "Medium".
    int m_speed = 1;
    int m_online = BST_CHECKED;
    int m_kind = 0;
    CString m_colour = "Blue";
    CString m_list = "Scanner";

    BOOL OnInitDialog() override
    {
        // The lists are filled before the base call, because that call runs DoDataExchange, which
        // can select index 0 or "Scanner" only among entries already there. No list has a sort
        // style, so "Adapter" stays at index 0.
        for (const char* text : { "Adapter", "Bridge", "Scanner" })
            SendDlgItemMessage(kSampleKind, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        for (const char* text : { "Blue", "Green", "Red" })
            SendDlgItemMessage(kSampleColour, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        for (const char* text : { "Adapter", "Drive", "Scanner", "Valve" })
            SendDlgItemMessage(kSampleList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        return CDialog::OnInitDialog();
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        // A DDV check directly follows its DDX because a failure puts the focus on the control
        // exchanged last. A count of 100 fails on OK: the dialog stays open and the fields after
        // it are not read.
        DDX_Text(pDX, kSampleCount, m_count);
        DDV_MinMaxInt(pDX, m_count, 1, 99);
        DDX_Text(pDX, kSampleName, m_name);
        DDV_MaxChars(pDX, m_name, 8);
        DDX_Text(pDX, kSampleRatio, m_ratio);
        DDV_MinMaxDouble(pDX, m_ratio, 0.0, 1.0);
        DDX_Radio(pDX, kSampleFirstRadio, m_speed);
        DDX_Check(pDX, kSampleCheck, m_online);
        DDX_CBIndex(pDX, kSampleKind, m_kind);
        DDX_CBString(pDX, kSampleColour, m_colour);
        DDX_LBString(pDX, kSampleList, m_list);
    }

private:
    std::vector<BYTE> m_template;
};

} // namespace gallery
