// The resource library "frametest" of the frame tests: tables as tools/rcgen.py compiles this script.
//
//     9100 MENU
//     BEGIN
//         POPUP "&File"
//         BEGIN
//             MENUITEM "&New\tCtrl+N", 57600
//             MENUITEM "&Open...", 57601
//             MENUITEM SEPARATOR
//             MENUITEM "Recent File", 57616
//         END
//         POPUP "&View"
//         BEGIN
//             MENUITEM "&Status Bar", 59393
//         END
//     END
//     9100 ACCELERATORS
//     BEGIN
//         "N", 57600, VIRTKEY, CONTROL
//         "O", 57601, VIRTKEY, CONTROL
//     END
//     STRINGTABLE
//     BEGIN
//         9100 "Frame Test\nUntitled\nTest\nTest Files (*.tst)\n.tst\nTest.Document\nTest Document"
//         57601 "Open an existing document\nOpen"
//         59393 "Show or hide the status bar\nToggle StatusBar"
//     END
#include "win/resourcedata.h"

namespace {

const win::ResourceString kStrings[] = {
    { 9100, "Frame Test\012Untitled\012Test\012Test Files (*.tst)\012.tst\012Test.Document\012Test Document", 76 },
    { 57601, "Open an existing document\012Open", 30 },
    { 59393, "Show or hide the status bar\012Toggle StatusBar", 44 },
};

const unsigned char kItem0[] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x26, 0x46, 0x69, 0x6c, 0x65, 0x00, 0x00, 0x00, 0x00, 0xe1, 0x26, 0x4e, 0x65, 0x77, 0x09, 0x43, 0x74, 0x72, 0x6c, 0x2b, 0x4e, 0x00, 0x00, 0x00, 0x01, 0xe1, 0x26, 0x4f, 0x70, 0x65, 0x6e, 0x2e, 0x2e, 0x2e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x10, 0xe1, 0x52, 0x65, 0x63, 0x65, 0x6e, 0x74, 0x20, 0x46, 0x69, 0x6c, 0x65, 0x00, 0x90, 0x00, 0x26, 0x56, 0x69, 0x65, 0x77, 0x00, 0x80, 0x00, 0x01, 0xe8, 0x26, 0x53, 0x74, 0x61, 0x74, 0x75, 0x73, 0x20, 0x42, 0x61, 0x72, 0x00 };
const unsigned char kItem1[] = { 0x09, 0x00, 0x4e, 0x00, 0x00, 0xe1, 0x00, 0x00, 0x89, 0x00, 0x4f, 0x00, 0x01, 0xe1, 0x00, 0x00 };

const win::ResourceItem kItems[] = {
    { 4, nullptr, 9100, nullptr, kItem0, 86 },
    { 9, nullptr, 9100, nullptr, kItem1, 16 },
};

const win::ResourceModuleData& FrameTestTable()
{
    static const win::ResourceModuleData data { "frametest", 0, kStrings, 3, kItems, 2 };
    return data;
}

const win::ResourceModuleRegistration s_registerFrameTest(&FrameTestTable);

} // namespace
